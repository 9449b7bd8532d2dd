#pragma once

#include "ProjectSchemaExport.h"

#include <pugixml.hpp>

#include <memory>
#include <ostream>
#include <string>

namespace vantorel {
namespace io {

// Writer of an object document: builds the XML tree in memory; the root writer puts it into its stream.
// A writer and the writers made from it are used by one thread at a time; child writers refer into the
// document owned by the root writer and must not outlive it.
class PROJECTSCHEMA_EXPORT Serializer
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

    // Owns the document. Saves it into the stream when destroyed, unless Save was called before; the
    // destructor reports nothing and never throws.
    class PROJECTSCHEMA_EXPORT RootDataProvider : public DataProvider
    {
    public:
        RootDataProvider(std::ostream& io_stream, std::string const& i_root_name);
        ~RootDataProvider() override;
        pugi::xml_node& GetNode() override;

        bool Save();

    private:
        std::ostream& m_stream;
        pugi::xml_document m_document;
        pugi::xml_node m_root;
        bool m_saved = false;
        bool m_saveSucceeded = false;
    };

    // A new document with one root element; it reaches the stream on Save or when this writer is destroyed.
    Serializer(std::ostream& io_stream, std::string const& i_root_name);
    // A writer appending below an element of a document owned elsewhere; it saves nothing.
    explicit Serializer(pugi::xml_node i_node);
    ~Serializer();

    Serializer(Serializer const&) = delete;
    Serializer& operator=(Serializer const&) = delete;

    std::string GetPath() const;

    void Write(std::string const& i_text);
    void Write(std::string const& i_name, std::string const& i_text);
    std::unique_ptr<Serializer> AppendChild(std::string const& i_name);

    // Root writers only: saves the document now and tells whether the stream took it; later calls save
    // nothing and repeat that answer.
    // Throws std::logic_error on a child writer.
    bool Save();

private:
    std::unique_ptr<DataProvider> m_provider;
    RootDataProvider* m_root = nullptr;
};

} // namespace io
} // namespace vantorel
