#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>

#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace tavolin {

// The output box: a multi-line text box with a fixed-pitch font, a horizontal
// scroll bar and no word wrap, which the user may edit. Tab moves the focus on
// instead of typing a tab, and ten rows of text fit its height.
//
// showText() replaces what the box holds. While the user has not edited the
// box, only the rows that differ are replaced: the box then holds exactly what
// a full replacement would give, and its own undo history is empty, as after
// one.
class OutputBox : public QPlainTextEdit {
    Q_OBJECT
public:
    OutputBox(const QFont& font, QWidget* parent);

    // `utf8`: the text, rows ended by CR LF.
    void showText(std::string_view utf8);
    // Where the codes of the text showText() is given stand: the byte length
    // of each code of row `row`, in order, put in `lengths`; false when the
    // row is not known. The emoji of each code are drawn whole whatever
    // stands beside them (half a flag, a joiner).
    using CodeLengths = std::function<bool(int row, std::vector<std::uint32_t>& lengths)>;
    void setCodeLengths(CodeLengths lengths) { m_codeLengths = std::move(lengths); }

    // The box's characters exactly as they stand (a no-break space stays
    // one), each line ended by CR LF.
    QString exactText() const;
    // The box's standard context menu at `position`, with `emoji` (Copy as
    // emoji) right after its Copy entry.
    void showMenuWith(QAction* emoji, const QPoint& position);

protected:
    // A selection copied or dragged out of the box keeps its characters too.
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool replaceChangedRows(std::string_view text);
    QList<int> codeStarts(const QTextBlock& row) const;

    std::string m_shown; // what showText() last put in the box
    bool m_hasShown = false;
    bool m_showing = false; // within showText(): the rows are the text given
    CodeLengths m_codeLengths;
    mutable std::vector<std::uint32_t> m_lengths;
    std::vector<std::string_view> m_wasRows, m_nowRows; // room kept between calls
};

} // namespace tavolin
