// The 3D frame of the default sample planning on llvmpipe: the 3D pane's surfaces with their materials and two
// lights, drawn through the scene graph, the render visitor and its passes, against the plainest GL code that does
// the same work on the same context and target. Four frames per iteration, taking turns at going first: the
// engine's opaque frame (every surface at opacity 1) and the plain opaque draw (one buffer per mesh, one
// Blinn-Phong program, back faces culled); the engine's frame with the document's opacities and the plain
// four-layer depth peeling of the same surfaces (two frame buffers, a depth texture per layer, one program). Each
// frame is timed from its clear to the return of glFinish; medians are reported, with the three ratios. The plain
// side draws indexed meshes of the same vertices, as the engine's buffers hold them.
#include "tools/make-sample-planning/SampleWriter.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Surface.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"
#include "vek/view3d/CustomFrameBufferRenderTarget.h"
#include "vek/view3d/FullSceneViewingVolumeController.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/View3D.h"

#include "testsupport/gl/EglTestContext.h"
#include "testsupport/gl/GeometryLoadDriver.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using namespace vek;
using SampleFrameClock = std::chrono::steady_clock;

// Both sides clear to this colour, so their frames start from the same picture.
Color const c_sampleFrameBackground(1.0f, 1.0f, 1.0f, 1.0f);

// One drawn surface: a geometry node of the 3D pane with its world transform and front material.
struct SampleFrameMesh
{
    std::shared_ptr<IGeometrySource> source;
    Matrix<float> world;
    // Shared with the scene node, not copied; the plain renderer reads colours, smoothness and
    // opacity from it at each draw.
    std::shared_ptr<PhongBasedMaterialDescription const> material;
};

// A scene as the 3D pane builds it: the presenters' sub-trees under one root, kept after the presenters are gone
// so that later changes of the document do not reach them.
struct SampleFrameScene
{
    std::shared_ptr<scenegraph::Subtree> root;
    // The surfaces under root once more as a flat list: the engine side walks root, while the
    // plain side is built from such a list.
    std::vector<SampleFrameMesh> meshes;
};

// Builds one sub-tree per visible surface and lists its geometry nodes. Throws when a node's
// material is not Phong-based, since the plain shader has no counterpart for it.
SampleFrameScene PresentSurfaces(std::vector<std::shared_ptr<Model::Dom::Surface>> const& i_surfaces)
{
    SampleFrameScene scene;
    scene.root = scenegraph::Subtree::Create();
    for (auto const& surface : i_surfaces) {
        if (!surface->isVisible())
            continue;
        std::shared_ptr<scenegraph::Subtree> subtree;
        {
            // The presenter lives only in this block. The sub-tree is kept by its own shared
            // pointer and gets its parent after the presenter is gone, so the link to the root
            // does not depend on what the presenter does when it is destroyed.
            auto const presenter = ViewPanes::View3d::Scene3dSurfacePresenter::create(surface, scene.root);
            subtree = presenter->getRenderGeometryRoot();
        }
        subtree->SetParent(scene.root);
        for (auto const& node : *subtree) {
            auto const geometry = std::dynamic_pointer_cast<scenegraph::Geometry>(node);
            auto const material =
                std::dynamic_pointer_cast<PhongBasedMaterialDescription>(geometry->GetMaterialDescription());
            if (!material)
                throw std::runtime_error("a surface without a Phong-based material");
            scene.meshes.push_back({geometry->GetGeometrySource(), subtree->GetTransform(), material});
        }
    }
    return scene;
}

// The default sample, written by the project's tool and loaded once; its opaque and its default-opacity scene.
struct SampleFrameData
{
    std::unique_ptr<Model::Document> document;
    SampleFrameScene transparent;
    SampleFrameScene opaque;
    std::size_t transparentMeshes = 0;
};

