/*
 * Delivers a cap's flat triangles as world-space vertices, three per triangle, into whatever sink
 * the loader offers. A sink with room for everything is served in one call without a progress
 * object. A smaller one gets whole triangles, and the count kept in io_progress tells the next
 * call where to go on. The triangle list is never changed, so separate loads only need separate
 * progress objects.
 */
#include "meshcutting/Poly2TriGeometrySource.h"

#include <algorithm>

namespace slice {
namespace internal {

namespace {

// Triangles written so far, for sinks too small to take the whole cap at once.
class TrianglesWritten : public vek::IInternalGeometryLoadingProgress
{
public:
    std::size_t count = 0;
};

} // namespace

Poly2TriGeometrySource::Poly2TriGeometrySource(std::vector<PlaneTriangle> i_triangles,
                                               const vek::Matrix<float>& i_inversePlaneTransform)
    : m_triangles(std::move(i_triangles)), m_inversePlaneTransform(i_inversePlaneTransform)
{
}

Poly2TriGeometrySource::~Poly2TriGeometrySource() = default;

vek::GeometryType Poly2TriGeometrySource::GetGeometryType() const
{
    return vek::GeometryType::Triangles;
}

vek::GeometryLoadingProgress
Poly2TriGeometrySource::GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                    const vek::GeometrySink& i_sink) const
{
    // Never past the sink: a smaller one gets whole triangles and the rest on the next call.
    std::size_t room = std::min(i_sink.GetMaxPrimitives(), i_sink.GetMaxVertices() / 3);
    // An empty range means the attribute is not wanted and sets no limit.
    for (const auto* range : {&i_sink.GetPosition3D(), &i_sink.GetNormal()}) {
        if (!range->IsEmpty()) {
            room = std::min(room, range->GetSize() / 3);
        }
    }
    std::size_t first = 0;
    // An existing progress object counts even when the rest would fit, or a roomy last sink would
    // start again at triangle 0.
    if (room < m_triangles.size() || io_progress) {
        // A null pointer or a progress object of another type is replaced by a fresh one, which
        // starts from the beginning.
        auto* written = dynamic_cast<TrianglesWritten*>(io_progress.get());
        if (!written) {
            io_progress = std::make_unique<TrianglesWritten>();
            written = static_cast<TrianglesWritten*>(io_progress.get());
        }
        first = written->count;
    }
    // With 10 triangles and a sink for 8 primitives and 12 vertices, room is min(8, 4) = 4, and
    // successive calls write triangles 0 to 3, 4 to 7 and 8 to 9.
    const std::size_t end = std::min(m_triangles.size(), first + room);
    // Writing starts at the front of the sink on every call, so the caller must pass ranges that
    // begin behind the part already loaded.
    auto positions = i_sink.GetPosition3D().begin();
    auto normals = i_sink.GetNormal().begin();
    const bool writePositions = !i_sink.GetPosition3D().IsEmpty();
    const bool writeNormals = !i_sink.GetNormal().IsEmpty();
    // The cap is flat in the plane's own z = 0, so its z axis, once transformed, serves every
    // corner.
    const vek::Vector<float, 3> normal = m_inversePlaneTransform * vek::Vector<float, 3>(0.0f, 0.0f, 1.0f);
    for (std::size_t index = first; index < end; ++index) {
        const PlaneTriangle& triangle = m_triangles[index];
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
    if (io_progress) {
        static_cast<TrianglesWritten&>(*io_progress).count = end;
    }
    // The counts cover this call only; zero means that nothing is left or that not even one
    // triangle fits.
    return vek::GeometryLoadingProgress(3 * (end - first), end - first);
}

vek::Flags<vek::VertexAttribute> Poly2TriGeometrySource::GetAvailableVertexData() const
{
    return vek::Flags<vek::VertexAttribute>(static_cast<std::uint32_t>(vek::VertexAttribute::Position3D) |
                                            static_cast<std::uint32_t>(vek::VertexAttribute::Normal));
}

vek::Rect<float, 3> Poly2TriGeometrySource::GetBounds() const
{
    return vek::Rect<float, 3>();
}

} // namespace internal
} // namespace slice
