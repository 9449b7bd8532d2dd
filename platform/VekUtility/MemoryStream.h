#pragma once

#include "VekUtility/MemoryStreamBuffer.h"
#include "VekUtilityExport.h"

#include <istream>

namespace vek {

// An input and output stream over a caller's memory range of exactly i_size bytes that it does not own.
class VEKUTILITY_EXPORT MemoryStream : public std::iostream
{
public:
    MemoryStream(char* ip_buffer, unsigned long i_size);

    MemoryStream(MemoryStream const&) = delete;
    MemoryStream& operator=(MemoryStream const&) = delete;

private:
    MemoryStreamBuffer m_buffer;
};

} // namespace vek
