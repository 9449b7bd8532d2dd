#include "VekMesh3D/internal/DirectionTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Vector3f = vek::Vector<float, 3>;
using Vector3d = vek::Vector<double, 3>;

struct Direction
{
    Vector3f direction;
    Vector3d weight;
    std::uint32_t count;
};

// A unit vector none of whose coordinates is 0 or 1, so that the float dot products with it round.
const Vector3d kAxis(0.36, 0.48, 0.8);

// The direction at the angle from kAxis, turned by the second angle about it; rounded to float only at the end.
Vector3f AtAngle(double i_from_axis, double i_about_axis)
{
    Vector3d side = vek::Cross(kAxis, Vector3d(1.0, 0.0, 0.0));
    side /= vek::GetLength(side);
    const Vector3d other = vek::Cross(kAxis, side);
    const Vector3d direction = kAxis * std::cos(i_from_axis) +
                               (side * std::cos(i_about_axis) + other * std::sin(i_about_axis)) * std::sin(i_from_axis);
    return Vector3f(direction);
}

// Weights and counts that differ from direction to direction and sum exactly in double, so that any direction
// taken or left wrongly shows in the totals.
void AddTo(std::vector<Direction>& io_directions, const Vector3f& i_direction)
{
    const auto index = static_cast<double>(io_directions.size());
    io_directions.push_back(
        {i_direction, Vector3d(1.0, index, index * index), static_cast<std::uint32_t>(1 + io_directions.size() % 3)});
}

// The crease angle as the float test sees it: the angle whose cosine is the minimal cosine.
double RimOf(float i_crease_angle)
{
    return std::acos(double(std::cos(i_crease_angle)));
}

// Directions from just inside to just outside the crease, a millionth of a radian either way, along the arc that
// leaves kAxis turned by the given angle about it.
std::vector<Direction> ArcAcrossTheRim(float i_crease_angle, int i_steps, double i_about_axis)
{
    std::vector<Direction> directions;
    for (int step = -i_steps; step <= i_steps; ++step)
        AddTo(directions, AtAngle(RimOf(i_crease_angle) + 1e-6 * step / i_steps, i_about_axis));
    return directions;
}

// Around the whole rim, clusters of directions a float step or two apart at the crease, between directions well
// inside and well outside: the tree's inner nodes are taken or left whole, and the nodes of a cluster have bounds
// that reach the rim by less than the float test's rounding.
std::vector<Direction> ClustersOnTheRim(float i_crease_angle)
{
    std::vector<Direction> directions;
    const double rim = RimOf(i_crease_angle);
    for (int cluster = 0; cluster < 64; ++cluster) {
        const double about = 2.0 * M_PI * cluster / 64;
        for (int member = 0; member < 8; ++member)
            AddTo(directions, AtAngle(rim + 1e-8 * (member - 3.5), about));
        AddTo(directions, AtAngle(rim / 2, about));
        if (rim + 0.3 < M_PI)
            AddTo(directions, AtAngle(rim + 0.3, about));
    }
    return directions;
}

struct Totals
{
    std::size_t count = 0;
    Vector3d weight{0.0, 0.0, 0.0};
};

// What the one-by-one float test takes.
Totals OneByOne(const std::vector<Direction>& i_directions, const Vector3f& i_query, float i_minimal_cosine)
{
    Totals totals;
    for (const Direction& direction : i_directions) {
        if (vek::Dot(i_query, direction.direction) >= i_minimal_cosine) {
            totals.count += direction.count;
            totals.weight += direction.weight;
        }
    }
    return totals;
}

// How many queries (kAxis and each direction of the set) the tree answers otherwise than the one-by-one test.
std::size_t QueriesDifferingFromOneByOne(const std::vector<Direction>& i_directions, float i_crease_angle)
{
    vek::Internal::DirectionTree tree;
    for (const Direction& direction : i_directions)
        tree.Add(direction.direction, direction.weight, direction.count);
    tree.Build();
    const float minimalCosine = std::cos(i_crease_angle);
    std::vector<Vector3f> queries{Vector3f(kAxis)};
    for (const Direction& direction : i_directions)
        queries.push_back(direction.direction);
    std::size_t differing = 0;
    for (const Vector3f& query : queries) {
        const vek::Internal::DirectionTree::Totals actual = tree.Within(query, minimalCosine);
        const Totals expected = OneByOne(i_directions, query, minimalCosine);
        const bool same = actual.count == expected.count &&
                          std::memcmp(&actual.weight, &expected.weight, sizeof(expected.weight)) == 0;
        differing += same ? 0 : 1;
    }
    return differing;
}

// Only the one-by-one test decides about a direction at the crease rim: a node whose bounds clear the minimal
// cosine by less than the float test's rounding must be looked into, or a direction that the float test leaves
// is taken (or the other way round) and a corner sums other neighbours than the plain calculation.
TEST(DirectionTree, DirectionsAtTheCreaseRimAreTakenAsTheFloatTestTakesThem)
{
    const float thirtyDegrees = 0.5235988f;
    const struct
    {
        const char* name;
        float creaseAngle;
    } creases[] = {
        {"30 degrees", thirtyDegrees}, {"narrow", 0.1f}, {"over 90 degrees", 1.7f}, {"near 180 degrees", 3.0f}};
    for (const auto& crease : creases) {
        SCOPED_TRACE(crease.name);
        // One tree per direction: a lone direction's node bounds are the direction itself.
        std::size_t loneDiffering = 0;
        std::size_t arcDiffering = 0;
        // The float test's rounding depends on the coordinates: arcs in several directions from kAxis.
        for (int turn = 0; turn < 8; ++turn) {
            const std::vector<Direction> arc = ArcAcrossTheRim(crease.creaseAngle, 100, 0.8 * turn);
            for (const Direction& lone : arc)
                loneDiffering += QueriesDifferingFromOneByOne({lone}, crease.creaseAngle);
            arcDiffering += QueriesDifferingFromOneByOne(arc, crease.creaseAngle);
        }
        EXPECT_EQ(loneDiffering, 0u) << "lone directions";
        EXPECT_EQ(arcDiffering, 0u) << "arcs across the rim";
        EXPECT_EQ(QueriesDifferingFromOneByOne(ClustersOnTheRim(crease.creaseAngle), crease.creaseAngle), 0u)
            << "clusters on the rim";
    }
}

} // namespace
