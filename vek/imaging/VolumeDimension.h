#pragma once

namespace vek {

// The three index directions of a source volume; Column varies fastest, Slice slowest.
enum class VolumeDimension
{
    Column = 0,
    Row = 1,
    Slice = 2,
};

} // namespace vek
