/*
 * Pins the numbering of cube elements and the order in which the iterables visit them, using
 * literal id lists. An id holds the spanned axes in bits 3 to 5 and the position on the remaining
 * axes in bits 0 to 2, with x as the lowest bit of each group: 17 is 010 001, spanning y at x = 1,
 * z = 0. Walk flattens an iterable into plain numbers for comparison, and ExpectIndexOfInvertsWalk
 * checks that iteration, indexing, IndexOf and size agree. ExpectInvalidArgument covers the error
 * cases, including the exact message.
 */
#include "vek/math3d/CanonicalCubeElement.h"
#include "vek/math3d/CanonicalCubeIterables.h"
#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeElement.h"
#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/CubeSpace.h"
#include "vek/math3d/CubeVertexIterable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using CubeElementIds::Cube;
using CubeElementIds::Edge;
using CubeElementIds::Face;
using CubeElementIds::Vertex;

// Storing plain integers lets iterables with different element types be compared against the same
// Ids lists.
template <typename TIterable> std::vector<std::uint32_t> Walk(const TIterable& i_iterable)
{
    std::vector<std::uint32_t> ids;
    for (const auto element : i_iterable) {
        ids.push_back(element);
    }
    return ids;
}

template <typename TIterable> void ExpectIndexOfInvertsWalk(const TIterable& i_iterable)
{
    std::uint32_t position = 0;
    for (const auto element : i_iterable) {
        // The conversion prints the bare number on failure; the typed id would write its type
        // prefix as well.
        EXPECT_EQ(position, i_iterable.IndexOf(element)) << "element " << std::uint32_t(element);
        EXPECT_EQ(std::uint32_t(element), std::uint32_t(i_iterable[position]));
        ++position;
    }
    EXPECT_EQ(i_iterable.size(), position);
}

using Ids = std::vector<std::uint32_t>;

TEST(CubeTopology, CubeVerticesAreTheirOwnPositions)
{
    const CubeVertexIterable<Cube> vertices;
    // The parentheses around Ids{...} are required: the preprocessor does not treat braces as
    // grouping, so the commas would split the macro's arguments.
    EXPECT_EQ((Ids{0, 1, 2, 3, 4, 5, 6, 7}), Walk(vertices));
    // 56 is 111 000, the element spanning all three axes, so naming it explicitly must match the
    // default iterable.
    EXPECT_EQ((Ids{0, 1, 2, 3, 4, 5, 6, 7}), Walk(CubeVertexIterable<Cube>(Cube(56))));
    ExpectIndexOfInvertsWalk(vertices);
}

TEST(CubeTopology, CubeEdgesFollowTheCyclicLocalAxes)
{
    const CubeEdgeIterable<Cube> edges;
    // Edges are grouped by axis x, y, z. Within a group the next axis in cyclic order varies
    // fastest: for y edges that is z, then x, so the positions run 0, 4, 1, 5 and the ids 16, 20,
    // 17, 21.
    EXPECT_EQ((Ids{8, 10, 12, 14, 16, 20, 17, 21, 32, 33, 34, 35}), Walk(edges));
    ExpectIndexOfInvertsWalk(edges);
}

TEST(CubeTopology, EdgesOfOneOrientation)
{
    struct Case
    {
        CubeSpaceIds::Orientation orientation;
        Ids edges;
    };
    const Case cases[] = {
        {CubeSpaceIds::X, {8, 10, 12, 14}}, {CubeSpaceIds::Y, {16, 20, 17, 21}}, {CubeSpaceIds::Z, {32, 33, 34, 35}}};
    for (const Case& testCase : cases) {
        const CubeEdgeIterable<Cube> edges(testCase.orientation);
        EXPECT_EQ(testCase.edges, Walk(edges));
        EXPECT_EQ(4u, edges.size());
        ExpectIndexOfInvertsWalk(edges);
    }
    // The edge's own axis decides its position, not the iterable's orientation.
    const CubeEdgeIterable<Cube> yEdges(CubeSpaceIds::Y);
    // Edge 17 is third among 16, 20, 17, 21, hence 2. Edge 8 is not in this walk at all, yet gets
    // 0, its place among the x edges, so IndexOf cannot serve as a membership test.
    EXPECT_EQ(2u, yEdges.IndexOf(Edge(17)));
    EXPECT_EQ(0u, yEdges.IndexOf(Edge(8)));
}