// Builds the data at the first call and returns the same object afterwards. An exception leaves
// p_data unset and the next call runs the lambda again, while the application object, a static of
// its own, is not made twice.
SampleFrameData const& SampleData()
{
    // Never destroyed: scene nodes leave a per-thread table when they go, and the main thread's thread-local
    // storage is gone before static destructors run, so a destructor at exit read freed memory.
    static SampleFrameData const* const p_data = [] {
        // QCoreApplication keeps a reference to argc and the argv pointers for as long as it
        // lives, so these are static.
        static int argc = 1;
        static char name[] = "bench_VekGfxSampleFrame";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* const application = new QCoreApplication(argc, argv);
        benchmark::DoNotOptimize(application);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
        // The folder and the sample in it are deleted when the lambda returns; by then the
        // document has been loaded.
        QTemporaryDir folder;
        QString const path = folder.filePath("sample.vantorel");
        QString error;
        std::string head;
        if (!SamplePlanning::writeSamplePlanning(path, SamplePlanning::SampleSize::Default, false, error, head))
            throw std::runtime_error("cannot write the default sample: " + error.toStdString());
        SampleFrameData loaded;
        loaded.document = std::make_unique<Model::Document>();
        if (!Loading::load(path, *loaded.document, std::make_shared<Core::Progress>(false)))
            throw std::runtime_error("cannot load the default sample");
        std::vector<std::shared_ptr<Model::Dom::Surface>> surfaces;
        for (auto const& item : loaded.document->getIndex())
            if (auto const surface = std::dynamic_pointer_cast<Model::Dom::Surface>(item))
                surfaces.push_back(surface);
        // The order counts: this scene has to be built with the document's opacities before the
        // loop below sets them all to 1 for the opaque scene.
        loaded.transparent = PresentSurfaces(surfaces);
        for (auto const& surface : surfaces)
            surface->setOpacity(1.0);
        loaded.opaque = PresentSurfaces(surfaces);
        for (SampleFrameMesh const& mesh : loaded.transparent.meshes)
            if (mesh.material->GetOpacity() < 1.0f)
                ++loaded.transparentMeshes;
        return new SampleFrameData(std::move(loaded));
    }();
    return *p_data;
}

// llvmpipe reads its thread count when its screen is made: a different count takes a new display initialisation.
// Only between benchmarks, when no context of this process is left.
void UseLlvmpipeThreads(bool i_single)
{
    // -1 means that no count has been chosen yet; the first call therefore skips the display
    // shutdown and only sets the variable.
    static int s_current = -1;
    int const wanted = i_single ? 1 : 0;
    if (s_current == wanted)
        return;
    if (s_current != -1) {
        // An extension function need not be exported by the library, so its address is asked for
        // at run time; if it is null, the display is left running.
        auto const getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            eglTerminate(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
    }
    // The value 1 asks for a single thread; without the variable llvmpipe chooses its own count.
    if (i_single)
        setenv("LP_NUM_THREADS", "1", 1);
    else
        unsetenv("LP_NUM_THREADS");
    s_current = wanted;
}

// Compiles and links a program and returns its name, which the caller has to delete. The place of
// a name in i_attributes becomes its attribute location: for a_position and a_normal these are 0
// and 1, which the vertex array setup relies on. A failed compile or link throws, for a compile
// with the driver's log.
GLuint CompileProgram(char const* ip_vertex, char const* ip_fragment, std::vector<char const*> const& i_attributes)
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    GLuint const program = gl.glCreateProgram();
    for (auto const& shader : {std::make_pair(GLenum(GL_VERTEX_SHADER), ip_vertex),
                               std::make_pair(GLenum(GL_FRAGMENT_SHADER), ip_fragment)}) {
        GLuint const name = gl.glCreateShader(shader.first);
        char const* text = shader.second;
        gl.glShaderSource(name, 1, &text, nullptr);
        gl.glCompileShader(name);
        GLint compiled = 0;
        gl.glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            char log[2048] = {};
            gl.glGetShaderInfoLog(name, sizeof(log), nullptr, log);
            throw std::runtime_error(std::string("plain shader does not compile: ") + log);
        }
        gl.glAttachShader(program, name);
        gl.glDeleteShader(name);
    }
    for (std::size_t i = 0; i < i_attributes.size(); ++i)
        gl.glBindAttribLocation(program, GLuint(i), i_attributes[i]);
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        throw std::runtime_error("plain program does not link");
    return program;
}

// Normal and position go to the fragment shader in view space, where the eye is at the origin: the
// direction to the eye is then just the negated position. The light directions are used in the
// same space without a transform.
constexpr char c_plainVertexShader[] = R"(#version 150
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

