#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/VariableType.h"

#include <iosfwd>
#include <string>

namespace vek {

class GLSLVersion;

namespace shaders {

// A named GLSL variable of a type.
class VEKGFX_EXPORT VariableDefinition
{
public:
    // Throws std::invalid_argument for an empty name.
    VariableDefinition(VariableType const& i_type, std::string i_name);

    VariableType const& GetType() const { return m_type; }
    std::string const& GetName() const { return m_name; }

    // One declaration without storage qualifier and line break: "highp vec3 LightSourceColors[3];", and
    // " bool Name;" without precision. The text is the same for every version. Throws std::runtime_error for a
    // type GLSL has no name for; the precision word may have been written by then.
    void Write(std::ostream& o_stream, GLSLVersion const& i_version) const;

    bool operator==(VariableDefinition const& i_other) const
    {
        return m_type == i_other.m_type && m_name == i_other.m_name;
    }
    bool operator!=(VariableDefinition const& i_other) const { return !(*this == i_other); }

private:
    VariableType m_type;
    std::string m_name;
};

} // namespace shaders
} // namespace vek
