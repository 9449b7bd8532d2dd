#pragma once

#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/IVisitorFunction3D.h"

namespace vek {

// Dispatches a visitor to its overload for TFunction.
template <typename TFunction> class FunctionVisitable : public IFunction3D
{
private:
    void Accept_(IVisitorFunction3D& io_visitor) const override
    {
        io_visitor.Visit(static_cast<const TFunction&>(*this));
    }
};

} // namespace vek