// Blinn-Phong with two directional lights, premultiplied by the opacity; when peeling, only fragments behind the
// previous layer's depth survive.
constexpr char c_plainFragmentShader[] = R"(
uniform vec3 u_lightDirection[2];
uniform vec3 u_lightColor[2];
uniform vec3 u_ambient;
uniform vec3 u_diffuse;
uniform vec3 u_specular;
uniform float u_shininess;
uniform float u_opacity;
uniform int u_peel;
uniform sampler2DShadow u_previousDepth;
uniform vec2 u_pixelToTexture;
in vec3 v_normal;
in vec3 v_position;
out vec4 o_color;
void main()
{
#ifdef PEELING
    if (u_peel != 0 && texture(u_previousDepth, vec3(gl_FragCoord.xy * u_pixelToTexture, gl_FragCoord.z - 0.00002)) == 0.0)
        discard;
#endif
    vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
    vec3 toEye = normalize(-v_position);
    vec3 color = u_ambient;
    for (int i = 0; i < 2; ++i) {
        vec3 l = normalize(u_lightDirection[i]);
        vec3 h = normalize(l + toEye);
        color += u_lightColor[i] * (u_diffuse * max(dot(n, l), 0.0) + u_specular * pow(max(dot(n, h), 0.0), u_shininess));
    }
    o_color = vec4(color * u_opacity, u_opacity);
}
)";

constexpr char c_compositeVertexShader[] = R"(#version 150
in vec2 a_corner;
out vec2 v_texture;
uniform vec2 u_textureScale;
void main()
{
    v_texture = (a_corner * 0.5 + 0.5) * u_textureScale;
    gl_Position = vec4(a_corner, 0.0, 1.0);
}
)";

constexpr char c_compositeFragmentShader[] = R"(#version 150
uniform sampler2D u_color;
in vec2 v_texture;
out vec4 o_color;
void main()
{
    o_color = texture(u_color, v_texture);
}
)";

// The plain side: buffers, programs and the peeling targets made once, then frames of direct GL calls through the
// engine's function table. Afterwards it tells the engine's state cache that what it touched must be set again.
class PlainSampleRenderer
{
public:
    // Needs a current GL context, as do Draw and the destructor, because the functions come from
    // GetCurrentGLFunctions.
    PlainSampleRenderer(SampleFrameScene const& i_scene, SizePixels const& i_size) : m_size(i_size)
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        std::string const version = "#version 150\n";
        // GLSL wants the version line first, so the define for the peeling variant goes between it
        // and the shared body. The opaque program is built without the peeling test and so does
        // not pay for it.
        std::string const opaqueText = version + c_plainFragmentShader;
        std::string const peelingText = version + "#define PEELING\n" + c_plainFragmentShader;
        m_opaque.program = CompileProgram(c_plainVertexShader, opaqueText.c_str(), {"a_position", "a_normal"});
        m_transparent.program = CompileProgram(c_plainVertexShader, peelingText.c_str(), {"a_position", "a_normal"});
        // The position in this list is the index used in Draw and DrawMeshes, for example 1 for
        // u_world and 9 for u_opacity, so a new name belongs at the end. A uniform that a program
        // does not use gets location -1, which the glUniform calls ignore.
        for (Pass* pass : {&m_opaque, &m_transparent})
            for (char const* uniform :
                 {"u_viewProjection", "u_world", "u_view", "u_lightDirection", "u_lightColor", "u_ambient", "u_diffuse",
                  "u_specular", "u_shininess", "u_opacity", "u_peel", "u_previousDepth", "u_pixelToTexture"})
                pass->locations.push_back(gl.glGetUniformLocation(pass->program, uniform));
        m_composite = CompileProgram(c_compositeVertexShader, c_compositeFragmentShader, {"a_corner"});

