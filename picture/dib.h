#pragma once

#include <QByteArray>
#include <QImage>

namespace tavolin {

// Decodes the program's own pictures without Qt's image plugins (which would
// all be loaded at start-up): uncompressed Windows bitmaps of 8 bits with a
// colour table or of 24 bits, and icons holding one such 8-bit image with its
// transparency mask. Returns a null image for anything else or for a file
// whose sizes do not add up.
QImage decodeBmp(const QByteArray& file);
QImage decodeIco(const QByteArray& file);

} // namespace tavolin
