#include "mosaic/mosaic_search.h"

#include "mosaic/lab_batch.h"

#include "base/threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>


namespace tavolin {

namespace {

constexpr size_t kPlane = kFootprintPlane;
// The cells of a set a thread of the search takes at a time.
constexpr size_t kCellsAHand = 16;

// The footprint samples, per side, that any pixel of the cell reaches.
struct Reach {
    int from = 0, to = kFootprintSide;
};

const Reach& reach()
{
    static const Reach r = [] {
        Reach out{kFootprintSide, 0};
        for (int f = 0; f < kFootprintSide; ++f) {
            for (int p = 0; p < kEyeCell; ++p) {
                if (eyeWeight(samplePosition(f - kEyeSamples) - (p + 0.5)) > 0) {
                    out.from = std::min(out.from, f);
                    out.to = std::max(out.to, f + 1);
                }
            }
        }
        return out;
    }();
    return r;
}

// Threads meet here after each set of cells; the last to arrive runs `done`
// before any goes on. (A mutex and a condition rather than std::barrier,
// whose waiting is not dependable on every platform's library.)
template<typename Done>
class Meeting {
public:
    Meeting(int count, Done& done) : m_count(count), m_done(done) {}

    void arriveAndWait()
    {
        std::unique_lock lock(m_mutex);
        if (++m_arrived == m_count) {
            complete();
            return;
        }
        const unsigned long generation = m_generation;
        m_met.wait(lock, [&] { return m_generation != generation; });
    }
    // One fewer thread meets from now on.
    void drop()
    {
        std::unique_lock lock(m_mutex);
        if (--m_count > 0 && m_arrived == m_count)
            complete();
    }

private:
    void complete()
    {
        m_arrived = 0;
        // The others go on even when `done` throws (short of memory): the
        // thread it throws on leaves the meetings.
        struct Release {
            Meeting& meeting;
            ~Release()
            {
                ++meeting.m_generation;
                meeting.m_met.notify_all();
            }
        } release{*this};
        m_done();
    }

