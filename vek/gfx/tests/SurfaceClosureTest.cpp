/*
 * Checks how GetSurfaceShape tells closed surfaces facing outward or inward from open ones, and
 * how AreBackFacesHidden combines that shape with a model-to-clip matrix. The first test feeds it
 * variations of one cube, then a box, a sphere and a sheet. The second takes the shapes of the
 * cube and its reversed copy and pairs them with matrices that move, mirror or flatten them. The
 * cubes are read through ListedTriangles, which hands out its triangles in short passes.
 */
#include "vek/gfx/Internal/SurfaceClosure.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/math3d/Matrix.h"

#include "testsupport/TestMeshes.h"

#include "BoxTriangleSource.h"

#include <VekMesh3D/MeshNormals.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using namespace vek;

using SurfaceTriangle = std::array<std::array<float, 3>, 3>;

// Triangles given one by one, each corner its own vertex; at most two triangles a pass, so that a surface is
// read in several.
class ListedTriangles : public IGeometrySource
{
public:
    explicit ListedTriangles(std::vector<SurfaceTriangle> i_triangles) : m_triangles(std::move(i_triangles)) {}

    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override { return 3 * m_triangles.size(); }
    std::size_t GetPrimitiveCount() const override { return m_triangles.size(); }
    Flags<VertexAttribute> GetAvailableVertexData() const override { return VertexAttribute::Position3D; }
    Rect<float, 3> GetBounds() const override { return Rect<float, 3>(); }

    // The place reached lives in io_progress, not in the source, so an empty pointer starts a new
    // read from the first triangle. With room in the sink, a cube's 12 triangles take six passes.
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override
    {
        if (!io_progress)
            io_progress = std::make_unique<Read>();
        // The cast is unchecked: a progress object passed in must come from an earlier call on
        // this source.
        Read& read = static_cast<Read&>(*io_progress);
        // Dividing by 3 rounds down, so no triangle is split between passes: room for 5 vertices
        // gives one triangle. The last term can't wrap below zero, as no pass takes more than is
        // left; at the end, count is 0.
        std::size_t const count = std::min({i_sink.GetMaxPrimitives(), i_sink.GetMaxVertices() / 3, std::size_t(2),
                                            m_triangles.size() - read.triangles});
        auto positions = i_sink.GetPosition3D().begin();
        for (std::size_t triangle = read.triangles; triangle < read.triangles + count; ++triangle)
            for (std::array<float, 3> const& corner : m_triangles[triangle])
                positions.Write({corner[0], corner[1], corner[2]});
        read.triangles += count;
        return GeometryLoadingProgress(3 * count, count);
    }

private:
    struct Read : IInternalGeometryLoadingProgress
    {
        std::size_t triangles = 0;
    };

    std::vector<SurfaceTriangle> m_triangles;
};

// The unit cube's twelve triangles, counter-clockwise seen from outside.
std::vector<SurfaceTriangle> CubeTriangles()
{
    // Bit 0 is x, bit 1 is y and bit 2 is z, so 5 gives (1, 0, 1).
    auto const corner = [](int i_bits) {
        return std::array<float, 3>{float(i_bits & 1), float((i_bits >> 1) & 1), float((i_bits >> 2) & 1)};
    };
    // Each face's corners counter-clockwise seen from outside.
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<SurfaceTriangle> triangles;
    for (auto const& face : faces) {
        // The two halves run along their common diagonal in opposite directions, as neighbours in
        // a consistently wound surface must.
        triangles.push_back({corner(face[0]), corner(face[1]), corner(face[2])});
        triangles.push_back({corner(face[0]), corner(face[2]), corner(face[3])});
    }
    return triangles;
}

// Swapping two corners reverses a triangle's winding. The argument is a copy, so the caller's list
// is unchanged.
std::vector<SurfaceTriangle> Reversed(std::vector<SurfaceTriangle> i_triangles)
{
    for (SurfaceTriangle& triangle : i_triangles)
        std::swap(triangle[1], triangle[2]);
    return i_triangles;
}

