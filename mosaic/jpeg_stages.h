#pragma once

// The stages of the quick JPEG reader (jpeg_eighth.h), shared by its files:
// the markers and tables (jpeg_markers.cpp), the entropy decoding of the
// scan (jpeg_entropy.cpp) and the reduced inverse transforms that make the
// picture (jpeg_transforms.cpp). Not for use outside the reader.

#include "mosaic/jpeg_eighth.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace tavolin::jpeg {


// An AC table's skipping entries, for blocks of which only the DC is kept:
// the next kSkipBits bits look up every whole coefficient they hold (each
// code with its extra bits), up to and including an end of block. An entry
// is 0 when the first code and its extra bits do not fit (decode it on its
// own), else the bits taken, what they move the coefficient index on by and
// whether they end the block.
struct SkipEntry {
    static constexpr std::uint16_t kEndOfBlock = 0x800;
    static int bits(std::uint16_t e) { return e & 15; }
    static int advance(std::uint16_t e) { return (e >> 4) & 127; }
};
constexpr int kSkipBits = 13;

// A table's entries for one code with its extra bits: the next kValueBits
// bits look them up when both fit: the bits taken, and the coefficient's
// value; for AC codes, the step of the coefficient index (0 at an end of
// block) too. 0 when they do not fit.
struct ValueEntry {
    static constexpr std::uint32_t kHasValue = 0x400;
    static int bits(std::uint32_t e) { return e & 31; }
    static int step(std::uint32_t e) { return (e >> 5) & 31; }
    static std::int16_t value(std::uint32_t e) { return static_cast<std::int16_t>(e >> 16); }
};
constexpr int kValueBits = 10;

// A Huffman table: the next 9 bits look up codes of up to 9 bits at once;
// longer ones are found length by length (canonical codes, as JPEG's
// annex F decodes them).
struct HuffmanTable {
    static constexpr int kFastBits = 9;
    std::array<std::uint16_t, 1 << kFastBits> fast{}; // length << 8 | symbol, 0 when longer
    std::array<std::int32_t, 17> maxCode{};            // by length; -1 when none
    std::array<std::int32_t, 17> valueOffset{};
    std::array<std::uint8_t, 256> values{};
    std::vector<std::uint16_t> skip;   // AC tables: 1 << kSkipBits SkipEntry values
    std::vector<std::uint32_t> coefficients; // 1 << kValueBits ValueEntry values
    bool defined = false;
};

// Bits are read at a bit position from the unstuffed data, most significant
// first; the buffer ends in enough zero bytes that no block read from a
// position inside the data runs off it.
constexpr std::size_t kPadding = 320;

inline std::uint64_t peekBits(const std::uint8_t* data, std::uint64_t bit)
{
    std::uint64_t word = 0;
    std::memcpy(&word, data + (bit >> 3), sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__) || defined(__clang__)
        word = __builtin_bswap64(word);
#else
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i)
            swapped = swapped << 8 | ((word >> (8 * i)) & 0xFF);
        word = swapped;
#endif
    }
    return word << (bit & 7);
}

// Decodes one symbol from the top 16 bits of `word`; false for no code.
inline bool decodeSymbol(const HuffmanTable& table, std::uint64_t word, int& length, int& symbol)
{
    const std::uint32_t top = static_cast<std::uint32_t>(word >> 48);
    const std::uint16_t entry = table.fast[top >> (16 - HuffmanTable::kFastBits)];
    if (entry) {
        length = entry >> 8;
        symbol = entry & 0xFF;
        return true;
    }
    for (int l = HuffmanTable::kFastBits + 1; l <= 16; ++l) {
        const auto code = static_cast<std::int32_t>(top >> (16 - l));
        if (code <= table.maxCode[l]) {
            length = l;
            symbol = table.values[static_cast<std::size_t>(table.valueOffset[l] + code) & 0xFF];
            return true;
        }
    }
    return false;
}

