/*
 * Finds the entries whose key, the colour distance to a wanted colour plus a fixed cost per entry,
 * is least. Both constructors fill the colours, the costs and an order, then build() rearranges
 * that order into a tree of boxes, each node covering one run of it. nearest() walks the tree from
 * the root, skips boxes that boundOf() puts too far away, and measures the entries of the leaves
 * it reaches with keyOf(). It only reads the members and keeps its stack and heap in locals.
 */
#include "mosaic/nearest_swatches.h"

#include "mosaic/mosaic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavolin {

namespace {

// Swatches a leaf holds at most.
constexpr size_t kLeaf = 8;

using Ranked = std::pair<double, int>; // (key, swatch)

// Keeps the `keep` least of the ranked offered, as a heap with the greatest
// on top once full.
void offer(std::vector<Ranked>& best, size_t keep, const Ranked& r)
{
    // Pairs compare by key, then by swatch, so of equal keys the later swatch gives way: with keep
    // 2 and (1.0, 4), (3.0, 7) held, (3.0, 2) replaces (3.0, 7). `keep` must be above 0, as
    // front() needs an element.
    if (best.size() < keep) {
        best.push_back(r);
        std::push_heap(best.begin(), best.end());
    } else if (r < best.front()) {
        std::pop_heap(best.begin(), best.end());
        best.back() = r;
        std::push_heap(best.begin(), best.end());
    }
}

} // namespace

NearestSwatches::NearestSwatches(const std::vector<const Swatch*>& swatches, double solid)
    : m_colour(swatches.size()), m_cost(swatches.size()), m_order(swatches.size())
{
    for (size_t s = 0; s < swatches.size(); ++s) {
        const Lab& c = swatches[s]->eye.alone;
        m_colour[s] = {c.L, c.a, c.b};
        m_cost[s] = solid * swatches[s]->spread;
        m_order[s] = static_cast<int>(s);
    }
    // build() reads the first entry of its range, so an empty list gets no nodes; nearest() then
    // keeps 0 and never looks for a root.
    if (!m_order.empty())
        build(0, m_order.size());
}

NearestSwatches::NearestSwatches(const std::vector<Lab>& colours)
    : m_colour(colours.size()), m_cost(colours.size(), 0.0), m_order(colours.size())
{
    for (size_t s = 0; s < colours.size(); ++s) {
        m_colour[s] = {colours[s].L, colours[s].a, colours[s].b};
        m_order[s] = static_cast<int>(s);
    }
    if (!m_order.empty())
        build(0, m_order.size());
}

double NearestSwatches::keyOf(size_t s, const std::array<double, 3>& w) const
{
    // As deltaE() measures it, to the last bit.
    const double dL = w[0] - m_colour[s][0], da = w[1] - m_colour[s][1], db = w[2] - m_colour[s][2];
    return std::sqrt(dL * dL + da * da + db * db) + m_cost[s];
}

double NearestSwatches::boundOf(const Node& node, const std::array<double, 3>& w)
{
    // No swatch of the box is nearer than the box (each difference at least
    // as large, so its square root too), nor costs less than its least.
    double sum = 0;
    for (size_t i = 0; i < 3; ++i) {
        // For a side from 10 to 20, 7 is 3 away, 25 is 5 away and 15 is 0 away.
        const double d = w[i] < node.low[i] ? node.low[i] - w[i] : w[i] > node.high[i] ? w[i] - node.high[i] : 0;
        sum += d * d;
    }
    return std::sqrt(sum) + node.cost;
}

int NearestSwatches::build(size_t begin, size_t end)
{
    // The slot is taken before the halves are built, which puts the root at 0. The node is filled
    // in a local because the recursion grows m_nodes and may move its elements.
    const int at = static_cast<int>(m_nodes.size());
    m_nodes.emplace_back();
    Node node;
    node.begin = begin, node.end = end;
    node.low = node.high = m_colour[static_cast<size_t>(m_order[begin])];
    node.cost = m_cost[static_cast<size_t>(m_order[begin])];
    for (size_t i = begin; i < end; ++i) {
        const size_t s = static_cast<size_t>(m_order[i]);
        for (size_t d = 0; d < 3; ++d)
            node.low[d] = std::min(node.low[d], m_colour[s][d]), node.high[d] = std::max(node.high[d], m_colour[s][d]);
        node.cost = std::min(node.cost, m_cost[s]);
    }
    if (end - begin > kLeaf) {
        // Halved across its widest side.
        size_t axis = 0;
        for (size_t d = 1; d < 3; ++d)
            if (node.high[d] - node.low[d] > node.high[axis] - node.low[axis])
                axis = d;
        // Split by count, not by colour, so neither half is empty even when all colours are equal,
        // and the recursion ends: 9 swatches become 4 and 5.
        const size_t middle = begin + (end - begin) / 2;
        std::nth_element(m_order.begin() + static_cast<std::ptrdiff_t>(begin),
                         m_order.begin() + static_cast<std::ptrdiff_t>(middle),
                         m_order.begin() + static_cast<std::ptrdiff_t>(end), [&](int x, int y) {
                             return m_colour[static_cast<size_t>(x)][axis] < m_colour[static_cast<size_t>(y)][axis];
                         });
        node.left = build(begin, middle);
        node.right = build(middle, end);
    }
    m_nodes[static_cast<size_t>(at)] = node;
    return at;
}

std::vector<int> NearestSwatches::nearest(const Lab& want, int k) const
{
    const std::array<double, 3> w{want.L, want.a, want.b};
    const size_t keep = k <= 0 ? m_colour.size() : std::min(m_colour.size(), static_cast<size_t>(k));
    std::vector<Ranked> best;
    best.reserve(keep);
    if (keep > 0) {
        // Depth first, the nearer half first; a node no nearer than the
        // farthest kept is passed over. Halving keeps the tree shallower than
        // the stack is deep.
        std::array<std::pair<int, double>, 64> stack; // (node, its bound)
        size_t depth = 0;
        stack[depth++] = {0, 0.0};
        while (depth > 0) {
            const auto [at, bound] = stack[--depth];
            // Tested again here, since the farthest kept may have come nearer since the push. An
            // equal bound is still visited: it may hold an equal key with an earlier swatch, which
            // wins the tie.
            if (best.size() == keep && bound > best.front().first)
                continue;
            const Node& node = m_nodes[static_cast<size_t>(at)];
            if (node.left < 0) {
                for (size_t i = node.begin; i < node.end; ++i) {
                    const int s = m_order[i];
                    const double key = keyOf(static_cast<size_t>(s), w);
                    if (best.size() < keep || key <= best.front().first)
                        offer(best, keep, {key, s});
                }
                continue;
            }
            const double left = boundOf(m_nodes[static_cast<size_t>(node.left)], w);
            const double right = boundOf(m_nodes[static_cast<size_t>(node.right)], w);
            const bool full = best.size() == keep;
            // The nearer half is pushed last and so popped first, which fills the heap with small
            // keys early and lets more boxes be skipped.
            if (left <= right) {
                if (!full || right <= best.front().first)
                    stack[depth++] = {node.right, right};
                stack[depth++] = {node.left, left};
            } else {
                if (!full || left <= best.front().first)
                    stack[depth++] = {node.left, left};
                stack[depth++] = {node.right, right};
            }
        }
    }
    // A heap is only partly ordered; sorting the pairs gives nearest first, ties to the earlier
    // swatch.
    std::sort(best.begin(), best.end());
    std::vector<int> out;
    out.reserve(best.size());
    for (const Ranked& r : best)
        out.push_back(r.second);
    return out;
}

} // namespace tavolin
