#include "VekMesh3D/MeshNormals.h"
#include "VekMesh3D/FaceVertexMesh.h"

#include "testsupport/TestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kThirtyDegrees = 0.5235988f;

void ExpectNear(const vek::Vector<float, 3>& i_actual, float i_x, float i_y, float i_z)
{
    EXPECT_NEAR(i_actual[0], i_x, 1e-5f);
    EXPECT_NEAR(i_actual[1], i_y, 1e-5f);
    EXPECT_NEAR(i_actual[2], i_z, 1e-5f);
}

// Two triangles sharing the edge from point 0 to point 1: one in the plane z = 0, one folded up by the angle.
vek::FaceVertexMesh Hinge(float i_fold_radians)
{
    vek::FaceVertexMesh mesh;
    mesh.AddPoint({0.0f, 0.0f, 0.0f});
    mesh.AddPoint({1.0f, 0.0f, 0.0f});
    mesh.AddPoint({0.5f, -1.0f, 0.0f});
    mesh.AddPoint({0.5f, std::cos(i_fold_radians), std::sin(i_fold_radians)});
    mesh.AddTriangle(0, 2, 1);
    mesh.AddTriangle(0, 1, 3);
    return mesh;
}

TEST(MeshNormals, FlatSurfaceHasItsFaceNormalAtEveryCorner)
{
    const auto layer = vek::CalculateHeuristicSharpEdges(Hinge(0.0f), kThirtyDegrees);
    ASSERT_EQ(layer->GetSize(), 2u);
    for (std::size_t triangle = 0; triangle < 2; ++triangle) {
        for (const auto& normal : layer->GetValueAt(triangle))
            ExpectNear(normal, 0.0f, 0.0f, 1.0f);
    }
}

TEST(MeshNormals, EdgeSharperThanTheCreaseAngleStaysSharp)
{
    const float fold = 1.2f; // about 69 degrees
    const auto layer = vek::CalculateHeuristicSharpEdges(Hinge(fold), kThirtyDegrees);
    for (const auto& normal : layer->GetValueAt(0))
        ExpectNear(normal, 0.0f, 0.0f, 1.0f);
    for (const auto& normal : layer->GetValueAt(1))
        ExpectNear(normal, 0.0f, -std::sin(fold), std::cos(fold));
}

TEST(MeshNormals, EdgeFlatterThanTheCreaseAngleIsSmoothedAtItsCorners)
{
    const float fold = 0.2f; // about 11 degrees; both triangles have the same area
    const auto layer = vek::CalculateHeuristicSharpEdges(Hinge(fold), kThirtyDegrees);
    const float half = fold / 2.0f;
    // The shared corners (points 0 and 1) get the bisecting normal, the far corners their own face's.
    ExpectNear(layer->GetValueAt(0)[0], 0.0f, -std::sin(half), std::cos(half));
    ExpectNear(layer->GetValueAt(0)[2], 0.0f, -std::sin(half), std::cos(half));
    ExpectNear(layer->GetValueAt(0)[1], 0.0f, 0.0f, 1.0f);
    ExpectNear(layer->GetValueAt(1)[2], 0.0f, -std::sin(fold), std::cos(fold));
}

TEST(MeshNormals, TrianglesWithoutAreaAndEmptyMeshes)
{
    EXPECT_EQ(vek::CalculateHeuristicSharpEdges(vek::FaceVertexMesh(), kThirtyDegrees)->GetSize(), 0u);

    vek::FaceVertexMesh mesh;
    mesh.AddPoint({0.0f, 0.0f, 0.0f});
    mesh.AddPoint({1.0f, 0.0f, 0.0f});
    mesh.AddTriangle(0, 1, 1);
    const auto layer = vek::CalculateHeuristicSharpEdges(mesh, kThirtyDegrees);
    ASSERT_EQ(layer->GetSize(), 1u);
    for (const auto& normal : layer->GetValueAt(0))
        ExpectNear(normal, 0.0f, 0.0f, 0.0f);
}

enum class Weighting
{
    Area,
    Angle
};

