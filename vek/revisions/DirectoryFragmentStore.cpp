/*
 * Keeps fragments and properties as files in one directory, encrypted when a key was given. New
 * content streams through a hash into a temporary file, because its final name is the hash of its
 * bytes and is known only at the end; baking then moves it to that name and writes a description
 * that points to it. Reading goes the other way: the description gives the content hash, and the
 * hash gives the content file. The object holds just the directory and the key, so lookups go to
 * disk.
 */
#include "vek/revisions/DirectoryFragmentStore.h"

#include "vek/revisions/Internal/FragmentInfoSerializerXml.h"
#include "vek/revisions/Internal/TemporaryFileSink.h"
#include "vek/revisions/Sha256Stream.h"

#include "VekCrypto/EncryptedInputStreamWrapper.h"
#include "VekCrypto/EncryptedOutputStreamWrapper.h"
#include "VekCrypto/SecureRandom.h"
#include "VekUtility/DelegatingInputStreamBuffer.h"
#include "VekUtility/Utf8StreamWrappers.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string.h>

namespace vek {
namespace {

bool CanOpen(const std::string& i_path)
{
    return std::ifstream(i_path, std::ios::binary).is_open();
}

// Reads a whole file, decrypted with the key when there is one; false when it cannot be read intact.
bool ReadWholeFile(const std::string& i_path, const vek::optional<EncryptionKey>& i_key, std::string& o_content)
{
    std::ifstream file(i_path, std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    std::ostringstream content;
    try {
        if (i_key) {
            EncryptedInputStreamWrapper decrypted(file, *i_key);
            content << decrypted.rdbuf();
            // The text is copied by now, but a false from close still rejects it, and o_content is
            // left unchanged.
            if (!decrypted.close()) {
                return false;
            }
        } else {
            // For an empty file this insertion sets the failbit of content, but str() still gives
            // an empty string and the read counts as a success.
            content << file.rdbuf();
        }
    } catch (const std::runtime_error&) {
        return false;
    }
    o_content = content.str();
    return true;
}

// Reads content through the decrypting stream, which lives as long as the reader.
class DecryptingReader
{
public:
    // The wrapper is built on the file stream, so m_file is declared first: it is initialised
    // before the wrapper and destroyed after it. Being on the heap, the stream keeps its address
    // when the reader is moved.
    DecryptingReader(std::unique_ptr<std::ifstream> ip_file, const EncryptionKey& i_key)
        : m_file(std::move(ip_file)), m_decrypted(std::make_unique<EncryptedInputStreamWrapper>(*m_file, i_key))
    {
    }

    void operator()(char*& io_begin, char* i_end)
    {
        m_decrypted->read(io_begin, i_end - io_begin);
        io_begin += m_decrypted->gcount();
    }

private:
    std::unique_ptr<std::ifstream> m_file;
    std::unique_ptr<EncryptedInputStreamWrapper> m_decrypted;
};

} // namespace

std::string GetTempFilePath(const std::string& i_directory, const Sha256Hash& i_hash)
{
    return i_directory + "/A" + i_hash.ToString();
}

DirectoryFragmentStore::DirectoryFragmentStore(std::string i_directory) : m_directory(std::move(i_directory)) {}

DirectoryFragmentStore::DirectoryFragmentStore(std::string i_directory, const EncryptionKey& i_key)
    : m_directory(std::move(i_directory)), m_key(i_key)
{
}

DirectoryFragmentStore::~DirectoryFragmentStore()
{
    // explicit_bzero is used since a plain memset just before destruction may be optimised away.
    if (m_key) {
        explicit_bzero(m_key->data(), m_key->size());
    }
}

std::string DirectoryFragmentStore::FilePath(char i_letter, const Sha256Hash& i_hash) const
{
    return m_directory + "/" + i_letter + i_hash.ToString();
}

bool DirectoryFragmentStore::HasFragmentWithId(const FragmentId& i_id) const
{
    return CanOpen(FilePath('F', i_id.GetHash()));
}

bool DirectoryFragmentStore::HasBlobWithId(const Sha256Hash& i_contentHash) const
{
    return CanOpen(FilePath('B', i_contentHash));
}

FragmentBuilder DirectoryFragmentStore::AddFragment(const std::string& i_mimeType) const
{
    CheckMimeType(i_mimeType);
    Sha256Hash candidate;
    std::string path;
    std::unique_ptr<internal::TemporaryFileSink> sink;
    // The first attempt takes the name of a default hash and the others random ones. path follows
    // the candidate, so after the break it names the file the sink has open.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) {
            Sha256Hash::Bytes random{};
            FillWithSecureRandomData(random.data(), random.size());
            candidate = Sha256Hash(random);
        }
        path = GetTempFilePath(m_directory, candidate);
        sink = std::make_unique<internal::TemporaryFileSink>(path, m_key);
        if (sink->IsOpen()) {
            break;
        }
        sink.reset();
    }
    if (!sink) {
        throw std::runtime_error("Temporary file couldn't be opened");
    }
    // Ownership of the sink passes to the stream on the next line, while bake still has to call
    // Finish on it. The pointer is good as long as that stream keeps the sink.
    internal::TemporaryFileSink* rawSink = sink.get();
    FragmentOutputStream content = CreateSha256Stream(std::move(sink), 256);

