/*
 * Pins the exact XML of revisions and fragment descriptions, and how tolerant their readers are.
 * Ids depend on the written bytes, so the writer has one canonical form with sorted names, fixed
 * escaping and no whitespace, while the readers also take indented or extended documents. An id is
 * always recalculated from the parsed values, which is why a reformatted document keeps its id.
 * The remaining tests cover the name index behind the revisions: entries are set once, ordered by
 * byte and empty after a move.
 */
#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/Internal/FragmentInfoSerializerXml.h"
#include "vek/revisions/Internal/ProjectRevisionSerializerXml.h"
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/ProjectRevisionInfo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using vek::internal::FragmentInfoSerializerXml;
using vek::internal::ProjectRevisionSerializerXml;

// Makes an id from any text without a store. Equal texts give equal ids, so expected values can be
// rebuilt where they are needed.
vek::FragmentId FragmentIdOf(const std::string& i_text)
{
    return vek::FragmentId(vek::Sha256Hash::CalculateHash(i_text));
}

vek::ProjectRevisionId RevisionIdOf(const std::string& i_text)
{
    return vek::ProjectRevisionId(vek::Sha256Hash::CalculateHash(i_text));
}

std::string Serialize(const vek::ProjectRevisionInfo& i_info)
{
    std::ostringstream stream;
    ProjectRevisionSerializerXml::Serialize(i_info, stream);
    return stream.str();
}

vek::ProjectRevisionInfo Deserialize(const std::string& i_document)
{
    std::istringstream stream(i_document);
    return ProjectRevisionSerializerXml::Deserialize(stream);
}

// Names are added out of order and one contains markup characters, so sorting and escaping both
// have to work for the document to come out right.
vek::ProjectRevisionInfo SampleInfo()
{
    vek::FragmentIndex index;
    index.SetNamedFragmentId("b-mesh", FragmentIdOf("mesh"));
    index.SetNamedFragmentId("Planning", FragmentIdOf("planning"));
    index.SetNamedFragmentId("a & <odd> \"name\"", FragmentIdOf("odd"));
    return vek::ProjectRevisionInfo(index, RevisionIdOf("parent"));
}

} // namespace

TEST(RevisionDocument, EmptyRevisionIsThe33ByteDocumentWithTheNullId)
{
    const vek::ProjectRevisionInfo empty;
    EXPECT_EQ("<?xml version=\"1.0\"?><Revision />", Serialize(empty));
    // The declaration takes 21 bytes and the element 12. Even the space before the slash matters:
    // without it the null id would change, and with it the root of each stored history.
    EXPECT_EQ(33u, Serialize(empty).size());
    EXPECT_EQ(vek::NullRevisionId, empty.CalculateId());
    EXPECT_EQ("30e87b8f8b716b5e5fd0f9b0ea7c38ec65020924933b47f29604230157170e89", vek::NullRevisionId.ToString());
}

TEST(RevisionDocument, CanonicalFormAndRoundTrip)
{
    const vek::ProjectRevisionInfo info = SampleInfo();
    const std::string document = Serialize(info);
    // The names were added as b-mesh, Planning, a but are written in byte order: 'P' is 0x50, 'a'
    // 0x61, 'b' 0x62. Ampersands and angle brackets are escaped in the text, quotation marks are
    // not.
    EXPECT_EQ("<?xml version=\"1.0\"?><Revision><Parent>" + RevisionIdOf("parent").ToString() +
                  "</Parent><Index><NamedFragment><Name>Planning</Name><FragmentId>" +
                  FragmentIdOf("planning").ToString() +
                  "</FragmentId></NamedFragment><NamedFragment><Name>a &amp; &lt;odd&gt; \"name\"</Name><FragmentId>" +
                  FragmentIdOf("odd").ToString() +
                  "</FragmentId></NamedFragment><NamedFragment><Name>b-mesh</Name><FragmentId>" +
                  FragmentIdOf("mesh").ToString() + "</FragmentId></NamedFragment></Index></Revision>",
              document)
        << "upper case sorts before lower case, names are escaped";
    EXPECT_EQ(info, Deserialize(document));
    EXPECT_EQ(info.CalculateId(), Deserialize(document).CalculateId());

    // An empty index is left out of the document entirely, but the parent is still written. This
    // is therefore a different revision from the empty one, which has no parent.
    const vek::ProjectRevisionInfo parentOnly(vek::FragmentIndex(), vek::NullRevisionId);
    EXPECT_EQ("<?xml version=\"1.0\"?><Revision><Parent>" + vek::NullRevisionId.ToString() + "</Parent></Revision>",
              Serialize(parentOnly));
    EXPECT_EQ(parentOnly, Deserialize(Serialize(parentOnly)));
    EXPECT_NE(parentOnly.CalculateId(), vek::ProjectRevisionInfo().CalculateId());
}