        // The opacity at this moment decides in which pass a mesh is stored: below 1 it goes to
        // the transparent one. Vertices are shared only within a mesh.
        for (SampleFrameMesh const& surface : i_scene.meshes) {
            // Corners of one position and normal are one vertex, as in the engine's shared-vertex buffers.
            TestGL::LoadResult const loaded = TestGL::LoadTriangles(*surface.source);
            std::vector<float> vertices;
            std::vector<GLuint> indices;
            std::unordered_map<std::string, GLuint> known;
            for (TestGL::LoadedTriangle const& triangle : loaded.triangles)
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    // A triangle holds 18 floats, six per corner: position, then normal.
                    float const* const vertex = triangle.data() + 6 * corner;
                    // The key is the 24 raw bytes, so corners merge only when they match bit for
                    // bit; 0.0 and -0.0 stay apart.
                    std::string const key(reinterpret_cast<char const*>(vertex), 6 * sizeof(float));
                    // The number offered is that of the next new vertex: with 12 floats stored it
                    // is 2. For a known key emplace keeps the old number, and that one goes into
                    // the index list.
                    auto const found = known.emplace(key, GLuint(vertices.size() / 6));
                    if (found.second)
                        vertices.insert(vertices.end(), vertex, vertex + 6);
                    indices.push_back(found.first->second);
                }
            Mesh mesh;
            mesh.world = surface.world;
            mesh.count = GLsizei(indices.size());
            mesh.material = surface.material;
            gl.glGenVertexArrays(1, &mesh.vao);
            gl.glBindVertexArray(mesh.vao);
            gl.glGenBuffers(1, &mesh.vbo);
            gl.glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                            GL_STATIC_DRAW);
            gl.glGenBuffers(1, &mesh.ibo);
            // The index buffer binding is part of the vertex array object, so that object has to
            // be bound here; DrawMeshes later binds no buffer itself.
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
            gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                            GL_STATIC_DRAW);
            gl.glEnableVertexAttribArray(0);
            // Each vertex takes 24 bytes, with the normal 12 bytes in.
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
            gl.glEnableVertexAttribArray(1);
            gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                     reinterpret_cast<void const*>(3 * sizeof(float)));
            (surface.material->GetOpacity() < 1.0f ? m_transparent : m_opaque).meshes.push_back(mesh);
        }

        // One triangle that reaches past the viewport: its part inside -1 to 1 on both axes is the
        // whole viewport, without the seam that two triangles would have.
        float const corners[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
        gl.glGenVertexArrays(1, &m_quad.vao);
        gl.glBindVertexArray(m_quad.vao);
        gl.glGenBuffers(1, &m_quad.vbo);
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_quad.vbo);
        gl.glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        gl.glBindVertexArray(0);

        GLsizei const width = GLsizei(i_size.GetWidth());
        GLsizei const height = GLsizei(i_size.GetHeight());
        gl.glGenTextures(1, &m_layerColor);
        gl.glBindTexture(GL_TEXTURE_2D, m_layerColor);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has no mipmaps, and the default minifying filter would need them to make it
        // complete.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glGenTextures(2, m_layerDepth.data());
        gl.glGenFramebuffers(2, m_layerFrameBuffer.data());
        for (int layer = 0; layer < 2; ++layer) {
            gl.glBindTexture(GL_TEXTURE_2D, m_layerDepth[layer]);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                            GL_UNSIGNED_INT_24_8, nullptr);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // Sampling compares instead of returning the depth: the result is 1 when the reference
            // is greater than the stored value and 0 otherwise. The shader's reference is the
            // fragment's depth less 0.00002, so with 0.5 stored a fragment at 0.50001 is discarded
            // as the same surface and one at 0.50003 is kept.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_GREATER);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, m_layerFrameBuffer[layer]);
            // Both frame buffers share one colour texture, so the layers add up in it while the
            // depth alternates.
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_layerColor, 0);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, m_layerDepth[layer],
                                      0);
            if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                throw std::runtime_error("plain layer frame buffer is not complete");
        }
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Mesh and Pass have no destructors that free GL objects, so the names are deleted here.
    ~PlainSampleRenderer()
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        for (Pass const* pass : {&m_opaque, &m_transparent})
            for (Mesh const& mesh : pass->meshes) {
                gl.glDeleteVertexArrays(1, &mesh.vao);
                gl.glDeleteBuffers(1, &mesh.vbo);
                gl.glDeleteBuffers(1, &mesh.ibo);
            }
        gl.glDeleteVertexArrays(1, &m_quad.vao);
        gl.glDeleteBuffers(1, &m_quad.vbo);
        gl.glDeleteFramebuffers(2, m_layerFrameBuffer.data());
        gl.glDeleteTextures(2, m_layerDepth.data());
        gl.glDeleteTextures(1, &m_layerColor);
        gl.glDeleteProgram(m_opaque.program);
        gl.glDeleteProgram(m_transparent.program);
        gl.glDeleteProgram(m_composite);
    }

    // Opaque: every surface once, back faces culled. Peeled: the opaque surfaces, then four layers of the
    // transparent ones (both sides), composited over the target.
    void Draw(GLuint i_target, Matrix<float> const& i_view, Matrix<float> const& i_projection,
              LightingSetupDescription const& i_lighting, bool i_peeled, ContextState& io_state) const
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        GLsizei const width = GLsizei(m_size.GetWidth());
        GLsizei const height = GLsizei(m_size.GetHeight());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, i_target);
        gl.glViewport(0, 0, width, height);
        // A clear obeys the colour mask, so all channels are opened first.
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glClearColor(c_sampleFrameBackground.red, c_sampleFrameBackground.green, c_sampleFrameBackground.blue,
                        c_sampleFrameBackground.alpha);
        gl.glClearDepth(1.0);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LESS);
        gl.glDisable(GL_BLEND);
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
        Matrix<float> const viewProjection = i_projection * i_view;
        float directions[6] = {};
        float colors[6] = {};
        // The uniform arrays have room for two lights; further ones are ignored and a missing one
        // keeps the colour 0.
        for (std::size_t light = 0; light < 2 && light < i_lighting.GetNumberOfLightsources(); ++light) {
            DirectionalLightsource const& source = i_lighting.GetLightsource(light);
            for (int axis = 0; axis < 3; ++axis)
                directions[3 * light + axis] = source.GetDirection()[axis];
            colors[3 * light] = source.GetColor().red;
            colors[3 * light + 1] = source.GetColor().green;
            colors[3 * light + 2] = source.GetColor().blue;
        }
        // Uniform values belong to a program, so both get the frame's matrices and lights. The
        // opaque program comes last and therefore stays in use for the DrawMeshes calls that
        // follow.
        for (Pass const* pass : {&m_transparent, &m_opaque}) {
            std::vector<GLint> const& locations = pass->locations;
            gl.glUseProgram(pass->program);
            gl.glUniformMatrix4fv(locations[0], 1, GL_FALSE, viewProjection.GetAsPtr());
            gl.glUniformMatrix4fv(locations[2], 1, GL_FALSE, i_view.GetAsPtr());
            gl.glUniform3fv(locations[3], 2, directions);
            gl.glUniform3fv(locations[4], 2, colors);
            gl.glUniform1i(locations[10], 0);
            gl.glUniform1i(locations[11], 0);
            // Turns a pixel centre into the texture coordinate of the same texel: at a width of
            // 1024, 0.5 becomes 0.5 / 1024.
            gl.glUniform2f(locations[12], 1.0f / float(width), 1.0f / float(height));
        }
        DrawMeshes(m_opaque, m_opaque.meshes, false);
        // In the opaque frame the transparent meshes are drawn by the opaque program too, with
        // opacity 1.
        if (!i_peeled)
            DrawMeshes(m_opaque, m_transparent.meshes, true);
        if (i_peeled && !m_transparent.meshes.empty()) {
            gl.glUseProgram(m_transparent.program);
            gl.glDisable(GL_CULL_FACE);
            gl.glActiveTexture(GL_TEXTURE0);
            for (int layer = 0; layer < 4; ++layer) {
                GLuint const frameBuffer = m_layerFrameBuffer[layer % 2];
                gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, i_target);
                gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer);
                // Each layer starts from the depth of the opaque surfaces, so that transparent
                // fragments behind them fail the depth test. A depth blit needs equal formats and
                // GL_NEAREST; target and layers both use 24-bit depth with 8-bit stencil.
                gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                                     GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
                gl.glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
                gl.glDepthFunc(GL_LESS);
                if (layer == 0) {
                    gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                    // Only the colour is cleared, because the depth has just been copied and is
                    // needed. Alpha 0 means that nothing is covered yet.
                    gl.glClear(GL_COLOR_BUFFER_BIT);
                    DrawMeshes(m_transparent, m_transparent.meshes, false);
                    continue;
                }
                // The depth of the layer before: layer 1 draws into buffer 1 and samples depth 0,
                // layer 2 draws into buffer 0 and samples depth 1. A texture must not be sampled
                // while it is attached to the frame buffer being drawn to.
                gl.glBindTexture(GL_TEXTURE_2D, m_layerDepth[(layer + 1) % 2]);
                // The first of two passes writes only depth and leaves the nearest fragment that
                // lies behind the previous layer.
                gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                gl.glUniform1i(m_transparent.locations[10], 1);
                DrawMeshes(m_transparent, m_transparent.meshes, false);
                gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                gl.glUniform1i(m_transparent.locations[10], 0);
                gl.glEnable(GL_BLEND);
                // Front-to-back blending of premultiplied colours: a new layer counts only for
                // what the layers in front let through. Two layers of alpha 0.5 give 0.5 + 0.5 *
                // 0.5 = 0.75.
                gl.glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
                // The second pass draws colour just where the depth equals the one found before.
                // This relies on both passes using the same program, so that they compute the same
                // depth.
                gl.glDepthFunc(GL_EQUAL);
                DrawMeshes(m_transparent, m_transparent.meshes, false);
                gl.glDisable(GL_BLEND);
            }
            gl.glBindTexture(GL_TEXTURE_2D, m_layerColor);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, i_target);
            // The triangle has a depth of its own, which nearer opaque surfaces could hide, so the
            // test is off.
            gl.glDisable(GL_DEPTH_TEST);
            gl.glEnable(GL_BLEND);
            gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.glUseProgram(m_composite);
            gl.glBindVertexArray(m_quad.vao);
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
            gl.glDisable(GL_BLEND);
            gl.glBindTexture(GL_TEXTURE_2D, 0);
        }
        gl.glBindVertexArray(0);
        gl.glDepthFunc(GL_LESS);
        gl.glDisable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, i_target);
        InvalidateEngineState(io_state);
    }

