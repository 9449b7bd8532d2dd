#include "vek/isosurfacing/OperatorMarchingCubes.h"

#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/math3d/Rect.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vek {

const MarchingCubesTable OperatorMarchingCubes::mg_table;

OperatorMarchingCubes::OperatorMarchingCubes(std::shared_ptr<ITriangleContainer> ip_container)
    : m_container(std::move(ip_container))
{
    if (!m_container) {
        throw std::invalid_argument("ip_container cannot be null");
    }
}

double OperatorMarchingCubes::DefaultCrossing(double i_low, double i_high, const Segment<double, 3>&)
{
    if (std::abs(i_low) < std::numeric_limits<double>::infinity() || std::isnan(i_low)) {
        return (0.0 - i_low) / (i_high - i_low);
    }
    return (0.0 - i_high) / (i_high - i_low) + 1.0;
}

void OperatorMarchingCubes::Operate(const std::array<double, 8>& i_samples, const CrossingFunction& i_crossing_function)
{
    static const Rect<double, 3> unitCube(Point<double, 3>(0.0, 0.0, 0.0), Vector<double, 3>(1.0, 1.0, 1.0));
    const unsigned char configuration = MarchingCubesTable::CalculateConfiguration(i_samples);
    for (const MarchingCubesTable::SurfaceFragment& fragment : mg_table.GetSurfaceFragments(configuration)) {
        std::vector<Point<double, 3>>& points = m_points;
        points.clear();
        bool dropped = false;
        for (const CubeElementIds::Edge edge : fragment.GetVertices()) {
            const unsigned low = edge & 7u;
            const unsigned high = low | (1u << ((edge >> 4) & 3u));
            const Segment<double, 3> segment = unitCube.GetEdge(edge);
            double t = i_crossing_function(i_samples[low], i_samples[high], segment);
            if (std::isnan(t)) {
                dropped = true;
                break;
            }
            t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
            const Point<double, 3>& start = segment.GetStart();
            const Point<double, 3>& end = segment.GetEnd();
            points.emplace_back(start[0] + t * (end[0] - start[0]), start[1] + t * (end[1] - start[1]),
                                start[2] + t * (end[2] - start[2]));
        }
        if (!dropped) {
            m_container->AddTriangles(points, fragment.GetTriangles());
        }
    }
}

} // namespace vek
