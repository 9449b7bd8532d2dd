/*
 * Unrolls space along a curve: a point becomes its distance along the curve, its sideways offset
 * and its height. The curve is first turned into a single precision polyplane, a row of sectors
 * with one segment each, standing on a horizontal base plane. For each point the fitting sector is
 * found and gives the position along the curve, from which straighten derives the offset. The mesh
 * functions run every vertex through the same polyplane, and the triangle indices stay valid
 * because the vertex order is kept.
 */
#include "VekComponents/TransformWithCurve.h"

#include "VekComponents/PolyplaneSectors.h"
#include "VekComponents/internal/Straightening.h"
#include "VekMesh3D/FaceVertexMesh.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

namespace VekComponents {
namespace Internal {

// The z axis is the normal of the base plane, so sectors are laid out in x and y. The closed flag
// must be carried over, since it decides below whether the curve has ends to extrapolate from.
vek::Polyplane<float> buildPolyplane(const vek::PolylineCurveLength<double>& curve)
{
    const std::vector<vek::Point<double, 3>> vertices = curve.GetPointSequence();
    std::vector<vek::Point<float, 3>> floatVertices;
    floatVertices.reserve(vertices.size());
    for (const vek::Point<double, 3>& vertex : vertices) {
        floatVertices.emplace_back(vertex);
    }
    const vek::CurveClosed closed = curve.GetPolyline().IsClosed() ? vek::CurveClosed::Closed : vek::CurveClosed::Open;
    return vek::PolyplaneSectors(vek::Vector<float, 3>(0.0f, 0.0f, 1.0f),
                                 vek::PolylineCurveLength<float>(std::move(floatVertices), closed));
}

namespace {

// The squared distance from a point dropped onto the base plane to the straight line of a sector's segment.
float squaredDistanceToLine(const vek::Point<float, 3>& onBase, const vek::PolyplaneSector<float>& sector)
{
    // Measured to the endless line, since this is used for points beyond an end of the curve,
    // where the distance to the segment would be that to its end point.
    const vek::Segment<float, 3>& segment = sector.GetSegment();
    return vek::DistanceSquared(onBase, segment.GetStart(), segment.GetEnd() - segment.GetStart());
}

float squaredDistanceToSegment(const vek::Point<float, 3>& onBase, const vek::PolyplaneSector<float>& sector)
{
    // The overload demands a place for the parameter of the nearest point; it is not needed here.
    double parameter = 0.0;
    return vek::DistanceSquared(onBase, sector.GetSegment(), parameter);
}

} // namespace

// Returns the length along the curve at which the point lies. On an open curve it can be negative
// or exceed the total length: for one segment from (0, 0) to (10, 0), a point (-3, 2) beyond the
// start gives -3, and (12, 1) beyond the end gives 12.
float getPositionFromPointOnExtrapolatedPolyplane(const vek::Polyplane<float>& polyplane,
                                                  const vek::Point<float, 3>& point)
{
    const std::vector<vek::PolyplaneSector<float>>& sectors = polyplane.GetSectors();
    std::size_t sector = 0;
    bool extrapolated = false;
    // A closed curve has no ends, so nothing is extrapolated; a point that no sector holds goes to
    // the nearest one.
    if (polyplane.GetCurve().GetPolyline().IsClosed()) {
        bool notFound = true;
        const int found = polyplane.SeekSector(notFound, point);
        sector = notFound ? polyplane.NearestSector(point) : static_cast<std::size_t>(found);
    } else {
        // Distances are compared on the base plane, so a point's height has no say in the choice
        // of sector.
        const vek::Point<float, 3> onBase =
            vek::PolyplaneSector<float>::ProjectOnPlane(point, polyplane.GetBasePlane());
        bool haveCandidate = false;
        float best = 0.0f;
        // Being before the start does not settle the matter: on a bent curve the same point can
        // also lie in a later sector that is nearer. The sector index needs no change, as it is
        // still 0.
        if (sectors.front().GetStartBoundary().GetSignedDistance(point) < 0.0f) {
            haveCandidate = true;
            extrapolated = true;
            best = squaredDistanceToLine(onBase, sectors.front());
        }
        for (std::size_t index = 0; index < sectors.size(); ++index) {
            if (!sectors[index].Encloses(point)) {
                continue;
            }
            const float distance = squaredDistanceToSegment(onBase, sectors[index]);
            // Only a strictly smaller distance replaces the candidate, so on a tie the earlier one
            // stays.
            if (!haveCandidate || distance < best) {
                haveCandidate = true;
                extrapolated = false;
                best = distance;
                sector = index;
            }
        }
        if (sectors.back().GetEndBoundary().GetSignedDistance(point) > 0.0f) {
            const float distance = squaredDistanceToLine(onBase, sectors.back());
            if (!haveCandidate || best > distance) {
                haveCandidate = true;
                extrapolated = true;
                best = distance;
                sector = sectors.size() - 1;
            }
        }
        // Each boundary plane is shared by its two sectors, so every point is held or lies beyond an end; kept
        // for rounding at a boundary all the same.
        if (!haveCandidate) {
            sector = polyplane.NearestSector(point);
        }
    }

    // Length of all segments before the chosen one: with segments of 10 and 5, a point 3 along the
    // second gets 10 + 3 = 13.
    const float before = polyplane.GetCurve().GetParameterization().GetCumulativeLengths()[sector];
    const vek::PolyplaneSector<float>& chosen = sectors[sector];
    const vek::Segment<float, 3>& segment = chosen.GetSegment();
    if (extrapolated) {
        // The dot product keeps the sign, which a plain length would lose for points before the
        // start.
        return before +
               vek::Dot(point - segment.GetStart(), segment.GetEnd() - segment.GetStart()) / segment.GetLength();
    }
    return before + vek::GetLength(chosen.ProjectOnDefiningSegment(point) - segment.GetStart());
}

vek::Point<float, 3> straighten(const vek::Polyplane<float>& polyplane, const vek::Point<float, 3>& point)
{
    const float position = getPositionFromPointOnExtrapolatedPolyplane(polyplane, point);
    vek::Vector<float, 3> across = polyplane.GetVectorThroughFocalPoint(position);
    const vek::PolyplaneSector<float>& sector = polyplane.GetSectors()[polyplane.ToIndex(position).GetSegment()];
    // The vector through the focal point may point to either side of the curve. Aligning it with
    // the sector normal keeps the sign of the offset consistent from point to point.
    if (vek::Dot(across, sector.GetSectorPlane().GetNormal()) < 0.0f) {
        across = -across;
    }
    const vek::Point<float, 3> onCurve = polyplane.GetPointOnCurve(position);
    const vek::Plane<float> acrossPlane(across, onCurve);
    // The side the normal points to comes out negative: a signed distance of 2 is returned as -2.
    const float offset = acrossPlane.GetSignedDistance(point);
    const vek::Plane<float>& base = polyplane.GetBasePlane();
    // Signed distance plus offset, in that order: the height as the straightened scene has always had it.
    const float height = base.GetSignedDistance(point) + base.GetD();
    return vek::Point<float, 3>(position, -offset, height);
}

} // namespace Internal

vek::Point<double, 3> transformPointWithCurve(const vek::Point<double, 3>& point,
                                              const vek::PolylineCurveLength<double>& curve)
{
    const vek::Polyplane<float> polyplane = Internal::buildPolyplane(curve);
    return vek::Point<double, 3>(Internal::straighten(polyplane, vek::Point<float, 3>(point)));
}

std::vector<vek::Point<float, 3>> transformVerticesWithCurve(std::shared_ptr<vek::FaceVertexMesh> mesh,
                                                             const vek::Matrix<double>& transform,
                                                             const vek::PolylineCurveLength<double>& curve)
{
    if (!mesh) {
        throw std::invalid_argument("mesh cannot be null");
    }
    // Built once, outside the loop, and shared by all vertices.
    const vek::Polyplane<float> polyplane = Internal::buildPolyplane(curve);
    const vek::Matrix<float> floatTransform(transform);
    std::vector<vek::Point<float, 3>> straightened;
    straightened.reserve(mesh->GetNumPoints());
    for (const vek::Point<float, 3>& point : mesh->GetPoints()) {
        // The transform comes first, because the polyplane is in the curve's coordinates and not
        // in the mesh's.
        straightened.push_back(Internal::straighten(polyplane, floatTransform * point));
    }
    return straightened;
}

std::shared_ptr<vek::FaceVertexMesh> transformMeshWithCurve(std::shared_ptr<vek::FaceVertexMesh> mesh,
                                                            const vek::Matrix<double>& transform,
                                                            const vek::PolylineCurveLength<double>& curve)
{
    // Also the null check for this function: it throws before the mesh is read below. The input
    // mesh is left as it is.
    std::vector<vek::Point<float, 3>> points = transformVerticesWithCurve(mesh, transform, curve);
    std::vector<vek::FaceVertexMesh::Triangle> triangles;
    triangles.reserve(mesh->GetNumTriangles());
    for (std::size_t index = 0; index < mesh->GetNumTriangles(); ++index) {
        triangles.push_back(mesh->GetTriangle(index));
    }
    auto straightened = std::make_shared<vek::FaceVertexMesh>();
    // Must come before the points are moved into the mesh.
    straightened->Reserve(points.size());
    straightened->Append(std::move(points), std::move(triangles));
    return straightened;
}

} // namespace VekComponents
