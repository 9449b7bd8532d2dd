#pragma once

#include "vek/revisions/HashBasedObjectId.h"

#include "VekCrypto/Sha256Hash.h"
#include "VekRevisionsExport.h"

#include <cstdint>
#include <string>

namespace vek {

// The description of one fragment: mime type, SHA-256 of the content and content length.
class VEKREVISIONS_EXPORT FragmentInfo
{
public:
    // A negative length throws std::invalid_argument.
    FragmentInfo(std::string i_mimeType, const Sha256Hash& i_contentHash, std::int64_t i_contentLength);

    const std::string& GetMimeType() const { return m_mimeType; }
    const Sha256Hash& GetContentHash() const { return m_contentHash; }
    std::int64_t GetContentLength() const { return m_contentLength; }

    // The SHA-256 of the raw content hash, a zero byte, the length as 30 zero-padded decimal digits, a zero
    // byte and the mime type: equal content and mime type give the same id in every store.
    FragmentId CalculateId() const;

    bool operator==(const FragmentInfo& i_other) const;
    bool operator!=(const FragmentInfo& i_other) const { return !(*this == i_other); }

private:
    std::string m_mimeType;
    Sha256Hash m_contentHash;
    std::int64_t m_contentLength;
};

} // namespace vek
