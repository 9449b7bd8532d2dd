/*
 * Turns an enciphered, compressed mesh stream into triangle meshes. The static Load checks the
 * marks, stacks the deciphering and inflating streams and runs a loader over the result; that
 * loader walks the chunks and hands each DATA chunk to LoadMeshData, which decodes one operation
 * byte at a time. The operations share the contours, the current edge from C to N and the mesh
 * under construction, so each depends on the state the one before it left. Format errors are
 * thrown as runtime errors from any depth, and the static Load turns them into BadFormat.
 */
#include "WqmLoader/WqmLoader.h"

#include "WqmLoader/SaxDecryption.h"
#include "WqmLoader/SaxStreamWrapper.h"

#include "VekUtility/ZlibStreamWrapper.h"

#include <iomanip>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vantorel {
namespace {

const char* const FileMark = "MATZ";
const char* const CipheredMark = "IP";
constexpr std::streamsize CipheredReservedSize = 7;
constexpr std::streamsize BodyReservedSize = 4;
// Six name bytes, two flag bytes and four length bytes.
constexpr std::uint32_t ChunkHeaderSize = 12;
// Coordinates are stored as integers, so 15000 stands for 1.5.
constexpr double CoordinateScale = 10000.0;
constexpr unsigned char EndOfCoding = 255;
// Walking the front by position is what the format asks for; a sound coding walks far less than this on average,
// while a damaged one could make every operation walk nearly the whole front.
constexpr std::uint64_t InitialWalkBudget = std::uint64_t{1} << 22;
constexpr std::uint64_t WalkBudgetPerTriangle = 128;

// A chunk header: a tag of up to six characters padded with NUL bytes, two flag bytes and the body length.
struct Tag
{
    std::string name;
    std::uint8_t firstFlag = 0;
    std::uint8_t secondFlag = 0;
    std::uint32_t bodyLength = 0;
};

// Being noreturn lets a function with a result, such as ExpandToIndexedPoint, end in this call.
[[noreturn]] void ThrowIncorrectFormat()
{
    throw std::runtime_error("Incorrect file format.");
}

vek::BinaryReader& operator>>(vek::BinaryReader& io_reader, vek::Point<float, 3>& o_point)
{
    std::int32_t coordinates[3] = {};
    // The point changes only when all three numbers were read.
    if (io_reader >> coordinates[0] >> coordinates[1] >> coordinates[2]) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            o_point[axis] = static_cast<float>(coordinates[axis] / CoordinateScale);
        }
    }
    return io_reader;
}

vek::BinaryReader& operator>>(vek::BinaryReader& io_reader, Tag& o_tag)
{
    // For a std::string the width is the most characters taken. NUL is not white space, so a
    // padded name such as IVSTL still uses up six bytes and is cut to five below.
    io_reader.GetStream() >> std::setw(6) >> o_tag.name;
    io_reader >> o_tag.firstFlag >> o_tag.secondFlag >> o_tag.bodyLength;
    const std::string::size_type end = o_tag.name.find('\0');
    if (end != std::string::npos) {
        o_tag.name.resize(end);
    }
    return io_reader;
}

// Running into the end of the stream throws nothing here; the next header read fails instead and
// ends the caller's loop.
void SkipBody(vek::BinaryReader& io_reader, std::uint32_t i_length)
{
    io_reader.GetStream().ignore(static_cast<std::streamsize>(i_length));
}

} // namespace

WqmLoadError WqmLoader::Load(std::vector<vek::FaceVertexMesh>& o_meshes, std::istream& io_stream,
                             std::string i_password)
{
    try {
        std::string mark;
        // Takes no more than four characters, which leaves the stream right behind the mark, where
        // the cipher's word grid has to start.
        io_stream >> std::setw(4) >> mark;
        if (mark != FileMark) {
            return WqmLoadError::BadFormat;
        }
        SaxStreamWrapper::InputStream deciphered =
            SaxStreamWrapper::Create(io_stream, SaxDecryption::GenerateKey(i_password));
        std::string cipheredMark;
        deciphered >> std::setw(2) >> cipheredMark;
        if (cipheredMark != CipheredMark) {
            // A wrong password deciphers to other bytes.
            return WqmLoadError::BadPassword;
        }
        deciphered.ignore(CipheredReservedSize);
        vek::ZlibStreamWrapper::InputStream inflated =
            vek::ZlibStreamWrapper::Decompress(std::make_unique<SaxStreamWrapper::InputStream>(std::move(deciphered)));
        // Damaged compressed data surfaces as the zlib stream's runtime error instead of a quiet end of stream.
        inflated.exceptions(std::ios::badbit);
        inflated.ignore(BodyReservedSize);
        WqmLoader loader(inflated);
        // Decoding goes into a local vector first, so an exception on the way leaves o_meshes as
        // it was.
        std::vector<vek::FaceVertexMesh> meshes = loader.Load();
        o_meshes = std::move(meshes);
        return WqmLoadError::Success;
    } catch (const std::runtime_error&) {
        // Stream failures are runtime errors too and end here, whereas std::invalid_argument is a
        // logic error and passes through.
        return WqmLoadError::BadFormat;
    }
}

