#pragma once

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/GLVersion.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"

#include <memory>
#include <utility>

namespace vek {
namespace shaders {

// A blueprint compiled at the first GetProgram, for the GLSL version of the context current then; a failed
// compilation keeps nothing, so the next call compiles again. GL thread.
template <class V, class F, class M> class LazyProgram
{
public:
    explicit LazyProgram(ProgramBlueprint<V, F, M> i_blueprint) : m_blueprint(std::move(i_blueprint)) {}

    ProgramBlueprint<V, F, M> const& GetBlueprint() const { return m_blueprint; }
    bool IsCompiled() const { return mp_program != nullptr; }

    // Throws std::logic_error without a current context and std::runtime_error when compiling fails.
    Program<V, F, M>& GetProgram()
    {
        if (!mp_program) {
            ProgramCompiler compiler(GetCurrentGLVersion().GetGLSLVersion());
            mp_program = std::make_unique<Program<V, F, M>>(compiler.CreateProgram(m_blueprint));
        }
        return *mp_program;
    }

private:
    ProgramBlueprint<V, F, M> m_blueprint;
    std::unique_ptr<Program<V, F, M>> mp_program;
};

} // namespace shaders
} // namespace vek
