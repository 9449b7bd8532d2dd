#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/ImageFilter.h"
#include "vek/gfx/TextureCopier.h"

#include <VekUtility/SizePixels.h>

#include <memory>

namespace vek {

class EdgeFindingProgram;
class FrameBuffer;
class GaussianBlurProgram;
class GeometryBuffer;
class Texture2D;

// Anti-aliasing by directional blur: for each axis it finds the edges across that axis in the source and
// blends a small Gaussian blur along the other axis over a copy of the source, in proportion to the edge
// strength. Both passes read the source, never the partly softened target. Resources follow the source's sizes
// and are rebuilt or resized only when they change.
// Threads: the render thread of the chain that runs it.
class VEKGFX_EXPORT DLAAPostProcessor : public ImageFilter
{
public:
    static std::shared_ptr<DLAAPostProcessor> Create();

    DLAAPostProcessor();
    ~DLAAPostProcessor() override;

    void CheckedRun(std::shared_ptr<ITexture2D> ip_texture, std::shared_ptr<IFrameBuffer> ip_target_fb) override;
    void PurgeResources() override;

    void PrepareResources(SizePixels i_working_size, SizePixels i_allocation_size);

private:
    std::shared_ptr<GeometryBuffer> mp_quad;
    std::shared_ptr<FrameBuffer> mp_edgeFrameBuffer;
    std::shared_ptr<Texture2D> mp_edgeTexture;
    SizePixels m_preparedWorkingSize;
    SizePixels m_preparedAllocationSize;
    std::shared_ptr<EdgeFindingProgram> mp_edgeFindingProgram;
    std::shared_ptr<GaussianBlurProgram> mp_blurProgram;
    TextureCopier m_textureCopier;
};

} // namespace vek
