#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/treequencer/IVisitor.h"
#include "vek/gfx/treequencer/UserClipPlanesStack.h"
#include "vek/math3d/TransformStack.h"

#include <memory>

namespace vek {

class IGeometryBuffer;
class IGeometrySource;
class LightingSetupDescription;
class MaterialDescription;
class MaterialDrawingProgram;
class RenderContext;
class WorldSpaceFaces;

namespace treequencer {

class RenderPasses;
class SurfaceShapes;

// Draws a scene graph into the device's current frame buffer: opaque surfaces at once during the walk, and
// teeth, transparent surfaces, volumes and highlight halos handed to the passes that PostProcess then runs in
// that order. A view keeps one visitor for all its frames; every walk must be followed by PostProcess. A node
// leaves both stacks as it found them, also when an exception passes, so a failed frame does not spoil the
// next one.
// Threads: the thread that holds the device's context, with the context bound; one thread at a time.
class VEKGFX_EXPORT SimpleRenderVisitor : public IVisitor
{
public:
    // Throws std::invalid_argument for a null context, then for a null lighting setup.
    SimpleRenderVisitor(std::shared_ptr<RenderContext> ip_render_context,
                        std::shared_ptr<LightingSetupDescription> ip_lighting_setup);
    // With passes of the caller's making, which tests use to watch what reaches them.
    SimpleRenderVisitor(std::shared_ptr<RenderContext> ip_render_context,
                        std::shared_ptr<LightingSetupDescription> ip_lighting_setup,
                        std::unique_ptr<RenderPasses> ip_passes);
    virtual ~SimpleRenderVisitor();

    SimpleRenderVisitor(SimpleRenderVisitor const&) = delete;
    SimpleRenderVisitor& operator=(SimpleRenderVisitor const&) = delete;

    void Visit(scenegraph::Subtree& io_subtree) override;
    void Visit(scenegraph::Geometry& io_geometry) override;
    void Visit(scenegraph::PointCloud& io_point_cloud) override;
    // Volumes are handed over unclipped: they push no clip planes.
    void Visit(scenegraph::Volume& io_volume) override;

    // Runs the teeth, transparency, volume and highlight passes and drops the cached triangles of point
    // clouds nobody holds any more; all of them also when one throws, whose first exception then passes on.
    void PostProcess();

    // Between walks the transforms hold only the identity and the planes only their bottom entry.
    TransformStack<float> const& GetTransformStack() const { return m_transforms; }
    UserClipPlanesStack const& GetUserClipPlanesStack() const { return m_clipPlanes; }

    // Transparent surfaces are drawn late: an opacity below 1.0 in single precision. Exactly 1.0 and a value
    // that is not a number are opaque.
    static bool IsTransparent(float i_opacity) { return i_opacity < 1.0f; }

private:
    std::shared_ptr<IGeometryBuffer> GetGeometryBuffer(std::shared_ptr<IGeometrySource> ip_source);
    // Whether the back faces of the node's surface, drawn with its materials, can never show: they are left out.
    bool AreBackFacesHidden(std::shared_ptr<IGeometrySource> const& ip_source, Matrix<float> const& i_world,
                            MaterialDescription const& i_front, MaterialDescription const* ip_back);
    void ProcessFaces(WorldSpaceFaces const& i_faces, std::shared_ptr<MaterialDescription> const& ip_material);
    // Throws std::runtime_error when no program draws the material under the lighting setup.
    std::shared_ptr<MaterialDrawingProgram>
    GetDrawingProgram(std::shared_ptr<MaterialDescription> const& ip_material,
                      std::shared_ptr<LightingSetupDescription> const& ip_lighting);

    std::shared_ptr<RenderContext> mp_renderContext;
    TransformStack<float> m_transforms;
    std::shared_ptr<LightingSetupDescription> mp_lightingSetup;
    std::unique_ptr<RenderPasses> mp_passes;
    UserClipPlanesStack m_clipPlanes;
    std::unique_ptr<SurfaceShapes> mp_surfaceShapes;
};

} // namespace treequencer
} // namespace vek
