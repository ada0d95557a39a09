/*
 * Works out, for a batch of colour samples, their distance from target Lab colours or their
 * differences and slopes, and separately sums distances that a linear model estimates. The kernel
 * text is included twice, in namespaces sse and avx, and each copy is compiled against the vector
 * type, arithmetic and table read defined just before it. The two batch functions try the widest
 * kernel, then the narrower one, and finish one sample at a time from the count the kernel
 * returned. The estimate instead takes a single path for its whole run, and each path keeps eight
 * running sums so that floats are added in the same order.
 */
#include "mosaic/lab_batch.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tavolin::labbatch {

namespace {

#if defined(__SSE2__)
namespace sse {

using V = __m128d;
constexpr size_t kWidth = 2;
inline V set1(double x) { return _mm_set1_pd(x); }
inline V add(V x, V y) { return _mm_add_pd(x, y); }
inline V sub(V x, V y) { return _mm_sub_pd(x, y); }
inline V mul(V x, V y) { return _mm_mul_pd(x, y); }
inline V div(V x, V y) { return _mm_div_pd(x, y); }
inline V sqrtOf(V x) { return _mm_sqrt_pd(x); }
inline V load(const double* p) { return _mm_loadu_pd(p); }
inline void store(double* p, V x) { _mm_storeu_pd(p, x); }

struct Read {
    V value, step; // the table read between its steps, and its step there
};

// As `x < 0 ? 0 : x > N - 2 ? N - 2 : x` (a -0 becomes +0, which reads the
// same), then table[i] + (table[i + 1] - table[i]) * (x - i).
template<size_t N>
inline Read read(const std::array<double, N>& table, V x)
{
    // The upper bound is N - 2 so that the pair starting at i still ends inside the table.
    // Clamping comes before the conversion to integers, so no index is taken from an out-of-range
    // value; a NaN comes out of the max as 0, because that instruction returns its second operand.
    x = _mm_min_pd(_mm_max_pd(x, _mm_setzero_pd()), _mm_set1_pd(static_cast<double>(N - 2)));
    // Truncation is the floor here, since x is no longer negative: 2.75 gives 2.
    const __m128i i = _mm_cvttpd_epi32(x);
    const V p0 = _mm_loadu_pd(table.data() + _mm_cvtsi128_si32(i));
    const V p1 = _mm_loadu_pd(table.data() + _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1)));
    // Each load holds table[i] and table[i + 1] of one lane; unpacking regroups them into all the
    // lower values and all the steps.
    const V low = _mm_unpacklo_pd(p0, p1), step = _mm_sub_pd(_mm_unpackhi_pd(p0, p1), low);
    // With table[2] = 10 and table[3] = 14, x = 2.75 gives low 10, step 4 and value 10 + 4 * 0.75
    // = 13.
    return {_mm_add_pd(low, _mm_mul_pd(step, _mm_sub_pd(x, _mm_cvtepi32_pd(i)))), step};
}

#include "mosaic/lab_kernel.inc"

} // namespace sse
#else
namespace sse {
// One sample at a time, below.
inline size_t deltaEsSideBySide(const LabTables&, const Samples&, const Lab*, double*) { return 0; }
// A count of 0 makes the caller's scalar loop start at the first sample.
inline size_t differencesAndSlopesSideBySide(const LabTables&, const Samples&, const double*, const Lab*,
                                             std::array<double, 3>*, Slopes*)
{
    return 0;
}
} // namespace sse
#endif

// Not on Windows, where GCC does not keep the stack aligned for AVX's
// vectors (GCC bug 54412): there, two at a time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define TAVOLIN_LAB_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx {

using V = __m256d;
constexpr size_t kWidth = 4;
inline V set1(double x) { return _mm256_set1_pd(x); }
inline V add(V x, V y) { return _mm256_add_pd(x, y); }
inline V sub(V x, V y) { return _mm256_sub_pd(x, y); }
inline V mul(V x, V y) { return _mm256_mul_pd(x, y); }
inline V div(V x, V y) { return _mm256_div_pd(x, y); }
inline V sqrtOf(V x) { return _mm256_sqrt_pd(x); }
inline V load(const double* p) { return _mm256_loadu_pd(p); }
inline void store(double* p, V x) { _mm256_storeu_pd(p, x); }

struct Read {
    V value, step;
};

