// Draws every emoji of the table from the Noto Color Emoji font, as the
// program would at run time, packs the pictures into sheets, and writes
// them as a C++ source to compile in; and each emoji's spread (what of its
// mosaic swatch does not depend on the background), in the layout
// picture/emoji_swatch_data.h reads.
//   make_emoji_sheets FONT OUTPUT.cpp SWATCHES.bin
#include "emoji/emoji_table.h"
#include "picture/emoji_drawing.h"
#include "picture/emoji_sheets.h"
#include "picture/emoji_swatch_data.h"
#include "mosaic/mosaic.h"
#include "base/threads.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace tavolin;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "make_emoji_sheets: %s\n", message.c_str());
    return 1;
}

// Sheet `sheet`'s pictures packed with zstd at its strongest, unpacked
// again to check that they come back as they were; empty on failure. (LZMA
// packs them 17% smaller, but unpacks ten times slower: a sheet costs a
// fifth of a millisecond this way.)
std::string packSheet(int sheet, const std::vector<QImage>& pictures)
{
    const int first = sheet * kEmojiSheetSize;
    const int count = std::min<int>(kEmojiSheetSize, int(pictures.size()) - first);
    std::string pixels;
    for (int i = first; i < first + count; ++i)
        for (int y = 0; y < kEmojiPictureSide; ++y)
            pixels.append(reinterpret_cast<const char*>(pictures[size_t(i)].constScanLine(y)), kEmojiPictureSide * 4);
    std::string packed(ZSTD_compressBound(pixels.size()), '\0');
    const size_t size = ZSTD_compress(packed.data(), packed.size(), pixels.data(), pixels.size(), ZSTD_maxCLevel());
    if (ZSTD_isError(size))
        return {};
    packed.resize(size);
    std::string back(pixels.size(), '\0');
    const size_t unpacked = ZSTD_decompress(back.data(), back.size(), packed.data(), packed.size());
    if (ZSTD_isError(unpacked) || unpacked != pixels.size() || back != pixels)
        return {};
    return packed;
}

// The bytes as a string literal's body: printable ones as they are, others
// as octal escapes, which never run into the next character.
void writeBytes(std::ofstream& out, const std::string& bytes)
{
    int column = 0;
    out << "    \"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\' && b != '?') {
            out << c;
            column += 1;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", b);
            out << escape;
            column += 4;
        }
        if (column >= 100) {
            out << "\"\n    \"";
            column = 0;
        }
    }
    out << "\"\n";
}

// The part of an emoji's swatch that is the same on every background, as
// the record emoji_swatch_data.h describes: its own pixels' spread.
std::string swatchRecord(const QImage& picture)
{
    const PixelView own{reinterpret_cast<const std::uint32_t*>(picture.constBits()), picture.width(),
                        picture.height(), size_t(picture.bytesPerLine()) / 4, true};
    EmojiSwatchRecord r;
    std::memset(&r, 0, sizeof r); // any padding too: the same bytes on every build
    r.spread = spreadOf(own);
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: make_emoji_sheets FONT OUTPUT.cpp SWATCHES.bin");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1])) < 0)
        return fail(std::string("cannot load the font ") + argv[1]);
    if (const QString family = QFontInfo(emojiFont(kEmojiPictureSide)).family(); family != "Noto Color Emoji")
        return fail("the emoji font comes out as " + family.toStdString());

    std::vector<QImage> pictures(static_cast<size_t>(emojiCount()));
    onAllProcessors(pictures.size(), 64, [&](size_t i) {
        thread_local const QFont font = emojiFont(kEmojiPictureSide);
        pictures[i] = drawEmoji(emojiAt(int(i)).text, kEmojiPictureSide, font);
    });
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].isNull() || pictures[i].format() != QImage::Format_ARGB32)
            return fail("emoji " + std::to_string(i) + " could not be drawn");

    const int sheets = (emojiCount() + kEmojiSheetSize - 1) / kEmojiSheetSize;
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Made by make_emoji_sheets: every emoji's picture, drawn from the Noto\n"
           "// Color Emoji font, in sheets packed with zstd.\n"
           "#include <cstddef>\n\n"
           "namespace tavolin {\n\n"
           "extern const unsigned char kEmojiSheetBytes[];\n"
           "extern const std::size_t kEmojiSheetEnds[];\n"
           "extern const int kEmojiSheets;\n"
           "extern const int kEmojiSheetPictures;\n\n"
           "alignas(8) const unsigned char kEmojiSheetBytes[] =\n";
    std::vector<std::string> packed(static_cast<size_t>(sheets));
    onAllProcessors(packed.size(), 1, [&](size_t s) { packed[s] = packSheet(int(s), pictures); });
    std::vector<size_t> ends;
    size_t total = 0;
    for (int s = 0; s < sheets; ++s) {
        if (packed[size_t(s)].empty())
            return fail("sheet " + std::to_string(s) + " could not be packed");
        writeBytes(out, packed[size_t(s)]);
        total += packed[size_t(s)].size();
        ends.push_back(total);
    }
    out << ";\n\nconst std::size_t kEmojiSheetEnds[] = {";
    for (size_t e : ends)
        out << e << ", ";
    out << "};\nconst int kEmojiSheets = " << sheets << ";\nconst int kEmojiSheetPictures = " << emojiCount()
        << ";\n\n} // namespace tavolin\n";
    out.close();
    if (!out)
        return fail(std::string("cannot write ") + argv[2]);

    std::vector<std::string> records(pictures.size());
    onAllProcessors(records.size(), 64, [&](size_t i) { records[i] = swatchRecord(pictures[i]); });
    std::ofstream swatches(argv[3], std::ios::binary);
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].size() != sizeof(EmojiSwatchRecord))
            return fail("the swatch of emoji " + std::to_string(i) + " could not be made");
        swatches << records[i];
    }
    swatches.close();
    if (!swatches)
        return fail(std::string("cannot write ") + argv[3]);
    std::printf("%d emoji in %d sheets, %zu bytes; swatches %zu bytes\n", emojiCount(), sheets, total,
                records.size() * sizeof(EmojiSwatchRecord));
    return 0;
}
