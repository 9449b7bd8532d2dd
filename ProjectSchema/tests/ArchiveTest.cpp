/*
 * Fixes the behaviour of the document archive: the exact text written, what reading tolerates, and
 * the wording of its errors. Many tests start from one valid body, replace a single element in it
 * and compare the record or the error message that results. The later ones drive Serializer and
 * Deserializer directly to cover navigation, paths and saving.
 */
#include "DocumentHelpers.h"

#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/NamedContainer.h"
#include "ProjectSchema/NamedValue.h"
#include "ProjectSchema/Process.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace vantorel;
using vantorel::io::Deserializer;
using vantorel::io::MakeNamedContainer;
using vantorel::io::MakeNamedValue;
using vantorel::io::Serializer;
using vantorel::schema_test::ReadDocument;

// A small record of every generic member, written like the schema's own records.
struct Sample
{
    int Count = 0;
    vek::optional<double> Factor;
    std::vector<int> Items;
    std::set<unsigned long> Indices;
    // The array's size is part of the format: reading demands exactly two Half elements.
    std::array<std::string, 2> Pair;
};

// Record is Sample const when writing and Sample when reading, so one list of elements serves
// both.
template <class Archive, class Record> void Visit(Archive& io_archive, Record& io_record)
{
    io::Process(io_archive, MakeNamedValue("Count", io_record.Count));
    io::Process(io_archive, MakeNamedValue("Factor", io_record.Factor));
    io::Process(io_archive, MakeNamedContainer("Items", "Item", io_record.Items));
    io::Process(io_archive, MakeNamedContainer("Indices", "Index", io_record.Indices));
    io::Process(io_archive, MakeNamedContainer("Pair", "Half", io_record.Pair));
}

void Process(Serializer& io_archive, Sample const& i_value)
{
    Visit(io_archive, i_value);
}

void Process(Deserializer& io_archive, Sample& o_value)
{
    Visit(io_archive, o_value);
}

std::string WriteSample(Sample const& i_sample)
{
    std::ostringstream stream;
    {
        // The inner block ends the serializer's life before the text is fetched, because its
        // destructor is what saves the document here.
        Serializer serializer(stream, "Sample");
        Process(serializer, i_sample);
    }
    return stream.str();
}

// io_sample may come prefilled, which lets a test show that reading replaces earlier content and
// does not add to it.
Sample ReadSample(std::string const& i_text, Sample io_sample = Sample())
{
    std::istringstream stream(i_text);
    Deserializer deserializer(stream, "Sample", 2);
    Process(deserializer, io_sample);
    return io_sample;
}

// Returns the message, or "no error" when the text unexpectedly loads, so that either outcome
// shows up as a plain text mismatch. Exceptions not derived from std::runtime_error escape and
// fail the test.
std::string ArchiveReadError(std::string const& i_text)
{
    try {
        ReadSample(i_text);
    } catch (std::runtime_error const& error) {
        return error.what();
    }
    return "no error";
}

// The tests replace pieces of this by exact spelling, so a change here has to be repeated in them.
std::string const kSampleBody = "<Count>3</Count><Factor>0.5</Factor>"
                                "<Items><Item>1</Item><Item>2</Item></Items>"
                                "<Indices><Index>5</Index></Indices>"
                                "<Pair><Half>a</Half><Half>b</Half></Pair>";

std::string SampleWith(std::string const& i_body)
{
    return "<Sample>" + i_body + "</Sample>";
}

std::string Replace(std::string i_text, std::string const& i_from, std::string const& i_to)
{
    std::size_t const at = i_text.find(i_from);
    // Without this check a misspelt i_from would leave the text unchanged and the test would
    // examine the wrong document. The condition after it is still needed, since EXPECT_NE does not
    // stop and replacing at npos would throw. Only the first match is replaced.
    EXPECT_NE(std::string::npos, at) << i_from;
    if (at != std::string::npos)
        i_text.replace(at, i_from.size(), i_to);
    return i_text;
}

TEST(Archive, WrittenDocumentHasDeclarationAndTwoSpaceIndentation)
{
    Sample sample;
    sample.Count = 3;
    sample.Items = {1, 2};
    // Factor and Indices stay unset on purpose: an absent optional and an empty container are
    // written as one self-closing tag, while the empty second Half keeps its opening and closing
    // tags.
    sample.Pair = {"a", ""};
    EXPECT_EQ("<?xml version=\"1.0\"?>\n"
              "<Sample>\n"
              "  <Count>3</Count>\n"
              "  <Factor />\n"
              "  <Items>\n"
              "    <Item>1</Item>\n"
              "    <Item>2</Item>\n"
              "  </Items>\n"
              "  <Indices />\n"
              "  <Pair>\n"
              "    <Half>a</Half>\n"
              "    <Half></Half>\n"
              "  </Pair>\n"
              "</Sample>\n",
              WriteSample(sample));
}

