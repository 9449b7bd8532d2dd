#include "tools/make-sample-planning/ClosedMeshes.h"

#include "tools/make-sample-planning/Arch.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace SamplePlanning {

namespace {

const double kPi = 3.14159265358979323846;

using Triangle = std::array<std::uint32_t, 3>;

class MeshBuilder
{
public:
    std::uint32_t add(const vek::Point<double, 3>& point)
    {
        m_points.push_back(point);
        return static_cast<std::uint32_t>(m_points.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_triangles.push_back({a, b, c}); }

    // Consistent winding is the callers' part; the sign of the volume then tells whether it faces outward.
    std::shared_ptr<vek::FaceVertexMesh> finish() const
    {
        auto mesh = std::make_shared<vek::FaceVertexMesh>();
        mesh->Reserve(m_points.size());
        for (const auto& point : m_points)
            mesh->AddPoint(vek::Point<float, 3>(point));
        for (const Triangle& t : m_triangles)
            mesh->AddTriangle(t[0], t[1], t[2]);
        if (enclosedVolume(*mesh) >= 0.0)
            return mesh;
        auto flipped = std::make_shared<vek::FaceVertexMesh>();
        flipped->Reserve(m_points.size());
        for (const auto& point : m_points)
            flipped->AddPoint(vek::Point<float, 3>(point));
        for (const Triangle& t : m_triangles)
            flipped->AddTriangle(t[0], t[2], t[1]);
        return flipped;
    }

private:
    std::vector<vek::Point<double, 3>> m_points;
    std::vector<Triangle> m_triangles;
};

double signedArea(const Outline& outline)
{
    double area = 0.0;
    for (std::size_t index = 0; index < outline.size(); ++index) {
        const auto& a = outline[index];
        const auto& b = outline[(index + 1) % outline.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area / 2.0;
}

double cross(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Ear clipping of a simple polygon; the triangles keep the outline's winding.
std::vector<Triangle> triangulate(const Outline& outline)
{
    const double orientation = signedArea(outline) > 0.0 ? 1.0 : -1.0;
    std::vector<std::uint32_t> remaining;
    for (std::size_t index = 0; index < outline.size(); ++index)
        remaining.push_back(static_cast<std::uint32_t>(index));
    std::vector<Triangle> triangles;
    while (remaining.size() > 3) {
        bool clipped = false;
        for (std::size_t index = 0; index < remaining.size(); ++index) {
            const std::uint32_t previous = remaining[(index + remaining.size() - 1) % remaining.size()];
            const std::uint32_t current = remaining[index];
            const std::uint32_t next = remaining[(index + 1) % remaining.size()];
            const auto& a = outline[previous];
            const auto& b = outline[current];
            const auto& c = outline[next];
            if (orientation * cross(a, b, c) <= 0.0)
                continue;
            bool empty = true;
            for (std::uint32_t other : remaining) {
                if (other == previous || other == current || other == next)
                    continue;
                const auto& p = outline[other];
                if (orientation * cross(a, b, p) >= 0.0 && orientation * cross(b, c, p) >= 0.0 &&
                    orientation * cross(c, a, p) >= 0.0) {
                    empty = false;
                    break;
                }
            }
            if (!empty)
                continue;
            triangles.push_back({previous, current, next});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
            clipped = true;
            break;
        }
        if (!clipped)
            throw std::invalid_argument("outline is not a simple polygon");
    }
    triangles.push_back({remaining[0], remaining[1], remaining[2]});
    return triangles;
}

} // namespace

std::shared_ptr<vek::FaceVertexMesh> sweepAlongArch(const Arch& arch, const Outline& outline, double sBegin,
                                                    double sEnd, double step)
{
    if (outline.size() < 3 || !(sEnd > sBegin) || !(step > 0.0))
        throw std::invalid_argument("sweep needs an outline, a length and a step");
    const int stations = static_cast<int>(std::ceil((sEnd - sBegin) / step)) + 1;
    const auto count = static_cast<std::uint32_t>(outline.size());
    MeshBuilder builder;
    for (int station = 0; station < stations; ++station) {
        const double s = sBegin + (sEnd - sBegin) * station / (stations - 1);
        for (const auto& point : outline)
            builder.add(arch.place(s, point[0], point[1]));
    }
    for (int station = 0; station + 1 < stations; ++station) {
        const std::uint32_t ring = static_cast<std::uint32_t>(station) * count;
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::uint32_t a = ring + index;
            const std::uint32_t b = ring + (index + 1) % count;
            builder.triangle(a, b, b + count);
            builder.triangle(a, b + count, a + count);
        }
    }
    // The first ring's side edges run a → b: its cap runs against the outline, the last ring's with it.
    const std::uint32_t last = static_cast<std::uint32_t>(stations - 1) * count;
    for (const Triangle& t : triangulate(outline)) {
        builder.triangle(t[0], t[2], t[1]);
        builder.triangle(last + t[0], last + t[1], last + t[2]);
    }
    return builder.finish();
}

std::shared_ptr<vek::FaceVertexMesh> revolve(const Outline& profile, bool closedProfile, int segments,
                                             const vek::Point<double, 3>& offset)
{
    if (segments < 3 || profile.size() < 3)
        throw std::invalid_argument("revolve needs a profile and at least 3 segments");
    if (!closedProfile && (profile.front()[0] != 0.0 || profile.back()[0] != 0.0))
        throw std::invalid_argument("an open profile must start and end on the axis");
    const auto count = static_cast<std::uint32_t>(segments);
    const std::size_t firstRing = closedProfile ? 0 : 1;
    const std::size_t endRing = closedProfile ? profile.size() : profile.size() - 1;
    const auto ringCount = static_cast<std::uint32_t>(endRing - firstRing);

    MeshBuilder builder;
    for (std::size_t ring = firstRing; ring < endRing; ++ring) {
        for (std::uint32_t index = 0; index < count; ++index) {
            const double angle = 2.0 * kPi * index / count;
            const double radius = profile[ring][0];
            builder.add(vek::Point<double, 3>(offset[0] + radius * std::cos(angle),
                                              offset[1] + radius * std::sin(angle), offset[2] + profile[ring][1]));
        }
    }
    const std::uint32_t joinedRings = closedProfile ? ringCount : ringCount - 1;
    for (std::uint32_t ring = 0; ring < joinedRings; ++ring) {
        const std::uint32_t here = ring * count;
        const std::uint32_t next = ((ring + 1) % ringCount) * count;
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::uint32_t following = (index + 1) % count;
            builder.triangle(here + index, here + following, next + following);
            builder.triangle(here + index, next + following, next + index);
        }
    }
    if (!closedProfile) {
        const std::uint32_t bottom = builder.add(offset + vek::Vector<double, 3>(0.0, 0.0, profile.front()[1]));
        const std::uint32_t top = builder.add(offset + vek::Vector<double, 3>(0.0, 0.0, profile.back()[1]));
        const std::uint32_t lastRing = (ringCount - 1) * count;
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::uint32_t following = (index + 1) % count;
            builder.triangle(bottom, following, index);
            builder.triangle(top, lastRing + index, lastRing + following);
        }
    }
    return builder.finish();
}

double enclosedVolume(const vek::FaceVertexMesh& mesh)
{
    double volume = 0.0;
    for (std::size_t index = 0; index < mesh.GetNumTriangles(); ++index) {
        const auto& triangle = mesh.GetTriangle(index);
        const vek::Point<float, 3>& a = mesh.GetPoint(triangle.GetVertexIndex(0));
        const vek::Point<float, 3>& b = mesh.GetPoint(triangle.GetVertexIndex(1));
        const vek::Point<float, 3>& c = mesh.GetPoint(triangle.GetVertexIndex(2));
        volume += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                  double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                  double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return volume / 6.0;
}

} // namespace SamplePlanning
