/*
 * Draws a scene graph in two stages. During the walk the Visit overloads compose transforms and
 * clip planes, draw opaque surfaces at once and hand transparent surfaces, tooth fronts, volumes
 * and highlights to the render passes. PostProcess then runs those passes, so it has to follow the
 * walk in each frame or the collected items stay queued. Surface faces go through ProcessFaces,
 * which also registers them as occluders for the later passes.
 */
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/HighlightedWorldSpaceGeometry.h"
#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/Internal/RenderPasses.h"
#include "vek/gfx/Internal/SurfaceClosure.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/WorldSpaceFaces.h"
#include "vek/gfx/WorldSpaceVolume.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/PointCloud.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/scenegraph/Volume.h"
#include "vek/gfx/treequencer/ScopedNode.h"

#include <GL/glcorearb.h>

#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

namespace vek {
namespace treequencer {

namespace {

// Lets the initializer list refuse a null context before the other members are built.
std::shared_ptr<RenderContext> CheckedContext(std::shared_ptr<RenderContext> ip_context)
{
    if (!ip_context)
        throw std::invalid_argument("ip_render_context cannot be a null pointer");
    return ip_context;
}

// Tests one side within a set: Front | Back masked with Back equals Back, while Front masked with
// Back is empty.
bool HasFaces(Flags<FaceOrientation> i_orientations, FaceOrientation i_side)
{
    return (i_orientations & i_side) == Flags<FaceOrientation>(i_side);
}

} // namespace

// The shapes of the surfaces drawn, read once per geometry source and forgotten with the source.
class SurfaceShapes
{
public:
    // Looks up by address, then checks that the stored source is still the same living object,
    // because a new source can be allocated where a dead one was. The returned reference stays
    // valid while the source lives, since map nodes do not move and only expired entries are
    // erased.
    SurfaceShape const& Get(std::shared_ptr<IGeometrySource> const& ip_source)
    {
        auto found = m_shapes.find(ip_source.get());
        if (found != m_shapes.end() && found->second.first.lock() == ip_source)
            return found->second.second;
        // The stale entry has to go first: emplace does not replace an existing key.
        if (found != m_shapes.end())
            m_shapes.erase(found);
        // Cleaning on a miss keeps the map from growing with sources long gone, while hits stay a
        // plain lookup.
        DropExpired();
        return m_shapes.emplace(ip_source.get(), std::make_pair(ip_source, GetSurfaceShape(*ip_source)))
            .first->second.second;
    }

private:
    void DropExpired()
    {
        // Erasing invalidates the iterator, so the loop continues from the one that erase returns.
        for (auto entry = m_shapes.begin(); entry != m_shapes.end();)
            entry = entry->second.first.expired() ? m_shapes.erase(entry) : std::next(entry);
    }

