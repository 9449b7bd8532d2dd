/*
 * Holds the position range shared by the generators and clamps each request before passing it to
 * the derived class.
 */
#include "vek/slicing/ISliceGeometryGenerator.h"

#include <stdexcept>

namespace vek {
namespace {

// Returns its argument so that the constructor can validate inside the initialiser list.
Range<double> const& CheckedRange(Range<double> const& i_position_range)
{
    if (i_position_range.IsEmpty()) {
        throw std::invalid_argument("i_position_range cannot be empty.");
    }
    return i_position_range;
}

} // namespace

ISliceGeometryGenerator::ISliceGeometryGenerator(Range<double> const& i_position_range)
    : m_position_range(CheckedRange(i_position_range))
{
}

ISliceGeometryGenerator::~ISliceGeometryGenerator() = default;

SliceGeometry ISliceGeometryGenerator::Generate(double i_position) const
{
    // With a range of [0, 50], position 60 generates the slice at 50.
    return Generate_(m_position_range.Clamp(i_position));
}

void ISliceGeometryGenerator::SetPositionRange_(Range<double> const& i_position_range)
{
    m_position_range = CheckedRange(i_position_range);
}

} // namespace vek
