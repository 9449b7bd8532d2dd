#pragma once

#include "vek/math3d/Vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {
namespace Internal {

// A tree over directions (the distinct normals around one point), each with a weight and a count, that sums those
// within a crease angle of a given direction, taking exactly the directions that the one-by-one float test
// Dot(direction, other) >= minimal cosine takes. Each node bounds its directions by a box, so that a query skips or
// takes whole nodes that lie clearly outside or inside the cap and tests one by one only the directions near its
// rim: about the logarithm of their number per query for directions along a curve (a fan's), its square root where
// they cover the sphere. The directions must not be NaN nor longer than 2 (unit normals are not, to rounding).
// Threads: Clear, Add and Build on one thread; then Within from any.
class DirectionTree
{
public:
    struct Totals
    {
        std::size_t count = 0;
        Vector<double, 3> weight{0.0, 0.0, 0.0};
    };

    // Room for that many directions, so that adding them grows nothing.
    void Reserve(std::size_t i_directions);
    // Forgets every direction, keeping the memory for the next point.
    void Clear();
    void Add(const Vector<float, 3>& i_direction, const Vector<double, 3>& i_weight, std::uint32_t i_count);
    // Builds the tree over the directions added since Clear; needed before Within.
    void Build();

    // The summed counts and weights of the directions that pass the test against i_direction.
    Totals Within(const Vector<float, 3>& i_direction, float i_minimal_cosine) const;

private:
    struct Item
    {
        Vector<float, 3> direction;
        std::uint32_t count;
        Vector<double, 3> weight;
    };

    struct Node
    {
        std::uint32_t begin = 0; // the node's items are m_items[begin] up to m_items[end]
        std::uint32_t end = 0;
        std::uint32_t firstChild = 0; // 0 for a leaf, else the children are firstChild and firstChild + 1
        Vector<float, 3> low{0.0f, 0.0f, 0.0f};
        Vector<float, 3> high{0.0f, 0.0f, 0.0f};
        Totals totals;
    };

    enum class Side
    {
        Outside, // no direction of the node can pass
        Inside,  // every direction of the node passes
        Rim      // the test must look closer
    };

    void Fill(std::uint32_t i_node, std::uint32_t i_begin, std::uint32_t i_end);
    static Side SideOf(const Node& i_node, const Vector<double, 3>& i_direction, double i_minimal_cosine);

    std::vector<Item> m_items; // in the tree's order once built
    std::vector<Node> m_nodes;
};

} // namespace Internal
} // namespace vek
