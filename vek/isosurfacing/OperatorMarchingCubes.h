#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/math3d/Segment.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vek {

class ITriangleContainer;

// Emits the zero level set of one cell, given its eight corner samples, into a container in the cell's own
// unit-cube coordinates; a transforming container places the triangles elsewhere.
class VEKISOSURFACING_EXPORT OperatorMarchingCubes
{
public:
    // Low-end sample, high-end sample and the unit-cube edge from low to high end; returns the crossing parameter
    // along the edge. NaN drops the fragment.
    using CrossingFunction = std::function<double(double, double, const Segment<double, 3>&)>;

    // Throws std::invalid_argument "ip_container cannot be null" for an empty container.
    explicit OperatorMarchingCubes(std::shared_ptr<ITriangleContainer> ip_container);

    // Samples in corner order (bit 0 high x, bit 1 high y, bit 2 high z). Crossings are clamped to [0, 1]. Each
    // fragment goes out in one AddTriangles call; exceptions of the crossing function or the container pass
    // through, leaving earlier fragments emitted.
    void Operate(const std::array<double, 8>& i_samples,
                 const CrossingFunction& i_crossing_function = CrossingFunction(&DefaultCrossing));

    // Linear interpolation of the two samples, written so that an infinite low-end sample gives 1 and a finite
    // one next to an infinite high end gives 0; two infinite samples give NaN.
    static double DefaultCrossing(double i_low, double i_high, const Segment<double, 3>&)
    {
        if (std::abs(i_low) < std::numeric_limits<double>::infinity() || std::isnan(i_low)) {
            return (0.0 - i_low) / (i_high - i_low);
        }
        return (0.0 - i_high) / (i_high - i_low) + 1.0;
    }

    static const MarchingCubesTable mg_table;

private:
    std::shared_ptr<ITriangleContainer> m_container;
    // A fragment's points, kept between fragments and cells so that its storage is allocated once.
    std::vector<Point<double, 3>> m_points;
};

} // namespace vek