TEST(CubeTopology, FacesOfTheVolumeAndOfOnePlane)
{
    const CubeFaceIterable<Cube> faces;
    EXPECT_EQ((Ids{48, 49, 40, 42, 24, 28}), Walk(faces));
    EXPECT_EQ(6u, faces.size());
    ExpectIndexOfInvertsWalk(faces);

    const CubeFaceIterable<Cube> xFaces(CubeSpaceIds::X);
    // An orientation given to a face iterable is the normal; the space held is the complementary
    // plane: 7 ^ 1 = 6, the y and z bits.
    EXPECT_EQ(6u, xFaces.GetSpace());
    EXPECT_EQ((Ids{48, 49}), Walk(xFaces));
    ExpectIndexOfInvertsWalk(xFaces);
}

TEST(CubeTopology, VerticesAndEdgesOfEachFace)
{
    struct Case
    {
        std::uint32_t face;
        Ids vertices;
        Ids edges;
    };
    // The cyclic order applies inside a face too. Face 40 spans z and x at y = 0, so its vertices
    // step z first (0, 4, 1, 5), and its z edges 32, 33 precede its x edges 8, 12.
    const Case cases[] = {
        {48, {0, 2, 4, 6}, {16, 20, 32, 34}}, {49, {1, 3, 5, 7}, {17, 21, 33, 35}},
        {40, {0, 4, 1, 5}, {32, 33, 8, 12}},  {42, {2, 6, 3, 7}, {34, 35, 10, 14}},
        {24, {0, 1, 2, 3}, {8, 10, 16, 17}},  {28, {4, 5, 6, 7}, {12, 14, 20, 21}},
    };
    for (const Case& testCase : cases) {
        // Names the face in failures reported from inside the shared helper, whose own messages do
        // not mention it.
        SCOPED_TRACE(testCase.face);
        const CubeVertexIterable<Face> vertices{Face(testCase.face)};
        const CubeEdgeIterable<Face> edges{Face(testCase.face)};
        EXPECT_EQ(testCase.vertices, Walk(vertices));
        EXPECT_EQ(testCase.edges, Walk(edges));
        ExpectIndexOfInvertsWalk(vertices);
        ExpectIndexOfInvertsWalk(edges);
    }
}

TEST(CubeTopology, VerticesOfEachEdgeRunFromLowToHigh)
{
    // Rows follow the walk order of the cube's edges, not ascending ids: {4, 6} belongs to edge 20
    // and comes before {1, 3} of edge 17.
    const Ids expected[] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {4, 6},
                            {1, 3}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::size_t index = 0;
    for (const Edge edge : CubeEdgeIterable<Cube>()) {
        const CubeVertexIterable<Edge> vertices(edge);
        EXPECT_EQ(expected[index++], Walk(vertices)) << std::uint32_t(edge);
        ExpectIndexOfInvertsWalk(vertices);
    }
}

TEST(CubeTopology, IteratorsConstructedDirectly)
{
    // Iterator equality compares positions only, not the space walked, so these checks establish
    // just where an iterator starts or ends.
    EXPECT_EQ(CubeEdgeIterator<Cube>(true), CubeEdgeIterable<Cube>().end());
    EXPECT_EQ(CubeFaceIterator<Cube>(false), CubeFaceIterable<Cube>().begin());
    EXPECT_EQ(CubeVertexIterator<Cube>(true), CubeVertexIterable<Cube>().end());
    EXPECT_EQ(CubeEdgeIterator<Cube>(CubeSpaceIds::Z, true), CubeEdgeIterable<Cube>(CubeSpaceIds::Z).end());
    // Dereferencing does involve the space: two steps from 32 in the z group reach 34.
    EXPECT_EQ(34u, *++ ++CubeEdgeIterator<Cube>(CubeSpaceIds::Z, false));
}

