/*
 * Builds and updates a raycast volume node that must have a hull at all times. Create checks its
 * arguments before it constructs anything, and the hull setter repeats the hull check, so
 * GetBounds can dereference the hull without a test. A new hull changes the node's bounds but not
 * the full-volume box, which is set at construction.
 */
#include "vek/gfx/scenegraph/Volume.h"

#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/treequencer/IVisitor.h"

#include <stdexcept>
#include <utility>

namespace vek {
namespace scenegraph {

namespace {

void CheckBoundingGeometry(std::shared_ptr<IGeometrySource> const& ip_bounding_geometry)
{
    if (!ip_bounding_geometry)
        throw std::invalid_argument("ip_bounding_geometry can't be a nullptr");
}

// Opens the protected constructor to std::make_shared, within this file.
struct CreatableVolume : Volume
{
    CreatableVolume(std::shared_ptr<IVolumeSource> ip_volume_source, Rect<float, 3> const& i_bounds,
                    std::shared_ptr<IGeometrySource> ip_bounding_geometry)
        : Volume(std::move(ip_volume_source), i_bounds, std::move(ip_bounding_geometry))
    {
    }
};

} // namespace

std::shared_ptr<Volume> Volume::Create(std::shared_ptr<IVolumeSource> ip_volume_source, Rect<float, 3> const& i_bounds,
                                       std::shared_ptr<IGeometrySource> ip_bounding_geometry)
{
    // Before the texture reference is made, whose own null check would hide this message.
    if (!ip_volume_source)
        throw std::invalid_argument("ip_volume_source can't be a nullptr");
    if (i_bounds.IsEmpty())
        throw std::invalid_argument("i_bounds can't be empty");
    CheckBoundingGeometry(ip_bounding_geometry);
    return std::make_shared<CreatableVolume>(std::move(ip_volume_source), i_bounds, std::move(ip_bounding_geometry));
}

// Checks neither the box nor the hull, so a derived class must pass arguments that Create would
// accept. The raycast mode stays null until it is set.
Volume::Volume(std::shared_ptr<IVolumeSource> ip_volume_source, Rect<float, 3> const& i_bounds,
               std::shared_ptr<IGeometrySource> ip_bounding_geometry)
    : m_volumeTexture(std::move(ip_volume_source), false), mp_boundingGeometry(std::move(ip_bounding_geometry)),
      m_fullVolumeBounds(i_bounds)
{
}

Rect<float, 3> Volume::GetBounds() const
{
    return mp_boundingGeometry->GetBounds();
}

void Volume::SetRaycastMode(std::shared_ptr<RaycastMode> ip_raycast_mode)
{
    mp_raycastMode = std::move(ip_raycast_mode);
    OnVisualsChanged();
}

void Volume::SetBoundingGeometry(std::shared_ptr<IGeometrySource> ip_bounding_geometry)
{
    // Checked before the assignment, so a refused null leaves the old hull in place and raises
    // nothing.
    CheckBoundingGeometry(ip_bounding_geometry);
    mp_boundingGeometry = std::move(ip_bounding_geometry);
    OnVisualsChanged();
}

void Volume::Accept(treequencer::IVisitor& io_visitor)
{
    io_visitor.Visit(*this);
}

} // namespace scenegraph
} // namespace vek
