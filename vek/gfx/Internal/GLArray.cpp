/*
 * Owns a vertex array object for its lifetime and changes the enabled attribute arrays only by the
 * difference from the recorded count.
 */
#include "vek/gfx/Internal/GLArray.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

namespace vek {

GLArray::GLArray()
{
    GetCurrentGLFunctions().glGenVertexArrays(1, &m_name);
}

GLArray::~GLArray()
{
    GetCurrentGLFunctions().glDeleteVertexArrays(1, &m_name);
}

void GLArray::SetVertexAttribArrayCount(ContextState& io_state, unsigned int i_count)
{
    if (i_count == m_count)
        return;
    auto const binding = state::CreateScopedState(io_state.VertexArrayBinding, m_name);
    GLFunctions const& gl = GetCurrentGLFunctions();
    // Going from 2 to 4 enables 2 and 3 here; going from 4 to 1 skips this loop and disables 1, 2
    // and 3 in the next.
    for (unsigned int index = m_count; index < i_count; ++index)
        gl.glEnableVertexAttribArray(index);
    for (unsigned int index = i_count; index < m_count; ++index)
        gl.glDisableVertexAttribArray(index);
    m_count = i_count;
}

} // namespace vek
