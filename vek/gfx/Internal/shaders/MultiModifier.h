/*
 * Combines two shader modifiers into one with the same interface, resolved at compile time through
 * templates. Declarations are merged, injected statements are written one side after the other,
 * and CreateConfigurator pairs the two sides' configurators. The pair's configuration has the same
 * first and second structure, so each part reaches the side it belongs to. Because the result
 * offers what it asks of its own sides, longer chains are built by nesting.
 */
#pragma once

#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/StageConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"
#include "vek/gfx/VertexAttribute.h"

#include <memory>
#include <ostream>
#include <set>

namespace vek {

class GLSLVersion;

namespace shaders {

// The configurations of two combined modifiers, the first's then the second's.
template <class FirstCfg, class SecondCfg> struct MultiModifierConfiguration
{
    // Takes both parts by value and moves them in, so the pair owns its parts; a part that itself
    // holds a reference still depends on the object behind it.
    MultiModifierConfiguration(FirstCfg i_first, SecondCfg i_second)
        : first(std::move(i_first)), second(std::move(i_second))
    {
    }
    FirstCfg first;
    SecondCfg second;
};

// Pushes and pops the first modifier's part, then the second's.
template <class A, class B> class MultiModifierConfigurator
{
public:
    using ConfigurationType = MultiModifierConfiguration<typename A::ConfigurationType, typename B::ConfigurationType>;

    // Takes ownership of both configurators. Neither may be null, since Push and Pop dereference
    // them unchecked.
    MultiModifierConfigurator(internal::StageConfiguratorPtr<A> ip_first, internal::StageConfiguratorPtr<B> ip_second)
        : mp_first(std::move(ip_first)), mp_second(std::move(ip_second))
    {
    }

    // Where both sides load the same uniform, the second side's value is the one that remains.
    void Push(ConfigurationType const& i_configuration)
    {
        internal::PushStage(*mp_first, i_configuration.first);
        internal::PushStage(*mp_second, i_configuration.second);
    }
    // Runs in the same order as Push, not in reverse, so the second side has the last word here
    // too.
    void Pop(ConfigurationType const& i_configuration)
    {
        internal::PopStage(*mp_first, i_configuration.first);
        internal::PopStage(*mp_second, i_configuration.second);
    }

private:
    internal::StageConfiguratorPtr<A> mp_first;
    internal::StageConfiguratorPtr<B> mp_second;
};

// Two modifiers acting as one: A's declarations and statements, then B's, each injection in its own block.
// Nests: either side may itself be a MultiModifier.
template <class A, class B> class MultiModifier
{
public:
    using ConfigurationType = MultiModifierConfiguration<typename A::ConfigurationType, typename B::ConfigurationType>;

    MultiModifier(A i_first, B i_second) : m_first(std::move(i_first)), m_second(std::move(i_second)) {}

    A const& GetFirst() const { return m_first; }
    B const& GetSecond() const { return m_second; }

    // An attribute is requested if either side needs it.
    Flags<VertexAttribute> GetAttributes() const { return m_first.GetAttributes() | m_second.GetAttributes(); }

    // A conflicting definition on the two sides throws std::runtime_error.
    VariableDefinitionSet GetVertexShaderUniforms() const
    {
        return Merged(m_first.GetVertexShaderUniforms(), m_second.GetVertexShaderUniforms());
    }
    VariableDefinitionSet GetVertexShaderOutputs() const
    {
        return Merged(m_first.GetVertexShaderOutputs(), m_second.GetVertexShaderOutputs());
    }
    VariableDefinitionSet GetFragmentShaderUniforms() const
    {
        return Merged(m_first.GetFragmentShaderUniforms(), m_second.GetFragmentShaderUniforms());
    }
    VariableDefinitionSet GetFragmentShaderInputs() const
    {
        return Merged(m_first.GetFragmentShaderInputs(), m_second.GetFragmentShaderInputs());
    }
    // A function needed by both sides appears once: {f, g} and {g, h} give {f, g, h}.
    std::set<GLSLUtilityFunction> GetVertexShaderUtilityFunctions() const
    {
        return United(m_first.GetVertexShaderUtilityFunctions(), m_second.GetVertexShaderUtilityFunctions());
    }
    std::set<GLSLUtilityFunction> GetFragmentShaderUtilityFunctions() const
    {
        return United(m_first.GetFragmentShaderUtilityFunctions(), m_second.GetFragmentShaderUtilityFunctions());
    }

    // The braces give each side its own GLSL scope, so both may declare a local of the same name.
    // In return, a local declared here is visible neither to the other side nor to any code
    // written after the block. Two sides that inject nothing still produce "{}{}", which is valid
    // GLSL.
    void InjectPreVertexShader(std::ostream& o_stream, GLSLVersion const& i_version) const
    {
        o_stream << "{";
        m_first.InjectPreVertexShader(o_stream, i_version);
        o_stream << "}{";
        m_second.InjectPreVertexShader(o_stream, i_version);
        o_stream << "}";
    }
    // The blocks are siblings, and the second runs on what the first left in the shader's outputs.
    // If the first side is itself a pair, the text becomes {{x}{y}}{z}, so the order still runs
    // from left to right.
    void InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const& i_version) const
    {
        o_stream << "{";
        m_first.InjectPostVertexShader(o_stream, i_version);
        o_stream << "}{";
        m_second.InjectPostVertexShader(o_stream, i_version);
        o_stream << "}";
    }
    void InjectPreFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const
    {
        o_stream << "{";
        m_first.InjectPreFragmentShader(o_stream, i_version);
        o_stream << "}{";
        m_second.InjectPreFragmentShader(o_stream, i_version);
        o_stream << "}";
    }
    // Order can change the picture: if the first side doubles the output colour and the second
    // adds 0.1, a value of 0.2 ends as 0.5, but as 0.6 with the sides swapped.
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const
    {
        o_stream << "{";
        m_first.InjectPostFragmentShader(o_stream, i_version);
        o_stream << "}{";
        m_second.InjectPostFragmentShader(o_stream, i_version);
        o_stream << "}";
    }

    // Both sides get the same program, the first side before the second. Each result must convert
    // to the StageConfiguratorPtr of its side.
    std::unique_ptr<MultiModifierConfigurator<A, B>> CreateConfigurator(GLProgram& i_program) const
    {
        auto first = m_first.CreateConfigurator(i_program);
        auto second = m_second.CreateConfigurator(i_program);
        return std::make_unique<MultiModifierConfigurator<A, B>>(std::move(first), std::move(second));
    }

private:
    static VariableDefinitionSet Merged(VariableDefinitionSet const& i_first, VariableDefinitionSet const& i_second)
    {
        // Merges into a copy, because the arguments may be references to sets the modifiers own.
        VariableDefinitionSet merged(i_first);
        merged.Merge(i_second);
        return merged;
    }
    static std::set<GLSLUtilityFunction> United(std::set<GLSLUtilityFunction> const& i_first,
                                                std::set<GLSLUtilityFunction> const& i_second)
    {
        std::set<GLSLUtilityFunction> united(i_first);
        united.insert(i_second.begin(), i_second.end());
        return united;
    }

    // Held by value, so the pair does not depend on the lifetime of the modifiers it was built
    // from.
    A m_first;
    B m_second;
};

} // namespace shaders
} // namespace vek
