#pragma once

#include "VekGfxExport.h"

#include <memory>
#include <string>

namespace vek {

// One compiled shader, GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
class VEKGFX_EXPORT GLShader
{
public:
    // Empty when GL cannot create or compile it (the driver's log goes to the engine log at ERROR); throws
    // std::invalid_argument for another type.
    static std::unique_ptr<GLShader> CompileFromSource(unsigned int i_type, std::string const& i_source);

    // Adopts an existing shader.
    GLShader(unsigned int i_name, unsigned int i_type) : m_name(i_name), m_type(i_type) {}
    ~GLShader();
    GLShader(GLShader const&) = delete;
    GLShader& operator=(GLShader const&) = delete;

    unsigned int GetShader() const { return m_name; }
    unsigned int GetType() const { return m_type; }

private:
    unsigned int m_name;
    unsigned int m_type;
};

} // namespace vek
