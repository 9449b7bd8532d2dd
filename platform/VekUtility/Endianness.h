#pragma once

namespace vek {

// The order of the bytes of a multi-byte value in a binary stream. The values are stored in files: keep them.
enum class Endianness : unsigned char
{
    Big = 0,
    Little = 1,
};

} // namespace vek
