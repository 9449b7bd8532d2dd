#pragma once

#include "VekUtility/BufferStream.h"

#include <istream>
#include <ostream>

namespace vek {

// The stream types through which fragment content is read and written.
using FragmentInputStream = BufferStream<std::basic_istream, char>;
using FragmentOutputStream = BufferStream<std::basic_ostream, char>;

} // namespace vek
