#include "VekMesh3D/internal/DirectionTree.h"

#include <algorithm>
#include <array>

namespace vek {
namespace Internal {

namespace {

// Few enough directions that testing them one by one costs less than bounding them further.
constexpr std::uint32_t kDirectionsPerLeaf = 8;

// The float test rounds by less than 1e-6 for vectors no longer than 2, so a node whose bounds clear the minimal
// cosine by this margin lies wholly on one side of the test as float decides it.
constexpr double kRoundingMargin = 1e-5;

} // namespace

void DirectionTree::Reserve(std::size_t i_directions)
{
    m_items.reserve(i_directions);
    // A leaf other than a lone root holds at least half of kDirectionsPerLeaf: at most half as many nodes.
    m_nodes.reserve(i_directions / (kDirectionsPerLeaf / 4) + 1);
}

void DirectionTree::Clear()
{
    m_items.clear();
    m_nodes.clear();
}

void DirectionTree::Add(const Vector<float, 3>& i_direction, const Vector<double, 3>& i_weight, std::uint32_t i_count)
{
    m_items.push_back({i_direction, i_count, i_weight});
}

void DirectionTree::Build()
{
    m_nodes.clear();
    if (m_items.empty())
        return;
    m_nodes.emplace_back();
    Fill(0, 0, static_cast<std::uint32_t>(m_items.size()));
}

void DirectionTree::Fill(std::uint32_t i_node, std::uint32_t i_begin, std::uint32_t i_end)
{
    Node& node = m_nodes[i_node];
    node.begin = i_begin;
    node.end = i_end;
    node.low = m_items[i_begin].direction;
    node.high = node.low;
    for (std::uint32_t index = i_begin; index < i_end; ++index) {
        const Vector<float, 3>& direction = m_items[index].direction;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            node.low[axis] = std::min(node.low[axis], direction[axis]);
            node.high[axis] = std::max(node.high[axis], direction[axis]);
        }
    }
    if (i_end - i_begin <= kDirectionsPerLeaf) {
        for (std::uint32_t index = i_begin; index < i_end; ++index) {
            node.totals.count += m_items[index].count;
            node.totals.weight += m_items[index].weight;
        }
        return;
    }
    // Halves at the median along the box's longest side.
    std::size_t axis = 0;
    for (std::size_t other = 1; other < 3; ++other) {
        if (node.high[other] - node.low[other] > node.high[axis] - node.low[axis])
            axis = other;
    }
    const std::uint32_t middle = i_begin + (i_end - i_begin) / 2;
    std::nth_element(m_items.begin() + i_begin, m_items.begin() + middle, m_items.begin() + i_end,
                     [axis](const Item& i_a, const Item& i_b) { return i_a.direction[axis] < i_b.direction[axis]; });
    const auto firstChild = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.resize(m_nodes.size() + 2); // invalidates node
    m_nodes[i_node].firstChild = firstChild;
    Fill(firstChild, i_begin, middle);
    Fill(firstChild + 1, middle, i_end);
    Totals& totals = m_nodes[i_node].totals;
    for (std::uint32_t child = firstChild; child < firstChild + 2; ++child) {
        totals.count += m_nodes[child].totals.count;
        totals.weight += m_nodes[child].totals.weight;
    }
}

DirectionTree::Side DirectionTree::SideOf(const Node& i_node, const Vector<double, 3>& i_direction,
                                          double i_minimal_cosine)
{
    double lowest = 0.0;
    double highest = 0.0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double atLow = i_direction[axis] * double(i_node.low[axis]);
        const double atHigh = i_direction[axis] * double(i_node.high[axis]);
        lowest += std::min(atLow, atHigh);
        highest += std::max(atLow, atHigh);
    }
    // Written so that a NaN direction or cosine leaves every node outside, as no NaN passes the float test.
    if (!(highest >= i_minimal_cosine - kRoundingMargin))
        return Side::Outside;
    if (lowest >= i_minimal_cosine + kRoundingMargin)
        return Side::Inside;
    return Side::Rim;
}

DirectionTree::Totals DirectionTree::Within(const Vector<float, 3>& i_direction, float i_minimal_cosine) const
{
    Totals totals;
    if (m_nodes.empty())
        return totals;
    const Vector<double, 3> direction(i_direction);
    // Halving at the median keeps every path under 32 nodes, and the stack holds at most one per level.
    std::array<std::uint32_t, 64> stack;
    std::size_t stacked = 0;
    stack[stacked++] = 0;
    while (stacked > 0) {
        const Node& node = m_nodes[stack[--stacked]];
        switch (SideOf(node, direction, double(i_minimal_cosine))) {
        case Side::Outside:
            break;
        case Side::Inside:
            totals.count += node.totals.count;
            totals.weight += node.totals.weight;
            break;
        case Side::Rim:
            if (node.firstChild != 0) {
                stack[stacked++] = node.firstChild;
                stack[stacked++] = node.firstChild + 1;
                break;
            }
            for (std::uint32_t index = node.begin; index < node.end; ++index) {
                const Item& item = m_items[index];
                if (Dot(i_direction, item.direction) >= i_minimal_cosine) {
                    totals.count += item.count;
                    totals.weight += item.weight;
                }
            }
            break;
        }
    }
    return totals;
}

} // namespace Internal
} // namespace vek