private:
    // Plain names and a count, copied by value; m_quad uses only vao and vbo.
    struct Mesh
    {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei count = 0;
        Matrix<float> world;
        std::shared_ptr<PhongBasedMaterialDescription const> material;
    };

    struct Pass
    {
        GLuint program = 0;
        std::vector<GLint> locations;
        std::vector<Mesh> meshes;
    };

    // Each mesh drawn with its material by the pass's program, which is in use.
    void DrawMeshes(Pass const& i_pass, std::vector<Mesh> const& i_meshes, bool i_opaque) const
    {
        std::vector<GLint> const& locations = i_pass.locations;
        GLFunctions const& gl = GetCurrentGLFunctions();
        for (Mesh const& mesh : i_meshes) {
            PhongBasedMaterialDescription const& material = *mesh.material;
            gl.glUniformMatrix4fv(locations[1], 1, GL_FALSE, mesh.world.GetAsPtr());
            gl.glUniform3f(locations[5], material.GetAmbientColor().red, material.GetAmbientColor().green,
                           material.GetAmbientColor().blue);
            gl.glUniform3f(locations[6], material.GetDiffuseColor().red, material.GetDiffuseColor().green,
                           material.GetDiffuseColor().blue);
            gl.glUniform3f(locations[7], material.GetSpecularColor().red, material.GetSpecularColor().green,
                           material.GetSpecularColor().blue);
            // Smoothness 0 gives exponent 1, 0.5 gives 64.5 and 1 gives 128.
            gl.glUniform1f(locations[8], 1.0f + 127.0f * material.GetSmoothness());
            gl.glUniform1f(locations[9], i_opaque ? 1.0f : std::min(material.GetOpacity(), 1.0f));
            gl.glBindVertexArray(mesh.vao);
            // With an element buffer bound, the last argument is a byte offset into it, so null
            // means its start.
            gl.glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        }
    }

    // Draw calls GL directly, so the values the engine's cache remembers may no longer hold, and
    // the engine could leave out a call it takes for redundant. Any further state that Draw starts
    // to change has to be added here.
    static void InvalidateEngineState(ContextState& io_state)
    {
        io_state.VertexArrayBinding.Invalidate();
        io_state.FrameBufferBinding.Invalidate();
        for (auto& binding : io_state.TextureBindings)
            binding.Invalidate();
        io_state.ActiveTextureUnit.Invalidate();
        io_state.Program.Invalidate();
        io_state.DepthTest.Invalidate();
        io_state.DepthFunc.Invalidate();
        io_state.Viewport.Invalidate();
        io_state.CullFace.Invalidate();
        io_state.CullFaceMode.Invalidate();
        io_state.Blend.Invalidate();
        io_state.BlendFunction.Invalidate();
        io_state.ColorMask.Invalidate();
        io_state.ClearColor.Invalidate();
        io_state.ClearDepth.Invalidate();
        io_state.ClearStencil.Invalidate();
    }

    SizePixels m_size;
    // The opaque surfaces with the plain program; the transparent ones with the same program and the peeling test.
    Pass m_opaque;
    Pass m_transparent;
    GLuint m_composite = 0;
    Mesh m_quad;
    GLuint m_layerColor = 0;
    // One depth texture and one frame buffer for even layers, and one of each for odd layers.
    std::array<GLuint, 2> m_layerDepth{};
    std::array<GLuint, 2> m_layerFrameBuffer{};
};

