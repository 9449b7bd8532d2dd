#include "vek/revisions/SQLite3JournalOrigin.h"

#include "vek/revisions/SQLite3DerivedKeys.h"

#include "VekCrypto/KeyDerivation.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string.h>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vek {

namespace {

// The store's page layout (PRAGMA cipher_page_size and the library's defaults with HMAC-SHA1): a random IV and the
// page's HMAC at its end, in a reserve rounded up to the cipher's block; the first page starts with the salt.
constexpr std::uint32_t PageSize = 32768;
constexpr std::size_t SaltSize = 16;
constexpr std::size_t IvSize = 16;
constexpr std::size_t HmacSize = 20;
constexpr std::size_t ReserveSize = 48;
// The library derives the HMAC key from the page key and the salt with every byte masked so, in two rounds.
constexpr unsigned char HmacSaltMask = 0x3a;
constexpr unsigned HmacKeyIterations = 2;

// The rollback journal's layout: a header per segment, each a sector long, followed by records of a page number, the
// page and a checksum.
const unsigned char JournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::uint32_t RecordsToTheEnd = 0xffffffff;
constexpr std::uint32_t MaxSectorSize = 0x10000;
// The page holding the lock bytes at 1 GiB is never journaled; a record naming it ends the journal.
constexpr std::uint32_t PendingBytePage = 0x40000000 / PageSize + 1;
std::uint32_t ReadBigEndian(const unsigned char* ip_bytes)
{
    return (std::uint32_t(ip_bytes[0]) << 24) | (std::uint32_t(ip_bytes[1]) << 16) | (std::uint32_t(ip_bytes[2]) << 8) |
           std::uint32_t(ip_bytes[3]);
}

// Reads exactly i_size bytes at i_offset; false at the end of the file.
bool ReadAt(int i_descriptor, unsigned char* op_bytes, std::size_t i_size, off_t i_offset)
{
    std::size_t done = 0;
    while (done < i_size) {
        const ssize_t count = ::pread(i_descriptor, op_bytes + done, i_size - done, i_offset + off_t(done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw std::system_error(errno, std::generic_category(), "cannot read a database or its journal");
        }
        if (count == 0) {
            return false;
        }
        done += std::size_t(count);
    }
    return true;
}

off_t SizeOf(int i_descriptor)
{
    struct stat status
    {
    };
    if (::fstat(i_descriptor, &status) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot look at a database or its journal");
    }
    return status.st_size;
}

// The HMAC key of one salt's pages; wiped when it goes.
class PageKeys
{
public:
    PageKeys(EncryptionKey i_pageKey, const SQLite3DerivedKeys::Salt& i_salt)
    {
        SQLite3DerivedKeys::Salt masked = i_salt;
        for (unsigned char& byte : masked) {
            byte ^= HmacSaltMask;
        }
        m_hmac = DeriveKeyPbkdf2HmacSha1(i_pageKey.data(), i_pageKey.size(), masked.data(), masked.size(),
                                         HmacKeyIterations);
        explicit_bzero(i_pageKey.data(), i_pageKey.size());
    }
    ~PageKeys() { explicit_bzero(m_hmac.data(), m_hmac.size()); }
    PageKeys(const PageKeys&) = delete;
    PageKeys& operator=(const PageKeys&) = delete;

    // Whether the page was written with these keys: its HMAC, over the ciphertext, the IV and the page number
    // (little-endian), matches. A page of another key, or no page at all, does not.
    bool IsAuthentic(const unsigned char* ip_page, std::uint32_t i_pageNumber) const
    {
        const std::size_t offset = i_pageNumber == 1 ? SaltSize : 0;
        const unsigned char* iv = ip_page + PageSize - ReserveSize;
        std::vector<unsigned char> authenticated(ip_page + offset, iv + IvSize);
        for (int shift = 0; shift < 32; shift += 8) {
            authenticated.push_back(static_cast<unsigned char>(i_pageNumber >> shift));
        }
        unsigned char hmac[EVP_MAX_MD_SIZE];
        unsigned hmacSize = 0;
        return HMAC(EVP_sha1(), m_hmac.data(), int(m_hmac.size()), authenticated.data(), authenticated.size(), hmac,
                    &hmacSize) != nullptr &&
               hmacSize == HmacSize && CRYPTO_memcmp(hmac, iv + IvSize, HmacSize) == 0;
    }

private:
    EncryptionKey m_hmac{};
};

// What the library's playback of the journal would do first.
enum class Playback
{
    // Write the page found into the database.
    WritesAPage,
    // Write no page: the journal holds none that it would roll back (no header it knows, no record whose checksum
    // holds, or none within the database's size before the write).
    WritesNothing,
    // Fail: a header that it calls corrupt.
    Fails,
    // Roll back pages of another size than the store's.
    WritesPagesOfAnotherSize,
};

// Reads the journal as the library's playback does: the segments' headers in turn, each record up to the first whose
// checksum fails, the end of the file or a record naming no page; records of pages past the database's size before
// the write are passed over. o_offset is that of the first page it would write; o_pagesBefore the database's size in
// pages before the write, where the journal has a header that the library takes.
Playback FirstRecord(int i_journal, std::uint32_t& o_pageNumber, off_t& o_offset, std::uint32_t& o_pagesBefore)
{
    const off_t size = SizeOf(i_journal);
    constexpr off_t recordSize = 4 + off_t(PageSize) + 4;
    std::vector<unsigned char> record(recordSize);
    std::uint32_t sectorSize = 0;
    std::uint32_t& pagesBefore = o_pagesBefore;
    pagesBefore = 0;
    off_t offset = 0;
    for (bool first = true;; first = false) {
        if (!first) {
            offset = ((offset - 1) / sectorSize + 1) * sectorSize;
        }
        unsigned char header[28];
        if ((!first && offset + off_t(sectorSize) > size) || !ReadAt(i_journal, header, sizeof header, offset) ||
            std::memcmp(header, JournalMagic, sizeof JournalMagic) != 0) {
            return Playback::WritesNothing;
        }
        std::uint32_t records = ReadBigEndian(header + 8);
        const std::uint32_t nonce = ReadBigEndian(header + 12);
        if (first) {
            pagesBefore = ReadBigEndian(header + 16);
            sectorSize = ReadBigEndian(header + 20);
            std::uint32_t pageSize = ReadBigEndian(header + 24);
            if (pageSize == 0) {
                pageSize = PageSize;
            }
            if (sectorSize < 32 || sectorSize > MaxSectorSize || (sectorSize & (sectorSize - 1)) != 0 ||
                pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
                return Playback::Fails;
            }
            if (pageSize != PageSize) {
                return Playback::WritesPagesOfAnotherSize;
            }
            if (records == RecordsToTheEnd) {
                records = size > off_t(sectorSize) ? std::uint32_t((size - off_t(sectorSize)) / recordSize) : 0;
            }
        }
        offset += sectorSize;
        for (std::uint32_t i = 0; i < records; ++i, offset += recordSize) {
            if (!ReadAt(i_journal, record.data(), record.size(), offset)) {
                return Playback::WritesNothing;
            }
            const std::uint32_t pageNumber = ReadBigEndian(record.data());
            if (pageNumber == 0 || pageNumber == PendingBytePage) {
                return Playback::WritesNothing;
            }
            std::uint32_t checksum = nonce;
            for (int at = int(PageSize) - 200; at > 0; at -= 200) {
                checksum += record[std::size_t(4 + at)];
            }
            if (checksum != ReadBigEndian(record.data() + 4 + PageSize)) {
                return Playback::WritesNothing;
            }
            if (pageNumber <= pagesBefore) {
                o_pageNumber = pageNumber;
                o_offset = offset + 4;
                return Playback::WritesAPage;
            }
        }
    }
}

} // namespace

JournalOrigin JudgeJournalOrigin(int i_database, int i_journal, const EncryptionKey& i_storeKey,
                                 SQLite3DerivedKeys& io_keys)
{
    std::uint32_t pageNumber = 0;
    off_t offset = 0;
    std::uint32_t pagesBefore = 0;
    const Playback playback = FirstRecord(i_journal, pageNumber, offset, pagesBefore);
    if (playback == Playback::Fails) {
        return JournalOrigin::Unreadable;
    }
    // A write makes the file no smaller than it was before, but where it ends by cutting the file, and it cuts it only
    // once every page is written: the smaller file is whole without the journal, or another one.
    if (playback == Playback::WritesPagesOfAnotherSize || SizeOf(i_database) < off_t(pagesBefore) * off_t(PageSize)) {
        return JournalOrigin::AnotherFile;
    }
    if (playback == Playback::WritesNothing) {
        return JournalOrigin::ThisDatabaseOrACopy;
    }
    const vek::optional<SQLite3DerivedKeys::Salt> salt = SQLite3DerivedKeys::ReadSalt(i_database);
    std::vector<unsigned char> page(PageSize);
    if (!ReadAt(i_journal, page.data(), PageSize, offset)) {
        return JournalOrigin::Unreadable;
    }
    // The journal keeps the salt of its own database in front of its first page.
    if (!salt || (pageNumber == 1 && std::memcmp(page.data(), salt->data(), SaltSize) != 0)) {
        return JournalOrigin::AnotherFile;
    }
    const PageKeys keys(io_keys.Get(i_storeKey, *salt), *salt);
    return keys.IsAuthentic(page.data(), pageNumber) ? JournalOrigin::ThisDatabaseOrACopy : JournalOrigin::AnotherFile;
}

} // namespace vek
