/*
 * Covers the XML documents of implants, fixations, abutments and restorative spaces. Objects are
 * written, sometimes altered as text, and read back, which shows what separates an empty element
 * from a missing one and an unset optional id from an invalid one. The write tests spoil one id at
 * a time and expect an error with its path, since a document holding such an id would fail to load
 * or lose data. The remaining tests deal with list order, enumeration names and default values.
 */
#include "DocumentHelpers.h"
#include "SchemaObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vantorel;
using namespace vantorel::schema_test;

// A default implant with the ids its document needs.
Implant ImplantWithIds()
{
    Implant implant;
    implant.Id = IdNumber(210);
    implant.Mesh.VerticesId = IdNumber(211);
    implant.Mesh.TrianglesId = IdNumber(212);
    implant.ImplantLibraryModel.Id = IdNumber(40);
    implant.ImplantLibraryModel.ManufacturerId = IdNumber(41);
    implant.RestorativeSpaceId = IdNumber(213);
    return implant;
}

TEST(ImplantDocument, DefaultImplantKeepsItsEmptyOptionals)
{
    const Implant implant;
    EXPECT_EQ(-1, implant.ToothIndex);
    EXPECT_FALSE(implant.AbutmentId);
    EXPECT_FALSE(implant.ImplantLibraryModel.ManufacturerVersion);

    const std::string document = WriteDocument("Implant", ImplantWithIds());
    // The indentation shows the level: two spaces for a child of the root, four for a child of the
    // library model.
    EXPECT_NE(std::string::npos, document.find("  <AbutmentId />\n"));
    EXPECT_NE(std::string::npos, document.find("    <ManufacturerVersion />\n"));
    // A populated target shows that the empty elements reset its abutment id and manufacturer
    // version.
    Implant read = Populated<Implant>();
    ReadDocument(document, "Implant", read);
    ExpectSame(ImplantWithIds(), read, "Implant");
}

TEST(ImplantDocument, OptionalContentReadsOrIsDropped)
{
    const std::string document = WriteDocument("Implant", ImplantWithIds());
    Implant read;
    // Braces around an id are accepted, and the result equals the same id without them.
    ReadDocument(Replace(document, "<AbutmentId />", "<AbutmentId>{" + IdNumber(7).GetValue() + "}</AbutmentId>"),
                 "Implant", read);
    EXPECT_EQ(IdNumber(7), read.AbutmentId);
    // A version of two parts cannot be read and leaves the optional empty, whereas four parts are
    // accepted below.
    ReadDocument(Replace(document, "<ManufacturerVersion />", "<ManufacturerVersion>1.2</ManufacturerVersion>"),
                 "Implant", read);
    EXPECT_FALSE(read.ImplantLibraryModel.ManufacturerVersion);
    ReadDocument(Replace(document, "<ManufacturerVersion />", "<ManufacturerVersion>1.2.3.4</ManufacturerVersion>"),
                 "Implant", read);
    EXPECT_EQ(Version(1, 2, 3, 4), read.ImplantLibraryModel.ManufacturerVersion);
}

// Optional means that the element may be empty, not that it may be left out. Removing it fails the
// read, just as it does for the plain number ToothIndex.
TEST(ImplantDocument, OptionalElementsMustBePresent)
{
    const std::string document = WriteDocument("Implant", ImplantWithIds());
    EXPECT_EQ("Cannot get child deserializer, path: /Implant/AbutmentId",
              ReadError<Implant>(Replace(document, "<AbutmentId />", "")));
    EXPECT_EQ("Cannot get child deserializer, path: /Implant/ToothIndex",
              ReadError<Implant>(Replace(document, "<ToothIndex>-1</ToothIndex>", "")));
}

TEST(ImplantDocument, WritingRefusesIdsThatCouldNotBeReadBack)
{
    struct Case
    {
        // A plain function pointer is enough because the lambdas below capture nothing; each one
        // invalidates a single id.
        void (*spoil)(Implant&);
        const char* path;
    };
    // The cases mix default ids with ids made from malformed text. AbutmentId is the special one:
    // unset, it is written as an empty element, but set to an invalid id it is refused like a
    // required one.
    const Case cases[] = {
        {[](Implant& o_implant) { o_implant.Id = Uuid(); }, "/Implant/Id"},
        {[](Implant& o_implant) { o_implant.RestorativeSpaceId = Uuid(); }, "/Implant/RestorativeSpaceId"},
        {[](Implant& o_implant) { o_implant.Mesh.TrianglesId = Uuid("1234"); }, "/Implant/Mesh/TrianglesId"},
        {[](Implant& o_implant) { o_implant.ImplantLibraryModel.ManufacturerId = Uuid(); },
         "/Implant/ImplantLibraryModel/ManufacturerId"},
        {[](Implant& o_implant) { o_implant.AbutmentId = Uuid("x"); }, "/Implant/AbutmentId"},
    };
    for (const Case& c : cases) {
        // A new object for every case keeps the damage from adding up, so the reported path must
        // belong to the id just spoiled.
        Implant implant = Populated<Implant>();
        c.spoil(implant);
        EXPECT_EQ(std::string("Cannot write invalid Uuid value, path: ") + c.path, WriteError(implant));
    }
    // Confirms that the unset AbutmentId of this implant does not trigger the refusal.
    EXPECT_EQ("no error", WriteError(ImplantWithIds()));
}

