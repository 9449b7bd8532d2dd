#pragma once

#include "VekRevisionsExport.h"

#include <cstdint>
#include <ostream>

namespace vek::revisionstream {

// Passes one record's bytes through unchanged and counts them against the record's expected size.
class VEKREVISIONS_EXPORT CheckedOutputStream
{
public:
    CheckedOutputStream(std::ostream& io_stream, std::uint64_t i_expectedSize)
        : m_stream(io_stream), m_expectedSize(i_expectedSize)
    {
    }

    CheckedOutputStream& write(const char* ip_data, std::streamsize i_count)
    {
        m_stream.write(ip_data, i_count);
        m_written += static_cast<std::uint64_t>(i_count);
        return *this;
    }

    std::ostream& GetStream() { return m_stream; }
    bool IsComplete() const { return m_written == m_expectedSize; }

private:
    std::ostream& m_stream;
    std::uint64_t m_expectedSize;
    std::uint64_t m_written = 0;
};

} // namespace vek::revisionstream
