/*
 * Checks how point clouds are turned into triangles, either one separate triangle or one indexed
 * square per point, lying across the point's normal. A listed cloud feeds the source under test;
 * PointCloudPass runs one loading pass into its own arrays and keeps the reported counts, so the
 * tests can look at corners, winding, indices and limits. The last test covers the processor that
 * keeps one triangle source per cloud and drops it once the cloud is no longer held elsewhere.
 */
#include "vek/gfx/IPointCloudGeometrySource.h"
#include "vek/gfx/PointCloudGeometryProcessor.h"
#include "vek/gfx/TriangleSourcePointCloud.h"

#include "MessageOf.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using renderdata::OutputIterator;
using renderdata::OutputRange;
using renderdata::Vec3;
using VekGfxTests::MessageOf;

using Triple = std::array<float, 3>;

// Points with their normals; every pass starts again at the first point.
class ListedPoints : public IPointCloudGeometrySource
{
public:
    ListedPoints(std::vector<Triple> i_positions, std::vector<Triple> i_normals, float i_size)
        : positions(std::move(i_positions)), normals(std::move(i_normals)), size(i_size)
    {
    }
    float GetPointSize() const override { return size; }
    std::size_t GetPointCount() const override { return positions.size(); }
    void GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>&,
                     PointCloudGeometrySink const& i_sink) const override
    {
        OutputIterator<Vec3<float>> position = i_sink.GetPosition3D().begin();
        OutputIterator<Vec3<float>> normal = i_sink.GetNormal().begin();
        // The pass ends at whichever comes first, the end of the list or the room the sink offers,
        // so a smaller sink is never overrun.
        for (std::size_t k = 0; k < positions.size() && k < i_sink.GetMaxPoints(); ++k) {
            position.Write({positions[k][0], positions[k][1], positions[k][2]});
            normal.Write({normals[k][0], normals[k][1], normals[k][2]});
        }
    }
    Rect<float, 3> GetBounds() const override
    {
        // A fixed box that has nothing to do with the listed positions, so a source that forwards
        // it can be told from one that computes bounds of its own.
        return Rect<float, 3>(Point<float, 3>(-1, -2, -3), Vector<float, 3>(2, 4, 6));
    }

    std::vector<Triple> positions;
    std::vector<Triple> normals;
    float size;
};

template <class T> OutputRange<T> RangeOver(std::vector<T>& io_values)
{
    // The iterators step through raw bytes, so the end is the element count times sizeof(T). The
    // range borrows the vector's storage and is invalid once the vector reallocates.
    char* const p_begin = reinterpret_cast<char*>(io_values.data());
    return OutputRange<T>(OutputIterator<T>(p_begin, sizeof(T)),
                          OutputIterator<T>(p_begin + io_values.size() * sizeof(T), sizeof(T)));
}

// One pass into arrays large enough for the limits.
struct PointCloudPass
{
    // Three vertices per primitive is enough even when none are shared. Indices start as 99999,
    // which no pass here produces, so an untouched slot can be recognized afterwards.
    PointCloudPass(IGeometrySource const& i_source, std::size_t i_primitives, bool i_indexed = true,
                   bool i_positions = true)
        : indices(3 * i_primitives, 99999u), positions(3 * i_primitives), normals(3 * i_primitives)
    {
        std::unique_ptr<IInternalGeometryLoadingProgress> progress;
        // A default-constructed range has no room, and stands for a caller that did not ask for
        // that data; the flags use this to provoke the errors.
        GeometrySink const sink(i_primitives, i_indexed ? RangeOver(indices) : OutputRange<unsigned int>(),
                                positions.size(), i_positions ? RangeOver(positions) : OutputRange<Vec3<float>>(),
                                RangeOver(normals), {}, {});
        result = i_source.GetGeometry(progress, sink);
    }
    Triple Position(std::size_t i) const { return {positions[i].x, positions[i].y, positions[i].z}; }
    Triple Normal(std::size_t i) const { return {normals[i].x, normals[i].y, normals[i].z}; }

    std::vector<unsigned int> indices;
    std::vector<Vec3<float>> positions;
    std::vector<Vec3<float>> normals;
    GeometryLoadingProgress result;
};

void PointCloudExpectNear(Triple const& i_expected, Triple const& i_actual)
{
    // The tolerance is tight enough to tell the factor 1.732 from the true square root of 3 at the
    // sizes used below.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(i_expected[axis], i_actual[axis], 1e-5f) << "axis " << axis;
}

// The z of the cross product of two triangle edges, seen along the normal's axis.
float Facing(Triple const& a, Triple const& b, Triple const& c, int i_axis)
{
    // Taking the axes in cyclic order keeps the sign right for any axis: axis 2 uses x and y, axis
    // 0 uses y and z. A positive result means a, b, c run counter-clockwise when seen from the
    // positive end of the axis.
    int const u = (i_axis + 1) % 3;
    int const v = (i_axis + 2) % 3;
    return (b[u] - a[u]) * (c[v] - a[v]) - (b[v] - a[v]) * (c[u] - a[u]);
}

