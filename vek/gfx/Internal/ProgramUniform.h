#pragma once

#include "vek/gfx/Internal/DefaultFastEquivalentCheck.h"
#include "vek/gfx/Internal/GLProgram.h"

#include <string>

namespace vek {

// One uniform of a linked program that is loaded only when its value changed since the last load. Valid for
// that program only, and assigned only while it is the current program; the first assignment always loads.
// A name the linker dropped takes every value without a GL call. GL thread only.
template <class T, class Equivalent = DefaultFastEquivalentCheck<T>> class ProgramUniform
{
public:
    ProgramUniform(GLProgram const& i_program, std::string const& i_name)
        : m_location(i_program.GetUniformLocation(i_name))
    {
    }

    ProgramUniform& operator=(T const& i_value)
    {
        if (m_location < 0)
            return *this;
        if (m_loaded && Equivalent()(m_value, i_value))
            return *this;
        GLProgram::SetUniform(m_location, i_value);
        m_value = i_value;
        m_loaded = true;
        return *this;
    }

    int GetLocation() const { return m_location; }

private:
    bool m_loaded = false;
    T m_value{};
    int m_location;
};

} // namespace vek