TEST(Archive, ReadingBackYieldsAnEqualRecord)
{
    Sample sample;
    sample.Count = -4;
    // 0.1 has no exact binary form, so the comparison below holds only if enough digits are
    // written.
    sample.Factor = 0.1;
    // Unsorted, to show that a vector keeps its order.
    sample.Items = {3, 1, 2};
    sample.Indices = {9, 2};
    sample.Pair = {"first", "second"};
    Sample const read = ReadSample(WriteSample(sample));
    EXPECT_EQ(sample.Count, read.Count);
    EXPECT_EQ(sample.Factor, read.Factor);
    EXPECT_EQ(sample.Items, read.Items);
    EXPECT_EQ(sample.Indices, read.Indices);
    EXPECT_EQ(sample.Pair, read.Pair);
}

TEST(Archive, ElementOrderAndUnknownElementsDoNotMatter)
{
    Sample const read = ReadSample(SampleWith("<Unknown>x</Unknown>"
                                              "<Pair><Half>a</Half><Half>b</Half></Pair>"
                                              "<Indices><Index>5</Index></Indices>"
                                              "<Items><Item>1</Item><Item>2</Item></Items>"
                                              "<Factor>0.5</Factor><Count>3</Count><Count>4</Count>"));
    // Count occurs twice in the text, as 3 and then 4; the first one is taken.
    EXPECT_EQ(3, read.Count);
    EXPECT_EQ(0.5, read.Factor);
    EXPECT_EQ((std::vector<int>{1, 2}), read.Items);
}

TEST(Archive, MissingElementsNameTheirPath)
{
    EXPECT_EQ("Cannot get child deserializer, path: /Sample/Count",
              ArchiveReadError(SampleWith(Replace(kSampleBody, "<Count>3</Count>", ""))));
    // An optional value still needs its element. Absence is expressed by an empty element, not by
    // leaving the element out.
    EXPECT_EQ("Cannot get child deserializer, path: /Sample/Factor",
              ArchiveReadError(SampleWith(Replace(kSampleBody, "<Factor>0.5</Factor>", ""))));
    // A missing container has its own wording.
    EXPECT_EQ("Cannot get container deserializer, path: /Sample/Items",
              ArchiveReadError(SampleWith(Replace(kSampleBody, "<Items><Item>1</Item><Item>2</Item></Items>", ""))));
}

TEST(Archive, ADocumentOfAnotherTypeNamesTheExpectedAndTheFoundRoot)
{
    EXPECT_EQ("Wrong root element: expected 'Sample', found 'Other'",
              ArchiveReadError("<Other>" + kSampleBody + "</Other>"));
    // The root name is compared with regard to case.
    EXPECT_EQ("Wrong root element: expected 'Sample', found 'sample'",
              ArchiveReadError("<sample>" + kSampleBody + "</sample>"));
    // No document at all still fails on the first field.
    EXPECT_EQ("Cannot get child deserializer, path: /Count", ArchiveReadError(""));
    EXPECT_EQ("Cannot get child deserializer, path: /Count", ArchiveReadError("<!-- only a comment -->"));
}

TEST(Archive, TruncatedDocumentReadsNothing)
{
    std::string const whole = SampleWith(kSampleBody);
    // Shows that the whole text loads, so the errors below come from the cut alone. Dropping the
    // last 12 characters removes "ir></Sample>" and ends the text inside the closing tag of Pair.
    EXPECT_EQ(3, ReadSample(whole).Count);
    // The parser keeps the part before the cut, which must not load as a shortened record.
    EXPECT_EQ("Cannot get child deserializer, path: /Count", ArchiveReadError(whole.substr(0, whole.size() - 12)));
    // The first 30 characters end in "<Facto", after a complete Count. Count is still reported as
    // missing, so nothing of the damaged document is used.
    EXPECT_EQ("Cannot get child deserializer, path: /Count", ArchiveReadError(whole.substr(0, 30)));
}

TEST(Archive, OptionalElementsReadAsAbsentWhenTheirContentDoesNot)
{
    Sample previous;
    // A value from before the read, to show that it is cleared and not left standing.
    previous.Factor = 7.0;
    EXPECT_FALSE(ReadSample(SampleWith(Replace(kSampleBody, "<Factor>0.5</Factor>", "<Factor/>")), previous).Factor);
    // Text that is no number makes an optional absent, whereas the same in a plain number such as
    // Count is an error.
    EXPECT_FALSE(
        ReadSample(SampleWith(Replace(kSampleBody, "<Factor>0.5</Factor>", "<Factor>abc</Factor>")), previous).Factor);
    EXPECT_EQ(0.5, ReadSample(SampleWith(kSampleBody)).Factor);
}

