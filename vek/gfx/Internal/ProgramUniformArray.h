#pragma once

#include "vek/gfx/Internal/DefaultFastEquivalentCheck.h"
#include "vek/gfx/Internal/GLProgram.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek {

// A uniform array of a linked program, declared with a number of elements, loaded only when its values
// changed; as ProgramUniform otherwise. GL thread only.
template <class T, class Equivalent = DefaultFastEquivalentCheck<T>> class ProgramUniformArray
{
public:
    ProgramUniformArray(GLProgram const& i_program, std::string const& i_name, std::size_t i_declared_size)
        : m_location(i_program.GetUniformLocation(i_name)), m_declaredSize(i_declared_size)
    {
    }

    // Throws std::out_of_range for more values than declared.
    ProgramUniformArray& operator=(std::vector<T>&& i_values)
    {
        if (m_location < 0)
            return *this;
        if (i_values.size() > m_declaredSize)
            throw std::out_of_range("uniform array is too small to hold [i_begin, i_end)");
        if (m_loaded && Unchanged(i_values))
            return *this;
        GLProgram::LoadUniformArray(m_location, i_values.size(), i_values.data());
        m_values = std::move(i_values);
        m_loaded = true;
        return *this;
    }

    int GetLocation() const { return m_location; }

private:
    bool Unchanged(std::vector<T> const& i_values) const
    {
        if (i_values.size() != m_values.size())
            return false;
        Equivalent const equivalent;
        for (std::size_t i = 0; i < i_values.size(); ++i)
            if (!equivalent(m_values[i], i_values[i]))
                return false;
        return true;
    }

    bool m_loaded = false;
    std::vector<T> m_values;
    int m_location;
    std::size_t m_declaredSize;
};

} // namespace vek