TEST(FixationDocument, IgnoresImplantOnlyElements)
{
    const Fixation fixation = Populated<Fixation>();
    const std::string document = WriteDocument("Fixation", fixation);
    Fixation read;
    // The inserted elements belong to implants. A fixation skips them without parsing, so even
    // "junk" as an id changes nothing.
    ReadDocument(Replace(document, "</RestorativeSpaceId>",
                         "</RestorativeSpaceId><AbutmentId>junk</AbutmentId><ToothIndex>3</ToothIndex>"),
                 "Fixation", read);
    ExpectSame(fixation, read, "Fixation");
}

TEST(FixationDocument, WritingRefusesIdsThatCouldNotBeReadBack)
{
    struct Case
    {
        void (*spoil)(Fixation&);
        const char* path;
    };
    const Case cases[] = {
        {[](Fixation& o_fixation) { o_fixation.RestorativeSpaceId = Uuid(); }, "/Fixation/RestorativeSpaceId"},
        {[](Fixation& o_fixation) { o_fixation.RestorativeSpaceId = Uuid("{not-an-id}"); },
         "/Fixation/RestorativeSpaceId"},
        {[](Fixation& o_fixation) { o_fixation.Id = Uuid(); }, "/Fixation/Id"},
        {[](Fixation& o_fixation) { o_fixation.Mesh.VerticesId = Uuid(); }, "/Fixation/Mesh/VerticesId"},
        {[](Fixation& o_fixation) { o_fixation.ImplantLibraryModel.Id = Uuid(); }, "/Fixation/ImplantLibraryModel/Id"},
    };
    for (const Case& c : cases) {
        Fixation fixation = Populated<Fixation>();
        c.spoil(fixation);
        EXPECT_EQ(std::string("Cannot write invalid Uuid value, path: ") + c.path, WriteError(fixation));
    }
    EXPECT_EQ("no error", WriteError(Populated<Fixation>()));
}

// Shows why writing must refuse an empty RestorativeSpaceId: the id is required, so an empty
// element fails the whole read.
TEST(FixationDocument, AnEmptyRestorativeSpaceIdCannotBeReadBack)
{
    const std::string document = WriteDocument("Fixation", Populated<Fixation>());
    const std::string id = "<RestorativeSpaceId>" + IdNumber(223).GetValue() + "</RestorativeSpaceId>";
    // Makes sure the text to be replaced really occurs, so that the error below stems from the
    // emptied element.
    ASSERT_NE(std::string::npos, document.find(id));
    EXPECT_EQ("Failed to parse valid Uuid value from text",
              ReadError<Fixation>(Replace(document, id, "<RestorativeSpaceId></RestorativeSpaceId>")));
}

TEST(ImplantDocument, ScrewPartsKeepTheirOrder)
{
    Implant implant = Populated<Implant>();
    Implant read;
    ReadDocument(WriteDocument("Implant", implant), "Implant", read);
    ASSERT_EQ(3u, read.ScrewParametricModel.Parts.size());
    // The middle part has its own length, so a reordered list would be noticed.
    EXPECT_EQ(9.5, read.ScrewParametricModel.Parts[1].Length);
    implant.ScrewParametricModel.Parts.clear();
    const std::string document = WriteDocument("Implant", implant);
    EXPECT_NE(std::string::npos, document.find("<Parts />"));
    // The target still has three parts from the first read, and the empty element must remove
    // them.
    ReadDocument(document, "Implant", read);
    EXPECT_TRUE(read.ScrewParametricModel.Parts.empty());
}

TEST(AbutmentDocument, PlacementTypeByName)
{
    Abutment abutment = Populated<Abutment>();
    // Takes the placement type of a default abutment, which ties the default to the name
    // "automatic" in the file.
    abutment.PlacementType = Abutment().PlacementType;
    abutment.AbutmentParametricModel.Parts.clear();
    const std::string document = WriteDocument("Abutment", abutment);
    EXPECT_EQ("automatic", ElementText(document, "/Abutment/PlacementType"));
    // An empty part list keeps its place ahead of the wedge angle.
    EXPECT_NE(std::string::npos,
              document.find("<AbutmentParametricModel>\n    <Parts />\n    <WedgeAngle>15</WedgeAngle>"));
    // An unknown placement name fails the abutment; it does not fall back to the default.
    EXPECT_EQ("Unknown enum name.", ReadError<Abutment>(Replace(document, ">automatic<", ">sideways<")));
}

TEST(RestorativeSpaceDocument, DefaultWritesZeros)
{
    // A restorative space can be written straight from its default state, with no id to fill in
    // first, and its zeros appear without decimals.
    const std::string document = WriteDocument("RestorativeSpace", RestorativeSpace());
    EXPECT_EQ("0 0 0", ElementText(document, "/RestorativeSpace/BeginPoint"));
    EXPECT_EQ("0 0 0", ElementText(document, "/RestorativeSpace/EndPoint"));
    EXPECT_EQ("0", ElementText(document, "/RestorativeSpace/BeginDiameter"));
    EXPECT_EQ("0", ElementText(document, "/RestorativeSpace/Length"));
}

} // namespace
