#pragma once

#include "base/failure.h"
#include "editor/code_pictures.h"
#include "mosaic/mosaic.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

// The literal of the failures of reading a folder of custom emoji.
inline constexpr std::string_view kAddCustomEmojiLiteral = ":Error in AddCustomEmoji.  Error Message: ";

// At most this many custom emoji are taken, from all folders together; the
// rest are left out, and told.
inline constexpr int kMaxCustomEmoji = 10000;
// A custom emoji is drawn at most a few dozen pixels a side: a picture wider
// or taller than this (a GIF's logical screen included) is refused by its
// header, never decoded.
inline constexpr int kMaxCustomEmojiSide = 1024;
// Mosaic entries from here on stand for custom emoji, in the order given.
inline constexpr int kCustomEntryBase = 1 << 20;

// One custom emoji: the file "name.png" as the code ":name:", its picture
// drawn at the size of an emoji's (kEmojiPictureSide) and twice that.
struct CustomEmoji {
    std::string code;
    QImage picture;
    QImage picture2x;
    bool animated = false; // a GIF of more than one frame
    std::string file;      // its file's name in its folder
};

// What reading a folder found.
struct CustomFolder {
    std::vector<CustomEmoji> emoji; // by name
    int skipped = 0;                // files of other names or kinds, or a name already taken
    std::vector<std::string> badNames;   // the files skipped for their names, by name
    std::vector<std::string> takenNames; // those skipped for a name another file of the folder has
    int unreadable = 0;             // pictures refused by the limits, or damaged
    std::string firstUnreadable;    // "big.png: Picture is larger than 100 megapixels (...)"
    bool tooMany = false;           // more pictures than there was room for
    bool stopped = false;           // told to stop: the rest of the folder unread
};

// The code of a file name ("party_parrot.gif" gives ":party_parrot:"): a
// name of lower-case letters, digits, "_", "-" and "+", at most 100, and a
// picture's suffix (.png, .gif, .jpg, .jpeg, .webp, any case); "" for any
// other name.
std::string customEmojiCode(std::string_view fileName);

// One picture file's bytes as a custom emoji's picture, at most
// kMaxCustomEmojiSide a side by its header; the failure when it gives none,
// or a damaged one.
Result<CustomEmoji> customEmojiFrom(const std::string& code, const QByteArray& bytes);

// Reads every picture of a folder (not its subfolders; only regular files,
// each at most kMaxCustomEmojiSide a side by its header). The failure when
// the folder cannot be listed, or memory runs short on the way (Out of
// memory, never a part of the folder). At most `room` pictures are taken
// (what kMaxCustomEmoji leaves beside the folders read before).
// `stopRequested`, when given, is asked before each file: once it says yes,
// the reading ends there and gives what it read so far, marked `stopped`
// (a window that closes tells its reading so).
Result<CustomFolder> readCustomEmojiFolder(const QString& folder, int room = kMaxCustomEmoji,
                                           const std::function<bool()>& stopRequested = {});

// What the window tells of a folder read: "Added 12 custom emoji from
// /path.", and what was skipped, each file by name (the first few of many),
// or could not be read; "" when all was taken and nothing is worth telling.
// `takenBefore`: the codes of its emoji that an earlier folder had, which
// were not added.
std::string describeCustomFolder(const CustomFolder& read, const QString& folder,
                                 const std::vector<std::string>& takenBefore = {});

// The pictures of custom emoji for cells whose code is ":name:", before the
// pictures of `next` (the emoji's) for every other code. A name added again
// keeps its first picture.
class CustomEmojiPictures : public CodePictures {
public:
    explicit CustomEmojiPictures(const CodePictures* next = nullptr) : m_next(next) {}

    void add(const std::vector<CustomEmoji>& emoji);
    const std::vector<CustomEmoji>& emoji() const { return m_emoji; }
    // The picture of a custom emoji's code; nullptr for no custom emoji.
    Picture customPicture(std::string_view code) const;

    Picture pictureOf(std::string_view code) const override;
    bool animated(std::string_view code) const override;
    void prepareCodes(const std::vector<std::string_view>& codes) const override;

    // The mosaic swatches of every custom emoji over `background`, emoji k
    // as entry kCustomEntryBase + k.
    std::vector<Swatch> swatches(const QColor& background) const;

private:
    const CodePictures* m_next;
    std::vector<CustomEmoji> m_emoji;
    std::vector<Picture> m_pictures;
    std::map<std::string, size_t, std::less<>> m_byCode;
};

} // namespace tavolin
