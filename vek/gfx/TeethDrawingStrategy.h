#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Event.h"
#include "vek/gfx/WorldSpaceGeometry.h"

#include <VekUtility/SizePixels.h>

#include <memory>
#include <utility>
#include <vector>

namespace vek {

class CalculateThicknessProgram;
class ConstantDrawingProgram;
class FrameBuffer;
class GaussianBlurProgram;
class IGeometryBuffer;
class LightingSetupDescription;
class RenderBuffer;
class RenderContext;
class Texture2D;
class ToothMaterialDescription;

// Draws the opaque front faces of a frame's teeth with subsurface scattering: a per-pixel thickness map
// (front to nearest back face, over 5 units), blurred within the teeth's own pixels, weights the tooth
// program's bias colour. GPU buffers follow the pushed target's size in 64-pixel steps and are kept across
// frames.
// Threads: the render thread that holds the device's context; the lighting setup may change anywhere.
class VEKGFX_EXPORT TeethDrawingStrategy
{
public:
    // Throws std::invalid_argument for a null context, then for a null lighting setup. Makes no GL call.
    TeethDrawingStrategy(std::shared_ptr<RenderContext> ip_context,
                         std::shared_ptr<LightingSetupDescription> ip_lighting);
    ~TeethDrawingStrategy();
    TeethDrawingStrategy(TeethDrawingStrategy const&) = delete;
    TeethDrawingStrategy& operator=(TeethDrawingStrategy const&) = delete;

    // Throws std::invalid_argument for a null material, queuing nothing.
    void AddTeeth(WorldSpaceGeometry const& i_geometry, std::shared_ptr<ToothMaterialDescription> ip_material);
    // Draws the queued teeth onto the pushed frame buffer, depth-tested against it. The queue is empty
    // afterwards, also when it throws (engine and program errors propagate; every pushed state is popped). The
    // device's world matrix is left at the last tooth's. Throws std::logic_error when teeth are queued but no
    // frame buffer is pushed.
    void Draw();
    // Creates the buffers on first use, or follows a new working size.
    void PrepareResources(SizePixels const& i_size);
    // Nothing to do: every Draw reads the setup afresh.
    void OnLightingSetupChanged(LightingSetupDescription const& i_setup);

    // The blurred thickness map of the last Draw (red channel); null before the first.
    std::shared_ptr<Texture2D> GetThicknessTexture() const { return mp_thicknessTexture; }

private:
    void ReleaseResources();

    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
    EventListener<TeethDrawingStrategy> m_listener;
    std::shared_ptr<Texture2D> mp_backFaceDepthTexture;
    std::shared_ptr<Texture2D> mp_thicknessTexture;
    std::shared_ptr<Texture2D> mp_blurTexture;
    std::shared_ptr<FrameBuffer> mp_backFaceFrameBuffer;
    std::shared_ptr<RenderBuffer> mp_depthStencilBuffer;
    std::shared_ptr<FrameBuffer> mp_thicknessFrameBuffer;
    std::shared_ptr<FrameBuffer> mp_blurFrameBuffer;
    std::shared_ptr<IGeometryBuffer> mp_fullScreenQuad;
    std::shared_ptr<ConstantDrawingProgram> mp_constantProgram;
    std::shared_ptr<CalculateThicknessProgram> mp_thicknessProgram;
    std::shared_ptr<GaussianBlurProgram> mp_blurProgram;
    std::vector<std::pair<WorldSpaceGeometry, std::shared_ptr<ToothMaterialDescription>>> m_teeth;
};

} // namespace vek
