#include "ui/window/output_box.h"

#include "picture/qt_text.h"
#include "ui/emoji/emoji_text.h"

#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPlainTextDocumentLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>
#include <utility>

namespace tavolin {

namespace {

// The box's height is fixed. At 8.25 points each row of the fixed-pitch font
// takes 13 pixels, so ten rows need 130 of them: the text starts at the top
// of the box with no margin, and the horizontal scroll bar is a little
// thinner than the style's own.
constexpr int kScrollBarPixels = 12;
constexpr int kLeftPixels = 2; // white space before the text

class ThinScrollBars : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return kScrollBarPixels;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // The bar is drawn within a clip of its own rectangle. Without one, the
    // raster engine hands the long lines and fills of a bar as wide as a
    // maximised box to its thread pool, a few pixels' work at a time, and on
    // a busy machine that handing over costs several times the drawing
    // itself (about 1 ms a bar 1,062 pixels wide, against a quarter of it
    // clipped); clipped, it draws them itself, the same pixels.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ScrollBar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        painter->setClipRect(option->rect, Qt::IntersectClip);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->restore();
    }
};

// Characters that start a new block when inserted (CR, LF, U+2028, U+2029,
// U+FDD0, U+FDD1), looked for in a row's UTF-8: a row holding one cannot be
// replaced in place.
bool breaksBlocks(std::string_view row)
{
    if (row.find_first_of("\r\n") != std::string_view::npos)
        return true;
    for (const std::string_view c : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91"})
        if (row.find(c) != std::string_view::npos)
            return true;
    return false;
}

// The text's rows, split at each CR LF (a text ending in one has an empty
// last row, as the box's last block is).
void splitRows(std::string_view text, std::vector<std::string_view>& rows)
{
    rows.clear();
    for (;;) {
        const size_t end = text.find("\r\n");
        if (end == std::string_view::npos) {
            rows.push_back(text);
            return;
        }
        rows.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
}

// Raw text of the document or a selection, where each block ends in U+2029:
// that becomes CR LF, and every other character stays as it is.
QString withCrLf(const QString& raw)
{
    QString out;
    out.reserve(raw.size() + 16);
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator)
            out += QLatin1String("\r\n");
        else
            out += c;
    }
    return out;
}

