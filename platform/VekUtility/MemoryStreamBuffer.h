#pragma once

#include "VekUtilityExport.h"

#include <streambuf>

namespace vek {

// A stream buffer over a caller's memory range that it does not own. Reading and writing both start at
// the first byte; reading ends with end-of-file after the last byte, writing fails past it.
// Not thread-safe: one thread at a time, like any stream buffer.
class VEKUTILITY_EXPORT MemoryStreamBuffer : public std::streambuf
{
public:
    MemoryStreamBuffer(char* ip_buffer, unsigned long i_size);

    MemoryStreamBuffer(MemoryStreamBuffer const&) = delete;
    MemoryStreamBuffer& operator=(MemoryStreamBuffer const&) = delete;

protected:
    pos_type seekoff(off_type i_offset, std::ios_base::seekdir i_direction, std::ios_base::openmode i_which) override;
    pos_type seekpos(pos_type i_position, std::ios_base::openmode i_which) override;
    std::streamsize showmanyc() override;

private:
    char* m_begin;
    char* m_end;
};

} // namespace vek
