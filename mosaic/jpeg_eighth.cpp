#include "mosaic/jpeg_eighth.h"

#include "mosaic/limits.h"
#include "base/threads.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace tavolin {

namespace {

// A Huffman table: the next 9 bits look up codes of up to 9 bits at once;
// longer ones are found length by length (canonical codes, as JPEG's
// annex F decodes them).
struct HuffmanTable {
    static constexpr int kFastBits = 9;
    std::array<std::uint16_t, 1 << kFastBits> fast{}; // length << 8 | symbol, 0 when longer
    std::array<std::int32_t, 17> maxCode{};            // by length; -1 when none
    std::array<std::int32_t, 17> valueOffset{};
    std::array<std::uint8_t, 256> values{};
    bool defined = false;
};

// Builds a table from a DHT segment's counts and symbols; false when the
// counts give more codes than their lengths allow.
bool buildTable(HuffmanTable& table, const std::uint8_t* counts, const std::uint8_t* symbols, int symbolCount)
{
    table = HuffmanTable{};
    std::copy(symbols, symbols + symbolCount, table.values.begin());
    std::int32_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        if (code + n > (1 << length))
            return false;
        table.valueOffset[length] = k - code;
        table.maxCode[length] = n ? code + n - 1 : -1;
        for (int i = 0; i < n && length <= HuffmanTable::kFastBits; ++i) {
            const int shift = HuffmanTable::kFastBits - length;
            const auto entry = static_cast<std::uint16_t>(length << 8 | table.values[k + i]);
            std::fill_n(table.fast.begin() + ((code + i) << shift), 1 << shift, entry);
        }
        code += n;
        k += n;
        code <<= 1;
    }
    table.defined = true;
    return true;
}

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

