#pragma once

#include "ProjectSchema/Process.h"

#include <map>
#include <stdexcept>
#include <string>

namespace vantorel {
namespace io {

// The names under which the values of one enumeration are stored. Filled once, then only read, so any
// thread may look names up.
template <class E> class NamedEnum
{
public:
    // Sets the name of the value and the value of the name, replacing earlier ones.
    void Assign(E i_value, std::string const& i_name)
    {
        m_names[i_value] = i_name;
        m_values[i_name] = i_value;
    }

    // Writes the value's name as the current element's text; "Unknown enum value." when it has none.
    void Write(Serializer& io_archive, E i_value) const
    {
        auto const found = m_names.find(i_value);
        if (found == m_names.end())
            throw std::runtime_error("Unknown enum value.");
        Process(io_archive, found->second);
    }

    // Reads the current element's text as a name (exact match); "Unknown enum name." leaves o_value alone.
    void Read(Deserializer& io_archive, E& o_value) const
    {
        std::string text;
        Process(io_archive, text);
        o_value = Find(text);
    }

    std::string const& GetName(E i_value) const
    {
        auto const found = m_names.find(i_value);
        if (found == m_names.end())
            throw std::runtime_error("Unknown enum value.");
        return found->second;
    }

    E Find(std::string const& i_name) const
    {
        auto const found = m_values.find(i_name);
        if (found == m_values.end())
            throw std::runtime_error("Unknown enum name.");
        return found->second;
    }

private:
    std::map<E, std::string> m_names;
    std::map<std::string, E> m_values;
};

} // namespace io
} // namespace vantorel
