#pragma once

#include "VekUtility/Optional.h"
#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/isosurfacing/internal/QEFMatrix.h"
#include "vek/math3d/CubeElement.h"
#include "vek/math3d/PointHash.h"
#include "vek/math3d/Rect.h"

#include <bitset>
#include <unordered_set>

namespace vek {

// The point finder of the marching-cubes fallback: of the surface points the marching cubes emit, it keeps the
// first of least error that lies in the element (a face, or the cube 56), evaluating each distinct point once,
// and records which cell edges such points lie on. Takes only point lists and single triangles.
class TriangleProcessorFindOptimalQEFPoint : public ITriangleContainer
{
public:
    TriangleProcessorFindOptimalQEFPoint(const Rect<double, 3>& i_cell_box, const CubeElement<3>& i_element,
                                         const QEFMatrix& i_qef);

    const optional<Point<double, 3>>& GetOptimalPoint() const { return m_best_point; }
    // By position in the cube's edge order.
    const std::bitset<12>& GetEdgesHandled() const { return m_edges_handled; }

    // The element's rectangle within a cell box: extent 0 on the axes it does not span.
    static Rect<double, 3> ElementRect(const Rect<double, 3>& i_cell_box, std::uint32_t i_element);

protected:
    void AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners) override;
    void AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                       const std::vector<std::array<std::size_t, 3>>& i_triangles) override;
    void AddTriangleFan_(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status) override;
    void AddTriangleStrip_(const std::vector<Point<double, 3>>& i_points) override;

private:
    void CheckPoint_(const Point<double, 3>& i_point);

    Rect<double, 3> m_cell_box;
    CubeElement<3> m_element;
    Rect<double, 3> m_element_rect;
    QEFMatrix m_qef;
    std::unordered_set<Point<double, 3>> m_seen;
    optional<Point<double, 3>> m_best_point;
    double m_best_error;
    std::bitset<12> m_edges_handled;
};

} // namespace vek
