/*
 * Appends XML pieces to one growing string, byte for byte as called. Nothing checks the nesting,
 * so callers must pair Open and Close themselves. Any change to the bytes written here changes the
 * ids hashed from them.
 */
#include "vek/revisions/Internal/CanonicalXml.h"

namespace vek::internal {

void CanonicalXml::Open(const char* ip_name)
{
    m_text += '<';
    m_text += ip_name;
    m_text += '>';
}

void CanonicalXml::Close(const char* ip_name)
{
    m_text += "</";
    m_text += ip_name;
    m_text += '>';
}

void CanonicalXml::Empty(const char* ip_name)
{
    m_text += '<';
    m_text += ip_name;
    m_text += " />";
}

void CanonicalXml::TextElement(const char* ip_name, const std::string& i_text)
{
    Open(ip_name);
    for (const char character : i_text) {
        // The unsigned value keeps bytes from 128 up, as in UTF-8 text, out of the control
        // character branch; a signed char would be negative there.
        const auto code = static_cast<unsigned char>(character);
        switch (character) {
        case '&':
            m_text += "&amp;";
            break;
        case '<':
            m_text += "&lt;";
            break;
        case '>':
            m_text += "&gt;";
            break;
        default:
            // Two digits are always written: code 11 gives "&#11;" and code 1 gives "&#01;".
            if (code < 32 && code != '\t' && code != '\n' && code != '\r') {
                m_text += "&#";
                m_text += static_cast<char>('0' + code / 10);
                m_text += static_cast<char>('0' + code % 10);
                m_text += ';';
            } else {
                m_text += character;
            }
        }
    }
    Close(ip_name);
}

} // namespace vek::internal
