/*
 * Computes the records of a cell's eight children from the surface, each child's address and the
 * tolerance; the parent contributes its address but not its data.
 */
#include "vek/isosurfacing/SubdivisionStrategy3DFunctionQEF.h"

#include <stdexcept>

namespace vek {
namespace octree {

SubdivisionStrategy3DFunctionQEF::SubdivisionStrategy3DFunctionQEF(const std::shared_ptr<IFunction3D>& ip_function,
                                                                   double i_tolerance)
    : m_surface(ip_function), m_tolerance(i_tolerance)
{
    // Written as a negated comparison because NaN > 0.0 is false, so NaN is rejected too.
    if (!(m_tolerance > 0.0)) {
        throw std::invalid_argument("[SubdivisionStrategy3DFunctionQEF] Cannot construct with tolerance <= 0.0.");
    }
}

std::array<Isosurfacing::QEFData, 8>
SubdivisionStrategy3DFunctionQEF::CalculateChildrenData(const Stepper<Node<Isosurfacing::QEFData>>& i_stepper) const
{
    std::array<Isosurfacing::QEFData, 8> children;
    for (std::uint32_t vertex = 0; vertex < 8; ++vertex) {
        // A fresh copy for each child: pushing onto a shared stack would nest each child inside
        // the one before.
        IndexStack child = i_stepper.GetIndexStack();
        child.PushBottom(IndexStack(CubeElementIds::Vertex(vertex)));
        children[vertex] = Isosurfacing::QEFData(m_surface, child, m_tolerance, Isosurfacing::ClampToElement);
    }
    return children;
}

} // namespace octree
} // namespace vek
