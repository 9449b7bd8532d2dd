#include "vek/gfx/EdgeHighlightedPhongDrawingProgram.h"
#include "vek/gfx/EdgeHighlightedPhongMaterialDescription.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace vek;
using VekGfxTests::Lights;
using VekGfxTests::Rgba;

// Two triangles covering clip space at z 0 whose vertices all carry one given normal, unnormalised.
class FixedNormalQuadSource : public IGeometrySource
{
public:
    explicit FixedNormalQuadSource(renderdata::Vec3<float> const& i_normal) : m_normal(i_normal) {}

    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override { return 6; }
    std::size_t GetPrimitiveCount() const override { return 2; }
    Flags<VertexAttribute> GetAvailableVertexData() const override
    {
        return VertexAttribute::Position3D | VertexAttribute::Normal;
    }
    Rect<float, 3> GetBounds() const override
    {
        return Rect<float, 3>(Point<float, 3>(-1.0f, -1.0f, 0.0f), Vector<float, 3>(2.0f, 2.0f, 0.0f));
    }
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override
    {
        if (io_progress || i_sink.GetMaxPrimitives() < 2)
            return GeometryLoadingProgress();
        io_progress = std::make_unique<IInternalGeometryLoadingProgress>();
        float const corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        auto positions = i_sink.GetPosition3D().begin();
        auto normals = i_sink.GetNormal().begin();
        for (auto const& corner : corners) {
            if (!i_sink.GetPosition3D().IsEmpty())
                positions.Write({corner[0], corner[1], 0.0f});
            if (!i_sink.GetNormal().IsEmpty())
                normals.Write(m_normal);
        }
        return GeometryLoadingProgress(6, 2);
    }

protected:
    GeometryLoadingProgress GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress, bool,
                                                  std::size_t i_maxVertices, std::size_t i_maxPrimitives) const override
    {
        if (io_progress || i_maxVertices < 6 || i_maxPrimitives < 2)
            return GeometryLoadingProgress();
        return GeometryLoadingProgress(6, 2);
    }

private:
    renderdata::Vec3<float> m_normal;
};

class EdgeHighlightedPhongDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
    }
    void TearDown() override
    {
        mp_resources.reset();
        OffscreenRenderTest::TearDown();
    }

    std::shared_ptr<IGeometryBuffer> QuadWithNormal(float i_x, float i_z)
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(FixedNormalQuadSource({i_x, 0.0f, i_z}), VertexAttribute::Position3D | VertexAttribute::Normal);
        return buffer;
    }

    static void ExpectNear(Rgba const& i_expected, Rgba const& i_pixel, char const* ip_what)
    {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(i_pixel[channel] - i_expected[channel]), 1)
                << ip_what << " channel " << channel << " is " << i_pixel[channel];
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
};

TEST_F(EdgeHighlightedPhongDrawingProgramGLTest, TermGrowsAsTheNormalTurnsFromTheViewer)
{
    auto const defaults = EdgeHighlightedPhongMaterialDescription::Create();
    auto const opaqueTerm = EdgeHighlightedPhongMaterialDescription::Create();
    opaqueTerm->SetEdgeHighlightTerm(0.5f, 0.5f, 0.5f, 1.0f);
    opaqueTerm->SetOpacity(0.5f);
    float const sinOf60 = std::sqrt(0.75f);
    struct Case
    {
        char const* name;
        std::size_t lights;
        MaterialDescription const& material;
        float normalX;
        float normalZ;
        Rgba expected;
    };
    // Ambient 0.25 plus the default term 0.5 times (1 - |z|)^2; one head-on light adds diffuse 0.5 z.
    Case const cases[] = {
        {"z = 0.5", 0, *defaults, sinOf60, 0.5f, {96, 96, 96, 255}},
        {"z = -0.5", 0, *defaults, sinOf60, -0.5f, {96, 96, 96, 255}},
        {"along the view axis", 0, *defaults, 0.0f, 1.0f, {64, 64, 64, 255}},
        {"grazing", 0, *defaults, 1.0f, 0.0f, {191, 191, 191, 255}},
        {"z = 0.5 under a head-on light", 1, *defaults, sinOf60, 0.5f, {159, 159, 159, 255}},
        {"term alpha 1, opacity 0.5, along the view axis", 0, *opaqueTerm, 0.0f, 1.0f, {64, 64, 64, 128}},
        {"term alpha 1, opacity 0.5, grazing", 0, *opaqueTerm, 1.0f, 0.0f, {191, 191, 191, 255}},
    };
    for (Case const& c : cases) {
        auto const program = EdgeHighlightedPhongDrawingProgram::Create(mp_device, c.lights);
        auto const quad = QuadWithNormal(c.normalX, c.normalZ);
        auto const lights = Lights(c.lights);
        auto const pixels = Render([&] { program->Run(quad, mp_resources, c.material, *lights); });
        ExpectNear(c.expected, pixels[(c_size / 2) * c_size + c_size / 2], c.name);
    }
}

TEST_F(EdgeHighlightedPhongDrawingProgramGLTest, ClippedRunWritesNothingOnTheNegativeSide)
{
    auto const program = EdgeHighlightedPhongDrawingProgram::Create(mp_device, 0);
    auto const material = EdgeHighlightedPhongMaterialDescription::Create();
    auto const lights = Lights(0);
    auto const quad = QuadWithNormal(0.0f, 1.0f);
    auto const pixels =
        Render([&] { program->Run(quad, Plane<float>(1.0f, 0.0f, 0.0f, 0.0f), mp_resources, *material, *lights); });
    for (unsigned long row = 0; row < c_size; ++row) {
        ExpectNear({0, 0, 0, 0}, pixels[row * c_size], "left column");
        ExpectNear({64, 64, 64, 255}, pixels[row * c_size + c_size - 1], "right column");
    }
}

} // namespace