// Reads the headers up to the first scan; false for anything not read here.
bool readHeaders(const std::uint8_t* data, std::size_t size, Frame& f)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    bool sawFrame = false, sawJfif = false, sawAdobe = false;
    int adobeTransform = -1;
    std::size_t i = 2;
    for (;;) {
        while (i < size && data[i] != 0xFF)
            ++i; // stray bytes between segments, as decoders tolerate
        while (i < size && data[i] == 0xFF)
            ++i;
        if (i >= size)
            return false;
        const std::uint8_t marker = data[i++];
        if (marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            return false; // no picture before the scan
        if (i + 2 > size)
            return false;
        const std::size_t length = be16(data + i);
        if (length < 2 || i + length > size)
            return false;
        const std::uint8_t* s = data + i + 2;
        const std::size_t n = length - 2;
        switch (marker) {
        case 0xC0:
        case 0xC1: { // baseline, extended sequential
            if (sawFrame || n < 6)
                return false;
            sawFrame = true;
            f.height = be16(s + 1);
            f.width = be16(s + 3);
            f.componentCount = s[5];
            if (s[0] != 8 || f.width == 0 || f.height == 0 ||
                (f.componentCount != 1 && f.componentCount != 3) ||
                n != 6 + 3 * static_cast<std::size_t>(f.componentCount))
                return false;
            for (int c = 0; c < f.componentCount; ++c) {
                Component& k = f.components[c];
                k.id = s[6 + 3 * c];
                k.h = s[7 + 3 * c] >> 4;
                k.v = s[7 + 3 * c] & 15;
                k.quant = s[8 + 3 * c];
                if (k.h < 1 || k.h > 4 || k.v < 1 || k.v > 4 || k.quant > 3)
                    return false;
            }
            break;
        }
        case 0xC4: { // Huffman tables
            std::size_t j = 0;
            while (j < n) {
                if (j + 17 > n)
                    return false;
                const int tableClass = s[j] >> 4, id = s[j] & 15;
                if (tableClass > 1 || id > 3)
                    return false;
                int count = 0;
                for (int l = 0; l < 16; ++l)
                    count += s[j + 1 + l];
                if (count > 256 || j + 17 + count > n)
                    return false;
                HuffmanTable& table = tableClass == 0 ? f.dc[id] : f.ac[id];
                if (!buildTable(table, s + j + 1, s + j + 17, count))
                    return false;
                if (tableClass == 0)
                    for (int v = 0; v < count; ++v)
                        if (s[j + 17 + v] > 15)
                            return false;
                j += 17 + static_cast<std::size_t>(count);
            }
            break;
        }
        case 0xDB: { // quantisation tables
            std::size_t j = 0;
            while (j < n) {
                const int precision = s[j] >> 4, id = s[j] & 15;
                const std::size_t entries = precision ? 128 : 64;
                if (precision > 1 || id > 3 || j + 1 + entries > n)
                    return false;
                for (std::size_t k = 0; k < 64; ++k)
                    f.quant[id][kNatural[k]] = precision ? be16(s + j + 1 + 2 * k) : s[j + 1 + k];
                f.quantDefined[id] = true;
                j += 1 + entries;
            }
            break;
        }
        case 0xDD: // restart interval
            if (n < 2)
                return false;
            f.restartInterval = be16(s);
            break;
        case 0xE0:
            if (n >= 5 && std::memcmp(s, "JFIF\0", 5) == 0)
                sawJfif = true;
            break;
        case 0xEE:
            if (n >= 12 && std::memcmp(s, "Adobe", 5) == 0) {
                sawAdobe = true;
                adobeTransform = s[11];
            }
            break;
        case 0xDA: { // the first scan
            if (!sawFrame || n < 1)
                return false;
            const int count = s[0];
            if (count != f.componentCount || n != 4 + 2 * static_cast<std::size_t>(count))
                return false;
            for (int c = 0; c < count; ++c) {
                Component& k = f.components[c];
                if (s[1 + 2 * c] != k.id)
                    return false; // components in another order than the frame's
                k.dcTable = s[2 + 2 * c] >> 4;
                k.acTable = s[2 + 2 * c] & 15;
                if (k.dcTable > 3 || k.acTable > 3 || !f.dc[k.dcTable].defined || !f.ac[k.acTable].defined ||
                    !f.quantDefined[k.quant])
                    return false;
            }
            const std::uint8_t* t = s + 1 + 2 * count;
            if (t[0] != 0 || t[1] != 63 || t[2] != 0)
                return false; // not a sequential scan of whole blocks
            f.scanStart = i + length;
            // Three components are YCbCr unless the file marks them RGB.
            if (f.componentCount == 3) {
                if (!sawJfif && sawAdobe && adobeTransform != 1)
                    return false;
                if (!sawJfif && !sawAdobe && f.components[0].id == 'R' && f.components[1].id == 'G' &&
                    f.components[2].id == 'B')
                    return false;
            }
            return true;
        }
        default:
            if ((marker >= 0xC2 && marker <= 0xCF) || marker == 0xDC || marker == 0xDE || marker == 0xDF)
                return false; // progressive, lossless, arithmetic, hierarchical, DNL
            break;
        }
        i += length;
    }
}

// Lays out the blocks of an MCU; false for sampling factors not read here.
bool layOut(Frame& f)
{
    if (std::int64_t{f.width} * f.height > kMaxMosaicPixels)
        return false;
    if (f.componentCount == 1) {
        // A single component is coded block by block whatever its factors.
        f.h0 = f.v0 = 1;
        f.blocksPerMcu = 1;
        f.componentOfBlock[0] = 0;
    } else {
        const Component& y = f.components[0];
        if (y.h > 2 || y.v > 2)
            return false;
        for (int c = 1; c < 3; ++c)
            if (f.components[c].h != 1 || f.components[c].v != 1)
                return false;
        f.h0 = y.h;
        f.v0 = y.v;
        f.quarters = y.h == 2 && y.v == 2;
        constexpr std::array<int, kQuarterFrequencies> frequency{0, 1, 3, 5, 7};
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t k = 0; k < kQuarterCoefficients; ++k)
                f.quarterQuant[c][k] = f.quant[static_cast<std::size_t>(f.components[c].quant)][static_cast<std::size_t>(
                    frequency[k / kQuarterFrequencies] * 8 + frequency[k % kQuarterFrequencies])];
        f.blocksPerMcu = y.h * y.v + 2;
        for (int b = 0; b < f.blocksPerMcu; ++b)
            f.componentOfBlock[b] = static_cast<std::uint8_t>(b < y.h * y.v ? 0 : b - y.h * y.v + 1);
    }
    f.mcusAcross = (f.width + 8 * f.h0 - 1) / (8 * f.h0);
    f.mcusDown = (f.height + 8 * f.v0 - 1) / (8 * f.v0);
    f.totalBlocks = static_cast<std::uint64_t>(f.mcusAcross) * f.mcusDown * f.blocksPerMcu;
    return true;
}

