#pragma once

#include "base/failure.h"
#include "editor/editor.h"
#include "mosaic/mosaic.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavolin {

// Pixels a cell takes in a saved picture at scale 1: room for the largest
// palette picture.
inline constexpr int kPictureCell = 22;
static_assert(kPictureCell == kMosaicDetail, "a saved picture is read back at its own detail");

// The colour behind every picture the program writes, and behind the palette
// pictures a mosaic matches against: white, as chats show them, whatever the
// desktop's theme.
inline constexpr QRgb kPictureBackground = 0xFFFFFFFF;

// The composition as a chat would show it, on the current grid: each cell's
// picture centred in its cell; a blank cell without one as the ":)" picture
// (the chat shows that code there); any other code without a picture as its
// text. Scaled up `scale` times by repeating pixels, so they stay crisp.
QImage renderComposition(const Editor& editor, int scale, const QColor& background);

// The PNG bytes of an image.
QByteArray pngBytes(const QImage& image);

// Every palette picture's swatch, its cell drawn as a saved picture draws it
// over the background: what a mosaic cell is chosen from. The blank entry is
// no candidate.
std::vector<Swatch> paletteSwatches(const Palette& palette, const QColor& background);

// The swatch of a picture as a saved picture draws it: centred in its cell
// over the background. `entry` is what the mosaic gives back for it.
// Any thread may make one of an image.
Swatch swatchOfPicture(int entry, const QPixmap& picture, const QColor& background);
Swatch swatchOfPicture(int entry, const QImage& picture, const QColor& background);

// A view of an image's pixels in the layout the mosaic reads; converts the
// image to 32 bits first when it is in another format.
PixelView pixelView(QImage& image);

// A JPEG is decoded at the smallest of half, a quarter or an eighth of its
// size that keeps at least this many pixels on its shorter side.
inline constexpr int kMosaicDecodeSide = 256;
// A JPEG read at an eighth goes through the editor's own decoder, which
// shares the work among the processors, when its file is at most this size;
// what that decoder does not read, Qt's reads as before.
inline constexpr qint64 kMaxJpegBytes = 256 * 1024 * 1024;

// The failure for a picture of `size` over kMaxMosaicPixels.
Failure mosaicTooLarge(QSize size);

// The largest picture file a mosaic reads: room for a 100-megapixel picture
// of 32-bit pixels stored without compression, and its headers. Standard
// input, and a picture on the clipboard, are held to it as well.
inline constexpr qint64 kMaxPictureBytes = 512 * 1024 * 1024;
// The failure for a picture file over kMaxPictureBytes.
Failure pictureFileTooLarge();

// A picture read for a mosaic. `damaged`: its decoder met damaged data (a
// JPEG that ends early, say) and filled in what it could not read.
struct MosaicPicture {
    QImage image;
    bool damaged = false;
    // How many times smaller than the picture the image was decoded (a large
    // JPEG's 2, 4 or 8): a crop in the picture's pixels is this many times
    // smaller in the image's.
    int reduced = 1;
};
// What is told, after the mosaic is made, of a damaged picture.
Failure damagedPicture();

// Reads the image at `path` for a mosaic: the image, or the failure (not a
// regular file, which is refused without waiting on it; over
// kMaxPictureBytes; no image Qt can read; over 100 megapixels, as its header
// says, before anything is decoded).
Result<MosaicPicture> readMosaicImage(const QString& path);
// The same for the encoded picture in `bytes` (a picture on the clipboard).
Result<MosaicPicture> readMosaicImage(const QByteArray& bytes);

class EmojiPictures;
class CustomEmojiPictures;

// Makes mosaics as the window does, over kPictureBackground (or the
// background set), from the
// palette's pictures or, when asked, from every emoji as well (entries from
// kEmojiEntryBase on stand for the emoji table's, from `emoji`, which it does
// not own). The swatches are worked out on first use and kept.
inline constexpr int kEmojiEntryBase = kPaletteSize;
class MosaicMaker {
public:
    explicit MosaicMaker(const Palette& palette, const EmojiPictures* emoji = nullptr)
        : m_palette(palette), m_emoji(emoji) {}

    // Whether mosaics choose among every emoji, a palette picture's emoji
    // as its palette entry (given emoji pictures), or the palette only.
    void setEveryEmoji(bool every) { m_everyEmoji = every; }
    bool everyEmoji() const { return m_everyEmoji && m_emoji; }
    // Whether mosaics choose among these custom emoji as well (entries from
    // kCustomEntryBase on); none, or nullptr, for no custom emoji.
    void setCustomEmoji(const CustomEmojiPictures* custom)
    {
        if (custom != m_custom)
            m_custom = custom, m_withCustom.reset();
    }

    // The background the pictures are seen on, 0xRRGGBB (at first
    // kPictureBackground's).
    void setBackground(std::uint32_t background);
    std::uint32_t background() const { return m_background; }

    // Palette entries for the grid's cells in reading order.
    std::vector<int> fromImage(QImage& image, int columns, bool diffuse);
    // The same with all the mosaic's choices (a crop in the image's pixels).
    std::vector<int> fromImage(QImage& image, int columns, const MosaicOptions& options);
    // Reads the picture at `path` first; the failure when it cannot be read.
    Result<std::vector<int>> fromFile(const QString& path, int columns, bool diffuse);
    // The entries as (cell, code) pairs, as Editor::pasteCodes takes them.
    std::vector<std::pair<int, std::string>> codesOf(const std::vector<int>& entries) const;

private:
    const std::vector<Swatch>& swatches();

    const Palette& m_palette;
    const EmojiPictures* m_emoji;
    bool m_everyEmoji = false;
    std::uint32_t m_background = kPictureBackground & 0xFFFFFF;
    std::optional<std::vector<Swatch>> m_swatches;
    std::optional<std::vector<Swatch>> m_everyEmojiSwatches;
    const CustomEmojiPictures* m_custom = nullptr;
    std::optional<std::vector<Swatch>> m_withCustom; // the swatches above and the custom emoji's
};

} // namespace tavolin
