#pragma once

#include "WqmLoader/internal/SaxCipher.h"

#include <cstdint>
#include <string>

// Implant mesh files for tests, written the way the implant library service delivers them: the mark, then the
// enciphered stream of the inner mark, reserved bytes and the zlib-compressed chunks. The pieces are separate so
// that tests can damage any layer.
namespace TestSupport {
namespace Wqm {

// The forward step of the word cipher at the value's width; SaxDecryption::DecryptValue undoes it.
template <typename T> T EncryptValue(T i_value, std::uint32_t i_key)
{
    return vantorel::Internal::SaxMix<T>(i_value, i_key);
}

// Enciphers on the reader's word grid: whole 32-bit words from the first byte, then a 16-bit and an 8-bit
// remainder, each least significant byte first.
std::string Encipher(const std::string& i_plain, std::uint32_t i_key);

std::string Compress(const std::string& i_plain);

// A 12-byte chunk header (the tag padded with NUL bytes to six, two flag bytes, the little-endian body length)
// and the body. The declared length may differ from the body's.
std::string Chunk(const std::string& i_tag, const std::string& i_body);
std::string Chunk(const std::string& i_tag, const std::string& i_body, std::uint32_t i_declaredLength);

// A mesh chunk holding one "DATA" sub-chunk with the coding.
std::string MeshChunk(const std::string& i_coding);

std::string LittleEndian32(std::uint32_t i_value);

// The deciphered stream of a file: the inner mark "IP", 7 reserved bytes and the compressed body (4 reserved
// bytes, then the chunks).
std::string DecipheredStream(const std::string& i_chunks);

// "MATZ" and the deciphered stream enciphered under the password's key.
std::string Seal(const std::string& i_deciphered, const std::string& i_password);

// A whole file: Seal(DecipheredStream(i_chunks), i_password).
std::string File(const std::string& i_chunks, const std::string& i_password);

} // namespace Wqm
} // namespace TestSupport
