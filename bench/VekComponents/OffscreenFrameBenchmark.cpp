// A whole offscreen frame of the view controller (draw, read back, flip into a QImage) against the same frame's
// engine draw alone, which ends with a one-pixel read-back so that it waits for llvmpipe too. The two sides take
// turns going first; the ratio is what the read-back and the flip cost on top of the draw. Needs an X display
// (./dev bench provides one): the context is Qt's, as in the application.
#include "VekComponents/RenderContext.h"
#include "VekComponents/ViewController.h"

#include "testsupport/TestMeshes.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/view3d/RenderTarget.h"
#include "vek/view3d/View3D.h"

#include <VekMesh3D/FaceVertexMesh.h>
#include <VekMesh3D/MeshNormals.h>

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The Qt application the render context needs, made once and kept to the end of the process: destroying it
// among the other statics at exit would tear Qt down under objects that still use it.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_VekComponentsOffscreen";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* const application = new QGuiApplication(argc, argv);
    benchmark::DoNotOptimize(application);
}

// 500,000 triangles: a sheet of 500 x 500 cells, tilted towards the viewer.
std::shared_ptr<vek::scenegraph::Subtree> sheetScene()
{
    const auto mesh = TestSupport::gridSheet(500, 500, 0.1);
    std::shared_ptr<vek::VINormals> normals(vek::CalculateAngleWeightedNormals(*mesh));
    const auto source = vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(normals));
    auto geometry = vek::scenegraph::Geometry::Create(source, source);
    auto material = vek::PhongMaterialDescription::Create();
    material->SetDiffuseColor(vek::Color(0.8f, 0.6f, 0.5f, 1.0f));
    geometry->SetMaterialDescription(material);
    geometry->SetBackfaceMaterialDescription(material);
    auto root = vek::scenegraph::Subtree::Create();
    geometry->SetParent(root);
    root->SetTransform(vek::Matrix<float>::Rotate(vek::Vector<float, 3>(1, 0, 0), 0.5f) *
                       vek::Matrix<float>::Translate(-25, -25, 0));
    return root;
}

void BM_OffscreenFrame(benchmark::State& state)
{
    ensureApplication();
    VekComponents::ViewController controller;
    const QSize size(int(state.range(0)), int(state.range(1)));
    controller.resizeGL(size);
    vek::view3d::View3D& view = *controller.getVekView();
    view.SetSceneTree(sheetScene());
    controller.setVolumeBounds(
        vek::Rect<double, 3>(vek::Point<double, 3>(-25, -25, -25), vek::Vector<double, 3>(50, 50, 50)));

    const auto frame = [&controller] {
        controller.updateView();
        controller.renderGL();
        benchmark::DoNotOptimize(controller.getRenderedScene().constBits());
    };
    const auto drawOnly = [&controller, &view] {
        view.Invalidate();
        view.Draw();
        vek::ScopedContextUser user(controller.getRenderContext()->getDeviceContext());
        view.GetRenderTarget()->PrepareForDrawing();
        const vek::GLFunctions& gl = vek::GetCurrentGLFunctions();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, view.GetRenderTarget()->GetFrameBuffer()->GetName());
        unsigned char pixel[4];
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
        controller.getRenderContext()
            ->getVekRenderContext()
            ->GetDevice()
            ->GetContextState()
            ->FrameBufferBinding.Invalidate();
    };
    // The first frame loads the geometry: outside the measurement.
    frame();
    drawOnly();
    if (controller.getRenderedScene().size() != size)
        state.SkipWithError("the view controller drew no frame");

    double frameSeconds = 0;
    double drawSeconds = 0;
    bool frameFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool wholeFrame = (side == 0) == frameFirst;
            const auto start = Clock::now();
            if (wholeFrame)
                frame();
            else
                drawOnly();
            (wholeFrame ? frameSeconds : drawSeconds) += std::chrono::duration<double>(Clock::now() - start).count();
        }
        frameFirst = !frameFirst;
    }
    const double runs = double(state.iterations());
    state.counters["renderGL_ms"] = frameSeconds * 1e3 / runs;
    state.counters["draw_ms"] = drawSeconds * 1e3 / runs;
    state.counters["ratio"] = drawSeconds > 0 ? frameSeconds / drawSeconds : 0.0;
}
BENCHMARK(BM_OffscreenFrame)->Args({800, 600})->Args({1920, 1080})->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
