#pragma once

#include "VekSlicingExport.h"
#include "vek/math3d/Range.h"
#include "vek/slicing/SliceGeometry.h"

namespace vek {

// Turns a position within its range into a slice geometry; a family of slices is one generator sampled
// at several positions. Positions are clamped into the range, which is never empty.
// Threads: Generate is const and may run on several threads at once.
class VEKSLICING_EXPORT ISliceGeometryGenerator
{
public:
    explicit ISliceGeometryGenerator(Range<double> const& i_position_range);
    virtual ~ISliceGeometryGenerator();

    Range<double> const& GetPositionRange() const { return m_position_range; }
    SliceGeometry Generate(double i_position) const;

protected:
    // Only while a derived constructor runs, when its range is known after its own members.
    void SetPositionRange_(Range<double> const& i_position_range);
    virtual SliceGeometry Generate_(double i_position) const = 0;

private:
    Range<double> m_position_range;
};

} // namespace vek
