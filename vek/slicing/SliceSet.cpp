/*
 * Holds a generator and a list of positions, and registers one deferred slice per position.
 * Positions are checked during construction, while images are computed only through GetSlice. The
 * deferred functions point at the set's own generator, so it must stay at its address.
 */
#include "vek/slicing/SliceSet.h"

#include <stdexcept>
#include <utility>

namespace vek {
namespace {

// Range [0, 10] with five slices gives half = 1 and step = 2, hence 1, 3, 5, 7, 9; a single slice
// lands on 5.
std::vector<double> SpreadPositions(Range<double> const& i_range, unsigned long i_count)
{
    std::vector<double> positions;
    if (i_count == 0) {
        return positions;
    }
    const double a = i_range.GetLower();
    const double b = i_range.GetUpper();
    const double half = (b - a) / static_cast<double>(i_count) * 0.5;
    const double first = a + half;
    const double last = b - half;
    positions.reserve(i_count);
    if (i_count > 1) {
        const double step = (last - first) / static_cast<double>(i_count - 1);
        for (unsigned long i = 0; i + 1 < i_count; ++i) {
            positions.push_back(first + static_cast<double>(i) * step);
        }
    }
    // Added directly, so the last centre carries no rounding from the step.
    positions.push_back(last);
    return positions;
}

} // namespace

SliceSet::SliceSet(SliceGenerator i_slice_generator, unsigned long i_count)
    : m_slice_generator(std::move(i_slice_generator)),
      m_positions(SpreadPositions(m_slice_generator.GetSliceGeometryGenerator().GetPositionRange(), i_count))
{
    DefineSliceFutures_(m_slice_generator, m_positions);
}

SliceSet::SliceSet(SliceGenerator i_slice_generator, std::vector<double> i_positions)
    : m_slice_generator(std::move(i_slice_generator)), m_positions(std::move(i_positions))
{
    DefineSliceFutures_(m_slice_generator, m_positions);
}

void SliceSet::DefineSliceFutures_(SliceGenerator const& i_slice_generator, std::vector<double> const& i_positions)
{
    const Range<double>& range = i_slice_generator.GetSliceGeometryGenerator().GetPositionRange();
    m_slices.reserve(i_positions.size());
    for (const double position : i_positions) {
        // Both bounds are allowed. The negated form also rejects NaN, for which each comparison is
        // false.
        if (!(range.GetLower() <= position && position <= range.GetUpper())) {
            throw std::invalid_argument(
                "At least on of the provided positions lies outside the valid range of the SliceGenerator.");
        }
        // Points at the member the constructors pass in, never at their parameter, which is gone
        // once construction ends.
        SliceGenerator const* generator = &i_slice_generator;
        m_slices.emplace_back([generator, position] { return generator->Generate(position); });
    }
}

Slice const& SliceSet::GetSlice(unsigned long i_index) const
{
    if (i_index >= m_slices.size()) {
        throw std::invalid_argument("i_index should be strictly smaller than GetNumberOfSlices()");
    }
    return m_slices[i_index].GetValue();
}

} // namespace vek
