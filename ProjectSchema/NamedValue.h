#pragma once

#include <string>

namespace vantorel {
namespace io {

// One field bound to its element name; T is const on the writing side.
template <class T> struct NamedValue
{
    std::string Name;
    T& Value;
};

template <class T> NamedValue<T> MakeNamedValue(std::string i_name, T& io_value)
{
    return NamedValue<T>{std::move(i_name), io_value};
}

} // namespace io
} // namespace vantorel