// The scan's entropy-coded data with its stuffed zero bytes taken out, up to
// the marker that ends it, followed by kPadding zero bytes; and where each
// restart interval starts in it (the first at 0). False when restart markers
// turn up out of their order.
bool unstuff(const std::uint8_t* data, std::size_t size, std::size_t start, std::vector<std::uint8_t>& out,
             std::vector<std::size_t>& intervals)
{
    out.clear();
    out.reserve(size - start + kPadding);
    intervals.assign(1, 0);
    std::size_t i = start;
    while (i < size) {
        const void* hit = std::memchr(data + i, 0xFF, size - i);
        const std::size_t next = hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) : size;
        out.insert(out.end(), data + i, data + next);
        if (next >= size)
            break;
        std::size_t j = next + 1;
        while (j < size && data[j] == 0xFF)
            ++j;
        if (j >= size)
            break;
        if (data[j] == 0x00) {
            out.push_back(0xFF);
        } else if (data[j] >= 0xD0 && data[j] <= 0xD7) {
            if (data[j] != 0xD0 + (intervals.size() - 1) % 8)
                return false;
            intervals.push_back(out.size());
        } else {
            break; // the marker after the scan
        }
        i = j + 1;
    }
    out.insert(out.end(), kPadding, 0);
    return true;
}

// One block as decoded from a bit position: where it starts, its place in
// the MCU and its DC difference. (The coefficients of chroma read by its
// quarters are kept beside the records, in the same order.)
struct Record {
    std::uint32_t bit = 0;
    std::uint8_t block = 0;
    std::int16_t diff = 0;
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

// What the scan gives: every block's DC difference in order, and for chroma
// read by its quarters, the coefficients of each chroma block in order (two
// an MCU).
struct Coefficients {
    std::vector<std::int16_t> diffs;
    std::vector<QuarterTerms> quarters;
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