WqmLoader::WqmLoader(std::istream& io_stream)
    : m_reader(io_stream, vek::Endianness::Little), m_walkBudget(InitialWalkBudget)
{
}

// Stops at the first header that cannot be read, which is also the normal end of the file. Chunks
// with other names are skipped by their length.
std::vector<vek::FaceVertexMesh> WqmLoader::Load()
{
    std::vector<vek::FaceVertexMesh> meshes;
    Tag tag;
    while (m_reader >> tag) {
        if (tag.name == "IVSTL") {
            LoadMesh(tag.bodyLength);
            meshes.push_back(std::move(m_mesh));
            // A moved-from mesh has no dependable contents, so the next chunk needs a fresh one.
            // The contours are not reset here.
            m_mesh = vek::FaceVertexMesh();
        } else {
            SkipBody(m_reader, tag.bodyLength);
        }
    }
    return meshes;
}

void WqmLoader::LoadMesh(unsigned int i_bodyLength)
{
    if (i_bodyLength == 0) {
        return;
    }
    // The declared lengths count, not the bytes a coding used; the sum wraps as in 32 bits.
    std::uint32_t total = 0;
    // A body length of 112 is used up by one inner chunk with a 100-byte body, as 100 + 12 = 112.
    do {
        Tag tag;
        if (!(m_reader >> tag)) {
            return;
        }
        if (tag.name == "DATA") {
            // Reads up to the terminator byte and not by the chunk's length.
            LoadMeshData();
        } else {
            SkipBody(m_reader, tag.bodyLength);
        }
        total += tag.bodyLength + ChunkHeaderSize;
    } while (total < i_bodyLength);
}

void WqmLoader::LoadMeshData()
{
    for (;;) {
        std::uint8_t operation = 0;
        if (!(m_reader >> operation)) {
            // A coding without its terminator would otherwise repeat its last operation for ever.
            ThrowIncorrectFormat();
        }
        // Has to be tested before the switch, since the low three bits of 255 are 7 and would
        // close a contour.
        if (operation == EndOfCoding) {
            return;
        }
        Triangle triangle{};
        // The low three bits choose the operation. The upper five carry data for operation 2 only;
        // operations 1 and 3 to 7 ignore them.
        switch (operation & 7u) {
        case 0:
            // Operation 0 makes no triangle; other bits set would add a stale one.
            if (operation != 0) {
                ThrowIncorrectFormat();
            }
            ShiftCurrentEdge();
            continue;
        case 1:
            triangle = StartNewShell();
            break;
        case 2:
            triangle = ExpandToNewPoint(operation);
            break;
        case 3:
            triangle = ExpandToNextPoint();
            break;
        case 4:
            triangle = ExpandToPreviousPoint();
            break;
        case 5:
            triangle = ExpandToPointOnContour();
            break;
        case 6:
            triangle = ExpandToPointOnBorder();
            break;
        default:
            triangle = CloseContour();
            break;
        }
        // One check for all operations: the corners come from contours, which may hold indices
        // that this mesh does not have.
        for (const std::uint32_t index : triangle) {
            RequireMeshPoint(index);
        }
        m_mesh.AddTriangle(triangle[0], triangle[1], triangle[2]);
        m_walkBudget += WalkBudgetPerTriangle;
    }
}

// Moves on by one edge without making a triangle, so that N becomes C. With no contour left it
// does nothing.
void WqmLoader::ShiftCurrentEdge()
{
    if (m_contours.empty()) {
        return;
    }
    const PointPosition next = std::next(m_currentPoint);
    // Coming back to the first point means the lap is over, and the next contour takes its turn.
    // On contour 5, 6, 7 with C = 7, N is 5, so the move leaves this contour; a lone contour
    // follows itself.
    if (next.base() == m_currentContour->begin()) {
        ++m_currentContour;
        m_currentPoint = PointPosition(*m_currentContour, m_currentContour->begin());
    } else {
        m_currentPoint = next;
    }
}