// The plain form, one triangle at a time over the triangles of each of its points, summed in triangle order: the
// grouped calculation must give the same bits wherever it compares normals one by one.
std::vector<std::array<vek::Vector<float, 3>, 3>> PlainCornerNormals(const vek::FaceVertexMesh& i_mesh, float i_angle,
                                                                     Weighting i_weighting = Weighting::Area)
{
    using V = vek::Vector<float, 3>;
    const auto unitOrZero = [](const V& i_v) {
        const float length = vek::GetLength(i_v);
        if (!(length > 0.0f))
            return V(0.0f, 0.0f, 0.0f);
        V unit = i_v;
        unit /= length;
        return unit;
    };
    const std::size_t count = i_mesh.GetNumTriangles();
    std::vector<V> weighted(count);
    std::vector<V> unit(count);
    for (std::size_t t = 0; t < count; ++t) {
        const auto geometry = i_mesh.GetTriangleGeometry(t);
        weighted[t] = vek::Cross(geometry.FirstEdge, geometry.SecondEdge);
        unit[t] = unitOrZero(weighted[t]);
    }
    // A neighbour's angle at the point: at its first corner there, 0 when an edge has no length.
    const auto angleAt = [&](std::size_t i_triangle, std::uint32_t i_point) {
        const auto& triangle = i_mesh.GetTriangle(i_triangle);
        std::size_t corner = 0;
        while (corner < 2 && triangle.GetVertexIndex(corner) != i_point)
            ++corner;
        const auto& at = i_mesh.GetPoint(i_point);
        const V first = i_mesh.GetPoint(triangle.GetVertexIndex((corner + 1) % 3)) - at;
        const V second = i_mesh.GetPoint(triangle.GetVertexIndex((corner + 2) % 3)) - at;
        if (!(vek::GetLength(first) > 0.0f) || !(vek::GetLength(second) > 0.0f))
            return 0.0f;
        return std::atan2(vek::GetLength(vek::Cross(first, second)), vek::Dot(first, second));
    };
    // Each point's triangles in triangle order, with what each adds there.
    struct Neighbour
    {
        std::size_t triangle;
        V weight;
    };
    std::vector<std::vector<Neighbour>> around(i_mesh.GetNumPoints());
    for (std::size_t t = 0; t < count; ++t) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint32_t point = i_mesh.GetTriangle(t).GetVertexIndex(corner);
            around[point].push_back({t, i_weighting == Weighting::Area ? weighted[t] : unit[t] * angleAt(t, point)});
        }
    }
    const float minimalCosine = std::cos(i_angle);
    std::vector<std::array<V, 3>> result(count);
    for (std::size_t t = 0; t < count; ++t) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            V sum(0.0f, 0.0f, 0.0f);
            if (vek::GetLength(weighted[t]) > 0.0f) {
                for (const Neighbour& n : around[i_mesh.GetTriangle(t).GetVertexIndex(corner)]) {
                    if (vek::Dot(unit[t], unit[n.triangle]) >= minimalCosine)
                        sum += n.weight;
                }
            }
            result[t][corner] = unitOrZero(sum);
        }
    }
    return result;
}

std::unique_ptr<vek::ILayer3Vector3f> CornerNormals(const vek::FaceVertexMesh& i_mesh, float i_angle,
                                                    Weighting i_weighting)
{
    return i_weighting == Weighting::Area ? vek::CalculateHeuristicSharpEdges(i_mesh, i_angle)
                                          : vek::CalculateHeuristicAWSharpEdges(i_mesh, i_angle);
}

// How many corner coordinates of the grouped calculation differ from the plain form's in their bits, for both
// weightings.
std::size_t CornersDifferingFromPlain(const vek::FaceVertexMesh& i_mesh, float i_angle)
{
    std::size_t differing = 0;
    for (const Weighting weighting : {Weighting::Area, Weighting::Angle}) {
        const auto layer = CornerNormals(i_mesh, i_angle, weighting);
        const auto expected = PlainCornerNormals(i_mesh, i_angle, weighting);
        EXPECT_EQ(layer->GetSize(), expected.size());
        for (std::size_t t = 0; t < std::min(layer->GetSize(), expected.size()); ++t) {
            for (std::size_t corner = 0; corner < 3; ++corner) {
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    const float actual = layer->GetValueAt(t)[corner][axis];
                    differing += std::memcmp(&actual, &expected[t][corner][axis], sizeof(float)) == 0 ? 0 : 1;
                }
            }
        }
    }
    return differing;
}

