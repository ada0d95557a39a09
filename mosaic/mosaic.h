#pragma once

#include "mosaic/limits.h"
#include "mosaic/mosaic_eye.h"
#include "mosaic/mosaic_search.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// The finest detail a cell is read in, per side: a pixel of a cell of a
// saved picture at 1x, so that a saved picture is known again exactly.
inline constexpr int kMosaicDetail = 22;
static_assert(kMosaicDetail == kEyeCell, "the eye sees a saved picture at 1x");

// A picture that may stand in a mosaic cell (a palette entry, any picture a
// caller offers): its mean colour, its detail (kMosaicDetail squared linear
// RGB triples) and how the eye sees it, all of its cell as a saved picture
// shows it.
struct Swatch {
    int entry = 0;
    OkLab colour;
    std::vector<float> detail;
    EyeFootprint eye;
};

// The swatch of a palette entry from its cell as drawn in a saved picture
// (the picture centred in a square over the background, kMosaicDetail
// pixels a side; another size is read as that many parts each way).
Swatch swatchOf(int entry, const PixelView& cell, std::uint32_t background);

// The swatches a cell tries when the options leave it open: the nearest
// kCandidatesPerCell by colour seen alone among a palette's few dozen; among
// more than kManySwatches (every emoji), whose colours crowd together, the
// nearest of them leave out pictures the search would choose, and the
// nearest kCandidatesPerCellOfMany are tried.
inline constexpr int kCandidatesPerCell = 16;
inline constexpr int kCandidatesPerCellOfMany = 64;
inline constexpr std::size_t kManySwatches = 256;
inline int candidatesPerCellFor(std::size_t swatches)
{
    return swatches > kManySwatches ? kCandidatesPerCellOfMany : kCandidatesPerCell;
}

// How a mosaic is made. The defaults are the window's.
struct MosaicOptions {
    // Also search from an error-diffused start, and keep the closer result.
    bool diffuse = false;
    // The swatches a cell tries: the nearest this many by colour seen alone
    // (0: all; unset: candidatesPerCellFor the number of swatches). Bounds
    // the time a large palette takes.
    std::optional<int> candidatesPerCell;
    // Threads the search is shared among (0: one a processor, at most 8).
    int threads = 0;
    // When this passes, the search stops once the set of cells under way is
    // done (the seed is always made); none by default, so that a picture
    // always gives the same grid.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Sweeps at most (each lowers D, so the search ends anyway).
    int maxSweeps = 100;
};

// A mosaic: the entries in reading order, D as the search saw it (its
// samples) at the seed and at the end, and D after each sweep, and what
// the search aimed at.
struct Mosaic {
    std::vector<int> entries;
    double seedDistance = 0, distance = 0;
    EyeSearch::Trace trace;
    // The photo as the search saw it, its lightness mapped (the target D is
    // measured against); empty when no cell was searched.
    std::vector<Lab> target;
};

// Turns an image into a mosaic of `columns` by `rows` square cells. The
// image's middle is cut to the grid's shape and seen at the size of a saved
// picture at 1x, as the eye sees it (see mosaic_eye.h), its lightness mapped
// onto the range the swatches show.
//
// A cell that is exactly a swatch's cell, detail for detail (a saved
// picture, at any whole scale), takes that swatch. Each other cell starts as
// the swatch whose colour alone is nearest the cell's seen colour; then the
// cells change one at a time, each to the candidate that most lowers D, the
// distance between the mapped photo and the mosaic as seen, until a sweep
// changes nothing. With `diffuse`, a second search starts from an
// error-diffused seed (Floyd-Steinberg over the cells), and the closer of the
// two is kept, so it never makes D worse. No swatches, no cells or an empty
// image give no entries.
Mosaic makeMosaic(const PixelView& image, int columns, int rows, const std::vector<Swatch>& swatches,
                  const MosaicOptions& options, std::uint32_t background);

// The same, with the window's options but for diffusion; the entries alone.
std::vector<int> makeMosaic(const PixelView& image, int columns, int rows, const std::vector<Swatch>& swatches,
                            bool diffuse, std::uint32_t background);

// Floyd-Steinberg over a grid of cells: each cell in reading order takes the
// choice nearest (Delta E) its wanted colour plus the error carried to it, and
// hands its own error on, 7/16 to the right, 3/16 below left, 5/16 below,
// 1/16 below right. Fixed cells keep `start` and take no error. Returns
// indices into `choices`.
std::vector<int> diffusedChoice(const std::vector<Lab>& wanted, int columns, const std::vector<Lab>& choices,
                                const std::vector<bool>& fixed, const std::vector<int>& start);

} // namespace tavolin
