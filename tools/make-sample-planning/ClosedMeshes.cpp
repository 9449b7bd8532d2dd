/*
 * Sweeps a flat outline along the arch into one closed triangle mesh. sweepAlongArch places a copy
 * of the outline at evenly spaced stations, joins neighbouring rings by two triangles per outline
 * edge and closes both ends with one shared triangulation of the outline. Triangles refer to
 * points by index, so the rings must be added station by station and in outline order.
 */
#include "tools/make-sample-planning/ClosedMeshes.h"

#include "tools/make-sample-planning/Arch.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace SamplePlanning {

namespace {

// Shoelace sum, positive for a counter-clockwise outline. The square (0, 0), (1, 0), (1, 1), (0,
// 1) sums to 2 and gives 1.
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

// Twice the signed area of the triangle, positive when c lies to the left of the line from a to b.
double cross(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Ear clipping of a simple polygon; the triangles keep the outline's winding.
std::vector<std::array<std::uint32_t, 3>> triangulate(const Outline& outline)
{
    // Multiplying each cross product by this sign lets the same tests serve both windings.
    const double orientation = signedArea(outline) > 0.0 ? 1.0 : -1.0;
    std::vector<std::uint32_t> remaining;
    for (std::size_t index = 0; index < outline.size(); ++index)
        remaining.push_back(static_cast<std::uint32_t>(index));
    std::vector<std::array<std::uint32_t, 3>> triangles;
    // Each pass cuts off one ear, so n points give n - 2 triangles: 5 points take two cuts plus
    // the last triangle.
    while (remaining.size() > 3) {
        bool clipped = false;
        for (std::size_t index = 0; index < remaining.size(); ++index) {
            const std::uint32_t previous = remaining[(index + remaining.size() - 1) % remaining.size()];
            const std::uint32_t current = remaining[index];
            const std::uint32_t next = remaining[(index + 1) % remaining.size()];
            const auto& a = outline[previous];
            const auto& b = outline[current];
            const auto& c = outline[next];
            // Passes over corners that bend inwards or lie on a straight line.
            if (orientation * cross(a, b, c) <= 0.0)
                continue;
            bool empty = true;
            for (std::uint32_t other : remaining) {
                if (other == previous || other == current || other == next)
                    continue;
                const auto& p = outline[other];
                // The comparisons include 0, so a point on the border of the candidate triangle
                // blocks it too.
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
            // The list has just changed under the index, so the search starts afresh.
            break;
        }
        // Without an ear the list would not shrink and the outer loop would never end.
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
    // The negated comparisons also reject NaN.
    if (outline.size() < 3 || !(sEnd > sBegin) || !(step > 0.0))
        throw std::invalid_argument("sweep needs an outline, a length and a step");
    // Gives at least two stations, so the division by stations - 1 is valid. A length of 10 with a
    // step of 3 gives 4 intervals, so 5 stations 2.5 apart.
    const int stations = static_cast<int>(std::ceil((sEnd - sBegin) / step)) + 1;
    const auto count = static_cast<std::uint32_t>(outline.size());
    TestSupport::ClosedMeshBuilder builder;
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
    for (const auto& t : triangulate(outline)) {
        builder.triangle(t[0], t[2], t[1]);
        builder.triangle(last + t[0], last + t[1], last + t[2]);
    }
    return builder.finish();
}

} // namespace SamplePlanning
