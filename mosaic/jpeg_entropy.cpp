// The quick JPEG reader's second stage: the scan's entropy-coded data
// decoded into each block's DC difference (and, for chroma read by its
// quarters, the few coefficients a 2-by-2 transform takes), in pieces shared
// among the processors.
#include "mosaic/jpeg_stages.h"

#include "base/threads.h"

namespace tavolin::jpeg {

namespace {

// A record of a place where no block could be decoded.
constexpr std::uint8_t kNoBlock = 0xFF;

// The records of a piece kept whole: the true decoding falls into step with
// a piece's blocks within its first few, or reads the piece itself.
constexpr std::size_t kHeadRecords = 4096;

// One piece of the data as decoded from a guessed start: the blocks found,
// and where decoding stopped (at the first block starting at or past `end`).
// Each block's DC difference is kept, and for the first kHeadRecords its
// record (the difference aside). Among those, where a block cannot be decoded
// a kNoBlock record says so and decoding tries again one bit on; past them,
// decoding stops there (`failed`): the true decoding, in step with the piece,
// would fail there too.
struct Piece {
    std::uint64_t begin = 0, end = 0;
    std::vector<Record> heads;
    std::vector<std::int16_t> diffs;
    std::vector<QuarterTerms> quarters;
    std::uint64_t stopBit = 0;
    int stopBlock = 0;
    bool failed = false;
};

void decodePiece(const Decoder& d, Piece& piece, std::size_t cap, std::size_t expected)
{
    // Room for a little more than the piece's share, so that it seldom
    // moves, and no more than its data could hold (a block takes at least
    // two bits): a header's size alone reserves nothing.
    const std::size_t room = std::min({cap, expected + expected / 8 + 1024,
                                       static_cast<std::size_t>((piece.end - piece.begin) / 2 + 1024)});
    piece.heads.reserve(std::min(room, kHeadRecords));
    piece.diffs.reserve(room);
    if (d.f.quarters)
        piece.quarters.reserve(room / 3 + 1);
    std::uint64_t bit = piece.begin;
    int block = 0;
    while (bit < piece.end && bit < d.dataBits && piece.diffs.size() < cap) {
        std::uint64_t next = bit;
        std::int16_t diff = 0;
        const bool withQuarters = readsQuarters(d.f, block);
        if (withQuarters)
            piece.quarters.emplace_back();
        const bool head = piece.diffs.size() < kHeadRecords;
        if (!d.block(next, block, diff, withQuarters ? &piece.quarters.back() : nullptr)) {
            if (withQuarters)
                piece.quarters.pop_back();
            if (!head) {
                piece.failed = true;
                break;
            }
            piece.heads.push_back({static_cast<std::uint32_t>(bit), kNoBlock});
            piece.diffs.push_back(0);
            ++bit;
            block = 0;
            continue;
        }
        if (head)
            piece.heads.push_back({static_cast<std::uint32_t>(bit), static_cast<std::uint8_t>(block)});
        piece.diffs.push_back(diff);
        bit = next;
        block = nextBlock(d.f, block);
    }
    piece.stopBit = bit;
    piece.stopBlock = block;
}

// Gathers the DC differences of every block in order, from the pieces: the
// true decoding runs on from each piece's end into the next one until it
// meets a block the next piece found at the same place and MCU position;
// from there on that piece's blocks are the true ones, taken where they lie.
bool gatherDiffs(const Decoder& d, std::vector<Piece>& pieces, Coefficients& out)
{
    const std::uint64_t total = d.f.totalBlocks;
    std::uint64_t count = 0; // blocks gathered
    // What the true decoding gives between the pieces' blocks.
    std::vector<std::int16_t> diffs;
    std::vector<QuarterTerms> quarterTerms;
    auto endStretch = [&]() {
        const std::size_t n = diffs.size(), q = quarterTerms.size();
        out.diffs.take(std::move(diffs), 0, n);
        out.quarters.take(std::move(quarterTerms), 0, q);
        diffs = {};
        quarterTerms = {};
    };
    std::uint64_t bit = 0;
    int block = 0;
    auto decodeTrue = [&]() {
        std::int16_t diff = 0;
        QuarterTerms quarters;
        const bool withQuarters = readsQuarters(d.f, block);
        if (!d.block(bit, block, diff, withQuarters ? &quarters : nullptr))
            return false;
        diffs.push_back(diff);
        ++count;
        if (withQuarters)
            quarterTerms.push_back(quarters);
        block = nextBlock(d.f, block);
        return true;
    };
    for (Piece& piece : pieces) {
        const std::vector<Record>& heads = piece.heads;
        std::size_t j = 0, quarters = 0; // the piece's next record and coefficients
        bool inStep = false;
        while (count < total && bit < piece.end) {
            for (; j < heads.size() && heads[j].bit < bit; ++j)
                if (heads[j].block != kNoBlock && readsQuarters(d.f, heads[j].block))
                    ++quarters;
            if (j < heads.size() && heads[j].bit == bit && heads[j].block == block) {
                inStep = true;
                break;
            }
            if (!decodeTrue())
                return false;
        }
        if (inStep) {
            // From here on the piece's blocks follow one another, as far as
            // the blocks still wanted, unless a place that cannot be decoded
            // comes first: damaged data where a true block was due.
            const std::size_t rest = piece.diffs.size() - j;
            const std::size_t taken = std::min<std::size_t>(rest, static_cast<std::size_t>(total - count));
            for (std::size_t h = j; h < std::min(heads.size(), j + taken); ++h)
                if (heads[h].block == kNoBlock)
                    return false;
            if (piece.failed && taken == rest && count + taken < total)
                return false;
            std::size_t quarterCount = 0;
            for (std::size_t n = 0; n < taken; ++n, block = nextBlock(d.f, block))
                quarterCount += readsQuarters(d.f, block) ? 1 : 0;
            endStretch();
            out.diffs.take(std::move(piece.diffs), j, taken);
            out.quarters.take(std::move(piece.quarters), quarters, quarterCount);
            count += taken;
            bit = piece.stopBit;
            block = piece.stopBlock;
            // A piece that stopped short (its records full) is finished here.
            while (count < total && bit < piece.end)
                if (!decodeTrue())
                    return false;
        }
        if (count >= total) {
            endStretch();
            return true;
        }
    }
    while (count < total)
        if (!decodeTrue())
            return false;
    endStretch();
    return true;
}

} // namespace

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
            [&](std::size_t t) { decodePiece(decoder, pieces[t], cap, f.totalBlocks / pieces.size()); });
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
    std::vector<std::int16_t> diffs(f.totalBlocks);
    const std::uint64_t mcus = f.totalBlocks / static_cast<std::uint64_t>(f.blocksPerMcu);
    std::vector<QuarterTerms> quarterTerms(f.quarters ? static_cast<std::size_t>(mcus * 2) : 0);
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
                        ? &quarterTerms[static_cast<std::size_t>(n / static_cast<std::uint64_t>(f.blocksPerMcu) * 2) +
                                        f.componentOfBlock[static_cast<std::size_t>(block)] - 1]
                        : nullptr;
                if (!within.block(bit, block, diffs[n], quarters))
                    return;
            }
        }
        ok[t] = 1;
    });
    if (!std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; }))
        return false;
    const std::size_t n = diffs.size(), q = quarterTerms.size();
    out.diffs.take(std::move(diffs), 0, n);
    out.quarters.take(std::move(quarterTerms), 0, q);
    return true;
}

} // namespace tavolin::jpeg
