#pragma once

#include "VekLoggingExport.h"

#include <memory>
#include <ostream>
#include <sstream>

namespace vek {

// A string buffer whose text is dropped at every flush.
class VEKLOGGING_EXPORT DebugStreambuf : public std::stringbuf
{
public:
    DebugStreambuf();
    ~DebugStreambuf() override;

protected:
    int sync() override;
};

// An output stream that collects its text until the next flush and then drops it: it reaches no device.
class VEKLOGGING_EXPORT DebugOutStream : public std::ostream
{
public:
    DebugOutStream();
    ~DebugOutStream() override;

private:
    std::unique_ptr<DebugStreambuf> mp_buffer;
};

} // namespace vek
