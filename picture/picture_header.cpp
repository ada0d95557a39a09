#include "picture/picture_header.h"

#include <cstdio>
#include <cstring>
#include <atomic>
#include <limits>
#include <mutex>

namespace tavolin {

namespace {

quint32 bigEndian(const char* bytes, int count)
{
    quint32 v = 0;
    for (int k = 0; k < count; ++k)
        v = v << 8 | static_cast<unsigned char>(bytes[k]);
    return v;
}

// The PNG signature, then the header chunk, which must come first.
std::optional<QSize> pngSize(QIODevice& device)
{
    char head[24];
    if (device.read(head, 24) != 24 || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const quint32 width = bigEndian(head + 16, 4), height = bigEndian(head + 20, 4);
    // The format allows no more than 2^31 - 1 each way.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::optional<QSize> jpegSize(QIODevice& device)
{
    std::optional<QSize> size;
    auto byte = [&device]() -> int {
        char c = 0;
        return device.getChar(&c) ? static_cast<unsigned char>(c) : -1;
    };
    if (byte() != 0xFF || byte() != 0xD8)
        return size;
    for (;;) {
        int b = byte();
        if (b != 0xFF)
            break;
        while (b == 0xFF) // fill bytes may stand before a marker
            b = byte();
        if (b < 0 || b == 0xD9 || b == 0xDA) // the end, or the scan: no frame header before it
            break;
        if (b == 0x01 || (b >= 0xD0 && b <= 0xD7)) // markers without a segment
            continue;
        const int high = byte();
        const int low = byte();
        if (high < 0 || low < 0)
            break;
        const int length = high << 8 | low;
        if (length < 2)
            break;
        // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        if (b >= 0xC0 && b <= 0xCF && b != 0xC4 && b != 0xC8 && b != 0xCC) {
            char header[5];
            if (length < 7 || device.read(header, 5) != 5)
                break;
            const int height = static_cast<int>(bigEndian(header + 1, 2));
            const int width = static_cast<int>(bigEndian(header + 3, 2));
            if (width > 0 && height > 0) // a height of 0 is given later, by a DNL marker
                size = QSize(width, height);
            break;
        }
        const qint64 next = device.pos() + length - 2;
        if (next > device.size() || !device.seek(next)) // a segment past the end: cut off
            break;
    }
    return size;
}

quint32 littleEndian(const char* bytes, int count)
{
    quint32 v = 0;
    for (int k = count - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(bytes[k]);
    return v;
}

// Walks a GIF's blocks from its screen descriptor on: true when the file
// ends before the trailer.
bool gifCutShort(QIODevice& device)
{
    char head[13];
    if (device.read(head, 13) != 13 || (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0))
        return false;
    const qint64 size = device.size();
    qint64 at = 13;
    auto colourTable = [](unsigned char packed) { return packed & 0x80 ? 3 * (2 << (packed & 7)) : 0; };
    at += colourTable(static_cast<unsigned char>(head[10]));
    auto byteAt = [&device](qint64 where) -> int {
        char c = 0;
        return device.seek(where) && device.getChar(&c) ? static_cast<unsigned char>(c) : -1;
    };
    // Data sub-blocks from `at` to their empty end; false when they run out.
    auto subBlocks = [&]() {
        for (;;) {
            const int length = byteAt(at);
            if (length < 0)
                return false;
            at += 1 + length;
            if (length == 0)
                return at <= size;
        }
    };
    for (;;) {
        const int kind = byteAt(at);
        if (kind == 0x3B)
            return false; // the trailer
        if (kind == 0x21) { // an extension: its label, then sub-blocks
            at += 2;
            if (!subBlocks())
                return true;
        } else if (kind == 0x2C) { // an image: its descriptor, colour table, code size and data
            char descriptor[9];
            if (!device.seek(at + 1) || device.read(descriptor, 9) != 9)
                return true;
            at += 10 + colourTable(static_cast<unsigned char>(descriptor[8])) + 1;
            if (!subBlocks())
                return true;
        } else {
            return kind < 0; // the end, or bytes that are no block (not a cut)
        }
    }
}

// A BMP's pixel data past its end.
bool bmpCutShort(QIODevice& device)
{
    char head[54];
    const qint64 got = device.read(head, 54);
    if (got < 26 || head[0] != 'B' || head[1] != 'M')
        return false;
    const qint64 offset = littleEndian(head + 10, 4);
    const quint32 infoSize = littleEndian(head + 14, 4);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) { // the old OS/2 header
        width = littleEndian(head + 18, 2);
        height = littleEndian(head + 20, 2);
        bits = littleEndian(head + 24, 2);
    } else if (infoSize >= 40 && got == 54) {
        width = static_cast<qint32>(littleEndian(head + 18, 4));
        height = static_cast<qint32>(littleEndian(head + 22, 4));
        bits = littleEndian(head + 28, 2);
        compression = littleEndian(head + 30, 4);
        imageSize = littleEndian(head + 34, 4);
    } else {
        return false;
    }
    if (width <= 0 || bits <= 0 || bits > 64)
        return false;
    qint64 data = imageSize; // run lengths: as long as the header says
    if (compression == 0 || compression == 3 || compression == 6) { // rows as they are
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        const qint64 rows = height < 0 ? -height : height;
        if (rows > (std::numeric_limits<qint64>::max() - offset) / rowBytes)
            return true; // more rows than any file holds
        data = rowBytes * rows;
    }
    return data > 0 && device.size() < offset + data;
}

// A GIF's logical screen, which its decoder draws every frame on, whatever
// the frames' own sizes.
std::optional<QSize> gifScreen(QIODevice& device)
{
    char head[10];
    if (device.read(head, sizeof head) != qint64(sizeof head) ||
        (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0))
        return std::nullopt;
    const auto little = [&](int at) {
        return int(static_cast<unsigned char>(head[at])) | int(static_cast<unsigned char>(head[at + 1])) << 8;
    };
    if (little(6) == 0 || little(8) == 0)
        return std::nullopt; // no screen: the frames' own sizes tell
    return QSize(little(6), little(8));
}

} // namespace

bool cutShort(QIODevice& device)
{
    bool cut = false;
    if (device.seek(0))
        cut = gifCutShort(device);
    if (!cut && device.seek(0))
        cut = bmpCutShort(device);
    device.seek(0);
    return cut;
}


std::optional<QSize> headerSize(QIODevice& device)
{
    std::optional<QSize> size;
    if (device.seek(0))
        size = pngSize(device);
    if (!size && device.seek(0))
        size = gifScreen(device);
    if (!size && device.seek(0))
        size = jpegSize(device);
    device.seek(0);
    return size;
}

namespace {
// Each thread's own listener (pictures are read on the window's thread and on
// the one that reads custom emoji), and the handler, installed while any
// listens, with the one it passes messages on to.
thread_local DecoderWarnings* t_listening = nullptr;
std::mutex g_installing;
int g_listeners = 0;
std::atomic<QtMessageHandler> g_previous{nullptr};
} // namespace

DecoderWarnings::DecoderWarnings()
{
    {
        const std::lock_guard lock(g_installing);
        if (g_listeners++ == 0)
            g_previous = qInstallMessageHandler(&DecoderWarnings::handle);
    }
    t_listening = this;
}

DecoderWarnings::~DecoderWarnings()
{
    t_listening = nullptr;
    const std::lock_guard lock(g_installing);
    if (--g_listeners == 0)
        qInstallMessageHandler(g_previous.load());
}

void DecoderWarnings::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    DecoderWarnings* self = t_listening;
    // libjpeg warns only of corrupt data it got past (a file cut short,
    // bytes lost between markers, a bad Huffman code), and Qt passes that on
    // under its JPEG category. Other decoders' warnings tell of harmless
    // things (an odd colour profile) or come with a failed read anyway.
    if (self && type == QtWarningMsg && context.category && std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0)
        ++self->m_count;
    if (const QtMessageHandler previous = g_previous)
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace tavolin