// Where each coefficient of a block, in the order the data holds them
// (zigzag), stands in the 8-by-8 block, row after row.
constexpr std::array<std::uint8_t, 64> kNatural{
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Chroma halved both ways is read, as libjpeg reads it at an eighth, by a
// 2-by-2 inverse DCT of its block: the means of the block's four quarters.
// Those take the coefficients whose row and column are 0 or odd, kept row
// after row; the last slot takes the coefficients not needed.
constexpr int kQuarterFrequencies = 5; // 0, 1, 3, 5, 7
constexpr int kQuarterCoefficients = kQuarterFrequencies * kQuarterFrequencies;
using QuarterCoefficients = std::array<std::int16_t, kQuarterCoefficients + 1>;

// libjpeg's reduced inverse DCT works in fixed point: 13 fraction bits, 2
// more between its passes. Each pass takes the block's mean over each half,
// its even frequencies (other than 0) vanishing there; these are sqrt(2)
// times the half-sums of cos(k pi / 16) for frequencies 1, 3, 5, 7.
constexpr int kConstBits = 13, kPassBits = 2;
constexpr std::array<std::int64_t, kQuarterFrequencies> kOddWeights{0, 29692, -10426, 6967, -5906};

inline std::int64_t descale(std::int64_t x, int n)
{
    return (x + (std::int64_t{1} << (n - 1))) >> n;
}

// What a chroma block's coefficients other than DC give its four quarters,
// worked out as the block is decoded, so that only the DC (known once the
// blocks before it are) is left to add: for each of the two rows, the part
// of the first pass's column 0, and the second pass's odd sum. The DC adds
// exactly: it enters the first pass as a multiple of its rounding unit.
struct QuarterTerms {
    std::array<std::int32_t, 2> lead{};
    std::array<std::int64_t, 2> odd{};
};

// The bit of each slot's column (none for the DC and the slot of the
// coefficients not needed).
constexpr std::array<std::uint8_t, kQuarterCoefficients + 1> kSlotColumn = [] {
    std::array<std::uint8_t, kQuarterCoefficients + 1> out{};
    for (std::size_t k = 1; k < kQuarterCoefficients; ++k)
        out[k] = static_cast<std::uint8_t>(1u << (k % kQuarterFrequencies));
    return out;
}();

// The slot of each coefficient in the data's order.
constexpr std::array<std::uint8_t, 64> kQuarterSlot = [] {
    constexpr std::array<int, 8> slot{0, 1, -1, 2, -1, 3, -1, 4};
    std::array<std::uint8_t, 64> out{};
    for (std::size_t k = 0; k < 64; ++k) {
        const int row = slot[kNatural[k] >> 3], column = slot[kNatural[k] & 7];
        out[k] = static_cast<std::uint8_t>(row < 0 || column < 0 ? kQuarterCoefficients
                                                                 : row * kQuarterFrequencies + column);
    }
    return out;
}();

struct Component {
    int id = 0;
    int h = 1, v = 1;
    int quant = 0;
    int dcTable = 0, acTable = 0;
};

// What the headers say, and the block order of a minimum coded unit (MCU).
struct Frame {
    int width = 0, height = 0;
    int componentCount = 0;
    std::array<Component, 3> components{};
    std::array<HuffmanTable, 4> dc{}, ac{};
    std::array<std::array<std::int32_t, 64>, 4> quant{}; // row after row
    std::array<bool, 4> quantDefined{};
    bool quarters = false; // chroma halved both ways, read by its quarters
    // Per component, the quantisation of the coefficients kept for quarters.
    std::array<std::array<std::int32_t, kQuarterCoefficients>, 3> quarterQuant{};
    int h0 = 1, v0 = 1;        // luma blocks per MCU across and down
    int blocksPerMcu = 1;
    int mcusAcross = 0, mcusDown = 0;
    std::uint64_t totalBlocks = 0;
    std::array<std::uint8_t, 6> componentOfBlock{};
    std::size_t scanStart = 0; // first byte of the entropy-coded data
    std::uint32_t restartInterval = 0; // MCUs from one restart marker to the next; 0 for none
};

inline std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// One block as decoded from a bit position: where it starts and its place
// in the MCU. (Its DC difference, and the coefficients of chroma read by its
// quarters, are kept beside the records, in the same order.)
struct Record {
    std::uint32_t bit = 0;
    std::uint8_t block = 0;
};

// The place in the MCU after `block`.
inline int nextBlock(const Frame& f, int block)
{
    return block + 1 == f.blocksPerMcu ? 0 : block + 1;
}

// Whether block `block` of an MCU is chroma read by its quarters.
inline bool readsQuarters(const Frame& f, int block)
{
    return f.quarters && f.componentOfBlock[static_cast<std::size_t>(block)] != 0;
}

// A sequence kept where it was decoded: runs of the vectors that hold it,
// read in order (the pieces decoded side by side are not copied together).
template<class T>
struct Runs {
    std::vector<std::vector<T>> held; // moved in whole: the runs' data stays put
    std::vector<std::span<const T>> runs;

    // Takes `values` and its elements [first, first + count) as the next run.
    void take(std::vector<T>&& values, std::size_t first, std::size_t count)
    {
        held.push_back(std::move(values));
        if (count)
            runs.emplace_back(held.back().data() + first, count);
    }
};

// Reads a Runs' elements in order; never past its last.
template<class T>
class RunReader {
public:
    explicit RunReader(const Runs<T>& runs) : next_(runs.runs.data()) {}
    const T& next()
    {
        if (at_ == end_) {
            at_ = next_->data();
            end_ = at_ + next_->size();
            ++next_;
        }
        return *at_++;
    }

private:
    const std::span<const T>* next_;
    const T* at_ = nullptr;
    const T* end_ = nullptr;
};

// What the scan gives: every block's DC difference in order, and for chroma
// read by its quarters, the coefficients of each chroma block in order (two
// an MCU).
struct Coefficients {
    Runs<std::int16_t> diffs;
    Runs<QuarterTerms> quarters;
};

struct Decoder {
    const Frame& f;
    const std::uint8_t* data;
    std::uint64_t dataBits;

    // Decodes the block at `bit` as block `block` of an MCU: its DC
    // difference, and `bit` moved past it; with `quarters`, also the
    // coefficients a 2-by-2 inverse DCT takes. False for a bit string that is
    // no code, or a block that runs past the data.
    bool block(std::uint64_t& bit, int block, std::int16_t& diff, QuarterTerms* quarters = nullptr) const
    {
        return quarters ? decode<true>(bit, block, diff, quarters) : decode<false>(bit, block, diff, nullptr);
    }

    // The terms of the kept coefficients; `columns` has a bit for each
    // column that holds one other than the DC (the others add nothing).
    static QuarterTerms termsOf(const QuarterCoefficients& kept,
                                const std::array<std::int32_t, kQuarterCoefficients>& quant, unsigned columns)
    {
        QuarterTerms t;
        auto z = [&](std::size_t k) { return k == 0 ? 0 : std::int64_t{kept[k]} * quant[k]; };
        // First pass, down each column: rows 0 and 1; then across them.
        for (std::size_t c = 0; c < kQuarterFrequencies; ++c) {
            if (!(columns >> c & 1))
                continue;
            const std::int64_t even = z(c) * (std::int64_t{1} << (kConstBits + 2));
            std::int64_t odd = 0;
            for (std::size_t r = 1; r < kQuarterFrequencies; ++r)
                odd += z(r * kQuarterFrequencies + c) * kOddWeights[r];
            const std::array<std::int64_t, 2> work{descale(even + odd, kConstBits - kPassBits + 2),
                                                   descale(even - odd, kConstBits - kPassBits + 2)};
            for (std::size_t r = 0; r < 2; ++r) {
                if (c == 0)
                    t.lead[r] = static_cast<std::int32_t>(work[r]);
                else
                    t.odd[r] += work[r] * kOddWeights[c];
            }
        }
        return t;
    }

    template<bool kQuarters>
    bool decode(std::uint64_t& bit, int block, std::int16_t& diff, QuarterTerms* quarters) const
    {
        const Component& c = f.components[f.componentOfBlock[block]];
        const HuffmanTable& dc = f.dc[c.dcTable];
        const HuffmanTable& ac = f.ac[c.acTable];
        // `window` holds at least 57 bits from `p`, of which `used` are
        // spent; a symbol and its extra bits take at most 31, a skipping
        // entry at most kSkipBits.
        // Kept here, where no store can touch the tables, until the end.
        QuarterCoefficients kept{};
        unsigned columns = 0; // the columns of `kept` holding any but zeros, DC aside
        std::uint64_t p = bit;
        std::uint64_t window = peekBits(data, p);
        int used = 0;
        int length = 0, symbol = 0;
        int value = 0;
        if (const std::uint32_t e = dc.coefficients[window >> (64 - kValueBits)]; e != 0) {
            used = ValueEntry::bits(e);
            value = ValueEntry::value(e);
        } else {
            if (!decodeSymbol(dc, window, length, symbol))
                return false;
            if (symbol) {
                const auto raw = static_cast<std::int32_t>((window << length) >> (64 - symbol));
                value = raw < (1 << (symbol - 1)) ? raw - (1 << symbol) + 1 : raw;
            }
            used = length + symbol;
        }
        const std::uint16_t* skip = ac.skip.data();
        const std::uint32_t* coefficients = ac.coefficients.data();
        auto refill = [&] {
            p += static_cast<std::uint64_t>(used);
            window = peekBits(data, p);
            used = 0;
        };
        for (int k = 1; k < 64;) {
            if constexpr (!kQuarters) {
                if (used > 57 - kSkipBits)
                    refill();
                // Whole coefficients at once where they fit in the entry and
                // keep the index in the block; else the next on its own.
                const std::uint16_t e = skip[(window << used) >> (64 - kSkipBits)];
                const int advance = SkipEntry::advance(e);
                if (e != 0 && k + advance < 64) {
                    used += SkipEntry::bits(e);
                    k += advance;
                    if (e & SkipEntry::kEndOfBlock)
                        break;
                    continue;
                }
            }
            if (used > 26)
                refill();
            if (const std::uint32_t e = coefficients[(window << used) >> (64 - kValueBits)]; e != 0) {
                used += ValueEntry::bits(e);
                const int step = ValueEntry::step(e);
                if (step == 0)
                    break;
                if (kQuarters && (e & ValueEntry::kHasValue)) {
                    const std::size_t slot = kQuarterSlot[static_cast<std::size_t>(k + step - 1) & 63];
                    kept[slot] = ValueEntry::value(e);
                    columns |= kSlotColumn[slot];
                }
                k += step;
                continue;
            }
            if (!decodeSymbol(ac, window << used, length, symbol))
                return false;
            const int run = symbol >> 4, bits = symbol & 15;
            if (kQuarters && bits) {
                const auto raw = static_cast<std::int32_t>(((window << used) << length) >> (64 - bits));
                const std::size_t slot = kQuarterSlot[static_cast<std::size_t>(k + run) & 63];
                kept[slot] = static_cast<std::int16_t>(raw < (1 << (bits - 1)) ? raw - (1 << bits) + 1 : raw);
                columns |= kSlotColumn[slot];
            }
            used += length + bits;
            if (bits)
                k += run + 1;
            else if (run == 15)
                k += 16;
            else
                break; // end of block
        }
        p += static_cast<std::uint64_t>(used);
        if (p > dataBits)
            return false;
        bit = p;
        diff = static_cast<std::int16_t>(value);
        if constexpr (kQuarters)
            *quarters = columns == 0 ? QuarterTerms{}
                                     : termsOf(kept, f.quarterQuant[f.componentOfBlock[static_cast<std::size_t>(block)]],
                                               columns);
        return true;
    }
};

// --- the markers and tables (jpeg_markers.cpp) -----------------------------

// Reads the headers up to the first scan; false for anything not read here.
bool readHeaders(const std::uint8_t* data, std::size_t size, Frame& f);
// Lays out the blocks of an MCU; false for sampling factors not read here.
bool layOut(Frame& f);
// The scan's entropy-coded data from `start` with its stuffed zero bytes
// taken out, up to the marker that ends it, written from `out` on (which may
// be data + start: nothing is written past what has been read); its length,
// and where each restart interval starts in it (the first at 0). Nothing
// when restart markers turn up out of their order.
std::optional<std::size_t> unstuff(const std::uint8_t* data, std::size_t size, std::size_t start, std::uint8_t* out,
                                   std::vector<std::size_t>& intervals);

// --- the entropy decoding (jpeg_entropy.cpp) -------------------------------

// The DC differences of a scan without restart markers, decoded in pieces.
bool decodeWhole(const Decoder& decoder, std::size_t chunks, bool threads, Coefficients& out);
// The DC differences of a scan with restart markers: each interval starts
// on a byte of its own, so groups of them are decoded side by side.
bool decodeIntervals(const Decoder& decoder, const std::vector<std::size_t>& intervals, std::size_t chunks,
                     bool threads, Coefficients& out);

// --- the reduced transforms (jpeg_transforms.cpp) --------------------------

// The picture at an eighth from the decoded coefficients.
EighthImage compose(const Frame& f, const Coefficients& coefficients);

} // namespace tavolin::jpeg