    // The weak pointer keeps the cache from prolonging a source's life; the raw key is compared
    // but not dereferenced.
    std::map<IGeometrySource const*, std::pair<std::weak_ptr<IGeometrySource>, SurfaceShape>> m_shapes;
};

// Passes are created only when both pointers are set. Otherwise null goes on to the other
// constructor, which checks context and lighting before the passes and so names the argument that
// was really missing. The pointers are copied, not moved, because the third argument reads them
// and the order of evaluation is open.
SimpleRenderVisitor::SimpleRenderVisitor(std::shared_ptr<RenderContext> ip_render_context,
                                         std::shared_ptr<LightingSetupDescription> ip_lighting_setup)
    : SimpleRenderVisitor(
          ip_render_context, ip_lighting_setup,
          ip_render_context && ip_lighting_setup ? CreateRenderPasses(ip_render_context, ip_lighting_setup) : nullptr)
{
}

SimpleRenderVisitor::SimpleRenderVisitor(std::shared_ptr<RenderContext> ip_render_context,
                                         std::shared_ptr<LightingSetupDescription> ip_lighting_setup,
                                         std::unique_ptr<RenderPasses> ip_passes)
    : mp_renderContext(CheckedContext(std::move(ip_render_context))), mp_lightingSetup(std::move(ip_lighting_setup)),
      mp_passes(std::move(ip_passes)), mp_surfaceShapes(std::make_unique<SurfaceShapes>())
{
    if (!mp_lightingSetup)
        throw std::invalid_argument("ip_lighting_setup cannot be a null pointer");
    if (!mp_passes)
        throw std::invalid_argument("ip_passes cannot be a null pointer");
    // Puts an identity at the bottom of the stack as the base for root nodes.
    m_transforms.Push(Matrix<float>());
}

SimpleRenderVisitor::~SimpleRenderVisitor() = default;

void SimpleRenderVisitor::Visit(scenegraph::Subtree& io_subtree)
{
    ScopedNode const entered(m_transforms, m_clipPlanes, io_subtree,
                             mp_renderContext->GetDevice()->GetViewProjection());
    // Children are visited while the guard is alive, so they inherit this subtree's transform and
    // planes.
    for (std::shared_ptr<scenegraph::Node> const& p_child : io_subtree)
        p_child->Accept(*this);
}

// Draws the sides that have a material and queues a halo for each highlight group. A node without
// materials is not drawn but still gets its halos; one without a source gets neither.
void SimpleRenderVisitor::Visit(scenegraph::Geometry& io_geometry)
{
    std::shared_ptr<IGeometrySource> const p_source = io_geometry.GetGeometrySource();
    if (!p_source)
        return;
    Device& device = *mp_renderContext->GetDevice();
    ScopedNode const entered(m_transforms, m_clipPlanes, io_geometry, device.GetViewProjection());
    Matrix<float> const world = m_transforms.GetCurrentTransform();
    std::shared_ptr<IGeometryBuffer> const p_buffer = GetGeometryBuffer(p_source);

    std::shared_ptr<MaterialDescription> const p_front = io_geometry.GetMaterialDescription();
    std::shared_ptr<MaterialDescription> const p_back = io_geometry.GetBackfaceMaterialDescription();
    if (p_front || p_back) {
        WorldSpaceGeometry const geometry(p_buffer, world, m_clipPlanes.GetWorldSpace());
        auto const depthTest = state::CreateScopedState(device.GetContextState()->DepthTest, true);
        // The front material is tested first because the call dereferences it. Without a front
        // material nothing is drawn that could cover the back faces, so they are not skipped.
        bool const backHidden = p_front && AreBackFacesHidden(p_source, world, *p_front, p_back.get());
        // Compares pointers, not contents. One shared material draws both sides in a single run,
        // or the front alone when the back is hidden; two separate but equal materials take the
        // other branch and need two runs.
        if (p_front == p_back) {
            ProcessFaces(WorldSpaceFaces(geometry, backHidden ? Flags<FaceOrientation>(FaceOrientation::Front)
                                                              : FaceOrientation::Front | FaceOrientation::Back),
                         p_front);
        } else {
            // Fronts go first, which the hidden-back test relies on when depths tie.
            if (p_front)
                ProcessFaces(WorldSpaceFaces(geometry, FaceOrientation::Front), p_front);
            if (p_back && !backHidden)
                ProcessFaces(WorldSpaceFaces(geometry, FaceOrientation::Back), p_back);
        }
    }

    // Halos outline the whole object, also where its clip planes cut it away.
    for (std::shared_ptr<HighlightGroupDescription> const& p_group : io_geometry.GetHighlightGroups())
        mp_passes->AddHighlightedGeometry(
            HighlightedWorldSpaceGeometry(WorldSpaceGeometry(p_buffer, world, nullptr), p_group));
}

// Draws a point cloud as triangles that the passes supply for its source. They go through the same
// buffer lookup and ProcessFaces as other geometry, always with both sides and without the
// hidden-back test.
void SimpleRenderVisitor::Visit(scenegraph::PointCloud& io_point_cloud)
{
    std::shared_ptr<IPointCloudGeometrySource> const p_source = io_point_cloud.GetPointCloudGeometrySource();
    if (!p_source)
        return;
    Device& device = *mp_renderContext->GetDevice();
    ScopedNode const entered(m_transforms, m_clipPlanes, io_point_cloud, device.GetViewProjection());
    Matrix<float> const world = m_transforms.GetCurrentTransform();
    std::shared_ptr<IGeometryBuffer> const p_buffer = GetGeometryBuffer(mp_passes->GetPointCloudTriangles(p_source));

    std::shared_ptr<MaterialDescription> const p_material = io_point_cloud.GetMaterialDescription();
    if (!p_material)
        return;
    WorldSpaceFaces const faces(WorldSpaceGeometry(p_buffer, world, m_clipPlanes.GetWorldSpace()),
                                FaceOrientation::Front | FaceOrientation::Back);
    auto const depthTest = state::CreateScopedState(device.GetContextState()->DepthTest, true);
    ProcessFaces(faces, p_material);
}

// Queues the volume with its world transform for PostProcess; nothing is drawn here. Only the
// transform is entered, as the record carries no clip planes.
void SimpleRenderVisitor::Visit(scenegraph::Volume& io_volume)
{
    if (!io_volume.GetBoundingGeometry())
        return;
    ScopedTransform<float> const transform(m_transforms, io_volume.GetTransform());
    // shared_from_this yields a pointer to the node base, hence the cast back to the volume.
    mp_passes->AddVolume(
        WorldSpaceVolume(std::static_pointer_cast<scenegraph::Volume const>(io_volume.shared_from_this()),
                         m_transforms.GetCurrentTransform()));
}

void SimpleRenderVisitor::PostProcess()
{
    // Every pass runs, also after an earlier one failed: each empties its lists only when it runs, and what a
    // skipped pass kept would be drawn again in the next frame beside that frame's own. The first failure is
    // rethrown once all have run.
    std::exception_ptr p_failure;
    // The order of the list is the order of drawing: teeth, transparency, volumes, highlights, and
    // the point cloud clean-up last.
    for (void (treequencer::RenderPasses::*const pass)() :
         {&treequencer::RenderPasses::DrawTeeth, &treequencer::RenderPasses::ProcessTransparency,
          &treequencer::RenderPasses::ProcessVolumes, &treequencer::RenderPasses::DrawHighlights,
          &treequencer::RenderPasses::CleanUpPointClouds}) {
        try {
            ((*mp_passes).*pass)();
        } catch (...) {
            // Later failures are dropped in favour of the first.
            if (!p_failure)
                p_failure = std::current_exception();
        }
    }
    if (p_failure)
        std::rethrow_exception(p_failure);
}

std::shared_ptr<IGeometryBuffer> SimpleRenderVisitor::GetGeometryBuffer(std::shared_ptr<IGeometrySource> ip_source)
{
    return mp_renderContext->GetResources()->GetGeometry().FindOrCreate(ip_source);
}

// Tells whether drawing the back faces could change the picture. The tests run from cheap to
// costly: materials, clip planes, device state, and last the shape of the surface, which may have
// to be read from the source. A false answer costs just a redundant draw, so each doubtful case
// returns false.
bool SimpleRenderVisitor::AreBackFacesHidden(std::shared_ptr<IGeometrySource> const& ip_source,
                                             Matrix<float> const& i_world, MaterialDescription const& i_front,
                                             MaterialDescription const* ip_back)
{
    // A clip plane or a transparent side shows the inside. Teeth are left as they are: their fronts are drawn
    // after the backs, so a tie in depth keeps the back.
    auto const drawnOpaque = [](MaterialDescription const& i_material) {
        return !IsTransparent(i_material.GetOpacity()) && !dynamic_cast<ToothMaterialDescription const*>(&i_material);
    };
    if (!drawnOpaque(i_front) || (ip_back && !drawnOpaque(*ip_back)))
        return false;
    std::shared_ptr<UserClipPlanes const> const p_planes = m_clipPlanes.GetWorldSpace();
    if (p_planes && !p_planes->IsEmpty())
        return false;
    // Only a strict depth test without stencil work keeps the front face over a back face of equal depth.
    Device& device = *mp_renderContext->GetDevice();
    // With GL_LESS a back fragment at the same depth as the front already drawn fails the test, so
    // leaving it out changes nothing. GL_LEQUAL would let it overwrite the front, and a stencil
    // test could make even failing fragments count.
    ContextState const& state = *device.GetContextState();
    if (state.DepthFunc.Top() != GL_LESS || state.StencilTest.Top())
        return false;
    // The qualifier is needed because the member of the same name hides the free function. The
    // shape is judged under the full transform from model to clip space.
    return vek::AreBackFacesHidden(mp_surfaceShapes->Get(ip_source), device.GetViewProjection() * i_world);
}

// Decides for one material and set of sides whether to draw now or later. Transparent faces are
// queued, opaque teeth are split by side, and everything else runs at once.
void SimpleRenderVisitor::ProcessFaces(WorldSpaceFaces const& i_faces,
                                       std::shared_ptr<MaterialDescription> const& ip_material)
{
    if (!ip_material)
        return;
    // Every drawn face hides what lies behind it in a volume, transparent ones included.
    mp_passes->AddVolumeOccluder(i_faces);
    bool const transparent = IsTransparent(ip_material->GetOpacity());
    // Transparent faces are kept out of this list, as only opaque ones may hide the transparent
    // surfaces behind them.
    if (!transparent)
        mp_passes->AddTransparencyOccluder(i_faces);

    std::shared_ptr<MaterialDrawingProgram> const p_program = GetDrawingProgram(ip_material, mp_lightingSetup);
    MaterialDrawingProgramRun const run(p_program, i_faces, ip_material, mp_lightingSetup);
    // Tested before the tooth case, so a transparent tooth is queued whole and never reaches the
    // teeth pass.
    if (transparent) {
        mp_passes->QueueTransparent(run);
        return;
    }
    if (auto p_tooth = std::dynamic_pointer_cast<ToothMaterialDescription>(ip_material)) {
        // The teeth pass draws the front faces with their scattering; the back faces need none.
        Flags<FaceOrientation> const orientations = i_faces.GetOrientations();
        if (HasFaces(orientations, FaceOrientation::Front))
            mp_passes->AddTeeth(i_faces.GetGeometry(), std::move(p_tooth));
        // A new run limited to the back is built because the one above may cover both sides and
        // would draw the fronts here too. It uses ip_material, since p_tooth may have been moved
        // from.
        if (HasFaces(orientations, FaceOrientation::Back))
            MaterialDrawingProgramRun(p_program, WorldSpaceFaces(i_faces.GetGeometry(), FaceOrientation::Back),
                                      ip_material, mp_lightingSetup)
                .Run(mp_renderContext->GetResources());
        return;
    }
    run.Run(mp_renderContext->GetResources());
}

// Looks up the program for the pair of material and lighting. A missing program becomes an
// exception, so the caller can use the result without a null check.
std::shared_ptr<MaterialDrawingProgram>
SimpleRenderVisitor::GetDrawingProgram(std::shared_ptr<MaterialDescription> const& ip_material,
                                       std::shared_ptr<LightingSetupDescription> const& ip_lighting)
{
    std::shared_ptr<MaterialDrawingProgram> p_program =
        mp_renderContext->GetResources()->GetPrograms().GetDrawingProgram(*ip_material, *ip_lighting);
    if (!p_program)
        throw std::runtime_error("No drawing program available for material");
    return p_program;
}

} // namespace treequencer
} // namespace vek