    std::mutex m_mutex;
    std::condition_variable m_met;
    int m_count, m_arrived = 0;
    unsigned long m_generation = 0;
    Done& m_done;
};

} // namespace

EyeSearch::EyeSearch(int columns, int rows, std::vector<Lab> target,
                     const std::vector<const EyeFootprint*>& footprints, std::vector<int> start)
    : m_columns(columns), m_rows(rows), m_across(columns * kEyeSamples), m_down(rows * kEyeSamples),
      m_target(std::move(target)), m_footprints(footprints), m_chosen(std::move(start))
{
    const auto count = static_cast<size_t>(m_across) * static_cast<size_t>(m_down);
    m_target.resize(count);
    m_inverseWeight.resize(count);
    std::vector<double> across(static_cast<size_t>(m_across)), down(static_cast<size_t>(m_down));
    for (int i = 0; i < m_across; ++i)
        across[static_cast<size_t>(i)] = edgeWeight(i, columns);
    for (int j = 0; j < m_down; ++j)
        down[static_cast<size_t>(j)] = edgeWeight(j, rows);
    for (int j = 0; j < m_down; ++j)
        for (int i = 0; i < m_across; ++i)
            m_inverseWeight[static_cast<size_t>(j * m_across + i)] =
                1.0 / (across[static_cast<size_t>(i)] * down[static_cast<size_t>(j)]);
    m_chosen.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    m_sum.assign(count, {0, 0, 0});
    for (int cell = 0; cell < columns * rows; ++cell)
        add(m_sum, cell, m_chosen[static_cast<size_t>(cell)], 1);
    m_error.resize(count);
    for (size_t s = 0; s < count; ++s)
        m_error[s] = deltaE(seen(s, m_sum[s]), m_target[s]);
}

Lab EyeSearch::seen(size_t s, const std::array<double, 3>& sum) const
{
    const double w = m_inverseWeight[s];
    return m_lab->lab(sum[0] * w, sum[1] * w, sum[2] * w);
}

template<typename F>
void EyeSearch::forEachSample(int cell, F&& f) const
{
    const int i0 = (cell % m_columns - 1) * kEyeSamples, j0 = (cell / m_columns - 1) * kEyeSamples;
    const Reach& r = reach();
    for (int fj = std::max(r.from, -j0); fj < std::min(r.to, m_down - j0); ++fj)
        for (int fi = std::max(r.from, -i0); fi < std::min(r.to, m_across - i0); ++fi)
            f(static_cast<size_t>(fj * kFootprintSide + fi), static_cast<size_t>((j0 + fj) * m_across + i0 + fi));
}

void EyeSearch::add(std::vector<std::array<double, 3>>& sums, int cell, int footprint, double sign) const
{
    const float* f = m_footprints[static_cast<size_t>(footprint)]->samples.data();
    forEachSample(cell, [&](size_t k, size_t s) {
        sums[s][0] += sign * f[k], sums[s][1] += sign * f[k + kPlane], sums[s][2] += sign * f[k + 2 * kPlane];
    });
}

double EyeSearch::distance() const
{
    double total = 0;
    for (double e : m_error)
        total += e;
    return m_error.empty() ? 0.0 : total / static_cast<double>(m_error.size());
}

std::vector<Lab> EyeSearch::seen() const
{
    std::vector<Lab> out(m_sum.size());
    for (size_t s = 0; s < m_sum.size(); ++s)
        out[s] = seen(s, m_sum[s]);
    return out;
}

double EyeSearch::distanceFromScratch() const
{
    std::vector<std::array<double, 3>> sums(m_sum.size(), {0, 0, 0});
    for (int cell = 0; cell < m_columns * m_rows; ++cell)
        add(sums, cell, m_chosen[static_cast<size_t>(cell)], 1);
    double total = 0;
    for (size_t s = 0; s < sums.size(); ++s)
        total += deltaE(seen(s, sums[s]), m_target[s]);
    return sums.empty() ? 0.0 : total / static_cast<double>(sums.size());
}

double EyeSearch::change(int cell, int candidate) const
{
    const int current = m_chosen[static_cast<size_t>(cell)];
    if (candidate == current)
        return 0;
    const float* to = m_footprints[static_cast<size_t>(candidate)]->samples.data();
    const float* from = m_footprints[static_cast<size_t>(current)]->samples.data();
    // As set() will: the old footprint taken away, then the new added.
    labbatch::Samples next;
    forEachSample(cell, [&](size_t k, size_t s) {
        const auto& sum = m_sum[s];
        const double w = m_inverseWeight[s];
        next.add((sum[0] - from[k] + to[k]) * w, (sum[1] - from[k + kPlane] + to[k + kPlane]) * w,
                 (sum[2] - from[k + 2 * kPlane] + to[k + 2 * kPlane]) * w, s);
    });
    std::array<double, labbatch::Samples::kMost> errors;
    labbatch::deltaEs(*m_lab, next, m_target.data(), errors.data());
    double delta = 0;
    for (size_t i = 0; i < next.count; ++i)
        delta += errors[i] - m_error[next.at[i]];
    return delta / static_cast<double>(m_error.size());
}

void EyeSearch::set(int cell, int candidate)
{
    const int current = m_chosen[static_cast<size_t>(cell)];
    add(m_sum, cell, current, -1);
    add(m_sum, cell, candidate, 1);
    m_chosen[static_cast<size_t>(cell)] = candidate;
    labbatch::Samples now;
    forEachSample(cell, [&](size_t, size_t s) {
        const double w = m_inverseWeight[s];
        now.add(m_sum[s][0] * w, m_sum[s][1] * w, m_sum[s][2] * w, s);
    });
    std::array<double, labbatch::Samples::kMost> errors;
    labbatch::deltaEs(*m_lab, now, m_target.data(), errors.data());
    for (size_t i = 0; i < now.count; ++i)
        m_error[now.at[i]] = errors[i];
}

void EyeSearch::setCosts(std::vector<double> perFootprint)
{
    m_cost = std::move(perFootprint);
}

double EyeSearch::meanCost() const
{
    if (m_cost.empty() || m_chosen.empty())
        return 0;
    double total = 0;
    for (int c : m_chosen)
        total += m_cost[static_cast<size_t>(c)];
    return total / static_cast<double>(m_chosen.size());
}

void EyeSearch::setEstimate(int exactTrials, int above)
{
    m_exactTrials = std::clamp(exactTrials, 0, kMostExactTrials);
    m_estimateAbove = std::max(0, above);
}

bool EyeSearch::improve(int cell, const std::vector<int>& candidates)
{
    // A change must gain more than rounding could, so that sweeps end.
    int best = -1;
    double bestChange = -1e-9 / static_cast<double>(m_error.size());
    const double cells = static_cast<double>(m_chosen.size());
    const int current = m_chosen[static_cast<size_t>(cell)];
    const double costNow = m_cost.empty() ? 0 : m_cost[static_cast<size_t>(current)];
    auto costOf = [&](int candidate) {
        return m_cost.empty() ? 0.0 : (m_cost[static_cast<size_t>(candidate)] - costNow) / cells;
    };
    auto tryExactly = [&](int candidate) {
        const double d = change(cell, candidate) + costOf(candidate);
        if (d < bestChange)
            best = candidate, bestChange = d;
    };
    if (!estimated(candidates.size())) {
        for (int candidate : candidates)
            tryExactly(candidate);
    } else {
        // The estimate: at each sample the footprint reaches, the colour seen
        // moves from where it is along CIELAB's slopes there, as the sum moves
        // from the cell's footprint to the candidate's: with `base` the
        // current colour less the target less the slopes times the cell's
        // footprint, the candidate's colour less the target is `base` plus
        // the slopes times its footprint. Kept by footprint sample, as the
        // footprints are, those the cell does not reach all naught, so that
        // the rows reached are one run worked through four samples at a time
        // (estimatedTotal).
        labbatch::EstimateModel model{};
        size_t first = kPlane, last = 0; // the run of samples reached
        double errors = 0;
        const float* from = m_footprints[static_cast<size_t>(current)]->samples.data();
        labbatch::Samples sums;
        std::array<double, labbatch::Samples::kMost> scale{};
        std::array<size_t, labbatch::Samples::kMost> place{}; // in the footprint
        forEachSample(cell, [&](size_t k, size_t s) {
            scale[sums.count] = m_inverseWeight[s], place[sums.count] = k;
            sums.add(m_sum[s][0], m_sum[s][1], m_sum[s][2], s);
            first = std::min(first, k), last = std::max(last, k + 1);
            errors += m_error[s];
        });
        std::array<std::array<double, 3>, labbatch::Samples::kMost> difference;
        std::array<labbatch::Slopes, labbatch::Samples::kMost> slopes;
        labbatch::differencesAndSlopes(*m_lab, sums, scale.data(), m_target.data(), difference.data(), slopes.data());
        for (size_t n = 0; n < sums.count; ++n) {
            const size_t k = place[n];
            const auto& r = difference[n];
            const labbatch::Slopes& j = slopes[n];
            for (size_t i = 0; i < 3; ++i) {
                model.base[i][k] = static_cast<float>(r[i] - j[i][0] * from[k] - j[i][1] * from[k + kPlane] -
                                                      j[i][2] * from[k + 2 * kPlane]);
                for (size_t c = 0; c < 3; ++c)
                    model.slope[i * 3 + c][k] = static_cast<float>(j[i][c]);
            }
        }
        // The best ranked so far, best first.
        const size_t keep = static_cast<size_t>(m_exactTrials);
        std::array<std::pair<double, int>, kMostExactTrials> ranked;
        size_t kept = 0;
        const double samples = static_cast<double>(m_error.size());
        for (int candidate : candidates) {
            if (candidate == current)
                continue;
            const float total = labbatch::estimatedTotal(model, m_footprints[static_cast<size_t>(candidate)]->samples.data(),
                                               first, last);
            const double estimate = (total - errors) / samples + costOf(candidate);
            if (kept == keep && estimate >= ranked[keep - 1].first)
                continue;
            size_t at = kept < keep ? kept++ : keep - 1;
            for (; at > 0 && ranked[at - 1].first > estimate; --at)
                ranked[at] = ranked[at - 1];
            ranked[at] = {estimate, candidate};
        }
        for (size_t i = 0; i < kept; ++i)
            tryExactly(ranked[i].second);
    }
    if (best < 0)
        return false;
    set(cell, best);
    return true;
}

void EyeSearch::run(const std::vector<std::vector<int>>& candidates, const std::vector<bool>& fixed, int threads,
                    std::optional<Clock::time_point> deadline, int maxSweeps, Trace* trace)
{
    const Clock::time_point began = Clock::now();
    // Cells three apart in both directions never share a sample.
    std::array<std::vector<int>, 9> sets;
    for (int cell = 0; cell < m_columns * m_rows; ++cell)
        if (!fixed[static_cast<size_t>(cell)] && !candidates[static_cast<size_t>(cell)].empty())
            sets[static_cast<size_t>((cell / m_columns) % 3 * 3 + (cell % m_columns) % 3)].push_back(cell);
    // The trials of a cell, in whole trials (an estimated candidate a part).
    auto trialsOf = [&](int cell) {
        const size_t n = candidates[static_cast<size_t>(cell)].size();
        return estimated(n) ? static_cast<size_t>(m_exactTrials) + n / kEstimatesPerTrial : n;
    };
    const int most = std::max(1, m_columns * m_rows / 9);
    const bool asked = threads > 0;

    size_t set = 0;
    int sweeps = 0;
    bool stop = maxSweeps <= 0 || (deadline && Clock::now() >= *deadline);
    std::atomic<size_t> next{0};
    std::atomic<int> changes{0};
    // Cells to try: a change reaches the samples of the cells next to it,
    // which the trials of cells up to two away read.
    std::vector<std::atomic<char>> dirty(static_cast<size_t>(m_columns * m_rows));
    for (auto& d : dirty)
        d.store(1, std::memory_order_relaxed);
    auto changed = [&](int cell) {
        const int c = cell % m_columns, r = cell / m_columns;
        for (int rr = std::max(0, r - 2); rr <= std::min(m_rows - 1, r + 2); ++rr)
            for (int cc = std::max(0, c - 2); cc <= std::min(m_columns - 1, c + 2); ++cc)
                if (rr != r || cc != c)
                    dirty[static_cast<size_t>(rr * m_columns + cc)].store(1, std::memory_order_relaxed);
    };
    auto setDone = [&]() {
        next = 0;
        if (++set == sets.size()) {
            set = 0;
            ++sweeps;
            if (trace)
                trace->emplace_back(std::chrono::duration<double>(Clock::now() - began).count(), distance());
            if (changes == 0 || sweeps >= maxSweeps)
                stop = true;
            changes = 0;
        }
        if (deadline && Clock::now() >= *deadline) {
            stop = true;
            if (trace && set != 0)
                trace->emplace_back(std::chrono::duration<double>(Clock::now() - began).count(), distance());
        }
    };
    // Each sweep on as many threads as its cells still to try are worth
    // (as asked, when asked): the last sweeps, which try few, meet on none.
    while (!stop) {
        int sharing = threads;
        if (!asked) {
            size_t trials = 0;
            for (const std::vector<int>& cells : sets)
                for (int cell : cells)
                    if (dirty[static_cast<size_t>(cell)].load(std::memory_order_relaxed))
                        trials += trialsOf(cell);
            sharing = static_cast<int>(threadsWorthStarting(trials, kTrialsPerThread, 8));
        }
        sharing = std::clamp(sharing, 1, most);
        bool swept = false;
        const int before = sweeps;
        auto done = [&]() {
            setDone();
            swept = sweeps != before;
        };
        Meeting<decltype(done)> sync(sharing, done);
        auto work = [&]() {
            while (!stop && !swept) {
                const std::vector<int>& cells = sets[set];
                // A run of the set's cells at a time (neighbours in a row,
                // whose samples lie together), so that threads seldom meet
                // on the counter or on each other's samples; the cells of a
                // set never read what another changes, so the outcome is
                // the same in any order.
                for (size_t from; (from = next.fetch_add(kCellsAHand)) < cells.size();) {
                    for (size_t k = from; k < std::min(cells.size(), from + kCellsAHand); ++k) {
                        const int cell = cells[k];
                        if (!dirty[static_cast<size_t>(cell)].exchange(0, std::memory_order_relaxed))
                            continue;
                        if (improve(cell, candidates[static_cast<size_t>(cell)])) {
                            ++changes;
                            changed(cell);
                        }
                    }
                }
                sync.arriveAndWait();
            }
        };
        // A thread whose work throws leaves the meetings, so the others go
        // on, and so does one that could not be started; the first exception
        // is thrown again once all have ended, rather than ending the process.
        runJobs(
            static_cast<size_t>(sharing), JobThreads::WithCaller,
            [&](size_t) {
                try {
                    work();
                } catch (...) {
                    sync.drop();
                    throw;
                }
            },
            [&](size_t) { sync.drop(); });
    }
}

} // namespace tavolin
