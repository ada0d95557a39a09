#include "editor/cell.h"

#include <algorithm>
#include <bit>

namespace tavolin {

void CellSet::grow(size_t size)
{
    if (size <= m_size)
        return;
    m_words.resize((size + 63) / 64, 0);
    m_size = size;
}

CellSet& CellSet::set()
{
    std::fill(m_words.begin(), m_words.end(), ~std::uint64_t{0});
    if (m_size % 64 != 0)
        m_words.back() = (std::uint64_t{1} << (m_size % 64)) - 1;
    return *this;
}

CellSet& CellSet::reset()
{
    std::fill(m_words.begin(), m_words.end(), 0);
    return *this;
}

void CellSet::clear(size_t size)
{
    m_words.assign((size + 63) / 64, 0);
    m_size = size;
}

bool CellSet::any() const
{
    return std::any_of(m_words.begin(), m_words.end(), [](std::uint64_t w) { return w != 0; });
}

size_t CellSet::count() const
{
    size_t n = 0;
    for (const std::uint64_t w : m_words)
        n += static_cast<size_t>(std::popcount(w));
    return n;
}

size_t CellSet::next(size_t from) const
{
    for (size_t w = from / 64; w < m_words.size(); ++w) {
        std::uint64_t bits = m_words[w];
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
    return *this;
}

CellSet& CellSet::operator&=(const CellSet& other)
{
    for (size_t w = 0; w < m_words.size(); ++w)
        m_words[w] &= w < other.m_words.size() ? other.m_words[w] : 0;
    return *this;
}

CellSet& CellSet::operator^=(const CellSet& other)
{
    grow(other.m_size);
    for (size_t w = 0; w < other.m_words.size(); ++w)
        m_words[w] ^= other.m_words[w];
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
