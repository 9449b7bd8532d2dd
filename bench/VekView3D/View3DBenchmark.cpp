// The engine 3D view against the plainest GL code that draws the same meshes: one vertex and index buffer per
// mesh and one hand-written Blinn-Phong program, through the same function table on the same context and
// target. Frames end with a read-back, which waits for llvmpipe, and the two sides take turns going first.
#include "tools/make-sample-planning/SampleWriter.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Surface.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/IImageSource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/PngImageCodec.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/view3d/CustomFrameBufferRenderTarget.h"
#include "vek/view3d/FullSceneViewingVolumeController.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/View3D.h"

#include "testsupport/TestMeshes.h"
#include "testsupport/gl/EglTestContext.h"
#include "testsupport/gl/GeometryLoadDriver.h"

#include <VekMesh3D/FaceVertexMesh.h>
#include <VekMesh3D/MeshNormals.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// A mesh to draw: its source and its world transform.
struct Surface
{
    // Shared by both sides: the view gets the source itself, the plain renderer reads its
    // triangles once into buffers of its own.
    std::shared_ptr<IGeometrySource> source;
    Matrix<float> world;
};

// The default sample's surfaces, written and loaded once.
std::vector<Surface> const& SampleSurfaces()
{
    // The initialiser runs on the first call and its result is kept, so later benchmarks and
    // repeated calls reuse the loaded sources.
    static std::vector<Surface> const surfaces = [] {
        int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
        // Removes the folder when the initialiser returns. The document is declared later and so
        // is destroyed earlier, while the file still exists.
        QTemporaryDir folder;
        QString const path = folder.filePath("sample.vantorel");
        QString error;
        std::string head;
        if (!SamplePlanning::writeSamplePlanning(path, SamplePlanning::SampleSize::Default, false, error, head))
            throw std::runtime_error("cannot write the default sample: " + error.toStdString());
        Model::Document document;
        if (!Loading::load(path, document, std::make_shared<Core::Progress>(false)))
            throw std::runtime_error("cannot load the default sample");
        std::vector<Surface> found;
        for (auto const& item : document.getIndex()) {
            auto const surface = std::dynamic_pointer_cast<Model::Dom::Surface>(item);
            if (!surface)
                continue;
            // Taken once per surface: a surface can yield several geometry sources, and each
            // becomes an entry of its own with the same transform.
            Matrix<float> const world(surface->getTransform());
            for (auto const& source : surface->getRenderGeometrySources())
                found.push_back({source, world});
        }
        return found;
    }();
    return surfaces;
}

// A flat sheet of 500,000 triangles facing the viewer.
std::vector<Surface> const& SheetSurfaces()
{
    static std::vector<Surface> const surfaces = [] {
        std::shared_ptr<FaceVertexMesh> const mesh = TestSupport::gridSheet(500, 500, 0.1);
        // The normals go into the render data, since both sides need them for lighting.
        std::shared_ptr<VINormals> const normals(CalculateAngleWeightedNormals(*mesh));
        return std::vector<Surface>{{TriangleSourceFVMesh::Create(mesh, CreateRenderData(normals)), Matrix<float>()}};
    }();
    return surfaces;
}

// Lighting is done in view space. The upper 3 x 3 parts of the matrices carry the normal, which
// keeps its direction right for rotations and uniform scales; its length is restored in the
// fragment shader.
constexpr char c_vertexShader[] = R"(#version 150
uniform mat4 u_viewProjection;
uniform mat4 u_world;
uniform mat4 u_view;
in vec3 a_position;
in vec3 a_normal;
out vec3 v_normal;
out vec3 v_position;
void main()
{
    vec4 world = u_world * vec4(a_position, 1.0);
    v_normal = mat3(u_view) * mat3(u_world) * a_normal;
    v_position = (u_view * world).xyz;
    gl_Position = u_viewProjection * world;
}
)";

