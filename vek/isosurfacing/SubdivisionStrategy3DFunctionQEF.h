#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/QEFData.h"
#include "vek/octree/ISubdivisionStrategy.h"
#include "vek/octree/Node.h"
#include "vek/octree/Stepper.h"

#include <array>
#include <memory>

namespace vek {

class IFunction3D;

namespace octree {

// The QEF records of the eight children of a cell of the unit cube, each computed at the child's address.
class VEKISOSURFACING_EXPORT SubdivisionStrategy3DFunctionQEF
    : public ISubdivisionStrategy<Stepper<Node<Isosurfacing::QEFData>>>
{
public:
    // Throws std::invalid_argument for a null function and a tolerance not above 0 (NaN included).
    SubdivisionStrategy3DFunctionQEF(const std::shared_ptr<IFunction3D>& ip_function, double i_tolerance);

    std::array<Isosurfacing::QEFData, 8>
    CalculateChildrenData(const Stepper<Node<Isosurfacing::QEFData>>& i_stepper) const override;

private:
    ImplicitSurface m_surface;
    double m_tolerance;
};

} // namespace octree
} // namespace vek
