/*
 * Checks the text form of points, vectors, sizes, matrices, ranges and volume orientations in both
 * directions. Values are written and compared with exact strings, read from handwritten text, or
 * sent through both steps with RoundTrip. GeometryValueReadError turns a failed read into its
 * message, which tells a parse failure from a value that parsed but was refused. Other tests read
 * into an object that already holds a value, to see whether the read replaces it or leaves it
 * alone.
 */
#include "DocumentHelpers.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/MatrixValue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace vantorel;
using schema_test::LeafText;
using schema_test::ReadDocument;
using schema_test::ReadLeafInto;
using schema_test::RoundTrip;
using Point3 = vek::Point<double, 3>;
using Vector3 = vek::Vector<double, 3>;
using Vector2 = vek::Vector<double, 2>;
using Vector2i = vek::Vector<int, 2>;
using Size2 = vek::Size<double, 2>;
using Size2i = vek::Size<int, 2>;
using vek::Axis3D;
using vek::OrientedAxis3D;
using vek::VolumeOrientation;

// Takes the target by value, so temporaries and the constant kPlain can be passed and the caller's
// object stays untouched. A read that succeeds returns "no error", which then shows up as a
// mismatch against the expected message.
template <class T> std::string GeometryValueReadError(const std::string& i_text, T o_target)
{
    try {
        ReadLeafInto(i_text, o_target);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

VolumeOrientation Orientation(Axis3D i_column, bool i_column_inverse, Axis3D i_row, bool i_row_inverse, Axis3D i_slice,
                              bool i_slice_inverse)
{
    return VolumeOrientation(OrientedAxis3D(i_column, i_column_inverse), OrientedAxis3D(i_row, i_row_inverse),
                             OrientedAxis3D(i_slice, i_slice_inverse));
}

const VolumeOrientation kPlain = Orientation(Axis3D::X, false, Axis3D::Y, false, Axis3D::Z, false);

TEST(GeometryValue, EveryGeometricLeafSurvivesAWriteAndARead)
{
    EXPECT_EQ(Point3(0.1, -2.5e-300, 1e20), RoundTrip("Value", Point3(0.1, -2.5e-300, 1e20)));
    EXPECT_EQ(Vector3(-0.0, 3.0, 1.0 / 3.0), RoundTrip("Value", Vector3(-0.0, 3.0, 1.0 / 3.0)));
    EXPECT_EQ(Vector2(7.25, -1.0), RoundTrip("Value", Vector2(7.25, -1.0)));
    // 2147483647 is the largest 32-bit int; ComponentsReadLikeNumbers tries the next number up and
    // expects a failure.
    EXPECT_EQ(Vector2i(-3, 2147483647), RoundTrip("Value", Vector2i(-3, 2147483647)));
    EXPECT_EQ(Size2(0.3125, 0.0), RoundTrip("Value", Size2(0.3125, 0.0)));
    EXPECT_EQ(Size2i(512, 400), RoundTrip("Value", Size2i(512, 400)));
    EXPECT_EQ(vek::Range<int>(-1000, 3071), RoundTrip("Value", vek::Range<int>(-1000, 3071), vek::Range<int>(0, 0)));
    for (const VolumeOrientation& orientation : VolumeOrientation::GetAllOrientations()) {
        EXPECT_EQ(orientation, RoundTrip("Value", orientation, kPlain)) << LeafText(orientation);
    }
}

TEST(GeometryValue, MatrixIsSixteenColumnMajorValues)
{
    EXPECT_EQ("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", LeafText(vek::Matrix<double>()));
    // Each group of four values is one column, so the translation fills positions 13 to 15 as "10
    // 20 30". Row-major order would spread it over positions 4, 8 and 12.
    EXPECT_EQ("1 0 0 0 0 1 0 0 0 0 1 0 10 20 30 1", LeafText(vek::Matrix<double>::Translate(10.0, 20.0, 30.0)));
    const double values[16] = {0.1, 2, 3, 0, -4, 5, 6e-30, 0, 7, 8, 9, 0, 1e20, -0.0, 12, 1};
    const vek::Matrix<double> matrix(values);
    EXPECT_EQ(matrix, RoundTrip("Value", matrix));
    vek::Matrix<double> read;
    // Double spaces and a line break separate numbers as well as one space does, and reading stops
    // after sixteen values, so 99 and 100 are ignored.
    ReadLeafInto("1 0 0 0  0 1 0 0\n0 0 1 0 5 6 7 1 99 100", read);
    EXPECT_EQ(vek::Matrix<double>::Translate(5.0, 6.0, 7.0), read);
    // The inverse of a translation by 7 along the third axis holds -7 at (2, 3). An inverse left
    // over from the identity matrix would hold 0 there.
    EXPECT_EQ(7.0, read.GetInverse()(2, 3) * -1.0) << "the inverse comes with the matrix";
}

TEST(GeometryValue, MatrixNeedsSixteenNumbers)
{
    EXPECT_EQ("Failed to parse matrix value",
              GeometryValueReadError("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", vek::Matrix<double>()));
    EXPECT_EQ("Failed to parse matrix value",
              GeometryValueReadError("1 0 0 0 0 1 0 0 0 0 1 0 0 0 x 1", vek::Matrix<double>()));
    EXPECT_EQ("Failed to parse matrix value", GeometryValueReadError("", vek::Matrix<double>()));
    const vek::Matrix<double> translation = vek::Matrix<double>::Translate(1.0, 2.0, 3.0);
    // Starting from a translation exposes both a partial overwrite with 1 2 3 and a reset to
    // identity.
    vek::Matrix<double> kept = translation;
    EXPECT_THROW(ReadLeafInto("1 2 3", kept), std::runtime_error);
    EXPECT_EQ(translation, kept);
}

TEST(GeometryValue, GoldenTexts)
{
    // 0.1 takes 17 significant digits, a whole number has no decimal point, and negative zero
    // keeps its sign.
    EXPECT_EQ("0.10000000000000001 1 -0", LeafText(Point3(0.1, 1.0, -0.0)));
    EXPECT_EQ("1e+20 2 3", LeafText(Vector3(1e20, 2.0, 3.0)));
    EXPECT_EQ("512 0", LeafText(Size2i(512, 0)));
    EXPECT_EQ("0.25 0.5", LeafText(Size2(0.25, 0.5)));
    EXPECT_EQ("RAB", LeafText(kPlain));
    EXPECT_EQ("LPT", LeafText(Orientation(Axis3D::X, true, Axis3D::Y, true, Axis3D::Z, true)));
    // Letters follow the order column, row, slice: Z gives B, X gives R, and inverted Y gives P
    // instead of A.
    EXPECT_EQ("BRP", LeafText(Orientation(Axis3D::Z, false, Axis3D::X, false, Axis3D::Y, true)));
}

TEST(GeometryValue, RangeIsTwoNamedValues)
{
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<Range>\n  <Lower>-5</Lower>\n  <Upper>7</Upper>\n</Range>\n",
              schema_test::WriteDocument("Range", vek::Range<int>(-5, 7)));
    vek::Range<int> range(0, 0);
    try {
        ReadDocument("<Range><Lower>1</Lower></Range>", "Range", range);
        // Reached only when the read does not throw; without it, accepting an incomplete range
        // would pass unnoticed.
        ADD_FAILURE() << "a range without upper bound was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Cannot get child deserializer, path: /Range/Upper", error.what());
    }
}

