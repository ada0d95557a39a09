#pragma once

#include "mosaic/mosaic_eye.h"

#include <array>
#include <cstddef>
#include <vector>

namespace tavolin {

struct Swatch;

// The swatches whose colour alone (their eye footprint's `alone`) is nearest
// a colour wanted, each one's spread counted `solid` times against it: in
// order of the Delta E plus solid times the spread, ties to the earlier
// swatch. The colours are kept in a k-d tree, so that a few nearest among
// thousands are found without measuring every one; the answer is exactly
// that of measuring every one.
class NearestSwatches {
public:
    NearestSwatches(const std::vector<const Swatch*>& swatches, double solid);
    // The same over plain colours, nothing counted against any.
    explicit NearestSwatches(const std::vector<Lab>& colours);

    // The indices into the swatches of the `k` nearest `want` (all of them
    // for k <= 0), nearest first.
    std::vector<int> nearest(const Lab& want, int k) const;

private:
    struct Node {
        std::array<double, 3> low{}, high{}; // the box of the node's colours
        double cost = 0;                     // the least of the node's swatches
        size_t begin = 0, end = 0;           // its swatches in m_order
        int left = -1, right = -1;           // its halves; none for a leaf
    };
    int build(size_t begin, size_t end);
    double keyOf(size_t swatch, const std::array<double, 3>& want) const;
    static double boundOf(const Node& node, const std::array<double, 3>& want);

    std::vector<std::array<double, 3>> m_colour; // CIELAB, by swatch
    std::vector<double> m_cost;                  // solid times the spread, by swatch
    std::vector<int> m_order;                    // the swatches, each node's together
    std::vector<Node> m_nodes;                   // the root first
};

} // namespace tavolin
