#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/scenegraph/Node.h"

#include <memory>

namespace vek {

class IPointCloudGeometrySource;
class MaterialDescription;

namespace scenegraph {

// A leaf that draws a point cloud. Its setters raise nothing: the views set them before the node is shown.
class VEKGFX_EXPORT PointCloud : public Node
{
public:
    static std::shared_ptr<PointCloud> Create(std::shared_ptr<IPointCloudGeometrySource> ip_source);

    void SetPointCloudGeometrySource(std::shared_ptr<IPointCloudGeometrySource> ip_source);
    std::shared_ptr<IPointCloudGeometrySource> GetPointCloudGeometrySource() const { return mp_source; }
    void SetMaterialDescription(std::shared_ptr<MaterialDescription> ip_material);
    std::shared_ptr<MaterialDescription> GetMaterialDescription() const { return mp_material; }

    void Accept(treequencer::IVisitor& io_visitor) override;
    // The source's bounds, or the empty box without a source.
    Rect<float, 3> GetBounds() const override;

protected:
    explicit PointCloud(std::shared_ptr<IPointCloudGeometrySource> ip_source);

private:
    std::shared_ptr<IPointCloudGeometrySource> mp_source;
    std::shared_ptr<MaterialDescription> mp_material;
};

} // namespace scenegraph
} // namespace vek
