/*
 * Builds an XML document in memory and puts it into a stream once. The root writer owns the tree
 * through its provider; child writers hold only a node handle into it, so what they append shows
 * up in the root's save. For a root "A" with a child "B", the child's path is "/A/B".
 */
#include "ProjectSchema/Serializer.h"

#include <stdexcept>

namespace vantorel {
namespace io {

Serializer::DataProvider::DataProvider(pugi::xml_node i_node) : m_node(i_node) {}

Serializer::DataProvider::~DataProvider() = default;

pugi::xml_node& Serializer::DataProvider::GetNode()
{
    return m_node;
}

// m_root is a handle into m_document, so the document must stay declared before it.
Serializer::RootDataProvider::RootDataProvider(std::ostream& io_stream, std::string const& i_root_name)
    : m_stream(io_stream), m_root(m_document.append_child(i_root_name.c_str()))
{
}

Serializer::RootDataProvider::~RootDataProvider()
{
    if (m_saved)
        return;
    try {
        Save();
    } catch (...) {
    }
}

pugi::xml_node& Serializer::RootDataProvider::GetNode()
{
    return m_root;
}

bool Serializer::RootDataProvider::Save()
{
    if (m_saved)
        return m_saveSucceeded;
    // Set before writing: if the stream throws, the destructor does not write a second time, and
    // later calls answer false.
    m_saved = true;
    m_document.save(m_stream, "  ", pugi::format_indent, pugi::encoding_utf8);
    // Flushing first lets errors held back by buffering count in the answer.
    m_stream.flush();
    m_saveSucceeded = !m_stream.fail();
    return m_saveSucceeded;
}

Serializer::Serializer(std::ostream& io_stream, std::string const& i_root_name)
{
    auto root = std::make_unique<RootDataProvider>(io_stream, i_root_name);
    // Taken before the move empties root; m_provider keeps the ownership.
    m_root = root.get();
    m_provider = std::move(root);
}

Serializer::Serializer(pugi::xml_node i_node) : m_provider(std::make_unique<DataProvider>(i_node)) {}

Serializer::~Serializer() = default;

std::string Serializer::GetPath() const
{
    pugi::xml_node const& node = m_provider->GetNode();
    return node ? node.path('/') : std::string();
}

void Serializer::Write(std::string const& i_text)
{
    m_provider->GetNode().append_child(pugi::node_pcdata).set_value(i_text.c_str());
}

void Serializer::Write(std::string const& i_name, std::string const& i_text)
{
    m_provider->GetNode().append_child(i_name.c_str()).append_child(pugi::node_pcdata).set_value(i_text.c_str());
}

std::unique_ptr<Serializer> Serializer::AppendChild(std::string const& i_name)
{
    return std::make_unique<Serializer>(m_provider->GetNode().append_child(i_name.c_str()));
}

bool Serializer::Save()
{
    if (m_root == nullptr)
        throw std::logic_error("Save can only be called on a root serializer");
    return m_root->Save();
}

} // namespace io
} // namespace vantorel
