/*
 * Describes a fragment and derives its id by hashing the description, not the content itself,
 * which enters only through its own hash.
 */
#include "vek/revisions/FragmentInfo.h"

#include "vek/revisions/Sha256Stream.h"

#include "VekUtility/NullOutputStream.h"

#include <iomanip>
#include <locale>
#include <stdexcept>

namespace vek {

FragmentInfo::FragmentInfo(std::string i_mimeType, const Sha256Hash& i_contentHash, std::int64_t i_contentLength)
    : m_mimeType(std::move(i_mimeType)), m_contentHash(i_contentHash), m_contentLength(i_contentLength)
{
    if (i_contentLength < 0) {
        throw std::invalid_argument("Fragment contents can't have negative length.");
    }
}

FragmentId FragmentInfo::CalculateId() const
{
    // The null stream drops the bytes; only the hash gathered on the way is used.
    auto stream = CreateSha256Stream(NullOutputStream());
    // Another locale could group the digits, as in 1,234, and so change the id.
    stream.imbue(std::locale::classic());
    const auto& hash = m_contentHash.GetHash();
    stream.write(reinterpret_cast<const char*>(hash.data()), static_cast<std::streamsize>(hash.size()));
    stream.put('\0');
    // Length 5 becomes 29 zeros and a 5; the fixed width keeps the field boundaries unambiguous.
    stream << std::setw(30) << std::setfill('0') << std::right << m_contentLength;
    stream.put('\0');
    stream.write(m_mimeType.data(), static_cast<std::streamsize>(m_mimeType.size()));
    return FragmentId(stream.GetBuffer()->hash());
}

bool FragmentInfo::operator==(const FragmentInfo& i_other) const
{
    return m_contentLength == i_other.m_contentLength && m_contentHash == i_other.m_contentHash &&
           m_mimeType == i_other.m_mimeType;
}

} // namespace vek
