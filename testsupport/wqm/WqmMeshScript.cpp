/*
 * Builds a mesh coding by appending to one byte string. An operation is one byte followed by its
 * operands, with multi-byte numbers least significant byte first. The writing methods return the
 * script itself so that calls can be chained, and the order of calls is the order of the bytes.
 * Nothing checks that the sequence makes sense as a mesh.
 */
#include "testsupport/wqm/WqmMeshScript.h"

#include "testsupport/wqm/WqmFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace TestSupport {
namespace Wqm {

WqmMeshScript& WqmMeshScript::ShiftCurrentEdge()
{
    return Byte(0);
}

WqmMeshScript& WqmMeshScript::StartNewShell(const Coordinates& i_first, const Coordinates& i_second,
                                            const Coordinates& i_third)
{
    // One operation byte and nine 32-bit coordinates make 37 bytes.
    Byte(1);
    for (const Coordinates* corner : {&i_first, &i_second, &i_third}) {
        for (const std::int32_t coordinate : *corner) {
            Int32(coordinate);
        }
    }
    return *this;
}

WqmMeshScript& WqmMeshScript::ExpandToNewPoint(const Coordinates& i_delta, unsigned int i_byteCount)
{
    std::array<std::uint32_t, 3> magnitudes{};
    std::uint32_t largest = 0;
    std::uint8_t operation = 2;
    const std::uint8_t negativeBits[3] = {0x80, 0x40, 0x20};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The magnitude of INT32_MIN does not fit a signed 32-bit integer, so std::abs would
        // overflow.
        if (i_delta[axis] == INT32_MIN) {
            throw std::invalid_argument("a delta magnitude must fit 31 bits");
        }
        magnitudes[axis] = static_cast<std::uint32_t>(std::abs(i_delta[axis]));
        largest = std::max(largest, magnitudes[axis]);
        if (i_delta[axis] < 0) {
            operation |= negativeBits[axis];
        }
    }
    // A width given by the caller is not checked against the magnitudes: 300 forced into one byte
    // is written as 44.
    unsigned int byteCount = i_byteCount;
    if (byteCount == 0) {
        byteCount = largest < (1u << 8) ? 1 : largest < (1u << 16) ? 2 : largest < (1u << 24) ? 3 : 4;
    }
    if (byteCount > 4) {
        throw std::invalid_argument("a delta has one to four bytes");
    }
    // For {-5, 300, 0} the largest magnitude needs two bytes, so the operation is 2 | 0x80 | 1 <<
    // 3 = 0x8A, followed by 05 00, 2C 01 and 00 00.
    return ExpandToNewPointRaw(static_cast<std::uint8_t>(operation | (byteCount - 1) << 3), magnitudes);
}

WqmMeshScript& WqmMeshScript::ExpandToNewPointRaw(std::uint8_t i_operation,
                                                  const std::array<std::uint32_t, 3>& i_values)
{
    Byte(i_operation);
    // The width is read back from the operation byte, so the data matches what that byte declares,
    // even for a raw one.
    const unsigned int byteCount = DeltaByteCount(i_operation);
    for (const std::uint32_t value : i_values) {
        m_bytes += LittleEndian32(value).substr(0, byteCount);
    }
    return *this;
}

WqmMeshScript& WqmMeshScript::ExpandToNextPoint()
{
    return Byte(3);
}

WqmMeshScript& WqmMeshScript::ExpandToPreviousPoint()
{
    return Byte(4);
}

WqmMeshScript& WqmMeshScript::ExpandToPointOnContour(std::uint32_t i_position)
{
    // The position takes four bytes whatever its size, unlike the deltas.
    Byte(5);
    m_bytes += LittleEndian32(i_position);
    return *this;
}

WqmMeshScript& WqmMeshScript::ExpandToPointOnBorder(std::uint32_t i_position)
{
    Byte(6);
    m_bytes += LittleEndian32(i_position);
    return *this;
}

WqmMeshScript& WqmMeshScript::CloseContour()
{
    return Byte(7);
}

WqmMeshScript& WqmMeshScript::End()
{
    return Byte(255);
}

WqmMeshScript& WqmMeshScript::Byte(std::uint8_t i_byte)
{
    m_bytes += static_cast<char>(i_byte);
    return *this;
}

WqmMeshScript& WqmMeshScript::Raw(const std::string& i_bytes)
{
    m_bytes += i_bytes;
    return *this;
}

WqmMeshScript& WqmMeshScript::Int32(std::int32_t i_value)
{
    // The cast keeps the two's complement bits, so -1 becomes four FF bytes.
    m_bytes += LittleEndian32(static_cast<std::uint32_t>(i_value));
    return *this;
}

} // namespace Wqm
} // namespace TestSupport
