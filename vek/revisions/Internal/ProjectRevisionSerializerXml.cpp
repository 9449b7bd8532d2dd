/*
 * Turns a revision's parent id and index into one canonical text, and parses such a text with
 * pugixml. Writing leaves out parts that are absent, so each state has a single spelling. Reading
 * checks every hash text before it builds an id from it and reports bad input by exception.
 */
#include "vek/revisions/Internal/ProjectRevisionSerializerXml.h"

#include "vek/revisions/Internal/CanonicalXml.h"

#include <pugixml.hpp>

#include <cstring>
#include <stdexcept>

namespace vek::internal {
namespace {

const char* const NotARevisionDocument = "stream data not a valid Revision XML document";

} // namespace

void ProjectRevisionSerializerXml::Serialize(const ProjectRevisionInfo& i_info, std::ostream& io_output_stream)
{
    CanonicalXml xml;
    // With neither parent nor entries the whole document is the declaration followed by "<Revision
    // />", not an open and close pair.
    if (!i_info.GetParentId() && i_info.GetIndex().IsEmpty()) {
        xml.Empty("Revision");
    } else {
        xml.Open("Revision");
        if (i_info.GetParentId()) {
            xml.TextElement("Parent", i_info.GetParentId()->ToString());
        }
        if (!i_info.GetIndex().IsEmpty()) {
            xml.Open("Index");
            // The index iterates in name order, so equal indexes give equal bytes whatever order
            // their names were set in.
            for (const auto& entry : i_info.GetIndex()) {
                xml.Open("NamedFragment");
                xml.TextElement("Name", entry.first);
                xml.TextElement("FragmentId", entry.second.ToString());
                xml.Close("NamedFragment");
            }
            xml.Close("Index");
        }
        xml.Close("Revision");
    }
    // An unformatted write, so the width, fill and locale of the caller's stream cannot alter the
    // bytes.
    io_output_stream.write(xml.GetText().data(), static_cast<std::streamsize>(xml.GetText().size()));
}

ProjectRevisionInfo ProjectRevisionSerializerXml::Deserialize(std::istream& io_input_stream)
{
    if (!io_input_stream.good()) {
        throw std::invalid_argument("io_input_stream is no good");
    }
    pugi::xml_document document;
    if (!document.load(io_input_stream)) {
        throw std::runtime_error("stream data not a valid XML document");
    }
    // The declaration is not kept as a node by pugixml's default parsing, so this is the root
    // element.
    const pugi::xml_node revision = document.first_child();
    if (std::strcmp(revision.name(), "Revision") != 0) {
        throw std::runtime_error(NotARevisionDocument);
    }
    const pugi::xml_node parent = revision.child("Parent");
    if (!parent) {
        return ProjectRevisionInfo();
    }
    const std::string parentText = parent.text().get();
    if (!Sha256Hash::IsValidHashString(parentText)) {
        throw std::runtime_error("invalid parent revision hash");
    }
    FragmentIndex index;
    // Without an Index element child() gives a null node, whose children are an empty range, and
    // the index stays empty.
    for (const pugi::xml_node named : revision.child("Index").children("NamedFragment")) {
        const pugi::xml_node name = named.child("Name");
        const pugi::xml_node id = named.child("FragmentId");
        if (!name || !id) {
            throw std::runtime_error(NotARevisionDocument);
        }
        const std::string idText = id.text().get();
        if (!Sha256Hash::IsValidHashString(idText)) {
            throw std::runtime_error("invalid fragment id");
        }
        // A name repeated with the same id is accepted; with a different id SetNamedFragmentId
        // throws std::logic_error, which leaves this method too.
        index.SetNamedFragmentId(name.text().get(), FragmentId(Sha256Hash(idText)));
    }
    return ProjectRevisionInfo(std::move(index), ProjectRevisionId(Sha256Hash(parentText)));
}

} // namespace vek::internal
