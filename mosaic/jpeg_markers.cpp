// The quick JPEG reader's first stage: the markers up to the scan, the
// Huffman and quantisation tables, the MCU's layout, and the scan's data
// with its stuffed bytes taken out.
#include "mosaic/jpeg_stages.h"

#include "mosaic/limits.h"

namespace tavolin::jpeg {

namespace {

// The skipping entries of an AC table (SkipEntry): each string of kSkipBits
// bits read code by code as the decoder reads them, while each code and its
// extra bits lie wholly within the string and the index stays in the block.
void buildSkips(HuffmanTable& table)
{
    table.skip.assign(std::size_t{1} << kSkipBits, 0);
    for (std::uint32_t index = 0; index < table.skip.size(); ++index) {
        const std::uint64_t word = std::uint64_t{index} << (64 - kSkipBits);
        int taken = 0, advance = 0;
        bool end = false;
        while (!end) {
            int length = 0, symbol = 0;
            if (!decodeSymbol(table, word << taken, length, symbol))
                break;
            const int run = symbol >> 4, size = symbol & 15;
            if (taken + length + size > kSkipBits)
                break;
            const int step = size ? run + 1 : run == 15 ? 16 : 0;
            if (advance + step > 62)
                break; // never applied: the index starts at 1 and stays under 64
            end = step == 0;
            advance += step;
            taken += length + size;
        }
        if (taken)
            table.skip[index] =
                static_cast<std::uint16_t>(taken | advance << 4 | (end ? SkipEntry::kEndOfBlock : 0));
    }
}

// The entries for one code with its extra bits (ValueEntry): each string of
// kValueBits bits whose first code and its extra bits lie wholly within it.
// A DC code's symbol is the count of its extra bits.
void buildValues(HuffmanTable& table, bool ac)
{
    table.coefficients.assign(std::size_t{1} << kValueBits, 0);
    for (std::uint32_t index = 0; index < table.coefficients.size(); ++index) {
        const std::uint64_t word = std::uint64_t{index} << (64 - kValueBits);
        int length = 0, symbol = 0;
        if (!decodeSymbol(table, word, length, symbol))
            continue;
        const int run = ac ? symbol >> 4 : 0, size = ac ? symbol & 15 : symbol;
        if (length + size > kValueBits)
            continue;
        std::uint32_t e = static_cast<std::uint32_t>(length + size);
        if (size) {
            const auto raw = static_cast<std::int32_t>((word << length) >> (64 - size));
            const std::int32_t value = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
            e |= static_cast<std::uint32_t>(run + 1) << 5 | ValueEntry::kHasValue |
                 static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16;
        } else if (run == 15) {
            e |= 16u << 5;
        }
        table.coefficients[index] = e;
    }
}

// Builds a table from a DHT segment's counts and symbols; false when the
// counts give more codes than their lengths allow.
bool buildTable(HuffmanTable& table, bool ac, const std::uint8_t* counts, const std::uint8_t* symbols,
                int symbolCount)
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
    if (ac)
        buildSkips(table);
    buildValues(table, ac);
    table.defined = true;
    return true;
}

} // namespace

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
                if (!buildTable(table, tableClass == 1, s + j + 1, s + j + 17, count))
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

// The scan's entropy-coded data from `start` with its stuffed zero bytes
// taken out, up to the marker that ends it, written from `out` on (which may
// be data + start: nothing is written past what has been read); its length,
// and where each restart interval starts in it (the first at 0). Nothing
// when restart markers turn up out of their order.
std::optional<std::size_t> unstuff(const std::uint8_t* data, std::size_t size, std::size_t start, std::uint8_t* out,
                                   std::vector<std::size_t>& intervals)
{
    intervals.assign(1, 0);
    std::size_t length = 0;
    std::size_t i = start;
    while (i < size) {
        const void* hit = std::memchr(data + i, 0xFF, size - i);
        const std::size_t next = hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) : size;
        std::memmove(out + length, data + i, next - i);
        length += next - i;
        if (next >= size)
            break;
        std::size_t j = next + 1;
        while (j < size && data[j] == 0xFF)
            ++j;
        if (j >= size)
            break;
        if (data[j] == 0x00) {
            out[length++] = 0xFF;
        } else if (data[j] >= 0xD0 && data[j] <= 0xD7) {
            if (data[j] != 0xD0 + (intervals.size() - 1) % 8)
                return std::nullopt;
            intervals.push_back(length);
        } else {
            break; // the marker after the scan
        }
        i = j + 1;
    }
    return length;
}

} // namespace tavolin::jpeg