// Replaces the characters of `block` that differ between `was` (its text)
// and `now`. The text layout takes a change to lie in the block where its
// start plus the characters removed and added falls; a change kept inside
// one row that way lays out and repaints only that row, not the whole box.
// One replacement does when enough of the row follows it; otherwise (near
// the row's end) the old characters come out in pieces that each satisfy
// that, and the new ones go in last, so the row is never wider than either.
void replaceInRow(QTextCursor& cursor, const QTextBlock& block, QStringView was, QStringView now)
{
    qsizetype prefix = 0;
    while (prefix < was.size() && prefix < now.size() && was[prefix] == now[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < was.size() - prefix && suffix < now.size() - prefix &&
           was[was.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // Whole characters only: a surrogate pair is never split.
    if (prefix > 0 && was[prefix - 1].isHighSurrogate())
        --prefix;
    if (suffix > 0 && was[was.size() - suffix].isLowSurrogate())
        --suffix;
    const int from = block.position() + static_cast<int>(prefix);
    int left = static_cast<int>(was.size() - prefix - suffix);
    const QString added = now.sliced(prefix, now.size() - prefix - suffix).toString();
    cursor.setPosition(from);
    if (left - 1 <= suffix) { // one step
        cursor.setPosition(from + left, QTextCursor::KeepAnchor);
        cursor.insertText(added);
        return;
    }
    while (left > 0) {
        const int piece = std::max(1, std::min(left, (left + static_cast<int>(suffix) + 1) / 2));
        cursor.setPosition(from);
        cursor.setPosition(from + piece, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        left -= piece;
    }
    if (!added.isEmpty()) {
        cursor.setPosition(from);
        cursor.insertText(added);
    }
}

// The plain-text layout takes a change to lie within one row only when its
// start plus the characters removed and added falls in that row; otherwise
// it lays out nothing at once and repaints the whole box. A row's formats
// (its emoji's) set as it changes mark the whole row changed, which always
// reaches past it. A change of the text that stays within one row, with as
// many rows as before, is passed on as the change of that row it is: the
// row is laid out again and repainted alone.
class RowLayout : public QPlainTextDocumentLayout {
public:
    explicit RowLayout(QTextDocument* document) : QPlainTextDocumentLayout(document), m_rows(document->blockCount())
    {
        // The change itself, told before the formats set for it widen it.
        connect(document, &QTextDocument::contentsChange, this, [this, document](int from, int, int added) {
            m_change = {from, added};
            // The row's rectangle as it stands, before new formats set for
            // the change take its lines away (see blockBoundingRect).
            const QTextBlock row = document->findBlock(from);
            m_before = row.isValid() && row.layout()->lineCount() > 0
                           ? Before{row.blockNumber(), QPlainTextDocumentLayout::blockBoundingRect(row)}
                           : Before{};
        });
    }

    // The plain-text layout takes a changed row's rectangle before laying it
    // out again, to see whether its height changed; a row whose formats were
    // set for the change (its emoji moved) has no lines then, and would be
    // laid out for that rectangle alone, then again. It is given the
    // rectangle the row had before the change instead.
    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        if (m_before.row >= 0 && m_laying && block.blockNumber() == m_before.row && block.layout()->lineCount() == 0)
            return std::exchange(m_before, {}).rect;
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

    void documentChanged(int from, int removed, int added) override
    {
        const int rows = document()->blockCount();
        const Change change = std::exchange(m_change, {});
        const QTextBlock row = document()->findBlock(change.from);
        // With as many rows as before, what was added ends before the row's
        // end only if what was removed did too (a row's end removed and
        // none added would leave a row fewer).
        const bool inRow = rows == m_rows && change.from >= 0 && row.isValid() &&
                           change.from + change.added < row.position() + row.length();
        m_rows = rows;
        if (inRow) {
            const QScopedValueRollback laying(m_laying, m_before.row == row.blockNumber());
            QPlainTextDocumentLayout::documentChanged(change.from, 0, 1);
        } else {
            QPlainTextDocumentLayout::documentChanged(from, removed, added);
        }
        m_before = {};
    }

private:
    struct Change {
        int from = -1, added = 0;
    };
    struct Before {
        int row = -1;
        QRectF rect;
    };
    int m_rows;
    Change m_change;
    mutable Before m_before; // the changed row's rectangle before the change
    bool m_laying = false;   // within the change of that row
};

} // namespace

OutputBox::OutputBox(const QFont& font, QWidget* parent) : QPlainTextEdit(parent)
{
    auto* rows = new QTextDocument(this);
    rows->setDocumentLayout(new RowLayout(rows));
    setDocument(rows);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    setViewportMargins(kLeftPixels, 0, 0, 0);
    setBackgroundRole(QPalette::Base); // the margin is the box's white
    setAutoFillBackground(true);
    auto* style = new ThinScrollBars;
    style->setParent(this);
    horizontalScrollBar()->setStyle(style);
    // Each emoji one picture, rows still in step; laid out with no pictures
    // and drawn from pictures made once (see paintEvent).
    layOutEmojiWhole(document(), [this](const QTextBlock& row) { return codeStarts(row); });
}

QList<int> OutputBox::codeStarts(const QTextBlock& row) const
{
    if (!m_showing || !m_codeLengths || !m_codeLengths(row.blockNumber(), m_lengths))
        return {};
    // The codes' byte lengths, in UTF-16 positions along the row.
    const QString text = row.text();
    QList<int> starts;
    starts.reserve(qsizetype(m_lengths.size()));
    qsizetype at = 0;
    for (const std::uint32_t length : m_lengths) {
        starts.append(int(at));
        for (std::uint32_t bytes = 0; bytes < length;) {
            if (at >= text.size())
                return {};
            const char16_t c = text[at].unicode();
            const bool pair = QChar::isHighSurrogate(c) && at + 1 < text.size();
            bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            at += pair ? 2 : 1;
        }
    }
    return at == text.size() ? starts : QList<int>();
}

void OutputBox::showText(std::string_view utf8)
{
    const QScopedValueRollback showing(m_showing, true);
    if (!replaceChangedRows(utf8)) {
        setPlainText(fromUtf8(utf8));
        // Each row keeps its shaped glyphs between layout, cursor and paint.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
    }
    m_shown.assign(utf8);
    m_hasShown = true;
}

bool OutputBox::replaceChangedRows(std::string_view text)
{
    QTextDocument* doc = document();
    if (!m_hasShown || doc->isModified())
        return false; // first text, or the user's edits to discard
    // Rows are compared as bytes: CR and LF never stand inside a UTF-8
    // sequence, so a row's bytes decode alone as they do within the text,
    // and only the rows that differ are decoded at all.
    splitRows(m_shown, m_wasRows);
    splitRows(text, m_nowRows);
    if (m_wasRows.size() != m_nowRows.size() || doc->blockCount() != static_cast<int>(m_nowRows.size()))
        return false;
    std::vector<int> changed;
    for (size_t i = 0; i < m_nowRows.size(); ++i) {
        if (m_wasRows[i] == m_nowRows[i])
            continue;
        if (breaksBlocks(m_nowRows[i]))
            return false;
        changed.push_back(static_cast<int>(i));
    }
    if (changed.empty())
        return true;
    // As a full replacement does: no undo step, and the box unmodified.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // One edit for all the rows: the layout then lays out again only the
    // rows it draws, when it draws them, instead of each row as it changes.
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (const int row : changed) // each row decoded only as it is replaced
        replaceInRow(cursor, doc->findBlockByNumber(row), fromUtf8(m_wasRows[size_t(row)]), fromUtf8(m_nowRows[size_t(row)]));
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return true;
}

void OutputBox::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // The emoji over the text, from their pictures, in the rows drawn; a
    // painter only where a row drawn holds any.
    std::optional<QPainter> painter;
    const QRectF clip = event->rect();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF row = blockBoundingGeometry(block).translated(offset);
        if (row.top() > clip.bottom())
            break;
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || row.bottom() < clip.top() || layout->formats().isEmpty())
            continue;
        if (!painter) {
            painter.emplace(viewport());
            painter->setClipRect(clip);
        }
        for (int i = 0; i < layout->lineCount(); ++i)
            drawEmojiGlyphs(*painter, layout->lineAt(i), row.topLeft() + layout->position(), clip);
    }
}

QString OutputBox::exactText() const
{
    return withCrLf(document()->toRawText());
}

QMimeData* OutputBox::createMimeDataFromSelection() const
{
    auto* mime = new QMimeData;
    mime->setText(withCrLf(textCursor().selectedText()));
    return mime;
}

void OutputBox::showMenuWith(QAction* emoji, const QPoint& position)
{
    QMenu* menu = createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Right after the standard Copy entry.
    const QList<QAction*> actions = menu->actions();
    QAction* before = nullptr;
    for (qsizetype i = 0; i + 1 < actions.size(); ++i) {
        if (actions[i]->objectName() == QLatin1String("edit-copy"))
            before = actions[i + 1];
    }
    menu->insertAction(before, emoji);
    menu->popup(viewport()->mapToGlobal(position));
}

} // namespace tavolin
