#pragma once

#include <string>

namespace vek::internal {

// The canonical bytes of the documents whose SHA-256 names revisions: the XML declaration without line
// break, no indentation, an empty element as "<Name />", character data escaped as the XML library's writer
// escapes it. Written by hand because ids must not change with the XML library's version.
class CanonicalXml
{
public:
    CanonicalXml() : m_text("<?xml version=\"1.0\"?>") {}

    void Open(const char* ip_name);
    void Close(const char* ip_name);
    void Empty(const char* ip_name);
    void TextElement(const char* ip_name, const std::string& i_text);

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

} // namespace vek::internal