TEST(Archive, EmptyFieldsReadAsEmptyTextButFailAsNumbers)
{
    EXPECT_EQ("Failed to parse arithmetic value",
              ArchiveReadError(SampleWith(Replace(kSampleBody, "<Count>3</Count>", "<Count></Count>"))));
    // Content made only of blanks reads as empty text.
    EXPECT_EQ("", ReadSample(SampleWith(Replace(kSampleBody, "<Half>a</Half>", "<Half>  </Half>"))).Pair[0]);
}

TEST(Archive, ContainersReadItemsInDocumentOrder)
{
    Sample previous;
    // Earlier items, which must be gone after reading an empty container.
    previous.Items = {8, 9};
    previous.Indices = {4};
    Sample const empty =
        ReadSample(SampleWith(Replace(Replace(kSampleBody, "<Items><Item>1</Item><Item>2</Item></Items>", "<Items/>"),
                                      "<Indices><Index>5</Index></Indices>", "<Indices><Other>3</Other></Indices>")),
                   previous);
    EXPECT_TRUE(empty.Items.empty());
    EXPECT_TRUE(empty.Indices.empty());

    // Other is skipped and the repeated 4 is kept, giving 4, 2, 4.
    Sample const mixed =
        ReadSample(SampleWith(Replace(kSampleBody, "<Items><Item>1</Item><Item>2</Item></Items>",
                                      "<Items><Item>4</Item><Other>9</Other><Item>2</Item><Item>4</Item></Items>")));
    EXPECT_EQ((std::vector<int>{4, 2, 4}), mixed.Items);
}

TEST(Archive, SetItemsCollapseAndSort)
{
    // The items 5, 3, 5 end up as 3, 5, because the target is a std::set.
    Sample const read = ReadSample(SampleWith(Replace(kSampleBody, "<Indices><Index>5</Index></Indices>",
                                                      "<Indices><Index>5</Index><Index>3</Index><Index>5</Index>"
                                                      "</Indices>")));
    EXPECT_EQ((std::set<unsigned long>{3, 5}), read.Indices);
}

TEST(Archive, FixedSizeContainerNeedsExactlyItsItemCount)
{
    std::string const pair = "<Pair><Half>a</Half><Half>b</Half></Pair>";
    // One item too few fails, and so does one too many below; the array is neither padded nor cut.
    EXPECT_EQ("Children count mismatch for fixed size container.",
              ArchiveReadError(SampleWith(Replace(kSampleBody, pair, "<Pair><Half>a</Half></Pair>"))));
    EXPECT_EQ("Children count mismatch for fixed size container.",
              ArchiveReadError(
                  SampleWith(Replace(kSampleBody, pair, "<Pair><Half>a</Half><Half>b</Half><Half>c</Half></Pair>"))));
    // Only elements with the item's name count, so Other between the halves does no harm.
    Sample const read =
        ReadSample(SampleWith(Replace(kSampleBody, pair, "<Pair><Half>a</Half><Other/><Half>b</Half></Pair>")));
    EXPECT_EQ("a", read.Pair[0]);
    EXPECT_EQ("b", read.Pair[1]);
}

TEST(Archive, ItemErrorsPassThrough)
{
    // The container adds nothing to an item's error, so the message carries no path.
    EXPECT_EQ("Failed to parse arithmetic value",
              ArchiveReadError(SampleWith(Replace(kSampleBody, "<Item>2</Item>", "<Item>x</Item>"))));
}

