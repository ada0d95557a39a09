#include "picture/render.h"

#include "picture/pictures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace tavolin {

namespace {

// A picture centred in its cell, as a saved picture shows it.
void drawInCell(QPainter& painter, const QRect& box, const QPixmap& pixmap)
{
    painter.drawPixmap(box.x() + (kPictureCell - pixmap.width()) / 2, box.y() + (kPictureCell - pixmap.height()) / 2,
                       pixmap);
}


// A cell shows a typed code in three short lines of 7-pixel text: at most
// a few dozen characters. The start of a longer code is all that is laid
// out and shaped, so that a grid of 8 KB codes draws about as fast as one of
// short codes.
constexpr int kShownCharacters = 48; // user-perceived characters
constexpr qsizetype kShownUnits = 192; // UTF-16 units, for one long character (a mark-laden letter)

// How far a character of a code advances the text, near enough to tell
// how much of a code fills a cell: an emoji (a picture the font decodes,
// whose measuring costs nearly what drawing does) as the font's height,
// about its width; any other character as the font measures it.
qreal advanceOf(QStringView character, const QFontMetricsF& metrics)
{
    const char32_t first = character.at(0).isHighSurrogate() && character.size() > 1
                               ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                               : character.at(0).unicode();
    if (first >= 0x1F000 || (first >= 0x2600 && first <= 0x27BF) || character.contains(QChar(0x200D)))
        return metrics.height();
    return metrics.horizontalAdvance(character.toString());
}

// The part of `code` a cell `width` pixels wide draws in `metrics`' font:
// all of a short code; of a long one, the start, four lines' width of it,
// which already fills the cell's three (text that overflows a cell shows its
// first lines, however much more follows).
QString shownPart(const std::string& code, const QFontMetricsF& metrics, qreal width)
{
    // Enough bytes for the shown units and a character beyond them, cut at a
    // character's start.
    size_t bytes = std::min(code.size(), size_t(kShownUnits) * 4 + 8);
    while (bytes < code.size() && (static_cast<unsigned char>(code[bytes]) & 0xC0) == 0x80)
        --bytes;
    const QString start = QString::fromUtf8(code.data(), qsizetype(bytes));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, start);
    qsizetype end = 0;
    qreal advance = 0;
    for (int n = 0; n < kShownCharacters && advance <= 4 * width; ++n) {
        const qsizetype next = characters.toNextBoundary();
        if (next < 0 || next > kShownUnits)
            break;
        advance += advanceOf(QStringView(start).mid(end, next - end), metrics);
        end = next;
    }
    if (end == 0) { // one character longer than the units shown: its start
        end = std::min(start.size(), kShownUnits);
        if (end < start.size() && start.at(end).isLowSurrogate())
            --end;
    }
    return start.left(end);
}

} // namespace

QImage renderComposition(const Editor& editor, int scale, const QColor& background)
{
    const int columns = editor.columns();
    const int rows = editor.rows();
    QImage image(columns * kPictureCell, rows * kPictureCell, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &image);
    // On a dark background, the palette's pictures without their light square.
    std::optional<PalettePicturesOnDark> onDark;
    if (isDarkBackground(background))
        onDark.emplace(editor.palette());
    const auto shown = [&](const Picture& picture) { return pixmapOf(onDark ? (*onDark)(picture) : picture); };
    const QPixmap blank = shown(editor.palette().entry(kStartEntry).picture);
    for (int i = 0; i < editor.cellCount(); ++i) {
        const GridCell& cell = editor.cell(i);
        const QRect box((i % columns) * kPictureCell, (i / columns) * kPictureCell, kPictureCell, kPictureCell);
        QPixmap pixmap = shown(cell.picture);
        if (pixmap.isNull() && cell.code.empty())
            pixmap = blank;
        if (!pixmap.isNull()) {
            drawInCell(painter, box, pixmap);
        } else {
            painter.save();
            painter.setClipRect(box);
            painter.drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, shownPart(cell.code, metrics, box.width()));
            painter.restore();
        }
    }
    painter.end();
    if (scale <= 1)
        return image;
    return image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