    static QuarterTerms termsOf(const QuarterCoefficients& kept,
                                const std::array<std::int32_t, kQuarterCoefficients>& quant)
    {
        QuarterTerms t;
        std::array<std::int64_t, kQuarterCoefficients> z{};
        bool any = false;
        for (std::size_t k = 1; k < kQuarterCoefficients; ++k) {
            z[k] = std::int64_t{kept[k]} * quant[k];
            any = any || z[k] != 0;
        }
        if (!any)
            return t;
        // First pass, down each column: rows 0 and 1.
        std::array<std::array<std::int64_t, kQuarterFrequencies>, 2> work{};
        for (std::size_t c = 0; c < kQuarterFrequencies; ++c) {
            const std::int64_t even = z[c] * (std::int64_t{1} << (kConstBits + 2));
            std::int64_t odd = 0;
            for (std::size_t r = 1; r < kQuarterFrequencies; ++r)
                odd += z[r * kQuarterFrequencies + c] * kOddWeights[r];
            work[0][c] = descale(even + odd, kConstBits - kPassBits + 2);
            work[1][c] = descale(even - odd, kConstBits - kPassBits + 2);
        }
        for (std::size_t r = 0; r < 2; ++r) {
            t.lead[r] = static_cast<std::int32_t>(work[r][0]);
            for (std::size_t c = 1; c < kQuarterFrequencies; ++c)
                t.odd[r] += work[r][c] * kOddWeights[c];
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
        // spent; a symbol and its extra bits take at most 31.
        // Kept here, where no store can touch the tables, until the end.
        QuarterCoefficients kept{};
        std::uint64_t p = bit;
        std::uint64_t window = peekBits(data, p);
        int used = 0;
        int length = 0, symbol = 0;
        if (!decodeSymbol(dc, window, length, symbol))
            return false;
        int value = 0;
        if (symbol) {
            const auto raw = static_cast<std::int32_t>((window << length) >> (64 - symbol));
            value = raw < (1 << (symbol - 1)) ? raw - (1 << symbol) + 1 : raw;
        }
        used = length + symbol;
        for (int k = 1; k < 64;) {
            if (used > 26) {
                p += static_cast<std::uint64_t>(used);
                window = peekBits(data, p);
                used = 0;
            }
            if (!decodeSymbol(ac, window << used, length, symbol))
                return false;
            const int run = symbol >> 4, bits = symbol & 15;
            if (kQuarters && bits) {
                const auto raw = static_cast<std::int32_t>(((window << used) << length) >> (64 - bits));
                kept[kQuarterSlot[static_cast<std::size_t>(k + run) & 63]] =
                    static_cast<std::int16_t>(raw < (1 << (bits - 1)) ? raw - (1 << bits) + 1 : raw);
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
            *quarters = termsOf(kept, f.quarterQuant[f.componentOfBlock[static_cast<std::size_t>(block)]]);
        return true;
    }
};

// A record of a place where no block could be decoded.
constexpr std::uint8_t kNoBlock = 0xFF;

// One piece of the data as decoded from a guessed start: the blocks found,
// and where decoding stopped (at the first block starting at or past `end`).
// Where a block cannot be decoded, a kNoBlock record says so and decoding
// tries again one bit on.
struct Piece {
    std::uint64_t begin = 0, end = 0;
    std::vector<Record> records;
    std::vector<QuarterTerms> quarters;
    std::uint64_t stopBit = 0;
    int stopBlock = 0;
    bool failed = false; // out of memory
};

void decodePiece(const Decoder& d, Piece& piece, std::size_t cap)
{
    try {
        piece.records.reserve(std::min<std::size_t>(cap, 1 << 16));
        if (d.f.quarters)
            piece.quarters.reserve(std::min<std::size_t>(cap, 1 << 16) / 3);
        std::uint64_t bit = piece.begin;
        int block = 0;
        while (bit < piece.end && bit < d.dataBits && piece.records.size() < cap) {
            std::uint64_t next = bit;
            std::int16_t diff = 0;
            const bool withQuarters = readsQuarters(d.f, block);
            if (withQuarters)
                piece.quarters.emplace_back();
            if (!d.block(next, block, diff, withQuarters ? &piece.quarters.back() : nullptr)) {
                if (withQuarters)
                    piece.quarters.pop_back();
                piece.records.push_back({static_cast<std::uint32_t>(bit), kNoBlock, 0});
                ++bit;
                block = 0;
                continue;
            }
            piece.records.push_back({static_cast<std::uint32_t>(bit), static_cast<std::uint8_t>(block), diff});
            bit = next;
            block = nextBlock(d.f, block);
        }
        piece.stopBit = bit;
        piece.stopBlock = block;
    } catch (const std::bad_alloc&) {
        piece.failed = true;
    }
}

// Gathers the DC differences of every block in order, from the pieces: the
// true decoding runs on from each piece's end into the next one until it
// meets a block the next piece found at the same place and MCU position;
// from there on that piece's blocks are the true ones.
bool gatherDiffs(const Decoder& d, const std::vector<Piece>& pieces, Coefficients& out)
{
    const std::uint64_t total = d.f.totalBlocks;
    std::vector<std::int16_t>& diffs = out.diffs;
    diffs.clear();
    diffs.reserve(total);
    out.quarters.clear();
    if (d.f.quarters)
        out.quarters.reserve(static_cast<std::size_t>(total / static_cast<std::uint64_t>(d.f.blocksPerMcu) * 2));
    std::uint64_t bit = 0;
    int block = 0;
    auto decodeTrue = [&]() {
        std::int16_t diff = 0;
        QuarterTerms quarters;
        const bool withQuarters = readsQuarters(d.f, block);
        if (!d.block(bit, block, diff, withQuarters ? &quarters : nullptr))
            return false;
        diffs.push_back(diff);
        if (withQuarters)
            out.quarters.push_back(quarters);
        block = nextBlock(d.f, block);
        return true;
    };
    for (const Piece& piece : pieces) {
        if (piece.failed)
            return false;
        const std::vector<Record>& records = piece.records;
        std::size_t j = 0, quarters = 0; // the piece's next record and coefficients
        bool inStep = false;
        while (diffs.size() < total && bit < piece.end) {
            for (; j < records.size() && records[j].bit < bit; ++j)
                if (records[j].block != kNoBlock && readsQuarters(d.f, records[j].block))
                    ++quarters;
            if (j < records.size() && records[j].bit == bit && records[j].block == block) {
                inStep = true;
                break;
            }
            if (!decodeTrue())
                return false;
        }
        if (inStep) {
            for (; j < records.size() && diffs.size() < total; ++j) {
                if (records[j].block != block)
                    return false; // damaged data where a true block was due
                diffs.push_back(records[j].diff);
                if (readsQuarters(d.f, block))
                    out.quarters.push_back(piece.quarters[quarters++]);
                block = nextBlock(d.f, block);
            }
            bit = piece.stopBit;
            block = piece.stopBlock;
            // A piece that stopped short (its records full) is finished here.
            while (diffs.size() < total && bit < piece.end)
                if (!decodeTrue())
                    return false;
        }
        if (diffs.size() >= total)
            return true;
    }
    while (diffs.size() < total)
        if (!decodeTrue())
            return false;
    return true;
}

inline std::uint8_t clampSample(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// The samples of a block at 1/8: its mean, dequantised and level shifted,
// rounded as a decoder's 1-by-1 inverse DCT rounds it.
inline std::uint8_t eighthSample(std::int32_t prediction, std::int32_t quant)
{
    const std::int32_t coefficient = static_cast<std::int16_t>(prediction);
    const std::int32_t value = coefficient * quant;
    return clampSample(((value + 4) >> 3) + 128);
}

// The means of a chroma block's four quarters, from its DC coefficient
// (dequantised) and the terms of its other coefficients, level shifted:
// [top left, top right, bottom left, bottom right], libjpeg's to the bit.
inline std::array<std::uint8_t, 4> quarterSamples(std::int32_t dc, const QuarterTerms& t)
{
    std::array<std::uint8_t, 4> out{};
    constexpr int shift = kConstBits + kPassBits + 3 + 2;
    for (std::size_t r = 0; r < 2; ++r) {
        const std::int64_t even = (std::int64_t{4} * dc + t.lead[r]) * (std::int64_t{1} << (kConstBits + 2));
        out[r * 2] = clampSample(static_cast<int>(descale(even + t.odd[r], shift)) + 128);
        out[r * 2 + 1] = clampSample(static_cast<int>(descale(even - t.odd[r], shift)) + 128);
    }
    return out;
}

EighthImage compose(const Frame& f, const Coefficients& coefficients)
{
    const std::vector<std::int16_t>& diffs = coefficients.diffs;
    EighthImage image;
    image.width = (f.width + 7) / 8;
    image.height = (f.height + 7) / 8;
    const auto w = static_cast<std::size_t>(image.width), h = static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> luma(w * h);
    // Chroma: one sample an MCU, or with quarters four.
    const std::size_t chromaAcross = static_cast<std::size_t>(f.mcusAcross) * (f.quarters ? 2 : 1);
    const std::size_t chromaSize = chromaAcross * static_cast<std::size_t>(f.mcusDown) * (f.quarters ? 2 : 1);
    std::vector<std::uint8_t> cb(f.componentCount == 3 ? chromaSize : 0), cr(cb.size());
    const QuarterTerms* quarters = coefficients.quarters.data();
    std::array<std::uint32_t, 3> prediction{}; // wraps as the coefficient's 16 bits do
    std::array<std::int32_t, 3> quant{};
    for (int c = 0; c < f.componentCount; ++c)
        quant[c] = f.quant[f.components[c].quant][0];
    // Where each luma block of an MCU lands, from the MCU's first pixel.
    std::array<std::size_t, 6> lumaX{}, lumaY{};
    for (int b = 0; b < f.h0 * f.v0; ++b) {
        lumaX[b] = static_cast<std::size_t>(b % f.h0);
        lumaY[b] = static_cast<std::size_t>(b / f.h0);
    }
    const std::int16_t* diff = diffs.data();
    std::size_t mcu = 0;
    for (int my = 0; my < f.mcusDown; ++my) {
        for (int mx = 0; mx < f.mcusAcross; ++mx, ++mcu) {
            if (f.restartInterval && mcu % f.restartInterval == 0)
                prediction = {}; // each interval starts afresh
            const auto x0 = static_cast<std::size_t>(mx * f.h0), y0 = static_cast<std::size_t>(my * f.v0);
            for (int b = 0; b < f.blocksPerMcu; ++b) {
                const int c = f.componentOfBlock[b];
                prediction[c] += static_cast<std::uint32_t>(static_cast<std::int32_t>(*diff++));
                if (c != 0 && f.quarters) {
                    const std::int32_t dc = static_cast<std::int16_t>(prediction[c] & 0xFFFF) * quant[c];
                    const auto q = quarterSamples(dc, *quarters++);
                    std::uint8_t* plane = (c == 1 ? cb : cr).data() + y0 * chromaAcross + x0;
                    plane[0] = q[0], plane[1] = q[1], plane[chromaAcross] = q[2], plane[chromaAcross + 1] = q[3];
                    continue;
                }
                const std::uint8_t sample =
                    eighthSample(static_cast<std::int32_t>(prediction[c] & 0xFFFF), quant[c]);
                if (c == 0) {
                    const std::size_t x = x0 + lumaX[b], y = y0 + lumaY[b];
                    if (x < w && y < h)
                        luma[y * w + x] = sample;
                } else {
                    (c == 1 ? cb : cr)[mcu] = sample;
                }
            }
        }
    }
    image.pixels.resize(w * h);
    if (f.componentCount == 1) {
        for (std::size_t i = 0; i < w * h; ++i)
            image.pixels[i] = 0xFF000000u | 0x010101u * luma[i];
        return image;
    }
    // YCbCr to RGB as JFIF defines it, in 16-bit fixed point.
    constexpr int kShift = 16;
    constexpr std::int32_t kHalf = 1 << (kShift - 1);
    auto fix = [](double x) { return static_cast<std::int32_t>(x * (1 << kShift) + 0.5); };
    std::array<int, 256> crR{}, cbB{};
    std::array<std::int32_t, 256> crG{}, cbG{};
    for (int i = 0; i < 256; ++i) {
        const int x = i - 128;
        crR[i] = (fix(1.40200) * x + kHalf) >> kShift;
        cbB[i] = (fix(1.77200) * x + kHalf) >> kShift;
        crG[i] = -fix(0.71414) * x;
        cbG[i] = -fix(0.34414) * x + kHalf;
    }
    // h0 and v0 are 1 or 2; with quarters, chroma is at full size.
    const int shiftX = f.quarters ? 0 : f.h0 - 1, shiftY = f.quarters ? 0 : f.v0 - 1;
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t chromaRow = (y >> shiftY) * chromaAcross;
        const std::uint8_t* cbRow = cb.data() + chromaRow;
        const std::uint8_t* crRow = cr.data() + chromaRow;
        const std::uint8_t* lumaRow = luma.data() + y * w;
        std::uint32_t* out = image.pixels.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            const int yy = lumaRow[x], u = cbRow[x >> shiftX], v = crRow[x >> shiftX];
            const std::uint32_t r = clampSample(yy + crR[v]);
            const std::uint32_t g = clampSample(yy + ((cbG[u] + crG[v]) >> kShift));
            const std::uint32_t b = clampSample(yy + cbB[u]);
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return image;
}

// The DC differences of a scan without restart markers, decoded in pieces.
bool decodeWhole(const Decoder& decoder, std::size_t chunks, bool threads, Coefficients& out)
{
    const Frame& f = decoder.f;
    chunks = static_cast<std::size_t>(std::clamp<std::uint64_t>(chunks, 1, std::max<std::uint64_t>(1, decoder.dataBits)));
    std::vector<Piece> pieces(chunks);
    for (std::size_t t = 0; t < pieces.size(); ++t) {
        pieces[t].begin = decoder.dataBits * t / pieces.size();
        pieces[t].end = decoder.dataBits * (t + 1) / pieces.size();
    }
    // A piece holds at most four times its share of the blocks; one that
    // fills up is finished by the true decoding.
    const auto cap = static_cast<std::size_t>(
        std::min<std::uint64_t>(f.totalBlocks + 1, 4 * f.totalBlocks / pieces.size() + 4096));
    runJobs(pieces.size(), threads ? JobThreads::WithCaller : JobThreads::Caller,
            [&](std::size_t t) { decodePiece(decoder, pieces[t], cap); });
    return gatherDiffs(decoder, pieces, out);
}

// The DC differences of a scan with restart markers: each interval starts
// on a byte of its own, so groups of them are decoded side by side.
bool decodeIntervals(const Decoder& decoder, const std::vector<std::size_t>& intervals, std::size_t chunks,
                     bool threads, Coefficients& out)
{
    const Frame& f = decoder.f;
    const std::uint64_t perInterval = std::uint64_t{f.restartInterval} * f.blocksPerMcu;
    if (intervals.size() != (f.totalBlocks + perInterval - 1) / perInterval)
        return false;
    std::vector<std::int16_t>& diffs = out.diffs;
    diffs.assign(f.totalBlocks, 0);
    const std::uint64_t mcus = f.totalBlocks / static_cast<std::uint64_t>(f.blocksPerMcu);
    out.quarters.assign(f.quarters ? static_cast<std::size_t>(mcus * 2) : 0, QuarterTerms{});
    chunks = std::clamp<std::size_t>(chunks, 1, intervals.size());
    std::vector<char> ok(chunks, 0);
    runJobs(chunks, threads ? JobThreads::WithCaller : JobThreads::Caller, [&](std::size_t t) {
        const std::size_t first = intervals.size() * t / chunks, last = intervals.size() * (t + 1) / chunks;
        for (std::size_t i = first; i < last; ++i) {
            Decoder within = decoder;
            within.dataBits = (i + 1 < intervals.size() ? intervals[i + 1] : decoder.dataBits / 8) * 8;
            std::uint64_t bit = std::uint64_t{intervals[i]} * 8;
            const std::uint64_t begin = i * perInterval, end = std::min(f.totalBlocks, begin + perInterval);
            int block = 0;
            for (std::uint64_t n = begin; n < end; ++n, block = nextBlock(f, block)) {
                QuarterTerms* quarters =
                    readsQuarters(f, block)
                        ? &out.quarters[static_cast<std::size_t>(n / static_cast<std::uint64_t>(f.blocksPerMcu) * 2) +
                                        f.componentOfBlock[static_cast<std::size_t>(block)] - 1]
                        : nullptr;
                if (!within.block(bit, block, diffs[n], quarters))
                    return;
            }
        }
        ok[t] = 1;
    });
    return std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; });
}

} // namespace

std::optional<EighthImage> decodeJpegEighth(const std::uint8_t* data, std::size_t size, int chunks, bool threads)
{
    Frame f;
    if (!readHeaders(data, size, f) || !layOut(f))
        return std::nullopt;
    try {
        std::vector<std::uint8_t> scan;
        std::vector<std::size_t> intervals;
        if (!unstuff(data, size, f.scanStart, scan, intervals))
            return std::nullopt;
        const std::size_t scanBytes = scan.size() - kPadding;
        if (scanBytes >= (std::size_t{1} << 29))
            return std::nullopt; // bit positions are kept in 32 bits
        const Decoder decoder{f, scan.data(), static_cast<std::uint64_t>(scanBytes) * 8};
        if (chunks <= 0) {
            const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
            const std::uint64_t work = std::max<std::uint64_t>(scanBytes / (64 * 1024), f.totalBlocks / 16384);
            chunks = static_cast<int>(std::clamp<std::uint64_t>(work, 1, std::min(processors, 16u)));
        }
        Coefficients coefficients;
        const bool decoded = f.restartInterval ? decodeIntervals(decoder, intervals, static_cast<std::size_t>(chunks),
                                                                 threads, coefficients)
                                               : intervals.size() == 1 &&
                                                     decodeWhole(decoder, static_cast<std::size_t>(chunks), threads,
                                                                 coefficients);
        if (!decoded)
            return std::nullopt;
        return compose(f, coefficients);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace tavolin
