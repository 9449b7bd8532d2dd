/*
 * Keeps what a drawable leaf shows and reports visible changes through OnVisualsChanged, which
 * raises on the node and then climbs to its parents. Both material setters go through
 * ReplaceMaterial, so front and back follow one subscription rule, and a property change in a
 * followed material arrives through the listener as the same report. Picking geometry is swapped
 * silently.
 */
#include "vek/gfx/scenegraph/Geometry.h"

#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/treequencer/IVisitor.h"

#include <utility>

namespace vek {
namespace scenegraph {

namespace {

// std::make_shared needs a public constructor and Geometry's is protected; this derived type opens
// it to Create, within this file only.
struct CreatableGeometry : Geometry
{
    CreatableGeometry(std::shared_ptr<IGeometrySource> ip_geometry_source,
                      std::shared_ptr<IGeometrySource> ip_picking_geometry)
        : Geometry(std::move(ip_geometry_source), std::move(ip_picking_geometry))
    {
    }
};

} // namespace

std::shared_ptr<Geometry> Geometry::Create(std::shared_ptr<IGeometrySource> ip_geometry_source,
                                           std::shared_ptr<IGeometrySource> ip_picking_geometry)
{
    return std::make_shared<CreatableGeometry>(std::move(ip_geometry_source), std::move(ip_picking_geometry));
}

// Stores the sources without raising: OnVisualsChanged calls shared_from_this, which throws while
// no shared pointer owns the node yet.
Geometry::Geometry(std::shared_ptr<IGeometrySource> ip_geometry_source,
                   std::shared_ptr<IGeometrySource> ip_picking_geometry)
    : mp_geometrySource(std::move(ip_geometry_source)), mp_pickingGeometry(std::move(ip_picking_geometry)),
      m_listener(this)
{
}

void Geometry::SetGeometrySource(std::shared_ptr<IGeometrySource> ip_geometry_source)
{
    mp_geometrySource = std::move(ip_geometry_source);
    OnVisualsChanged();
}

void Geometry::SetPickingGeometry(std::shared_ptr<IGeometrySource> ip_picking_geometry)
{
    mp_pickingGeometry = std::move(ip_picking_geometry);
}

void Geometry::SetMaterialDescription(std::shared_ptr<MaterialDescription> ip_material)
{
    ReplaceMaterial(mp_material, std::move(ip_material));
}

void Geometry::SetBackfaceMaterialDescription(std::shared_ptr<MaterialDescription> ip_material)
{
    ReplaceMaterial(mp_backfaceMaterial, std::move(ip_material));
}

void Geometry::ReplaceMaterial(std::shared_ptr<MaterialDescription>& io_side,
                               std::shared_ptr<MaterialDescription> ip_new)
{
    if (ip_new == io_side)
        return;
    // The side is replaced before the old material is compared with both sides, so the test sees
    // the new state. With A on both sides and B set in front, A still equals the back and stays
    // followed.
    std::shared_ptr<MaterialDescription> const p_old = std::exchange(io_side, std::move(ip_new));
    // One subscription per material in use: the listener keeps one per event.
    if (p_old && p_old != mp_material && p_old != mp_backfaceMaterial)
        m_listener.StopListening(p_old->GetPropertiesChangedEvent());
    // A null material clears the side and leaves nothing to follow, but the change is still
    // raised.
    if (io_side)
        m_listener.StartListening(io_side->GetPropertiesChangedEvent(),
                                  &Geometry::OnMaterialDescriptionPropertiesChanged);
    OnVisualsChanged();
}

void Geometry::AddToHighlightGroup(std::shared_ptr<HighlightGroupDescription> ip_group)
{
    m_highlightGroups.insert(std::move(ip_group));
    OnVisualsChanged();
}

void Geometry::RemoveFromHighlightGroup(std::shared_ptr<HighlightGroupDescription> ip_group)
{
    if (m_highlightGroups.erase(ip_group) != 0)
        OnVisualsChanged();
}

void Geometry::OnMaterialDescriptionPropertiesChanged(MaterialDescription const&)
{
    OnVisualsChanged();
}

void Geometry::Accept(treequencer::IVisitor& io_visitor)
{
    io_visitor.Visit(*this);
}

Rect<float, 3> Geometry::GetBounds() const
{
    return mp_geometrySource ? mp_geometrySource->GetBounds() : Rect<float, 3>();
}

} // namespace scenegraph
} // namespace vek
