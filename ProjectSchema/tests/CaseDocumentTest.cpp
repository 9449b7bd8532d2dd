/*
 * Checks the stored XML of Case, Planning and Patient objects where small details matter: empty
 * optionals, unset enums, the matrix layout, duplicate list items and exact error messages. Most
 * tests build a small valid object, write it to a string, edit a fragment of that string and read
 * the result back. The edits and searches match the writer's text literally, including indentation
 * and self-closing tags, so a change in output formatting breaks them even if the data still
 * reads. Several reads go into an object that already holds data, which shows that reading
 * replaces old values instead of merely leaving defaults in place.
 */
#include "DocumentHelpers.h"
#include "SchemaObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vantorel;
using namespace vantorel::schema_test;

// The two optional members, DefaultGuideFamilyId and TkrOrderInformation, and the history list are
// left untouched, so a test sees how their absence is stored and adds just the part it is about.
Case CaseWithIdsOnly()
{
    Case value;
    value.Id = IdNumber(1);
    value.PatientId = IdNumber(2);
    value.PlanningId = IdNumber(3);
    return value;
}

// The jaw has to be set here because writing a planning with JawType::NotSet throws. ScanTransform
// keeps its default, the identity, and the matrix tests below rely on that text.
Planning PlanningWithJaw()
{
    Planning planning;
    planning.Id = IdNumber(3);
    planning.ScanId = IdNumber(5);
    planning.JawType = JawType::Mandible;
    return planning;
}

TEST(CaseDocument, EmptyOptionalsAreEmptyElementsAndReadBackEmpty)
{
    const std::string document = WriteDocument("Case", CaseWithIdsOnly());
    EXPECT_NE(std::string::npos, document.find("  <DefaultGuideFamilyId />\n"));
    EXPECT_NE(std::string::npos, document.find("  <TkrOrderInformation />\n"));
    // An empty list becomes a self-closing element, while an empty string gets an opening and a
    // closing tag. The search text spans both lines, so it also fixes their order and four-space
    // indentation.
    EXPECT_NE(std::string::npos,
              document.find("    <HistoryItems />\n    <UnsupportedCreatorName></UnsupportedCreatorName>"));
    // Starting from a populated object matters: with a default Case the three checks below would
    // pass even if the reader ignored the empty elements.
    Case read = Populated<Case>();
    ReadDocument(document, "Case", read);
    EXPECT_FALSE(read.DefaultGuideFamilyId);
    EXPECT_FALSE(read.TkrOrderInformation);
    EXPECT_TRUE(read.ModificationHistory.HistoryItems.empty());
}

TEST(CaseDocument, UnreadableOptionalContentLeavesTheFieldEmpty)
{
    Case withOptionals = CaseWithIdsOnly();
    withOptionals.DefaultGuideFamilyId = IdNumber(4);
    withOptionals.TkrOrderInformation.emplace();
    // UlmOrderId stays empty on purpose. It is written as an open and close pair, which the second
    // read below removes.
    withOptionals.TkrOrderInformation->TkrOrderId = "T";
    const std::string document = WriteDocument("Case", withOptionals);
    EXPECT_NE(std::string::npos, document.find("<UlmOrderId></UlmOrderId>"));

    Case read;
    // An optional whose content cannot be read is dropped without an exception, and the other
    // optional is still read.
    ReadDocument(Replace(document, IdNumber(4).GetValue(), "not an id"), "Case", read);
    EXPECT_FALSE(read.DefaultGuideFamilyId);
    ASSERT_TRUE(read.TkrOrderInformation);
    EXPECT_EQ("T", read.TkrOrderInformation->TkrOrderId);

    // The same object is read into again, so both optionals must flip. Losing one child element
    // empties the whole order record, although TkrOrderId is still in the text, and the id that
    // was empty after the first read is filled again.
    ReadDocument(Replace(document, "<UlmOrderId></UlmOrderId>", ""), "Case", read);
    EXPECT_FALSE(read.TkrOrderInformation);
    EXPECT_TRUE(read.DefaultGuideFamilyId);
}

TEST(CaseDocument, WrongRootNamesTheExpectedAndTheFoundElement)
{
    const std::string document = WriteDocument("Case", CaseWithIdsOnly());
    // Only the end tag changes: the document does not parse, and the first field fails.
    EXPECT_EQ("Cannot get child deserializer, path: /Id", ReadError<Case>(Replace(document, "Case>", "Kase>")));
    // Here the document is well formed and just the requested root differs, so the root name check
    // reports the error before any field is looked up.
    EXPECT_EQ("Wrong root element: expected 'Planning', found 'Case'", ReadError<Case>(document, "Planning"));
}

TEST(CaseDocument, UnsetProductTypeRefusesToWrite)
{
    Case value = CaseWithIdsOnly();
    // The new history item has no product type. Without this line the list would be empty and the
    // Case would write without error.
    value.ModificationHistory.HistoryItems.emplace_back();
    EXPECT_EQ("Unknown enum value.", WriteError(value));
}

TEST(CaseDocument, ProductRecordsCompareAllThreeFields)
{
    ModificationHistory::ProductInfo first;
    first.ProductType = ProductType::EditionHotel;
    first.Version = Version(2, 2, 0, 115);
    first.Language = "English";
    ModificationHistory::ProductInfo second = first;
    EXPECT_TRUE(first == second);
    // Just the last version number differs, 116 against 115, so the comparison has to reach all
    // four parts.
    second.Version = Version(2, 2, 0, 116);
    EXPECT_TRUE(first != second);
    second = first;
    // The language comparison is case-sensitive. Copying first into second before each change
    // keeps the records different in one field at a time.
    second.Language = "english";
    EXPECT_TRUE(first != second);
    second = first;
    second.ProductType = ProductType::EditionGolf;
    EXPECT_FALSE(first == second);
}

