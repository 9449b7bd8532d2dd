/*
 * Compares GL versions by kind, then major, then minor; the GLSL version is carried along but
 * takes no part.
 */
#include "vek/gfx/GLVersion.h"

namespace vek {

GLVersion::GLVersion(int i_major, int i_minor, bool i_es)
    : GLVersion(i_major, i_minor, i_es, GLSLVersion::GetCurrent(i_major, i_minor, i_es))
{
}

GLVersion::GLVersion(int i_major, int i_minor, bool i_es, GLSLVersion const& i_glsl)
    : m_major(i_major), m_minor(i_minor), m_es(i_es), m_glsl(i_glsl)
{
}

bool GLVersion::operator>=(GLVersion const& i_other) const
{
    if (m_es != i_other.m_es)
        return false;
    // The minor version counts only between equal majors: 4.0 >= 3.3 holds although 0 < 3.
    if (m_major != i_other.m_major)
        return m_major > i_other.m_major;
    return m_minor >= i_other.m_minor;
}

bool operator==(GLVersion const& i_a, GLVersion const& i_b)
{
    return i_a.GetMajorVersion() == i_b.GetMajorVersion() && i_a.GetMinorVersion() == i_b.GetMinorVersion() &&
           i_a.IsGLES() == i_b.IsGLES();
}

bool operator!=(GLVersion const& i_a, GLVersion const& i_b)
{
    return !(i_a == i_b);
}

} // namespace vek
