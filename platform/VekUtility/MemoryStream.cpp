#include "VekUtility/MemoryStream.h"

namespace vek {

// The base is initialised with a null buffer first: the member buffer does not exist yet at that point.
MemoryStream::MemoryStream(char* ip_buffer, unsigned long i_size) : std::iostream(nullptr), m_buffer(ip_buffer, i_size)
{
    rdbuf(&m_buffer);
}

} // namespace vek