TEST(GeometryValue, ComponentsReadLikeNumbers)
{
    Point3 point;
    // Leading blanks and tabs are skipped, and text after the third number does not matter.
    ReadLeafInto("  1 2\t3 4 trailing", point);
    EXPECT_EQ(Point3(1.0, 2.0, 3.0), point);
    EXPECT_EQ("Failed to parse point value", GeometryValueReadError("1 2", Point3()));
    // A comma is no separator, so reading fails after the first number.
    EXPECT_EQ("Failed to parse point value", GeometryValueReadError("1,2,3", Point3()));
    EXPECT_EQ("Failed to parse point value", GeometryValueReadError("", Point3()));
    EXPECT_EQ("Failed to parse vector value", GeometryValueReadError("1 x 3", Vector3()));
    EXPECT_EQ("Failed to parse vector value", GeometryValueReadError("1", Vector2()));
    EXPECT_EQ("Failed to parse vector value", GeometryValueReadError("1 2147483648", Vector2i()));
}

// Two good components come before the failure here. Storing each one as it is parsed would leave 1
// 2 9 in the point.
TEST(GeometryValue, FailedReadLeavesThePointUnchanged)
{
    Point3 point(9.0, 9.0, 9.0);
    EXPECT_THROW(ReadLeafInto("1 2", point), std::runtime_error);
    EXPECT_EQ(Point3(9.0, 9.0, 9.0), point);
}

// These texts parse as numbers, and it is the negative value that is refused, hence a message
// other than the parse error. Zero is allowed.
TEST(GeometryValue, NegativeSizeComponentIsRejected)
{
    EXPECT_EQ("None of the components of i_size can be strictly negative!", GeometryValueReadError("-1 5", Size2i()));
    EXPECT_EQ("None of the components of i_size can be strictly negative!", GeometryValueReadError("5 -0.5", Size2()));
    Size2i size;
    ReadLeafInto("512 0", size);
    EXPECT_EQ(Size2i(512, 0), size);
}

TEST(GeometryValue, OrientationLettersReadInEitherCase)
{
    VolumeOrientation orientation = Orientation(Axis3D::Z, true, Axis3D::Y, true, Axis3D::X, true);
    ReadLeafInto("rab", orientation);
    EXPECT_EQ(kPlain, orientation);
    EXPECT_EQ("RAB", LeafText(orientation));
    // T is inverted Z, L is inverted X and A is plain Y, so mixed case works within one text.
    ReadLeafInto("tLa", orientation);
    EXPECT_EQ(Orientation(Axis3D::Z, true, Axis3D::X, true, Axis3D::Y, false), orientation);
}

// Three kinds of failure have their own messages: a length other than three, a letter that names
// no direction, and two letters on one axis. R and L collide because both lie along X.
TEST(GeometryValue, BadOrientationTexts)
{
    EXPECT_EQ("Failed to read ImageOrientation value", GeometryValueReadError("RA", kPlain));
    EXPECT_EQ("Failed to read ImageOrientation value", GeometryValueReadError("RABT", kPlain));
    EXPECT_EQ("Failed to read ImageOrientation value", GeometryValueReadError("", kPlain));
    EXPECT_EQ("Cannot get axis for char", GeometryValueReadError("RXB", kPlain));
    EXPECT_EQ("Two or more of the specified directions are parallel", GeometryValueReadError("RRB", kPlain));
    EXPECT_EQ("Two or more of the specified directions are parallel", GeometryValueReadError("RLB", kPlain));
}

} // namespace