// The target (RGBA8 colour, a 24/8 depth-stencil texture), the camera of a 3D view fitted to the scene, one
// render visitor per scene and the plain renderer, all on one context.
class SampleFrameSetup
{
public:
    // The members are initialised in the order of their declaration: the device, then the use of
    // its context, then what needs that context. A new GL member belongs after m_user.
    explicit SampleFrameSetup(SizePixels const& i_size)
        : m_size(i_size), mp_device(Device::Create(std::make_unique<TestGL::EglTestContext>())),
          m_user(mp_device->GetContext()),
          mp_context(RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device))),
          mp_target(FrameBuffer::Create(mp_device)), mp_lighting(LightingSetupDescription::Create())
    {
        SampleFrameData const& data = SampleData();
        mp_target->SetColorAttachment(Texture2D::Create(mp_device, i_size, i_size, KnownPixelFormat::RGBA8));
        auto const depth = Texture2D::Create(mp_device, i_size, i_size, KnownPixelFormat::Depth24Stencil8);
        mp_target->SetDepthAttachment(depth);
        mp_target->SetStencilAttachment(depth);
        // The 3D pane's two lights.
        mp_lighting->AddLightsource(
            DirectionalLightsource(Color(1.0f, 1.0f, 1.0f, 1.0f), Vector<float, 3>(0.5f, 0.5f, 1.0f)));
        mp_lighting->AddLightsource(
            DirectionalLightsource(Color(0.3f, 0.3f, 0.4f, 1.0f), Vector<float, 3>(-0.2f, 0.0f, -0.1f)));

        // This view serves only to get the two matrices: it is drawn once with the opaque scene
        // and then asked for its camera and projection. Both scenes and both sides use these, so
        // all four frames have the same viewpoint.
        view3d::View3D view;
        view.SetViewingVolumeController(view3d::FullSceneViewingVolumeController::Create(false));
        view.SetRenderTarget(view3d::CustomFrameBufferRenderTarget::Create(
            mp_target, [] {}, mp_context));
        view.SetLightingSetupDescription(mp_lighting);
        view.SetBackground(c_sampleFrameBackground);
        view.SetSize(float(i_size.GetWidth()), float(i_size.GetHeight()));
        view.SetSceneTree(data.opaque.root);
        view.Draw();
        m_view = view.GetCamera()->GetViewTransform();
        m_projection = view.GetProjectionTransform();

        mp_opaqueVisitor = std::make_unique<treequencer::SimpleRenderVisitor>(mp_context, mp_lighting);
        mp_transparentVisitor = std::make_unique<treequencer::SimpleRenderVisitor>(mp_context, mp_lighting);
        // Built from the scene with the document's opacities, which split the meshes into two
        // passes; the opaque frame overrides the opacity in DrawMeshes.
        mp_plain = std::make_unique<PlainSampleRenderer>(data.transparent, i_size);
        // The target stays pushed for as long as the setup lives, matched by the pop in the
        // destructor.
        mp_device->FrameBuffers.Push(mp_target);
    }

    ~SampleFrameSetup()
    {
        mp_device->FrameBuffers.Pop();
        // This deletes GL objects, which has to happen while m_user still exists.
        mp_plain.reset();
    }

    // Sets the matrices, clears, walks the chosen scene with the visitor kept for it, and lets the
    // visitor finish with PostProcess, which has to follow the walk. The clear is part of the
    // timed work, as it is in the plain renderer.
    void DrawEngine(bool i_transparent)
    {
        mp_device->SetView(m_view);
        mp_device->SetProjection(m_projection);
        mp_device->Clear(c_sampleFrameBackground, 1.0, 0);
        SampleFrameData const& data = SampleData();
        treequencer::SimpleRenderVisitor& visitor = i_transparent ? *mp_transparentVisitor : *mp_opaqueVisitor;
        (i_transparent ? data.transparent : data.opaque).root->Accept(visitor);
        visitor.PostProcess();
        Finish();
    }

    void DrawPlain(bool i_peeled)
    {
        mp_plain->Draw(mp_target->GetName(), m_view, m_projection, *mp_lighting, i_peeled,
                       *mp_device->GetContextState());
        Finish();
    }

