/*
 * Feeds points and indices through the ITriangleContainer interface and compares what arrives in a
 * FaceVertexMesh. The mesh container numbers points in the order they first come in and shares an
 * index between points that are equal as floats, so expected corner indices depend on the order of
 * calls. The transforming container maps points through a matrix and hands the calls on to a
 * target container. A fresh MeshSink gives a test its own mesh, because numbering carries on from
 * one call to the next.
 */
#include "vek/isosurfacing/DereferenceArgument.h"
#include "vek/isosurfacing/TriangleContainerMesh.h"
#include "vek/isosurfacing/TriangleContainerTransform.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/math3d/Matrix.h"

#include "testsupport/MessageOf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vek;
using TestSupport::MessageOf;

namespace {

using TriangleContainersPoints = std::vector<Point<double, 3>>;
using TriangleContainersTriangles = std::vector<std::array<std::size_t, 3>>;

Point<double, 3> PointAt(double i_x, double i_y = 0.0, double i_z = 0.0)
{
    return Point<double, 3>(i_x, i_y, i_z);
}

// A mesh together with the container that fills it, held through the interface so that tests make
// the same calls as any other user of a container.
struct MeshSink
{
    std::shared_ptr<FaceVertexMesh> mesh = std::make_shared<FaceVertexMesh>();
    // Must stay declared after mesh: members are initialized in declaration order, and this
    // initializer reads mesh.
    std::shared_ptr<ITriangleContainer> container = std::make_shared<TriangleContainerMesh<FaceVertexMesh>>(mesh);

    // Copies the index triples in mesh order without normalizing them, so a comparison also checks
    // the order of triangles and the winding of each one.
    TriangleContainersTriangles Corners() const
    {
        TriangleContainersTriangles result;
        for (std::size_t t = 0; t < mesh->GetNumTriangles(); ++t) {
            const auto& triangle = mesh->GetTriangle(t);
            result.push_back({triangle.GetVertexIndex(0), triangle.GetVertexIndex(1), triangle.GetVertexIndex(2)});
        }
        return result;
    }
};

} // namespace

// The refused calls share one sink, so the zero counts at the end cover them all: a point left
// behind by any of them would show up there.
TEST(TriangleContainers, RefusedCallsLeaveTheMeshUnchanged)
{
    MeshSink sink;
    const TriangleContainersPoints two{PointAt(0), PointAt(1)};
    const TriangleContainersPoints three{PointAt(0), PointAt(1), PointAt(2)};
    EXPECT_EQ("At least 3 vertices should be passed", MessageOf<std::out_of_range>([&] {
                  sink.container->AddTriangles(two, {{0, 1, 1}});
              }));
    EXPECT_EQ("At least 3 vertices should be passed",
              MessageOf<std::out_of_range>([&] { sink.container->AddTriangleStrip(two); }));
    EXPECT_EQ("Fan doesn't have enough vertices",
              MessageOf<std::out_of_range>([&] { sink.container->AddTriangleFan(two, ITriangleContainer::Open); }));
    // Three points make an open fan but not a closed one, whose closing triangle would be (0, 2,
    // 1), the first triangle again with opposite winding.
    EXPECT_EQ("Fan doesn't have enough vertices",
              MessageOf<std::out_of_range>([&] { sink.container->AddTriangleFan(three, ITriangleContainer::Closed); }));
    // An index naming no point is refused before any point goes in.
    EXPECT_NE("nothing thrown", MessageOf<std::out_of_range>([&] {
                  // The first triple is valid and the second names index 3, one past the last
                  // point. The indices therefore have to be checked as a whole before anything is
                  // inserted.
                  sink.container->AddTriangles(three, {{0, 1, 2}, {0, 1, 3}});
              }));
    EXPECT_EQ(0u, sink.mesh->GetNumPoints());
    EXPECT_EQ(0u, sink.mesh->GetNumTriangles());
}

TEST(TriangleContainers, MeshContainerFormsTrianglesOfEachKind)
{
    // One row of the table: the number of points to generate, the call to make with them and the
    // corner indices it should leave in the mesh.
    struct Case
    {
        const char* name;
        std::size_t points;
        std::function<void(ITriangleContainer&, const TriangleContainersPoints&)> call;
        TriangleContainersTriangles expected;
    };
    // In the strip row, n points give n - 2 triangles, so 5 give 3. The second is {1, 3, 2} rather
    // than {1, 2, 3}, because swapping two corners of every other triangle keeps the winding the
    // same along the strip.
    const std::vector<Case> cases{
        {"single",
         3,
         [](ITriangleContainer& c, const TriangleContainersPoints& p) {
             c.AddTriangle({p[0], p[1], p[2]});
         },
         {{0, 1, 2}}},
        {"list",
         4,
         [](ITriangleContainer& c, const TriangleContainersPoints& p) {
             // The triples come out as passed because the points are numbered before the triangles
             // are formed. Numbering by first use in a triangle would turn {3, 1, 0} into {0, 1,
             // 2}.
             c.AddTriangles(p, {{3, 1, 0}, {1, 2, 3}});
         },
         {{3, 1, 0}, {1, 2, 3}}},
        {"empty list", 3, [](ITriangleContainer& c, const TriangleContainersPoints& p) { c.AddTriangles(p, {}); }, {}},
        {"open fan of 3",
         3,
         [](ITriangleContainer& c, const TriangleContainersPoints& p) {
             c.AddTriangleFan(p, ITriangleContainer::Open);
         },
         {{0, 1, 2}}},
        // (c, a, b, d) closed gives (c, a, b), (c, b, d), (c, d, a).
        {"closed fan of 4",
         4,
         [](ITriangleContainer& c, const TriangleContainersPoints& p) {
             c.AddTriangleFan(p, ITriangleContainer::Closed);
         },
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}}},
        {"strip of 5",
         5,
         [](ITriangleContainer& c, const TriangleContainersPoints& p) { c.AddTriangleStrip(p); },
         {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}},
    };
    for (const Case& test : cases) {
        MeshSink sink;
        TriangleContainersPoints points;
        for (std::size_t i = 0; i < test.points; ++i) {
            // The points (i, i * i, 1) are distinct, so none merge and the index in the mesh
            // equals the index in the input.
            points.push_back(PointAt(double(i), double(i * i), 1.0));
        }
        test.call(*sink.container, points);
        EXPECT_EQ(test.points, sink.mesh->GetNumPoints()) << test.name;
        EXPECT_EQ(test.expected, sink.Corners()) << test.name;
    }
}

