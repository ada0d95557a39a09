#pragma once

// CIELAB for a cell's footprint samples at once, as the search works it out:
// each value rounded exactly as LabTables::lab rounds it for one sample, two
// samples side by side where the processor has SSE2. Not for use outside
// mosaic/.

#include "mosaic/mosaic_eye.h"

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavolin::labbatch {

// The samples of a cell's footprint: each one's sRGB channel values, already
// times its edges' renormalisation (what LabTables::lab takes), and its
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

#if defined(__SSE2__)
namespace sse {

struct Read {
    __m128d value, step; // the table read between its steps, and its step there
};

// LabTables::read and LabTables::slope at two places.
template<size_t N>
inline Read read(const std::array<double, N>& table, __m128d x)
{
    // As `x < 0 ? 0 : x > N - 2 ? N - 2 : x`: a -0 becomes +0, which reads
    // the same.
    x = _mm_min_pd(_mm_max_pd(x, _mm_setzero_pd()), _mm_set1_pd(static_cast<double>(N - 2)));
    const __m128i i = _mm_cvttpd_epi32(x);
    const __m128d p0 = _mm_loadu_pd(table.data() + _mm_cvtsi128_si32(i));
    const __m128d p1 = _mm_loadu_pd(table.data() + _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1)));
    const __m128d low = _mm_unpacklo_pd(p0, p1), high = _mm_unpackhi_pd(p0, p1);
    const __m128d step = _mm_sub_pd(high, low);
    return {_mm_add_pd(low, _mm_mul_pd(step, _mm_sub_pd(x, _mm_cvtepi32_pd(i)))), step};
}

inline __m128d times(double c, __m128d v)
{
    return _mm_mul_pd(_mm_set1_pd(c), v);
}

struct Colours {
    __m128d L, a, b;
};

// LabTables::lab at two samples; with `slopes`, also how each moves with
// each channel (the channels times `scale`, as the search's samples are).
template<bool kSlopes>
inline Colours lab(const LabTables& t, __m128d r, __m128d g, __m128d b, __m128d scale, __m128d slopes[3][3])
{
    const __m128d toStep = _mm_set1_pd(LabTables::kLinearSteps / 255.0);
    const Read lr = read(t.linear, _mm_mul_pd(r, toStep)), lg = read(t.linear, _mm_mul_pd(g, toStep)),
               lb = read(t.linear, _mm_mul_pd(b, toStep));
    auto sum3 = [](__m128d x, __m128d y, __m128d z) { return _mm_add_pd(_mm_add_pd(x, y), z); };
    const __m128d X = _mm_div_pd(sum3(times(0.4124564, lr.value), times(0.3575761, lg.value),
                                      times(0.1804375, lb.value)),
                                 _mm_set1_pd(0.95047));
    const __m128d Y = sum3(times(0.2126729, lr.value), times(0.7151522, lg.value), times(0.0721750, lb.value));
    const __m128d Z = _mm_div_pd(sum3(times(0.0193339, lr.value), times(0.1191920, lg.value),
                                      times(0.9503041, lb.value)),
                                 _mm_set1_pd(1.08883));
    const __m128d cubeSteps = _mm_set1_pd(LabTables::kCubeSteps);
    const Read fx = read(t.cube, _mm_mul_pd(X, cubeSteps)), fy = read(t.cube, _mm_mul_pd(Y, cubeSteps)),
               fz = read(t.cube, _mm_mul_pd(Z, cubeSteps));
    if constexpr (kSlopes) {
        const __m128d dr = _mm_mul_pd(_mm_mul_pd(lr.step, toStep), scale),
                      dg = _mm_mul_pd(_mm_mul_pd(lg.step, toStep), scale),
                      db = _mm_mul_pd(_mm_mul_pd(lb.step, toStep), scale);
        const __m128d sx = _mm_mul_pd(fx.step, cubeSteps), sy = _mm_mul_pd(fy.step, cubeSteps),
                      sz = _mm_mul_pd(fz.step, cubeSteps);
        // As LabTables::lab: s * (coefficient / white) * d, left to right.
        auto part = [](__m128d s, double coefficient, __m128d d) {
            return _mm_mul_pd(_mm_mul_pd(s, _mm_set1_pd(coefficient)), d);
        };
        const __m128d fxc[3] = {_mm_div_pd(times(0.4124564, sx), _mm_set1_pd(0.95047)),
                                _mm_div_pd(times(0.3575761, sx), _mm_set1_pd(0.95047)),
                                _mm_div_pd(times(0.1804375, sx), _mm_set1_pd(0.95047))};
        const __m128d fzc[3] = {_mm_div_pd(times(0.0193339, sz), _mm_set1_pd(1.08883)),
                                _mm_div_pd(times(0.1191920, sz), _mm_set1_pd(1.08883)),
                                _mm_div_pd(times(0.9503041, sz), _mm_set1_pd(1.08883))};
        const __m128d d[3] = {dr, dg, db};
        const __m128d fyc[3] = {part(sy, 0.2126729, dr), part(sy, 0.7151522, dg), part(sy, 0.0721750, db)};
        for (size_t c = 0; c < 3; ++c) {
            const __m128d x = _mm_mul_pd(fxc[c], d[c]), z = _mm_mul_pd(fzc[c], d[c]);
            slopes[0][c] = times(116, fyc[c]);
            slopes[1][c] = times(500, _mm_sub_pd(x, fyc[c]));
            slopes[2][c] = times(200, _mm_sub_pd(fyc[c], z));
        }
    }
    return {_mm_sub_pd(times(116, fy.value), _mm_set1_pd(16)), times(500, _mm_sub_pd(fx.value, fy.value)),
            times(200, _mm_sub_pd(fy.value, fz.value))};
}

} // namespace sse
#endif