TEST(MeshNormals, SharedNormalsGiveTheSameBitsAsTrianglesOneByOne)
{
    // A bumpy grid (creases of every angle), every fourth triangle repeated, both orientations, and a
    // triangle without area.
    vek::FaceVertexMesh mesh;
    const std::uint32_t side = 12;
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            const float height = 0.7f * std::sin(1.3f * float(row)) * std::cos(0.9f * float(column * column));
            mesh.AddPoint({float(column), float(row), height});
        }
    }
    for (std::uint32_t row = 0; row + 1 < side; ++row) {
        for (std::uint32_t column = 0; column + 1 < side; ++column) {
            const std::uint32_t a = row * side + column;
            mesh.AddTriangle(a, a + 1, a + side + 1);
            mesh.AddTriangle(a, a + side + 1, a + side);
            if ((row + column) % 4 == 0) {
                mesh.AddTriangle(a, a + 1, a + side + 1);
                mesh.AddTriangle(a + 1, a, a + side + 1);
            }
        }
    }
    mesh.AddTriangle(5, 5, 6);
    for (const float angle : {kThirtyDegrees, 0.0f, 1.2f, 3.2f}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(CornersDifferingFromPlain(mesh, angle), 0u);
    }
}

// The tip of a fan: a cone of the given height over a unit circle of rim points, turned about x, with a
// triangle without area at the tip. Its triangles' normals all differ.
vek::FaceVertexMesh Fan(float i_height, float i_tilt, std::uint32_t i_rim_points = 300)
{
    const auto turned = [&](float i_x, float i_y, float i_z) {
        return vek::Point<float, 3>(i_x, std::cos(i_tilt) * i_y - std::sin(i_tilt) * i_z,
                                    std::sin(i_tilt) * i_y + std::cos(i_tilt) * i_z);
    };
    vek::FaceVertexMesh mesh;
    const std::uint32_t tip = mesh.AddPoint(turned(0.0f, 0.0f, i_height));
    const std::uint32_t count = i_rim_points;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float angle = 2.0f * float(M_PI) * float(i) / float(count);
        mesh.AddPoint(turned(std::cos(angle), std::sin(angle), 0.0f));
    }
    for (std::uint32_t i = 0; i < count; ++i)
        mesh.AddTriangle(tip, 1 + i, 1 + (i + 1) % count);
    mesh.AddTriangle(tip, tip, 1);
    return mesh;
}

// Triangles from one tip to pairs of nearby rim points drawn by a seeded generator, every seventh one repeated
// and every fifth turned over, with a triangle without area among them: around the tip their normals scatter over
// much of the sphere, a few of them shared, and the triangles' order is not the order around the tip.
vek::FaceVertexMesh IrregularFan(std::uint32_t i_triangles, std::uint32_t i_seed)
{
    std::uint32_t state = i_seed;
    const auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const auto uniform = [&next]() { return float(next()) / float(1u << 24); };
    vek::FaceVertexMesh mesh;
    const std::uint32_t tip = mesh.AddPoint({0.0f, 0.0f, 0.0f});
    const std::uint32_t rimPoints = i_triangles / 2 + 3;
    for (std::uint32_t i = 0; i < rimPoints; ++i) {
        const float angle = 2.0f * float(M_PI) * (float(i) + 0.8f * uniform()) / float(rimPoints);
        const float radius = 0.3f + 1.2f * uniform();
        mesh.AddPoint({radius * std::cos(angle), radius * std::sin(angle), 1.6f * uniform() - 0.8f});
    }
    std::uint32_t first = 1;
    std::uint32_t second = 2;
    for (std::uint32_t triangle = 0; triangle < i_triangles; ++triangle) {
        if (triangle % 7 != 6) {
            first = 1 + next() % rimPoints;
            second = 1 + (first + next() % 4) % rimPoints;
        }
        if (triangle == i_triangles / 2)
            mesh.AddTriangle(tip, tip, first);
        else if (triangle % 5 == 4)
            mesh.AddTriangle(tip, second, first);
        else
            mesh.AddTriangle(tip, first, second);
    }
    return mesh;
}

// A fan whose tip also holds a triangle to a point of NaN coordinates and one so large that its normal overflows:
// neither passes any corner's test, nor do their own corners take any neighbour.
vek::FaceVertexMesh WithUnusableTriangles(vek::FaceVertexMesh i_fan)
{
    const std::uint32_t nowhere = i_fan.AddPoint({std::nanf(""), 0.0f, 0.0f});
    const std::uint32_t far = i_fan.AddPoint({3e38f, 0.0f, 0.0f});
    const std::uint32_t farUp = i_fan.AddPoint({0.0f, 3e38f, 3e38f});
    i_fan.AddTriangle(0, nowhere, 1);
    i_fan.AddTriangle(0, far, farUp);
    return i_fan;
}