// u_light is the direction in which the light travels, so it is negated to point at the light. The
// half vector uses (0, 0, 1) as the way to the viewer for every pixel. For the light (0.3, -0.4,
// -1) and a normal of (0, 0, 1), diffuse is about 0.89 and specular about 0.42, which gives red
// 0.1 + 0.8 * 0.89 + 0.3 * 0.42, or about 0.94. The max before pow keeps its base from going
// negative, where the result is undefined.
constexpr char c_fragmentShader[] = R"(#version 150
uniform vec3 u_light;
in vec3 v_normal;
in vec3 v_position;
out vec4 o_color;
void main()
{
    vec3 n = normalize(v_normal);
    vec3 l = normalize(-u_light);
    vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
    float diffuse = max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, h), 0.0), 32.0);
    o_color = vec4(vec3(0.1) + vec3(0.8, 0.75, 0.7) * diffuse + vec3(0.3) * specular, 1.0);
}
)";

// The plain side: buffers and a program made once, then a frame of direct GL calls. Afterwards it tells the
// engine's state cache that the state it touched must be set again.
class PlainRenderer
{
public:
    // Needs a current GL context, as all objects are made here through the current function table.
    // The geometry is read from the sources once, so later frames upload nothing but uniforms.
    explicit PlainRenderer(std::vector<Surface> const& i_surfaces)
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        m_program = gl.glCreateProgram();
        for (auto const& shader : {std::make_pair(GLenum(GL_VERTEX_SHADER), c_vertexShader),
                                   std::make_pair(GLenum(GL_FRAGMENT_SHADER), c_fragmentShader)}) {
            GLuint const name = gl.glCreateShader(shader.first);
            char const* text = shader.second;
            gl.glShaderSource(name, 1, &text, nullptr);
            gl.glCompileShader(name);
            GLint compiled = 0;
            gl.glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
            if (!compiled)
                throw std::runtime_error("plain shader does not compile");
            gl.glAttachShader(m_program, name);
            // An attached shader is only marked for deletion here; GL frees it when the program
            // goes.
            gl.glDeleteShader(name);
        }
        // Locations bound by name take effect at the next link, so both calls must stay before
        // glLinkProgram. They match the attribute indices 0 and 1 set up for each mesh.
        gl.glBindAttribLocation(m_program, 0, "a_position");
        gl.glBindAttribLocation(m_program, 1, "a_normal");
        gl.glLinkProgram(m_program);
        m_viewProjection = gl.glGetUniformLocation(m_program, "u_viewProjection");
        m_worldLocation = gl.glGetUniformLocation(m_program, "u_world");
        m_viewLocation = gl.glGetUniformLocation(m_program, "u_view");
        m_light = gl.glGetUniformLocation(m_program, "u_light");
        for (Surface const& surface : i_surfaces) {
            TestGL::LoadResult const loaded = TestGL::LoadTriangles(*surface.source);
            std::vector<float> vertices;
            // A triangle takes 18 floats: three vertices of a position and a normal with three
            // floats each. For 500,000 triangles that is 9,000,000 floats, or 36 MB.
            vertices.reserve(loaded.triangles.size() * 18);
            for (TestGL::LoadedTriangle const& triangle : loaded.triangles)
                vertices.insert(vertices.end(), triangle.begin(), triangle.end());
            // Triangles share no vertices, so the indices simply count up: triangle 0 uses 0, 1, 2
            // and triangle 1 uses 3, 4, 5.
            std::vector<GLuint> indices(loaded.triangles.size() * 3);
            for (std::size_t i = 0; i < indices.size(); ++i)
                indices[i] = GLuint(i);
            Mesh mesh;
            mesh.world = surface.world;
            mesh.count = GLsizei(indices.size());
            gl.glGenVertexArrays(1, &mesh.vao);
            // Bound before the buffers, because the vertex array records the index buffer binding
            // and the attribute pointers made while it is bound. Draw then needs to bind nothing
            // else for a mesh.
            gl.glBindVertexArray(mesh.vao);
            gl.glGenBuffers(1, &mesh.vbo);
            gl.glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                            GL_STATIC_DRAW);
            gl.glGenBuffers(1, &mesh.ibo);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
            gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                            GL_STATIC_DRAW);
            gl.glEnableVertexAttribArray(0);
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
            gl.glEnableVertexAttribArray(1);
            // A vertex is 24 bytes long and its normal starts at byte 12, right after the
            // position.
            gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                     reinterpret_cast<void const*>(3 * sizeof(float)));
            // Unbound so that a later index buffer binding elsewhere cannot change this mesh's
            // vertex array.
            gl.glBindVertexArray(0);
            m_meshes.push_back(mesh);
        }
    }

    // Deletes through the current function table, so the context that made the objects must still
    // be alive and current.
    ~PlainRenderer()
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        for (Mesh const& mesh : m_meshes) {
            gl.glDeleteVertexArrays(1, &mesh.vao);
            gl.glDeleteBuffers(1, &mesh.vbo);
            gl.glDeleteBuffers(1, &mesh.ibo);
        }
        gl.glDeleteProgram(m_program);
    }

    // Sets the state it relies on in each call, because the view may have drawn in between, and
    // issues one indexed draw per mesh. It returns without waiting for the result; callers read
    // pixels back for that.
    void Draw(unsigned i_frame_buffer, SizePixels const& i_size, Matrix<float> const& i_view,
              Matrix<float> const& i_projection, Color const& i_background, ContextState& io_state) const
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, i_frame_buffer);
        gl.glViewport(0, 0, GLsizei(i_size.GetWidth()), GLsizei(i_size.GetHeight()));
        gl.glEnable(GL_DEPTH_TEST);
        gl.glClearColor(i_background.red, i_background.green, i_background.blue, i_background.alpha);
        gl.glClearDepth(1.0);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(m_program);
        // With column vectors the view transform applies first. Multiplying here once per frame
        // saves a matrix product per vertex.
        Matrix<float> const viewProjection = i_projection * i_view;
        gl.glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, viewProjection.GetAsPtr());
        gl.glUniformMatrix4fv(m_viewLocation, 1, GL_FALSE, i_view.GetAsPtr());
        // The negation of this, (-0.3, 0.4, 1), is the vector given to the view's light, so both
        // sides are lit from the same direction.
        gl.glUniform3f(m_light, 0.3f, -0.4f, -1.0f);
        for (Mesh const& mesh : m_meshes) {
            gl.glUniformMatrix4fv(m_worldLocation, 1, GL_FALSE, mesh.world.GetAsPtr());
            gl.glBindVertexArray(mesh.vao);
            // The null pointer is an offset of 0 into the index buffer recorded in the vertex
            // array.
            gl.glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        }
        gl.glBindVertexArray(0);
        // These calls went past the engine's state cache, which would otherwise take its old
        // values for current and leave out calls it needs. Each cached state changed above has its
        // line here; a new one needs its own.
        io_state.VertexArrayBinding.Invalidate();
        io_state.FrameBufferBinding.Invalidate();
        io_state.Program.Invalidate();
        io_state.DepthTest.Invalidate();
        io_state.Viewport.Invalidate();
        io_state.ClearColor.Invalidate();
        io_state.ClearDepth.Invalidate();
    }

