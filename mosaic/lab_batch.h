#pragma once

// CIELAB for a cell's footprint samples at once, as the search works it out:
// each value rounded exactly as LabTables::lab rounds it for one sample,
// several samples side by side where the processor can (four with AVX2, two
// with SSE2; never fused multiply-adds, which round differently). Not for use
// outside mosaic/.

#include "mosaic/mosaic_eye.h"

#include <array>
#include <cstddef>

namespace tavolin::labbatch {

// The samples of a cell's footprint: each one's sRGB channel values and its
// place among the grid's samples.
struct Samples {
    static constexpr size_t kMost = kFootprintPlane;
    size_t count = 0;
    std::array<double, kMost> r, g, b;
    std::array<size_t, kMost> at;
    void add(double red, double green, double blue, size_t sample)
    {
        r[count] = red, g[count] = green, b[count] = blue, at[count] = sample;
        ++count;
    }
};

// How each of L, a and b moves with each channel: change[i][c], as
// LabTables::lab works it out.
using Slopes = std::array<std::array<double, 3>, 3>;

// How many samples side by side: as many as the processor takes, or (for
// tests: each gives the same values) two at most or one.
enum class Lanes { Widest, Two, One };

// The Delta E 1976 of each sample's colour, LabTables::lab(r, g, b) (its
// channels already times the edges' renormalisation), from its target:
// out[i] for in's i-th.
void deltaEs(const LabTables& t, const Samples& in, const Lab* target, double* out, Lanes lanes = Lanes::Widest);

// Each sample's colour less its target, and its slopes, as
// LabTables::lab(r, g, b, scale[i], slopes) works them out from its sums.
void differencesAndSlopes(const LabTables& t, const Samples& in, const double* scale, const Lab* target,
                          std::array<double, 3>* difference, Slopes* slopes, Lanes lanes = Lanes::Widest);

// The search's estimate of a cell (see EyeSearch::improve): at each footprint
// sample, the colour seen less the target less the slopes times the cell's
// footprint, and CIELAB's slopes there (L, a, b by red, green, blue); the
// samples the cell does not reach all naught.
struct alignas(32) EstimateModel {
    std::array<float, kFootprintPlane> base[3];
    std::array<float, kFootprintPlane> slope[9];
};

// The estimate's sum of the Delta E at the samples [first, last) for a
// candidate of footprint `red` (its green and blue planes after it): the
// distances summed in eight lanes side by side, lane k % 8 taking sample k
// in order from first rounded down to eight (the samples outside the run
// naught), then the lanes in order.
float estimatedTotal(const EstimateModel& m, const float* red, size_t first, size_t last,
                     Lanes lanes = Lanes::Widest);

} // namespace tavolin::labbatch