TEST(CubeTopology, CanonicalIterables)
{
    const CanonicalEdgeIterable edges;
    const CanonicalFaceIterable faces;
    EXPECT_EQ((Ids{1, 2, 4}), Walk(edges));
    // Faces are ordered by normal x, y, z, which gives the planes 6 (yz), 5 (xz) and 3 (xy).
    EXPECT_EQ((Ids{6, 5, 3}), Walk(faces));
    ExpectIndexOfInvertsWalk(edges);
    ExpectIndexOfInvertsWalk(faces);
}

TEST(CubeTopology, CanonicalElementDimensionalityAndConversions)
{
    // The dimensionality is the number of set bits: 5 is 101, so 2. Values 0 and 7 are neither
    // edge nor face, and both conversions must throw for them.
    const std::uint32_t dimensionality[] = {0, 1, 1, 2, 1, 2, 2, 3};
    for (std::uint32_t value = 0; value < 8; ++value) {
        const CanonicalCubeElement element(value);
        EXPECT_EQ(dimensionality[value], element.GetDimensionality()) << value;
        if (dimensionality[value] == 1) {
            EXPECT_EQ(value, element.GetAsEdge());
        } else {
            // EXPECT_THROW checks only the exception type, so the inner handler compares the
            // message and rethrows for the outer check.
            EXPECT_THROW(
                {
                    try {
                        element.GetAsEdge();
                    } catch (const std::invalid_argument& error) {
                        EXPECT_STREQ("[CanonicalCubeElement] Cannot return element as edge", error.what());
                        throw;
                    }
                },
                std::invalid_argument);
        }
        if (dimensionality[value] == 2) {
            EXPECT_EQ(value, element.GetAsFace());
        } else {
            EXPECT_THROW(element.GetAsFace(), std::invalid_argument);
        }
    }
    EXPECT_EQ(6u, CanonicalCubeElement(CanonicalCubeElementIds::FaceNormalX).GetIndex());
}

