/*
 * Parses an XML document and gives step-by-step access to its elements. A reader reaches its
 * current node through a data provider: the root one owns the document, the plain one just holds a
 * node handle, and the reader's methods treat both alike. Absence is reported by false, a null
 * pointer or an empty list, whereas a wrong root element throws. Child readers inherit the schema
 * version of the reader that made them.
 */
#include "ProjectSchema/Deserializer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vantorel {
namespace io {

namespace {

// False means the element is missing and leaves o_text untouched; an existing but empty element
// gives true and an empty string.
bool ReadText(pugi::xml_node const& i_node, std::string& o_text)
{
    if (!i_node)
        return false;
    // The first text or CDATA child; whitespace-only text was not kept by the parser.
    o_text = i_node.child_value();
    return true;
}

} // namespace

Deserializer::DataProvider::DataProvider(pugi::xml_node i_node) : m_node(i_node) {}

Deserializer::DataProvider::~DataProvider() = default;

pugi::xml_node& Deserializer::DataProvider::GetNode()
{
    return m_node;
}

Deserializer::RootDataProvider::RootDataProvider(std::istream& io_stream, std::string const& i_root_path)
    : m_stream(io_stream)
{
    pugi::xml_parse_result const result = m_document.load(m_stream, pugi::parse_default, pugi::encoding_utf8);
    // m_root stays a null node, so later reads find nothing instead of a partial document.
    if (!result)
        return;
    m_root = m_document.first_element_by_path(i_root_path.c_str(), '/');
    // A document of another type would otherwise fail on its first field with a path that names neither.
    std::size_t const start = std::min(i_root_path.find_first_not_of('/'), i_root_path.size());
    // Takes the first path step: "/Project/Case" has start 1 and the next slash at 8, so 7
    // characters give "Project". Without a further slash the count is huge and substr stops at the
    // end; a path of slashes alone gives an empty name.
    std::string const expected = i_root_path.substr(start, i_root_path.find('/', start) - start);
    pugi::xml_node const found = m_document.document_element();
    // Throws just when the first step is wrong; a matching root with a missing deeper element
    // leaves a null node.
    if (!m_root && found && !expected.empty() && expected != found.name())
        throw std::runtime_error("Wrong root element: expected '" + expected + "', found '" + found.name() + "'");
}

Deserializer::RootDataProvider::~RootDataProvider() = default;

// Overrides the base because the base's own node is left null for a root reader.
pugi::xml_node& Deserializer::RootDataProvider::GetNode()
{
    return m_root;
}

Deserializer::Deserializer(std::istream& io_stream, std::string const& i_root_path, int i_project_schema_version)
    : m_provider(std::make_unique<RootDataProvider>(io_stream, i_root_path)),
      m_projectSchemaVersion(i_project_schema_version)
{
}

Deserializer::Deserializer(pugi::xml_node i_node, int i_project_schema_version)
    : m_provider(std::make_unique<DataProvider>(i_node)), m_projectSchemaVersion(i_project_schema_version)
{
}

Deserializer::~Deserializer() = default;

pugi::xml_node const& Deserializer::Node() const
{
    return m_provider->GetNode();
}

int Deserializer::GetProjectSchemaVersion() const
{
    return m_projectSchemaVersion;
}

std::string Deserializer::GetPath() const
{
    return Node() ? Node().path('/') : std::string();
}

bool Deserializer::Read(std::string& o_text) const
{
    return ReadText(Node(), o_text);
}

bool Deserializer::Read(std::string& o_text, std::string const& i_relative_path) const
{
    if (!Node())
        return false;
    // The path is followed from the current element, which does not move.
    return ReadText(Node().first_element_by_path(i_relative_path.c_str(), '/'), o_text);
}

std::unique_ptr<Deserializer> Deserializer::GetChild(std::string const& i_name) const
{
    pugi::xml_node const child = Node().child(i_name.c_str());
    // Callers must test for null before using the result.
    if (!child)
        return nullptr;
    return std::make_unique<Deserializer>(child, m_projectSchemaVersion);
}

std::vector<std::unique_ptr<Deserializer>> Deserializer::GetChildren(std::string const& i_name) const
{
    std::vector<std::unique_ptr<Deserializer>> children;
    for (pugi::xml_node const& child : Node().children(i_name.c_str()))
        children.push_back(std::make_unique<Deserializer>(child, m_projectSchemaVersion));
    return children;
}

std::size_t Deserializer::GetChildrenCount(std::string const& i_name) const
{
    std::size_t count = 0;
    for (pugi::xml_node const& child : Node().children(i_name.c_str())) {
        (void)child;
        // Counts matches without creating a reader for each, unlike GetChildren.
        ++count;
    }
    return count;
}

bool Deserializer::MoveToNextSibling(std::string const& i_name)
{
    // Taken by reference, so the assignment below moves this reader itself; readers made earlier
    // keep their own nodes.
    pugi::xml_node& node = m_provider->GetNode();
    node = i_name.empty() ? node.next_sibling() : node.next_sibling(i_name.c_str());
    return static_cast<bool>(node);
}

bool Deserializer::MoveToPreviousSibling(std::string const& i_name)
{
    pugi::xml_node& node = m_provider->GetNode();
    node = i_name.empty() ? node.previous_sibling() : node.previous_sibling(i_name.c_str());
    return static_cast<bool>(node);
}

} // namespace io
} // namespace vantorel