WqmLoader::Triangle WqmLoader::StartNewShell()
{
    // All three corners are read before one is added, so a short read leaves the mesh unchanged.
    vek::Point<float, 3> corners[3];
    for (vek::Point<float, 3>& corner : corners) {
        if (!(m_reader >> corner)) {
            ThrowIncorrectFormat();
        }
    }
    Triangle triangle{};
    for (std::size_t corner = 0; corner < 3; ++corner) {
        triangle[corner] = m_mesh.AddPoint(corners[corner]);
    }
    // A new shell drops whatever contours were still open. Clearing invalidates both positions,
    // which are therefore rebuilt below with the first corner as C and the second as N.
    m_contours.clear();
    m_contours.emplace_back(triangle.begin(), triangle.end());
    m_currentContour = ContourPosition(m_contours, m_contours.begin());
    m_currentPoint = PointPosition(m_contours.front(), m_contours.front().begin());
    return triangle;
}

// Adds a point given as an offset from C and makes it the new C. Operation 0x8A, for example, has
// low bits 2, a byte count of 2 from bits 3 and 4, and bit 0x80 set, so only the first axis is
// subtracted.
WqmLoader::Triangle WqmLoader::ExpandToNewPoint(unsigned short i_operation)
{
    RequireCurrentContour();
    const std::uint32_t current = *m_currentPoint;
    RequireMeshPoint(current);
    const unsigned int byteCount = ((i_operation >> 3) & 3u) + 1;
    vek::Point<float, 3> point = m_mesh.GetPoint(current);
    const unsigned short negativeBits[3] = {0x80, 0x40, 0x20};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float delta = ReadCoordinate(byteCount);
        point[axis] += (i_operation & negativeBits[axis]) != 0 ? -delta : delta;
    }
    // N must be read before the insertion, after which the added point follows C.
    const std::uint32_t next = *std::next(m_currentPoint);
    const std::uint32_t added = m_mesh.AddPoint(point);
    Contour& contour = *m_currentContour;
    // Contour 0, 1, 2 with C = 0 and added point 3 becomes 0, 3, 1, 2 with C = 3.
    m_currentPoint = PointPosition(contour, contour.insert(std::next(m_currentPoint.base()), added));
    // N comes before C, so the triangle runs along the shared edge against the contour's
    // direction. The other expanding operations keep this order, which gives neighbouring
    // triangles the same orientation.
    return {next, current, added};
}

// Joins C to the point after N and takes N off the front. Contour 0, 3, 1, 2 with C = 3 gives
// triangle 1, 3, 2 and leaves 0, 3, 2 with C = 2.
WqmLoader::Triangle WqmLoader::ExpandToNextPoint()
{
    RequireCurrentContour();
    // Removing N from a one-point contour would remove C and leave the contour empty.
    if (m_currentContour->size() < 2) {
        ThrowIncorrectFormat();
    }
    const PointPosition next = std::next(m_currentPoint);
    // The indices are copied before the erase, which destroys N's list node; the position of C
    // stays valid.
    const Triangle triangle{*next, *m_currentPoint, *std::next(next)};
    m_currentContour->erase(next.base());
    ++m_currentPoint;
    return triangle;
}

// Joins N to the point before C and takes C off the front. Contour 0, 3, 1, 2 with C = 3 gives
// triangle 1, 3, 0 and leaves 0, 1, 2 with C = 1.
WqmLoader::Triangle WqmLoader::ExpandToPreviousPoint()
{
    RequireCurrentContour();
    if (m_currentContour->size() < 2) {
        ThrowIncorrectFormat();
    }
    const PointPosition next = std::next(m_currentPoint);
    const Triangle triangle{*next, *m_currentPoint, *std::prev(m_currentPoint)};
    m_currentContour->erase(m_currentPoint.base());
    m_currentPoint = next;
    return triangle;
}

// Splits the current contour at one of its own points, X. Contour 0, 1, 2, 3, 4 with C = 0 and X =
// 3 gives triangle 1, 0, 3 and the contours 0, 3, 4 and 3, 1, 2, so X ends up on both.
WqmLoader::Triangle WqmLoader::ExpandToPointOnContour()
{
    const IndexedPoint indexed = ExpandToIndexedPoint();
    // The loop below moves points until it meets X, so X has to lie on this contour.
    if (indexed.contour != m_currentContour) {
        ThrowIncorrectFormat();
    }
    Contour& current = *m_currentContour;
    m_contours.push_back(Contour{*indexed.point});
    Contour& split = m_contours.back();
    // N and the points after it up to X leave the current contour, which then runs from C straight to X.
    while (std::next(m_currentPoint).base() != indexed.point.base()) {
        SpendWalk(1);
        split.splice(split.end(), current, std::next(m_currentPoint).base());
    }
    // Work goes on in the split-off part, with its copy of X as C.
    m_currentContour = ContourPosition(m_contours, std::prev(m_contours.end()));
    m_currentPoint = PointPosition(split, split.begin());
    return indexed.triangle;
}