// Around a point of many distinct normals the neighbours within the crease angle are found by their directions,
// yet every corner must keep the plain form's bits: each fan is checked against it.
TEST(MeshNormals, FanTipsGiveTheSameBitsAsTrianglesOneByOne)
{
    const float overNinetyDegrees = 1.7f;
    const struct
    {
        const char* name;
        vek::FaceVertexMesh mesh;
        float angle;
    } cases[] = {
        {"shallow cone, all within the crease", Fan(0.1f, 0.0f), kThirtyDegrees},
        {"shallow cone, turned", Fan(0.1f, 0.7f), kThirtyDegrees},
        {"cone whose opposite sides are just over the crease", Fan(0.27f, 0.0f), kThirtyDegrees},
        {"steep cone", Fan(1.0f, 0.3f), kThirtyDegrees},
        {"flat fan, turned", Fan(0.0f, 0.3f), kThirtyDegrees},
        {"shallow cone, no crease", Fan(0.1f, 0.0f), 0.0f},
        {"shallow cone, crease over 90 degrees", Fan(0.1f, 0.0f), overNinetyDegrees},
        {"steep cone, crease over 180 degrees", Fan(1.0f, 0.0f), 3.2f},
        {"steep cone of 600 segments", Fan(1.0f, 0.3f, 600), kThirtyDegrees},
        {"steep cone of 2000 segments", Fan(1.0f, 0.3f, 2000), kThirtyDegrees},
        {"cone of 2000 segments whose opposite sides are just over the crease", Fan(0.27f, 0.0f, 2000), kThirtyDegrees},
        {"steep cone of 2000 segments, crease over 90 degrees", Fan(1.0f, 0.3f, 2000), overNinetyDegrees},
        {"steep cone of 3000 segments, crease over 90 degrees", Fan(1.0f, 0.3f, 3000), overNinetyDegrees},
        {"irregular fan of 1500 triangles", IrregularFan(1500, 7), kThirtyDegrees},
        {"irregular fan of 1500 triangles, narrow crease", IrregularFan(1500, 8), 0.1f},
        {"irregular fan of 1500 triangles, wide crease", IrregularFan(1500, 9), 1.2f},
        {"irregular fan of 1500 triangles, crease over 90 degrees", IrregularFan(1500, 10), overNinetyDegrees},
        {"steep cone with unusable triangles", WithUnusableTriangles(Fan(1.0f, 0.3f)), kThirtyDegrees},
        {"steep cone with unusable triangles, crease over 90 degrees", WithUnusableTriangles(Fan(1.0f, 0.3f)),
         overNinetyDegrees},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CornersDifferingFromPlain(c.mesh, c.angle), 0u);
    }
}

// Meshes as the program meets them: closed shapes with poles, sheets, a fan tip of a few hundred distinct
// normals, a tangle of shared points.
TEST(MeshNormals, OrdinaryMeshesGiveTheSameBitsAsTrianglesOneByOne)
{
    vek::FaceVertexMesh tangle;
    std::uint32_t state = 12345;
    const auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int point = 0; point < 60; ++point)
        tangle.AddPoint({float(next() % 1000) / 100.0f, float(next() % 1000) / 100.0f, float(next() % 1000) / 100.0f});
    for (int triangle = 0; triangle < 400; ++triangle)
        tangle.AddTriangle(next() % 60, next() % 60, next() % 60);
    const struct
    {
        const char* name;
        std::shared_ptr<vek::FaceVertexMesh> mesh;
    } meshes[] = {
        {"icosphere", TestSupport::icosphere(2.0, 3)},
        {"box", TestSupport::boxMesh({1.0, 2.0, 3.0})},
        {"implant-like body with a flat and a pointed pole",
         TestSupport::revolve({{0, 0}, {1.8, 0}, {2.0, 0.2}, {2.0, 8.0}, {1.2, 10.5}, {0, 11.0}}, false, 64)},
        {"cone of 500 segments", TestSupport::revolve({{0, 0}, {1.0, 0}, {0, 1.5}}, false, 500)},
        {"cone of 600 segments", TestSupport::revolve({{0, 0}, {1.0, 0}, {0, 1.5}}, false, 600)},
        {"grid sheet", TestSupport::gridSheet(12, 9, 0.5)},
        {"tangle of shared points", std::make_shared<vek::FaceVertexMesh>(tangle)},
    };
    for (const auto& mesh : meshes) {
        for (const float angle : {kThirtyDegrees, 0.0f, 1.2f, 3.2f}) {
            SCOPED_TRACE(std::string(mesh.name) + " at " + std::to_string(angle));
            EXPECT_EQ(CornersDifferingFromPlain(*mesh.mesh, angle), 0u);
        }
    }
}

