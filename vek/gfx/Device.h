#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/FaceOrientation.h"
#include "vek/gfx/KnownDriverBug.h"
#include "vek/gfx/gl/ForwardingStateTracker.h"

#include <VekUtility/SizePixels.h>
#include <VekUtility/SizeVoxels.h>
#include <vek/math3d/Matrix.h>

#include <memory>
#include <set>

namespace vek {

class ContextState;
class DeviceContext;
class GLVersion;
class IFrameBuffer;
class PixelFormats;

// The engine's drawing device over one device context: the GL state cache, the stacks of bound frame buffers
// and drawn face orientations, the world, view and projection matrices, the clears and the GL limits read at
// creation.
// Threads: the thread that holds users of its context; no lock.
class VEKGFX_EXPORT Device : public std::enable_shared_from_this<Device>
{
public:
    // Assumes every known driver bug (AttachedTextureResizeFails).
    static std::shared_ptr<Device> Create(std::unique_ptr<DeviceContext>&& ip_context);
    static std::shared_ptr<Device> Create(std::unique_ptr<DeviceContext>&& ip_context, std::set<KnownDriverBug> i_bugs);
    // OpenGL ES 2.0 or later, desktop OpenGL 3.0 or later.
    static bool CanWorkWith(GLVersion const& i_version);

    ~Device();
    Device(Device const&) = delete;
    Device& operator=(Device const&) = delete;

    // Render passes push their target here and pop it afterwards; null is the context's default frame buffer.
    state::ForwardingStateTracker<std::shared_ptr<IFrameBuffer>> FrameBuffers;
    state::ForwardingStateTracker<Flags<FaceOrientation>> FaceOrientations;

    bool HasBug(KnownDriverBug i_bug) const { return m_bugs.count(i_bug) != 0; }
    DeviceContext& GetContext() { return *mp_context; }
    DeviceContext const& GetContext() const { return *mp_context; }
    std::shared_ptr<ContextState> GetContextState() const { return mp_state; }
    PixelFormats& GetDepthBufferFormats() { return *mp_depthFormats; }

    SizePixels const& GetMaximum2DTextureSize() const { return m_max2DTextureSize; }
    SizePixels const& GetMaximumCubeMapTextureSize() const { return m_maxCubeMapTextureSize; }
    SizeVoxels const& GetMaximum3DTextureSize() const { return m_max3DTextureSize; }

    void SetProjection(Matrix<float> const& i_projection);
    Matrix<float> const& GetProjection() const { return m_projection; }
    // Throws std::invalid_argument unless the bottom row is (0, 0, 0, 1); the view is kept then.
    void SetView(Matrix<float> const& i_view);
    Matrix<float> const& GetView() const { return m_view; }
    // Throws std::invalid_argument unless the bottom row is (0, 0, 0, 1); the world is kept then.
    void SetWorld(Matrix<float> const& i_world);
    Matrix<float> const& GetWorld() const { return m_world; }
    Matrix<float> GetViewProjection() const;
    // The matrix taking normals into view space, negated when the normals are inverted.
    Matrix<float> GetViewNormals() const;
    void SetInvertedNormals(bool i_inverted) { m_invertedNormals = i_inverted; }
    bool GetInvertedNormals() const { return m_invertedNormals; }

    // Clear the buffers named by the arguments in the frame buffer currently pushed.
    void Clear(Color const& i_color);
    void Clear(double i_depth);
    void Clear(int i_stencil);
    void Clear(Color const& i_color, double i_depth);
    void Clear(double i_depth, int i_stencil);
    void Clear(Color const& i_color, double i_depth, int i_stencil);

    // The handlers of FrameBuffers and FaceOrientations; callers use the trackers.
    void PushFrameBuffer(std::shared_ptr<IFrameBuffer> const& ip_frameBuffer);
    void PopFrameBuffer(std::shared_ptr<IFrameBuffer> const& ip_frameBuffer);
    void PushFaceOrientations(Flags<FaceOrientation> const& i_orientations);
    void PopFaceOrientations(Flags<FaceOrientation> const& i_orientations);

    void CheckReadyForDrawing() {}

private:
    Device(std::unique_ptr<DeviceContext>&& ip_context, std::set<KnownDriverBug> i_bugs);

    void ClearValues(Color const* ip_color, double const* ip_depth, int const* ip_stencil);

    std::unique_ptr<DeviceContext> mp_context;
    std::shared_ptr<ContextState> mp_state;
    std::unique_ptr<PixelFormats> mp_depthFormats;
    Matrix<float> m_projection;
    Matrix<float> m_view;
    Matrix<float> m_viewNormals;
    bool m_invertedNormals = false;
    Matrix<float> m_world;
    mutable Matrix<float> m_viewProjection;
    mutable bool m_viewProjectionValid = true;
    SizePixels m_max2DTextureSize;
    SizePixels m_maxCubeMapTextureSize;
    SizeVoxels m_max3DTextureSize;
    std::set<KnownDriverBug> m_bugs;
};

} // namespace vek
