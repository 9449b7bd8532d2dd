#pragma once

#include "VekSlicingExport.h"
#include "vek/math3d/Lazy.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceGenerator.h"

#include <vector>

namespace vek {

// The slices of one generator at a list of positions, each computed when first asked for and then kept.
// Threads: GetSlice may be called from several threads at once; callers of one index wait while the
// first computes it, different indices compute in parallel.
class VEKSLICING_EXPORT SliceSet
{
public:
    // Positions at the centres of i_count equal bins of the generator's range.
    SliceSet(SliceGenerator i_slice_generator, unsigned long i_count);
    // Throws when a position lies outside the generator's range (or is NaN).
    SliceSet(SliceGenerator i_slice_generator, std::vector<double> i_positions);
    // The slices' functions refer to the set's own generator.
    SliceSet(SliceSet const&) = delete;
    SliceSet& operator=(SliceSet const&) = delete;

    unsigned long GetNumberOfSlices() const { return static_cast<unsigned long>(m_positions.size()); }
    SliceGenerator const& GetSliceGenerator() const { return m_slice_generator; }
    std::vector<double> const& GetPositions() const { return m_positions; }
    // Computed on the first call for the index; the reference lives as long as the set.
    Slice const& GetSlice(unsigned long i_index) const;

private:
    void DefineSliceFutures_(SliceGenerator const& i_slice_generator, std::vector<double> const& i_positions);

    SliceGenerator m_slice_generator;
    std::vector<double> m_positions;
    std::vector<Lazy<Slice>> m_slices;
};

} // namespace vek