TEST(TriangleContainers, VertexFilterMergesEqualFloatPointsOnly)
{
    MeshSink sink;
    // Corners that round to one float point: no triangle, but both distinct points enter the mesh.
    sink.container->AddTriangle({PointAt(1.0), PointAt(1.0 + 1e-12), PointAt(2.0)});
    // Floats near 1 are about 1.2e-7 apart, so 1.0 and 1.0 + 1e-12 share index 0 and 2.0 gets
    // index 1. The corners become (0, 0, 1), which is no triangle.
    EXPECT_EQ(2u, sink.mesh->GetNumPoints());
    EXPECT_EQ(0u, sink.mesh->GetNumTriangles());

    // A later call reuses the index of an earlier point; +0 and -0 merge.
    sink.container->AddTriangle({PointAt(0.0), PointAt(2.0), PointAt(-0.0, 1.0)});
    // Here 2.0 is found again as index 1, while (0, 0, 0) and (0, 1, 0) became 2 and 3 in the call
    // before. Both calls give {2, 1, 3}, and the repeated triangle is kept.
    sink.container->AddTriangle({PointAt(-0.0), PointAt(2.0), PointAt(0.0, 1.0)});
    EXPECT_EQ(4u, sink.mesh->GetNumPoints());
    EXPECT_EQ((TriangleContainersTriangles{{2, 1, 3}, {2, 1, 3}}), sink.Corners());

    // NaN never merges.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Points enter the mesh even when the triangle list is empty. NaN is not equal to itself, so
    // three more points raise the count from 4 to 7.
    sink.container->AddTriangles({PointAt(nan), PointAt(nan), PointAt(nan)}, {});
    EXPECT_EQ(7u, sink.mesh->GetNumPoints());
}

TEST(TriangleContainers, MeshContainerAndDereferenceRefuseEmptyPointers)
{
    try {
        TriangleContainerMesh<FaceVertexMesh> container{std::shared_ptr<FaceVertexMesh>()};
        FAIL() << "an empty mesh was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_mesh cannot be nullptr", error.what());
    }
    const auto value = std::make_shared<int>(4);
    // Comparing addresses shows that the result refers to the pointed-to object itself and is not
    // a copy.
    EXPECT_EQ(value.get(), &DereferenceArgument(value, "value"));
}

TEST(TriangleContainers, TransformContainerMapsAndForwards)
{
    try {
        TriangleContainerTransform container(Matrix<double>(), nullptr);
        FAIL() << "an empty target was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_container cannot be null", error.what());
    }

    // The same calls go to a mesh directly and through a default-constructed matrix, which has to
    // leave the points as they are. Equal points and corners then show that forwarding changes
    // neither the order nor the fan kind.
    const TriangleContainersPoints strip{PointAt(0), PointAt(1), PointAt(0, 1), PointAt(1, 1), PointAt(0, 2)};
    MeshSink direct;
    direct.container->AddTriangleStrip(strip);
    direct.container->AddTriangleFan(strip, ITriangleContainer::Closed);
    MeshSink forwarded;
    TriangleContainerTransform identity(Matrix<double>(), forwarded.container);
    identity.AddTriangleStrip(strip);
    identity.AddTriangleFan(strip, ITriangleContainer::Closed);
    EXPECT_EQ(direct.mesh->GetPoints(), forwarded.mesh->GetPoints());
    EXPECT_EQ(direct.Corners(), forwarded.Corners());

    MeshSink moved;
    TriangleContainerTransform shift(Matrix<double>::Translate(10.0, 0.0, 0.0), moved.container);
    shift.AddTriangle({PointAt(0), PointAt(1), PointAt(0, 1)});
    shift.AddTriangles({PointAt(0), PointAt(1), PointAt(0, 1)}, {{0, 1, 2}});
    // Both calls map to the same three shifted points, so the second adds a triangle but no
    // points. Point 1 moves from x = 1 to x = 11.
    EXPECT_EQ(3u, moved.mesh->GetNumPoints());
    EXPECT_EQ((TriangleContainersTriangles{{0, 1, 2}, {0, 1, 2}}), moved.Corners());
    EXPECT_EQ((Point<float, 3>(11.0f, 0.0f, 0.0f)), moved.mesh->GetPoint(1));
    // The target's checks run again on the forwarded call.
    EXPECT_THROW(shift.AddTriangleFan({PointAt(0), PointAt(1), PointAt(2)}, ITriangleContainer::Closed),
                 std::out_of_range);
}
