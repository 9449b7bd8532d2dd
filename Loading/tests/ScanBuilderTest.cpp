/*
 * Exercises ScanBuilder on scans stored in a project, from the per-pixel filter up to whole builds
 * that succeed, fail or are cancelled. A test writes a scan record with its slice fragments, may
 * then damage them, and calls open(), which commits the project, opens it and creates the builder.
 * The outcome is read from the image block, from the units and error code in the shared progress,
 * and from the captured log lines. Damage has to be written before open(), and tests that count
 * warnings clear the log after it. The 24-slice tests repeat the checks where slices may finish
 * out of order.
 */
#include "ProjectFixture.h"
#include "RecordingProgress.h"
#include "testsupport/StoredPlanning.h"

#include "Loading/Builders/Registry.h"
#include "Loading/Builders/ScanBuilder.h"
#include "Loading/ErrorCodes.h"

#include "ProjectSchema/Scan.h"
#include "testsupport/LogCapture4cplus.h"
#include "vek/bitmap/FilteredBitmap.h"
#include "vek/bitmap/JpegImageCodec.h"
#include "vek/imaging/IRegularImageBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Loading::Builders::ScanBuilder;
using TestSupport::idNumber;

namespace {

// The expected byte is value / 16, truncated toward zero, modulo 256, so values wrap rather than
// clamp: 4095 gives 255, 4096 gives 256 and wraps to 0, 4112 gives 257 and wraps to 1.
TEST(ScanBuilder, SliceValuesBecomeTheLowByteOfASixteenth)
{
    // Negative values follow the same rule: -1 / 16 truncates to 0, while -16 / 16 is -1, whose
    // low byte is 255. 1e12 / 16 is 62500000000, still beyond 32 bits and a multiple of 256, hence
    // 0.
    const std::vector<std::pair<double, int>> cases{
        {0, 0},  {15, 0},    {16, 1},    {4095, 255}, {4096, 0},  {4111, 0},          {4112, 1},
        {-1, 0}, {-16, 255}, {-32, 254}, {1e12, 0},   {-1e12, 0}, {4294967295.0, 255}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ScanBuilder::filterSliceValue(value), expected) << value;
    // NaN has no integer value and converting it directly is undefined in C++, so its result of 0
    // is pinned separately.
    EXPECT_EQ(ScanBuilder::filterSliceValue(std::numeric_limits<double>::quiet_NaN()), 0);
}

// Builds a 1 x 1 bitmap from the raw bytes of `value`. T must have the size the format stores per
// pixel, because the buffer is exactly sizeof(T) bytes long and nothing here converts the value.
template <typename T> vek::CachedBitmapSource onePixel(vek::PixelFormat format, T value)
{
    std::vector<char> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return vek::CachedBitmapSource::Create(format, bytes, vek::SizePixels(1, 1));
}

TEST(ScanBuilder, FiltersSlicesOfEveryFormat)
{
    // Runs the filter the way a bitmap applies it, through a function pointer, so each source
    // format has to reach filterSliceValue with its sign and full range intact.
    auto filtered = [](const vek::CachedBitmapSource& source) {
        return vek::FilteredBitmap<vek::PixelFormat::UInt8>::Create(source, &ScanBuilder::filterSliceValue)
            .GetPixel(0, 0);
    };
    // Read as unsigned, the bits of -32 would be 65504, and 65504 / 16 = 4094 also ends in 254;
    // the signed reading gives -2 and the same byte.
    EXPECT_EQ(filtered(onePixel<short>(vek::PixelFormat::Int16, -32)), 254);
    EXPECT_EQ(filtered(onePixel<unsigned int>(vek::PixelFormat::UInt32, 4294967295u)), 255);
    EXPECT_EQ(filtered(onePixel<double>(vek::PixelFormat::Double, 1e12)), 0);
    // The twelve-bit format is held in a 16-bit short here, and its largest value, 4095, maps to
    // the largest byte.
    EXPECT_EQ(filtered(onePixel<unsigned short>(vek::PixelFormat::UInt12, 4095)), 255);
}

class ScanBuilding : public testing::Test
{
protected:
    // The registry is reached through the context, which is still null when a test ends before
    // open(), hence the check.
    void TearDown() override
    {
        if (context)
            context->registry->clear();
    }

