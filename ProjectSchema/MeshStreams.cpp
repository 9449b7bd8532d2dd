/*
 * Converts mesh vertices and triangles to and from packed 12-byte records on a binary stream.
 * Coordinates pass through a scaled integer form, and bytes are assembled by shifts so the layout
 * does not depend on the machine. When loading, vertices must be read before triangles, because
 * triangle indices are checked against the points already in the mesh. A null mesh throws, whereas
 * data and stream problems are left in the stream state.
 */
#include "ProjectSchema/MeshStreams.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace vantorel {
namespace io {

namespace {

using Record = std::array<char, 12>;

// Sets the stored resolution to 0.0001: a coordinate of 1.5 is stored as 15000. Writer and reader
// share it, so changing it would rescale existing fragments.
constexpr float kScale = 10000.0f;
// A stated count comes from the document, which may be damaged ("-1" reads as 2^64 - 1): storage grows
// beyond this only as records actually arrive.
constexpr std::size_t kMaximalReservation = std::size_t(1) << 22;

// Lowest byte first: 0x01020304 becomes 04 03 02 01.
void PutUint32(char* op_bytes, std::uint32_t i_value)
{
    for (int byte = 0; byte < 4; ++byte) {
        op_bytes[byte] = static_cast<char>((i_value >> (8 * byte)) & 0xFFu);
    }
}

// The cast through unsigned char matters where char is signed: a byte FF would otherwise widen to
// FFFFFFFF and overwrite the higher bytes.
std::uint32_t GetUint32(const char* ip_bytes)
{
    std::uint32_t value = 0;
    for (int byte = 0; byte < 4; ++byte) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(ip_bytes[byte])) << (8 * byte);
    }
    return value;
}

// The stored integer of a coordinate, or false when it has none.
bool ToStoredCoordinate(float i_coordinate, std::int32_t& o_stored)
{
    // The range test must precede the cast, since converting an out-of-range float to an integer
    // is undefined. The limits correspond to coordinates of about -214748.36 to 214748.36.
    const float scaled = i_coordinate * kScale;
    // Both bounds are powers of two, exact in single precision; NaN fails the test.
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) {
        return false;
    }
    o_stored = static_cast<std::int32_t>(scaled);
    return true;
}

// A template so that it accepts pointers to both const and mutable meshes.
template <class Mesh> void CheckMesh(const std::shared_ptr<Mesh>& ip_mesh)
{
    if (!ip_mesh) {
        throw std::invalid_argument("ip_mesh cannot be null");
    }
}

// End of file alone does not count as failure; a read that comes up short sets failbit as well.
bool Failed(const std::ios& i_stream)
{
    return i_stream.fail() || i_stream.bad();
}

} // namespace

std::ostream& WriteVerticesToStream(std::ostream& io_stream, const std::shared_ptr<const vek::FaceVertexMesh>& ip_mesh)
{
    CheckMesh(ip_mesh);
    const std::size_t count = ip_mesh->GetNumPoints();
    Record record;
    for (std::size_t index = 0; index < count; ++index) {
        const vek::Point<float, 3>& point = ip_mesh->GetPoint(index);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            std::int32_t stored = 0;
            if (!ToStoredCoordinate(point[axis], stored)) {
                io_stream.setstate(std::ios_base::failbit);
                return io_stream;
            }
            // Negative values keep their two's complement pattern, so -1 is written as four FF
            // bytes; the reader's cast back to a signed integer restores it.
            PutUint32(record.data() + 4 * axis, static_cast<std::uint32_t>(stored));
        }
        io_stream.write(record.data(), record.size());
        if (Failed(io_stream)) {
            break;
        }
    }
    return io_stream;
}

std::ostream& WriteTrianglesToStream(std::ostream& io_stream, const std::shared_ptr<const vek::FaceVertexMesh>& ip_mesh)
{
    CheckMesh(ip_mesh);
    const std::size_t count = ip_mesh->GetNumTriangles();
    Record record;
    for (std::size_t index = 0; index < count; ++index) {
        const vek::FaceVertexMesh::Triangle& triangle = ip_mesh->GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            PutUint32(record.data() + 4 * corner, triangle.GetVertexIndex(corner));
        }
        io_stream.write(record.data(), record.size());
        if (Failed(io_stream)) {
            break;
        }
    }
    return io_stream;
}

std::istream& ReadVerticesFromStream(std::istream& io_stream, const std::shared_ptr<vek::FaceVertexMesh>& iop_mesh,
                                     std::size_t i_count)
{
    CheckMesh(iop_mesh);
    // Points already in the mesh are counted in because reading appends. The reservation is capped
    // at 4194304 extra points, while the loop still accepts up to i_count.
    iop_mesh->Reserve(iop_mesh->GetNumPoints() + std::min(i_count, kMaximalReservation));
    Record record;
    for (std::size_t index = 0; index < i_count; ++index) {
        // A partial record is dropped: from 30 bytes with a count of 3, two vertices are added and
        // the third read fails.
        io_stream.read(record.data(), record.size());
        if (Failed(io_stream)) {
            break;
        }
        vek::Point<float, 3> point;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const auto stored = static_cast<std::int32_t>(GetUint32(record.data() + 4 * axis));
            point[axis] = static_cast<float>(stored) / kScale;
        }
        iop_mesh->AddPoint(point);
    }
    return io_stream;
}

std::istream& ReadTrianglesFromStream(std::istream& io_stream, const std::shared_ptr<vek::FaceVertexMesh>& iop_mesh,
                                      std::size_t i_count)
{
    CheckMesh(iop_mesh);
    Record record;
    for (std::size_t index = 0; index < i_count; ++index) {
        io_stream.read(record.data(), record.size());
        if (Failed(io_stream)) {
            break;
        }
        const std::uint32_t first = GetUint32(record.data());
        const std::uint32_t second = GetUint32(record.data() + 4);
        const std::uint32_t third = GetUint32(record.data() + 8);
        const std::size_t pointCount = iop_mesh->GetNumPoints();
        // Indices are zero-based, so a mesh with 3 points accepts 0 to 2 and refuses 3. Triangles
        // added before the refused one remain.
        if (first >= pointCount || second >= pointCount || third >= pointCount) {
            io_stream.setstate(std::ios_base::failbit);
            break;
        }
        iop_mesh->AddTriangle(first, second, third);
    }
    return io_stream;
}

} // namespace io
} // namespace vantorel
