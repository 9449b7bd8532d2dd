/*
 * Forwards geometry to five pass objects and later starts their work, with one forwarding call per
 * method. A pass's Add or Queue calls reach the same member as its later Draw or Process call,
 * which is how collected geometry meets its pass. No order is enforced here and no state is kept
 * outside those members, so the caller decides when each pass runs. Callers hold only the abstract
 * interface, because the concrete class is local to this file and made by the factory function.
 */
#include "vek/gfx/Internal/RenderPasses.h"

#include "vek/gfx/HighlightProcessor.h"
#include "vek/gfx/PointCloudGeometryProcessor.h"
#include "vek/gfx/TeethDrawingStrategy.h"
#include "vek/gfx/TransparentGeometryProcessor.h"
#include "vek/gfx/VolumeProcessor.h"

#include <utility>

namespace vek {
namespace treequencer {

// Defined out of line so that the exported class has one home for its vtable on ABIs that place it
// with the first non-inline virtual function.
RenderPasses::~RenderPasses() = default;

namespace {

class EngineRenderPasses final : public RenderPasses
{
public:
    EngineRenderPasses(std::shared_ptr<RenderContext> const& ip_context,
                       std::shared_ptr<LightingSetupDescription> const& ip_lighting)
        : m_transparency(ip_context), m_highlights(ip_context), m_volumes(ip_context, ip_lighting),
          m_teeth(ip_context, ip_lighting)
    {
    }

    void AddTeeth(WorldSpaceGeometry const& i_geometry, std::shared_ptr<ToothMaterialDescription> ip_material) override
    {
        m_teeth.AddTeeth(i_geometry, std::move(ip_material));
    }
    // Transparency and volumes keep separate occluders: faces that must occlude in both passes are
    // handed over twice, here and through AddVolumeOccluder.
    void AddTransparencyOccluder(WorldSpaceFaces const& i_faces) override { m_transparency.AddOpaqueGeometry(i_faces); }
    void QueueTransparent(MaterialDrawingProgramRun const& i_run) override { m_transparency.Queue(i_run); }
    void AddVolumeOccluder(WorldSpaceFaces const& i_faces) override { m_volumes.AddOpaqueGeometry(i_faces); }
    void AddVolume(WorldSpaceVolume const& i_volume) override { m_volumes.AddVolume(i_volume); }
    void AddHighlightedGeometry(HighlightedWorldSpaceGeometry const& i_geometry) override
    {
        m_highlights.AddHighlightedGeometry(i_geometry);
    }
    std::shared_ptr<IGeometrySource>
    GetPointCloudTriangles(std::shared_ptr<IPointCloudGeometrySource> const& ip_source) override
    {
        return m_pointClouds.GetTriangleSource(ip_source);
    }

    void DrawTeeth() override { m_teeth.Draw(); }
    void ProcessTransparency() override { m_transparency.Process(); }
    void ProcessVolumes() override { m_volumes.Process(); }
    void DrawHighlights() override { m_highlights.DrawHighlights(); }
    void CleanUpPointClouds() override { m_pointClouds.CleanUpCache(); }

private:
    // Members are constructed in this declaration order and destroyed in reverse, so reordering
    // them changes the order in which the passes are made. m_pointClouds takes neither context nor
    // lighting and is default-constructed in its place.
    TransparentGeometryProcessor m_transparency;
    HighlightProcessor m_highlights;
    PointCloudGeometryProcessor m_pointClouds;
    VolumeProcessor m_volumes;
    TeethDrawingStrategy m_teeth;
};

} // namespace

std::unique_ptr<RenderPasses> CreateRenderPasses(std::shared_ptr<RenderContext> const& ip_context,
                                                 std::shared_ptr<LightingSetupDescription> const& ip_lighting)
{
    return std::make_unique<EngineRenderPasses>(ip_context, ip_lighting);
}

} // namespace treequencer
} // namespace vek
