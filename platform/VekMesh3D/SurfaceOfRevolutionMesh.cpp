/*
 * Turns a profile of radius and height pairs about the z axis into a closed triangle mesh. Profile
 * first cleans the points and closes an open line along the axis; then vertex numbers are
 * assigned, the points are added in that same order, and bands and fans are built from the
 * numbers. SignedVolume finally decides whether the triangles face outward, and if they do not,
 * the mesh is rebuilt with reversed triangles. The numbering pass and the two loops that add
 * points must stay in step, because the triangles refer to points only by number.
 */
#include "VekMesh3D/SurfaceOfRevolutionMesh.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace vek {

namespace {

const double kPi = 3.14159265358979323846;

struct ProfilePoint
{
    double radius;
    double height;
    bool operator==(const ProfilePoint& i_other) const { return radius == i_other.radius && height == i_other.height; }
};

// Sums a · (b x c) over the triangles, six times the signed volume of the tetrahedron each forms
// with the origin. For a closed mesh the origin's place cancels out, and the result is positive
// when the triangles face outward. Corners (1,0,0), (0,1,0), (0,0,1) contribute 1/6.
double SignedVolume(const FaceVertexMesh& i_mesh)
{
    double volume = 0.0;
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        const Point<float, 3>& a = i_mesh.GetPoint(triangle.GetVertexIndex(0));
        const Point<float, 3>& b = i_mesh.GetPoint(triangle.GetVertexIndex(1));
        const Point<float, 3>& c = i_mesh.GetPoint(triangle.GetVertexIndex(2));
        volume += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                  double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                  double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return volume / 6.0;
}

// The profile in double precision, repeats dropped, an open one closed along the axis at its ends.
std::vector<ProfilePoint> Profile(const std::vector<ProfilePoint>& i_points, bool i_closed)
{
    std::vector<ProfilePoint> profile;
    // Leaves room for the two axis points that an open profile may gain.
    profile.reserve(i_points.size() + 2);
    for (const ProfilePoint& point : i_points) {
        if (!std::isfinite(point.radius) || !std::isfinite(point.height)) {
            throw std::invalid_argument("i_surface has a generatrix point that is not finite");
        }
        // Compares with the last point kept, so only consecutive repeats go; a profile may return
        // to an earlier point.
        if (profile.empty() || !(profile.back() == point)) {
            profile.push_back(point);
        }
    }
    if (i_closed) {
        // A closed profile also has a segment from its last point to its first, which would have
        // no length if they were equal.
        while (profile.size() > 1 && profile.back() == profile.front()) {
            profile.pop_back();
        }
    } else {
        // The points (1,0), (1,2) become (0,0), (1,0), (1,2), (0,2): a cylinder with both discs.
        // An end already on the axis needs no addition.
        if (profile.front().radius != 0.0) {
            profile.insert(profile.begin(), ProfilePoint{0.0, profile.front().height});
        }
        if (profile.back().radius != 0.0) {
            profile.push_back(ProfilePoint{0.0, profile.back().height});
        }
    }
    return profile;
}

} // namespace