private:
    // Plain names without ownership, copied freely into the vector; the renderer's destructor
    // deletes the GL objects.
    struct Mesh
    {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei count = 0;
        Matrix<float> world;
    };

    GLuint m_program = 0;
    // GL ignores uniform calls for location -1, so a uniform that the linker dropped does no harm.
    GLint m_viewProjection = -1;
    GLint m_worldLocation = -1;
    GLint m_viewLocation = -1;
    GLint m_light = -1;
    std::vector<Mesh> m_meshes;
};

// A view over a custom target of an RGBA8 colour and a Depth24Stencil8 depth-stencil texture, each surface a
// Phong geometry node under a subtree of its transform, one light, fitted by a still full-scene controller.
class ViewSetup
{
public:
    // Members are initialised in the order of their declaration: device, context user, render
    // context, frame buffer. The scene and view follow, and the plain renderer comes last, when
    // the context and the sources are ready.
    ViewSetup(std::vector<Surface> const& i_surfaces, SizePixels i_size)
        : m_size(i_size), mp_device(Device::Create(std::make_unique<TestGL::EglTestContext>())),
          m_user(mp_device->GetContext()),
          mp_context(RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device))),
          mp_frameBuffer(FrameBuffer::Create(mp_device))
    {
        mp_frameBuffer->SetColorAttachment(Texture2D::Create(mp_device, i_size, i_size, KnownPixelFormat::RGBA8));
        auto const depth = Texture2D::Create(mp_device, i_size, i_size, KnownPixelFormat::Depth24Stencil8);
        // The format packs depth and stencil together, so one texture serves as both attachments.
        mp_frameBuffer->SetDepthAttachment(depth);
        mp_frameBuffer->SetStencilAttachment(depth);

        auto const root = scenegraph::Subtree::Create();
        auto const material = PhongMaterialDescription::Create();
        material->SetDiffuseColor(Color(0.8f, 0.75f, 0.7f, 1.0f));
        for (Surface const& surface : i_surfaces) {
            // Each source gets a subtree of its own to hold its transform, while all of them share
            // one material.
            auto const holder = scenegraph::Subtree::Create();
            holder->SetTransform(surface.world);
            holder->SetParent(root);
            auto const geometry = scenegraph::Geometry::Create(surface.source, surface.source);
            geometry->SetMaterialDescription(material);
            geometry->SetParent(holder);
        }
        auto const lighting = LightingSetupDescription::Create();
        // Towards the viewer, as the plain program lights.
        lighting->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(-0.3f, 0.4f, 1.0f)));

        view.SetViewingVolumeController(view3d::FullSceneViewingVolumeController::Create(false));
        view.SetRenderTarget(view3d::CustomFrameBufferRenderTarget::Create(
            mp_frameBuffer, [] {}, mp_context));
        view.SetLightingSetupDescription(lighting);
        view.SetBackground(m_background);
        view.SetSize(float(i_size.GetWidth()), float(i_size.GetHeight()));
        view.SetSceneTree(root);
        plain = std::make_unique<PlainRenderer>(i_surfaces);
    }

    // Frees the plain side's GL objects before any member is destroyed, while the device and its
    // context user still exist, whatever the order of the members.
    ~ViewSetup() { plain.reset(); }

    // Uses the camera and projection that the view holds at this moment, so both sides show the
    // same picture. The view should have run before: Compare starts with the engine side and
    // WriteFrames takes the screenshot first.
    void DrawPlain()
    {
        plain->Draw(mp_frameBuffer->GetName(), m_size, view.GetCamera()->GetViewTransform(),
                    view.GetProjectionTransform(), m_background, *mp_device->GetContextState());
    }

    // Waits for the frame: a pixel read back from the target.
    void ReadPixel()
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, mp_frameBuffer->GetName());
        unsigned char pixel[4];
        // Reading into client memory cannot return before the drawing queued earlier is finished.
        // A single pixel keeps the copy itself negligible.
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
        mp_device->GetContextState()->FrameBufferBinding.Invalidate();
    }

    // Returns the rows bottom first, as GL delivers them. A row is width * 4 bytes, a multiple of
    // four, so the default pack alignment adds no padding; 800 x 600 gives 1,920,000 bytes.
    std::vector<unsigned char> ReadAll()
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, mp_frameBuffer->GetName());
        std::vector<unsigned char> pixels(m_size.GetNbPixels() * 4);
        gl.glReadPixels(0, 0, GLsizei(m_size.GetWidth()), GLsizei(m_size.GetHeight()), GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.data());
        mp_device->GetContextState()->FrameBufferBinding.Invalidate();
        return pixels;
    }

    SizePixels m_size;
    Color m_background{0.25f, 0.5f, 0.75f, 1.0f};
    // The order of the members from here on matters: later ones are built from the device and are
    // destroyed before it.
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<FrameBuffer> mp_frameBuffer;
    view3d::View3D view;
    std::unique_ptr<PlainRenderer> plain;
};

