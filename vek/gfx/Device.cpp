/*
 * Turns device-level requests into changes of the GL state cache and into clears. The constructor
 * makes the context current, refuses a GL version that is too old, reads the texture limits and
 * brings the scissor box in line with the cache. Pushes and pops on the two public trackers come
 * back to the device's own handlers, which push and pop the matching cache entries, so they must
 * be strictly nested. The matrix setters keep derived matrices in step: normals are computed when
 * the view is set, the view-projection product when it is next asked for.
 */
#include "vek/gfx/Device.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/PixelFormats.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"

#include <stdexcept>

namespace vek {

namespace {

Flags<FaceOrientation> const kBothFaces = FaceOrientation::Front | FaceOrientation::Back;

// By the device's own definition: the bottom row is (0, 0, 0, 1).
bool HasAffineBottomRow(Matrix<float> const& i_matrix)
{
    // The comparison is exact: a last element that rounding has turned into 0.9999999 is refused.
    return i_matrix(3, 0) == 0.0f && i_matrix(3, 1) == 0.0f && i_matrix(3, 2) == 0.0f && i_matrix(3, 3) == 1.0f;
}

// Gives 0 for a limit GL does not report: a failed query leaves value at its initial 0, as with
// the 3D texture size on a plain OpenGL ES 2.0 context. Callers must take 0 as no support, not as
// no limit.
unsigned long ReadLimit(GLFunctions const& i_gl, GLenum i_name)
{
    GLint value = 0;
    i_gl.glGetIntegerv(i_name, &value);
    return value > 0 ? static_cast<unsigned long>(value) : 0;
}

} // namespace

std::shared_ptr<Device> Device::Create(std::unique_ptr<DeviceContext>&& ip_context)
{
    return Create(std::move(ip_context), {KnownDriverBug::AttachedTextureResizeFails});
}

std::shared_ptr<Device> Device::Create(std::unique_ptr<DeviceContext>&& ip_context, std::set<KnownDriverBug> i_bugs)
{
    // The constructor is private and so out of reach of make_shared.
    return std::shared_ptr<Device>(new Device(std::move(ip_context), std::move(i_bugs)));
}

bool Device::CanWorkWith(GLVersion const& i_version)
{
    return i_version >= GLVersion(2, 0, true) || i_version >= GLVersion(3, 0, false);
}

// The trackers are declared before mp_state and so are built before it; their handlers can run
// only once the state cache exists.
Device::Device(std::unique_ptr<DeviceContext>&& ip_context, std::set<KnownDriverBug> i_bugs)
    : FrameBuffers(
          nullptr, [this](std::shared_ptr<IFrameBuffer> const& ip_fb) { PushFrameBuffer(ip_fb); },
          [this](std::shared_ptr<IFrameBuffer> const& ip_fb) { PopFrameBuffer(ip_fb); }),
      FaceOrientations(
          kBothFaces, [this](Flags<FaceOrientation> const& i_faces) { PushFaceOrientations(i_faces); },
          [this](Flags<FaceOrientation> const& i_faces) { PopFaceOrientations(i_faces); }),
      mp_context(std::move(ip_context)), mp_state(ContextState::Create()),
      mp_depthFormats(std::make_unique<PixelFormats>(std::vector<unsigned>{GL_DEPTH24_STENCIL8})),
      m_bugs(std::move(i_bugs))
{
    if (!mp_context)
        throw std::invalid_argument("ip_context cannot be a null pointer");

    // The version and limit queries need a context current on this thread. This user lasts only
    // until the constructor returns, so later GL work needs a user of its own.
    ScopedContextUser user(*mp_context);
    if (!CanWorkWith(GetCurrentGLVersion()))
        throw std::logic_error("Device cannot work with current GL version");

    GLFunctions const& gl = GetCurrentGLFunctions();
    unsigned long const max2D = ReadLimit(gl, GL_MAX_TEXTURE_SIZE);
    m_max2DTextureSize = SizePixels(max2D, max2D);
    unsigned long const maxCube = ReadLimit(gl, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    m_maxCubeMapTextureSize = SizePixels(maxCube, maxCube);
    unsigned long const max3D = ReadLimit(gl, GL_MAX_3D_TEXTURE_SIZE);
    m_max3DTextureSize = SizeVoxels(max3D, max3D, max3D);

    // GL's first scissor box is the size of the window the context was first made current on, which the state
    // cache cannot know: GL gets the box the cache assumes, or a pass that pushes that very box would keep GL's.
    mp_state->ScissorRect.Invalidate();
    mp_state->ScissorRect.Commit();
}

Device::~Device() = default;

void Device::SetProjection(Matrix<float> const& i_projection)
{
    if (i_projection == m_projection)
        return;
    m_projection = i_projection;
    m_viewProjectionValid = false;
}

void Device::SetView(Matrix<float> const& i_view)
{
    // An equal view returns early, which keeps the cached product and the normals.
    if (i_view == m_view)
        return;
    if (!HasAffineBottomRow(i_view))
        throw std::invalid_argument("i_view must be affine");
    // A singular view, such as one that scales z by 0, has no inverse to derive a normal transform
    // from, so the view itself is used.
    m_viewNormals = i_view.HasInverse() ? i_view.GetNormalTransform() : i_view;
    m_view = i_view;
    m_viewProjectionValid = false;
}

void Device::SetWorld(Matrix<float> const& i_world)
{
    if (i_world == m_world)
        return;
    if (!HasAffineBottomRow(i_world))
        throw std::invalid_argument("i_world must be affine");
    // The world is not part of the cached view-projection product, so the flag stays as it is.
    m_world = i_world;
}

Matrix<float> Device::GetViewProjection() const
{
    // Several changes of view and projection cost one multiplication, at the next read. The flag
    // and the product are mutable for this, so even this const method must not run on two threads
    // at once.
    if (!m_viewProjectionValid) {
        m_viewProjection = m_projection * m_view;
        m_viewProjectionValid = true;
    }
    return m_viewProjection;
}

Matrix<float> Device::GetViewNormals() const
{
    // The sign is applied on reading, so SetInvertedNormals and SetView may come in any order.
    return m_invertedNormals ? Matrix<float>::Scale(-1.0f) * m_viewNormals : m_viewNormals;
}

void Device::Clear(Color const& i_color)
{
    ClearValues(&i_color, nullptr, nullptr);
}

void Device::Clear(double i_depth)
{
    ClearValues(nullptr, &i_depth, nullptr);
}

void Device::Clear(int i_stencil)
{
    ClearValues(nullptr, nullptr, &i_stencil);
}

void Device::Clear(Color const& i_color, double i_depth)
{
    ClearValues(&i_color, &i_depth, nullptr);
}

void Device::Clear(double i_depth, int i_stencil)
{
    ClearValues(nullptr, &i_depth, &i_stencil);
}

void Device::Clear(Color const& i_color, double i_depth, int i_stencil)
{
    ClearValues(&i_color, &i_depth, &i_stencil);
}

// A null pointer leaves that buffer out of the clear. Clear(1.0, 0), for instance, passes no
// colour and ends with a mask of the depth and stencil bits. The clear values must be set before
// glClear, which reads them from the context.
void Device::ClearValues(Color const* ip_color, double const* ip_depth, int const* ip_stencil)
{
    ContextState& state = *mp_state;
    state.PreClearCommit();
    // glClear honours the stencil write mask, and a mask popped by an earlier pass reaches GL only lazily.
    if (ip_stencil)
        state.StencilMask.Commit();

    GLbitfield mask = 0;
    if (ip_color) {
        state.ClearColor.Set(*ip_color);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (ip_depth) {
        state.ClearDepth.Set(*ip_depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (ip_stencil) {
        state.ClearStencil.Set(*ip_stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    GetCurrentGLFunctions().glClear(mask);
}

// Null stands for name 0 and has no size to ask for, so the viewport becomes 1 by 1 pixel.
void Device::PushFrameBuffer(std::shared_ptr<IFrameBuffer> const& ip_frameBuffer)
{
    mp_state->FrameBufferBinding.Push(ip_frameBuffer ? ip_frameBuffer->GetName() : 0u);
    mp_state->Viewport.Push(ip_frameBuffer ? ip_frameBuffer->GetWorkingSize() : SizePixels(1, 1));
}

void Device::PopFrameBuffer(std::shared_ptr<IFrameBuffer> const& /*ip_frameBuffer*/)
{
    mp_state->Viewport.Pop();
    mp_state->FrameBufferBinding.Pop();
}

// The flags name the faces to draw, while GL wants the faces to cull, so the mode is the opposite:
// Front culls GL_BACK. With no flag set the mode stays GL_FRONT_AND_BACK and no triangle is drawn.
void Device::PushFaceOrientations(Flags<FaceOrientation> const& i_orientations)
{
    mp_state->CullFace.Push(i_orientations != kBothFaces);
    if (i_orientations == kBothFaces)
        return;
    GLenum mode = GL_FRONT_AND_BACK;
    if (i_orientations == FaceOrientation::Front)
        mode = GL_BACK;
    else if (i_orientations == FaceOrientation::Back)
        mode = GL_FRONT;
    mp_state->CullFaceMode.Push(mode);
}

// Must get the value that was pushed: both faces pushed no cull mode, so popping one would take
// the entry of an outer push.
void Device::PopFaceOrientations(Flags<FaceOrientation> const& i_orientations)
{
    mp_state->CullFace.Pop();
    if (i_orientations != kBothFaces)
        mp_state->CullFaceMode.Pop();
}

} // namespace vek