// Merges another contour into the current one through its point X. Current 0, 1, 2 with C = 0 and
// other 5, 6, 7 with X = 6 become 0, 6, 7, 5, 6, 1, 2, and the triangle is 1, 0, 6.
WqmLoader::Triangle WqmLoader::ExpandToPointOnBorder()
{
    const IndexedPoint indexed = ExpandToIndexedPoint();
    if (indexed.contour == m_currentContour) {
        ThrowIncorrectFormat();
    }
    Contour& current = *m_currentContour;
    Contour& other = *indexed.contour;
    const std::uint32_t point = *indexed.point;
    // After C: X, the other contour from X's successor round to X's predecessor, and X again.
    SpendWalk(other.size());
    // This iterator stays valid through the inserts and splices, so each piece lands in front of
    // it and behind the one before.
    const Contour::iterator insertAt = std::next(m_currentPoint.base());
    current.insert(insertAt, point);
    current.splice(insertAt, other, std::next(indexed.point.base()), other.end());
    current.splice(insertAt, other, other.begin(), indexed.point.base());
    const Contour::iterator secondVisit = current.insert(insertAt, point);
    m_currentPoint = PointPosition(current, std::prev(secondVisit));
    // By now the other contour holds only X's own node, whose index was inserted twice above.
    m_contours.erase(indexed.contour.base());
    return indexed.triangle;
}

// Makes a triangle from C, N and the point after N, then removes the whole contour and goes on at
// the start of the next.
WqmLoader::Triangle WqmLoader::CloseContour()
{
    RequireCurrentContour();
    const PointPosition next = std::next(m_currentPoint);
    const Triangle triangle{*next, *m_currentPoint, *std::next(next)};
    const Contours::iterator closed = m_currentContour.base();
    // The step comes before the erase, which would invalidate the position. With a single contour
    // it wraps round to the one being erased, hence the reset to empty positions below.
    ++m_currentContour;
    m_contours.erase(closed);
    if (m_contours.empty()) {
        m_currentContour = ContourPosition();
        m_currentPoint = PointPosition();
    } else {
        m_currentPoint = PointPosition(*m_currentContour, m_currentContour->begin());
    }
    return triangle;
}

float WqmLoader::ReadCoordinate(unsigned int i_byteCount)
{
    // Keeps the read within the four-byte array.
    if (i_byteCount >= 5) {
        ThrowIncorrectFormat();
    }
    unsigned char bytes[4] = {};
    if (!m_reader.Read(bytes, i_byteCount)) {
        ThrowIncorrectFormat();
    }
    // Least significant byte first whatever the file's byte order; only four bytes can make a negative value.
    std::uint32_t value = 0;
    // Bytes 0x10 0x27 give 0x2710 = 10000, a coordinate of 1.0.
    for (unsigned int byte = 0; byte < i_byteCount; ++byte) {
        value |= std::uint32_t{bytes[byte]} << (8 * byte);
    }
    return static_cast<float>(static_cast<std::int32_t>(value) / CoordinateScale);
}

// Reads a position that counts points through all contours in list order and pairs that point with
// the current edge. The contour is returned too, so that callers can tell a split from a merge.
WqmLoader::IndexedPoint WqmLoader::ExpandToIndexedPoint()
{
    RequireCurrentContour();
    std::uint32_t position = 0;
    if (!(m_reader >> position)) {
        ThrowIncorrectFormat();
    }
    for (Contours::iterator contour = m_contours.begin(); contour != m_contours.end(); ++contour) {
        SpendWalk(1);
        // With contours of 3 and 4 points, position 5 becomes 2 after the first and finds the
        // third point of the second.
        if (position < contour->size()) {
            // Charged before the step, because a list reaches its n-th element only by walking
            // there.
            SpendWalk(position);
            const Contour::iterator point = std::next(contour->begin(), position);
            return {{*std::next(m_currentPoint), *m_currentPoint, *point},
                    ContourPosition(m_contours, contour),
                    PointPosition(*contour, point)};
        }
        position -= static_cast<std::uint32_t>(contour->size());
    }
    // The position lies beyond every contour.
    ThrowIncorrectFormat();
}

void WqmLoader::SpendWalk(std::uint64_t i_steps)
{
    // Compared first, since the unsigned subtraction would wrap to a huge budget.
    if (i_steps > m_walkBudget) {
        ThrowIncorrectFormat();
    }
    m_walkBudget -= i_steps;
}

// Has to run before the current positions are used, as they mean nothing without a contour.
void WqmLoader::RequireCurrentContour() const
{
    if (m_contours.empty()) {
        ThrowIncorrectFormat();
    }
}

void WqmLoader::RequireMeshPoint(std::uint32_t i_index) const
{
    // Contours carried over from an earlier mesh chunk name points of a mesh already handed out.
    if (i_index >= m_mesh.GetNumPoints()) {
        ThrowIncorrectFormat();
    }
}

} // namespace vantorel
