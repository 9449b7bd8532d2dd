#include "meshcutting/Poly2TriGeometrySource.h"

namespace slice {
namespace internal {

Poly2TriGeometrySource::Poly2TriGeometrySource(std::vector<PlaneTriangle> i_triangles,
                                               const vek::Matrix<float>& i_inversePlaneTransform)
    : m_triangles(std::move(i_triangles)), m_inversePlaneTransform(i_inversePlaneTransform)
{
}

Poly2TriGeometrySource::~Poly2TriGeometrySource() = default;

vek::GeometryType Poly2TriGeometrySource::GetGeometryType() const { return vek::GeometryType::Triangles; }

vek::GeometryLoadingProgress
Poly2TriGeometrySource::GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>&,
                                    const vek::GeometrySink& i_sink) const
{
    auto positions = i_sink.GetPosition3D().begin();
    auto normals = i_sink.GetNormal().begin();
    const bool writePositions = !i_sink.GetPosition3D().IsEmpty();
    const bool writeNormals = !i_sink.GetNormal().IsEmpty();
    const vek::Vector<float, 3> normal = m_inversePlaneTransform * vek::Vector<float, 3>(0.0f, 0.0f, 1.0f);
    for (const PlaneTriangle& triangle : m_triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            if (writePositions) {
                const vek::Point<float, 3> world =
                    m_inversePlaneTransform * vek::Point<float, 3>(static_cast<float>(triangle[2 * corner]),
                                                                   static_cast<float>(triangle[2 * corner + 1]), 0.0f);
                positions.Write({world[0], world[1], world[2]});
            }
            if (writeNormals) {
                normals.Write({normal[0], normal[1], normal[2]});
            }
        }
    }
    return vek::GeometryLoadingProgress(3 * m_triangles.size(), m_triangles.size());
}

vek::Flags<vek::VertexAttribute> Poly2TriGeometrySource::GetAvailableVertexData() const
{
    return vek::Flags<vek::VertexAttribute>(static_cast<std::uint32_t>(vek::VertexAttribute::Position3D) |
                                            static_cast<std::uint32_t>(vek::VertexAttribute::Normal));
}

vek::Rect<float, 3> Poly2TriGeometrySource::GetBounds() const { return vek::Rect<float, 3>(); }

} // namespace internal
} // namespace slice
