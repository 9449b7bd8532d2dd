#pragma once

#include "VekGfxExport.h"

#include <string>

namespace vek {

// A GLSL version; the minor version is the two digits of the version string (GLSL 1.40: major 1, minor 40).
class VEKGFX_EXPORT GLSLVersion
{
public:
    GLSLVersion(int i_major, int i_minor, bool i_es);

    // The GLSL version the engine writes for a GL version; the minor GL version plays no part.
    static GLSLVersion GetCurrent(int i_major, int i_minor, bool i_es);

    int GetMajorVersion() const { return m_major; }
    int GetMinorVersion() const { return m_minor; }
    bool IsGLSLES() const { return m_es; }
    // The digits after "#version": "140", "100", "000".
    std::string GetVersionString() const;

private:
    int m_major;
    int m_minor;
    bool m_es;
};

} // namespace vek
