#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GLSLVersion.h"

namespace vek {

// An OpenGL or OpenGL ES version with the GLSL version the engine writes for it. Versions of different
// kinds (ES and desktop) are never >= one another, so a < b holds for them.
class VEKGFX_EXPORT GLVersion
{
public:
    GLVersion(int i_major, int i_minor, bool i_es);
    GLVersion(int i_major, int i_minor, bool i_es, GLSLVersion const& i_glsl);

    int GetMajorVersion() const { return m_major; }
    int GetMinorVersion() const { return m_minor; }
    bool IsGLES() const { return m_es; }
    GLSLVersion const& GetGLSLVersion() const { return m_glsl; }

    bool operator>=(GLVersion const& i_other) const;
    bool operator<(GLVersion const& i_other) const { return !(*this >= i_other); }

private:
    int m_major;
    int m_minor;
    bool m_es;
    GLSLVersion m_glsl;
};

// Major, minor and ES flag; the GLSL version is not compared.
VEKGFX_EXPORT bool operator==(GLVersion const& i_a, GLVersion const& i_b);
VEKGFX_EXPORT bool operator!=(GLVersion const& i_a, GLVersion const& i_b);

} // namespace vek