private:
    // Both sides end here, so both times include the commit of the cached state and glFinish,
    // which returns only when the GL has done all its work. Without it the clock could stop while
    // drawing is still under way.
    void Finish()
    {
        mp_device->GetContextState()->Commit();
        GetCurrentGLFunctions().glFinish();
    }

    SizePixels m_size;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<FrameBuffer> mp_target;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
    Matrix<float> m_view;
    Matrix<float> m_projection;
    std::unique_ptr<treequencer::SimpleRenderVisitor> mp_opaqueVisitor;
    std::unique_ptr<treequencer::SimpleRenderVisitor> mp_transparentVisitor;
    std::unique_ptr<PlainSampleRenderer> mp_plain;
};

// Takes a copy, because nth_element reorders the values. For an even count the result is the upper
// of the two middle values: with 30 values index 15, the 16th smallest. No values give 0.
double Median(std::vector<double> i_values)
{
    if (i_values.empty())
        return 0.0;
    std::size_t const middle = i_values.size() / 2;
    std::nth_element(i_values.begin(), i_values.begin() + std::ptrdiff_t(middle), i_values.end());
    return i_values[middle];
}

// Arguments: width, height, and 1 for one llvmpipe thread (0: all of them).
void BM_SampleFrame(benchmark::State& io_state)
{
    // Has to come before setup makes its context; the context of the run before went with that
    // run's setup.
    UseLlvmpipeThreads(io_state.range(2) == 1);
    SampleFrameSetup setup(SizePixels(io_state.range(0), io_state.range(1)));
    // The position here is also the index into seconds: 0 and 1 are the opaque pair, 2 and 3 the
    // transparent pair.
    std::array<std::function<void()>, 4> const sides = {
        [&setup] { setup.DrawEngine(false); }, [&setup] { setup.DrawPlain(false); },
        [&setup] { setup.DrawEngine(true); }, [&setup] { setup.DrawPlain(true); }};
    // One untimed frame per side, so that first-use work stays out of the samples.
    for (auto const& side : sides)
        side();
    std::array<std::vector<double>, 4> seconds;
    std::size_t first = 0;
    for (auto _ : io_state) {
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            // The first iteration runs 0, 1, 2, 3 and the next 1, 2, 3, 0: the cyclic order stays
            // and only the start moves.
            std::size_t const side = (first + turn) % sides.size();
            auto const start = SampleFrameClock::now();
            sides[side]();
            // The clock is read before push_back runs, so a growing vector is not in the time.
            seconds[side].push_back(std::chrono::duration<double>(SampleFrameClock::now() - start).count());
        }
        first = (first + 1) % sides.size();
    }
    double const engineOpaque = Median(seconds[0]);
    double const plainOpaque = Median(seconds[1]);
    double const engineTransparent = Median(seconds[2]);
    double const plainPeeled = Median(seconds[3]);
    io_state.counters["engine_opaque_ms"] = engineOpaque * 1e3;
    io_state.counters["plain_opaque_ms"] = plainOpaque * 1e3;
    io_state.counters["engine_transp_ms"] = engineTransparent * 1e3;
    io_state.counters["plain_peeled_ms"] = plainPeeled * 1e3;
    io_state.counters["opaque_ratio"] = plainOpaque > 0 ? engineOpaque / plainOpaque : 0.0;
    io_state.counters["transp_ratio"] = plainPeeled > 0 ? engineTransparent / plainPeeled : 0.0;
    // Engine against engine: what the document's opacities cost over the opaque frame.
    io_state.counters["transp_over_opaque"] = engineOpaque > 0 ? engineTransparent / engineOpaque : 0.0;
    io_state.counters["surfaces"] = double(SampleData().transparent.meshes.size());
    io_state.counters["transparent"] = double(SampleData().transparentMeshes);
}
BENCHMARK(BM_SampleFrame)
    ->ArgNames({"width", "height", "one_thread"})
    ->Args({1024, 768, 0})
    ->Args({1920, 1080, 0})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
// The runs with one thread are registered after those with all threads, so in this order the
// thread count changes once and the display is restarted once.
BENCHMARK(BM_SampleFrame)
    ->ArgNames({"width", "height", "one_thread"})
    ->Args({1024, 768, 1})
    ->Args({1920, 1080, 1})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
