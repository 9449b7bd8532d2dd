/*
 * Picks the GLSL version for a GL version and formats it for the "#version" line.
 */
#include "vek/gfx/GLSLVersion.h"

namespace vek {

GLSLVersion::GLSLVersion(int i_major, int i_minor, bool i_es) : m_major(i_major), m_minor(i_minor), m_es(i_es) {}

GLSLVersion GLSLVersion::GetCurrent(int i_major, int /*i_minor*/, bool i_es)
{
    if (i_es && i_major >= 2)
        return GLSLVersion(1, 0, true);
    if (!i_es && i_major >= 3)
        return GLSLVersion(1, 40, false);
    return GLSLVersion(0, 0, false);
}

std::string GLSLVersion::GetVersionString() const
{
    // A minor version of 1 to 9 gets no leading zero, so pass 0 or two digits.
    return std::to_string(m_major) + (m_minor == 0 ? std::string("00") : std::to_string(m_minor));
}

} // namespace vek