    // Holding the store keeps it alive for a builder that outlives the caller's pointer.
    auto bake = [this, self = weak_from_this().lock(), path, rawSink, i_mimeType](FragmentOutputStream&& io_content) {
        FragmentOutputStream content = std::move(io_content);
        // The cast is unchecked and relies on CreateSha256Stream putting a
        // Sha256OutputStreamBuffer in the stream.
        auto* hashing = static_cast<Sha256OutputStreamBuffer*>(content.GetBuffer());
        // Flushing comes first so that buffered bytes are part of the hash and the count.
        const bool written = content.flush().good();
        const Sha256Hash hash = hashing->hash();
        const std::int64_t count = hashing->bytes_written();
        // Finish has to run before the stream is destroyed below, as rawSink points into it. It is
        // skipped when the flush has failed.
        const bool finished = written && rawSink->Finish();
        {
            // Destroying the stream here lets go of the temporary file before it is removed or
            // renamed.
            FragmentOutputStream closing = std::move(content);
        }
        if (!finished) {
            std::remove(path.c_str());
            throw std::runtime_error("Temporary file couldn't be written");
        }
        return BakeFragment(path, hash, i_mimeType, count);
    };
    auto discard = [path](FragmentOutputStream&& io_content) {
        {
            FragmentOutputStream closing = std::move(io_content);
        }
        if (std::remove(path.c_str()) != 0) {
            throw std::runtime_error("Failed to delete temporary file");
        }
    };
    return CreateFragmentBuilder(std::move(content), bake, discard);
}

Fragment DirectoryFragmentStore::BakeFragment(const std::string& i_temporaryPath, const Sha256Hash& i_contentHash,
                                              const std::string& i_mimeType, std::int64_t i_length) const
{
    // Equal content is stored once: the same bytes under two MIME types give one content file and
    // two descriptions. The content is in place before the description is written, so a
    // description does not appear ahead of its content.
    if (HasBlobWithId(i_contentHash)) {
        if (std::remove(i_temporaryPath.c_str()) != 0) {
            throw std::runtime_error("Failed to delete temporary file");
        }
    } else if (std::rename(i_temporaryPath.c_str(), FilePath('B', i_contentHash).c_str()) != 0) {
        throw std::runtime_error("Failed to rename file");
    }

    const FragmentInfo info(i_mimeType, i_contentHash, i_length);
    std::ostringstream description;
    {
        // The wrappers end with this block, text before encrypted, so that what they still hold
        // has reached description before its bytes are taken.
        vek::optional<EncryptedOutputStreamWrapper> encrypted;
        if (m_key) {
            encrypted.emplace(description, *m_key);
        }
        Utf8OutputStreamWrapper text(encrypted ? static_cast<std::ostream&>(*encrypted) : description);
        internal::FragmentInfoSerializerXml::Serialize(info, text);
    }

    const FragmentId id = info.CalculateId();
    const std::string descriptionPath = FilePath('F', id.GetHash());
    // An equal type, hash and length give the same id, so an existing description is kept.
    if (!CanOpen(descriptionPath)) {
        std::ofstream file(descriptionPath, std::ios::binary | std::ios::trunc);
        if (!file.is_open()) {
            throw std::runtime_error("Fragment file couldn't be opened");
        }
        const std::string bytes = description.str();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        // A half-written description would stand for the fragment forever.
        if (!file) {
            std::remove(descriptionPath.c_str());
            throw std::runtime_error("Fragment file couldn't be written");
        }
    }
    return CreateFragment(id);
}

