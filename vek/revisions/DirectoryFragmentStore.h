#pragma once

#include "vek/revisions/FragmentStore.h"

#include "VekCrypto/EncryptionKey.h"
#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <string>

namespace vek {

// A fragment store of one directory: "/F<id>" descriptions, "/B<hash>" contents, "/D<hash of name>"
// properties and "/A<hash>" temporary files, encrypted with the key when there is one.
// Threads: one at a time; two store objects on one directory see the same files.
class VEKREVISIONS_EXPORT DirectoryFragmentStore : public FragmentStore
{
public:
    // The directory must exist; nothing is touched on construction.
    explicit DirectoryFragmentStore(std::string i_directory);
    DirectoryFragmentStore(std::string i_directory, const EncryptionKey& i_key);
    ~DirectoryFragmentStore() override;

    bool HasFragmentWithId(const FragmentId& i_id) const override;
    FragmentBuilder AddFragment(const std::string& i_mimeType) const override;
    std::string GetProperty(const std::string& i_key, const std::string& i_defaultValue) const override;
    void SetProperty(const std::string& i_key, const std::string& i_value) override;
    bool InitProperty(const std::string& i_key, const std::string& i_value) override;
    FragmentInfo GetFragmentInfo(const FragmentId& i_id) const override;
    FragmentInputStream ReadFragment(const Fragment& i_fragment) const override;

private:
    bool HasBlobWithId(const Sha256Hash& i_contentHash) const;
    Fragment BakeFragment(const std::string& i_temporaryPath, const Sha256Hash& i_contentHash,
                          const std::string& i_mimeType, std::int64_t i_length) const;
    std::string FilePath(char i_letter, const Sha256Hash& i_hash) const;

    std::string m_directory;
    vek::optional<EncryptionKey> m_key;
};

// The temporary file name of a fragment being written: the directory, "/A" and the hash text.
VEKREVISIONS_EXPORT std::string GetTempFilePath(const std::string& i_directory, const Sha256Hash& i_hash);

} // namespace vek
