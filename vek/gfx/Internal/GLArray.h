#pragma once

#include "VekGfxExport.h"

namespace vek {

class ContextState;

// One vertex array object and the number of generic attribute arrays enabled on it (0 to count - 1).
class VEKGFX_EXPORT GLArray
{
public:
    GLArray();
    ~GLArray();
    GLArray(GLArray const&) = delete;
    GLArray& operator=(GLArray const&) = delete;

    // Enables exactly the arrays 0 to i_count - 1, bound through the state cache.
    void SetVertexAttribArrayCount(ContextState& io_state, unsigned int i_count);
    unsigned int GetVertexAttribArrayCount() const { return m_count; }
    unsigned int GetVertexArrayObject() const { return m_name; }

private:
    unsigned int m_name = 0;
    unsigned int m_count = 0;
};

} // namespace vek