TEST(PointCloudSquares, NormalAlongZSpansXAndYAndFacesPlusZ)
{
    // The normal has length 2 on purpose: the corners must not be scaled by it, and the normals
    // written out must have length 1. A size of 2 puts the corners 1 away from the centre along
    // each axis, so corner 0 is (1 - 1, 2 - 1, 3).
    auto const cloud =
        std::make_shared<ListedPoints>(std::vector<Triple>{{1, 2, 3}}, std::vector<Triple>{{0, 0, 2}}, 2.0f);
    auto const source = TriangleSourcePointCloudRects::Create(cloud);
    PointCloudPass const pass(*source, 2);
    // t2 = (1, 0, 0) is the local x axis, t1 = (0, 1, 0) the local y axis.
    PointCloudExpectNear({0, 1, 3}, pass.Position(0));
    PointCloudExpectNear({2, 1, 3}, pass.Position(1));
    PointCloudExpectNear({0, 3, 3}, pass.Position(2));
    PointCloudExpectNear({2, 3, 3}, pass.Position(3));
    for (std::size_t t = 0; t < 2; ++t)
        EXPECT_GT(Facing(pass.Position(pass.indices[3 * t]), pass.Position(pass.indices[3 * t + 1]),
                         pass.Position(pass.indices[3 * t + 2]), 2),
                  0.0f);
    for (std::size_t i = 0; i < 4; ++i)
        PointCloudExpectNear({0, 0, 1}, pass.Normal(i));
}

TEST(PointCloudSquares, NormalsAlongXTakeTheOtherAxis)
{
    // a = (0, -1, 0): t1 = m x a, t2 = t1 x m.
    struct Case
    {
        Triple normal;
        Triple t2;
        Triple t1;
    };
    for (Case const& item :
         std::vector<Case>{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}) {
        auto const cloud =
            std::make_shared<ListedPoints>(std::vector<Triple>{{0, 0, 0}}, std::vector<Triple>{item.normal}, 2.0f);
        PointCloudPass const pass(*TriangleSourcePointCloudRects::Create(cloud), 2);
        // Corner 1 is (h, -h) = t2 - t1, corner 2 is (-h, h) = t1 - t2, with h 1.
        Triple const expected{item.t2[0] - item.t1[0], item.t2[1] - item.t1[1], item.t2[2] - item.t1[2]};
        // For the normal (1, 0, 0) this is (0, -1, 0) - (0, 0, -1) = (0, -1, 1), and corner 2 is
        // its mirror image through the point.
        PointCloudExpectNear(expected, pass.Position(1));
        PointCloudExpectNear({-expected[0], -expected[1], -expected[2]}, pass.Position(2));
        // Multiplying by the normal's x, which is 1 or -1, turns the test into one for both cases:
        // the triangle must face the way its normal points.
        EXPECT_GT(Facing(pass.Position(1), pass.Position(2), pass.Position(0), 0) * item.normal[0], 0.0f);
    }
}

TEST(PointCloudSquares, PassOverPointsWritesFourVerticesAndSixIndicesEach)
{
    std::size_t const points = 3;
    // All points lie at the origin, as only the counts and the indices matter here.
    auto const cloud = std::make_shared<ListedPoints>(std::vector<Triple>(points, Triple{0, 0, 0}),
                                                      std::vector<Triple>(points, Triple{0, 1, 0}), 1.0f);
    auto const source = TriangleSourcePointCloudRects::Create(cloud);
    EXPECT_EQ(4 * points, source->GetUniqueVertexCount());
    EXPECT_EQ(2 * points, source->GetPrimitiveCount());
    EXPECT_TRUE(source->HasSharedVertices());
    PointCloudPass const pass(*source, 2 * points);
    EXPECT_EQ(4 * points, pass.result.GetVerticesLoaded());
    EXPECT_EQ(2 * points, pass.result.GetPrimitivesLoaded());
    std::vector<unsigned int> expected;
    // The two triangles share the diagonal from corner 1 to corner 2. Each point moves the indices
    // on by 4, so the second one gives 5, 6, 4, 5, 7, 6.
    for (unsigned int k = 0; k < points; ++k)
        for (unsigned int corner : {1u, 2u, 0u, 1u, 3u, 2u})
            expected.push_back(4 * k + corner);
    EXPECT_EQ(expected, std::vector<unsigned int>(pass.indices.begin(), pass.indices.begin() + 6 * points));
}

