#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/scenegraph/Node.h"
#include "vek/gfx/scenegraph/PickingPriority.h"

#include <memory>
#include <set>

namespace vek {

class HighlightGroupDescription;
class IGeometrySource;
class MaterialDescription;

namespace scenegraph {

// A leaf of triangle geometry: the triangles drawn (null: nothing is drawn), those the picking pass draws
// (null: not pickable) with their priority, the front and back materials, whose changes the node follows, and
// the highlight groups it belongs to. Picking geometry and priority raise nothing: they do not show.
class VEKGFX_EXPORT Geometry : public Node
{
public:
    using HighlightGroups = std::set<std::shared_ptr<HighlightGroupDescription>>;

    static std::shared_ptr<Geometry> Create(std::shared_ptr<IGeometrySource> ip_geometry_source,
                                            std::shared_ptr<IGeometrySource> ip_picking_geometry);

    // Raises, also for the same source.
    void SetGeometrySource(std::shared_ptr<IGeometrySource> ip_geometry_source);
    std::shared_ptr<IGeometrySource> GetGeometrySource() const { return mp_geometrySource; }
    void SetPickingGeometry(std::shared_ptr<IGeometrySource> ip_picking_geometry);
    std::shared_ptr<IGeometrySource> GetPickingGeometry() const { return mp_pickingGeometry; }
    void SetPickingPriority(PickingPriority i_priority) { m_pickingPriority = i_priority; }
    PickingPriority GetPickingPriority() const { return m_pickingPriority; }

    // Raise when the material differs from the current one. A material the other side still uses stays
    // followed.
    void SetMaterialDescription(std::shared_ptr<MaterialDescription> ip_material);
    std::shared_ptr<MaterialDescription> GetMaterialDescription() const { return mp_material; }
    void SetBackfaceMaterialDescription(std::shared_ptr<MaterialDescription> ip_material);
    std::shared_ptr<MaterialDescription> GetBackfaceMaterialDescription() const { return mp_backfaceMaterial; }

    // Adding raises, also for a group already held; removing raises only when the group was held.
    void AddToHighlightGroup(std::shared_ptr<HighlightGroupDescription> ip_group);
    void RemoveFromHighlightGroup(std::shared_ptr<HighlightGroupDescription> ip_group);
    bool IsPartOfAnyHighlightGroup() const { return !m_highlightGroups.empty(); }
    HighlightGroups const& GetHighlightGroups() const { return m_highlightGroups; }

    void OnMaterialDescriptionPropertiesChanged(MaterialDescription const&);

    void Accept(treequencer::IVisitor& io_visitor) override;
    // The geometry source's bounds, or the empty box without one; the picking geometry never counts.
    Rect<float, 3> GetBounds() const override;

protected:
    Geometry(std::shared_ptr<IGeometrySource> ip_geometry_source, std::shared_ptr<IGeometrySource> ip_picking_geometry);

private:
    void ReplaceMaterial(std::shared_ptr<MaterialDescription>& io_side, std::shared_ptr<MaterialDescription> ip_new);

    std::shared_ptr<IGeometrySource> mp_geometrySource;
    std::shared_ptr<IGeometrySource> mp_pickingGeometry;
    PickingPriority m_pickingPriority = PickingPriority::Default;
    std::shared_ptr<MaterialDescription> mp_material;
    std::shared_ptr<MaterialDescription> mp_backfaceMaterial;
    HighlightGroups m_highlightGroups;
    EventListener<Geometry> m_listener;
};

} // namespace scenegraph
} // namespace vek