// Clamps and interpolates as the two-lane read does; the four indices fit in a 128-bit vector as
// 32-bit integers.
template<size_t N>
inline Read read(const std::array<double, N>& table, V x)
{
    x = _mm256_min_pd(_mm256_max_pd(x, _mm256_setzero_pd()), _mm256_set1_pd(static_cast<double>(N - 2)));
    const __m128i i = _mm256_cvttpd_epi32(x);
    // Each lane's two neighbouring values in one load, then side by side.
    const double* at = table.data();
    const __m128d p0 = _mm_loadu_pd(at + _mm_cvtsi128_si32(i)), p1 = _mm_loadu_pd(at + _mm_extract_epi32(i, 1)),
                  p2 = _mm_loadu_pd(at + _mm_extract_epi32(i, 2)), p3 = _mm_loadu_pd(at + _mm_extract_epi32(i, 3));
    // The high half is the first argument, so lanes 2 and 3 come before 0 and 1 here for the
    // result to keep the order of x.
    const V low = _mm256_set_m128d(_mm_unpacklo_pd(p2, p3), _mm_unpacklo_pd(p0, p1));
    const V step = _mm256_sub_pd(_mm256_set_m128d(_mm_unpackhi_pd(p2, p3), _mm_unpackhi_pd(p0, p1)), low);
    return {_mm256_add_pd(low, _mm256_mul_pd(step, _mm256_sub_pd(x, _mm256_cvtepi32_pd(i)))), step};
}

#include "mosaic/lab_kernel.inc"

// Reached only behind the kAvx2 check, as its instructions would fault on a processor without
// AVX2.
size_t deltaEs(const LabTables& t, const Samples& in, const Lab* target, double* out)
{
    return deltaEsSideBySide(t, in, target, out);
}

size_t differencesAndSlopes(const LabTables& t, const Samples& in, const double* scale, const Lab* target,
                            std::array<double, 3>* difference, Slopes* slopes)
{
    return differencesAndSlopesSideBySide(t, in, scale, target, difference, slopes);
}

// estimatedTotal's eight lanes in one vector, each lane adding what one
// sample at a time adds, in the same order.
float estimatedTotal(const EstimateModel& m, const float* red, size_t from, size_t to)
{
    const float* green = red + kFootprintPlane;
    const float* blue = green + kFootprintPlane;
    __m256 lanes = _mm256_setzero_ps();
    // Both bounds are multiples of eight and the caller has checked that to stays within the
    // plane, so no load crosses into the next one.
    for (size_t k = from; k < to; k += 8) {
        const __m256 r = _mm256_loadu_ps(red + k), g = _mm256_loadu_ps(green + k), b = _mm256_loadu_ps(blue + k);
        __m256 c[3];
        for (size_t i = 0; i < 3; ++i) {
            // Multiplying and adding stay separate steps: a fused one rounds once instead of
            // twice, and the total could then differ from the other paths.
            __m256 v = _mm256_add_ps(_mm256_loadu_ps(m.base[i].data() + k),
                                     _mm256_mul_ps(_mm256_loadu_ps(m.slope[i * 3].data() + k), r));
            v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_loadu_ps(m.slope[i * 3 + 1].data() + k), g));
            c[i] = _mm256_add_ps(v, _mm256_mul_ps(_mm256_loadu_ps(m.slope[i * 3 + 2].data() + k), b));
        }
        const __m256 squares = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(c[0], c[0]), _mm256_mul_ps(c[1], c[1])),
                                             _mm256_mul_ps(c[2], c[2]));
        lanes = _mm256_add_ps(lanes, _mm256_sqrt_ps(squares));
    }
    alignas(32) float out[8];
    _mm256_store_ps(out, lanes);
    float total = 0;
    for (const float lane : out)
        total += lane;
    return total;
}

} // namespace avx
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Asked once, during static initialisation. Until then the flag reads false, so an earlier call
// takes a narrower path.
const bool kAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

} // namespace

void deltaEs(const LabTables& t, const Samples& in, const Lab* target, double* out, Lanes lanes)
{
    size_t i = 0;
#if defined(TAVOLIN_LAB_AVX2)
    if (lanes == Lanes::Widest && kAvx2)
        i = avx::deltaEs(t, in, target, out);
#endif
    // The kernels take no starting index, so this one runs only if nothing is done yet. Should the
    // wide kernel return 4 of 7 samples, the last three go through the loop below.
    if (i == 0 && lanes != Lanes::One)
        i = sse::deltaEsSideBySide(t, in, target, out);
    // Results are stored by sample, while at picks the target, so several samples may share one.
    for (; i < in.count; ++i)
        out[i] = deltaE(t.lab(in.r[i], in.g[i], in.b[i]), target[in.at[i]]);
}