TEST(RevisionDocument, IndentedDocumentReadsToTheSameId)
{
    const vek::ProjectRevisionInfo info = SampleInfo();
    std::ostringstream indented;
    std::istringstream canonical(Serialize(info));

    {
        std::string text = canonical.str();
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Breaks a line only where one tag directly follows another. Text inside names and ids
            // stays untouched, and since names are escaped they can't contain such a pair. The
            // test for i > 0 keeps the look back inside the string.
            if (text[i] == '<' && i > 0 && text[i - 1] == '>') {
                out += "\n    ";
            }
            out += text[i];
        }
        indented << out << "\n";
    }
    const vek::ProjectRevisionInfo read = Deserialize(indented.str());
    EXPECT_EQ(info, read);
    // The bytes differ from the canonical document, so the ids can match only if they are
    // calculated from the parsed values.
    EXPECT_EQ(info.CalculateId(), read.CalculateId());
}

TEST(RevisionDocument, ReadingEdgeCases)
{
    const std::string parent = "<Parent>" + vek::NullRevisionId.ToString() + "</Parent>";
    const std::string id = FragmentIdOf("x").ToString();

    // The index has an entry here, so equality with a default info shows that it is dropped and
    // not merely empty.
    EXPECT_EQ(vek::ProjectRevisionInfo(), Deserialize("<Revision><Index><NamedFragment><Name>n</Name><FragmentId>" +
                                                      id + "</FragmentId></NamedFragment></Index></Revision>"))
        << "without Parent the document is the empty revision";
    // The writer never produces an empty Index element, but the reader accepts one.
    EXPECT_TRUE(Deserialize("<Revision>" + parent + "<Index/></Revision>").GetIndex().IsEmpty());
    // An empty Name element is a usable name, unlike a missing one, which is an error. Unknown
    // elements are skipped, both inside the index and after it.
    const auto emptyName = Deserialize("<Revision>" + parent + "<Index><NamedFragment><Name/><FragmentId>" + id +
                                       "</FragmentId></NamedFragment><Other/></Index><Unknown/></Revision>");
    EXPECT_TRUE(emptyName.GetIndex().HasFragmentIdByName(""));
    // The same name twice with the same id counts as one entry. With two different ids it is
    // refused, as the clash in the next test shows.
    const auto repeated = Deserialize("<Revision>" + parent + "<Index><NamedFragment><Name>n</Name><FragmentId>" + id +
                                      "</FragmentId></NamedFragment><NamedFragment><Name>n</Name><FragmentId>" + id +
                                      "</FragmentId></NamedFragment></Index></Revision>");
    EXPECT_EQ(1, std::distance(repeated.GetIndex().begin(), repeated.GetIndex().end()));
}