// Runs both sides once per iteration, alternating which goes first, and reports both times and their ratio.
template <class Engine, class Reference>
void Compare(benchmark::State& io_state, Engine&& i_engine, Reference&& i_reference, char const* ip_engine_name)
{
    // One untimed run of each side keeps first-time work such as uploads out of the sums. The
    // engine goes first, as the plain side borrows the view's camera.
    i_engine();
    i_reference();
    double engineSeconds = 0;
    double referenceSeconds = 0;
    bool engineFirst = true;
    // The library's own time covers both sides together, so the counters set below are the figures
    // to compare.
    for (auto _ : io_state) {
        for (int side = 0; side < 2; ++side) {
            // With engineFirst true, side 0 is the engine and side 1 the reference. After the
            // flip, side 0 compares true with false and is the reference, and side 1 is the
            // engine.
            bool const engine = (side == 0) == engineFirst;
            auto const start = Clock::now();
            if (engine)
                i_engine();
            else
                i_reference();
            double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (engine ? engineSeconds : referenceSeconds) += seconds;
        }
        engineFirst = !engineFirst;
    }
    double const runs = double(io_state.iterations());
    // Mean milliseconds per run: 0.25 s over 10 iterations gives 25.
    io_state.counters[std::string(ip_engine_name) + "_ms"] = engineSeconds * 1e3 / runs;
    io_state.counters["plain_ms"] = referenceSeconds * 1e3 / runs;
    // Above 1 the engine is slower than the plain code; a reference time of 0 gives 0 instead of a
    // division by zero.
    io_state.counters["ratio"] = referenceSeconds > 0 ? engineSeconds / referenceSeconds : 0.0;
}

