/*
 * Turns eight corner samples into triangles: the signs select a configuration, the table lists its
 * surface fragments, and each fragment's points are computed and handed to the container. The
 * table is shared by all operators and also serves to build the list of unit-cube edges.
 */
#include "vek/isosurfacing/OperatorMarchingCubes.h"

#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/isosurfacing/internal/FragmentPoints.h"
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
    // Tests the member because the parameter has been moved from by now.
    if (!m_container) {
        throw std::invalid_argument("ip_container cannot be null");
    }
}

void OperatorMarchingCubes::Operate(const std::array<double, 8>& i_samples, const CrossingFunction& i_crossing_function)
{
    const unsigned char configuration = MarchingCubesTable::CalculateConfiguration(i_samples);
    for (const MarchingCubesTable::SurfaceFragment& fragment : mg_table.GetSurfaceFragments(configuration)) {
        // The points are written through a raw pointer, so the size must be set first. A fragment
        // whose points cannot be computed is skipped and the later ones still go out.
        m_points.resize(fragment.GetVertices().size());
        if (internal::CalculateFragmentPoints(i_samples, fragment, i_crossing_function, m_points.data())) {
            m_container->AddTriangles(m_points, fragment.GetTriangles());
        }
    }
}

namespace internal {

// The unit cube's edges by element id, as Rect::GetEdge gives them, made once.
const std::vector<Segment<double, 3>>& UnitCubeEdges()
{
    static const std::vector<Segment<double, 3>> edges = [] {
        const Rect<double, 3> unitCube(Point<double, 3>(0.0, 0.0, 0.0), Vector<double, 3>(1.0, 1.0, 1.0));
        // Masking with 63 keeps every index inside the 64 entries. Ids that no fragment uses keep
        // this placeholder segment. The first call needs mg_table to be constructed already.
        std::vector<Segment<double, 3>> table(64, Segment<double, 3>(Point<double, 3>(), Point<double, 3>(), 0.0));
        for (unsigned configuration = 0; configuration < 256; ++configuration) {
            for (const auto& fragment :
                 OperatorMarchingCubes::mg_table.GetSurfaceFragments(static_cast<unsigned char>(configuration))) {
                for (const CubeElementIds::Edge edge : fragment.GetVertices()) {
                    table[edge & 63u] = unitCube.GetEdge(edge);
                }
            }
        }
        return table;
    }();
    return edges;
}

} // namespace internal

} // namespace vek
