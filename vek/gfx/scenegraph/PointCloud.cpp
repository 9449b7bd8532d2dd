/*
 * Holds the shared geometry source and material of a point cloud node and hands the node to a
 * visitor by double dispatch. The bounds are asked from the source on every call, so they follow a
 * replaced source at once.
 */
#include "vek/gfx/scenegraph/PointCloud.h"

#include "vek/gfx/IPointCloudGeometrySource.h"
#include "vek/gfx/treequencer/IVisitor.h"

#include <utility>

namespace vek {
namespace scenegraph {

namespace {

// std::make_shared needs a public constructor and the one of PointCloud is protected, so this
// derived type supplies it within this file.
struct CreatablePointCloud : PointCloud
{
    explicit CreatablePointCloud(std::shared_ptr<IPointCloudGeometrySource> ip_source)
        : PointCloud(std::move(ip_source))
    {
    }
};

} // namespace

std::shared_ptr<PointCloud> PointCloud::Create(std::shared_ptr<IPointCloudGeometrySource> ip_source)
{
    return std::make_shared<CreatablePointCloud>(std::move(ip_source));
}

PointCloud::PointCloud(std::shared_ptr<IPointCloudGeometrySource> ip_source) : mp_source(std::move(ip_source)) {}

void PointCloud::SetPointCloudGeometrySource(std::shared_ptr<IPointCloudGeometrySource> ip_source)
{
    mp_source = std::move(ip_source);
}

void PointCloud::SetMaterialDescription(std::shared_ptr<MaterialDescription> ip_material)
{
    mp_material = std::move(ip_material);
}

void PointCloud::Accept(treequencer::IVisitor& io_visitor)
{
    io_visitor.Visit(*this);
}

Rect<float, 3> PointCloud::GetBounds() const
{
    return mp_source ? mp_source->GetBounds() : Rect<float, 3>();
}

} // namespace scenegraph
} // namespace vek
