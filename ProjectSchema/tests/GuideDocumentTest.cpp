/*
 * Writes guides, tubes and groups of virtual teeth to XML and reads them back, often after editing
 * the text with Replace. Together the tests set out how strict each side is. On reading, a damaged
 * optional part becomes empty while a damaged required part fails the whole document. On writing,
 * an unset enumeration or an invalid id is refused wherever it sits, with the element path given
 * for ids. Most tests start from a Populated object and spoil one thing, so that the result can be
 * traced to that change.
 */
#include "DocumentHelpers.h"
#include "SchemaObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vantorel;
using namespace vantorel::schema_test;

// A default guide with what it needs to be written: ids, support type and the signer's product.
VantorelGuide GuideReadyToWrite()
{
    VantorelGuide guide;
    guide.Id = IdNumber(250);
    guide.Mesh.VerticesId = IdNumber(251);
    guide.Mesh.TrianglesId = IdNumber(252);
    guide.BuildParameters.SupportType = SupportType::Tooth;
    guide.BuildParameters.SupportingObject.Id = IdNumber(255);
    guide.BuildParameters.GuideFamilyId = IdNumber(256);
    guide.OrderInformation.ViewableSupportingObject.Id = IdNumber(258);
    guide.OrderInformation.Signer.ProductType = ProductType::EditionHotel;
    return guide;
}

// Keeps the populated required values but has neither solution, so its document shows how absent
// solutions are written.
Tube TubeReadyToWrite()
{
    Tube tube = Populated<Tube>();
    tube.SafeSolution.reset();
    tube.RegularSolution.reset();
    return tube;
}

TEST(GuideDocument, DefaultGuideWritesEmptyOptionals)
{
    const std::string document = WriteDocument("VantorelGuide", GuideReadyToWrite());
    EXPECT_EQ("false", ElementText(document, "/VantorelGuide/BuildParameters/SpeedPath"));
    EXPECT_EQ("-1", ElementText(document, "/VantorelGuide/OrderInformation/ToothExtractionCount"));
    // The match covers order and indentation too: unset optionals still take their place as empty
    // elements, here on both sides of an enumeration that has a value.
    EXPECT_NE(std::string::npos, document.find("    <UndercutRemovalCustomAngle />\n"
                                               "    <UndercutRemovalCustomVector />\n"
                                               "    <OverlapType>automatic</OverlapType>\n"
                                               "    <CustomOverlapParameters />\n"));
    // Reading into a filled guide proves that empty elements clear old optional values. A default
    // guide would look right even if the read skipped them.
    VantorelGuide read = Populated<VantorelGuide>();
    ReadDocument(document, "VantorelGuide", read);
    ExpectSame(GuideReadyToWrite(), read, "VantorelGuide");
}

TEST(GuideDocument, UnsetEnumerationsRefuseToWrite)
{
    VantorelGuide guide = GuideReadyToWrite();
    guide.BuildParameters.SupportType = SupportType::NotSet;
    EXPECT_EQ("Unknown enum value.", WriteError(guide));
    // Starts again from a writable guide, so the second refusal can only come from the product
    // type.
    guide = GuideReadyToWrite();
    guide.OrderInformation.Signer.ProductType = ProductType::NotSet;
    EXPECT_EQ("Unknown enum value.", WriteError(guide));
}

TEST(GuideDocument, UnreadableOptionalsAreDropped)
{
    const std::string document = WriteDocument("VantorelGuide", Populated<VantorelGuide>());
    VantorelGuide read;
    ReadDocument(Replace(document, "<UndercutRemovalCustomAngle>12.5<", "<UndercutRemovalCustomAngle>abc<"),
                 "VantorelGuide", read);
    EXPECT_FALSE(read.BuildParameters.UndercutRemovalCustomAngle);
    EXPECT_TRUE(read.BuildParameters.UndercutRemovalCustomVector);
    // One bad number inside the overlap parameters drops the whole group, not just that number.
    ReadDocument(Replace(document, "<LeftOverlap>3<", "<LeftOverlap>left<"), "VantorelGuide", read);
    EXPECT_FALSE(read.BuildParameters.CustomOverlapParameters);
}

