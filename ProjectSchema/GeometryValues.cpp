/*
 * Converts points, vectors, sizes, ranges and volume orientations to and from archive text. Tuple
 * overloads go through WriteComponents and ReadComponents, which use string streams from the
 * ClassicStreams helpers; sizes take the same path as vectors. A range is stored as two named
 * integers and an orientation as three letters. Unreadable or unparsable component text raises
 * std::runtime_error.
 */
#include "ProjectSchema/GeometryValues.h"

#include "ProjectSchema/Process.h"
#include "ProjectSchema/internal/ClassicStreams.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace vantorel {
namespace io {

namespace {

// Pair of error texts that lets one ReadComponents template report failures in terms of the kind
// of value being read.
struct Messages
{
    const char* Read;
    const char* Parse;
};

constexpr Messages kPoint{"Failed to read point value", "Failed to parse point value"};
constexpr Messages kVector{"Failed to read vector value", "Failed to parse vector value"};

// Formats into a string first, so the archive receives the whole range as a single text value.
void WriteDoubles(Serializer& io_archive, const double* ip_begin, const double* ip_end)
{
    std::ostringstream stream = Internal::ClassicOutput();
    WriteToStream(stream, ip_begin, ip_end);
    io_archive.Write(stream.str());
}

void WriteComponents(Serializer& io_archive, const vek::Vector<double, 2>& i_value)
{
    WriteDoubles(io_archive, i_value.begin(), i_value.end());
}

void WriteComponents(Serializer& io_archive, const vek::Vector<double, 3>& i_value)
{
    WriteDoubles(io_archive, i_value.begin(), i_value.end());
}

void WriteComponents(Serializer& io_archive, const vek::Point<double, 3>& i_value)
{
    WriteDoubles(io_archive, i_value.begin(), i_value.end());
}

// Integers need their own path because WriteToStream takes double pointers. The vector (512, 256)
// becomes "512 256".
void WriteComponents(Serializer& io_archive, const vek::Vector<int, 2>& i_value)
{
    std::ostringstream stream = Internal::ClassicOutput();
    stream << i_value[0];
    if (stream) {
        stream << ' ' << i_value[1];
    }
    io_archive.Write(stream.str());
}

// Reads the components of the current element's text; the target is assigned only when all of them read.
template <class Tuple> void ReadComponents(Deserializer& io_archive, Tuple& o_value, const Messages& i_messages)
{
    // Two failures are told apart: the element gives no text (Read message), or its text holds too
    // few or malformed numbers (Parse message).
    std::string text;
    if (!io_archive.Read(text)) {
        throw std::runtime_error(i_messages.Read);
    }
    std::istringstream stream = Internal::ClassicInput(text);
    Tuple value;
    // The component count comes from the tuple type, so the same loop reads two or three values.
    // Numbers after the last component are not looked at: "1 2 3 4" read into a three-component
    // point gives (1, 2, 3).
    for (std::size_t axis = 0; axis < Tuple::size() && stream; ++axis) {
        stream >> value[axis];
    }
    // Tests fail() and not good(), since reading the last number normally reaches the end of the
    // text and sets eofbit on a successful read. With "1 2" and three components, the third
    // extraction sets failbit and this throws.
    if (stream.fail()) {
        throw std::runtime_error(i_messages.Parse);
    }
    o_value = value;
}

// Reads into a vector first and converts afterwards, so a conversion that throws leaves o_value as
// it was. Parse errors therefore carry the vector messages.
template <class T> void ReadSize(Deserializer& io_archive, vek::Size<T, 2>& o_value)
{
    vek::Vector<T, 2> components;
    ReadComponents(io_archive, components, kVector);
    o_value = vek::Size<T, 2>(components);
}

// Gives the upper-case letter for a signed axis and must stay the inverse of FromLetter: inverted
// Y gives 'P', and 'P' or 'p' gives inverted Y again.
char ToLetter(const vek::OrientedAxis3D& i_axis)
{
    switch (i_axis.GetAxis()) {
    case vek::Axis3D::X:
        return i_axis.IsInverse() ? 'L' : 'R';
    case vek::Axis3D::Y:
        return i_axis.IsInverse() ? 'P' : 'A';
    case vek::Axis3D::Z:
        return i_axis.IsInverse() ? 'T' : 'B';
    }
    // Reached only for an axis value outside the three cases above.
    throw std::runtime_error("Cannot get char for unknown axis");
}

vek::OrientedAxis3D FromLetter(char i_letter)
{
    switch (i_letter) {
    case 'R':
    case 'r':
        return vek::OrientedAxis3D(vek::Axis3D::X, false);
    case 'L':
    case 'l':
        return vek::OrientedAxis3D(vek::Axis3D::X, true);
    case 'A':
    case 'a':
        return vek::OrientedAxis3D(vek::Axis3D::Y, false);
    case 'P':
    case 'p':
        return vek::OrientedAxis3D(vek::Axis3D::Y, true);
    case 'B':
    case 'b':
        return vek::OrientedAxis3D(vek::Axis3D::Z, false);
    case 'T':
    case 't':
        return vek::OrientedAxis3D(vek::Axis3D::Z, true);
    default:
        throw std::runtime_error("Cannot get axis for char");
    }
}

} // namespace

std::ostream& WriteToStream(std::ostream& io_stream, const double* ip_begin, const double* ip_end)
{
    // Clearing floatfield selects the general notation, and 17 significant digits are enough for a
    // double to be read back to the same value. So 0.5 is written as "0.5" and 0.1 as
    // "0.10000000000000001". Both settings stay changed on the caller's stream.
    io_stream.unsetf(std::ios_base::floatfield);
    io_stream.precision(17);
    // An empty range writes nothing; without this return the next statement would dereference the
    // end pointer.
    if (ip_begin == ip_end) {
        return io_stream;
    }
    // The first value goes out before the loop so that each later one can put its blank in front,
    // leaving no trailing blank.
    io_stream << *ip_begin;
    for (const double* value = ip_begin + 1; value != ip_end && io_stream; ++value) {
        io_stream << ' ' << *value;
    }
    return io_stream;
}

void Process(Serializer& io_archive, const vek::Point<double, 3>& i_value)
{
    WriteComponents(io_archive, i_value);
}

void Process(Deserializer& io_archive, vek::Point<double, 3>& o_value)
{
    ReadComponents(io_archive, o_value, kPoint);
}

void Process(Serializer& io_archive, const vek::Vector<double, 3>& i_value)
{
    WriteComponents(io_archive, i_value);
}

void Process(Deserializer& io_archive, vek::Vector<double, 3>& o_value)
{
    ReadComponents(io_archive, o_value, kVector);
}

void Process(Serializer& io_archive, const vek::Vector<double, 2>& i_value)
{
    WriteComponents(io_archive, i_value);
}

void Process(Deserializer& io_archive, vek::Vector<double, 2>& o_value)
{
    ReadComponents(io_archive, o_value, kVector);
}

void Process(Serializer& io_archive, const vek::Vector<int, 2>& i_value)
{
    WriteComponents(io_archive, i_value);
}

void Process(Deserializer& io_archive, vek::Vector<int, 2>& o_value)
{
    ReadComponents(io_archive, o_value, kVector);
}

void Process(Serializer& io_archive, const vek::Size<double, 2>& i_value)
{
    WriteComponents(io_archive, i_value.GetAsVector());
}

void Process(Deserializer& io_archive, vek::Size<double, 2>& o_value)
{
    ReadSize(io_archive, o_value);
}

void Process(Serializer& io_archive, const vek::Size<int, 2>& i_value)
{
    WriteComponents(io_archive, i_value.GetAsVector());
}

void Process(Deserializer& io_archive, vek::Size<int, 2>& o_value)
{
    ReadSize(io_archive, o_value);
}

void Process(Serializer& io_archive, const vek::Range<int>& i_value)
{
    Process(io_archive, MakeNamedValue("Lower", i_value.GetLower()));
    Process(io_archive, MakeNamedValue("Upper", i_value.GetUpper()));
}

void Process(Deserializer& io_archive, vek::Range<int>& o_value)
{
    // Both bounds are collected in locals, so o_value is replaced only after the two reads have
    // returned.
    int lower = 0;
    int upper = 0;
    Process(io_archive, MakeNamedValue("Lower", lower));
    Process(io_archive, MakeNamedValue("Upper", upper));
    o_value = vek::Range<int>(lower, upper);
}

void Process(Serializer& io_archive, const vek::VolumeOrientation& i_value)
{
    // The order column, row, slice is the stored format and must match the argument order used
    // when reading. Columns along x, rows along -y and slices along z give "RPB".
    const std::string letters{ToLetter(i_value[vek::VolumeDimension::Column]),
                              ToLetter(i_value[vek::VolumeDimension::Row]),
                              ToLetter(i_value[vek::VolumeDimension::Slice])};
    Process(io_archive, letters);
}

void Process(Deserializer& io_archive, vek::VolumeOrientation& o_value)
{
    std::string text;
    // The length must be exactly three, so separators are refused: "R P B" has five characters.
    // This check also makes the three index accesses below valid.
    if (!io_archive.Read(text) || text.size() != 3) {
        throw std::runtime_error("Failed to read ImageOrientation value");
    }
    // An unknown letter throws from FromLetter before o_value is assigned.
    o_value = vek::VolumeOrientation(FromLetter(text[0]), FromLetter(text[1]), FromLetter(text[2]));
}

} // namespace io
} // namespace vantorel
