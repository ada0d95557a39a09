#pragma once

#include "picture/qt_text.h"
#include "ui/emoji/emoji_picker.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QString>

#include <string_view>
#include <vector>

class QListView;

namespace tavolin {

class EmojiNames;
class EmojiPictures;

// The side of one emoji's place in the picker's views.
inline constexpr int kCellSide = 28;

// Emoji `index` of the table as text.
QString textOf(int index);
// Emoji `index`'s name in `language`, in English where it has none there.
QString nameIn(const EmojiNames* language, int index);
// Emoji `index`'s picture for the screen's pixel ratio.
QPixmap pixmapOf(EmojiPictures& pictures, int index);

// A list of emoji for a view: each shows its picture (drawn when the view
// first asks for it), and its name, in the user's language where it has one,
// is its tooltip and accessible name.
class EmojiListModel : public QAbstractListModel {
public:
    EmojiListModel(EmojiPictures& pictures, const EmojiNames* language,
                   const std::vector<EmojiPicker::ExtraEntry>* extras, QObject* parent);

    void setEmoji(std::vector<int> emoji);
    const std::vector<int>& emoji() const { return m_emoji; }
    int emojiAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < int(m_emoji.size()) ? m_emoji[size_t(index.row())] : -1;
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_emoji.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    EmojiPictures& m_pictures;
    const EmojiNames* m_language;
    const std::vector<EmojiPicker::ExtraEntry>* m_extras;
    std::vector<int> m_emoji;
};

// A view of emoji in rows, each drawn as it is (never tinted), the selected
// one framed in the highlight colour.
QListView* emojiView(QAbstractItemModel* model, const QString& name, QWidget* parent);

} // namespace tavolin