TEST(Archive, ReaderNavigation)
{
    // The children A, B, A, C let the sibling moves below tell "next of any name" from "next of
    // this name".
    std::istringstream stream("<Root><A>1</A><B>x</B><A>2</A><C><D>deep</D></C></Root>");
    Deserializer root(stream, "Root", 5);
    EXPECT_EQ("/Root", root.GetPath());
    EXPECT_EQ(5, root.GetProjectSchemaVersion());
    EXPECT_EQ(2u, root.GetChildrenCount("A"));
    EXPECT_EQ(0u, root.GetChildrenCount("Z"));
    // A missing child is a null pointer here, not an exception; callers have to test for it.
    EXPECT_EQ(nullptr, root.GetChild("Z"));

    std::string text;
    // A path with "/" reaches nested elements in one call.
    EXPECT_TRUE(root.Read(text, "C/D"));
    EXPECT_EQ("deep", text);
    EXPECT_FALSE(root.Read(text, "C/Z"));

    auto children = root.GetChildren("A");
    ASSERT_EQ(2u, children.size());
    ASSERT_TRUE(children[1]->Read(text));
    EXPECT_EQ("2", text);
    // Children carry the schema version given to the root.
    EXPECT_EQ(5, children[1]->GetProjectSchemaVersion());

    auto walker = root.GetChild("A");
    EXPECT_EQ("/Root/A", walker->GetPath());
    // An empty name matches any sibling, so this goes from the first A to B.
    EXPECT_TRUE(walker->MoveToNextSibling(""));
    ASSERT_TRUE(walker->Read(text));
    EXPECT_EQ("x", text);
    // Back from B to the first A; the next move then passes over B to the second A.
    EXPECT_TRUE(walker->MoveToPreviousSibling("A"));
    EXPECT_TRUE(walker->MoveToNextSibling("A"));
    walker->Read(text);
    EXPECT_EQ("2", text);
    // A failed move does not stay where it was: the walker is left on no element, with an empty
    // path and nothing to read.
    EXPECT_FALSE(walker->MoveToNextSibling("A"));
    EXPECT_EQ("", walker->GetPath());
    EXPECT_FALSE(walker->Read(text));
    // Readers made before a move are unaffected by it.
    ASSERT_TRUE(children[0]->Read(text));
    EXPECT_EQ("1", text);
}

TEST(Archive, ReaderTakesTextOrCdata)
{
    std::istringstream stream("<Root><A><![CDATA[<raw> & text]]></A><B><Inner/></B></Root>");
    Deserializer root(stream, "Root", 2);
    std::string text = "old";
    EXPECT_TRUE(root.Read(text, "A"));
    EXPECT_EQ("<raw> & text", text);
    // B holds an element but no text. Reading it succeeds and replaces the earlier text with an
    // empty one.
    EXPECT_TRUE(root.Read(text, "B"));
    EXPECT_EQ("", text);
}

TEST(Archive, WriterPaths)
{
    std::ostringstream stream;
    Serializer root(stream, "Root");
    auto child = root.AppendChild("Child");
    auto grandChild = child->AppendChild("Grand");
    EXPECT_EQ("/Root", root.GetPath());
    EXPECT_EQ("/Root/Child/Grand", grandChild->GetPath());
    // Tested while root is alive, since its destruction would save the document.
    EXPECT_TRUE(stream.str().empty()) << "nothing reaches the stream before the document is saved";
}

TEST(Archive, ExplicitSaveReportsTheStreamAndIsNotRepeated)
{
    std::ostringstream stream;
    {
        Serializer serializer(stream, "Root");
        serializer.Write("Name", "value");
        EXPECT_TRUE(serializer.Save());
        // A second Save again reports success but writes nothing, and neither does the destructor
        // at the end of the block; the text compared below holds the document once.
        EXPECT_TRUE(serializer.Save());
        // Only the root serializer may save; a child throws.
        EXPECT_THROW(serializer.AppendChild("Child")->Save(), std::logic_error);
    }
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<Root>\n  <Name>value</Name>\n</Root>\n", stream.str());
}

// A stream buffer that refuses every byte, like a full disk.
class RefusingBuffer : public std::streambuf
{
protected:
    // The buffer has no put area, so each byte arrives here, and returning eof tells the stream
    // that the write failed.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(Archive, SaveIntoAFailingStreamReportsFailure)
{
    RefusingBuffer buffer;
    std::ostream stream(&buffer);
    Serializer serializer(stream, "Root");
    serializer.Write("Name", "value");
    // With the stream's default exception mask the failure arrives as a return value.
    EXPECT_FALSE(serializer.Save());
}

TEST(Archive, DestructorSavesIntoAFailingStreamWithoutThrowing)
{
    RefusingBuffer buffer;
    std::ostream stream(&buffer);
    // Now the stream itself throws on failure. An exception leaving the destructor would terminate
    // the program, so the serializer has to keep it in.
    stream.exceptions(std::ios_base::badbit | std::ios_base::failbit);
    // The braces make the serializer's destruction part of the checked statement.
    EXPECT_NO_THROW({
        Serializer serializer(stream, "Root");
        serializer.Write("Name", "value");
    });
}

TEST(Archive, DisplayableRecordPathInError)
{
    Displayable displayable;
    std::string const text = vantorel::schema_test::WriteDocument("Displayable", displayable);
    // Relies on a default Displayable being written with an opacity of 1; Replace fails the test
    // if that changes.
    std::string const withoutOpacity = Replace(text, "<Opacity>1</Opacity>", "");
    try {
        ReadDocument(withoutOpacity, "Displayable", displayable);
        // Reached only if reading succeeds, which would otherwise pass unnoticed.
        ADD_FAILURE() << "read without Opacity";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Cannot get child deserializer, path: /Displayable/Opacity", error.what());
    }
}

} // namespace
