/*
 * Covers small records made of several named fields: Displayable, Mesh, ObjectReference, Signer
 * and Certificate. Records are written to XML and read back, or read from handwritten text to show
 * which deviations are tolerated and which stop the read. Fields are found by element name, so
 * order and extra elements do not matter, but a missing field is an error that names its path.
 * ObjectReference is also tested as a set key, since its ordering decides which references count
 * as duplicates.
 */
#include "DocumentHelpers.h"

#include "ProjectSchema/Certificate.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Signer.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

using namespace vantorel;
using vantorel::schema_test::ReadDocument;
using vantorel::schema_test::WriteDocument;

// kFirst sorts before kSecond, which the ordering test relies on.
Uuid const kFirst("11111111-2222-3333-4444-555555555555");
Uuid const kSecond("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

// The root name selects both the element to look for and the type to read: Mesh gives a Mesh, and
// anything else is read as a Certificate. A successful read returns a plain text instead of
// failing, so a caller's comparison shows what happened.
std::string RecordReadError(std::string const& i_root, std::string const& i_text)
{
    try {
        if (i_root == "Mesh") {
            Mesh mesh;
            ReadDocument(i_text, i_root, mesh);
        } else {
            Certificate certificate;
            ReadDocument(i_text, i_root, certificate);
        }
    } catch (std::runtime_error const& error) {
        return error.what();
    }
    return "no error";
}

TEST(Record, DefaultDisplayableDocument)
{
    // The full text is compared, so field order, indentation and default values are all part of
    // the written format.
    EXPECT_EQ("<?xml version=\"1.0\"?>\n"
              "<Displayable>\n"
              "  <Name></Name>\n"
              "  <Visibility>true</Visibility>\n"
              "  <Color>808080</Color>\n"
              "  <Opacity>1</Opacity>\n"
              "</Displayable>\n",
              WriteDocument("Displayable", Displayable()));
}

TEST(Record, DisplayableReadsBackInAnyElementOrder)
{
    Displayable read;
    // Preset so that a reader which left the name alone would be noticed.
    read.Name = "stale";
    // The fields come in reverse order with an unknown Extra between them. The colour ff00 is
    // 0x00ff00, pure green, because leading zeros may be left out.
    ReadDocument("<Displayable><Opacity>0.25</Opacity><Extra>1</Extra><Color>ff00</Color>"
                 "<Visibility>false</Visibility><Name>Bone &amp; graft</Name></Displayable>",
                 "Displayable", read);
    EXPECT_EQ("Bone & graft", read.Name);
    EXPECT_FALSE(read.Visibility);
    EXPECT_EQ(Color(0, 255, 0), read.Color);
    EXPECT_EQ(0.25, read.Opacity);
}

TEST(Record, MeshRoundTrip)
{
    Mesh mesh;
    // Larger than 4294967295, so a count cut to 32 bits on either path would not match.
    mesh.VerticesCount = 12345678901ull;
    mesh.VerticesId = kFirst;
    mesh.TrianglesCount = 7;
    mesh.TrianglesId = kSecond;
    mesh.HasSharedVertices = true;
    Mesh read;
    ReadDocument(WriteDocument("Mesh", mesh), "Mesh", read);
    EXPECT_EQ(mesh.VerticesCount, read.VerticesCount);
    EXPECT_EQ(mesh.VerticesId, read.VerticesId);
    EXPECT_EQ(mesh.TrianglesCount, read.TrianglesCount);
    EXPECT_EQ(mesh.TrianglesId, read.TrianglesId);
    EXPECT_TRUE(read.HasSharedVertices);
}

TEST(Record, MeshWithEmptyIdsWritesButDoesNotReadBack)
{
    // Writing a Mesh does not check its ids: unset ones become empty elements, and the failure
    // appears only on reading. Ids have to be set before the document is stored.
    std::string const text = WriteDocument("Mesh", Mesh());
    EXPECT_NE(std::string::npos, text.find("<VerticesId></VerticesId>"));
    EXPECT_EQ("Failed to parse valid Uuid value from text", RecordReadError("Mesh", text));
}

TEST(Record, ObjectReferencesOrderByTypeThenId)
{
    ObjectReference const bone(kSecond, "Bone");
    ObjectReference const graft(kFirst, "BoneGraft");
    ObjectReference const implant(kSecond, "Implant");
    ObjectReference const otherBone(kFirst, "Bone");
    // Type decides first, and Bone is a prefix of BoneGraft, so it comes first although its id is
    // the larger one. The next checks cover equal types, where the id decides, and equal ids,
    // where the type does.
    EXPECT_TRUE(bone < graft);
    EXPECT_FALSE(graft < bone);
    EXPECT_TRUE(otherBone < bone);
    EXPECT_TRUE(bone < implant);
    // Unsigned bytes: a non-ASCII type sorts after every ASCII one.
    EXPECT_TRUE(ObjectReference(kFirst, "Zebra") < ObjectReference(kFirst, "\xc3\x89tage"));

    // bone is inserted twice and collapses to one entry, leaving four. The two Bone references
    // remain separate because their ids differ, with kFirst in front.
    std::set<ObjectReference> const references{implant, bone, graft, otherBone, bone};
    ASSERT_EQ(4u, references.size());
    auto it = references.begin();
    EXPECT_EQ(kFirst, it->Id);
    EXPECT_EQ("Bone", it->Type);
    EXPECT_EQ("Bone", (++it)->Type);
    EXPECT_EQ("BoneGraft", (++it)->Type);
    EXPECT_EQ("Implant", (++it)->Type);
}

TEST(Record, CertificateRoundTripKeepsSignerTexts)
{
    Certificate certificate;
    certificate.TechnicalObject = ObjectReference(kFirst, "Bone");
    certificate.Automatic = true;
    // Without a product type the nested signer could not be written at all.
    certificate.Signer.ProductType = ProductType::EditionHotel;
    certificate.Signer.ApplicationName = "Planner";
    // The line breaks inside the key have to come back unchanged, as a key text altered in its
    // whitespace would no longer be the same text.
    certificate.Signer.CCKey = "-----BEGIN KEY-----\nabc\n-----END KEY-----";
    certificate.Signer.SystemId = "system 7";
    Certificate read;
    ReadDocument(WriteDocument("Certificate", certificate), "Certificate", read);
    EXPECT_EQ(kFirst, read.TechnicalObject.Id);
    EXPECT_EQ("Bone", read.TechnicalObject.Type);
    EXPECT_TRUE(read.Automatic);
    EXPECT_EQ(ProductType::EditionHotel, read.Signer.ProductType);
    EXPECT_EQ("Planner", read.Signer.ApplicationName);
    EXPECT_EQ(certificate.Signer.CCKey, read.Signer.CCKey);
    EXPECT_EQ("system 7", read.Signer.SystemId);
}

TEST(Record, DefaultSignerRefusesToWrite)
{
    EXPECT_EQ(ProductType::NotSet, Signer().ProductType);
    try {
        // The default product type has no name, so the write throws instead of leaving the field
        // empty.
        WriteDocument("Signer", Signer());
        ADD_FAILURE() << "a signer without product type was written";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Unknown enum value.", error.what());
    }
}

TEST(Record, CertificateWithoutSignerFieldNamesThePath)
{
    // SystemId is left out, while ApplicationName and CCKey are present but empty. The expected
    // path names the absent element with its parents, which shows that an empty text field is not
    // treated as a missing one.
    std::string const text = "<Certificate><TechnicalObject><Id>" + kFirst.GetValue() +
                             "</Id><Type>Bone</Type></TechnicalObject><Automatic>false</Automatic>"
                             "<Signer><ProductType>edition_alpha</ProductType><ApplicationName/><CCKey/>"
                             "</Signer></Certificate>";
    EXPECT_EQ("Cannot get child deserializer, path: /Certificate/Signer/SystemId",
              RecordReadError("Certificate", text));
}

} // namespace