    // Returns the builder, or null when create() yields none, which callers assert on first. An
    // empty `activeIndices` means that every slice is loaded; otherwise it holds zero-based
    // positions in the scan's slice list.
    std::shared_ptr<ScanBuilder> open(const vantorel::Scan& scan, std::set<unsigned long> activeIndices = {})
    {
        // The record must be in the project before the commit, and the commit must come before
        // opening. The progress is put into the context before the builder is created from it.
        project.writer().addObject(scan);
        project.commit();
        context = project.open();
        context->progress = progress;
        auto builder = ScanBuilder::create(scan.Id.GetValue(), context);
        if (builder)
            builder->setActiveImageIndices(std::move(activeIndices));
        return builder;
    }

    std::vector<std::string> scanLines() const { return log.messages(); }

    // Members are destroyed in reverse order, so the fixture lets go of its context before the
    // project it was opened from goes away.
    LoadingTest::ProjectFixture project;
    // The same object is handed to the context in open(), so a test can arm a cancellation on it
    // before build() and read the totals afterwards.
    std::shared_ptr<LoadingTest::RecordingProgress> progress = std::make_shared<LoadingTest::RecordingProgress>();
    std::shared_ptr<Loading::Context> context;
    // Capturing begins with the fixture, so lines logged while the project is opened are included
    // until a test calls clear().
    TestSupport::LogCapture4cplus log;
};

TEST_F(ScanBuilding, LoadsEverySliceFilteredAndReportsItsWorkSize)
{
    auto builder = open(TestSupport::makeScan(project.writer(), idNumber(1), {0.0, 0.5, 1.0}));
    ASSERT_TRUE(builder);
    // The weight of a slice is 5 x (4 columns + 3 rows) = 35. The work size has one more weight
    // than there are slices: 3 x 35 + 35 = 140.
    const int weight = 5 * (4 + 3);
    EXPECT_EQ(builder->calculateWorkSize(), 3 * weight + weight);

    ASSERT_TRUE(builder->build());
    // The estimate has to match the reported units exactly, otherwise a progress display would
    // stop short of the end or run past it.
    EXPECT_EQ(progress->reportedUnits(), builder->calculateWorkSize());
    const auto block = builder->getDomObject()->getImageBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetSize()[2], 3u);
    // Slice 2, row 1, column 3 stored 2000 + 16 × 7.
    EXPECT_EQ(block->GetValueAt({3, 1, 2}), ScanBuilder::filterSliceValue(2000 + 16 * 7));
    // The first pixel of slice 1 is 1000, and 1000 / 16 = 62.5 becomes 62. Checking two different
    // slices also catches slices stored in the wrong place.
    EXPECT_EQ(block->GetValueAt({0, 0, 1}), ScanBuilder::filterSliceValue(1000));
}

TEST_F(ScanBuilding, LoadsOnlyThePlannedSlices)
{
    // Index 9 lies beyond the four slices. The positions 0.0 and 1.0 remain once slices 1 and 3
    // are left out; all four together would have gaps of 0.5, 0.5 and 0.6 and be refused.
    auto builder = open(TestSupport::makeScan(project.writer(), idNumber(1), {0.0, 0.5, 1.0, 1.6}), {0, 2, 9});
    ASSERT_TRUE(builder);
    const int weight = 5 * (4 + 3);
    // The estimate follows the number of requested indices, not of slices found: three indices
    // give 3 x 35 + 35 = 140 although two slices are loaded.
    EXPECT_EQ(builder->calculateWorkSize(), 3 * weight + weight) << "an index beyond the slices still counts";

    ASSERT_TRUE(builder->build()) << "the spacing of the loaded slices alone is checked";
    const auto skipped = log.find("ScanBuilder: skipping image ");
    // Slices 1 and 3 get one line each, in list order. Index 9 matches no slice and so produces no
    // line.
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].message, "ScanBuilder: skipping image 1");
    EXPECT_EQ(skipped[1].message, "ScanBuilder: skipping image 3");
    EXPECT_EQ(skipped[0].level, 10000);
    // The block is packed: slices 0 and 2 become layers 0 and 1, with no gap left for the skipped
    // ones.
    EXPECT_EQ(builder->getDomObject()->getImageBlock()->GetSize()[2], 2u);
}

