#pragma once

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

// A palette entry that may stand in a mosaic cell, with its mean colour.
struct Swatch {
    int entry = 0;
    OkLab colour;
};

// Turns an image into a mosaic of `columns` by `rows` square cells: the
// image's middle is cut to the grid's shape, each cell's mean colour is taken
// (from a grid of at most about a million samples, in linear light), and each
// cell gets the swatch nearest in OKLab. With `diffuse`, each cell's error is
// carried to the cells not yet chosen (Floyd-Steinberg), for smoother
// gradients. Returns the chosen entries in reading order.
std::vector<int> makeMosaic(const PixelView& image, int columns, int rows, const std::vector<Swatch>& swatches,
                            bool diffuse, std::uint32_t background);

} // namespace tavolin
