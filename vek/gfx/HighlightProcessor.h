#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/HighlightedWorldSpaceGeometry.h"
#include "vek/gfx/gl/RectPixels.h"

#include <VekUtility/SizePixels.h>

#include <memory>
#include <vector>

namespace vek {

class ConstantDrawingProgram;
class FrameBuffer;
class GeometryBuffer;
class RenderBuffer;
class RenderContext;
class Texture2D;
class TextureDrawingProgram;
template <typename T> class Matrix;

// Draws the halos of one frame's highlight groups over the current frame buffer: per group, its geometry as
// a flat silhouette (marked in the stencil), blurred by a separable Gaussian of the group's radius and blended
// over the frame outside the silhouette, limited to the group's screen box grown by the radius. Halos ignore
// scene depth; larger halos lie under smaller ones. The list is emptied by DrawHighlights whatever happens.
// Threads: the thread that holds the device's context (the view's render thread); no lock.
class VEKGFX_EXPORT HighlightProcessor
{
public:
    using Entries = std::vector<HighlightedWorldSpaceGeometry>;

    // Throws std::invalid_argument for a null context. Makes no GL call.
    explicit HighlightProcessor(std::shared_ptr<RenderContext> ip_context);
    virtual ~HighlightProcessor();
    HighlightProcessor(HighlightProcessor const&) = delete;
    HighlightProcessor& operator=(HighlightProcessor const&) = delete;

    void AddHighlightedGeometry(HighlightedWorldSpaceGeometry const& i_geometry);
    // Draws every group's halo onto the device's current frame buffer, leaving every pushed state as it found
    // it (exceptions included). Groups of radius 0 get no halo. Without entries nothing is drawn or prepared.
    // Needs a frame buffer pushed on the device (std::logic_error otherwise); engine and program errors
    // propagate.
    void DrawHighlights();

    // The window rectangle (origin lower left) of the entries' united bounds under the view-projection, taken
    // as affine, grown by the radius on every side and clamped at the origin; the whole target when the bounds
    // are empty.
    static RectPixels GetScissorRectForHighlightGroup(Entries::const_iterator i_first, Entries::const_iterator i_last,
                                                      int i_radius, SizePixels const& i_targetSize,
                                                      Matrix<float> const& i_viewProjection);

private:
    void PrepareResources(SizePixels const& i_size);
    // Leaves the silhouettes in colour texture A and a stencil of 1 exactly on them.
    void DoGeometryPass(Entries::const_iterator i_first, Entries::const_iterator i_last, Color const& i_color);
    void DrawHalo(Entries::const_iterator i_first, Entries::const_iterator i_last, SizePixels const& i_targetSize);

    std::shared_ptr<RenderContext> mp_context;
    Entries m_highlightedGeometry;
    std::shared_ptr<FrameBuffer> mp_haloFrameBufferA;
    std::shared_ptr<FrameBuffer> mp_haloFrameBufferB;
    std::shared_ptr<Texture2D> mp_colorTextureA;
    std::shared_ptr<Texture2D> mp_colorTextureB;
    std::shared_ptr<RenderBuffer> mp_depthStencilBuffer;
    std::shared_ptr<GeometryBuffer> mp_fullScreenQuad;
    std::shared_ptr<TextureDrawingProgram> mp_textureProgram;
    std::shared_ptr<ConstantDrawingProgram> mp_constantProgram;
};

} // namespace vek