// Loaded slices must be evenly spaced along the table, within 0.0002.
struct SpacingCase
{
    const char* name;
    std::vector<double> positions;
    // Decides all three expectations: the build result, whether the warning appears, and whether
    // the progress carries an error code.
    bool even;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type. Failures then show the case name instead of raw bytes.
void PrintTo(const SpacingCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class SliceSpacing : public ScanBuilding, public testing::WithParamInterface<SpacingCase>
{
};

TEST_P(SliceSpacing, IsCheckedOverTheLoadedSlices)
{
    auto builder = open(TestSupport::makeScan(project.writer(), idNumber(1), GetParam().positions));
    ASSERT_TRUE(builder);
    EXPECT_EQ(builder->build(), GetParam().even);
    EXPECT_EQ(log.contains("ScanBuilder: variable slice distance detected."), !GetParam().even);
    // Uneven spacing is passed on through the progress as an error code as well as logged; an even
    // scan must leave the code at 0.
    EXPECT_EQ(progress->getErrorCode(), GetParam().even ? 0 : Loading::ErrorCodes::VariableSliceDistance);
}

// The gaps are compared with each other: 0.5 and 0.5001 differ by 0.0001 and pass, 0.5 and 0.6 do
// not. Falling positions give equal gaps of -0.5. One slice has no gap and two slices have a
// single one, so there is nothing to compare.
INSTANTIATE_TEST_SUITE_P(ScanBuilder, SliceSpacing,
                         testing::Values(SpacingCase{"Even", {0, 0.5, 1.0, 1.5}, true},
                                         SpacingCase{"UnevenAtTheFourth", {0, 0.5, 1.0, 1.6}, false},
                                         SpacingCase{"UnevenAtTheThird", {0, 0.5, 1.1}, false},
                                         SpacingCase{"WithinTolerance", {0, 0.5, 1.0001}, true},
                                         SpacingCase{"Falling", {10, 9.5, 9.0}, true},
                                         SpacingCase{"OneSlice", {3.0}, true},
                                         SpacingCase{"TwoSlices", {3.0, 7.0}, true}),
                         [](const testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.name); });

// A slice that cannot be read or decoded fails the scan with one warning and reads nothing past the fragment.
struct BrokenSliceCase
{
    const char* name;
    // Replaces the content of the second slice's fragment, or removes it when null.
    const char* content;
    // Kept apart from `content` because the contents begin with zero bytes, where a plain C string
    // would end. It may reach at most to the literal's own terminator, as 22 does: 4 zero bytes,
    // 17 characters and the terminator.
    std::size_t length;
    // The beginning of the expected message; the decoder's own text may follow it.
    const char* warning;
};

void PrintTo(const BrokenSliceCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class BrokenSlice : public ScanBuilding, public testing::WithParamInterface<BrokenSliceCase>
{
};

TEST_P(BrokenSlice, FailsTheScan)
{
    // makeScan has already stored intact slices, so the second one is replaced or removed
    // afterwards, and before open() commits the project.
    const vantorel::Scan scan = TestSupport::makeScan(project.writer(), idNumber(1), {0.0, 0.5, 1.0});
    const std::string secondSlice = scan.SliceImages[1].ImageId.GetValue();
    if (GetParam().content) {
        project.writer().addFragment(secondSlice, std::string(GetParam().content, GetParam().length), "image/jpeg",
                                     false);
    } else {
        project.writer().removeIndexEntry(secondSlice);
    }
    auto builder = open(scan);
    ASSERT_TRUE(builder);
    // Drops what opening the project logged, so the count below covers the build alone.
    log.clear();

    EXPECT_FALSE(builder->build());
    const auto warnings = log.find("ScanBuilder: failed to");
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(warnings[0].message.rfind(GetParam().warning, 0), 0u) << warnings[0].message;
    EXPECT_EQ(warnings[0].level, 30000);
    EXPECT_EQ(builder->getDomObject()->getImageBlock(), nullptr);
    // Unlike uneven spacing, an unreadable slice sets no error code; the failure shows in the
    // result of build() and in the log.
    EXPECT_EQ(progress->getErrorCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ScanBuilder, BrokenSlice,
    testing::Values(BrokenSliceCase{"MissingFragment", nullptr, 0,
                                    "ScanBuilder: failed to read compressed image: No fragment id by that name"},
                    BrokenSliceCase{"NotAJpegStream", "\0\0\0\0not a jpeg stream", 22,
                                    "ScanBuilder: failed to decompress image: Jpeg decoding failed."},
                    BrokenSliceCase{"ShorterThanItsHeader", "\0\0\0", 3, "ScanBuilder: failed to decompress image: "},
                    BrokenSliceCase{"Empty", "", 0, "ScanBuilder: failed to decompress image: "}),
    [](const testing::TestParamInfo<BrokenSliceCase>& info) { return std::string(info.param.name); });

// A slice fragment of the 4 x 3 slices of makeScan whose header declares 16384 columns by 12096 rows: the
// decoder would take seconds and gigabytes to fail on it.
std::string hugeFrameSlice()
{
    // Encodes a genuine 4 x 3 slice and then patches the size in its header, so that everything
    // except the declared frame stays well formed. Returns an empty string when no frame header is
    // found.
    std::ostringstream encoded;
    // A slice fragment carries four bytes ahead of the JPEG stream.
    encoded.write("\0\0\0\0", 4);
    vek::JpegCompressionParameters lossless;
    lossless.SetQuality(100);
    vek::JpegImageCodec::Encode12(encoded, TestSupport::sliceImage(4, 3, 0), lossless);
    std::string content = encoded.str();
    // FF C3 is the JPEG marker that opens the frame header of a lossless image.
    const std::size_t frame = content.find("\xFF\xC3");
    if (frame == std::string::npos)
        return {};
    // JPEG stores the height before the width, each with the high byte first: 12096 becomes 2F 40
    // and 16384 becomes 40 00.
    const char size[] = {char(12096 >> 8), char(12096 & 0xFF), char(16384 >> 8), char(16384 & 0xFF)};
    // The size starts 5 bytes after the marker's first byte: 2 for the marker, 2 for the segment
    // length and 1 for the sample precision. Four bytes replace four, so the segment length still
    // holds, and the explicit count is needed because `size` contains a zero and has no
    // terminator.
    content.replace(frame + 5, 4, size, 4);
    return content;
}

// The frame each slice header declares is checked against the scan's image size before anything is decoded.
struct FrameCase
{
    const char* name;
    // Columns first, then rows, in the order in which the warnings print them.
    vek::Size<int, 2> imageSize;
    bool hugeSecondSlice;
    const char* warning;
};

void PrintTo(const FrameCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class SliceFrame : public ScanBuilding, public testing::WithParamInterface<FrameCase>
{
};

TEST_P(SliceFrame, OtherThanTheScansFailsTheScan)
{
    vantorel::Scan scan = TestSupport::makeScan(project.writer(), idNumber(1), {0.0, 0.5, 1.0});
    // Changes the record alone; the slices already written keep their 4 x 3 frames.
    scan.ImageSize = GetParam().imageSize;
    if (GetParam().hugeSecondSlice) {
        const std::string content = hugeFrameSlice();
        ASSERT_FALSE(content.empty());
        project.writer().addFragment(scan.SliceImages[1].ImageId.GetValue(), content, "image/jpeg", false);
    }
    auto builder = open(scan);
    ASSERT_TRUE(builder);
    log.clear();

    EXPECT_FALSE(builder->build());
    const auto warnings = log.find("ScanBuilder: failed to");
    // With a wrong image size all three slices disagree with the scan, yet a single warning is
    // expected.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, std::string("ScanBuilder: failed to decompress image: ") + GetParam().warning);
    EXPECT_EQ(builder->getDomObject()->getImageBlock(), nullptr);
}

// The swapped case has the same 12 pixels as the real frame, so it is caught only if columns and
// rows are compared separately rather than by their product.
INSTANTIATE_TEST_SUITE_P(
    ScanBuilder, SliceFrame,
    testing::Values(FrameCase{"HugeDeclaredFrame", vek::Size<int, 2>(4, 3), true,
                              "slice image frame is 16384 x 12096 pixels, the scan's image size is 4 x 3"},
                    FrameCase{"ImageSizeSmallerThanTheSlices", vek::Size<int, 2>(2, 2), false,
                              "slice image frame is 4 x 3 pixels, the scan's image size is 2 x 2"},
                    FrameCase{"ImageSizeLargerThanTheSlices", vek::Size<int, 2>(64, 64), false,
                              "slice image frame is 4 x 3 pixels, the scan's image size is 64 x 64"},
                    FrameCase{"RowsAndColumnsSwapped", vek::Size<int, 2>(3, 4), false,
                              "slice image frame is 4 x 3 pixels, the scan's image size is 3 x 4"}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(ScanBuilding, CancellationStopsBetweenSlices)
{
    auto builder = open(TestSupport::makeScan(project.writer(), idNumber(1), {0.0, 0.5, 1.0}));
    const int weight = 5 * (4 + 3);
    // 35 + 35 / 3 = 46 units: the first slice completely, then the read share of the second. The
    // limit falls exactly on a boundary, so no further unit may be reported.
    progress->cancelAfter(weight + weight / 3);
    EXPECT_FALSE(builder->build());
    EXPECT_EQ(progress->reportedUnits(), weight + weight / 3);
    EXPECT_EQ(builder->getDomObject()->getImageBlock(), nullptr);
}

} // namespace

namespace {

// Slices are read and decoded on several threads; what the build reports must stay what one thread walking the
// slices in order reports.
std::vector<double> evenPositions(int count)
{
    // Each position is computed from its index instead of by repeated addition; multiples of 0.5
    // are exact in a double, so the spacing has no rounding error.
    std::vector<double> positions;
    for (int index = 0; index < count; ++index)
        positions.push_back(0.5 * index);
    return positions;
}

TEST_F(ScanBuilding, ManySlicesLoadInListOrderWithTheWholeWorkSize)
{
    auto builder = open(TestSupport::makeScan(project.writer(), idNumber(1), evenPositions(24)));
    ASSERT_TRUE(builder);
    ASSERT_TRUE(builder->build());
    // 24 slices and the one extra weight make 25 x 35 = 875 units.
    EXPECT_EQ(progress->reportedUnits(), builder->calculateWorkSize());
    const auto block = builder->getDomObject()->getImageBlock();
    ASSERT_TRUE(block);
    ASSERT_EQ(block->GetSize()[2], 24u);
    // Slices follow each other in steps of 1000, which moves the expected byte by 62 or 63 modulo
    // 256, so two swapped neighbours would show. For slice 23, row 2, column 3 the value is 23176,
    // a sixteenth of it 1448, and the byte 168.
    for (unsigned long slice = 0; slice < 24; ++slice)
        for (unsigned long row = 0; row < 3; ++row)
            for (unsigned long column = 0; column < 4; ++column)
                ASSERT_EQ(block->GetValueAt({column, row, slice}),
                          ScanBuilder::filterSliceValue(double(1000 * slice + 16 * (row * 4 + column))))
                    << slice << " " << row << " " << column;
}

constexpr int kWeight = 5 * (4 + 3);
// Integer division gives 11 units for reading a slice; the remaining 24 of its 35 are reported for
// decoding it.
constexpr int kRead = kWeight / 3;

// Cancelled once `cancelAfter` units are reported, the build reports up to the next slice boundary: a slice read
// or a slice decoded.
struct CancellationCase
{
    int cancelAfter;
    int reported;
};

void PrintTo(const CancellationCase& scenario, std::ostream* out)
{
    *out << "cancel after " << scenario.cancelAfter;
}

class CancelledAmongManySlices : public ScanBuilding, public testing::WithParamInterface<CancellationCase>
{
};

// However the threads interleave, the units must be those of a walk in list order, so work
// finished ahead by other threads must not be counted.
TEST_P(CancelledAmongManySlices, StopsWhereOneThreadWould)
{
    auto builder = open(TestSupport::makeScan(project.writer(), idNumber(1), evenPositions(24)));
    ASSERT_TRUE(builder);
    progress->cancelAfter(GetParam().cancelAfter);
    EXPECT_FALSE(builder->build());
    EXPECT_EQ(progress->reportedUnits(), GetParam().reported);
    EXPECT_EQ(builder->getDomObject()->getImageBlock(), nullptr);
}

// The limit is rounded up to the next boundary: 1 becomes 11, 186 is a boundary already, 187 runs
// on to the end of the sixth slice at 210, 595 is the end of slice 17, and 807 becomes 805 + 11 =
// 816.
INSTANTIATE_TEST_SUITE_P(ScanBuilder, CancelledAmongManySlices,
                         testing::Values(CancellationCase{1, kRead},
                                         CancellationCase{5 * kWeight + kRead, 5 * kWeight + kRead},
                                         CancellationCase{5 * kWeight + kRead + 1, 6 * kWeight},
                                         CancellationCase{17 * kWeight, 17 * kWeight},
                                         CancellationCase{23 * kWeight + 2, 23 * kWeight + kRead}),
                         [](const testing::TestParamInfo<CancellationCase>& info) {
                             // The limit doubles as the test name, so two cases with the same
                             // limit would clash.
                             return "CancelAfter" + std::to_string(info.param.cancelAfter);
                         });

// Each case breaks slices of a 24-slice scan; the failure of the earliest broken slice is the one reported.
struct ManyBrokenSlicesCase
{
    const char* name;
    // Zero-based slice indices whose fragments are removed, so that reading fails.
    std::vector<int> missing;
    // Zero-based slice indices whose fragments exist but hold no JPEG stream, so that decoding
    // fails.
    std::vector<int> undecodable;
    // The slice from which the positions step by 0.6 instead of 0.5, or -1.
    int unevenFrom;
    const char* warning;
};

void PrintTo(const ManyBrokenSlicesCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class ManyBrokenSlices : public ScanBuilding, public testing::WithParamInterface<ManyBrokenSlicesCase>
{
};

TEST_P(ManyBrokenSlices, TheEarliestFailureIsReported)
{
    std::vector<double> positions = evenPositions(24);
    // The added offset grows by 0.1 per slice. From slice 6 on, 3.0 becomes 3.1 and 3.5 becomes
    // 3.7, so the gap from slice 5 at 2.5 is the first of 0.6.
    if (GetParam().unevenFrom >= 0)
        for (std::size_t index = std::size_t(GetParam().unevenFrom); index < positions.size(); ++index)
            positions[index] += 0.1 * double(index - std::size_t(GetParam().unevenFrom) + 1);
    const vantorel::Scan scan = TestSupport::makeScan(project.writer(), idNumber(1), positions);
    for (int index : GetParam().missing)
        project.writer().removeIndexEntry(scan.SliceImages[std::size_t(index)].ImageId.GetValue());
    for (int index : GetParam().undecodable)
        project.writer().addFragment(scan.SliceImages[std::size_t(index)].ImageId.GetValue(),
                                     std::string("\0\0\0\0not a jpeg stream", 22), "image/jpeg", false);
    auto builder = open(scan);
    ASSERT_TRUE(builder);
    log.clear();

    EXPECT_FALSE(builder->build());
    // The search covers the builder's whole prefix, so a spacing warning logged beside a read or
    // decode warning would be counted too.
    const auto warnings = log.find("ScanBuilder: ");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, GetParam().warning);
    // The expected code is derived from the expected text: the spacing warning is the one that
    // contains "variable".
    EXPECT_EQ(progress->getErrorCode(), std::string(GetParam().warning).find("variable") != std::string::npos
                                            ? Loading::ErrorCodes::VariableSliceDistance
                                            : 0);
    EXPECT_EQ(builder->getDomObject()->getImageBlock(), nullptr);
}

// Each pair of cases puts two kinds of failure in both orders, so neither kind can win by being
// checked first. Spacing counts as failing at the slice where the gap changes, here 6, which
// precedes the broken 15 and 16 but follows the broken 2.
INSTANTIATE_TEST_SUITE_P(
    ScanBuilder, ManyBrokenSlices,
    testing::Values(
        ManyBrokenSlicesCase{"MissingBeforeUndecodable",
                             {3},
                             {9, 20},
                             -1,
                             "ScanBuilder: failed to read compressed image: No fragment id by that name"},
        ManyBrokenSlicesCase{"UndecodableBeforeMissing",
                             {11},
                             {5},
                             -1,
                             "ScanBuilder: failed to decompress image: Jpeg decoding failed."},
        ManyBrokenSlicesCase{"UnevenBeforeBroken", {15}, {16}, 6, "ScanBuilder: variable slice distance detected."},
        ManyBrokenSlicesCase{
            "BrokenBeforeUneven", {}, {2}, 6, "ScanBuilder: failed to decompress image: Jpeg decoding failed."},
        ManyBrokenSlicesCase{"LastSliceMissing",
                             {23},
                             {},
                             -1,
                             "ScanBuilder: failed to read compressed image: No fragment id by that name"}),
    [](const testing::TestParamInfo<ManyBrokenSlicesCase>& info) { return std::string(info.param.name); });

} // namespace
