#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace TestSupport {
namespace Wqm {

// Writes the operations of a mesh coding byte by byte, exactly as given: well-formed codings and malformed ones
// alike. Coordinates and deltas are in ten-thousandths.
class WqmMeshScript
{
public:
    using Coordinates = std::array<std::int32_t, 3>;

    WqmMeshScript& ShiftCurrentEdge();
    WqmMeshScript& StartNewShell(const Coordinates& i_first, const Coordinates& i_second, const Coordinates& i_third);
    // Each delta as a magnitude with the operation's sign bit, in the fewest bytes that hold every magnitude (1 to
    // 4), or in i_byteCount bytes.
    WqmMeshScript& ExpandToNewPoint(const Coordinates& i_delta, unsigned int i_byteCount = 0);
    // The operation byte as given (its low bits should say 2), then the three values in byte-count bytes each,
    // least significant first.
    WqmMeshScript& ExpandToNewPointRaw(std::uint8_t i_operation, const std::array<std::uint32_t, 3>& i_values);
    WqmMeshScript& ExpandToNextPoint();
    WqmMeshScript& ExpandToPreviousPoint();
    WqmMeshScript& ExpandToPointOnContour(std::uint32_t i_position);
    WqmMeshScript& ExpandToPointOnBorder(std::uint32_t i_position);
    WqmMeshScript& CloseContour();
    WqmMeshScript& End();

    WqmMeshScript& Byte(std::uint8_t i_byte);
    WqmMeshScript& Raw(const std::string& i_bytes);

    const std::string& GetBytes() const { return m_bytes; }

    // The number of bytes per delta that an operation-2 byte declares.
    static unsigned int DeltaByteCount(std::uint8_t i_operation) { return ((i_operation >> 3) & 3u) + 1; }

private:
    WqmMeshScript& Int32(std::int32_t i_value);

    std::string m_bytes;
};

} // namespace Wqm
} // namespace TestSupport
