#pragma once

#include <string>

namespace vantorel {
namespace io {

// A container field: the container element's name, each item's element name, and the container
// (a std::vector, std::set or std::array; const on the writing side).
template <class C> struct NamedContainer
{
    std::string ContainerName;
    std::string ItemName;
    C& Container;
};

template <class C>
NamedContainer<C> MakeNamedContainer(std::string i_container_name, std::string i_item_name, C& io_container)
{
    return NamedContainer<C>{std::move(i_container_name), std::move(i_item_name), io_container};
}

} // namespace io
} // namespace vantorel