TEST(RevisionDocument, ReadingFailures)
{
    const std::string parent = "<Parent>" + vek::NullRevisionId.ToString() + "</Parent>";
    const std::string id = FragmentIdOf("x").ToString();
    struct Case
    {
        std::string document;
        std::string message;
    };
    // The message tells how far reading got: text that isn't complete XML, a wrong root element, a
    // bad parent hash, an entry lacking its name or id, or an id that isn't a hash. An empty
    // Parent is a bad hash, not a missing parent.
    const Case cases[] = {
        {"", "stream data not a valid XML document"},
        {"<Revision><Parent>", "stream data not a valid XML document"},
        {"<Revisions />", "stream data not a valid Revision XML document"},
        {"<Revision><Parent>123</Parent></Revision>", "invalid parent revision hash"},
        {"<Revision><Parent/></Revision>", "invalid parent revision hash"},
        {"<Revision>" + parent + "<Index><NamedFragment><Name>n</Name></NamedFragment></Index></Revision>",
         "stream data not a valid Revision XML document"},
        {"<Revision>" + parent + "<Index><NamedFragment><FragmentId>" + id +
             "</FragmentId></NamedFragment></Index></Revision>",
         "stream data not a valid Revision XML document"},
        {"<Revision>" + parent +
             "<Index><NamedFragment><Name>n</Name><FragmentId>xyz</FragmentId>"
             "</NamedFragment></Index></Revision>",
         "invalid fragment id"},
    };
    for (const Case& test : cases) {
        try {
            Deserialize(test.document);
            ADD_FAILURE() << test.document;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(test.message, error.what()) << test.document;
        }
    }
    // Well-formed XML whose two entries give one name different ids. The error is the logic_error
    // of the index, not the runtime_error used for malformed documents, so a caller catching only
    // the latter would miss it.
    const std::string clash = "<Revision>" + parent + "<Index><NamedFragment><Name>n</Name><FragmentId>" + id +
                              "</FragmentId></NamedFragment><NamedFragment><Name>n</Name><FragmentId>" +
                              FragmentIdOf("y").ToString() + "</FragmentId></NamedFragment></Index></Revision>";
    EXPECT_THROW(Deserialize(clash), std::logic_error);

    // The text itself would be readable, so the stream state is the one reason to refuse it. That
    // counts as a wrong argument, not as a bad document.
    std::istringstream failed("<Revision />");
    failed.setstate(std::ios::failbit);
    try {
        ProjectRevisionSerializerXml::Deserialize(failed);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("io_input_stream is no good", error.what());
    }
}

TEST(FragmentIndex, EntriesAreSetOnceAndOrderedByteWise)
{
    vek::FragmentIndex first;
    first.SetNamedFragmentId("b", FragmentIdOf("1"));
    first.SetNamedFragmentId("B", FragmentIdOf("2"));
    // Setting a name again to the id it already has is allowed and changes nothing. A different id
    // throws, and the old entry survives, as the lookup below confirms.
    first.SetNamedFragmentId("b", FragmentIdOf("1"));
    try {
        first.SetNamedFragmentId("b", FragmentIdOf("3"));
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("Attempt to overwrite fragment id for name in use.", error.what());
    }
    EXPECT_EQ(FragmentIdOf("1"), first.GetFragmentIdByName("b"));
    // Upper case comes first ('B' is 0x42, 'b' 0x62). The order must not depend on the locale, or
    // the same index would be written differently on another machine.
    EXPECT_EQ("B", first.begin()->first);

    // Filled in the opposite order, to show that insertion order plays no part in equality.
    vek::FragmentIndex second;
    second.SetNamedFragmentId("B", FragmentIdOf("2"));
    second.SetNamedFragmentId("b", FragmentIdOf("1"));
    EXPECT_EQ(first, second);
    second.RemoveNamedFragmentId("b");
    // Removing a name that isn't there is not an error.
    second.RemoveNamedFragmentId("never there");
    EXPECT_NE(first, second);
    EXPECT_FALSE(second.HasFragmentIdByName("b"));
    try {
        second.GetFragmentIdByName("b");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("No fragment id by that name", error.what());
    }
    vek::FragmentIndex moved(std::move(first));
    // The standard promises only a valid state after a move. Here the source is required to be
    // empty, so reading it is well defined.
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_FALSE(moved.IsEmpty());
}

TEST(FragmentIndex, DiagnosticTextForms)
{
    vek::FragmentIndex index;
    std::ostringstream empty;
    // An empty index stays on one line, while one with entries puts each on a line of its own. The
    // text is for people and isn't read back.
    empty << index;
    EXPECT_EQ("FragmentIndex { }", empty.str());
    index.SetNamedFragmentId("n", FragmentIdOf("1"));
    const vek::ProjectRevisionInfo info(index, vek::NullRevisionId);
    std::ostringstream text;
    text << info;
    EXPECT_EQ("ProjectRevisionInfo { Parent ID: " + vek::NullRevisionId.ToString() +
                  "; Contents: FragmentIndex {\nn: " + FragmentIdOf("1").ToString() + ";\n } }",
              text.str());
    std::ostringstream none;
    none << vek::ProjectRevisionInfo();
    EXPECT_EQ("ProjectRevisionInfo { Parent ID: nullopt; Contents: FragmentIndex { } }", none.str());
}