void differencesAndSlopes(const LabTables& t, const Samples& in, const double* scale, const Lab* target,
                          std::array<double, 3>* difference, Slopes* slopes, Lanes lanes)
{
    size_t i = 0;
#if defined(TAVOLIN_LAB_AVX2)
    if (lanes == Lanes::Widest && kAvx2)
        i = avx::differencesAndSlopes(t, in, scale, target, difference, slopes);
#endif
    if (i == 0 && lanes != Lanes::One)
        i = sse::differencesAndSlopesSideBySide(t, in, scale, target, difference, slopes);
    for (; i < in.count; ++i) {
        const Lab now = t.lab(in.r[i], in.g[i], in.b[i], scale[i], slopes[i]);
        const Lab& want = target[in.at[i]];
        // Sample minus target: a positive first entry means the sample has the higher L.
        difference[i] = {now.L - want.L, now.a - want.a, now.b - want.b};
    }
}

// Sums, over samples first to last - 1, the length of the three-channel vector base + slope *
// (red, green, blue). The vector paths also add whatever lies between the rounded bounds and the
// run, so they agree with the scalar loop only where those distances are zero.
float estimatedTotal(const EstimateModel& m, const float* red, size_t first, size_t last, Lanes lanes)
{
    constexpr size_t kLanes = 8, kPlane = kFootprintPlane;
    const float* green = red + kPlane;
    const float* blue = green + kPlane;
    // First 10 and last 21 give from 8 and to 24.
    const size_t from = first / kLanes * kLanes, to = (last + kLanes - 1) / kLanes * kLanes;
#if defined(TAVOLIN_LAB_AVX2)
    // Rounding up can pass the end of a plane whose size is no multiple of eight; such a run is
    // left to the scalar loop.
    if (lanes == Lanes::Widest && kAvx2 && to <= kPlane)
        return avx::estimatedTotal(m, red, from, to);
#endif
#if defined(__SSE2__)
    // Eight samples at a time, four in each of two vectors, from first
    // rounded down to eight as below: the samples after the run up to the
    // next eight are naught, as they are below, so each lane adds what the
    // loop below adds, in the same order, and every step of a sample's
    // distance is the one below, rounded alike.
    if (lanes != Lanes::One && to <= kPlane) {
        auto distances = [&](size_t k) {
            const __m128 r = _mm_loadu_ps(red + k), g = _mm_loadu_ps(green + k), b = _mm_loadu_ps(blue + k);
            auto channel = [&](size_t i) {
                __m128 v = _mm_add_ps(_mm_loadu_ps(m.base[i].data() + k),
                                      _mm_mul_ps(_mm_loadu_ps(m.slope[i * 3].data() + k), r));
                v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m.slope[i * 3 + 1].data() + k), g));
                return _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m.slope[i * 3 + 2].data() + k), b));
            };
            const __m128 l = channel(0), a = channel(1), bb = channel(2);
            return _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(l, l), _mm_mul_ps(a, a)), _mm_mul_ps(bb, bb)));
        };
        // Lanes 0 to 3 and 4 to 7 of the eight sums.
        __m128 low = _mm_setzero_ps(), high = _mm_setzero_ps();
        for (size_t k = from; k < to; k += kLanes) {
            low = _mm_add_ps(low, distances(k));
            high = _mm_add_ps(high, distances(k + 4));
        }
        alignas(16) float out[kLanes];
        _mm_store_ps(out, low);
        _mm_store_ps(out + 4, high);
        float total = 0;
        for (const float lane : out)
            total += lane;
        return total;
    }
#endif
    // Rounded up to a multiple of eight and zeroed, so the last group of eight stays inside the
    // array and slots outside the run add nothing.
    alignas(32) std::array<float, (kPlane + kLanes - 1) / kLanes * kLanes> distances{};
    for (size_t k = first; k < last; ++k) {
        const float l = m.base[0][k] + m.slope[0][k] * red[k] + m.slope[1][k] * green[k] + m.slope[2][k] * blue[k];
        const float a = m.base[1][k] + m.slope[3][k] * red[k] + m.slope[4][k] * green[k] + m.slope[5][k] * blue[k];
        const float b = m.base[2][k] + m.slope[6][k] * red[k] + m.slope[7][k] * green[k] + m.slope[8][k] * blue[k];
        distances[k] = std::sqrt(l * l + a * a + b * b);
    }
    std::array<float, kLanes> sums{};
    // Starting at a multiple of eight puts sample k in lane k % 8, as the vectors do: sample 10
    // goes to lane 2 even when the run starts there.
    for (size_t k = from; k < last; k += kLanes)
        for (size_t lane = 0; lane < kLanes; ++lane)
            sums[lane] += distances[k + lane];
    float total = 0;
    for (const float sum : sums)
        total += sum;
    return total;
}

} // namespace tavolin::labbatch
