#pragma once

// Images the mosaic tests make, in the layout the mosaic reads.
#include "mosaic/mosaic.h"

#include <cstdint>
#include <vector>

namespace tavolin {

// An opaque image of the given size, each pixel from `colour(x, y)`
// (0xRRGGBB).
template<typename F>
std::vector<std::uint32_t> imageOf(int width, int height, F colour)
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y * width + x)] = 0xFF000000u | colour(x, y);
    return pixels;
}

inline PixelView viewOf(const std::vector<std::uint32_t>& pixels, int width, int height, bool alpha = false)
{
    return {pixels.data(), width, height, static_cast<size_t>(width), alpha};
}

} // namespace tavolin
