#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/WorldSpaceFaces.h"
#include "vek/gfx/WorldSpaceVolume.h"

#include <VekUtility/SizePixels.h>

#include <deque>
#include <memory>
#include <vector>

namespace vek {

class FrameBuffer;
class IGeometryBuffer;
class LightingSetupDescription;
class RenderBuffer;
class RenderContext;
class Texture2D;

// Ray casts the one volume of a frame between the front and back faces of its bounding geometry, cut short by
// the frame's surfaces, and blends the premultiplied result over the frame buffer the caller pushed. GPU
// buffers follow that target's size in 64-pixel steps and are kept across frames.
// Threads: the render thread that holds the device's context.
class VEKGFX_EXPORT VolumeProcessor
{
public:
    // Throws std::invalid_argument for a null context, then for a null lighting setup. Makes no GL call.
    VolumeProcessor(std::shared_ptr<RenderContext> ip_context,
                    std::shared_ptr<LightingSetupDescription> ip_lighting_setup);
    ~VolumeProcessor();
    VolumeProcessor(VolumeProcessor const&) = delete;
    VolumeProcessor& operator=(VolumeProcessor const&) = delete;

    // The surfaces of the frame that hide or cut short the volume's rays.
    void AddOpaqueGeometry(WorldSpaceFaces i_faces);
    // Only one volume per frame: one more is logged at ERROR and dropped. A volume without a raycast mode
    // cannot be drawn and is not queued.
    void AddVolume(WorldSpaceVolume i_volume);
    // Draws the queued volume, if any, onto the pushed frame buffer. Both lists are empty afterwards, also when
    // it throws (engine and program errors propagate; every pushed state is popped). Throws std::logic_error
    // when a volume is queued but no frame buffer is pushed.
    void Process();
    // Creates the buffers on first use, or follows a new working size.
    void PrepareResources(SizePixels const& i_size);

private:
    void CreateFrameBuffers();
    void ReleaseResources();

    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
    std::vector<WorldSpaceFaces> m_occluders;
    std::deque<WorldSpaceVolume> m_volumes;
    std::shared_ptr<Texture2D> mp_entryTexture;
    std::shared_ptr<Texture2D> mp_exitTexture;
    std::shared_ptr<RenderBuffer> mp_colorRenderBuffer;
    std::shared_ptr<Texture2D> mp_raycastTexture;
    std::shared_ptr<FrameBuffer> mp_entryFrameBuffer;
    std::shared_ptr<FrameBuffer> mp_exitFrameBuffer;
    std::shared_ptr<FrameBuffer> mp_raycastFrameBuffer;
    std::shared_ptr<IGeometryBuffer> mp_fullScreenQuad;
};

} // namespace vek