template <typename T>
FaceVertexMesh CreateSurfaceOfRevolutionMesh(const SurfaceOfRevolution<T>& i_surface, std::uint32_t i_segments)
{
    if (i_segments < 3) {
        throw std::invalid_argument("i_segments must be at least 3");
    }
    std::vector<ProfilePoint> given;
    for (const Point<T, 2>& point : i_surface.GetGeneratrixPoints()) {
        given.push_back(ProfilePoint{double(point[0]), double(point[1])});
    }
    const bool closed = i_surface.IsClosed();
    const std::vector<ProfilePoint> profile = Profile(given, closed);
    const std::size_t count = profile.size();
    // The closed profile's extra segment runs from the last point back to the first, hence the
    // modulo wherever the segment's end is looked up.
    const std::size_t segmentCount = closed ? count : count - 1;

    // Ring vertices in profile order, then the pole vertices that a fan uses, in profile order.
    const std::uint32_t kNone = 0xffffffffu;
    std::vector<std::uint32_t> first(count, kNone);
    std::uint32_t next = 0;
    // With 4 segments the cylinder profile above gets rings starting at 0 and 4, then poles 8 and
    // 9.
    for (std::size_t index = 0; index < count; ++index) {
        if (profile[index].radius > 0.0) {
            first[index] = next;
            next += i_segments;
        }
    }
    // Must come before the poles are numbered, while zero still means that there is no ring.
    if (next == 0) {
        throw std::invalid_argument("i_surface has no generatrix point off the axis; it encloses nothing");
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (profile[index].radius > 0.0) {
            continue;
        }
        // A pole is numbered only if a neighbouring point has a ring; one inside a run along the
        // axis keeps kNone and would otherwise be a point without triangles. Adding count before
        // subtracting 1 keeps index 0 from wrapping below zero.
        const bool before = (index > 0 || closed) && profile[(index + count - 1) % count].radius > 0.0;
        const bool after = (index + 1 < count || closed) && profile[(index + 1) % count].radius > 0.0;
        if (before || after) {
            first[index] = next++;
        }
    }

    Matrix<double> placement(i_surface.GetPlacement());
    FaceVertexMesh mesh;
    mesh.Reserve(next);
    for (std::size_t index = 0; index < count; ++index) {
        if (profile[index].radius > 0.0) {
            for (std::uint32_t step = 0; step < i_segments; ++step) {
                const double angle = 2.0 * kPi * step / i_segments;
                const double radius = profile[index].radius;
                // Placed in double precision and rounded to float once, at the end.
                mesh.AddPoint(
                    Point<float, 3>(placement * Point<double, 3>(radius * std::cos(angle), radius * std::sin(angle),
                                                                 profile[index].height)));
            }
        }
    }
    for (std::size_t index = 0; index < count; ++index) {
        // Radii are finite and not negative by now, so equality with zero picks exactly the points
        // that have no ring.
        if (profile[index].radius == 0.0 && first[index] != kNone) {
            mesh.AddPoint(Point<float, 3>(placement * Point<double, 3>(0.0, 0.0, profile[index].height)));
        }
    }

    // Bands between two rings first, then the fans around the poles, turn by turn.
    std::vector<FaceVertexMesh::Triangle> triangles;
    for (std::size_t segment = 0; segment < segmentCount; ++segment) {
        const std::size_t from = segment;
        const std::size_t to = (segment + 1) % count;
        if (profile[from].radius > 0.0 && profile[to].radius > 0.0) {
            const std::uint32_t here = first[from];
            const std::uint32_t there = first[to];
            for (std::uint32_t step = 0; step < i_segments; ++step) {
                // The last step wraps to vertex 0, so the seam shares vertices. With rings at 0
                // and 4 and 4 segments, step 3 gives (3, 0, 4) and (3, 4, 7).
                const std::uint32_t following = (step + 1) % i_segments;
                triangles.emplace_back(here + step, here + following, there + following);
                triangles.emplace_back(here + step, there + following, there + step);
            }
        }
    }
    for (std::uint32_t step = 0; step < i_segments; ++step) {
        const std::uint32_t following = (step + 1) % i_segments;
        for (std::size_t segment = 0; segment < segmentCount; ++segment) {
            const std::size_t from = segment;
            const std::size_t to = (segment + 1) % count;
            const bool fromRing = profile[from].radius > 0.0;
            const bool toRing = profile[to].radius > 0.0;
            // The fans run along their ring in the direction the missing band would have used, so
            // a band and a fan cross their common edge in opposite directions and the whole mesh
            // has one orientation. A segment with both ends on the axis adds nothing.
            if (!fromRing && toRing) {
                triangles.emplace_back(first[from], first[to] + following, first[to] + step);
            } else if (fromRing && !toRing) {
                triangles.emplace_back(first[to], first[from] + step, first[from] + following);
            }
        }
    }
    for (const FaceVertexMesh::Triangle& triangle : triangles) {
        mesh.AddTriangle(triangle.GetVertexIndex(0), triangle.GetVertexIndex(1), triangle.GetVertexIndex(2));
    }
    // A profile listed from top to bottom turns the triangles inward, and so does a placement that
    // mirrors; testing the finished mesh covers both, including the case where they cancel.
    if (SignedVolume(mesh) >= 0.0) {
        return mesh;
    }
    FaceVertexMesh outward;
    outward.Reserve(mesh.GetNumPoints());
    for (const Point<float, 3>& point : mesh.GetPoints()) {
        outward.AddPoint(point);
    }
    for (const FaceVertexMesh::Triangle& triangle : triangles) {
        // Swapping the last two corners reverses the triangle; the points were copied in order, so
        // the indices still hold.
        outward.AddTriangle(triangle.GetVertexIndex(0), triangle.GetVertexIndex(2), triangle.GetVertexIndex(1));
    }
    return outward;
}

// The template's body is in this source file, so callers can link only against the types
// instantiated here.
template VEKMESH3D_EXPORT FaceVertexMesh CreateSurfaceOfRevolutionMesh(const SurfaceOfRevolution<float>&,
                                                                       std::uint32_t);
template VEKMESH3D_EXPORT FaceVertexMesh CreateSurfaceOfRevolutionMesh(const SurfaceOfRevolution<double>&,
                                                                       std::uint32_t);

} // namespace vek
