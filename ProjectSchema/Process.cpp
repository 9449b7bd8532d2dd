/*
 * Turns strings and numbers into the text of an archive element and back. Each public number
 * member forwards to one template pair, which formats or parses through a string stream that
 * ignores the process locale. Text that cannot be read or parsed is reported with
 * std::runtime_error, the type that the optional reader in the header catches. The detail
 * functions turn a failed child lookup or append into an exception that names the path.
 */
#include "ProjectSchema/Process.h"

#include "ProjectSchema/internal/ClassicStreams.h"

#include <ios>

namespace vantorel {
namespace io {

namespace {

template <class T> void WriteNumber(Serializer& io_archive, T const& i_value)
{
    std::ostringstream stream =
        std::is_floating_point<T>::value ? Internal::ClassicDoubleOutput() : Internal::ClassicOutput();
    // Without boolalpha a bool would be written as 1 or 0, which ReadNumber, also set to
    // boolalpha, would refuse.
    if (std::is_same<T, bool>::value)
        stream << std::boolalpha;
    stream << i_value;
    io_archive.Write(stream.str());
}

template <class T> void ReadNumber(Deserializer& io_archive, T& o_value)
{
    std::string text;
    if (!io_archive.Read(text))
        throw std::runtime_error("Failed to read arithmetic value");
    std::istringstream stream = Internal::ClassicInput(text);
    if (std::is_same<T, bool>::value)
        stream >> std::boolalpha;
    // Parsed into a local, so a failure leaves the caller's value untouched.
    T value{};
    stream >> value;
    // Reaching the end of the text sets only eofbit, so for an int "42" passes, while "abc" or the
    // out-of-range 99999999999 sets failbit and throws.
    if (stream.fail())
        throw std::runtime_error("Failed to parse arithmetic value");
    o_value = value;
}

} // namespace

void Process(Serializer& io_archive, std::string const& i_value)
{
    io_archive.Write(i_value);
}

void Process(Deserializer& io_archive, std::string& o_value)
{
    if (!io_archive.Read(o_value))
        throw std::runtime_error("Failed to read xstring value");
}

void Process(Serializer& io_archive, bool const& i_value)
{
    WriteNumber(io_archive, i_value);
}

void Process(Deserializer& io_archive, bool& o_value)
{
    ReadNumber(io_archive, o_value);
}

void Process(Serializer& io_archive, int const& i_value)
{
    WriteNumber(io_archive, i_value);
}

void Process(Deserializer& io_archive, int& o_value)
{
    ReadNumber(io_archive, o_value);
}

void Process(Serializer& io_archive, unsigned long const& i_value)
{
    WriteNumber(io_archive, i_value);
}

void Process(Deserializer& io_archive, unsigned long& o_value)
{
    ReadNumber(io_archive, o_value);
}

void Process(Serializer& io_archive, double const& i_value)
{
    WriteNumber(io_archive, i_value);
}

void Process(Deserializer& io_archive, double& o_value)
{
    ReadNumber(io_archive, o_value);
}

namespace detail {

void ThrowMissingChild(Deserializer const& i_parent, std::string const& i_name)
{
    throw std::runtime_error("Cannot get child deserializer, path: " + i_parent.GetPath() + "/" + i_name);
}

void ThrowCannotAppend(char const* i_what, Serializer const& i_parent, std::string const& i_name)
{
    throw std::runtime_error(i_what + i_parent.GetPath() + "/" + i_name);
}

std::unique_ptr<Deserializer> GetContainer(Deserializer const& i_parent, std::string const& i_container_name)
{
    std::unique_ptr<Deserializer> container = i_parent.GetChild(i_container_name);
    if (!container)
        throw std::runtime_error("Cannot get container deserializer, path: " + i_parent.GetPath() + "/" +
                                 i_container_name);
    return container;
}

std::unique_ptr<Deserializer> GetFirstItem(Deserializer const& i_container, std::string const& i_item_name)
{
    // The returned item is the cursor that ReadItems then moves from sibling to sibling, so it
    // must not be null.
    std::unique_ptr<Deserializer> item = i_container.GetChild(i_item_name);
    if (!item)
        throw std::runtime_error("Cannot get container element deserializer, path: " + i_container.GetPath() + "/" +
                                 i_item_name);
    return item;
}

void ThrowChildrenCountMismatch()
{
    throw std::runtime_error("Children count mismatch for fixed size container.");
}

} // namespace detail

} // namespace io
} // namespace vantorel