TEST(GuideDocument, TubeIdsAreARequiredListOfValidIds)
{
    const VantorelGuide guide = Populated<VantorelGuide>();
    const std::string document = WriteDocument("VantorelGuide", guide);
    VantorelGuide read;
    ReadDocument(document, "VantorelGuide", read);
    EXPECT_EQ(3u, read.TubeIds.size()) << "a repeated tube id is kept";

    // The 10 is the length of the closing tag, so the cut-out text spans the complete element,
    // both tags included.
    const std::string tubeIds =
        document.substr(document.find("<TubeIds>"), document.find("</TubeIds>") + 10 - document.find("<TubeIds>"));
    EXPECT_EQ("Cannot get container deserializer, path: /VantorelGuide/TubeIds",
              ReadError<VantorelGuide>(Replace(document, tubeIds, "")));
    // A container without matching children is a valid empty list, and the foreign element is
    // skipped. The three ids from the earlier read must be gone as well.
    ReadDocument(Replace(document, tubeIds, "<TubeIds><Other/></TubeIds>"), "VantorelGuide", read);
    EXPECT_TRUE(read.TubeIds.empty());
    // List entries are not optional: one unreadable id fails the guide instead of being left out.
    EXPECT_EQ("Failed to parse valid Uuid value from text",
              ReadError<VantorelGuide>(Replace(document, guide.TubeIds[1].GetValue(), "tube")));
}

TEST(GuideDocument, WritingRefusesIdsThatCouldNotBeReadBack)
{
    VantorelGuide guide = Populated<VantorelGuide>();
    // The path in the message names the list and its element but gives no index, so it does not
    // tell which entry is invalid.
    guide.TubeIds.push_back(Uuid());
    EXPECT_EQ("Cannot write invalid Uuid value, path: /VantorelGuide/TubeIds/TubeId", WriteError(guide));
    guide = Populated<VantorelGuide>();
    guide.BuildParameters.SupportingObject.Id = Uuid();
    EXPECT_EQ("Cannot write invalid Uuid value, path: /VantorelGuide/BuildParameters/SupportingObject/Id",
              WriteError(guide));
    guide = Populated<VantorelGuide>();
    // A Uuid can be built from text that holds no id; the refusal comes only when it is written.
    guide.BuildParameters.ImplantIds[0] = Uuid("{}");
    EXPECT_EQ("Cannot write invalid Uuid value, path: /VantorelGuide/BuildParameters/ImplantIds/ImplantId",
              WriteError(guide));
}

TEST(TubeDocument, DefaultTubeHasNoTypeAndRefusesToWrite)
{
    Tube tube = TubeReadyToWrite();
    // Type comes from a default tube while the other members stay writable, so the missing type
    // alone causes the refusal.
    tube.Type = Tube().Type;
    EXPECT_EQ(Tube::TubeType::NotSet, tube.Type);
    EXPECT_EQ("Unknown enum value.", WriteError(tube));
}

TEST(TubeDocument, SolutionsArePresentOrEmpty)
{
    const std::string document = WriteDocument("Tube", TubeReadyToWrite());
    // Including the closing root tag in the match pins the two solutions as the last elements of a
    // tube.
    EXPECT_NE(std::string::npos, document.find("  <SafeSolution />\n  <RegularSolution />\n</Tube>"));
    Tube read = Populated<Tube>();
    ReadDocument(document, "Tube", read);
    EXPECT_FALSE(read.SafeSolution);
    EXPECT_FALSE(read.RegularSolution);

    Tube safeOnly = Populated<Tube>();
    safeOnly.RegularSolution.reset();
    // The target has no solutions at this point, so the read has to create SafeSolution and leave
    // RegularSolution empty.
    ReadDocument(WriteDocument("Tube", safeOnly), "Tube", read);
    ExpectSame(safeOnly, read, "Tube");
    ASSERT_TRUE(read.SafeSolution);
    EXPECT_EQ("Drill", read.SafeSolution->Components[0].Name);
    EXPECT_EQ("Key", read.SafeSolution->Components[1].Name);
}