// Both sides' frames as PNG files in the working folder's test-output/, to look at what was measured.
void WriteFrames(ViewSetup& io_setup, std::string const& i_name)
{
    std::filesystem::create_directories("test-output");
    io_setup.view.Invalidate();
    // A null screenshot just leaves out the view's file; the plain frame is still written.
    if (auto const image = io_setup.view.MakeScreenshot())
        PngImageCodec::Encode(*image, "test-output/" + i_name + ".view.png");
    io_setup.DrawPlain();
    std::vector<unsigned char> const pixels = io_setup.ReadAll();
    std::size_t const stride = io_setup.m_size.GetWidth() * 4;
    // The image source takes over an array held by a unique pointer, so the pixels are copied out
    // of the vector.
    auto p_bytes = std::make_unique<unsigned char[]>(pixels.size());
    std::copy(pixels.begin(), pixels.end(), p_bytes.get());
    MemoryImageSource<unsigned char[]> const image(io_setup.m_size, true, KnownPixelFormat::RGBA8, std::move(p_bytes),
                                                   pixels.size(), stride);
    PngImageCodec::Encode(image, "test-output/" + i_name + ".plain.png");
}

// The speed target: a full frame of the default sample, the view's Draw against the plain draw, at most 1.5x.
void BM_SampleFrame(benchmark::State& io_state)
{
    ViewSetup setup(SampleSurfaces(), SizePixels(io_state.range(0), io_state.range(1)));
    // Runs before the timing. The name carries the width alone, so sizes of equal width would
    // overwrite each other's files.
    WriteFrames(setup, "SampleFrame" + std::to_string(io_state.range(0)));
    Compare(
        io_state,
        [&setup] {
            // Marks the view as changed, so that Draw renders a full frame each time and not an
            // idle pass.
            setup.view.Invalidate();
            setup.view.Draw();
            setup.ReadPixel();
        },
        [&setup] {
            setup.DrawPlain();
            setup.ReadPixel();
        },
        "view");
    // Counts geometry sources, which can be more than the document's surfaces.
    io_state.counters["surfaces"] = double(SampleSurfaces().size());
}
// An even number of iterations lets each side go first equally often, five times here.
BENCHMARK(BM_SampleFrame)->Args({800, 600})->Args({1920, 1080})->Iterations(10)->Unit(benchmark::kMillisecond);

