/*
 * Maps C++ values to a tree of named elements by overload resolution on the archive and the value
 * type. A named value appends or finds one child element and hands the value to the Process member
 * of its type, which may be a record that names further values, until a leaf reads or writes text.
 * A named container adds two levels, the container element and one element per item. Children are
 * looked up by name, so writer and reader must agree on the names.
 */
#pragma once

#include "ProjectSchema/Deserializer.h"
#include "ProjectSchema/NamedContainer.h"
#include "ProjectSchema/NamedValue.h"
#include "ProjectSchema/Serializer.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The Process family: one reading member (Deserializer&, T&) and one writing member (Serializer&, T const&)
// per stored type, plus the generic members for named values, optional values and containers.
namespace vantorel {
namespace io {

// Leaf values: the text of the current element. Numbers use the classic "C" locale whatever the
// process locale; doubles are written with 17 significant digits (%.17g).
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, std::string const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, std::string& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, bool const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, bool& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, int const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, int& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, unsigned long const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, unsigned long& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, double const& i_value);
// A reader binds T& without conversion, so a float or short field does not match the double or int
// reader.
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, double& o_value);

// An optional value: written only when present; read as absent when its content does not read.
template <class T> void Process(Serializer& io_archive, vek::optional<T> const& i_value)
{
    // Inside a named value the child element is appended before this runs, so an absent value
    // leaves an empty element, which the reader needs to find.
    if (i_value)
        Process(io_archive, *i_value);
}

template <class T> void Process(Deserializer& io_archive, vek::optional<T>& o_value)
{
    T value{};
    try {
        // A runtime_error from anywhere below counts as absent, even one from a field deep inside
        // a record. A missing element for the optional itself is not covered: the named-value
        // reader throws before it calls this member.
        Process(io_archive, value);
    } catch (std::runtime_error const&) {
        o_value.reset();
        return;
    }
    o_value = std::move(value);
}

namespace detail {

[[noreturn]] PROJECTSCHEMA_EXPORT void ThrowMissingChild(Deserializer const& i_parent, std::string const& i_name);
[[noreturn]] PROJECTSCHEMA_EXPORT void ThrowCannotAppend(char const* i_what, Serializer const& i_parent,
                                                         std::string const& i_name);
PROJECTSCHEMA_EXPORT std::unique_ptr<Deserializer> GetContainer(Deserializer const& i_parent,
                                                                std::string const& i_container_name);
PROJECTSCHEMA_EXPORT std::unique_ptr<Deserializer> GetFirstItem(Deserializer const& i_container,
                                                                std::string const& i_item_name);
[[noreturn]] PROJECTSCHEMA_EXPORT void ThrowChildrenCountMismatch();

// Reads every item element from io_item on, in document order, handing each to i_place.
template <class T, class Place> void ReadItems(Deserializer& io_item, std::string const& i_item_name, Place i_place)
{
    // io_item must already stand on an existing item: the first one is read before any move, and
    // the walk ends when no sibling of that name follows.
    do {
        T item{};
        Process(io_item, item);
        i_place(std::move(item));
    } while (io_item.MoveToNextSibling(i_item_name));
}

template <class C> void WriteItems(Serializer& io_parent, NamedContainer<C> const& i_named)
{
    // Appended before looking at the items, so an empty container is stored as an empty element;
    // GetContainer would throw if it were left out.
    std::unique_ptr<Serializer> container = io_parent.AppendChild(i_named.ContainerName);
    if (!container)
        ThrowCannotAppend("Cannot append container serializer, path: ", io_parent, i_named.ContainerName);
    for (auto const& item : i_named.Container) {
        std::unique_ptr<Serializer> element = container->AppendChild(i_named.ItemName);
        if (!element)
            ThrowCannotAppend("Cannot append container element serializer, path: ", *container, i_named.ItemName);
        Process(*element, item);
    }
}

} // namespace detail

