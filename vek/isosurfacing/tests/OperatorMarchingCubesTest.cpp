/*
 * Runs marching cubes on single unit cells, given as eight corner samples, and checks what arrives
 * at the triangle container. A RecordingContainer serves as the sink and keeps the deliveries,
 * points with triangle indices, in calls, so a test first counts them and then looks inside.
 * Corners carry x in bit 0, y in bit 1 and z in bit 2, so corner 3 is (1, 1, 0). The cases cover
 * the sign rule, the placing and clamping of vertices, and what NaN samples and thrown errors do
 * to the rest of a cell.
 */
#include "vek/isosurfacing/OperatorMarchingCubes.h"

#include "RecordingContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace vek;
using IsosurfacingTests::RecordingContainer;

namespace {

const double operatorMarchingCubesInfinity = std::numeric_limits<double>::infinity();
const double operatorMarchingCubesNotANumber = std::numeric_limits<double>::quiet_NaN();

void ExpectPoint(const Point<double, 3>& i_expected, const Point<double, 3>& i_actual)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(i_expected[k], i_actual[k]) << "coordinate " << k;
    }
}

} // namespace

TEST(OperatorMarchingCubes, RefusesAnEmptyContainer)
{
    try {
        // The braces matter: with parentheses this line would declare a function named op instead
        // of constructing an object.
        OperatorMarchingCubes op{std::shared_ptr<ITriangleContainer>()};
        FAIL() << "an empty container was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_container cannot be null", error.what());
    }
}

TEST(OperatorMarchingCubes, CellsNotCrossedEmitNothing)
{
    auto sink = std::make_shared<RecordingContainer>();
    OperatorMarchingCubes op(sink);
    // Zero counts as the positive side, and so does -0.0, so this cell has no sign change although
    // three corners are zero.
    op.Operate({1, 0, 2, 3, 0, 1, 1, -0.0});
    op.Operate({-1, -1, -1, -1, -1, -1, -1, -operatorMarchingCubesInfinity});
    EXPECT_TRUE(sink->calls.empty());
}

TEST(OperatorMarchingCubes, PlacesVerticesOnTheEdgesFacingThePositiveCorner)
{
    auto sink = std::make_shared<RecordingContainer>();
    OperatorMarchingCubes op(sink);
    op.Operate({1, -1, -1, -1, -1, -1, -1, -1});
    ASSERT_EQ(1u, sink->calls.size());
    const auto& points = sink->calls[0].points;
    ASSERT_EQ(3u, points.size());
    // With samples 1 and -1 the linear crossing lies halfway along each of the three edges that
    // leave corner 0.
    ExpectPoint({0.5, 0, 0}, points[0]);
    ExpectPoint({0, 0, 0.5}, points[1]);
    ExpectPoint({0, 0.5, 0}, points[2]);
    const auto& t = sink->calls[0].triangles.at(0);
    // The cross product shows the winding. For indices 0, 1, 2 it is (-0.25, -0.25, -0.25), whose
    // dot product with (1, 1, 1) is -0.75, so the normal points to the positive side.
    const Vector<double, 3> normal = Cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]);
    EXPECT_LT(Dot(normal, Vector<double, 3>(1, 1, 1)), 0.0); // towards corner 0

    // A zero at corner 0 puts all three vertices on it; the container decides about the degenerate triangle.
    op.Operate({0, -1, -1, -1, -1, -1, -1, -1});
    ASSERT_EQ(2u, sink->calls.size());
    for (const auto& point : sink->calls[1].points) {
        ExpectPoint({0, 0, 0}, point);
    }
}

TEST(OperatorMarchingCubes, CrossingsAreClampedAndInfiniteSamplesHandled)
{
    struct Case
    {
        const char* name;
        // Returned by the crossing function as the fraction of the edge from corner 0 to corner 1,
        // so it equals the x of the first vertex.
        double t;
        double expected;
    };
    const Case clamps[] = {{"above", 1.7, 1.0}, {"below", -0.3, 0.0}, {"inside", 0.25, 0.25}};
    for (const Case& test : clamps) {
        auto sink = std::make_shared<RecordingContainer>();
        OperatorMarchingCubes(sink).Operate({1, -1, -1, -1, -1, -1, -1, -1},
                                            [&](double, double, const Segment<double, 3>& i_edge) {
                                                // The callback receives the edge in cell
                                                // coordinates, where its length is 1.
                                                EXPECT_DOUBLE_EQ(1.0, i_edge.GetLength());
                                                return test.t;
                                            });
        ASSERT_EQ(1u, sink->calls.size());
        EXPECT_DOUBLE_EQ(test.expected, sink->calls[0].points[0][0]) << test.name;
    }
    const Segment<double, 3> edge({0, 0, 0}, {1, 0, 0});
    // An infinite sample puts the crossing at the finite end, whichever end that is. With two
    // finite samples it is linear: -1 and 3 give 1 / (1 + 3) = 0.25. Two infinite ends, or a NaN,
    // leave no defined place and give NaN.
    EXPECT_DOUBLE_EQ(1.0, OperatorMarchingCubes::DefaultCrossing(-operatorMarchingCubesInfinity, 2.0, edge));
    EXPECT_DOUBLE_EQ(0.0, OperatorMarchingCubes::DefaultCrossing(-2.0, operatorMarchingCubesInfinity, edge));
    EXPECT_DOUBLE_EQ(0.25, OperatorMarchingCubes::DefaultCrossing(-1.0, 3.0, edge));
    EXPECT_TRUE(std::isnan(
        OperatorMarchingCubes::DefaultCrossing(-operatorMarchingCubesInfinity, operatorMarchingCubesInfinity, edge)));
    EXPECT_TRUE(std::isnan(OperatorMarchingCubes::DefaultCrossing(operatorMarchingCubesNotANumber, 1.0, edge)));
}

TEST(OperatorMarchingCubes, NaNDropsOnlyItsFragmentAndErrorsPassThrough)
{
    // Configuration 9: one triangle around corner 3 and one around corner 0; NaN at corner 4 touches only the
    // second.
    auto sink = std::make_shared<RecordingContainer>();
    OperatorMarchingCubes op(sink);
    op.Operate({1, -1, -1, 1, operatorMarchingCubesNotANumber, -1, -1, -1});
    ASSERT_EQ(1u, sink->calls.size());
    ExpectPoint({1, 0.5, 0}, sink->calls[0].points[2]); // edge 17, corners 1 and 3

    // Without this the record from the NaN case would still be counted below.
    sink->calls.clear();
    int calls = 0;
    EXPECT_THROW(op.Operate({1, -1, -1, 1, -1, -1, -1, -1},
                            [&](double i_low, double i_high, const Segment<double, 3>& i_edge) {
                                // A triangle needs three crossings, so the fourth call belongs to
                                // the second triangle. The first one has been delivered by then
                                // and stays in the sink after the throw.
                                if (++calls > 3) {
                                    throw std::invalid_argument("stop");
                                }
                                return OperatorMarchingCubes::DefaultCrossing(i_low, i_high, i_edge);
                            }),
                 std::invalid_argument);
    EXPECT_EQ(1u, sink->calls.size());
    EXPECT_THROW(op.Operate({1, -1, -1, 1, -1, -1, -1, -1}, OperatorMarchingCubes::CrossingFunction()),
                 std::bad_function_call);
}
