#pragma once

#include "mosaic/limits.h"
#include "mosaic/mosaic_eye.h"
#include "mosaic/mosaic_search.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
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
    // In place of `detail`, when that is empty: its detailHash, which knows
    // the cell again as exactly as the detail would (thousands of swatches
    // need not keep 6 KB each for it).
    std::optional<std::uint64_t> cellHash;
    EyeFootprint eye;
    // The picture's own detail (see spreadOf): 0 for a picture of one colour.
    double spread = 0;
    // The kinds the picture is of, a bit each, as its maker tells them (for
    // the emoji: its group in the table, and whether it is a skin-toned form).
    std::uint32_t kinds = 0;
};

// A cell's detail (kMosaicDetail squared linear RGB triples) as the 8-bit
// sRGB values whose linear light each value is, within what telling a
// swatch's cell again allows (1e-4, a third of the least step between two
// such values, so that at most one is), hashed (64 bits); nothing when some
// value is no 8-bit value's, or for detail of another size. Two cells' hashes
// are the same exactly when they would be known as the same cell, but for a
// chance of one in 2^64.
std::optional<std::uint64_t> detailHash(const std::vector<float>& detail);

// A picture's own detail as the eye sees it at a cell's size: `picture` drawn
// at that size, with its alpha, and the spread of its colours over its opaque
// part (the mean Delta E of its pixels from their mean colour, each pixel
// weighed by its alpha). A transparent or one-coloured picture has none.
double spreadOf(const PixelView& picture);

// The swatch of a palette entry from its cell as drawn in a saved picture
// (the picture centred in a square over the background, kMosaicDetail
// pixels a side; another size is read as that many parts each way).
Swatch swatchOf(int entry, const PixelView& cell, std::uint32_t background);

// The same swatch, its cell known by its hash (cellHash) in place of its
// detail, which it leaves empty: what a swatch among thousands is made as.
Swatch hashedSwatchOf(int entry, const PixelView& cell, std::uint32_t background);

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

// The bins of the picture (a grid's cells times kMosaicDetail squared) that
// pay for a thread to read and blur them: at 12 by 10 and 15 by 8 the
// picture is read on the calling thread alone.
inline constexpr std::size_t kBinsPerThread = 250'000;

// The candidates found for cells (cells times candidates a cell) that pay
// for a thread to find them: about half a millisecond's work.
inline constexpr std::size_t kNearestPerThread = 8192;

// The part of an image a mosaic is made of, in the image's pixels.
struct Crop {
    int x = 0, y = 0, width = 0, height = 0;
};

// How much "Prefer solid emoji" counts a picture's spread against it: D's
// units for each unit of spread (Delta E) in a cell.
inline constexpr double kPreferSolid = 0.15;

// The backgrounds a chat shows pictures on: a light theme's white and a dark
// theme's near-black.
inline constexpr std::uint32_t kLightBackground = 0xFFFFFF;
inline constexpr std::uint32_t kDarkBackground = 0x202124;
// "light", "dark" or "#RRGGBB" (hexadecimal digits in either case) as
// 0xRRGGBB; nothing for anything else.
std::optional<std::uint32_t> backgroundNamed(std::string_view name);

// How a mosaic is made. The defaults are the window's.
struct MosaicOptions {
    // Also search from an error-diffused start, and keep the closer result.
    bool diffuse = false;
    // The swatches a cell tries: the nearest this many by colour seen alone
    // (0: all; unset: candidatesPerCellFor the number of swatches). Bounds
    // the time a large palette takes.
    std::optional<int> candidatesPerCell;
    // Of a cell's candidates, when it has more than estimateAbove, those
    // whose change of D is worked out exactly: the ones an estimate of it
    // ranks best (0: every candidate of every cell; see kExactTrials).
    int exactTrials = kExactTrials;
    // The number of candidates above which a cell estimates (unset:
    // estimateAboveFor the grid's size).
    std::optional<int> estimateAbove;
    // Threads the search is shared among (0: as many as pay, at most one a
    // processor and 8; see kTrialsPerThread).
    int threads = 0;
    // When this passes, the search stops once the set of cells under way is
    // done (the seed is always made); none by default, so that a picture
    // always gives the same grid.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Sweeps at most (each lowers D, so the search ends anyway).
    int maxSweeps = 100;

    // The pictures to leave out: a swatch of any kind in this set of bits is
    // never chosen.
    std::uint32_t without = 0;
    // How much a picture's spread counts against it (kPreferSolid for
    // "Prefer solid emoji"; 0: not at all): the search lowers D plus this
    // times the mean spread of the cells' pictures.
    double solid = 0;
    // The part of the image to make the mosaic of, cut to the image; unset,
    // all of it. The mosaic is that of the image cut to it, exactly.
    std::optional<Crop> crop;
    // The photo's lightness, once mapped onto the palette's, raised by
    // `brightness` (CIELAB L, -100 to 100) and its spread about the middle
    // of the palette's range times 1 + `contrast` / 100 (-100 to 100). Either
    // one set makes a saved picture's cells be searched like any other's.
    double brightness = 0;
    double contrast = 0;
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
// two is kept (the lower in D plus the spread counted against the cells'
// pictures), so it never makes that worse. No swatches, no cells or an empty
// image (or crop) give no entries; so do options that leave every swatch out.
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
