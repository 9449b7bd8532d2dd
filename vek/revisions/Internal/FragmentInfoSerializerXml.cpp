/*
 * Writes a fragment description through CanonicalXml and reads it back with pugixml. Reading
 * checks each element in turn and builds the FragmentInfo only at the end, so a failure throws
 * instead of giving a half-filled result.
 */
#include "vek/revisions/Internal/FragmentInfoSerializerXml.h"

#include "vek/revisions/Internal/CanonicalXml.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vek::internal {
namespace {

const char* const NotAFragmentDocument = "stream data not a valid Fragment XML document";

} // namespace

void FragmentInfoSerializerXml::Serialize(const FragmentInfo& i_info, std::ostream& io_stream)
{
    CanonicalXml xml;
    xml.Open("Fragment");
    xml.TextElement("ContentHash", i_info.GetContentHash().ToString());
    xml.TextElement("ContentLength", std::to_string(i_info.GetContentLength()));
    xml.TextElement("MimeType", i_info.GetMimeType());
    xml.Close("Fragment");
    io_stream.write(xml.GetText().data(), static_cast<std::streamsize>(xml.GetText().size()));
}

FragmentInfo FragmentInfoSerializerXml::Deserialize(std::istream& io_stream)
{
    if (!io_stream.good()) {
        throw std::invalid_argument("io_stream is no good");
    }
    pugi::xml_document document;
    if (!document.load(io_stream)) {
        throw std::runtime_error("stream data not a valid XML document");
    }
    // With its default options pugixml leaves out the XML declaration, so the first child is the
    // root element.
    const pugi::xml_node fragment = document.first_child();
    if (std::strcmp(fragment.name(), "Fragment") != 0) {
        throw std::runtime_error(NotAFragmentDocument);
    }
    const pugi::xml_node hash = fragment.child("ContentHash");
    // On a missing element pugixml gives an empty text, not null, so reading before the check is
    // harmless.
    const std::string hashText = hash.text().get();
    if (!hash || !Sha256Hash::IsValidHashString(hashText)) {
        throw std::runtime_error(NotAFragmentDocument);
    }
    const pugi::xml_node length = fragment.child("ContentLength");
    if (!length) {
        throw std::runtime_error(NotAFragmentDocument);
    }
    const char* lengthText = length.text().get();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise look like a failure here.
    errno = 0;
    const long long contentLength = std::strtoll(lengthText, &end, 10);
    // An unmoved end pointer means that no number was found, as with an empty element.
    if (end == lengthText || errno == ERANGE) {
        throw std::runtime_error(NotAFragmentDocument);
    }
    const pugi::xml_node mimeType = fragment.child("MimeType");
    // The element must be present but may be empty, which gives an empty mime type.
    if (!mimeType) {
        throw std::runtime_error(NotAFragmentDocument);
    }
    // A negative length parses, but the FragmentInfo constructor refuses it with
    // std::invalid_argument, not std::runtime_error.
    return FragmentInfo(mimeType.text().get(), Sha256Hash(hashText), contentLength);
}

} // namespace vek::internal