// Each read damages one solution in a different way: a missing element, a boolean other than true
// or false, or a bad component id. That solution is dropped as a whole, while the tube and its
// other solution still load.
TEST(TubeDocument, UnreadableSolutionIsDroppedAndTheTubeLoads)
{
    const Tube tube = Populated<Tube>();
    const std::string document = WriteDocument("Tube", tube);
    Tube read;
    ReadDocument(Replace(document, "<ProductionSerialId>SN-3</ProductionSerialId>", ""), "Tube", read);
    EXPECT_FALSE(read.RegularSolution);
    EXPECT_TRUE(read.SafeSolution);
    EXPECT_EQ(tube.Id, read.Id);

    ReadDocument(Replace(document, "<Prolongation>1</Prolongation>", ""), "Tube", read);
    EXPECT_FALSE(read.SafeSolution);
    ReadDocument(Replace(document, "<DrillDepthControl>true<", "<DrillDepthControl>yes<"), "Tube", read);
    EXPECT_FALSE(read.SafeSolution);
    ReadDocument(Replace(document, tube.SafeSolution->Components[1].Id.GetValue(), "component"), "Tube", read);
    EXPECT_FALSE(read.SafeSolution);
    // The last document has an intact regular solution, so the one dropped by the first read is
    // back.
    EXPECT_TRUE(read.RegularSolution);
}

// Outside an optional part, the same sort of damage is an error for the whole tube.
TEST(TubeDocument, RequiredValuesFailTheTube)
{
    const std::string document = WriteDocument("Tube", Populated<Tube>());
    EXPECT_EQ("Failed to parse arithmetic value",
              ReadError<Tube>(Replace(document, "<MinimalProlongation>0.5<", "<MinimalProlongation>abc<")));
    // Enumeration names are case-sensitive, and an empty element counts as an unknown name rather
    // than as NotSet.
    EXPECT_EQ("Unknown enum name.", ReadError<Tube>(Replace(document, "<Type>fixation<", "<Type>Fixation<")));
    EXPECT_EQ("Unknown enum name.", ReadError<Tube>(Replace(document, "<Type>fixation</Type>", "<Type/>")));
    Tube read;
    // A component's Type is free text, unlike the tube's own Type, so any wording is kept.
    ReadDocument(Replace(document, "<Type>drill<", "<Type>anything at all<"), "Tube", read);
    EXPECT_EQ("anything at all", read.SafeSolution->Components[0].Type);
    EXPECT_EQ("Wrong root element: expected 'Implant', found 'Tube'", ReadError<Implant>(document, "Implant"));
}

TEST(TubeDocument, StlPathsAreStoredAsTheyCome)
{
    Tube tube = Populated<Tube>();
    // Angle brackets and the ampersand have meaning in XML, so the text comes back unchanged only
    // if writing escapes them.
    tube.SafeSolution->MetalTubeParameters.StlPath = "../../etc/<passwd>&";
    Tube read;
    ReadDocument(WriteDocument("Tube", tube), "Tube", read);
    EXPECT_EQ("../../etc/<passwd>&", read.SafeSolution->MetalTubeParameters.StlPath);
}

TEST(TubeDocument, WritingRefusesIdsThatCouldNotBeReadBack)
{
    Tube tube = Populated<Tube>();
    tube.ScrewId = Uuid();
    EXPECT_EQ("Cannot write invalid Uuid value, path: /Tube/ScrewId", WriteError(tube));
    tube = Populated<Tube>();
    // Being inside an optional solution does not soften the check: reading would drop the
    // solution, but writing fails the tube.
    tube.SafeSolution->Components[1].Id = Uuid();
    EXPECT_EQ("Cannot write invalid Uuid value, path: /Tube/SafeSolution/Components/Component/Id", WriteError(tube));
    tube = Populated<Tube>();
    tube.RegularSolution->Component.Id = Uuid();
    EXPECT_EQ("Cannot write invalid Uuid value, path: /Tube/RegularSolution/Component/Id", WriteError(tube));
}

TEST(VirtualTeethGroupDocument, KeepsToothOrderAndChecksIds)
{
    VirtualTeethGroup group = Populated<VirtualTeethGroup>();
    VirtualTeethGroup read;
    ReadDocument(WriteDocument("VirtualTeethGroup", group), "VirtualTeethGroup", read);
    ExpectSame(group, read, "VirtualTeethGroup");
    group.TeethIds.clear();
    // The target still holds the teeth from the read above, so an empty list must clear them
    // rather than add nothing.
    ReadDocument(WriteDocument("VirtualTeethGroup", group), "VirtualTeethGroup", read);
    EXPECT_TRUE(read.TeethIds.empty());
    group.CurveId = Uuid();
    EXPECT_EQ("Cannot write invalid Uuid value, path: /VirtualTeethGroup/CurveId", WriteError(group));
}

} // namespace
