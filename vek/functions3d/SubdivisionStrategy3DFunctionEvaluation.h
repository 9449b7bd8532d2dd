#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/SampledOctree.h"
#include "vek/octree/ISubdivisionStrategy.h"

#include <memory>

namespace vek {
namespace octree {

// The children's corner values of a split cell: the field at the 27 points of the cell's 3 x 3 x 3 lattice.
class VEKFUNCTIONS3D_EXPORT SubdivisionStrategy3DFunctionEvaluation
    : public ISubdivisionStrategy<Functions3D::SampledStepper>
{
public:
    // Throws std::invalid_argument for a null field.
    explicit SubdivisionStrategy3DFunctionEvaluation(std::shared_ptr<const IFunction3D> ip_function);

    ChildrenData CalculateChildrenData(const Functions3D::SampledStepper& i_stepper) const override;

private:
    std::shared_ptr<const IFunction3D> mp_function;
};

} // namespace octree
} // namespace vek
