#pragma once

#include "mosaic/limits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavolin {

// A colour in OKLab, the perceptual space colours are compared in.
struct OkLab {
    float L = 0, a = 0, b = 0;
};

// sRGB 8-bit channels to OKLab.
OkLab okLabFromSrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Rows of 32-bit pixels laid out as 0xAARRGGBB (Qt's RGB32 and ARGB32).
// Pixels with alpha are seen over `background` (0xRRGGBB).
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0; // pixels from one row to the next
    bool hasAlpha = false;
};

// The mean colour of a picture as it shows over the background, averaged in
// linear light.
OkLab meanColour(const PixelView& picture, std::uint32_t background);

// Each mosaic cell is compared as kMosaicBlocks by kMosaicBlocks blocks, so
// that a picture dark at the top or red on the left goes where the photo is.
inline constexpr int kMosaicBlocks = 2;
// The finest detail a cell is read in, per side: a pixel of a cell of a
// saved picture at 1x, so that a saved picture is known again exactly.
inline constexpr int kMosaicDetail = 22;
using CellBlocks = std::array<OkLab, kMosaicBlocks * kMosaicBlocks>;

// A palette entry that may stand in a mosaic cell: the colour of each block of
// its cell, of the whole cell, and its detail (kMosaicDetail squared linear
// RGB triples), as a saved picture shows it.
struct Swatch {
    int entry = 0;
    OkLab colour;
    CellBlocks blocks{};
    std::vector<float> detail;
};

// The swatch of a palette entry from its cell as drawn in a saved picture
// (the picture centred in a square over the background, kMosaicDetail
// pixels a side).
Swatch swatchOf(int entry, const PixelView& cell, std::uint32_t background);

// Turns an image into a mosaic of `columns` by `rows` square cells and returns
// the chosen entries in reading order. The image's middle is cut to the grid's
// shape and each cell's blocks are averaged in linear light.
//
// A cell that is exactly a swatch's cell, detail for detail (a saved
// picture, at any whole scale), takes that swatch. For the rest, the photo's lightness is first
// mapped onto the palette's (rank for rank, since the pictures are mostly
// pale) and its colourfulness onto the palette's range; each cell then takes
// the swatch nearest block by block. With `diffuse`, part of each cell's
// error is carried to the cells not yet chosen (Floyd-Steinberg), for
// smoother gradients.
std::vector<int> makeMosaic(const PixelView& image, int columns, int rows, const std::vector<Swatch>& swatches,
                            bool diffuse, std::uint32_t background);

} // namespace tavolin
