#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/WorldSpaceFaces.h"

#include <VekUtility/SizePixels.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace vek {

class ConstantDrawingProgram;
class DepthPeelingDrawingProgram;
class FrameBuffer;
class GeometryBuffer;
class IFrameBuffer;
class OcclusionQuery;
class RectPixels;
class RenderContext;
class Texture2D;
class TextureDrawingProgram;

// Draws the transparent surfaces of one frame in depth order by depth peeling: the nearest layer first, then
// each next one behind it, accumulated front to back ("under") into an off-screen colour texture that is
// finally blended over the frame buffer current at the start. The opaque surfaces of the frame occlude every
// layer. Both per-frame lists are emptied by Process whatever happens. The off-screen buffers are made at the
// first Process with work and kept, following the target's size and depth format.
// Threads: the thread that holds the device's context (the view's render thread); no lock.
class VEKGFX_EXPORT TransparentGeometryProcessor
{
public:
    // Throws std::invalid_argument for a null context. Makes no GL call.
    explicit TransparentGeometryProcessor(std::shared_ptr<RenderContext> ip_context);
    ~TransparentGeometryProcessor();
    TransparentGeometryProcessor(TransparentGeometryProcessor const&) = delete;
    TransparentGeometryProcessor& operator=(TransparentGeometryProcessor const&) = delete;

    // Opaque faces that hide transparent ones this frame.
    void AddOpaqueGeometry(WorldSpaceFaces i_faces);
    // A transparent draw of this frame; drawn once per layer.
    void Queue(MaterialDrawingProgramRun const& i_run);

    // Peels and composites the queued draws onto the device's current frame buffer, leaving every pushed state
    // as it found it (exceptions included). Without queued draws nothing is drawn or prepared. Needs a frame
    // buffer pushed on the device (std::logic_error otherwise); engine and program errors propagate.
    void Process();
    // Makes or resizes the off-screen buffers for a target of the working size.
    void PrepareResources(SizePixels const& i_size);

    std::size_t GetLayerCount() const { return m_layerCount; }
    // Throws std::invalid_argument for 0.
    void SetLayerCount(std::size_t i_count);

private:
    // Attaches the layers' depth textures as their stencil too when the target packs its stencil with its depth.
    void AttachLayerStencil(IFrameBuffer const& i_target);
    void InitialiseLayerDepth(std::vector<WorldSpaceFaces> const& i_opaque, FrameBuffer& io_layer,
                              std::shared_ptr<IFrameBuffer> const& ip_target, RectPixels const* ip_copied,
                              Matrix<float> const& i_viewProjection);
    // Counts what the depth and the shading pass let through when given queries.
    void PeelLayer(std::vector<MaterialDrawingProgramRun> const& i_runs,
                   std::shared_ptr<Texture2D> const& ip_previousDepth, Matrix<float> const& i_viewProjection,
                   OcclusionQuery* iop_depthCount, OcclusionQuery* iop_shadingCount);
    void Composite();

    std::shared_ptr<RenderContext> mp_context;
    std::vector<WorldSpaceFaces> m_opaqueGeometry;
    std::vector<MaterialDrawingProgramRun> m_queuedRuns;
    std::size_t m_layerCount = 4;
    std::shared_ptr<FrameBuffer> mp_layerFrameBufferA;
    std::shared_ptr<FrameBuffer> mp_layerFrameBufferB;
    std::shared_ptr<Texture2D> mp_layerColorTexture;
    std::shared_ptr<Texture2D> mp_layerDepthTextureA;
    std::shared_ptr<Texture2D> mp_layerDepthTextureB;
    std::shared_ptr<GeometryBuffer> mp_compositeQuad;
    std::shared_ptr<TextureDrawingProgram> mp_textureProgram;
    std::shared_ptr<DepthPeelingDrawingProgram> mp_depthPeelingProgram;
    std::shared_ptr<ConstantDrawingProgram> mp_constantProgram;
};

} // namespace vek
