#pragma once

#include <QIODevice>
#include <QSize>

#include <optional>

namespace tavolin {

// The size a PNG's header chunk, a GIF's logical screen (which every frame
// is drawn on) or a JPEG's frame header gives (for a JPEG,
// read past the markers before it, seeking over each segment), without
// decoding anything: for files whose size Qt's reader will not tell, such as
// a JPEG claiming more than 65,500 pixels a side, or a PNG cut off after its
// header. Nothing for other files, or without such a header. Leaves the
// device at its start.
std::optional<QSize> headerSize(QIODevice& device);

// Whether a GIF or BMP file ends before the data its own structure says it
// holds (cut short, say), which Qt's readers fill in without a word: a GIF
// whose blocks end before its trailer, a BMP shorter than its pixel rows.
// False for every other file. Leaves the device at its start.
bool cutShort(QIODevice& device);

// Counts the warnings Qt's JPEG decoder gives while it lives (they tell of
// damaged data it filled in, such as a file that ends early), passing every
// message on to the handler that was installed before. Each counts the
// warnings of its own thread only; one at a time on each thread.
class DecoderWarnings {
public:
    DecoderWarnings();
    ~DecoderWarnings();
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    int count() const { return m_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    int m_count = 0;
};

} // namespace tavolin
