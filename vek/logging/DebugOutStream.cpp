/*
 * Implements a stream whose text stays in memory until a flush empties it.
 */
#include "vek/logging/DebugOutStream.h"

namespace vek {

DebugStreambuf::DebugStreambuf() : std::stringbuf(std::ios_base::in | std::ios_base::out) {}

DebugStreambuf::~DebugStreambuf()
{
    str(std::string());
}

int DebugStreambuf::sync()
{
    str(std::string());
    return 0;
}

DebugOutStream::DebugOutStream() : std::ostream(nullptr), mp_buffer(new DebugStreambuf)
{
    // The base is constructed before mp_buffer exists, so the buffer can be attached only here.
    rdbuf(mp_buffer.get());
}

DebugOutStream::~DebugOutStream()
{
    rdbuf(nullptr);
}

} // namespace vek
