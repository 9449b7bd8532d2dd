/*
 * Assembles implant mesh files from the inside out: chunks get a header, are joined behind
 * reserved bytes, compressed, given an inner mark, enciphered and put behind the outer mark. File
 * runs the steps after the chunks by passing the result of DecipheredStream to Seal. Each step
 * returns a new string, which a test can alter before the next one.
 */
#include "testsupport/wqm/WqmFileWriter.h"

#include "WqmLoader/SaxDecryption.h"

#include "VekUtility/ZlibStreamWrapper.h"

#include <sstream>
#include <stdexcept>

namespace TestSupport {
namespace Wqm {

std::string Encipher(const std::string& i_plain, std::uint32_t i_key)
{
    std::string enciphered = i_plain;
    // Unsigned bytes keep values from 0x80 up from being sign-extended when they are shifted into
    // a word.
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(&enciphered[0]);
    const std::size_t count = enciphered.size();
    std::size_t offset = 0;
    for (; offset + 4 <= count; offset += 4) {
        std::uint32_t word = 0;
        for (std::size_t byte = 0; byte < 4; ++byte) {
            word |= std::uint32_t{bytes[offset + byte]} << (8 * byte);
        }
        word = EncryptValue<std::uint32_t>(word, i_key);
        for (std::size_t byte = 0; byte < 4; ++byte) {
            bytes[offset + byte] = static_cast<unsigned char>(word >> (8 * byte));
        }
    }
    // After the whole words count % 4 bytes remain, and the two low bits of count say which: 7
    // bytes make a word at 0, a half at 4 and a single byte at 6.
    if ((count & 2u) != 0) {
        const std::uint16_t half =
            EncryptValue<std::uint16_t>(static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8), i_key);
        bytes[offset] = static_cast<unsigned char>(half);
        bytes[offset + 1] = static_cast<unsigned char>(half >> 8);
        offset += 2;
    }
    if ((count & 1u) != 0) {
        bytes[offset] = EncryptValue<std::uint8_t>(bytes[offset], i_key);
    }
    return enciphered;
}

std::string Compress(const std::string& i_plain)
{
    std::ostringstream compressed;
    {
        // The scope ends the stream's life before the result is read, since zlib data is complete
        // only once the stream has been finished.
        vek::ZlibStreamWrapper::OutputStream stream = vek::ZlibStreamWrapper::Compress(compressed);
        stream.write(i_plain.data(), static_cast<std::streamsize>(i_plain.size()));
    }
    return compressed.str();
}

std::string LittleEndian32(std::uint32_t i_value)
{
    std::string bytes(4, '\0');
    for (std::size_t byte = 0; byte < 4; ++byte) {
        bytes[byte] = static_cast<char>(i_value >> (8 * byte));
    }
    return bytes;
}

std::string Chunk(const std::string& i_tag, const std::string& i_body)
{
    return Chunk(i_tag, i_body, static_cast<std::uint32_t>(i_body.size()));
}

std::string Chunk(const std::string& i_tag, const std::string& i_body, std::uint32_t i_declaredLength)
{
    if (i_tag.size() > 6) {
        throw std::invalid_argument("a chunk tag has at most six characters");
    }
    std::string tag = i_tag;
    tag.resize(6, '\0');
    // The flag bytes are read and ignored; odd values show that they are.
    return tag + std::string("\x5a\xa5", 2) + LittleEndian32(i_declaredLength) + i_body;
}

std::string MeshChunk(const std::string& i_coding)
{
    // The outer length counts the inner header too: a coding of 10 bytes gives a 22-byte body and
    // 34 bytes in all.
    return Chunk("IVSTL", Chunk("DATA", i_coding));
}

std::string DecipheredStream(const std::string& i_chunks)
{
    // Reserved bytes hold odd values so that a reader that does not skip them fails.
    return std::string("IP") + "reservd" + Compress("rsvd" + i_chunks);
}

std::string Seal(const std::string& i_deciphered, const std::string& i_password)
{
    // The mark stays in the clear, and the cipher's word grid starts at the first byte after it.
    return "MATZ" + Encipher(i_deciphered, vantorel::SaxDecryption::GenerateKey(i_password));
}

std::string File(const std::string& i_chunks, const std::string& i_password)
{
    return Seal(DecipheredStream(i_chunks), i_password);
}

} // namespace Wqm
} // namespace TestSupport
