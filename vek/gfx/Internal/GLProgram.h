#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/RenderData.h"
#include "vek/gfx/VertexAttribute.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/gl/SingleStateTracker.h"
#include "vek/math3d/Vector.h"

#include <VekUtility/SizePixels.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vek {

class ContextState;
class GLShader;
template <typename T> class Matrix;

// One linked program with its two shaders and the vertex attributes it was linked with, bound to
// consecutive locations in value order.
class VEKGFX_EXPORT GLProgram
{
public:
    // Empty when GL fails to create, attach, bind or link; the program takes the shaders over only on
    // success. Throws std::invalid_argument for empty attributes or a missing or mistyped shader.
    static std::unique_ptr<GLProgram> Create(Flags<VertexAttribute> i_vertexAttributes,
                                             std::unique_ptr<GLShader>&& iop_vertexShader,
                                             std::unique_ptr<GLShader>&& iop_fragmentShader);

    // Adopts an existing program.
    GLProgram(unsigned int i_name, Flags<VertexAttribute> i_vertexAttributes,
              std::unique_ptr<GLShader>&& iop_vertexShader, std::unique_ptr<GLShader>&& iop_fragmentShader);
    ~GLProgram();
    GLProgram(GLProgram const&) = delete;
    GLProgram& operator=(GLProgram const&) = delete;

    unsigned int GetProgram() const { return m_name; }
    Flags<VertexAttribute> GetVertexAttributes() const { return m_vertexAttributes; }
    // -1 when the program has no active uniform of that name.
    int GetUniformLocation(std::string const& i_name) const;
    // Uses the program until the returned guard ends.
    state::ScopedState<state::SingleStateTracker<unsigned int>> ScopedActivation(ContextState& io_state) const;

    // Load into the program in use.
    static void SetUniform(int i_location, Matrix<float> const& i_value);
    static void SetUniform(int i_location, Color i_value);
    static void SetUniform(int i_location, float i_value);
    static void SetUniform(int i_location, int i_value);
    static void SetUniform(int i_location, bool i_value);
    static void SetUniform(int i_location, SizePixels const& i_value);
    static void SetUniform(int i_location, renderdata::Vec2<float> const& i_value);
    static void SetUniform(int i_location, renderdata::Vec3<float> const& i_value);
    static void SetUniform(int i_location, renderdata::Vec4<float> const& i_value);
    static void SetUniform(int i_location, Vector<float, 3> const& i_value);
    static void SetUniformArray(int i_location, unsigned long i_count, renderdata::Vec2<float> const* ip_values);
    static void SetUniformArray(int i_location, unsigned long i_count, float const* ip_values);
    static void SetUniformArray(int i_location, unsigned long i_count, renderdata::Vec3<float> const* ip_values);
    // SetUniformArray after checking the arguments: throws std::invalid_argument for a negative location and for
    // null values with a count; a count of 0 loads nothing.
    template <class T> static void LoadUniformArray(int i_location, unsigned long i_count, T const* ip_values)
    {
        if (i_location < 0)
            throw std::invalid_argument("i_location must be a valid uniform location");
        if (i_count == 0)
            return;
        if (!ip_values)
            throw std::invalid_argument("ip_values cannot be a null pointer");
        SetUniformArray(i_location, i_count, ip_values);
    }

private:
    unsigned int m_name;
    Flags<VertexAttribute> m_vertexAttributes;
    std::unique_ptr<GLShader> mp_vertexShader;
    std::unique_ptr<GLShader> mp_fragmentShader;
};

} // namespace vek
