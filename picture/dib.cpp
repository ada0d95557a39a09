/*
 * Turns the bytes of bitmap and icon files into QImages. Each entry point checks its own container
 * header, works out where the info header starts and hands over to decodeDib, which does the rest
 * for both. The decoder first reads the dimensions, then proves that rows, mask and colour table
 * end inside the file, and only then touches pixels. Failure at any stage is a null QImage.
 */
#include "picture/dib.h"

#include <QtEndian>

namespace tavolin {

namespace {

// Neither reader checks its range: the caller must know that `at` and the bytes after it lie
// inside `b`.
quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

// A BITMAPINFOHEADER image at `info`, its pixels at `bits`. `icon`: the height
// counts the transparency mask too, which follows the colour pixels.
QImage decodeDib(const QByteArray& b, qsizetype info, qsizetype bits, bool icon)
{
    if (info < 0 || info + 40 > b.size() || u32(b, info) != 40)
        return {};
    // Signed 32-bit in the file; held wider, so that negating INT_MIN cannot overflow.
    const qint64 width = static_cast<qint32>(u32(b, info + 4));
    qint64 height = static_cast<qint32>(u32(b, info + 8));
    const int depth = u16(b, info + 14);
    const quint32 compression = u32(b, info + 16);
    quint32 colours = u32(b, info + 32);
    if (icon)
        height /= 2;
    // The sign gives the row order: positive means the bottom row is stored first.
    const bool bottomUp = height > 0;
    height = bottomUp ? height : -height;
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || compression != 0 || (depth != 8 && depth != 24))
        return {};
    // Zero stands for the full table of 256 colours.
    if (depth == 8 && colours == 0)
        colours = 256;
    if (depth == 8 && colours > 256)
        return {};
    const qsizetype table = info + 40;
    // An icon passes -1, as its pixels follow the colour table directly: with 256 colours they
    // start 40 + 1024 bytes after `info`.
    if (bits < 0)
        bits = table + (depth == 8 ? colours * 4 : 0);
    // Rows are padded to whole 4-byte units: 19 pixels of 24 bits fill 57 bytes and take 60, and
    // their mask row takes 4.
    const qsizetype stride = ((qsizetype(width) * depth + 31) / 32) * 4;
    const qsizetype maskStride = ((qsizetype(width) + 31) / 32) * 4;
    if (bits + stride * height + (icon ? maskStride * height : 0) > b.size() ||
        table + qsizetype(depth == 8 ? colours * 4 : 0) > b.size())
        return {};

    const auto* data = reinterpret_cast<const uchar*>(b.constData());
    QImage image(int(width), int(height), icon ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (qint64 y = 0; y < height; ++y) {
        const qint64 row = bottomUp ? height - 1 - y : y;
        const uchar* src = data + bits + stride * row;
        const uchar* mask = data + bits + stride * height + maskStride * row;
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            QRgb c;
            if (depth == 8) {
                const quint32 index = src[x];
                // The size check covered only `colours` table entries, so a larger index would
                // read past them.
                if (index >= colours)
                    return {};
                const uchar* e = data + table + index * 4;
                c = qRgb(e[2], e[1], e[0]);
            } else {
                c = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            }
            // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1.
            if (icon && (mask[x / 8] & (0x80 >> (x % 8))))
                c = 0; // transparent
            dst[x] = c;
        }
    }
    return image;
}

} // namespace

QImage decodeBmp(const QByteArray& file)
{
    if (file.size() < 54 || !file.startsWith("BM"))
        return {};
    return decodeDib(file, 14, static_cast<qsizetype>(u32(file, 10)), false);
}

QImage decodeIco(const QByteArray& file)
{
    if (file.size() < 22 || u16(file, 0) != 0 || u16(file, 2) != 1 || u16(file, 4) < 1)
        return {};
    // The first directory entry starts at byte 6; further images in the icon are ignored.
    const qsizetype size = u32(file, 6 + 8);
    const qsizetype offset = u32(file, 6 + 12);
    if (offset < 22 || offset + size > file.size())
        return {};
    return decodeDib(file, offset, -1, true);
}

} // namespace tavolin