// The Delta E 1976 of each sample from its target: out[i] for in's i-th.
inline void deltaEs(const LabTables& t, const Samples& in, const Lab* target, double* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= in.count; i += 2) {
        const sse::Colours c = sse::lab<false>(t, _mm_loadu_pd(&in.r[i]), _mm_loadu_pd(&in.g[i]),
                                               _mm_loadu_pd(&in.b[i]), _mm_setzero_pd(), nullptr);
        const Lab& t0 = target[in.at[i]];
        const Lab& t1 = target[in.at[i + 1]];
        const __m128d dL = _mm_sub_pd(c.L, _mm_set_pd(t1.L, t0.L)), da = _mm_sub_pd(c.a, _mm_set_pd(t1.a, t0.a)),
                      db = _mm_sub_pd(c.b, _mm_set_pd(t1.b, t0.b));
        _mm_storeu_pd(out + i, _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(dL, dL), _mm_mul_pd(da, da)),
                                                      _mm_mul_pd(db, db))));
    }
#endif
    for (; i < in.count; ++i)
        out[i] = deltaE(t.lab(in.r[i], in.g[i], in.b[i]), target[in.at[i]]);
}

// Each sample's colour less its target, and its slopes, as
// LabTables::lab(r, g, b, scale, slopes) works them out: in's channels here
// are the sums before the renormalisation, `scale[i]`.
inline void differencesAndSlopes(const LabTables& t, const Samples& in, const double* scale, const Lab* target,
                                 std::array<double, 3>* difference, Slopes* slopes)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= in.count; i += 2) {
        __m128d s[3][3];
        const __m128d w = _mm_loadu_pd(scale + i);
        const sse::Colours c = sse::lab<true>(t, _mm_mul_pd(_mm_loadu_pd(&in.r[i]), w),
                                              _mm_mul_pd(_mm_loadu_pd(&in.g[i]), w),
                                              _mm_mul_pd(_mm_loadu_pd(&in.b[i]), w), w, s);
        const Lab& t0 = target[in.at[i]];
        const Lab& t1 = target[in.at[i + 1]];
        alignas(16) double L[2], a[2], b[2];
        _mm_store_pd(L, _mm_sub_pd(c.L, _mm_set_pd(t1.L, t0.L)));
        _mm_store_pd(a, _mm_sub_pd(c.a, _mm_set_pd(t1.a, t0.a)));
        _mm_store_pd(b, _mm_sub_pd(c.b, _mm_set_pd(t1.b, t0.b)));
        difference[i] = {L[0], a[0], b[0]}, difference[i + 1] = {L[1], a[1], b[1]};
        for (size_t row = 0; row < 3; ++row)
            for (size_t c = 0; c < 3; ++c) {
                alignas(16) double v[2];
                _mm_store_pd(v, s[row][c]);
                slopes[i][row][c] = v[0], slopes[i + 1][row][c] = v[1];
            }
    }
#endif
    for (; i < in.count; ++i) {
        const Lab now = t.lab(in.r[i], in.g[i], in.b[i], scale[i], slopes[i]);
        const Lab& want = target[in.at[i]];
        difference[i] = {now.L - want.L, now.a - want.a, now.b - want.b};
    }
}

} // namespace tavolin::labbatch