TEST(PointCloudSquares, OddMaximumReportsOnlyWhatItWrote)
{
    auto const cloud = std::make_shared<ListedPoints>(std::vector<Triple>(3, Triple{0, 0, 0}),
                                                      std::vector<Triple>(3, Triple{0, 0, 1}), 1.0f);
    // Room for 5 triangles holds two whole squares, as each needs 2, so the third point is left
    // out: 8 vertices and 4 triangles. Index 12, the first after 4 * 3, must still have its filler
    // value.
    PointCloudPass const pass(*TriangleSourcePointCloudRects::Create(cloud), 5);
    EXPECT_EQ(8u, pass.result.GetVerticesLoaded());
    EXPECT_EQ(4u, pass.result.GetPrimitivesLoaded());
    EXPECT_EQ(99999u, pass.indices[12]);
}

TEST(PointCloudTriangles, UseTheLiteralFactorAndKeepThePointsBounds)
{
    auto const cloud = std::make_shared<ListedPoints>(std::vector<Triple>{{0, 0, 0}, {5, 0, 0}},
                                                      std::vector<Triple>{{0, 0, 1}, {0, 0, 1}}, 100.0f);
    auto const source = TriangleSourcePointCloud::Create(cloud);
    EXPECT_EQ(6u, source->GetUniqueVertexCount());
    EXPECT_EQ(2u, source->GetPrimitiveCount());
    EXPECT_FALSE(source->HasSharedVertices());
    PointCloudPass const pass(*source, 2, false);
    EXPECT_EQ(6u, pass.result.GetVerticesLoaded());
    EXPECT_EQ(2u, pass.result.GetPrimitivesLoaded());
    // With size 100 the tip is 2 * 100 above the point and the base 100 below it, 1.732 * 100 =
    // 173.2 to either side. The exact square root of 3 would give 173.205 and fail.
    PointCloudExpectNear({0, 200, 0}, pass.Position(0));
    PointCloudExpectNear({-173.2f, -100, 0}, pass.Position(1));
    PointCloudExpectNear({173.2f, -100, 0}, pass.Position(2));
    // Vertex 5 is the last one of the second point, which lies at x = 5: 5 + 173.2 = 178.2.
    PointCloudExpectNear({178.2f, -100, 0}, pass.Position(5));
    // The bounds are the cloud's own and do not grow by the size of the shapes, so vertices such
    // as (0, 200, 0) lie outside them.
    EXPECT_EQ(cloud->GetBounds(), source->GetBounds());
    EXPECT_EQ(cloud->GetBounds(), TriangleSourcePointCloudRects::Create(cloud)->GetBounds());
}

TEST(PointCloudSources, MissingRangesThrow)
{
    auto const cloud =
        std::make_shared<ListedPoints>(std::vector<Triple>{{0, 0, 0}}, std::vector<Triple>{{0, 0, 1}}, 1.0f);
    // Single triangles share no vertices and do without indices, so the missing positions are the
    // only complaint. The squares reuse corners 1 and 2 and therefore refuse to run without an
    // index range.
    EXPECT_EQ("There is no space to write positions.", MessageOf<std::runtime_error>([&] {
                  PointCloudPass(*TriangleSourcePointCloud::Create(cloud), 1, false, false);
              }));
    EXPECT_EQ("There is no space to write positions.", MessageOf<std::runtime_error>([&] {
                  PointCloudPass(*TriangleSourcePointCloudRects::Create(cloud), 2, true, false);
              }));
    EXPECT_EQ("Can't generate non-indexed geometry", MessageOf<std::runtime_error>([&] {
                  PointCloudPass(*TriangleSourcePointCloudRects::Create(cloud), 2, false);
              }));
}

TEST(PointCloudGeometryProcessor, CachesOneSourcePerCloudUntilNobodyElseHoldsIt)
{
    PointCloudGeometryProcessor processor;
    auto cloud = std::make_shared<ListedPoints>(std::vector<Triple>{}, std::vector<Triple>{}, 1.0f);
    auto const other = std::make_shared<ListedPoints>(std::vector<Triple>{}, std::vector<Triple>{}, 1.0f);
    auto first = processor.GetTriangleSource(cloud);
    EXPECT_EQ(first, processor.GetTriangleSource(cloud));
    EXPECT_NE(first, processor.GetTriangleSource(other));
    // The test still holds both clouds, so this clean-up must keep their entries, and the next
    // lookup returns the same source.
    processor.CleanUpCache();
    EXPECT_EQ(first, processor.GetTriangleSource(cloud));

    // Weak pointers watch the cloud and its source without keeping them alive.
    std::weak_ptr<ListedPoints> const watched = cloud;
    std::weak_ptr<IGeometrySource> const watchedSquares = first;
    first.reset();
    cloud.reset();
    // With both of the test's pointers gone the cloud still exists, so the processor's cache keeps
    // it alive until CleanUpCache is called. An owner who wants the memory back has to make that
    // call.
    EXPECT_FALSE(watched.expired());
    processor.CleanUpCache();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(watchedSquares.expired());
    EXPECT_NE(nullptr, processor.GetTriangleSource(other));
    EXPECT_EQ("ip_source cannot be null",
              MessageOf<std::invalid_argument>([&] { processor.GetTriangleSource(nullptr); }));
}

} // namespace
