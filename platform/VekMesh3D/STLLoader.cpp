/*
 * Reads a whole STL stream into memory, picks the binary or the text layout, and later turns the
 * facets into a mesh. The constructor makes the choice and hands the same byte buffer to
 * ReadBinary or ReadText, both of which append to m_facets in file order. ToFaceVertexMesh then
 * walks that list, adds points according to the mode and adds one triangle per facet. The stored
 * facet normals play no part in the mesh, whose triangles carry only the corner order.
 */
#include "VekMesh3D/STLLoader.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vek {

namespace {

constexpr std::size_t kHeaderBytes = 80;
// Twelve floats, the normal and three corners, take 48 bytes; the two bytes after them are stepped
// over unread.
constexpr std::size_t kFacetBytes = 50;

float ReadFloat(const char* ip_bytes)
{
    // STL is little-endian, as every machine this runs on.
    float value = 0.0f;
    // Copied byte by byte because a float here need not be aligned: the second facet of a file
    // begins at byte 134, which is no multiple of 4.
    std::memcpy(&value, ip_bytes, sizeof(value));
    return value;
}

bool StartsWithSolid(const std::vector<char>& i_bytes)
{
    std::size_t at = 0;
    // The cast matters: std::isspace is undefined for a negative char, which bytes above 127
    // become where char is signed.
    while (at < i_bytes.size() && std::isspace(static_cast<unsigned char>(i_bytes[at])))
        ++at;
    // The scan stops at the size at the latest, so the subtraction cannot wrap, and fewer than
    // five remaining bytes give false before memcmp could read past the end.
    return i_bytes.size() - at >= 5 && std::memcmp(i_bytes.data() + at, "solid", 5) == 0;
}

} // namespace

STLLoader::STLLoader(std::istream& io_stream)
{
    std::vector<char> bytes((std::istreambuf_iterator<char>(io_stream)), std::istreambuf_iterator<char>());
    if (io_stream.bad())
        throw std::runtime_error("STL stream could not be read");
    std::uint32_t count = 0;
    if (bytes.size() >= kHeaderBytes + 4)
        std::memcpy(&count, bytes.data() + kHeaderBytes, sizeof(count));
    // The count is widened before multiplying, since a 32-bit product would wrap for large counts.
    // A count of 2 needs exactly 84 + 2 x 50 = 184 bytes.
    const bool sizeMatches =
        bytes.size() >= kHeaderBytes + 4 && bytes.size() == kHeaderBytes + 4 + std::uint64_t(count) * kFacetBytes;
    // The size is tested before the word "solid" because the free 80-byte header of a binary file
    // may itself begin with that word.
    if (sizeMatches) {
        ReadBinary(bytes);
    } else if (StartsWithSolid(bytes)) {
        ReadText(bytes);
    } else if (bytes.size() < kHeaderBytes + 4) {
        throw std::runtime_error("STL file is truncated: " + std::to_string(bytes.size()) + " bytes");
    } else {
        throw std::runtime_error("STL file holds " + std::to_string(bytes.size()) + " bytes, its triangle count " +
                                 std::to_string(count) + " needs " +
                                 std::to_string(kHeaderBytes + 4 + std::uint64_t(count) * kFacetBytes));
    }
}

void STLLoader::ReadBinary(const std::vector<char>& i_bytes)
{
    // The constructor has already matched the size to the stored count, so this division leaves no
    // remainder and the reads below end exactly at the buffer's end.
    const std::size_t count = (i_bytes.size() - kHeaderBytes - 4) / kFacetBytes;
    m_facets.reserve(count);
    const char* facet = i_bytes.data() + kHeaderBytes + 4;
    for (std::size_t index = 0; index < count; ++index, facet += kFacetBytes) {
        Facet read;
        read.Normal = Vector<float, 3>(ReadFloat(facet), ReadFloat(facet + 4), ReadFloat(facet + 8));
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const char* at = facet + 12 + 12 * corner;
            read.Corners[corner] = Point<float, 3>(ReadFloat(at), ReadFloat(at + 4), ReadFloat(at + 8));
        }
        m_facets.push_back(read);
    }
}

void STLLoader::ReadText(const std::vector<char>& i_bytes)
{
    std::istringstream text(std::string(i_bytes.begin(), i_bytes.end()));
    // Keeps '.' as the decimal point whatever global locale the program has set.
    text.imbue(std::locale::classic());
    std::string word;
    const auto expect = [&](const char* ip_word) {
        if (!(text >> word) || word != ip_word)
            throw std::runtime_error(std::string("STL text: expected \"") + ip_word + "\", found \"" + word + "\"");
    };
    const auto number = [&]() {
        float value = 0.0f;
        if (!(text >> value))
            throw std::runtime_error("STL text: expected a number");
        return value;
    };
    expect("solid");
    std::string line;
    // Dropping the rest of the line lets the name be absent, hold spaces or contain words such as
    // "facet".
    std::getline(text, line); // the solid's name
    for (;;) {
        if (!(text >> word))
            throw std::runtime_error("STL text ends without \"endsolid\"");
        if (word == "endsolid")
            return;
        if (word != "facet")
            throw std::runtime_error("STL text: expected \"facet\", found \"" + word + "\"");
        Facet read;
        expect("normal");
        // The first two numbers are read into variables because the order in which arguments are
        // evaluated is unspecified; only the last read can stay inside the call.
        const float x = number();
        const float y = number();
        read.Normal = Vector<float, 3>(x, y, number());
        expect("outer");
        expect("loop");
        for (Point<float, 3>& corner : read.Corners) {
            expect("vertex");
            const float cx = number();
            const float cy = number();
            corner = Point<float, 3>(cx, cy, number());
        }
        expect("endloop");
        expect("endfacet");
        m_facets.push_back(read);
    }
}

FaceVertexMesh ToFaceVertexMesh(const STLLoader& i_loader, EVertexAdderMode i_mode)
{
    if (i_mode != MergeEqualPositions && i_mode != PointPerCorner)
        throw std::invalid_argument("i_mode is not a vertex adder mode");
    FaceVertexMesh mesh;
    const std::vector<STLLoader::Facet>& facets = i_loader.GetFacets();
    // Only this mode knows its point count beforehand; merging finds it out as it goes.
    if (i_mode == PointPerCorner)
        mesh.Reserve(3 * facets.size());
    // Keyed by the bits, with -0 made +0, so that equal positions meet and NaNs cannot break the order.
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> byPosition;
    for (const STLLoader::Facet& facet : facets) {
        std::array<std::uint32_t, 3> indices{};
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const Point<float, 3>& point = facet.Corners[corner];
            if (i_mode == PointPerCorner) {
                indices[corner] = mesh.AddPoint(point);
                continue;
            }
            std::array<std::uint32_t, 3> key{};
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const float value = point[axis] + 0.0f;
                std::memcpy(&key[axis], &value, sizeof(float));
            }
            const auto found = byPosition.find(key);
            if (found != byPosition.end()) {
                indices[corner] = found->second;
            } else {
                // The first corner at a position supplies the mesh point, with its own sign of
                // zero; later equal corners reuse its index. A facet with two equal corners
                // therefore passes a repeated index to AddTriangle.
                indices[corner] = mesh.AddPoint(point);
                byPosition.emplace(key, indices[corner]);
            }
        }
        mesh.AddTriangle(indices[0], indices[1], indices[2]);
    }
    return mesh;
}

} // namespace vek