// A missing exception is reported as a failure without ending the test, so later calls still run.
// An exception of another type is not caught here and propagates to the caller.
void ExpectInvalidArgument(const std::function<void()>& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

TEST(CubeTopology, InvalidSpacesAndConversionsThrow)
{
    const char* edgeSpace = "[CubeEdgeIterator] CubeEdgeIterable has invalid space";
    const char* faceSpace = "[CubeFaceIterator] CubeFaceIterable has invalid space";
    // None of these values has exactly one bit set, so none is an edge direction. Construction
    // itself must succeed; the error is due on first use, and begin() has to report it as well as
    // end().
    for (const std::uint32_t plane : {0u, 3u, 5u, 6u}) {
        const CubeEdgeIterable<Cube> edges(static_cast<CubeSpaceIds::Orientation>(plane));
        ExpectInvalidArgument([&] { edges.size(); }, edgeSpace);
        ExpectInvalidArgument([&] { edges.begin(); }, edgeSpace);
        ExpectInvalidArgument([&] { edges.end(); }, edgeSpace);
        ExpectInvalidArgument([&] { edges[0]; }, edgeSpace);
    }
    for (const std::uint32_t heldSpace : {0u, 1u, 2u, 4u}) {
        // Built from a value that is no single axis, the iterable holds a space that is no plane.
        const CubeFaceIterable<Cube> faces(static_cast<CubeSpaceIds::Orientation>(7u ^ heldSpace));
        // The constructor complements its argument, so passing 7 ^ heldSpace leaves heldSpace
        // inside. Values with no bit or a single bit set are not planes.
        ExpectInvalidArgument([&] { faces.size(); }, faceSpace);
        ExpectInvalidArgument([&] { faces[1]; }, faceSpace);
    }
    // 8 is the id of an x edge passed off as a face; the expected message comes from the space
    // conversion, not from the face iterator.
    ExpectInvalidArgument([] { CubeFaceIterable<Cube>().IndexOf(Face(8)); },
                          "[CubeSpace] Cannot return space as orientation.");
    ExpectInvalidArgument([] { CubeSpace(3).GetAsOrientation(); }, "[CubeSpace] Cannot return space as orientation.");
    ExpectInvalidArgument([] { CubeSpace(4).GetAsPlane(); }, "[CubeSpace] Cannot return space as plane.");
    ExpectInvalidArgument([] { CubeSpace(7).GetCoordinateIndex(); },
                          "[CubeSpace] cannot retrieve coordinate index if dimensionality != 1.");
    ExpectInvalidArgument([] { CubeElement<3>(Face(24)).GetAsEdge(); }, "[CubeElement] Cannot return element as edge");
    EXPECT_EQ(17u, CubeElement<3>(17).GetAsEdge());
}

TEST(CubeTopology, SpacesAndPositionCodes)
{
    EXPECT_EQ(0u, CubeSpace(1).GetCoordinateIndex());
    EXPECT_EQ(1u, CubeSpace(2).GetCoordinateIndex());
    EXPECT_EQ(2u, CubeSpace(4).GetCoordinateIndex());
    EXPECT_EQ(CubeSpaceIds::XZ, CubeSpace(5).GetAsPlane());

    // Edge 17 spans y and lies at x = 1, z = 0.
    const CubeElement<3> edge(17);
    // A position code is 0 at the low end, 2 at the high end and 1 along a spanned axis.
    // Rect::GetEdge relies on this scale when it multiplies the extent by half the code.
    EXPECT_EQ(2, edge.GetPositionCode(0));
    EXPECT_EQ(1, edge.GetPositionCode(1));
    EXPECT_EQ(0, edge.GetPositionCode(2));
    EXPECT_EQ(CubeSpace(2), edge.GetSpace());
    EXPECT_EQ(2u, edge.GetCanonical().GetIndex());
    EXPECT_EQ(3u, CubeElement<3>(Cube(56)).GetDimensionality());
}

TEST(CubeTopology, TypedIdsWriteTheirPrefixAndValue)
{
    struct Case
    {
        std::function<void(std::ostream&)> write;
        const char* text;
    };
    // The last case checks that the number follows the stream's base: 35 is 2 * 16 + 3, written as
    // 23 in hexadecimal.
    const Case cases[] = {
        {[](std::ostream& o) { o << Vertex(3); }, "CubeElementIds::Vertex with value: 3"},
        {[](std::ostream& o) { o << Edge(8); }, "CubeElementIds::Edge with value: 8"},
        {[](std::ostream& o) { o << Face(24); }, "CubeElementIds::Face with value: 24"},
        {[](std::ostream& o) { o << Cube(56); }, "CubeElementIds::Cube with value: 56"},
        {[](std::ostream& o) { o << CubeSpaceIds::Z; }, "CubeSpaceIds::Orientation with value: 4"},
        {[](std::ostream& o) { o << CubeSpaceIds::XZ; }, "CubeSpaceIds::Plane with value: 5"},
        {[](std::ostream& o) { o << CubeSpaceIds::XYZ; }, "CubeSpaceIds::Volume with value: 7"},
        {[](std::ostream& o) { o << std::hex << Edge(35); }, "CubeElementIds::Edge with value: 23"},
    };
    for (const Case& testCase : cases) {
        // A fresh stream per case keeps the hexadecimal flag from carrying over to another one.
        std::ostringstream stream;
        testCase.write(stream);
        EXPECT_EQ(testCase.text, stream.str());
    }
}

} // namespace