FragmentInfo DirectoryFragmentStore::GetFragmentInfo(const FragmentId& i_id) const
{
    const std::string path = FilePath('F', i_id.GetHash());
    if (!CanOpen(path)) {
        throw std::runtime_error("Fragment could not be opened");
    }
    std::string document;
    if (!ReadWholeFile(path, m_key, document)) {
        throw std::runtime_error("Fragment description is damaged");
    }
    std::istringstream source(document);
    Utf8InputStreamWrapper text(source);
    return internal::FragmentInfoSerializerXml::Deserialize(text);
}

FragmentInputStream DirectoryFragmentStore::ReadFragment(const Fragment& i_fragment) const
{
    // GetInfo may have to load the description first, so the errors of that load can come out of
    // here too.
    const std::string path = FilePath('B', i_fragment.GetInfo().GetContentHash());
    if (!m_key) {
        auto file = std::make_unique<std::filebuf>();
        if (!file->open(path, std::ios::in | std::ios::binary)) {
            throw std::runtime_error("Fragment content could not be opened");
        }
        return FragmentInputStream(std::move(file));
    }
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!file->is_open()) {
        throw std::runtime_error("Fragment content could not be opened");
    }
    return FragmentInputStream(
        std::make_unique<DelegatingInputStreamBuffer<DecryptingReader>>(DecryptingReader(std::move(file), *m_key)));
}

std::string DirectoryFragmentStore::GetProperty(const std::string& i_key, const std::string& i_defaultValue) const
{
    std::string value;
    // The name is hashed, so any text works as a key, even one with a slash. A file that cannot be
    // decrypted gives the default, just like a missing one.
    if (!ReadWholeFile(FilePath('D', Sha256Hash::CalculateHash(i_key)), m_key, value)) {
        return i_defaultValue;
    }
    return value;
}

void DirectoryFragmentStore::SetProperty(const std::string& i_key, const std::string& i_value)
{
    const std::string path = FilePath('D', Sha256Hash::CalculateHash(i_key));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        throw std::runtime_error("Failed to open property file");
    }
    bool written = true;
    if (m_key) {
        EncryptedOutputStreamWrapper encrypted(file, *m_key);
        encrypted.write(i_value.data(), static_cast<std::streamsize>(i_value.size()));
        // The encrypted stream is closed while file is still open, since closing may write its
        // last bytes.
        written = encrypted.close();
    } else {
        file.write(i_value.data(), static_cast<std::streamsize>(i_value.size()));
    }
    file.close();
    // A property such as the head must not look written when it is not.
    if (!written || !file) {
        throw std::runtime_error("Failed to write property file");
    }
}

bool DirectoryFragmentStore::InitProperty(const std::string& i_key, const std::string& i_value)
{
    // An existing value stays, even if it differs, and true means that this call wrote the value.
    if (CanOpen(FilePath('D', Sha256Hash::CalculateHash(i_key)))) {
        return false;
    }
    SetProperty(i_key, i_value);
    return true;
}

} // namespace vek
