#pragma once

#include "VekGfxExport.h"

#include <cstdint>

namespace vek {

// One buffer object. Every operation binds it on GL_ARRAY_BUFFER directly, outside the state cache, and
// leaves it bound there.
class VEKGFX_EXPORT GLBuffer
{
public:
    GLBuffer();
    ~GLBuffer();
    GLBuffer(GLBuffer const&) = delete;
    GLBuffer& operator=(GLBuffer const&) = delete;

    // (Re)creates the store, static draw, without contents; nothing when the size is unchanged.
    void Allocate(unsigned long i_bytes);
    // The size GL reported after the last allocation.
    std::uint64_t GetSize() const { return m_size; }
    // Maps the whole buffer write-only; throws std::domain_error when it is mapped already.
    void* Lock();
    // False when GL reports that the contents were lost while mapped.
    bool Unlock();
    unsigned int GetBuffer() const { return m_name; }

private:
    unsigned int m_name = 0;
    std::uint64_t m_size = 0;
};

} // namespace vek
