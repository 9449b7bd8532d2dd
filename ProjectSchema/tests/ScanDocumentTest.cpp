/*
 * Checks how a Scan, with its nested configuration, sizes, ranges and lists, is written and read.
 * Cases start from a minimal or a fully populated scan, write it, and where needed edit the text
 * with Replace or Without before reading it again. Reading replaces old list contents, keeps
 * element order and treats missing elements as errors with a path. Writing refuses an unset
 * compression type, an invalid slice image id and a size that is not a number, instead of
 * producing a document that later fails to load.
 */
#include "DocumentHelpers.h"
#include "SchemaObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace vantorel;
using namespace vantorel::schema_test;
using Size2i = vek::Size<int, 2>;

// The smallest scan these tests can write. The compression type has no usable default, and
// everything not set here keeps its default so that the written defaults can be inspected.
Scan ScanReadyToWrite()
{
    Scan scan;
    scan.Id = IdNumber(5);
    scan.ScannerConfiguration.CompressionType = Scan::CompressionType::Ct;
    return scan;
}

// Removes the first element whose name starts with i_element. The search omits the closing
// bracket, so it would also match an earlier element with a longer name; choose names for which
// that cannot happen. The element has to exist in the document.
std::string Without(const std::string& i_document, const std::string& i_element)
{
    const std::size_t begin = i_document.find("<" + i_element);
    const std::string end = "</" + i_element + ">";
    std::size_t last = i_document.find(end, begin);
    // With no closing tag the element is in its empty form, and the cut ends after the two
    // characters of its slash and bracket.
    last = last == std::string::npos ? i_document.find("/>", begin) + 2 : last + end.size();
    return i_document.substr(0, begin) + i_document.substr(last);
}

TEST(ScanDocument, DefaultScanCannotBeWrittenUntilItsCompressionIsSet)
{
    Scan scan = ScanReadyToWrite();
    // Puts back the default, so that this field is the sole difference from a scan that can be
    // written.
    scan.ScannerConfiguration.CompressionType = Scan().ScannerConfiguration.CompressionType;
    EXPECT_EQ("Unknown enum value.", WriteError(scan));
}

TEST(ScanDocument, DefaultValuesAndEmptyLists)
{
    const std::string document = WriteDocument("Scan", ScanReadyToWrite());
    EXPECT_EQ("RAB", ElementText(document, "/Scan/Orientation"));
    EXPECT_EQ("0 0", ElementText(document, "/Scan/ImageSize"));
    EXPECT_NE(std::string::npos, document.find("  <ContrastFunction />\n"));
    EXPECT_NE(std::string::npos, document.find("  <SliceImages />\n"));
    // Starting from a filled scan shows whether reading empty lists clears the old entries or
    // merely adds nothing to them.
    Scan read = Populated<Scan>();
    ReadDocument(document, "Scan", read);
    EXPECT_TRUE(read.SliceImages.empty()) << "reading replaces the lists";
    EXPECT_TRUE(read.ContrastFunction.empty());
    ExpectSame(ScanReadyToWrite(), read, "Scan");
}

TEST(ScanDocument, SizeTexts)
{
    Scan scan = Populated<Scan>();
    // 0.3 has no exact double, and seventeen digits give 0.29999999999999999 for each component,
    // separated by one blank.
    scan.PixelSize = vek::Size<double, 2>(0.3, 0.3);
    const std::string document = WriteDocument("Scan", scan);
    EXPECT_EQ("0.29999999999999999 0.29999999999999999", ElementText(document, "/Scan/PixelSize"));
    EXPECT_EQ("512 400", ElementText(document, "/Scan/ImageSize"));

    const std::string imageSize = "<ImageSize>512 400</ImageSize>";
    Scan read;
    // Zero is a legal component, and a third number is ignored. A negative component or a missing
    // second one stops the read, each with its own message.
    ReadDocument(Replace(document, imageSize, "<ImageSize>512 0</ImageSize>"), "Scan", read);
    EXPECT_EQ(Size2i(512, 0), read.ImageSize);
    ReadDocument(Replace(document, imageSize, "<ImageSize>512 512 7</ImageSize>"), "Scan", read);
    EXPECT_EQ(Size2i(512, 512), read.ImageSize);
    EXPECT_EQ("None of the components of i_size can be strictly negative!",
              ReadError<Scan>(Replace(document, imageSize, "<ImageSize>512 -1</ImageSize>")));
    EXPECT_EQ("Failed to parse vector value",
              ReadError<Scan>(Replace(document, imageSize, "<ImageSize>512</ImageSize>")));
    EXPECT_EQ("Failed to parse vector value", ReadError<Scan>(Replace(document, imageSize, "<ImageSize/>")));
}

