#pragma once

#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/StageConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace vek {

class GLProgram;

namespace shaders {

// The configurators of one linked program, V's, F's and M's; destroyed in the reverse order.
template <class V, class F, class M> struct ProgramConfigurators
{
    internal::StageConfiguratorPtr<V> vertex;
    internal::StageConfiguratorPtr<F> fragment;
    internal::StageConfiguratorPtr<M> modifier;
};

// A vertex shader, a fragment shader and a modifier with their declarations merged once, checked to fit together.
// Needs no GL context; any thread.
template <class V, class F, class M> class ProgramBlueprint
{
public:
    // Throws std::runtime_error when the modifier declares a variable the shaders declare otherwise, or when the
    // fragment shader reads an input nothing in the vertex stage writes.
    ProgramBlueprint(V i_vertex_shader, F i_fragment_shader, M i_modifier)
        : m_vertexShader(std::move(i_vertex_shader)), m_fragmentShader(std::move(i_fragment_shader)),
          m_modifier(std::move(i_modifier)), m_vertexUniforms(m_vertexShader.GetUniforms()),
          m_vertexOutputs(m_vertexShader.GetOutputs()), m_vertexUtilityFunctions(m_vertexShader.GetUtilityFunctions()),
          m_fragmentUniforms(m_fragmentShader.GetUniforms()), m_fragmentInputs(m_fragmentShader.GetInputs()),
          m_fragmentUtilityFunctions(m_fragmentShader.GetUtilityFunctions())
    {
        m_vertexUniforms.Merge(m_modifier.GetVertexShaderUniforms());
        m_vertexOutputs.Merge(m_modifier.GetVertexShaderOutputs());
        auto const& vertexFunctions = m_modifier.GetVertexShaderUtilityFunctions();
        m_vertexUtilityFunctions.insert(vertexFunctions.begin(), vertexFunctions.end());

        m_fragmentUniforms.Merge(m_modifier.GetFragmentShaderUniforms());
        m_fragmentInputs.Merge(m_modifier.GetFragmentShaderInputs());
        auto const& fragmentFunctions = m_modifier.GetFragmentShaderUtilityFunctions();
        m_fragmentUtilityFunctions.insert(fragmentFunctions.begin(), fragmentFunctions.end());

        if (!m_fragmentInputs.IsSubsetOf(m_vertexOutputs))
            throw std::runtime_error("fragment shader requires inputs not provided by vertex shader");
    }

    V const& GetVertexShader() const { return m_vertexShader; }
    F const& GetFragmentShader() const { return m_fragmentShader; }
    M const& GetModifier() const { return m_modifier; }

    VariableDefinitionSet const& GetVertexShaderUniforms() const { return m_vertexUniforms; }
    VariableDefinitionSet const& GetVertexShaderOutputs() const { return m_vertexOutputs; }
    std::set<GLSLUtilityFunction> const& GetVertexShaderUtilityFunctions() const { return m_vertexUtilityFunctions; }
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_fragmentUniforms; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_fragmentInputs; }
    std::set<GLSLUtilityFunction> const& GetFragmentShaderUtilityFunctions() const
    {
        return m_fragmentUtilityFunctions;
    }

    // The attributes the geometry is sent with: V's and the modifier's.
    Flags<VertexAttribute> GetDrawAttributes() const
    {
        return m_vertexShader.GetAttributes() | m_modifier.GetAttributes();
    }

    // V's configurator first, then F's, then M's, against a linked program of this blueprint.
    ProgramConfigurators<V, F, M> CreateConfigurator(GLProgram& i_program) const
    {
        ProgramConfigurators<V, F, M> configurators;
        configurators.vertex = m_vertexShader.CreateConfigurator(i_program);
        configurators.fragment = m_fragmentShader.CreateConfigurator(i_program);
        configurators.modifier = m_modifier.CreateConfigurator(i_program);
        return configurators;
    }

private:
    V m_vertexShader;
    F m_fragmentShader;
    M m_modifier;
    VariableDefinitionSet m_vertexUniforms;
    VariableDefinitionSet m_vertexOutputs;
    std::set<GLSLUtilityFunction> m_vertexUtilityFunctions;
    VariableDefinitionSet m_fragmentUniforms;
    VariableDefinitionSet m_fragmentInputs;
    std::set<GLSLUtilityFunction> m_fragmentUtilityFunctions;
};

template <class V, class F, class M>
ProgramBlueprint<V, F, M> CreateProgramBlueprint(V i_vertex, F i_fragment, M i_modifier)
{
    return ProgramBlueprint<V, F, M>(std::move(i_vertex), std::move(i_fragment), std::move(i_modifier));
}

template <class V, class F> ProgramBlueprint<V, F, NoModifier> CreateProgramBlueprint(V i_vertex, F i_fragment)
{
    return ProgramBlueprint<V, F, NoModifier>(std::move(i_vertex), std::move(i_fragment), NoModifier());
}

} // namespace shaders
} // namespace vek
