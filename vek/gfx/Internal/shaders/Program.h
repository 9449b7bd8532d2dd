#pragma once

#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/shaders/ProgramBlueprint.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace vek {
namespace shaders {

// A linked program of a blueprint with one configurator per stage. Destroyed on the GL thread.
template <class V, class F, class M> class Program
{
public:
    // Throws std::invalid_argument for a null program, before any configurator is made.
    Program(ProgramBlueprint<V, F, M> i_blueprint, std::unique_ptr<GLProgram> ip_program)
        : m_blueprint(std::move(i_blueprint)), mp_program(CheckedProgram(std::move(ip_program))),
          m_configurators(m_blueprint.CreateConfigurator(*mp_program))
    {
    }

    ProgramBlueprint<V, F, M> const& GetBlueprint() const { return m_blueprint; }
    GLProgram& GetGLProgram() const { return *mp_program; }

    // V's, then F's, then M's configuration, in both directions.
    void Push(typename V::ConfigurationType const& i_vertex, typename F::ConfigurationType const& i_fragment,
              typename M::ConfigurationType const& i_modifier)
    {
        internal::PushStage(*m_configurators.vertex, i_vertex);
        internal::PushStage(*m_configurators.fragment, i_fragment);
        internal::PushStage(*m_configurators.modifier, i_modifier);
    }
    void Pop(typename V::ConfigurationType const& i_vertex, typename F::ConfigurationType const& i_fragment,
             typename M::ConfigurationType const& i_modifier)
    {
        internal::PopStage(*m_configurators.vertex, i_vertex);
        internal::PopStage(*m_configurators.fragment, i_fragment);
        internal::PopStage(*m_configurators.modifier, i_modifier);
    }

private:
    static std::unique_ptr<GLProgram> CheckedProgram(std::unique_ptr<GLProgram> ip_program)
    {
        if (!ip_program)
            throw std::invalid_argument("ip_program cannot be null");
        return ip_program;
    }

    ProgramBlueprint<V, F, M> m_blueprint;
    std::unique_ptr<GLProgram> mp_program;
    ProgramConfigurators<V, F, M> m_configurators;
};

} // namespace shaders
} // namespace vek
