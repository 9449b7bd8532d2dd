/*
 * Prints element and space ids as their type's name followed by the number. The overloads live in
 * the namespaces of their enums, so argument-dependent lookup finds them, and they all pass
 * through one helper. The name is needed because the numbers of different enums overlap.
 */
#include "vek/math3d/CubeElementIds.h"

#include <ostream>

namespace vek {

namespace {
// Taking the value as std::uint32_t selects the stream's own integer output. Streaming the enum
// itself inside its operator would call that operator again without end.
std::ostream& WriteId(std::ostream& io_stream, const char* i_prefix, std::uint32_t i_value)
{
    return io_stream << i_prefix << i_value;
}
} // namespace

namespace CubeElementIds {
std::ostream& operator<<(std::ostream& io_stream, Vertex i_vertex)
{
    return WriteId(io_stream, "CubeElementIds::Vertex with value: ", i_vertex);
}
std::ostream& operator<<(std::ostream& io_stream, Edge i_edge)
{
    return WriteId(io_stream, "CubeElementIds::Edge with value: ", i_edge);
}
std::ostream& operator<<(std::ostream& io_stream, Face i_face)
{
    return WriteId(io_stream, "CubeElementIds::Face with value: ", i_face);
}
std::ostream& operator<<(std::ostream& io_stream, Cube i_cube)
{
    return WriteId(io_stream, "CubeElementIds::Cube with value: ", i_cube);
}
} // namespace CubeElementIds

namespace CubeSpaceIds {
std::ostream& operator<<(std::ostream& io_stream, Orientation i_orientation)
{
    return WriteId(io_stream, "CubeSpaceIds::Orientation with value: ", i_orientation);
}
std::ostream& operator<<(std::ostream& io_stream, Plane i_plane)
{
    return WriteId(io_stream, "CubeSpaceIds::Plane with value: ", i_plane);
}
std::ostream& operator<<(std::ostream& io_stream, Volume i_volume)
{
    return WriteId(io_stream, "CubeSpaceIds::Volume with value: ", i_volume);
}
} // namespace CubeSpaceIds

} // namespace vek