TEST(PlanningDocument, MissingScanTransformNamesItsPath)
{
    const std::string document = WriteDocument("Planning", PlanningWithJaw());
    // The element is rebuilt from its own text so that the exact fragment can be cut out without
    // repeating the matrix here. Unlike the optionals of a Case, a missing transform is an error.
    const std::string transform =
        "<ScanTransform>" + ElementText(document, "/Planning/ScanTransform") + "</ScanTransform>";
    EXPECT_EQ("Cannot get child deserializer, path: /Planning/ScanTransform",
              ReadError<Planning>(Replace(document, transform, "")));
}

TEST(PlanningDocument, TransformGoldenTexts)
{
    Planning planning = PlanningWithJaw();
    EXPECT_EQ("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
              ElementText(WriteDocument("Planning", planning), "/Planning/ScanTransform"));
    // The translation lands in the 13th to 15th numbers, so the matrix is stored column by column,
    // with the last column holding 10 20 30 1.
    planning.ScanTransform = vek::Matrix<double>::Translate(10.0, 20.0, 30.0);
    EXPECT_EQ("1 0 0 0 0 1 0 0 0 0 1 0 10 20 30 1",
              ElementText(WriteDocument("Planning", planning), "/Planning/ScanTransform"));
}

TEST(PlanningDocument, MatrixNeedsSixteenNumbers)
{
    const std::string document = WriteDocument("Planning", PlanningWithJaw());
    // Dropping one zero leaves fifteen numbers, which is too few.
    EXPECT_EQ("Failed to parse matrix value",
              ReadError<Planning>(Replace(document, "0 0 0 0 1</ScanTransform>", "0 0 0 1</ScanTransform>")));
    // The count of tokens is still sixteen, but the 15th is not a number.
    EXPECT_EQ("Failed to parse matrix value",
              ReadError<Planning>(Replace(document, "0 0 0 0 1</ScanTransform>", "0 0 0 x 1</ScanTransform>")));
    Planning read;
    // The text now holds eighteen numbers, and the surplus 7 and 8 are ignored. The 5 is the 15th
    // number, index 14 = 3 * 4 + 2, which is column 3, row 2 in column order.
    ReadDocument(Replace(document, "0 0 0 0 1</ScanTransform>", "0 0 0 5 1 7 8</ScanTransform>"), "Planning", read);
    EXPECT_EQ(5.0, read.ScanTransform(2, 3));
}

TEST(PlanningDocument, ReferencesAreWrittenInTypeOrderAndCollapse)
{
    Planning planning = PlanningWithJaw();
    // Listed as Scan, Bone, Abutment, with ids rising in that order, so neither the insertion
    // order nor the id order gives the expected Abutment, Bone, Scan.
    planning.ObjectReferences = {ObjectReference(IdNumber(6), "Scan"), ObjectReference(IdNumber(7), "Bone"),
                                 ObjectReference(IdNumber(8), "Abutment")};
    const std::string document = WriteDocument("Planning", planning);
    const std::size_t abutment = document.find("<Type>Abutment</Type>");
    const std::size_t bone = document.find("<Type>Bone</Type>");
    const std::size_t scan = document.find("<Type>Scan</Type>");
    EXPECT_LT(abutment, bone);
    EXPECT_LT(bone, scan);
    // A missing Scan would give npos, the largest value, and still satisfy the comparison above,
    // so it needs a check of its own. A missing Abutment or Bone already fails there.
    EXPECT_NE(std::string::npos, scan);

    const std::string item = "<ObjectReference>\n      <Id>" + IdNumber(7).GetValue() +
                             "</Id>\n      <Type>Bone</Type>\n    </ObjectReference>";
    ASSERT_NE(std::string::npos, document.find(item));
    Planning read;
    // The Bone reference now appears twice, four items in all, and reading keeps three. Writing
    // the result again must give the original text.
    ReadDocument(Replace(document, item, item + item), "Planning", read);
    EXPECT_EQ(3u, read.ObjectReferences.size());
    EXPECT_EQ(document, WriteDocument("Planning", read));
}

TEST(PlanningDocument, ImageIndicesReadAsAnAscendingSet)
{
    const std::string document = WriteDocument("Planning", PlanningWithJaw());
    Planning read;
    // The items 5, 3, 5 are read as {3, 5}: the order in the file is not kept and the duplicate is
    // dropped without an error.
    ReadDocument(Replace(document, "<ImageIndices />",
                         "<ImageIndices><ImageIndex>5</ImageIndex><ImageIndex>3</ImageIndex>"
                         "<ImageIndex>5</ImageIndex></ImageIndices>"),
                 "Planning", read);
    EXPECT_EQ((std::set<std::uint64_t>{3, 5}), read.ImageIndices);
}

TEST(PlanningDocument, UnsetJawRefusesToWrite)
{
    Planning planning = PlanningWithJaw();
    planning.JawType = JawType::NotSet;
    EXPECT_EQ("Unknown enum value.", WriteError(planning));
}

TEST(PatientDocument, DefaultPatientTexts)
{
    Patient patient;
    patient.Id = IdNumber(2);
    const std::string document = WriteDocument("Patient", patient);
    EXPECT_EQ("-1 undefined", ElementText(document, "/Patient/Age"));
    EXPECT_EQ("undefined", ElementText(document, "/Patient/Sex"));
    // A populated target shows that the "undefined" texts are read as values that overwrite an
    // earlier age, sex and name.
    Patient read = Populated<Patient>();
    ReadDocument(document, "Patient", read);
    EXPECT_EQ(Age(), read.Age);
    EXPECT_EQ(Sex::Undefined, read.Sex);
    EXPECT_EQ("", read.Name);
}

} // namespace
