#pragma once

#include "VekUtility/BufferStream.h"

#include <istream>
#include <streambuf>

namespace vek {

// The raw voxel bytes of a dense volume source: an input stream that owns its buffer.
using VoxelStream = BufferStream<std::basic_istream, char, std::streambuf>;

} // namespace vek