TEST(ProjectRevisionInfo, MovedFromIsTheEmptyRevision)
{
    vek::ProjectRevisionInfo info = SampleInfo();
    vek::ProjectRevisionInfo taken(std::move(info));
    // A moved-from std::optional still counts as holding a value, so a parent kept in one must be
    // cleared explicitly. Otherwise the source would keep a parent without its index.
    EXPECT_EQ(vek::ProjectRevisionInfo(), info);
    // Move assignment has to reset its source in the same way as the move constructor.
    info = std::move(taken);
    EXPECT_EQ(vek::ProjectRevisionInfo(), taken);
    EXPECT_EQ(SampleInfo(), info);
}

TEST(FragmentInfoDocument, RoundTripAndLengthParsing)
{
    const vek::FragmentInfo info("application/x-mesh; v=\"2\" & more", vek::Sha256Hash::CalculateHash("c"), 1234);
    std::ostringstream written;
    FragmentInfoSerializerXml::Serialize(info, written);
    EXPECT_EQ("<?xml version=\"1.0\"?><Fragment><ContentHash>" + info.GetContentHash().ToString() +
                  "</ContentHash><ContentLength>1234</ContentLength><MimeType>application/x-mesh; v=\"2\" &amp; "
                  "more</MimeType></Fragment>",
              written.str());
    std::istringstream read(written.str());
    EXPECT_EQ(info, FragmentInfoSerializerXml::Deserialize(read));

    const std::string hash = "<ContentHash>" + info.GetContentHash().ToString() + "</ContentHash>";
    // The length is read like strtoll does it: leading blanks are skipped and reading stops at the
    // first character that isn't a digit, so " 12abc" gives 12. The empty MimeType is accepted.
    std::istringstream trailing("<Fragment>" + hash + "<ContentLength> 12abc</ContentLength><MimeType/></Fragment>");
    EXPECT_EQ(12, FragmentInfoSerializerXml::Deserialize(trailing).GetContentLength());

    // Apart from the wrong root, these lack an element or hold an unusable value. A length without
    // digits and one of twenty nines, beyond the 64-bit maximum of about 9.2e18, are both errors
    // and aren't turned into 0 or cut to the maximum. All share one message, so the reader doesn't
    // say which field failed.
    const std::string invalid[] = {
        "<Other/>",
        "<Fragment><ContentLength>1</ContentLength><MimeType/></Fragment>",
        "<Fragment><ContentHash>00</ContentHash><ContentLength>1</ContentLength><MimeType/></Fragment>",
        "<Fragment>" + hash + "<MimeType/></Fragment>",
        "<Fragment>" + hash + "<ContentLength>abc</ContentLength><MimeType/></Fragment>",
        "<Fragment>" + hash + "<ContentLength>99999999999999999999</ContentLength><MimeType/></Fragment>",
        "<Fragment>" + hash + "<ContentLength>1</ContentLength></Fragment>",
    };
    for (const std::string& document : invalid) {
        std::istringstream stream(document);
        try {
            FragmentInfoSerializerXml::Deserialize(stream);
            ADD_FAILURE() << document;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ("stream data not a valid Fragment XML document", error.what()) << document;
        }
    }
    // -1 parses as a number, so the document passes and the FragmentInfo constructor refuses it.
    // That is why the exception type differs from the cases above.
    std::istringstream negative("<Fragment>" + hash + "<ContentLength>-1</ContentLength><MimeType/></Fragment>");
    EXPECT_THROW(FragmentInfoSerializerXml::Deserialize(negative), std::invalid_argument);
    std::istringstream garbage("not xml <");
    try {
        FragmentInfoSerializerXml::Deserialize(garbage);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("stream data not a valid XML document", error.what());
    }
}

TEST(RevisionDocument, ControlCharactersInNamesRoundTrip)
{
    vek::FragmentIndex index;
    // Tab and line feed are written as they are, other control characters as decimal references of
    // at least two digits: 0x01 becomes &#01; and 0x1f becomes &#31;. Strict XML 1.0 parsers
    // reject such references, so the reader has to stay lenient about them.
    index.SetNamedFragmentId(std::string("tab\there\x01\x1f\n"), FragmentIdOf("c"));
    const vek::ProjectRevisionInfo info(index, vek::NullRevisionId);
    const std::string document = Serialize(info);
    EXPECT_NE(std::string::npos, document.find("<Name>tab\there&#01;&#31;\n</Name>"));
    // Comparing ids covers the name byte for byte. If reading lost or changed one control
    // character, the recalculated id would differ.
    EXPECT_EQ(info.CalculateId(), Deserialize(document).CalculateId());
}