namespace {

// The PNG's level of compression: level 1 gives files within 3% of Qt's
// at the default level, in a fraction of the time (bench/README.md).
constexpr int kPngLevel = 1;

void appendBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char type[4], const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start), uInt(data.size() + 4));
    appendBigEndian(out, quint32(crc));
}

// The zlib stream of a PNG's rows, fed a row at a time. Runs of rows that
// repeat the row above (a picture scaled up, each such row filtered Up: its
// filter byte and zeros) are written as deflate blocks made once, not
// compressed again each time: zlib's own data is flushed in full before
// them, so that nothing after them refers back across them.
class Deflater {
public:
    Deflater() { m_ok = deflateInit2(&m_stream, kPngLevel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Whether all went well so far (zlib had its memory).
    bool ok() const { return m_ok; }
    // The bytes of a row, with its filter byte; `flush` in full after it.
    void add(const std::vector<unsigned char>& bytes, bool flush)
    {
        m_adler = adler32(m_adler, bytes.data(), uInt(bytes.size()));
        run(bytes.data(), bytes.size(), flush ? Z_FULL_FLUSH : Z_NO_FLUSH);
    }
    // `rows` rows of `rowBytes` bytes after their filter byte, each
    // repeating the row above (after a full flush).
    void addRepeats(int rows, size_t rowBytes)
    {
        if (!m_ok || rows <= 0)
            return;
        if (m_repeats.isEmpty())
            m_repeats = repeatBlock(rows, rowBytes, m_repeatsAdler, m_repeatsLength);
        if (m_repeats.isEmpty()) {
            m_ok = false;
            return;
        }
        m_out.append(m_repeats);
        m_adler = adler32_combine(m_adler, m_repeatsAdler, z_off_t(m_repeatsLength));
    }
    // The zlib stream: its header, the data and the check of all of it.
    QByteArray finish()
    {
        run(nullptr, 0, Z_FINISH);
        if (!m_ok)
            return {};
        QByteArray out("\x78\x01", 2); // deflate, 32 KiB window, the fastest level
        out.append(m_out);
        appendBigEndian(out, quint32(m_adler));
        return out;
    }

private:
    void run(const unsigned char* data, size_t size, int flush)
    {
        if (!m_ok)
            return;
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = uInt(size);
        int result = Z_OK;
        do {
            unsigned char buffer[65536];
            m_stream.next_out = buffer;
            m_stream.avail_out = sizeof buffer;
            result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR) {
                m_ok = false;
                return;
            }
            m_out.append(reinterpret_cast<const char*>(buffer), qsizetype(sizeof buffer - m_stream.avail_out));
        } while (m_stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    // The deflate blocks of `rows` repeated rows, made by a stream of their
    // own (which refers to nothing before them) and ended at a byte by a
    // sync flush; the check and the length of what they stand for.
    static QByteArray repeatBlock(int rows, size_t rowBytes, uLong& adler, size_t& length)
    {
        std::vector<unsigned char> run((rowBytes + 1) * size_t(rows), 0);
        for (int r = 0; r < rows; ++r)
            run[(rowBytes + 1) * size_t(r)] = 2; // Up
        adler = adler32(adler32(0, nullptr, 0), run.data(), uInt(run.size()));
        length = run.size();
        z_stream stream{};
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return {};
        QByteArray out;
        stream.next_in = run.data();
        stream.avail_in = uInt(run.size());
        do {
            unsigned char buffer[65536];
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            if (deflate(&stream, Z_SYNC_FLUSH) == Z_STREAM_ERROR) {
                out.clear();
                break;
            }
            out.append(reinterpret_cast<const char*>(buffer), qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        deflateEnd(&stream);
        return out;
    }

    z_stream m_stream{};
    bool m_ok = false;
    QByteArray m_out;
    uLong m_adler = adler32(0, nullptr, 0);
    QByteArray m_repeats; // the block of the repeated rows, made once
    uLong m_repeatsAdler = 0;
    size_t m_repeatsLength = 0;
};

unsigned char paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<unsigned char>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

} // namespace

QByteArray pngBytes(const QImage& source, int scale)
{
    scale = std::max(1, scale);
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const qint64 width = qint64(image.width()) * scale, height = qint64(image.height()) * scale;
    const int channels = alpha ? 4 : 3;
    if (width <= 0 || height <= 0 || width * channels > (1 << 30) || height > (1 << 30))
        return {};
    // The image's rows (no filter byte) and the one above, a row filtered
    // each way, and a row as it is scaled, filter byte first.
    const size_t sourceBytes = size_t(image.width()) * size_t(channels);
    const size_t rowBytes = size_t(width) * size_t(channels);
    const size_t step = size_t(channels);
    std::vector<unsigned char> raw(sourceBytes), above(sourceBytes, 0), trial(sourceBytes), best(sourceBytes);
    std::vector<unsigned char> scaled(rowBytes + 1);
    Deflater deflater;
    for (int y = 0; y < image.height() && deflater.ok(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            unsigned char* o = raw.data() + size_t(x) * step;
            o[0] = static_cast<unsigned char>(qRed(p)), o[1] = static_cast<unsigned char>(qGreen(p));
            o[2] = static_cast<unsigned char>(qBlue(p));
            if (alpha)
                o[3] = static_cast<unsigned char>(qAlpha(p));
        }
        // The row's first copy filtered the way that costs least (none, Sub,
        // Up or Paeth), as PNG encoders judge it (the sum of the bytes taken
        // as signed). Scaled, a pixel's copies after its first leave nothing
        // to Sub and Paeth, which predict each from the copy before it; none
        // and Up pay for every copy. The copies of the row after its first
        // repeat the row above.
        long bestCost = -1;
        unsigned char chosen = 0;
        for (const unsigned char kind : {0, 1, 2, 4}) {
            long cost = 0;
            for (size_t k = 0; k < sourceBytes; ++k) {
                const int a = k >= step ? raw[k - step] : 0, b = above[k], c = k >= step ? above[k - step] : 0;
                const int predicted = kind == 0 ? 0 : kind == 1 ? a : kind == 2 ? b : paeth(a, b, c);
                trial[k] = static_cast<unsigned char>(raw[k] - predicted);
                cost += std::abs(static_cast<signed char>(trial[k]));
            }
            if (kind == 0 || kind == 2)
                cost *= scale;
            if (bestCost < 0 || cost < bestCost)
                bestCost = cost, chosen = kind, best.swap(trial);
        }
        scaled[0] = chosen;
        const bool once = chosen == 1 || chosen == 4; // a pixel's later copies are zeros
        unsigned char* o = scaled.data() + 1;
        for (int x = 0; x < image.width(); ++x) {
            const unsigned char* px = best.data() + size_t(x) * step;
            std::memcpy(o, px, step);
            o += step;
            for (int k = 1; k < scale; ++k, o += step) {
                if (once)
                    std::memset(o, 0, step);
                else
                    std::memcpy(o, px, step);
            }
        }
        deflater.add(scaled, scale > 1);
        deflater.addRepeats(scale - 1, rowBytes);
        raw.swap(above);
    }
    const QByteArray data = deflater.finish();
    if (data.isEmpty())
        return {};
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8)).append(char(alpha ? 6 : 2)).append(char(0)).append(char(0)).append(char(0));
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", {});
    return png;
}

std::optional<QByteArray> pictureFormatFor(std::string_view path)
{
    const std::string_view name = path.substr(path.find_last_of('/') == std::string_view::npos
                                                  ? 0
                                                  : path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    if (path == "-" || dot == std::string_view::npos || dot == 0)
        return QByteArray("png");
    const QByteArray ending = QByteArray(name.data() + dot + 1, qsizetype(name.size() - dot - 1)).toLower();
    if (ending == "png")
        return ending;
    if (!ending.isEmpty() && QImageWriter::supportedImageFormats().contains(ending))
        return ending;
    return std::nullopt;
}

QByteArray pictureBytes(const QImage& image, int scale, const QByteArray& format)
{
    if (format == "png")
        return pngBytes(image, scale);
    const QImage scaled = scale <= 1 ? image
                                     : image.scaled(image.width() * scale, image.height() * scale,
                                                    Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Emoji's edges stay clean at the lossy formats' high qualities.
    writer.setQuality(95);
    return writer.write(scaled) ? bytes : QByteArray();
}

} // namespace tavolin