TEST(ScanDocument, SlicesAndControlPointsKeepTheirOrder)
{
    const Scan scan = Populated<Scan>();
    const std::string document = WriteDocument("Scan", scan);
    Scan read;
    // The unknown element inside the list is skipped and does not become a fourth slice.
    ReadDocument(Replace(document, "<SliceImages>", "<SliceImages><Other>1</Other>"), "Scan", read);
    ASSERT_EQ(3u, read.SliceImages.size());
    EXPECT_EQ(10.0, read.SliceImages[0].TablePosition);
    EXPECT_EQ(12.5, read.SliceImages[1].TablePosition);
    // The positions run 10, 12.5, 11, so the reader must not sort slices by table position.
    EXPECT_EQ(11.0, read.SliceImages[2].TablePosition);
    // The first bound is larger than the second and stays so; the range is not put in order on
    // reading.
    EXPECT_EQ(vek::Range<int>(3000, -1000), read.ContrastGrayValuesRange);
}

TEST(ScanDocument, EveryElementIsRequired)
{
    const std::string document = WriteDocument("Scan", Populated<Scan>());
    // The path leads through the nested configuration to the absent element. A missing list is
    // reported as a container instead of a child.
    EXPECT_EQ("Cannot get child deserializer, path: /Scan/ScannerConfiguration/OriginOrientation",
              ReadError<Scan>(Without(document, "OriginOrientation")));
    EXPECT_EQ("Cannot get child deserializer, path: /Scan/LabInformation",
              ReadError<Scan>(Without(document, "LabInformation")));
    EXPECT_EQ("Cannot get container deserializer, path: /Scan/SliceImages",
              ReadError<Scan>(Without(document, "SliceImages")));
    EXPECT_EQ("Cannot get child deserializer, path: /Scan/OriginalGrayValuesRange/Upper",
              ReadError<Scan>(Replace(document, "<Upper>3071</Upper>", "")));
    EXPECT_EQ("Unknown enum name.",
              ReadError<Scan>(Replace(document, "<CompressionType>min<", "<CompressionType>MIN<")));
    EXPECT_EQ("Failed to parse valid Uuid value from text",
              ReadError<Scan>(Replace(document, IdNumber(51).GetValue(), "slice")));
}

TEST(ScanDocument, WritingRefusesValuesThatCouldNotBeReadBack)
{
    Scan scan = Populated<Scan>();
    // The reported path has no index, so it does not tell that the second slice is the faulty one.
    scan.SliceImages[1].ImageId = Uuid();
    EXPECT_EQ("Cannot write invalid Uuid value, path: /Scan/SliceImages/SliceImage/ImageId", WriteError(scan));
    // Starts from a fresh scan, since the invalid image id would otherwise still be there and
    // could be reported instead.
    scan = Populated<Scan>();
    // NaN would be written as a word that numeric extraction cannot parse; one bad component is
    // enough to refuse the whole size.
    scan.PixelSize = vek::Size<double, 2>(std::numeric_limits<double>::quiet_NaN(), 0.3);
    EXPECT_EQ("Cannot write size that is not a number, path: /Scan/PixelSize", WriteError(scan));
}

} // namespace
