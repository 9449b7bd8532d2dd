/*
 * Checks the XML text of surfaces, nerves, panoramic curves and bone grafts in both directions.
 * Round trips write a value, read it into another object and compare the two; the failure tests
 * cut or alter a piece of the written text and compare the reader's error message. The edits
 * search for exact tags and spacing, so a change in the writer's formatting can break them
 * although the data is still right.
 */
#include "DocumentHelpers.h"
#include "SchemaObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vantorel;
using namespace vantorel::schema_test;

// The smallest bone that can be read back: an empty id is written but refused by the reader, so
// the surface and its mesh get three distinct ids while all else stays at its default.
Bone BoneWithIds()
{
    Bone bone;
    bone.Id = IdNumber(100);
    bone.Mesh.VerticesId = IdNumber(101);
    bone.Mesh.TrianglesId = IdNumber(102);
    return bone;
}

TEST(SurfaceDocument, DefaultSurfaceElements)
{
    const std::string document = WriteDocument("Bone", BoneWithIds());
    EXPECT_EQ("unknown", ElementText(document, "/Bone/MeshSourceType"));
    EXPECT_EQ("false", ElementText(document, "/Bone/BackfaceVisible"));
    // Pins three things at once: the two-space indent, the self-closed form for no certificate,
    // and its place as the last child of Bone.
    EXPECT_NE(std::string::npos, document.find("  <Certificate />\n</Bone>"));
    // The target starts with non-default values, so a default that the reader fails to assign is
    // caught.
    Bone read = Populated<Bone>();
    ReadDocument(document, "Bone", read);
    ExpectSame(BoneWithIds(), read, "Bone");
}

TEST(SurfaceDocument, UnreadableCertificateLeavesTheSurfaceUncertified)
{
    const std::string document = WriteDocument("PlasterModel", Populated<PlasterModel>());
    PlasterModel read;
    ReadDocument(document, "PlasterModel", read);
    // Stops the test here if no certificate was read; otherwise the checks for its absence below
    // would pass without proving anything.
    ASSERT_TRUE(read.Certificate);

    const std::string withoutSystemId =
        Replace(document,
                "<SystemId>" + ElementText(document, "/PlasterModel/Certificate/Signer/SystemId") + "</SystemId>", "");
    // Reads into the object that still holds the first read's certificate, so the reader has to
    // clear it, not just skip it.
    ReadDocument(withoutSystemId, "PlasterModel", read);
    EXPECT_FALSE(read.Certificate);
    EXPECT_EQ(Populated<PlasterModel>().Id, read.Id);

    const std::size_t signer = document.find("<Signer>");
    // 9 is the length of "</Signer>", so signerEnd is the position just past the closing tag.
    const std::size_t signerEnd = document.find("</Signer>") + 9;
    ReadDocument(document.substr(0, signer) + document.substr(signerEnd), "PlasterModel", read);
    EXPECT_FALSE(read.Certificate);
}

TEST(SurfaceDocument, MissingCertificateElementFails)
{
    const std::string document = WriteDocument("Bone", BoneWithIds());
    // An empty Certificate element means uncertified, but a missing one is an error.
    EXPECT_EQ("Cannot get child deserializer, path: /Bone/Certificate",
              ReadError<Bone>(Replace(document, "<Certificate />", "")));
}

TEST(SurfaceDocument, MeshWithEmptyIdsCannotBeReadBack)
{
    Bone bone = BoneWithIds();
    bone.Mesh.TrianglesId = Uuid();
    // The empty id passes the writer; the error comes only when the text is read.
    EXPECT_EQ("Failed to parse valid Uuid value from text", ReadError<Bone>(WriteDocument("Bone", bone)));
}

TEST(SurfaceDocument, UnknownMeshSourceNameFails)
{
    const std::string document = WriteDocument("Bone", BoneWithIds());
    // Only the first letter's case changes, so enum names are matched case-sensitively. The angle
    // brackets tie the search to a whole element text.
    EXPECT_EQ("Unknown enum name.", ReadError<Bone>(Replace(document, ">unknown<", ">Unknown<")));
}

TEST(NerveDocument, PointListsKeepTheirOrder)
{
    Nerve nerve = Populated<Nerve>();
    nerve.Points.clear();
    const std::string document = WriteDocument("Nerve", nerve);
    EXPECT_NE(std::string::npos, document.find("  <Points />\n"));
    // ControlPoints must be written before Points, even when Points is empty.
    EXPECT_LT(document.find("<ControlPoints>"), document.find("<Points />"));
    Nerve read = Populated<Nerve>();
    ReadDocument(document, "Nerve", read);
    ExpectSame(nerve, read, "Nerve");

    // The length runs from the opening tag to 16 characters past the start of "</ControlPoints>",
    // which is that tag's own length. The target still holds control points from the previous
    // read, so an empty list means they were cleared.
    ReadDocument(Replace(document,
                         document.substr(document.find("<ControlPoints>"),
                                         document.find("</ControlPoints>") + 16 - document.find("<ControlPoints>")),
                         "<ControlPoints/>"),
                 "Nerve", read);
    EXPECT_TRUE(read.ControlPoints.empty());
}

TEST(NerveDocument, PointWithTwoNumbersFails)
{
    Nerve nerve = Populated<Nerve>();
    // A single known point gives the predictable text "1 2 3", from which the replacement drops
    // the third number.
    nerve.ControlPoints = {vek::Point<double, 3>(1.0, 2.0, 3.0)};
    EXPECT_EQ("Failed to parse point value",
              ReadError<Nerve>(Replace(WriteDocument("Nerve", nerve), "<ControlPoint>1 2 3<", "<ControlPoint>1 2<")));
}

TEST(PanoramicCurveDocument, ControlPointsAreRequired)
{
    const std::string document = WriteDocument("PanoramicCurve", Populated<PanoramicCurve>());
    const std::size_t begin = document.find("<ControlPoints>");
    const std::size_t end = document.find("</ControlPoints>") + 16;
    // Leaving the list out is an error, unlike the empty element that a nerve accepts.
    EXPECT_EQ("Cannot get container deserializer, path: /PanoramicCurve/ControlPoints",
              ReadError<PanoramicCurve>(document.substr(0, begin) + document.substr(end)));
}

TEST(BoneGraftDocument, BothMeshesNeedAllTheirElements)
{
    const BoneGraft graft = Populated<BoneGraft>();
    const std::string document = WriteDocument("BoneGraft", graft);
    // The id is part of the search text, so the top mesh's element is the one removed.
    const std::string topIds = "<TrianglesId>" + graft.TopMesh.TrianglesId.GetValue() + "</TrianglesId>";
    EXPECT_EQ("Cannot get child deserializer, path: /BoneGraft/TopMesh/TrianglesId",
              ReadError<BoneGraft>(Replace(document, topIds, "")));
    // 0.6 and -0.8 have no exact binary form; 17 significant digits are enough to read the same
    // doubles back.
    EXPECT_EQ("0 0.59999999999999998 -0.80000000000000004", ElementText(document, "/BoneGraft/UndercutDirection"));
}

} // namespace