// The angle between two corner normals in degrees; 0 when both are the zero vector, 180 when only one is.
double DegreesBetween(const vek::Vector<float, 3>& i_a, const vek::Vector<float, 3>& i_b)
{
    const bool aZero = vek::GetLength(i_a) == 0.0f;
    const bool bZero = vek::GetLength(i_b) == 0.0f;
    if (aZero || bZero)
        return aZero && bZero ? 0.0 : 180.0;
    // In double and through the sine as well, so that angles of a few float roundings are not lost.
    const vek::Vector<double, 3> a(i_a);
    const vek::Vector<double, 3> b(i_b);
    return std::atan2(vek::GetLength(vek::Cross(a, b)), vek::Dot(a, b)) * 180.0 / M_PI;
}

// Around a point where comparing each distinct normal with every neighbour would take too long, the corners sum
// the same neighbours in another order: within valence x 2^-23 / cos(crease angle) radians of the plain form's,
// the rounding of its float sums; the corners elsewhere, of few neighbours each, keep their bits.
TEST(MeshNormals, TheTipOfAHugeFanStaysWithinTheRoundingOfTrianglesOneByOne)
{
    const struct
    {
        const char* name;
        vek::FaceVertexMesh mesh;
    } cases[] = {
        {"cone of 3000 segments, opposite sides 44 degrees apart", Fan(0.4f, 0.3f, 3000)},
        {"irregular fan of 3500 triangles", IrregularFan(3500, 11)},
    };
    for (const auto& c : cases) {
        std::size_t valence = 0;
        for (std::size_t t = 0; t < c.mesh.GetNumTriangles(); ++t) {
            for (std::size_t corner = 0; corner < 3; ++corner)
                valence += c.mesh.GetTriangle(t).GetVertexIndex(corner) == 0 ? 1 : 0;
        }
        const double boundDegrees = double(valence) * std::ldexp(1.0, -23) / std::cos(kThirtyDegrees) * 180.0 / M_PI;
        for (const Weighting weighting : {Weighting::Area, Weighting::Angle}) {
            SCOPED_TRACE(std::string(c.name) + (weighting == Weighting::Area ? ", area" : ", angle"));
            const auto layer = CornerNormals(c.mesh, kThirtyDegrees, weighting);
            const auto expected = PlainCornerNormals(c.mesh, kThirtyDegrees, weighting);
            ASSERT_EQ(expected.size(), layer->GetSize());
            double worstTip = 0.0;
            std::size_t elsewhereDiffering = 0;
            for (std::size_t t = 0; t < expected.size(); ++t) {
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    const auto& actual = layer->GetValueAt(t)[corner];
                    if (c.mesh.GetTriangle(t).GetVertexIndex(corner) == 0)
                        worstTip = std::max(worstTip, DegreesBetween(actual, expected[t][corner]));
                    else
                        elsewhereDiffering += std::memcmp(&actual, &expected[t][corner], sizeof(actual)) == 0 ? 0 : 1;
                }
            }
            EXPECT_LE(worstTip, boundDegrees);
            EXPECT_EQ(0u, elsewhereDiffering);
        }
    }
}

} // namespace

