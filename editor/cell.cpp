/*
 * Keeps a set of cell indices as bits in 64-bit words, with a count and the span of words that may
 * be non-zero. The whole-set fill and the combining operators end in recount, which rebuilds both
 * from the words. Bits at or past the size stay 0, and growing, counting and comparing depend on
 * that.
 */
#include "editor/cell.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tavolin {

void CellSet::grow(size_t size)
{
    if (size <= m_size)
        return;
    m_words.resize((size + 63) / 64, 0);
    m_size = size;
}

void CellSet::recount()
{
    m_count = 0;
    m_low = std::numeric_limits<size_t>::max();
    m_high = 0;
    for (size_t w = 0; w < m_words.size(); ++w) {
        if (m_words[w] == 0)
            continue;
        m_count += static_cast<size_t>(std::popcount(m_words[w]));
        m_low = std::min(m_low, w);
        m_high = w + 1;
    }
}

CellSet& CellSet::set()
{
    std::fill(m_words.begin(), m_words.end(), ~std::uint64_t{0});
    // With 120 cells the last word keeps its low 120 % 64 = 56 bits; bits above them would be
    // counted and would turn into members after a grow.
    if (m_size % 64 != 0)
        m_words.back() = (std::uint64_t{1} << (m_size % 64)) - 1;
    recount();
    return *this;
}

CellSet& CellSet::reset()
{
    // Clearing single indices never narrows the span, so a count of 0 can come with a span left
    // over; its words are 0 already and need no fill.
    if (m_count != 0 && m_low < m_high)
        std::fill(m_words.begin() + static_cast<std::ptrdiff_t>(m_low),
                  m_words.begin() + static_cast<std::ptrdiff_t>(m_high), 0);
    m_count = 0;
    m_low = std::numeric_limits<size_t>::max();
    m_high = 0;
    return *this;
}

void CellSet::clear(size_t size)
{
    reset();
    m_words.resize((size + 63) / 64, 0); // the words kept are 0 already
    m_size = size;
}

size_t CellSet::next(size_t from) const
{
    for (size_t w = from / 64; w < m_words.size(); ++w) {
        std::uint64_t bits = m_words[w];
        // Only the first word is masked: from 70 drops the low 6 bits of word 1.
        if (w == from / 64)
            bits &= ~std::uint64_t{0} << (from % 64);
        if (bits != 0)
            return w * 64 + static_cast<size_t>(std::countr_zero(bits));
    }
    return m_size;
}

CellSet& CellSet::operator|=(const CellSet& other)
{
    grow(other.m_size);
    for (size_t w = 0; w < other.m_words.size(); ++w)
        m_words[w] |= other.m_words[w];
    recount();
    return *this;
}

CellSet& CellSet::operator&=(const CellSet& other)
{
    for (size_t w = 0; w < m_words.size(); ++w)
        m_words[w] &= w < other.m_words.size() ? other.m_words[w] : 0;
    recount();
    return *this;
}

CellSet& CellSet::operator^=(const CellSet& other)
{
    grow(other.m_size);
    for (size_t w = 0; w < other.m_words.size(); ++w)
        m_words[w] ^= other.m_words[w];
    recount();
    return *this;
}

bool CellSet::operator==(const CellSet& other) const
{
    const size_t n = std::max(m_words.size(), other.m_words.size());
    for (size_t w = 0; w < n; ++w) {
        const std::uint64_t a = w < m_words.size() ? m_words[w] : 0;
        const std::uint64_t b = w < other.m_words.size() ? other.m_words[w] : 0;
        if (a != b)
            return false;
    }
    return true;
}

} // namespace tavolin