template <class T> void Process(Serializer& io_parent, NamedValue<T>&& i_named)
{
    std::unique_ptr<Serializer> child = io_parent.AppendChild(i_named.Name);
    if (!child)
        detail::ThrowCannotAppend("Cannot append child serializer, path: ", io_parent, i_named.Name);
    // The cast hands the writers a const value in either case: an int field and an int const field
    // both reach the member taking int const&.
    Process(*child, static_cast<std::add_const_t<T>&>(i_named.Value));
}

template <class T> void Process(Deserializer& io_parent, NamedValue<T>&& io_named)
{
    static_assert(!std::is_const<T>::value, "a reader fills a modifiable value");
    std::unique_ptr<Deserializer> child = io_parent.GetChild(io_named.Name);
    if (!child)
        detail::ThrowMissingChild(io_parent, io_named.Name);
    Process(*child, io_named.Value);
}

template <class C> void Process(Serializer& io_parent, NamedContainer<C>&& i_named)
{
    detail::WriteItems(io_parent, i_named);
}

template <class T, class A> void Process(Deserializer& io_parent, NamedContainer<std::vector<T, A>>&& io_named)
{
    std::unique_ptr<Deserializer> container = detail::GetContainer(io_parent, io_named.ContainerName);
    std::vector<T, A>& target = io_named.Container;
    // Cleared only once the container is found, so a missing container leaves the old items. A
    // later failure does not restore them: if the third item throws, the first two remain.
    target.clear();
    std::size_t const count = container->GetChildrenCount(io_named.ItemName);
    // Zero items is a valid result, and going on would make GetFirstItem throw. A wrong item name
    // ends here too, as an empty vector.
    if (count == 0)
        return;
    std::unique_ptr<Deserializer> item = detail::GetFirstItem(*container, io_named.ItemName);
    target.reserve(count);
    detail::ReadItems<T>(*item, io_named.ItemName, [&target](T&& io_value) { target.push_back(std::move(io_value)); });
}

template <class T, class Compare, class A>
void Process(Deserializer& io_parent, NamedContainer<std::set<T, Compare, A>>&& io_named)
{
    std::unique_ptr<Deserializer> container = detail::GetContainer(io_parent, io_named.ContainerName);
    std::set<T, Compare, A>& target = io_named.Container;
    target.clear();
    if (container->GetChildrenCount(io_named.ItemName) == 0)
        return;
    std::unique_ptr<Deserializer> item = detail::GetFirstItem(*container, io_named.ItemName);
    // Items stored in ascending order insert in constant time with the successor of the last one as hint.
    auto hint = target.end();
    detail::ReadItems<T>(*item, io_named.ItemName, [&target, &hint](T&& io_value) {
        // For a duplicate, emplace_hint returns the element already there, and a wrong hint costs
        // time, not order. Items 2, 5, 5, 3 end as 2, 3, 5: the second 5 is dropped, and 3 arrives
        // with the hint at the end but still lands before 5.
        hint = std::next(target.emplace_hint(hint, std::move(io_value)));
    });
}

template <class T, std::size_t N> void Process(Deserializer& io_parent, NamedContainer<std::array<T, N>>&& io_named)
{
    std::unique_ptr<Deserializer> container = detail::GetContainer(io_parent, io_named.ContainerName);
    // Only an exact count is accepted: with N = 3, two or four elements throw before a slot is
    // changed.
    if (container->GetChildrenCount(io_named.ItemName) != N)
        detail::ThrowChildrenCountMismatch();
    std::unique_ptr<Deserializer> item = detail::GetFirstItem(*container, io_named.ItemName);
    std::array<T, N>& target = io_named.Container;
    std::size_t slot = 0;
    detail::ReadItems<T>(*item, io_named.ItemName, [&target, &slot](T&& io_value) {
        // Keeps the write inside the array should the walk deliver more items than were counted.
        if (slot >= N)
            detail::ThrowChildrenCountMismatch();
        target[slot++] = std::move(io_value);
    });
}

} // namespace io
} // namespace vantorel
