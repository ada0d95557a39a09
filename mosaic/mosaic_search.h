#pragma once

#include "mosaic/mosaic_eye.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace tavolin {

// The trials of a candidate in a cell that pay for a thread of the search:
// below two of these a sweep, the search runs on the calling thread alone
// (bench_mosaic's BM_SmallMosaicThreads: at 120 cells, 16 candidates a cell
// are quickest on 2 threads, 64 on 4 to 8, and 8 threads cost 16 candidates
// more than one does). A candidate only estimated (below) counts as
// 1 / kEstimatesPerTrial of a trial: about what it costs.
inline constexpr int kTrialsPerThread = 900;
inline constexpr int kEstimatesPerTrial = 8;

// A cell with more candidates than kEstimateAbove ranks them by an estimate
// of how much each would change D (the colour seen at each sample moved as a
// straight line from where it is, as CIELAB moves at that colour) and works
// out exactly only the change of the kExactTrials it ranks best (at most
// kMostExactTrials); a cell with fewer works out every one's. Tuned on the
// first set of photographs of bench/likeness.sh: with every emoji (64
// candidates a cell), 4 give the same D as all 64, within 0.01 on each set;
// 2 or 3 are a little off on some photographs.
inline constexpr int kEstimateAbove = 16;
inline constexpr int kExactTrials = 4;
// At grid sizes other than the two the mosaics' likeness was first measured
// and kept at (12 by 10, 15 by 8), a cell estimates once it has more
// candidates than it works out exactly: the 47 pictures' 16 candidates too
// (at 30 by 30 on the three sets, D within 0.01 of working out all 16 on
// every photograph, and the whole mosaic about 0.85 times the time;
// bench/README.md).
inline constexpr int kEstimateAboveElsewhere = kExactTrials;
// The bound on candidates above which a grid of that size estimates.
inline constexpr int estimateAboveFor(int columns, int rows)
{
    const bool kept = (columns == 12 && rows == 10) || (columns == 15 && rows == 8);
    return kept ? kEstimateAbove : kEstimateAboveElsewhere;
}
inline constexpr int kMostExactTrials = 32;

// A grid of cells, each holding one of a list of footprints, as the eye sees
// it against a target, with the distance D between the two kept up to date:
// the mean over all samples of the Delta E 1976 between the blurred mosaic
// and the target. Changing a cell touches only the samples its footprint
// reaches.
class EyeSearch {
public:
    // `target`: columns * kEyeSamples by rows * kEyeSamples colours, row
    // after row. `start`: the footprint of each cell in reading order, an
    // index into `footprints`, which must outlive the search.
    EyeSearch(int columns, int rows, std::vector<Lab> target, const std::vector<const EyeFootprint*>& footprints,
              std::vector<int> start);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // The footprint each cell holds, in reading order.
    const std::vector<int>& chosen() const { return m_chosen; }
    // D as kept up to date (each sample's Delta E kept, summed in order).
    double distance() const;
    // The mosaic as the eye sees it at each sample, row after row.
    std::vector<Lab> seen() const;
    // D worked out afresh from the cells' footprints.
    double distanceFromScratch() const;

    // How much D would change if `cell` held footprint `candidate`.
    double change(int cell, int candidate) const;
    // What each footprint costs the cell that holds it, in D's units: from
    // here on the search lowers D plus the mean of the cells' costs. None at
    // first.
    void setCosts(std::vector<double> perFootprint);
    // The mean of the cells' costs (0 without costs).
    double meanCost() const;
    // A cell with more than `above` candidates has only the `exactTrials` its
    // estimate ranks best worked out exactly (at most kMostExactTrials; 0:
    // every candidate of every cell).
    void setEstimate(int exactTrials, int above = kEstimateAbove);
    // Gives `cell` the candidate that lowers D (plus the costs) most, if any
    // lowers it: whether the cell changed. Of more candidates than the
    // estimate's bound, those the estimate ranks best.
    bool improve(int cell, const std::vector<int>& candidates);

    // One (seconds since the search began, D) pair after each sweep.
    using Trace = std::vector<std::pair<double, double>>;
    using Clock = std::chrono::steady_clock;
    // Sweeps over the grid, each cell not `fixed` trying its candidates, until
    // a sweep changes nothing, `maxSweeps` sweeps are done or the deadline
    // passes. After the first sweep a cell tries again only once a cell near
    // enough to change what it sees has changed. Cells are taken in nine interleaved sets of cells three apart,
    // whose footprints never overlap, each set shared among `threads`
    // threads (0: one a processor, at most 8 and one for each
    // kTrialsPerThread trials a sweep): the outcome is the same on any
    // number.
    void run(const std::vector<std::vector<int>>& candidates, const std::vector<bool>& fixed, int threads,
             std::optional<Clock::time_point> deadline, int maxSweeps, Trace* trace);

private:
    // The colour seen at sample `s` when its footprint sum is `sum`.
    Lab seen(size_t s, const std::array<double, 3>& sum) const;
    void set(int cell, int candidate);
    // Calls f(offset in the footprint, sample) for each sample of the grid
    // that the footprint of `cell` reaches.
    template<typename F>
    void forEachSample(int cell, F&& f) const;
    // Adds (sign +1) or takes away (-1) a footprint at a cell into `sums`.
    void add(std::vector<std::array<double, 3>>& sums, int cell, int footprint, double sign) const;

    const LabTables* m_lab = &LabTables::get();
    int m_columns, m_rows, m_across, m_down; // cells; samples
    std::vector<Lab> m_target;
    std::vector<const EyeFootprint*> m_footprints;
    std::vector<int> m_chosen;
    std::vector<double> m_inverseWeight;          // per sample: 1 / the edges' renormalisation
    std::vector<std::array<double, 3>> m_sum;     // per sample: the footprints' sum
    std::vector<double> m_error;                  // per sample: Delta E to the target
    std::vector<double> m_cost;                   // per footprint (empty: none)
    // Whether a cell of that many candidates is estimated.
    bool estimated(size_t candidates) const
    {
        return m_exactTrials > 0 && candidates > static_cast<size_t>(std::max(m_exactTrials, m_estimateAbove));
    }
    int m_exactTrials = kExactTrials, m_estimateAbove = kEstimateAbove;
};

} // namespace tavolin
