/*
 * Checks the walk that visits octree cells by ascending distance metric, stopping at a maximum. A
 * small helper splits a tree evenly, and the first test walks it unbounded, bounded, and with a
 * maximum lowered on the way. The second test covers refused arguments and a lone root lying
 * outside the new maximum.
 */
#include "vek/octree/Node.h"
#include "vek/octree/NodeIteratorClosestFirst.h"
#include "vek/octree/SquaredDistanceToPoint.h"
#include "vek/octree/Stepper.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace vek {
namespace octree {
namespace {

using IntNode = Node<int>;
using ConstStepper = Stepper<const IntNode>;

// Splits recursively until i_levels reaches 0, so 2 levels give 1 + 8 + 64 nodes.
void SplitUniformly(IntNode& io_node, int i_levels)
{
    if (i_levels == 0) {
        return;
    }
    io_node.Subdivide(std::array<int, 8>{});
    for (IntNode& child : io_node.GetChildren()) {
        SplitUniformly(child, i_levels - 1);
    }
}

TEST(NodeIteratorClosestFirst, VisitsCellsInAscendingMetricWithinTheMaximum)
{
    IntNode root;
    SplitUniformly(root, 2);
    const auto metric = std::make_shared<SquaredDistanceToPoint>(Point<double, 3>(0.1, 0.3, 0.9));

    int visited = 0;
    // Starts below any squared distance, so the first comparison holds even for a metric of 0.
    double last = -1.0;
    const NodeIterableClosestFirst<ConstStepper> all(ConstStepper(root), metric,
                                                     std::numeric_limits<double>::infinity());
    for (auto cell = all.begin(); cell != all.end(); ++cell) {
        EXPECT_LE(last, cell.GetMetric());
        EXPECT_EQ(metric->Calculate(cell->GetIndexStack()), cell.GetMetric());
        last = cell.GetMetric();
        ++visited;
    }
    EXPECT_EQ(1 + 8 + 64, visited);

    // Within 0.3 of the point only: the cells of a few level-2 neighbours.
    int near = 0;
    const NodeIterableClosestFirst<ConstStepper> bounded(ConstStepper(root), metric, 0.09);
    for (auto cell = bounded.begin(); cell != bounded.end(); ++cell) {
        EXPECT_LE(cell.GetMetric(), 0.09);
        ++near;
    }
    EXPECT_LT(near, visited);
    // The root, the level-1 cell and the level-2 cell holding the point all have metric 0, so at
    // least three cells are within reach.
    EXPECT_GT(near, 2);

    // Lowering the maximum below the next cell's metric ends the walk.
    auto cell = all.begin();
    ++cell;
    ASSERT_FALSE(cell.IsEnd());
    // The second cell has metric 0, and a maximum equal to the current metric keeps that cell
    // valid.
    cell.ReduceMaximumDistanceMetric(cell.GetMetric());
    EXPECT_FALSE(cell.IsEnd());
    ++cell;
    ++cell;
    while (!cell.IsEnd()) {
        EXPECT_LE(cell.GetMetric(), cell.GetMaximumDistanceMetric());
        ++cell;
    }
}

TEST(NodeIteratorClosestFirst, RefusedMetricAndMaximum)
{
    IntNode root;
    try {
        NodeIteratorClosestFirst<ConstStepper>(ConstStepper(root), nullptr, 1.0);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_distance_metric cannot be a null pointer", error.what());
    }
    // The root reaches to x = 1, so its squared distance from x = 2 is 1.
    NodeIteratorClosestFirst<ConstStepper> cell(
        ConstStepper(root), std::make_shared<SquaredDistanceToPoint>(Point<double, 3>(2, 0, 0)), 4.0);
    // The start is visited whatever its metric.
    EXPECT_FALSE(cell.IsEnd());
    try {
        // An equal maximum is refused too: each new value must be strictly smaller.
        cell.ReduceMaximumDistanceMetric(4.0);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("The current maximum distance metric is already smaller than or equal to the given maximum "
                     "distance metric.",
                     error.what());
    }
    // Below the front's metric 1: the walk is over.
    cell.ReduceMaximumDistanceMetric(0.5);
    EXPECT_TRUE(cell.IsEnd());
    // Advancing an ended iterator leaves it at the end.
    ++cell;
    EXPECT_TRUE(cell.IsEnd());
}

} // namespace
} // namespace octree
} // namespace vek
