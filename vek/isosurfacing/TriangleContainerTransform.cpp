/*
 * Passes triangles on to another container with their points mapped by a matrix. Each override
 * transforms the points first and then calls the target's matching public operation, keeping the
 * order of corners; a matrix that mirrors therefore reverses the way the triangles face.
 */
#include "vek/isosurfacing/TriangleContainerTransform.h"

#include <stdexcept>
#include <utility>

namespace vek {

TriangleContainerTransform::TriangleContainerTransform(Matrix<double> i_transform,
                                                       std::shared_ptr<ITriangleContainer> ip_container)
    : mp_target(std::move(ip_container)), m_transform(std::move(i_transform))
{
    // Tests the member, since the parameter has been moved from and is empty by now.
    if (!mp_target) {
        throw std::invalid_argument("ip_container cannot be null");
    }
}

std::vector<Point<double, 3>>
TriangleContainerTransform::Transform_(const std::vector<Point<double, 3>>& i_points) const
{
    std::vector<Point<double, 3>> result;
    result.reserve(i_points.size());
    for (const auto& point : i_points) {
        // One result per input point, in input order, with no merging or dropping; the callers
        // rely on this.
        result.push_back(m_transform * point);
    }
    return result;
}

void TriangleContainerTransform::AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners)
{
    mp_target->AddTriangle({m_transform * i_corners[0], m_transform * i_corners[1], m_transform * i_corners[2]});
}

void TriangleContainerTransform::AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                                               const std::vector<std::array<std::size_t, 3>>& i_triangles)
{
    // The index triples go through unchanged, which is valid because Transform_ keeps every point
    // at its position.
    mp_target->AddTriangles(Transform_(i_points), i_triangles);
}

void TriangleContainerTransform::AddTriangleFan_(const std::vector<Point<double, 3>>& i_points,
                                                 TriangleFanStatus i_status)
{
    mp_target->AddTriangleFan(Transform_(i_points), i_status);
}

void TriangleContainerTransform::AddTriangleStrip_(const std::vector<Point<double, 3>>& i_points)
{
    mp_target->AddTriangleStrip(Transform_(i_points));
}

} // namespace vek
