#pragma once

#include "ProjectSchemaExport.h"

#include <pugixml.hpp>

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace vantorel {
namespace io {

// Reader of an object document: walks one element at a time over a parsed XML document.
// A reader and the readers made from it are used by one thread at a time; child readers refer into the
// document owned by the root reader and must not outlive it.
class PROJECTSCHEMA_EXPORT Deserializer
{
public:
    class PROJECTSCHEMA_EXPORT DataProvider
    {
    public:
        explicit DataProvider(pugi::xml_node i_node = pugi::xml_node());
        virtual ~DataProvider();
        virtual pugi::xml_node& GetNode();

    private:
        pugi::xml_node m_node;
    };

    // Owns the parsed document. A document that does not parse leaves no root element, so a truncated
    // document can never be read with values cut short.
    class PROJECTSCHEMA_EXPORT RootDataProvider : public DataProvider
    {
    public:
        RootDataProvider(std::istream& io_stream, std::string const& i_root_path);
        ~RootDataProvider() override;
        pugi::xml_node& GetNode() override;

    private:
        std::istream& m_stream;
        pugi::xml_document m_document;
        pugi::xml_node m_root;
    };

    // Parses the whole stream as UTF-8 and selects the element found by following i_root_path ("/"-separated).
    Deserializer(std::istream& io_stream, std::string const& i_root_path, int i_project_schema_version);
    // A reader over an element of a document owned elsewhere.
    Deserializer(pugi::xml_node i_node, int i_project_schema_version);
    ~Deserializer();

    Deserializer(Deserializer const&) = delete;
    Deserializer& operator=(Deserializer const&) = delete;

    int GetProjectSchemaVersion() const;
    // "/Root/Child/..." of the current element; empty when there is none. For error messages only.
    std::string GetPath() const;

    bool Read(std::string& o_text) const;
    bool Read(std::string& o_text, std::string const& i_relative_path) const;

    std::unique_ptr<Deserializer> GetChild(std::string const& i_name) const;
    std::vector<std::unique_ptr<Deserializer>> GetChildren(std::string const& i_name) const;
    std::size_t GetChildrenCount(std::string const& i_name) const;

    // With an empty name the next (previous) sibling of any kind. After false the reader refers to no element.
    bool MoveToNextSibling(std::string const& i_name);
    bool MoveToPreviousSibling(std::string const& i_name);

private:
    pugi::xml_node const& Node() const;

    std::unique_ptr<DataProvider> m_provider;
    int m_projectSchemaVersion;
};

} // namespace io
} // namespace vantorel
