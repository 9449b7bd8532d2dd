/*
 * Checks the documents of 2D and 3D distance measurements, whose point pair is a list of fixed
 * size, and the defaults of virtual teeth. Most cases write a measurement, damage the resulting
 * text in one place and read it again, so the error or the surviving fields show how the reader
 * treats that damage. The rule they establish is that an object reference is optional and may be
 * lost quietly, while point ids, the slice set type and the number of points are not.
 */
#include "DocumentHelpers.h"
#include "SchemaObjects.h"

#include "ProjectSchema/VirtualTeethCurve.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vantorel;
using namespace vantorel::schema_test;
using Point3 = vek::Point<double, 3>;

// Rebuilds the Points list from i_count copies of the first Point, leaving the rest of the
// document as it was. The document must already hold a Points list with at least one Point. A
// count of 3 repeats the same point and id three times; a count of 0 leaves an empty list. The
// closing bracket in the search text keeps Point from matching Points.
std::string PointsWith(const std::string& i_document, int i_count)
{
    const std::size_t begin = i_document.find("<Point>");
    // 8 is the length of the closing tag, so the copied piece includes it; the 9 below does the
    // same for Points.
    const std::size_t end = i_document.find("</Point>") + 8;
    const std::string point = i_document.substr(begin, end - begin);
    std::string points;
    for (int i = 0; i < i_count; ++i) {
        points += point;
    }
    const std::size_t containerBegin = i_document.find("<Points>");
    const std::size_t containerEnd = i_document.find("</Points>") + 9;
    return i_document.substr(0, containerBegin) + "<Points>" + points + "</Points>" + i_document.substr(containerEnd);
}

TEST(MeasurementDocument, Default2dMeasurement)
{
    const DistanceMeasurement2d measurement;
    EXPECT_EQ(2, measurement.Precision);
    EXPECT_EQ(Point3(), measurement.Points[1].Position);
    EXPECT_EQ(0.0, measurement.Points[0].SlicePosition);
    EXPECT_FALSE(measurement.ObjectReference);
    EXPECT_EQ(SliceSetType::NotSet, measurement.SliceSetType);
    // NotSet has no text, so a measurement cannot be written until its slice set type is chosen.
    EXPECT_EQ("Unknown enum value.", WriteError(measurement));
}

TEST(MeasurementDocument, TwoPointsAlwaysWrittenInOrder)
{
    DistanceMeasurement3d measurement;
    measurement.Id = IdNumber(300);
    // Different ids on two otherwise equal points make a swapped order visible after reading.
    measurement.Points[0].Id = IdNumber(301);
    measurement.Points[1].Id = IdNumber(302);
    const std::string document = WriteDocument("DistanceMeasurement3d", measurement);
    // A missing reference is still written, as an empty element, and reads back as no reference.
    EXPECT_NE(std::string::npos, document.find("      <Position>0 0 0</Position>\n      <ObjectReference />\n"));
    DistanceMeasurement3d read;
    ReadDocument(document, "DistanceMeasurement3d", read);
    EXPECT_EQ(IdNumber(301), read.Points[0].Id);
    EXPECT_EQ(IdNumber(302), read.Points[1].Id);
    EXPECT_FALSE(read.Points[0].ObjectReference);
}

TEST(MeasurementDocument, PairsNeedExactlyTwoPoints)
{
    const std::string document3d = WriteDocument("DistanceMeasurement3d", Populated<DistanceMeasurement3d>());
    const std::string document2d = WriteDocument("DistanceMeasurement2d", Populated<DistanceMeasurement2d>());
    // Too few and too many points are both refused, including an empty list; the reader neither
    // pads nor truncates.
    for (int count : {0, 1, 3}) {
        EXPECT_EQ("Children count mismatch for fixed size container.",
                  ReadError<DistanceMeasurement3d>(PointsWith(document3d, count)))
            << count;
        EXPECT_EQ("Children count mismatch for fixed size container.",
                  ReadError<DistanceMeasurement2d>(PointsWith(document2d, count)))
            << count;
    }
    // Cutting out the whole list is a different failure from an empty one: the container is not
    // found, and the message gives its path.
    const std::size_t begin = document2d.find("<Points>");
    const std::size_t end = document2d.find("</Points>") + 9;
    EXPECT_EQ("Cannot get container deserializer, path: /DistanceMeasurement2d/Points",
              ReadError<DistanceMeasurement2d>(document2d.substr(0, begin) + document2d.substr(end)));
}

TEST(MeasurementDocument, UnreadableReferenceIsDroppedButAnUnreadablePointIdIsNot)
{
    const DistanceMeasurement3d measurement = Populated<DistanceMeasurement3d>();
    const std::string document = WriteDocument("DistanceMeasurement3d", measurement);
    DistanceMeasurement3d read;
    // Without its type the first point's reference cannot be read. That reference is dropped, and
    // reading goes on to the second point, which keeps its own.
    ReadDocument(Replace(document, "<Type>Implant</Type>", ""), "DistanceMeasurement3d", read);
    EXPECT_FALSE(read.Points[0].ObjectReference);
    EXPECT_TRUE(read.Points[1].ObjectReference);
    // A point's own id is required, so a text that is no Uuid stops the read instead of being
    // dropped.
    EXPECT_EQ("Failed to parse valid Uuid value from text",
              ReadError<DistanceMeasurement3d>(Replace(document, measurement.Points[1].Id.GetValue(), "point")));

    const std::string document2d = WriteDocument("DistanceMeasurement2d", Populated<DistanceMeasurement2d>());
    DistanceMeasurement2d read2d;
    ReadDocument(Replace(document2d, IdNumber(291).GetValue(), "nerve"), "DistanceMeasurement2d", read2d);
    EXPECT_FALSE(read2d.ObjectReference);
    // One capital letter is enough to make the slice set name unknown, and this field is not
    // optional either.
    EXPECT_EQ("Unknown enum name.",
              ReadError<DistanceMeasurement2d>(Replace(document2d, "cross-sectional-xray", "cross-sectional-Xray")));
}

TEST(MeasurementDocument, DefaultVirtualTooth)
{
    const VirtualTooth tooth;
    EXPECT_EQ(-1, tooth.Index);
    EXPECT_EQ(0.0, tooth.OffsetAlongCurve);
    EXPECT_EQ(0.0, tooth.DistanceToCurve);
    const VirtualTeethCurve curve;
    // A new curve has degree 2 but no control points, so a non-zero degree does not mean that
    // there is anything to evaluate.
    EXPECT_EQ(2, curve.Degree);
    EXPECT_TRUE(curve.ControlPoints.empty());
}

} // namespace
