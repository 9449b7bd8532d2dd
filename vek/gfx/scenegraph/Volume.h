#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/TextureReferences.h"
#include "vek/gfx/scenegraph/Node.h"

#include <memory>

namespace vek {

class IGeometrySource;
class IVolumeSource;
class RaycastMode;

namespace scenegraph {

// A leaf that raycasts a volume inside a bounding hull. The hull gives the node its bounds, so it is never
// null; the full-volume bounds are the physical box of the whole volume.
class VEKGFX_EXPORT Volume : public Node
{
public:
    // Throws std::invalid_argument for a null volume source, an empty box (a zero size is accepted) or a null
    // bounding geometry, checked in this order.
    static std::shared_ptr<Volume> Create(std::shared_ptr<IVolumeSource> ip_volume_source,
                                          Rect<float, 3> const& i_bounds,
                                          std::shared_ptr<IGeometrySource> ip_bounding_geometry);

    // The bounding geometry's bounds.
    Rect<float, 3> GetBounds() const override;
    Rect<float, 3> GetFullVolumeBounds() const { return m_fullVolumeBounds; }

    // Both raise, also for the same value; a null bounding geometry throws std::invalid_argument.
    void SetRaycastMode(std::shared_ptr<RaycastMode> ip_raycast_mode);
    std::shared_ptr<RaycastMode> GetRaycastMode() const { return mp_raycastMode; }
    void SetBoundingGeometry(std::shared_ptr<IGeometrySource> ip_bounding_geometry);
    std::shared_ptr<IGeometrySource> GetBoundingGeometry() const { return mp_boundingGeometry; }

    Texture3DReferenceBase<true> const& GetVolumeTexture() const { return m_volumeTexture; }

    void Accept(treequencer::IVisitor& io_visitor) override;

protected:
    Volume(std::shared_ptr<IVolumeSource> ip_volume_source, Rect<float, 3> const& i_bounds,
           std::shared_ptr<IGeometrySource> ip_bounding_geometry);

private:
    Texture3DReferenceBase<true> m_volumeTexture;
    std::shared_ptr<IGeometrySource> mp_boundingGeometry;
    std::shared_ptr<RaycastMode> mp_raycastMode;
    Rect<float, 3> m_fullVolumeBounds;
};

} // namespace scenegraph
} // namespace vek