TEST(SurfaceClosure, ClosedSurfacesAreToldApartFromOpenOnesAndByTheWayTheyFace)
{
    std::vector<SurfaceTriangle> const cube = CubeTriangles();
    std::vector<SurfaceTriangle> missing = cube;
    missing.pop_back();
    std::vector<SurfaceTriangle> doubled = cube;
    // The edges of this triangle now belong to three triangles instead of two.
    doubled.push_back(cube.front());
    std::vector<SurfaceTriangle> withDegenerate = cube;
    withDegenerate.push_back({cube[0][0], cube[0][0], cube[0][1]});
    std::vector<SurfaceTriangle> flipped = cube;
    // Triangle 3 is the second half of the z = 1 face. Turned over, it runs along its edges in the
    // same direction as its neighbours, which breaks the closure.
    std::swap(flipped[3][1], flipped[3][2]);
    auto const sphereMesh = TestSupport::icosphere(2.0, 2);
    std::shared_ptr<VINormals> const normals(CalculateAngleWeightedNormals(*sphereMesh));
    auto const sheetMesh = TestSupport::gridSheet(4, 3);
    std::shared_ptr<VINormals> const sheetNormals(CalculateAngleWeightedNormals(*sheetMesh));

    struct Case
    {
        char const* name;
        std::shared_ptr<IGeometrySource> source;
        SurfaceClosure expected;
    };
    Case const cases[] = {
        {"cube", std::make_shared<ListedTriangles>(cube), SurfaceClosure::Outward},
        {"cube turned inside out", std::make_shared<ListedTriangles>(Reversed(cube)), SurfaceClosure::Inward},
        {"cube with a hole", std::make_shared<ListedTriangles>(missing), SurfaceClosure::Open},
        {"cube with a triangle twice", std::make_shared<ListedTriangles>(doubled), SurfaceClosure::Open},
        {"cube with a triangle that covers nothing", std::make_shared<ListedTriangles>(withDegenerate),
         SurfaceClosure::Outward},
        {"cube with one triangle the wrong way round", std::make_shared<ListedTriangles>(flipped),
         SurfaceClosure::Open},
        {"one triangle", std::make_shared<ListedTriangles>(std::vector<SurfaceTriangle>{cube[0]}),
         SurfaceClosure::Open},
        {"nothing", std::make_shared<ListedTriangles>(std::vector<SurfaceTriangle>{}), SurfaceClosure::Open},
        {"box with flat normals, its corners repeated per face",
         std::make_shared<VekGfxTests::BoxTriangleSource>(Point<float, 3>(-1, -2, -3), Point<float, 3>(1, 2, 3)),
         SurfaceClosure::Outward},
        {"sphere of shared vertices", TriangleSourceFVMesh::Create(sphereMesh, CreateRenderData(normals)),
         SurfaceClosure::Outward},
        {"open sheet", TriangleSourceFVMesh::Create(sheetMesh, CreateRenderData(sheetNormals)), SurfaceClosure::Open},
    };
    for (Case const& item : cases) {
        SCOPED_TRACE(item.name);
        SurfaceShape const shape = GetSurfaceShape(*item.source);
        EXPECT_EQ(int(item.expected), int(shape.closure));
    }

    // Index 9 is the sphere's place in the table; a case inserted before it would shift this. The
    // sphere reaches from -2 to 2, hence an origin of -2 and an extent of 4.
    SurfaceShape const sphere = GetSurfaceShape(*cases[9].source);
    EXPECT_NEAR(-2.0f, sphere.bounds.GetOrigin()[0], 1e-5f);
    EXPECT_NEAR(4.0f, sphere.bounds.GetExtent()[2], 1e-5f);
}

// A perspective projection looking down -z with the near plane at distance 1 and the far one at 100.
Matrix<float> Perspective()
{
    float const near = 1.0f;
    float const far = 100.0f;
    // Read column by column, the -1 makes w equal to -z. At z = -1 the clip depth is 101/99 -
    // 200/99 = -1 with w = 1, the near plane; at z = -100 it is 100 with w = 100, the far one.
    float const values[16] = {
        near, 0, 0, 0, 0, near, 0, 0, 0, 0, -(far + near) / (far - near), -1, 0, 0, -2 * far * near / (far - near), 0};
    return Matrix<float>(values);
}

TEST(SurfaceClosure, BackFacesAreHiddenOnlyWhenTheEyeIsOutsideAndTheOutsideShowsAsFrontFaces)
{
    SurfaceShape const outward = GetSurfaceShape(ListedTriangles(CubeTriangles()));
    SurfaceShape const inward = GetSurfaceShape(ListedTriangles(Reversed(CubeTriangles())));
    // The bounds stay those of the outward cube, so only the closure can change the answer.
    SurfaceShape open = outward;
    open.closure = SurfaceClosure::Open;
    Matrix<float> const perspective = Perspective();
    Matrix<float> const mirror = Matrix<float>::Scale(-1.0f, 1.0f, 1.0f);
    struct Case
    {
        char const* name;
        SurfaceShape const& shape;
        Matrix<float> modelToClip;
        bool hidden;
    };
    // The cube spans 0 to 1, so a shift of -5 puts it between z = -5 and -4, beyond the near plane
    // at -1. With -1.5 it reaches from -1.5 to -0.5 and is cut; with -0.5 it surrounds the eye. A
    // mirror swaps front and back faces, which cancels out for the reversed cube. Scaling z by 0
    // leaves w = 0 at each corner.
    Case const cases[] = {
        {"in front of the eye", outward, perspective * Matrix<float>::Translate(-0.5f, -0.5f, -5.0f), true},
        {"orthographic, as the tests' views", outward, Matrix<float>::Scale(1.0f, 1.0f, -0.5f), true},
        {"mirrored: the outside shows as back faces", outward,
         perspective * Matrix<float>::Translate(-0.5f, -0.5f, -5.0f) * mirror, false},
        {"inside out and mirrored", inward, perspective * Matrix<float>::Translate(-0.5f, -0.5f, -5.0f) * mirror, true},
        {"inside out", inward, perspective * Matrix<float>::Translate(-0.5f, -0.5f, -5.0f), false},
        {"cut by the near plane", outward, perspective * Matrix<float>::Translate(-0.5f, -0.5f, -1.5f), false},
        {"around the eye", outward, perspective * Matrix<float>::Translate(-0.5f, -0.5f, -0.5f), false},
        {"behind the eye", outward, perspective * Matrix<float>::Translate(-0.5f, -0.5f, 3.0f), false},
        {"open", open, perspective * Matrix<float>::Translate(-0.5f, -0.5f, -5.0f), false},
        {"flattened to nothing", outward, perspective * Matrix<float>::Scale(1.0f, 1.0f, 0.0f), false},
    };
    for (Case const& item : cases)
        EXPECT_EQ(item.hidden, AreBackFacesHidden(item.shape, item.modelToClip)) << item.name;
}

} // namespace
