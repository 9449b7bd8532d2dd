#pragma once

#include "vek/functions3d/FunctionTrilinearInterpolation.h"
#include "vek/functions3d/IFunction3D.h"
#include "vek/math3d/Point.h"
#include "vek/octree/ISubdivisionCriterion.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace vek {
namespace octree {

// Splits every cell above the minimum level, none at or below the maximum level, and in between those where the
// trilinear blend of the cell's eight corner samples misses the field by the tolerance or more at an edge
// midpoint, face centre or the centre. The tolerance is not checked: at or below 0 every cell between the levels
// is split, and NaN leaves only the minimum level. TStepper is a stepper over nodes of eight corner samples.
template <typename TStepper>
class SubdivisionCriterionTrilinearInterpolationError : public ISubdivisionCriterion<TStepper>
{
public:
    // Levels up to 32, the depth a cell address holds. Throws std::invalid_argument for a null function and levels
    // out of range or out of order.
    SubdivisionCriterionTrilinearInterpolationError(const std::shared_ptr<IFunction3D>& ip_function,
                                                    std::size_t i_minimum_level, std::size_t i_maximum_level,
                                                    double i_tolerance)
        : mp_function(ip_function), m_minimum_level(i_minimum_level), m_maximum_level(i_maximum_level),
          m_tolerance(i_tolerance)
    {
        const char* const prefix = "[SubdivisionCriterionTrilinearInterpolationError] ";
        if (!mp_function) {
            throw std::invalid_argument(std::string(prefix) + "The given function may not be a nullptr");
        }
        if (m_minimum_level >= 33) {
            throw std::invalid_argument(std::string(prefix) + "The minimum level is too large");
        }
        if (m_maximum_level >= 33) {
            throw std::invalid_argument(std::string(prefix) + "The maximum level is too large");
        }
        if (m_minimum_level > m_maximum_level) {
            throw std::invalid_argument(std::string(prefix) +
                                        "The minimum level may not be higher than the           maximum level");
        }
    }

    bool ShouldSubdivide(const TStepper& i_stepper) const override
    {
        const IndexStack& cell = i_stepper.GetIndexStack();
        const std::size_t level = cell.GetLevel();
        if (level < m_minimum_level) {
            return true;
        }
        if (level >= m_maximum_level) {
            return false;
        }
        const FunctionTrilinearInterpolation blend(i_stepper.GetNode().GetData());
        const double edge = 1.0 / static_cast<double>(std::uint64_t(1) << level);
        const Point<double, 3> origin(cell.GetX() * edge, cell.GetY() * edge, cell.GetZ() * edge);
        static constexpr double local[3] = {0.0, 1.0, 0.5};
        for (unsigned index = 0; index < 27; ++index) {
            const unsigned digits[3] = {index % 3, (index / 3) % 3, index / 9};
            if (digits[0] != 2 && digits[1] != 2 && digits[2] != 2) {
                continue;
            }
            const Point<double, 3> inCell(local[digits[0]], local[digits[1]], local[digits[2]]);
            const Point<double, 3> inCube(origin[0] + edge * inCell[0], origin[1] + edge * inCell[1],
                                          origin[2] + edge * inCell[2]);
            if (std::abs(mp_function->Evaluate(inCube) - blend.Evaluate(inCell)) >= m_tolerance) {
                return true;
            }
        }
        return false;
    }

private:
    std::shared_ptr<IFunction3D> mp_function;
    std::size_t m_minimum_level;
    std::size_t m_maximum_level;
    double m_tolerance;
};

} // namespace octree
} // namespace vek
