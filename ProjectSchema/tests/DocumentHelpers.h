#pragma once

#include "ProjectSchema/Deserializer.h"
#include "ProjectSchema/Process.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "ProjectSchema/Serializer.h"

#include <pugixml.hpp>

#include <exception>
#include <sstream>
#include <string>

namespace vantorel {
namespace schema_test {

// The document whose root element i_root holds i_value, as the writer saves it.
template <class T> std::string WriteDocument(std::string const& i_root, T const& i_value)
{
    std::ostringstream stream;
    {
        io::Serializer serializer(stream, i_root);
        Process(serializer, i_value);
    }
    return stream.str();
}

template <class T> void ReadDocument(std::string const& i_text, std::string const& i_root, T& o_value)
{
    std::istringstream stream(i_text);
    io::Deserializer deserializer(stream, i_root, GetProjectSchemaVersion());
    Process(deserializer, o_value);
}

// The text that a leaf value is stored as.
template <class T> std::string LeafText(T const& i_value)
{
    pugi::xml_document document;
    document.load_string(WriteDocument("Value", i_value).c_str());
    return document.child("Value").child_value();
}

// Reads a leaf value from an element holding i_text (escaped as XML requires).
template <class T> void ReadLeafInto(std::string const& i_text, T& o_value)
{
    pugi::xml_document document;
    document.append_child("Value").append_child(pugi::node_pcdata).set_value(i_text.c_str());
    std::ostringstream text;
    document.save(text);
    ReadDocument(text.str(), "Value", o_value);
}

template <class T> T ReadLeaf(std::string const& i_text, T o_initial = T())
{
    ReadLeafInto(i_text, o_initial);
    return o_initial;
}

template <class T> T RoundTrip(std::string const& i_root, T const& i_value, T o_target = T())
{
    ReadDocument(WriteDocument(i_root, i_value), i_root, o_target);
    return o_target;
}

// The message of the exception that reading i_text as a T throws; "no error" when none is thrown.
template <class T> std::string ReadError(const std::string& i_text, const std::string& i_root = T::GetInternalName())
{
    T value;
    try {
        ReadDocument(i_text, i_root, value);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

// The message of the exception that writing i_value throws; "no error" when none is thrown.
template <class T> std::string WriteError(const T& i_value)
{
    try {
        WriteDocument(T::GetInternalName(), i_value);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

// i_text with the first occurrence of i_from replaced; fails the test when there is none.
std::string Replace(std::string i_text, const std::string& i_from, const std::string& i_to);

// The text of the element at i_path ("/Root/Child") of a document.
std::string ElementText(const std::string& i_document, const std::string& i_path);

} // namespace schema_test
} // namespace vantorel