// Draw plus MakeScreenshot of 500,000 triangles against the plain draw and a read-back of the whole frame.
void BM_SheetDrawAndScreenshot(benchmark::State& io_state)
{
    ViewSetup setup(SheetSurfaces(), SizePixels(io_state.range(0), io_state.range(1)));
    Compare(
        io_state,
        [&setup] {
            setup.view.Invalidate();
            setup.view.Draw();
            benchmark::DoNotOptimize(setup.view.MakeScreenshot());
        },
        [&setup] {
            // Two plain draws stand against the view's two calls, Draw and MakeScreenshot. GL
            // works in order, so the read-back waits for both.
            setup.DrawPlain();
            setup.DrawPlain();
            benchmark::DoNotOptimize(setup.ReadAll());
        },
        "view");
}
BENCHMARK(BM_SheetDrawAndScreenshot)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Picks on the same sheet: the view renders a 65 x 65 map around the position. The plain side draws the same
// buffers into a 65 x 65 viewport and reads it back.
void BM_SheetPick(benchmark::State& io_state)
{
    ViewSetup setup(SheetSurfaces(), SizePixels(800, 600));
    float const x = 400.0f;
    float const y = 300.0f;
    Compare(
        io_state, [&setup, x, y] { benchmark::DoNotOptimize(setup.view.Pick(x, y, 0.0f)); },
        [&setup] {
            // The camera and projection stay those of the full view, so the whole scene is scaled
            // into the 65 x 65 pixels at the lower left and every triangle is still processed. The
            // clear ignores the viewport and covers the whole target.
            setup.plain->Draw(setup.mp_frameBuffer->GetName(), SizePixels(65, 65),
                              setup.view.GetCamera()->GetViewTransform(), setup.view.GetProjectionTransform(),
                              setup.m_background, *setup.mp_device->GetContextState());
            GLFunctions const& gl = GetCurrentGLFunctions();
            std::vector<unsigned char> pixels(65 * 65 * 4);
            // Draw leaves the frame buffer bound and has already invalidated its cache entry, so
            // nothing needs binding here. The map is 65 * 65 * 4 = 16,900 bytes.
            gl.glReadPixels(0, 0, 65, 65, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            benchmark::DoNotOptimize(pixels);
        },
        "pick");
    // Derived from the mean time of a pick: 4 ms gives 250 picks per second. A mean of 0 gives 0.
    io_state.counters["picks_per_s"] =
        io_state.counters["pick_ms"] > 0 ? 1000.0 / double(io_state.counters["pick_ms"]) : 0.0;
}
BENCHMARK(BM_SheetPick)->Iterations(20)->Unit(benchmark::kMillisecond);

// A refresh with nothing to redraw: one queue pass and one tick, against running the queue and counting.
void BM_IdleDraw(benchmark::State& io_state)
{
    ViewSetup setup(SheetSurfaces(), SizePixels(64, 64));
    // Draws the pending first frame, so that the calls measured later find nothing to redraw.
    setup.view.Draw();
    long ticks = 0;
    Compare(
        io_state, [&setup] { benchmark::DoNotOptimize(setup.view.Draw()); },
        [&setup, &ticks] {
            // Runs the view's own queue, so both sides go through the same one and the difference
            // is what Draw adds to it.
            setup.view.GetTaskQueue()->RunQueuedTasks();
            benchmark::DoNotOptimize(++ticks);
        },
        "draw");
}
// The unit here applies to the library's own time. The counters stay in milliseconds, so a draw of
// 500 ns shows as 0.0005.
BENCHMARK(BM_IdleDraw)->Iterations(100000)->Unit(benchmark::kNanosecond);

} // namespace