namespace {

// Every corner normal of a closed mesh is unit and points away from the centre at its point.
TEST(MeshNormals, NormalsOfClosedMeshesAreUnitAndOutward)
{
    const auto sphere = TestSupport::icosphere(2.0, 3);
    const auto box = TestSupport::boxMesh({1.0, 2.0, 3.0});
    for (const auto& mesh : {sphere, box}) {
        const auto checkAt = [&](std::size_t i_point, const vek::Vector<float, 3>& i_normal) {
            EXPECT_NEAR(1.0f, vek::GetLength(i_normal), 1e-5f);
            const vek::Point<float, 3>& point = mesh->GetPoint(i_point);
            EXPECT_GT(vek::Dot(i_normal, point - vek::Point<float, 3>(0.0f, 0.0f, 0.0f)), 0.0f);
        };
        const auto average = vek::CalculateAverageNormals(*mesh);
        const auto angleWeighted = vek::CalculateAngleWeightedNormals(*mesh);
        ASSERT_EQ(mesh->GetNumPoints(), average->GetSize());
        ASSERT_EQ(mesh->GetNumPoints(), angleWeighted->GetSize());
        for (std::size_t point = 0; point < mesh->GetNumPoints(); ++point) {
            checkAt(point, average->GetValueAt(point));
            checkAt(point, angleWeighted->GetValueAt(point));
        }
        for (const auto& corners :
             {vek::CalculateFlatNormals(*mesh), vek::CalculateHeuristicSharpEdges(*mesh, kThirtyDegrees),
              vek::CalculateHeuristicAWSharpEdges(*mesh, kThirtyDegrees)}) {
            ASSERT_EQ(mesh->GetNumTriangles(), corners->GetSize());
            for (std::size_t triangle = 0; triangle < mesh->GetNumTriangles(); ++triangle)
                for (std::size_t corner = 0; corner < 3; ++corner)
                    checkAt(mesh->GetTriangle(triangle).GetVertexIndex(corner), corners->GetValueAt(triangle)[corner]);
        }
    }
}

// At 30 degrees a box keeps its flat faces and a fine sphere stays smooth: its corners at one point agree.
TEST(MeshNormals, SharpEdgeHeuristicsKeepBoxFacesFlatAndSpheresSmooth)
{
    const auto box = TestSupport::boxMesh({1.0, 1.0, 1.0});
    const auto flat = vek::CalculateFlatNormals(*box);
    const auto sphere = TestSupport::icosphere(1.0, 3);
    const auto smooth = vek::CalculateAngleWeightedNormals(*sphere);
    for (const auto& heuristic : {&vek::CalculateHeuristicSharpEdges, &vek::CalculateHeuristicAWSharpEdges}) {
        const auto onBox = heuristic(*box, kThirtyDegrees);
        for (std::size_t triangle = 0; triangle < box->GetNumTriangles(); ++triangle)
            for (std::size_t corner = 0; corner < 3; ++corner)
                ExpectNear(onBox->GetValueAt(triangle)[corner], flat->GetValueAt(triangle)[corner][0],
                           flat->GetValueAt(triangle)[corner][1], flat->GetValueAt(triangle)[corner][2]);
        // No crease: all corners at a point share one normal, close to the smooth one.
        const auto onSphere = heuristic(*sphere, kThirtyDegrees);
        std::vector<vek::Vector<float, 3>> atPoint(sphere->GetNumPoints(), vek::Vector<float, 3>(0.0f, 0.0f, 0.0f));
        for (std::size_t triangle = 0; triangle < sphere->GetNumTriangles(); ++triangle)
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const std::uint32_t point = sphere->GetTriangle(triangle).GetVertexIndex(corner);
                const auto normal = onSphere->GetValueAt(triangle)[corner];
                if (vek::GetLength(atPoint[point]) == 0.0f)
                    atPoint[point] = normal;
                ExpectNear(normal, atPoint[point][0], atPoint[point][1], atPoint[point][2]);
                EXPECT_GT(vek::Dot(normal, smooth->GetValueAt(point)), 0.99f);
            }
    }
}

TEST(MeshNormals, VertexTriangleListsNameEachUsingTriangleOnce)
{
    vek::FaceVertexMesh mesh;
    for (int point = 0; point < 5; ++point)
        mesh.AddPoint({float(point), float(point * point), 0.0f});
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(2, 1, 3);
    mesh.AddTriangle(3, 3, 1); // repeats point 3
    const auto layer = vek::CalculateVTNLayer(mesh);
    ASSERT_EQ(5u, layer->GetSize());
    using List = std::vector<std::uint32_t>;
    EXPECT_EQ((List{0}), layer->GetValueAt(0));
    EXPECT_EQ((List{0, 1, 2}), layer->GetValueAt(1));
    EXPECT_EQ((List{0, 1}), layer->GetValueAt(2));
    EXPECT_EQ((List{1, 2}), layer->GetValueAt(3));
    EXPECT_EQ((List{}), layer->GetValueAt(4));
}

} // namespace
