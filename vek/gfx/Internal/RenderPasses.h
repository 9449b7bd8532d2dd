#pragma once

#include "VekGfxExport.h"

#include <memory>

namespace vek {

class HighlightedWorldSpaceGeometry;
class IGeometrySource;
class IPointCloudGeometrySource;
class LightingSetupDescription;
class MaterialDrawingProgramRun;
class RenderContext;
class ToothMaterialDescription;
class WorldSpaceFaces;
class WorldSpaceGeometry;
class WorldSpaceVolume;

namespace treequencer {

// What the render visitor hands to its later passes, one call per hand-over, so that tests can watch the
// routing and the order of the passes without drawing them.
// Threads: the render thread that holds the device's context.
class VEKGFX_EXPORT RenderPasses
{
public:
    virtual ~RenderPasses();

    virtual void AddTeeth(WorldSpaceGeometry const& i_geometry,
                          std::shared_ptr<ToothMaterialDescription> ip_material) = 0;
    virtual void AddTransparencyOccluder(WorldSpaceFaces const& i_faces) = 0;
    virtual void QueueTransparent(MaterialDrawingProgramRun const& i_run) = 0;
    virtual void AddVolumeOccluder(WorldSpaceFaces const& i_faces) = 0;
    virtual void AddVolume(WorldSpaceVolume const& i_volume) = 0;
    virtual void AddHighlightedGeometry(HighlightedWorldSpaceGeometry const& i_geometry) = 0;
    virtual std::shared_ptr<IGeometrySource>
    GetPointCloudTriangles(std::shared_ptr<IPointCloudGeometrySource> const& ip_source) = 0;

    virtual void DrawTeeth() = 0;
    virtual void ProcessTransparency() = 0;
    virtual void ProcessVolumes() = 0;
    virtual void DrawHighlights() = 0;
    virtual void CleanUpPointClouds() = 0;

protected:
    RenderPasses() = default;
    RenderPasses(RenderPasses const&) = delete;
    RenderPasses& operator=(RenderPasses const&) = delete;
};

// The engine's passes: transparency, highlights, point clouds, volumes and teeth, made in this order. Throws
// std::invalid_argument for a null context or lighting setup.
VEKGFX_EXPORT std::unique_ptr<RenderPasses>
CreateRenderPasses(std::shared_ptr<RenderContext> const& ip_context,
                   std::shared_ptr<LightingSetupDescription> const& ip_lighting);

} // namespace treequencer
} // namespace vek
