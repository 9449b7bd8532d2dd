/*
 * Supplies sample data and comparisons for tests that write schema objects and read them back.
 * Populate fills an object with distinctive values, drawing ids from IdNumber and nested records
 * from the Populated helpers, and ExpectSame walks two objects field by field, treating the first
 * as written and the second as read. Each step down extends a path string, so a failure names the
 * exact field. Recursion ends at a generic overload that uses ==. A new field has to be added to
 * both the matching Populate and the matching ExpectSame, because a field left out of the
 * comparison is never checked.
 */
#include "SchemaObjects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <vector>

namespace vantorel {

// Google Test finds PrintTo by argument-dependent lookup, so these printers stand in the outer
// namespace and not in schema_test. The generic ExpectSame reaches them through PrintToString when
// it builds a failure message.
void PrintTo(const Uuid& i_value, std::ostream* op_stream)
{
    *op_stream << "Uuid(\"" << i_value.GetValue() << "\")";
}

// Prints all four parts in constructor order, so the version set for the newer history item of
// Case shows as Version(2,2,0,115).
void PrintTo(const Version& i_value, std::ostream* op_stream)
{
    *op_stream << "Version(" << i_value.GetMajor() << "," << i_value.GetMinor() << "," << i_value.GetFixed() << ","
               << i_value.GetBuild() << ")";
}

// Prints the single value returned by ToRgb, not the separate channels, so a mismatch in one
// channel has to be read out of the combined number.
void PrintTo(const Color& i_value, std::ostream* op_stream)
{
    *op_stream << "Color(" << i_value.ToRgb() << ")";
}

namespace schema_test {

namespace {

using Point3 = vek::Point<double, 3>;
using Vector3 = vek::Vector<double, 3>;

// Builds a 4x4 matrix whose element 12 is i_offset, which lets each object get a different
// transform from one number.
vek::Matrix<double> Placement(double i_offset)
{
    // The values are not symmetric: element 1 is 1.0 while element 4 is -1.0, and the last four
    // differ from elements 3, 7 and 11. A transform that comes back transposed therefore fails the
    // comparison. 0.1 has no exact binary form, so it also shows whether a double keeps its full
    // precision.
    const double values[16] = {0.0, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, i_offset, 0.1, -3.5, 1.0};
    return vek::Matrix<double>(values);
}

// Sets each field that the Displayable comparison reads. The name passed in only supplies the
// start of the text, so displayables of different objects can be told apart.
Displayable PopulatedDisplayable(const std::string& i_name)
{
    Displayable displayable;
    // The suffix holds characters that XML must escape, followed by the two UTF-8 bytes of an
    // accented e. A name that is not escaped, or is converted through another encoding, does not
    // come back equal.
    displayable.Name = i_name + " <&> \xc3\xa9";
    displayable.Visibility = false;
    // The three channels differ, so swapping any two of them changes the color.
    displayable.Color = Color(0x12, 0x34, 0x56);
    displayable.Opacity = 0.35;
    return displayable;
}

// Uses two consecutive id numbers, i_first_id and i_first_id + 1. Callers have to leave both free:
// PopulatedMesh(211) takes 211 and 212, which is why Implant goes on with 213.
Mesh PopulatedMesh(unsigned i_first_id)
{
    Mesh mesh;
    // Larger than 4294967295, the highest 32-bit unsigned value, so a count that passes through a
    // 32-bit integer is cut short and noticed.
    mesh.VerticesCount = 123456789012ull;
    mesh.VerticesId = IdNumber(i_first_id);
    mesh.TrianglesCount = 42;
    mesh.TrianglesId = IdNumber(i_first_id + 1);
    mesh.HasSharedVertices = true;
    return mesh;
}

// Shared by PopulatedCertificate and the guide's order information, so a change here alters both.
Signer PopulatedSigner()
{
    Signer signer;
    signer.ProductType = ProductType::EditionCharlie;
    signer.ApplicationName = "Planner";
    // The text spans several lines, so the comparison also covers line breaks inside a string
    // value.
    signer.CCKey = "-----BEGIN KEY-----\nMIIB\n-----END KEY-----";
    signer.SystemId = "system-17";
    return signer;
}

// Takes no id argument: every surface filled by PopulateSurface carries the same certificate, with
// the same referenced id 90.
Certificate PopulatedCertificate()
{
    Certificate certificate;
    certificate.TechnicalObject = ObjectReference(IdNumber(90), "UntypedSurface");
    certificate.Automatic = true;
    certificate.Signer = PopulatedSigner();
    return certificate;
}

// Implant and Fixation both use this record, so ids 40 and 41 appear in both objects and are not
// unique across the sample data.
ImplantLibraryModel PopulatedImplantLibraryModel()
{
    ImplantLibraryModel model;
    model.Id = IdNumber(40);
    model.ManufacturerId = IdNumber(41);
    model.ManufacturerVersion = Version(3, 1, 0, 114);
    model.Manufacturer = "Maker";
    model.ProductLine = "Line A";
    model.ProductNumber = "A-4.1-10";
    model.CatalogLength = 10.0;
    model.CollarLength = 0.75;
    model.OnePiece = true;
    return model;
}

// Used by Implant and Fixation alike.
ScrewParametricModel PopulatedScrew()
{
    ScrewParametricModel model;
    model.ApicalDiameter = 3.25;
    model.OcclusalDiameter = 4.1;
    model.TotalLength = 11.5;
    // Each part starts at the diameter where the one before it ended: 3.0 to 3.5, 3.5 to 4.1, then
    // 4.1 to 4.1. The inner braces bind by position, so reordering members of Part would silently
    // move these numbers to other fields.
    model.Parts = {{3.0, 3.5, 2.0}, {3.5, 4.1, 9.5}, {4.1, 4.1, 0.1}};
    return model;
}

// Fills the fields shared by the eight plain surface types and takes three id numbers: i_first_id
// for the object and the next two for its mesh. With 100 the object gets 100 and the mesh gets 101
// and 102. Surface must offer a static GetInternalName, which gives each type its own display
// name. ExpectSameSurface checks the same seven fields, so the two have to change together.
template <class Surface> void PopulateSurface(Surface& o_value, unsigned i_first_id)
{
    o_value.Id = IdNumber(i_first_id);
    o_value.Displayable = PopulatedDisplayable(Surface::GetInternalName());
    o_value.Transform = Placement(i_first_id);
    o_value.Mesh = PopulatedMesh(i_first_id + 1);
    o_value.MeshSourceType = MeshSourceType::Mask;
    o_value.BackfaceVisible = true;
    o_value.Certificate = PopulatedCertificate();
}

// Every record comparison is declared before the container templates below, which find them by ordinary
// lookup.
void ExpectSame(const vek::Matrix<double>& i_expected, const vek::Matrix<double>& i_actual, const std::string& i_path);
// Argument-dependent lookup would not find these overloads, since the record types are not
// declared in this unnamed namespace. A record that lacks a declaration here but is held in a
// container would fall through to the generic overload and be compared with ==, or fail to compile
// if it has no such operator.
void ExpectSame(const Displayable& i_expected, const Displayable& i_actual, const std::string& i_path);
void ExpectSame(const Mesh& i_expected, const Mesh& i_actual, const std::string& i_path);
void ExpectSame(const ObjectReference& i_expected, const ObjectReference& i_actual, const std::string& i_path);
void ExpectSame(const Signer& i_expected, const Signer& i_actual, const std::string& i_path);
void ExpectSame(const Certificate& i_expected, const Certificate& i_actual, const std::string& i_path);
void ExpectSame(const ModificationHistory::ProductInfo& i_expected, const ModificationHistory::ProductInfo& i_actual,
                const std::string& i_path);
// The class keyword is needed because Case also has a member named TkrOrderInformation, which
// hides the type of that name. The same holds for the other parameters written this way. Nested
// types without a member of the same name, such as Tube::Component, do without it.
void ExpectSame(const class Case::TkrOrderInformation& i_expected, const class Case::TkrOrderInformation& i_actual,
                const std::string& i_path);
void ExpectSame(const ImplantLibraryModel& i_expected, const ImplantLibraryModel& i_actual, const std::string& i_path);
void ExpectSame(const ScrewParametricModel::Part& i_expected, const ScrewParametricModel::Part& i_actual,
                const std::string& i_path);
void ExpectSame(const ScrewParametricModel& i_expected, const ScrewParametricModel& i_actual,
                const std::string& i_path);
void ExpectSame(const AbutmentLibraryModel& i_expected, const AbutmentLibraryModel& i_actual,
                const std::string& i_path);
void ExpectSame(const AbutmentParametricModel::Part& i_expected, const AbutmentParametricModel::Part& i_actual,
                const std::string& i_path);
void ExpectSame(const AbutmentParametricModel& i_expected, const AbutmentParametricModel& i_actual,
                const std::string& i_path);
void ExpectSame(const Scan::ContrastControlPoint& i_expected, const Scan::ContrastControlPoint& i_actual,
                const std::string& i_path);
void ExpectSame(const SliceImage& i_expected, const SliceImage& i_actual, const std::string& i_path);
void ExpectSame(const class Scan::ScannerConfiguration& i_expected, const class Scan::ScannerConfiguration& i_actual,
                const std::string& i_path);
void ExpectSame(const class Scan::LabInformation& i_expected, const class Scan::LabInformation& i_actual,
                const std::string& i_path);
void ExpectSame(const class Tube::ImplantCylinderParameters& i_expected,
                const class Tube::ImplantCylinderParameters& i_actual, const std::string& i_path);
void ExpectSame(const Tube::MetalTubeParameters& i_expected, const Tube::MetalTubeParameters& i_actual,
                const std::string& i_path);
void ExpectSame(const Tube::Component& i_expected, const Tube::Component& i_actual, const std::string& i_path);
void ExpectSame(const class Tube::SafeSolution& i_expected, const class Tube::SafeSolution& i_actual,
                const std::string& i_path);
void ExpectSame(const class Tube::RegularSolution& i_expected, const class Tube::RegularSolution& i_actual,
                const std::string& i_path);
void ExpectSame(const VantorelGuide::CustomOverlapParameters& i_expected,
                const VantorelGuide::CustomOverlapParameters& i_actual, const std::string& i_path);
void ExpectSame(const class VantorelGuide::BuildParameters& i_expected,
                const class VantorelGuide::BuildParameters& i_actual, const std::string& i_path);
void ExpectSame(const class VantorelGuide::OrderInformation& i_expected,
                const class VantorelGuide::OrderInformation& i_actual, const std::string& i_path);
void ExpectSame(const DistanceMeasurement2d::PointOnSlice& i_expected,
                const DistanceMeasurement2d::PointOnSlice& i_actual, const std::string& i_path);
void ExpectSame(const DistanceMeasurement3d::PointOnObject& i_expected,
                const DistanceMeasurement3d::PointOnObject& i_actual, const std::string& i_path);

// Leaves compare with ==; the records compare field by field.
template <class T> void ExpectSame(const T& i_expected, const T& i_actual, const std::string& i_path)
{
    // Overload resolution picks this template only when nothing closer fits: a plain function for
    // the exact type wins over it, and so do the more specialized container templates. The check
    // is nonfatal, so the remaining fields are still compared after a mismatch.
    EXPECT_TRUE(i_expected == i_actual) << i_path << " differs: " << ::testing::PrintToString(i_expected)
                                        << " written, " << ::testing::PrintToString(i_actual) << " read";
}

// Compares the 16 elements one by one, exactly and without a tolerance, so a double that lost
// digits on the way through text is reported together with its index.
void ExpectSame(const vek::Matrix<double>& i_expected, const vek::Matrix<double>& i_actual, const std::string& i_path)
{
    for (int index = 0; index < 16; ++index) {
        EXPECT_EQ(i_expected.GetAsPtr()[index], i_actual.GetAsPtr()[index]) << i_path << " value " << index;
    }
}

// Relies on the parameter names i_expected, i_actual and i_path, so each function using it must
// keep them. The field text is pasted into the path, and a dotted field such as
// ModificationHistory.HistoryItems works too. Starting from the path "Tube", a wrong tag in the
// second component is reported as Tube.SafeSolution.Components[1].Tags.
#define EXPECT_SAME_FIELD(field) ExpectSame(i_expected.field, i_actual.field, i_path + "." #field)

// This and the four records after it are defined above the container templates. A call in a plain
// function sees only the overloads declared before it, so a record that gains a vector or optional
// field has to be defined below those templates, or that field falls to the generic == comparison.
void ExpectSame(const Displayable& i_expected, const Displayable& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Name);
    EXPECT_SAME_FIELD(Visibility);
    EXPECT_SAME_FIELD(Color);
    EXPECT_SAME_FIELD(Opacity);
}

void ExpectSame(const Mesh& i_expected, const Mesh& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(VerticesCount);
    EXPECT_SAME_FIELD(VerticesId);
    EXPECT_SAME_FIELD(TrianglesCount);
    EXPECT_SAME_FIELD(TrianglesId);
    EXPECT_SAME_FIELD(HasSharedVertices);
}

void ExpectSame(const ObjectReference& i_expected, const ObjectReference& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Type);
}

// ProductType is compared by the generic overload, as are the strings.
void ExpectSame(const Signer& i_expected, const Signer& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(ProductType);
    EXPECT_SAME_FIELD(ApplicationName);
    EXPECT_SAME_FIELD(CCKey);
    EXPECT_SAME_FIELD(SystemId);
}

// TechnicalObject and Signer go on to their own overloads, so a mismatch inside them is reported
// with the full path, for example ending in Certificate.Signer.CCKey.
void ExpectSame(const Certificate& i_expected, const Certificate& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(TechnicalObject);
    EXPECT_SAME_FIELD(Automatic);
    EXPECT_SAME_FIELD(Signer);
}

// Two empty optionals count as equal. The path gains no suffix here, so the contents are reported
// as if they were a direct field.
template <class T>
void ExpectSame(const std::optional<T>& i_expected, const std::optional<T>& i_actual, const std::string& i_path)
{
    // The assertion returns from this function when only one side has a value, so the dereference
    // below is never reached with an empty optional. The caller goes on with its next field.
    ASSERT_EQ(i_expected.has_value(), i_actual.has_value()) << i_path << " presence";
    if (i_expected) {
        ExpectSame(*i_expected, *i_actual, i_path);
    }
}

// Order matters: elements are compared index by index, so the same elements in another sequence
// are reported as differences. Two empty vectors are equal.
template <class T>
void ExpectSame(const std::vector<T>& i_expected, const std::vector<T>& i_actual, const std::string& i_path)
{
    // Returns on a size mismatch, which keeps the loop from reading past the end of a shorter
    // i_actual.
    ASSERT_EQ(i_expected.size(), i_actual.size()) << i_path << " size";
    for (std::size_t index = 0; index < i_expected.size(); ++index) {
        ExpectSame(i_expected[index], i_actual[index], i_path + "[" + std::to_string(index) + "]");
    }
}

// No size check is needed because N is part of both parameter types, so arrays of different
// lengths do not match this template.
template <class T, std::size_t N>
void ExpectSame(const std::array<T, N>& i_expected, const std::array<T, N>& i_actual, const std::string& i_path)
{
    for (std::size_t index = 0; index < N; ++index) {
        ExpectSame(i_expected[index], i_actual[index], i_path + "[" + std::to_string(index) + "]");
    }
}

// Turns both sets into vectors and hands them to the vector overload, which must stay declared
// above this one. Otherwise the call would bind to the generic == overload and lose the
// per-element paths. The index in a message is the rank in sorted order, not the order of
// insertion.
template <class T>
void ExpectSame(const std::set<T>& i_expected, const std::set<T>& i_actual, const std::string& i_path)
{
    ExpectSame(std::vector<T>(i_expected.begin(), i_expected.end()), std::vector<T>(i_actual.begin(), i_actual.end()),
               i_path);
}

void ExpectSame(const ModificationHistory::ProductInfo& i_expected, const ModificationHistory::ProductInfo& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(ProductType);
    EXPECT_SAME_FIELD(Version);
    EXPECT_SAME_FIELD(Language);
}

// Case reaches this through the optional overload, so it runs only when both sides have order
// information.
void ExpectSame(const class Case::TkrOrderInformation& i_expected, const class Case::TkrOrderInformation& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(TkrOrderId);
    EXPECT_SAME_FIELD(UlmOrderId);
}

void ExpectSame(const ImplantLibraryModel& i_expected, const ImplantLibraryModel& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(ManufacturerId);
    EXPECT_SAME_FIELD(ManufacturerVersion);
    EXPECT_SAME_FIELD(Manufacturer);
    EXPECT_SAME_FIELD(ProductLine);
    EXPECT_SAME_FIELD(ProductNumber);
    EXPECT_SAME_FIELD(CatalogLength);
    EXPECT_SAME_FIELD(CollarLength);
    EXPECT_SAME_FIELD(OnePiece);
}

void ExpectSame(const ScrewParametricModel::Part& i_expected, const ScrewParametricModel::Part& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(ApicalDiameter);
    EXPECT_SAME_FIELD(OcclusalDiameter);
    EXPECT_SAME_FIELD(Length);
}

// Parts goes through the vector template to the Part overload above, so a mismatch is reported as,
// for instance, Parts[2].Length.
void ExpectSame(const ScrewParametricModel& i_expected, const ScrewParametricModel& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(ApicalDiameter);
    EXPECT_SAME_FIELD(OcclusalDiameter);
    EXPECT_SAME_FIELD(TotalLength);
    EXPECT_SAME_FIELD(Parts);
}

void ExpectSame(const AbutmentLibraryModel& i_expected, const AbutmentLibraryModel& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(ManufacturerId);
    EXPECT_SAME_FIELD(Manufacturer);
    EXPECT_SAME_FIELD(ProductLine);
    EXPECT_SAME_FIELD(ProductNumber);
}

void ExpectSame(const AbutmentParametricModel::Part& i_expected, const AbutmentParametricModel::Part& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(ApicalDiameter);
    EXPECT_SAME_FIELD(OcclusalDiameter);
    EXPECT_SAME_FIELD(Length);
}

// Kept apart from the ScrewParametricModel overload although both have Parts, because the two Part
// types are different classes.
void ExpectSame(const AbutmentParametricModel& i_expected, const AbutmentParametricModel& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Parts);
    EXPECT_SAME_FIELD(WedgeAngle);
}

void ExpectSame(const Scan::ContrastControlPoint& i_expected, const Scan::ContrastControlPoint& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(GrayValue);
    EXPECT_SAME_FIELD(MappedValue);
}

void ExpectSame(const SliceImage& i_expected, const SliceImage& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(TablePosition);
    EXPECT_SAME_FIELD(ImageId);
}

// Covers the thirteen scanner fields. Numbers among them are compared with ==, without a
// tolerance.
void ExpectSame(const class Scan::ScannerConfiguration& i_expected, const class Scan::ScannerConfiguration& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(ManufacturerName);
    EXPECT_SAME_FIELD(ScannerModel);
    EXPECT_SAME_FIELD(Voltage);
    EXPECT_SAME_FIELD(Amperage);
    EXPECT_SAME_FIELD(ExposureTime);
    EXPECT_SAME_FIELD(Exposure);
    EXPECT_SAME_FIELD(TableHeight);
    EXPECT_SAME_FIELD(ReconstructionDiameter);
    EXPECT_SAME_FIELD(SliceThickness);
    EXPECT_SAME_FIELD(CompressionType);
    EXPECT_SAME_FIELD(Contrast);
    EXPECT_SAME_FIELD(ReconstructionAlgorithm);
    EXPECT_SAME_FIELD(OriginOrientation);
}

void ExpectSame(const class Scan::LabInformation& i_expected, const class Scan::LabInformation& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Institute);
    EXPECT_SAME_FIELD(DentalLab);
    EXPECT_SAME_FIELD(Radiologist);
    EXPECT_SAME_FIELD(Dentist);
    EXPECT_SAME_FIELD(Clinician);
    EXPECT_SAME_FIELD(Physician);
    EXPECT_SAME_FIELD(Comments);
}

void ExpectSame(const class Tube::ImplantCylinderParameters& i_expected,
                const class Tube::ImplantCylinderParameters& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(CenterBottom);
    EXPECT_SAME_FIELD(CenterTop);
    EXPECT_SAME_FIELD(Radius);
}

void ExpectSame(const Tube::MetalTubeParameters& i_expected, const Tube::MetalTubeParameters& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Length);
    EXPECT_SAME_FIELD(OuterDiameter);
    EXPECT_SAME_FIELD(InnerDiameter);
    EXPECT_SAME_FIELD(DesignStlPath);
    EXPECT_SAME_FIELD(StlPath);
}

void ExpectSame(const Tube::Component& i_expected, const Tube::Component& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Name);
    EXPECT_SAME_FIELD(ShortDescription);
    EXPECT_SAME_FIELD(Tags);
    EXPECT_SAME_FIELD(Type);
    EXPECT_SAME_FIELD(ProductionSerialId);
}

// MetalTubeParameters and Components are followed into their own overloads, while the ids, flags
// and lengths end at the generic one.
void ExpectSame(const class Tube::SafeSolution& i_expected, const class Tube::SafeSolution& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Prolongation);
    EXPECT_SAME_FIELD(UsedImplantLength);
    EXPECT_SAME_FIELD(DrillLength);
    EXPECT_SAME_FIELD(DrillRealLength);
    EXPECT_SAME_FIELD(ImplantHolderLength);
    EXPECT_SAME_FIELD(DrillDepthControl);
    EXPECT_SAME_FIELD(ImplantDepthControl);
    EXPECT_SAME_FIELD(InnerTubeCollarThickness);
    EXPECT_SAME_FIELD(MetalTubeParameters);
    EXPECT_SAME_FIELD(Components);
    EXPECT_SAME_FIELD(ExactMinimalProlongation);
    EXPECT_SAME_FIELD(MetalTubeMaxPenetration);
}

void ExpectSame(const class Tube::RegularSolution& i_expected, const class Tube::RegularSolution& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(DrillDiameter);
    EXPECT_SAME_FIELD(MetalTubeParameters);
    EXPECT_SAME_FIELD(Component);
}

void ExpectSame(const VantorelGuide::CustomOverlapParameters& i_expected,
                const VantorelGuide::CustomOverlapParameters& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(BuccalOverlap);
    EXPECT_SAME_FIELD(LingualOverlap);
    EXPECT_SAME_FIELD(LeftOverlap);
    EXPECT_SAME_FIELD(RightOverlap);
}

// UndercutRemovalCustomAngle, UndercutRemovalCustomVector and CustomOverlapParameters are compared
// whatever the type fields say, so a writer that drops them when the type selects something else
// would also be noticed.
void ExpectSame(const class VantorelGuide::BuildParameters& i_expected,
                const class VantorelGuide::BuildParameters& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(SupportType);
    EXPECT_SAME_FIELD(SupportingObject);
    EXPECT_SAME_FIELD(GuideFamilyId);
    EXPECT_SAME_FIELD(SpeedPath);
    EXPECT_SAME_FIELD(ImplantIds);
    EXPECT_SAME_FIELD(PolymerTubeThickness);
    EXPECT_SAME_FIELD(GuideThickness);
    EXPECT_SAME_FIELD(UndercutRemovalVectorType);
    EXPECT_SAME_FIELD(UndercutRemovalCustomAngle);
    EXPECT_SAME_FIELD(UndercutRemovalCustomVector);
    EXPECT_SAME_FIELD(OverlapType);
    EXPECT_SAME_FIELD(CustomOverlapParameters);
}

void ExpectSame(const class VantorelGuide::OrderInformation& i_expected,
                const class VantorelGuide::OrderInformation& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(ViewableSupportingObject);
    EXPECT_SAME_FIELD(ToothExtractionCount);
    EXPECT_SAME_FIELD(Signer);
}

void ExpectSame(const DistanceMeasurement2d::PointOnSlice& i_expected,
                const DistanceMeasurement2d::PointOnSlice& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Position);
    EXPECT_SAME_FIELD(SlicePosition);
}

void ExpectSame(const DistanceMeasurement3d::PointOnObject& i_expected,
                const DistanceMeasurement3d::PointOnObject& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Position);
    EXPECT_SAME_FIELD(ObjectReference);
}

// Cannot itself be called ExpectSame: its signature would be the same as that of the generic
// template and would redefine it. The plain overloads for the surface types call it by this name
// instead.
template <class Surface>
void ExpectSameSurface(const Surface& i_expected, const Surface& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(MeshSourceType);
    EXPECT_SAME_FIELD(BackfaceVisible);
    EXPECT_SAME_FIELD(Certificate);
}

} // namespace

// Turns a number into a repeatable id, so Populate functions can refer to each other's objects by
// number alone. Number 1 gives 00000001-5eed-4abc-9def-000000001eef, where 1eef is 7919 in hex.
// The number itself fills the first group, so different numbers give different ids.
Uuid IdNumber(unsigned i_number)
{
    // The text is 8 + 4 + 4 + 4 + 12 hex digits and 4 hyphens, 36 characters, plus the terminating
    // null.
    char text[37];
    // The product is unsigned, so a large number wraps around instead of overflowing. The format
    // pads it with zeros to 12 digits.
    std::snprintf(text, sizeof(text), "%08x-5eed-4abc-9def-%012x", i_number, i_number * 7919u);
    return Uuid(text);
}

// PatientId and PlanningId repeat the numbers that the Patient and Planning overloads use for
// their own Id, 2 and 3, so the three objects fit together.
void Populate(Case& o_value)
{
    o_value.Id = IdNumber(1);
    o_value.PatientId = IdNumber(2);
    o_value.PlanningId = IdNumber(3);
    ModificationHistory::ProductInfo older;
    older.ProductType = ProductType::UnsupportedProduct;
    older.Version = Version(1, 9, 0, 7);
    older.Language = "Deutsch";
    ModificationHistory::ProductInfo newer;
    newer.ProductType = ProductType::EditionHotel;
    newer.Version = Version(2, 2, 0, 115);
    newer.Language = "English";
    // The older item comes first, and the comparison goes by index, so a reader that reverses the
    // history is noticed.
    o_value.ModificationHistory.HistoryItems = {older, newer};
    o_value.ModificationHistory.UnsupportedCreatorName = "Old Planner";
    o_value.DefaultGuideFamilyId = IdNumber(4);
    // The optional must hold a value before the two lines below reach into it with ->, which is
    // undefined on an empty one.
    o_value.TkrOrderInformation.emplace();
    o_value.TkrOrderInformation->TkrOrderId = "TKR-17";
    o_value.TkrOrderInformation->UlmOrderId = "ULM-42";
}

// ScanId is number 5, the Id that the Scan overload sets, and Id is number 3, the one Case refers
// to.
void Populate(Planning& o_value)
{
    o_value.Id = IdNumber(3);
    o_value.Name = "Upper jaw";
    o_value.ScanId = IdNumber(5);
    o_value.ScanTransform = Placement(12.5);
    o_value.JawType = JawType::Maxilla;
    // Two of the references share the type Implant and differ only in id, so a reader that keeps
    // one reference per type loses an entry.
    o_value.ObjectReferences = {ObjectReference(IdNumber(6), "Scan"), ObjectReference(IdNumber(7), "Implant"),
                                ObjectReference(IdNumber(8), "Implant"), ObjectReference(IdNumber(9), "Bone")};
    o_value.ImageIndices = {0, 2, 17};
}

void Populate(Patient& o_value)
{
    o_value.Id = IdNumber(2);
    // The age carries its unit as well as its number.
    o_value.Age = Age(34, Age::Format::Years);
    o_value.Sex = Sex::Female;
    o_value.Name = "Doe, Jane";
    o_value.ClinicalId = "C-0042";
}

void Populate(CompatibilityInformation& o_value)
{
    // Replaces the whole object through the constructor instead of setting fields, so nothing that
    // o_value held before remains.
    o_value = CompatibilityInformation(3, 2, 2);
}

// Uses id 5 for the scan and 50 to 52 for its slice images. Where two values of one type sit side
// by side they mostly differ, so fields that were swapped on the way show up as mismatches.
void Populate(Scan& o_value)
{
    o_value.Id = IdNumber(5);
    // A leap day, which a date check that ignores leap years would refuse.
    o_value.Date = "2024-02-29";
    o_value.ClinicalId = "S-7";
    o_value.OriginalGrayValuesRange = vek::Range<int>(-1000, 3071);
    // The bounds run from high to low, unlike the original range above, so a range that gets
    // sorted on the way no longer matches.
    o_value.ContrastGrayValuesRange = vek::Range<int>(3000, -1000);
    // The first and last gray values, -1000 and 3071, are the bounds of OriginalGrayValuesRange,
    // and the mapped values run from 0 to 255.
    o_value.ContrastFunction = {{-1000, 0}, {400, 128}, {3071, 255}};
    // Width and height differ here and in PixelSize, so exchanged components are visible.
    o_value.ImageSize = vek::Size<int, 2>(512, 400);
    o_value.PixelSize = vek::Size<double, 2>(0.3, 0.25);
    // Each position names a different axis, and the flags are not all equal, so both the axis
    // order and the direction have to survive.
    o_value.Orientation =
        vek::VolumeOrientation(vek::OrientedAxis3D(vek::Axis3D::Z, false), vek::OrientedAxis3D(vek::Axis3D::X, true),
                               vek::OrientedAxis3D(vek::Axis3D::Y, true));
    // The table positions are not ascending: 12.5 comes before 11.0.
    o_value.SliceImages = {{10.0, IdNumber(50)}, {12.5, IdNumber(51)}, {11.0, IdNumber(52)}};
    o_value.ScannerConfiguration.ManufacturerName = "Scanner maker";
    o_value.ScannerConfiguration.ScannerModel = "CB-3";
    o_value.ScannerConfiguration.Voltage = 90.0;
    o_value.ScannerConfiguration.Amperage = 8.5;
    o_value.ScannerConfiguration.ExposureTime = 14.7;
    // Equals Amperage times ExposureTime, 8.5 * 14.7 = 124.95. Nothing here computes it, so
    // changing one of the two factors means adjusting this number by hand if they are to stay
    // consistent.
    o_value.ScannerConfiguration.Exposure = 124.95;
    o_value.ScannerConfiguration.TableHeight = 101.0;
    o_value.ScannerConfiguration.ReconstructionDiameter = 160.0;
    o_value.ScannerConfiguration.SliceThickness = 0.3;
    o_value.ScannerConfiguration.CompressionType = Scan::CompressionType::Min;
    o_value.ScannerConfiguration.Contrast = "none";
    o_value.ScannerConfiguration.ReconstructionAlgorithm = "FDK";
    o_value.ScannerConfiguration.OriginOrientation = "HFS";
    o_value.LabInformation.Institute = "Institute";
    o_value.LabInformation.DentalLab = "Lab";
    o_value.LabInformation.Radiologist = "Radiologist";
    o_value.LabInformation.Dentist = "Dentist";
    o_value.LabInformation.Clinician = "Clinician";
    o_value.LabInformation.Physician = "Physician";
    o_value.LabInformation.Comments = "Comments\nwith two lines";
}

// The eight surface overloads start at 100, 110 and so on up to 170. PopulateSurface takes three
// numbers from each start, so the blocks do not overlap.
void Populate(Bone& o_value)
{
    PopulateSurface(o_value, 100);
}

void Populate(PlasterModel& o_value)
{
    PopulateSurface(o_value, 110);
}

void Populate(Prosthesis& o_value)
{
    PopulateSurface(o_value, 120);
}

void Populate(RealTooth& o_value)
{
    PopulateSurface(o_value, 130);
}

void Populate(Sinus& o_value)
{
    PopulateSurface(o_value, 140);
}

void Populate(SoftTissue& o_value)
{
    PopulateSurface(o_value, 150);
}

void Populate(UntypedSurface& o_value)
{
    PopulateSurface(o_value, 160);
}

void Populate(WaxUpTooth& o_value)
{
    PopulateSurface(o_value, 170);
}

// Does not go through PopulateSurface, because a graft has two meshes and no single Mesh field.
void Populate(BoneGraft& o_value)
{
    o_value.Id = IdNumber(180);
    o_value.Displayable = PopulatedDisplayable("Graft");
    o_value.Transform = Placement(1.0);
    o_value.BottomMesh = PopulatedMesh(181);
    // Starts at 183 because the bottom mesh already uses 181 and 182.
    o_value.TopMesh = PopulatedMesh(183);
    // A vector of length one: 0.36 + 0.64 = 1. Its components differ in size and sign, so a
    // changed order or a lost sign is noticed.
    o_value.UndercutDirection = Vector3(0.0, 0.6, -0.8);
}

// Ids 190 to 192 belong to the nerve and its mesh. The first point in DistanceMeasurement3d that
// names a Nerve refers back to 190.
void Populate(Nerve& o_value)
{
    o_value.Id = IdNumber(190);
    o_value.Displayable = PopulatedDisplayable("Nerve");
    o_value.Transform = Placement(2.0);
    o_value.Mesh = PopulatedMesh(191);
    o_value.Radius = 1.25;
    o_value.ControlPoints = {Point3(1.0, 2.0, 3.0), Point3(4.0, 5.0, 6.5), Point3(-7.0, 8.0, 9.0)};
    // One third has no finite decimal form, and 1e-7 becomes zero in text with six decimals, so
    // these coordinates test how many digits are kept and whether exponents are read.
    o_value.Points = {Point3(0.5, 0.5, 0.5), Point3(1.0 / 3.0, 2.0, 1e-7)};
}

// Has neither a transform nor a mesh. The two point lists have different lengths, three and two,
// so exchanging them fails at the size check.
void Populate(PanoramicCurve& o_value)
{
    o_value.Id = IdNumber(200);
    o_value.Displayable = PopulatedDisplayable("Curve");
    o_value.ControlPoints = {Point3(-30.0, 0.0, 10.0), Point3(0.0, 25.0, 10.0), Point3(30.0, 0.0, 10.0)};
    o_value.Points = {Point3(-30.0, 0.0, 10.0), Point3(30.0, 0.0, 10.0)};
}

// Id 210 is also used by the guide's ImplantIds and by the first point of DistanceMeasurement3d.
// The mesh takes 211 and 212, and the two links continue with 213 and 214.
void Populate(Implant& o_value)
{
    o_value.Id = IdNumber(210);
    o_value.Displayable = PopulatedDisplayable("Implant");
    o_value.Transform = Placement(3.0);
    o_value.Mesh = PopulatedMesh(211);
    o_value.ImplantLibraryModel = PopulatedImplantLibraryModel();
    o_value.ScrewParametricModel = PopulatedScrew();
    o_value.RestorativeSpaceId = IdNumber(213);
    o_value.AbutmentId = IdNumber(214);
    o_value.ToothIndex = 36;
}

// Follows Implant but sets no AbutmentId or ToothIndex. Its id 220 is the one that Tube stores as
// ScrewId.
void Populate(Fixation& o_value)
{
    o_value.Id = IdNumber(220);
    o_value.Displayable = PopulatedDisplayable("Fixation");
    o_value.Transform = Placement(4.0);
    o_value.Mesh = PopulatedMesh(221);
    o_value.ImplantLibraryModel = PopulatedImplantLibraryModel();
    o_value.ScrewParametricModel = PopulatedScrew();
    o_value.RestorativeSpaceId = IdNumber(223);
}

void Populate(Abutment& o_value)
{
    o_value.Id = IdNumber(230);
    o_value.Displayable = PopulatedDisplayable("Abutment");
    o_value.Transform = Placement(5.0);
    o_value.Mesh = PopulatedMesh(231);
    o_value.PlacementType = Abutment::PlacementType::Buccal;
    o_value.RotationAngle = 0.5;
    o_value.SchematicOffset = -1.5;
    // The braces bind in member order: Id, ManufacturerId, Manufacturer, ProductLine,
    // ProductNumber. Exchanging two members of the same type in the struct would still compile and
    // put the values in the wrong fields.
    o_value.AbutmentLibraryModel = AbutmentLibraryModel{IdNumber(233), IdNumber(234), "Maker", "Line B", "B-15"};
    o_value.AbutmentParametricModel.Parts = {{4.0, 4.5, 1.0}, {4.5, 3.0, 5.0}};
    o_value.AbutmentParametricModel.WedgeAngle = 15.0;
}

// The geometry agrees with itself: the points differ only in the third coordinate, 9.0 - 2.0 =
// 7.0, which is the Length set below.
void Populate(RestorativeSpace& o_value)
{
    o_value.Id = IdNumber(240);
    o_value.Displayable = PopulatedDisplayable("Space");
    o_value.Transform = Placement(6.0);
    o_value.Mesh = PopulatedMesh(241);
    o_value.BeginPoint = Point3(1.0, 1.5, 2.0);
    o_value.EndPoint = Point3(1.0, 1.5, 9.0);
    o_value.BeginDiameter = 4.0;
    o_value.EndDiameter = 7.5;
    o_value.Length = 7.0;
}

void Populate(VantorelGuide& o_value)
{
    o_value.Id = IdNumber(250);
    o_value.Displayable = PopulatedDisplayable("Guide");
    o_value.Transform = Placement(7.0);
    o_value.Mesh = PopulatedMesh(251);
    // Number 253 is listed twice, so the input itself contains a repeated id.
    o_value.TubeIds = {IdNumber(253), IdNumber(254), IdNumber(253)};
    o_value.ReportLabel = "Guide 1";
    // A reference, so the assignments below go straight into o_value. Without the ampersand they
    // would fill a copy that is thrown away.
    auto& build = o_value.BuildParameters;
    build.SupportType = SupportType::Mucosa;
    build.SupportingObject = ObjectReference(IdNumber(255), "SoftTissue");
    build.GuideFamilyId = IdNumber(256);
    build.SpeedPath = true;
    build.ImplantIds = {IdNumber(210), IdNumber(257)};
    build.PolymerTubeThickness = 0.8;
    build.GuideThickness = 2.5;
    build.UndercutRemovalVectorType = VantorelGuide::UndercutRemovalVectorType::CustomVector;
    // Set although the vector type above selects the custom vector, so both custom fields hold a
    // value to compare.
    build.UndercutRemovalCustomAngle = 12.5;
    build.UndercutRemovalCustomVector = Vector3(0.0, 0.0, -1.0);
    build.OverlapType = VantorelGuide::OverlapType::Custom;
    // Bound by position to BuccalOverlap, LingualOverlap, LeftOverlap and RightOverlap. All four
    // numbers differ, so sides that get mixed up are noticed.
    build.CustomOverlapParameters = VantorelGuide::CustomOverlapParameters{1.0, 2.0, 3.0, 4.5};
    o_value.OrderInformation.ViewableSupportingObject = ObjectReference(IdNumber(258), "PlasterModel");
    o_value.OrderInformation.ToothExtractionCount = 3;
    o_value.OrderInformation.Signer = PopulatedSigner();
}

// Fills both the safe and the regular solution, so one tube covers both nested records. The helper
// objects are completed first and then assigned, because the assignment copies them and later
// changes to the locals would not reach o_value.
void Populate(Tube& o_value)
{
    o_value.Id = IdNumber(260);
    o_value.Type = Tube::TubeType::Fixation;
    o_value.Displayable = PopulatedDisplayable("Tube");
    o_value.Transform = Placement(8.0);
    o_value.Mesh = PopulatedMesh(261);
    // The number that the Fixation overload uses for its Id, in line with the tube type set above.
    o_value.ScrewId = IdNumber(220);
    o_value.GuideTypeId = IdNumber(263);
    o_value.ImplantCylinderParameters.CenterBottom = Point3(1.0, 2.0, 3.0);
    // Lies 10.0 above CenterBottom along the third axis, the same length as UsedImplantLength in
    // the safe solution.
    o_value.ImplantCylinderParameters.CenterTop = Point3(1.0, 2.0, 13.0);
    o_value.ImplantCylinderParameters.Radius = 2.05;
    o_value.MinimalProlongation = 0.5;
    // Assigned to both solutions below, so their metal tube values are equal. A mix-up between
    // these two records would not show, but the ids 264 and 267 tell the solutions apart.
    Tube::MetalTubeParameters metal;
    metal.Length = 5.0;
    metal.OuterDiameter = 5.5;
    metal.InnerDiameter = 4.2;
    metal.DesignStlPath = "tubes/design 5.5.stl";
    metal.StlPath = "tubes/5.5.stl";
    // The class keyword is required, since the Tube member SafeSolution hides the type.
    // RegularSolution below needs it for the same reason.
    class Tube::SafeSolution safe;
    safe.Id = IdNumber(264);
    safe.Prolongation = 1.0;
    safe.UsedImplantLength = 10.0;
    safe.DrillLength = 20.0;
    // Differs from DrillLength, so the two similar fields cannot stand in for each other
    // unnoticed.
    safe.DrillRealLength = 21.5;
    safe.ImplantHolderLength = 14.0;
    safe.DrillDepthControl = true;
    safe.ImplantDepthControl = true;
    safe.InnerTubeCollarThickness = 0.3;
    safe.MetalTubeParameters = metal;
    safe.Components = {Tube::Component{IdNumber(265), "Drill", "Pilot drill", "drill;pilot", "drill", "SN-1"},
                       Tube::Component{IdNumber(266), "Key", "Guide key", "", "key", "SN-2"}};
    safe.ExactMinimalProlongation = 0.45;
    safe.MetalTubeMaxPenetration = 0.2;
    o_value.SafeSolution = safe;
    class Tube::RegularSolution regular;
    regular.Id = IdNumber(267);
    regular.DrillDiameter = 2.0;
    regular.MetalTubeParameters = metal;
    regular.Component = Tube::Component{IdNumber(268), "Sleeve", "Sleeve 2.0", "sleeve", "sleeve", "SN-3"};
    o_value.RegularSolution = regular;
}

// Its id 270 is one of the TeethIds of VirtualTeethGroup. DistanceToCurve is negative, so the sign
// is covered as well.
void Populate(VirtualTooth& o_value)
{
    o_value.Id = IdNumber(270);
    o_value.Displayable = PopulatedDisplayable("Tooth");
    o_value.Transform = Placement(9.0);
    o_value.Mesh = PopulatedMesh(271);
    o_value.BackfaceVisible = true;
    o_value.Index = 21;
    o_value.OffsetAlongCurve = 12.25;
    o_value.DistanceToCurve = -0.5;
}

void Populate(VirtualTeethGroup& o_value)
{
    o_value.Id = IdNumber(280);
    o_value.Displayable = PopulatedDisplayable("Teeth");
    o_value.CurveId = IdNumber(281);
    // The ids are deliberately listed out of numeric order: 283, 270, 282.
    o_value.TeethIds = {IdNumber(283), IdNumber(270), IdNumber(282)};
}

void Populate(DistanceMeasurement2d& o_value)
{
    o_value.Id = IdNumber(290);
    o_value.Displayable = PopulatedDisplayable("Distance 2D");
    // Both points are filled by index without resizing, so Points must already have room for two
    // elements.
    o_value.Points[0].Position = Point3(1.0, 2.0, 3.0);
    o_value.Points[0].SlicePosition = 4.5;
    o_value.Points[1].Position = Point3(-1.0, 0.0, 7.0);
    o_value.Points[1].SlicePosition = 5.5;
    o_value.SliceSetType = SliceSetType::CrossSectionalXray;
    o_value.Precision = 3;
    o_value.ObjectReference = ObjectReference(IdNumber(291), "Nerve");
}

void Populate(DistanceMeasurement3d& o_value)
{
    o_value.Id = IdNumber(300);
    o_value.Displayable = PopulatedDisplayable("Distance 3D");
    o_value.Points[0].Id = IdNumber(301);
    o_value.Points[0].Position = Point3(1.0, 2.0, 3.0);
    o_value.Points[0].ObjectReference = ObjectReference(IdNumber(210), "Implant");
    o_value.Points[1].Id = IdNumber(302);
    // The difference to the first point is (3, 4, 0), which puts the two points exactly 5 apart.
    o_value.Points[1].Position = Point3(4.0, 6.0, 3.0);
    o_value.Points[1].ObjectReference = ObjectReference(IdNumber(190), "Nerve");
    o_value.Precision = 1;
}

// The history fields are reached through dotted names instead of an overload for the whole
// ModificationHistory, so a mismatch reads like ModificationHistory.HistoryItems[1].Language.
void ExpectSame(const Case& i_expected, const Case& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(PatientId);
    EXPECT_SAME_FIELD(PlanningId);
    EXPECT_SAME_FIELD(ModificationHistory.HistoryItems);
    EXPECT_SAME_FIELD(ModificationHistory.UnsupportedCreatorName);
    EXPECT_SAME_FIELD(DefaultGuideFamilyId);
    EXPECT_SAME_FIELD(TkrOrderInformation);
}

void ExpectSame(const Planning& i_expected, const Planning& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Name);
    EXPECT_SAME_FIELD(ScanId);
    EXPECT_SAME_FIELD(ScanTransform);
    EXPECT_SAME_FIELD(JawType);
    EXPECT_SAME_FIELD(ObjectReferences);
    EXPECT_SAME_FIELD(ImageIndices);
}

void ExpectSame(const Patient& i_expected, const Patient& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Age);
    EXPECT_SAME_FIELD(Sex);
    EXPECT_SAME_FIELD(Name);
    EXPECT_SAME_FIELD(ClinicalId);
}

void ExpectSame(const CompatibilityInformation& i_expected, const CompatibilityInformation& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Version);
    EXPECT_SAME_FIELD(MinimalReaderVersion);
    EXPECT_SAME_FIELD(MinimalCompatibleVersion);
}

// Ranges, sizes and the orientation are compared whole with ==. ContrastFunction, SliceImages and
// the two configuration records lead to overloads that report single fields.
void ExpectSame(const Scan& i_expected, const Scan& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Date);
    EXPECT_SAME_FIELD(ClinicalId);
    EXPECT_SAME_FIELD(OriginalGrayValuesRange);
    EXPECT_SAME_FIELD(ContrastGrayValuesRange);
    EXPECT_SAME_FIELD(ContrastFunction);
    EXPECT_SAME_FIELD(ImageSize);
    EXPECT_SAME_FIELD(PixelSize);
    EXPECT_SAME_FIELD(Orientation);
    EXPECT_SAME_FIELD(SliceImages);
    EXPECT_SAME_FIELD(ScannerConfiguration);
    EXPECT_SAME_FIELD(LabInformation);
}

// The surface wrappers are plain functions so that they win over the generic template, which would
// otherwise compare whole objects with ==. Each one only passes on to ExpectSameSurface.
void ExpectSame(const Bone& i_expected, const Bone& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

void ExpectSame(const PlasterModel& i_expected, const PlasterModel& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

void ExpectSame(const Prosthesis& i_expected, const Prosthesis& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

void ExpectSame(const RealTooth& i_expected, const RealTooth& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

void ExpectSame(const Sinus& i_expected, const Sinus& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

void ExpectSame(const SoftTissue& i_expected, const SoftTissue& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

void ExpectSame(const UntypedSurface& i_expected, const UntypedSurface& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

void ExpectSame(const WaxUpTooth& i_expected, const WaxUpTooth& i_actual, const std::string& i_path)
{
    ExpectSameSurface(i_expected, i_actual, i_path);
}

// The two meshes use the same overload, and only the field name in the path tells which one
// differs.
void ExpectSame(const BoneGraft& i_expected, const BoneGraft& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(BottomMesh);
    EXPECT_SAME_FIELD(TopMesh);
    EXPECT_SAME_FIELD(UndercutDirection);
}

void ExpectSame(const Nerve& i_expected, const Nerve& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(Radius);
    EXPECT_SAME_FIELD(ControlPoints);
    EXPECT_SAME_FIELD(Points);
}

void ExpectSame(const PanoramicCurve& i_expected, const PanoramicCurve& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(ControlPoints);
    EXPECT_SAME_FIELD(Points);
}

void ExpectSame(const Implant& i_expected, const Implant& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(ImplantLibraryModel);
    EXPECT_SAME_FIELD(ScrewParametricModel);
    EXPECT_SAME_FIELD(RestorativeSpaceId);
    EXPECT_SAME_FIELD(AbutmentId);
    EXPECT_SAME_FIELD(ToothIndex);
}

void ExpectSame(const Fixation& i_expected, const Fixation& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(ImplantLibraryModel);
    EXPECT_SAME_FIELD(ScrewParametricModel);
    EXPECT_SAME_FIELD(RestorativeSpaceId);
}

void ExpectSame(const Abutment& i_expected, const Abutment& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(PlacementType);
    EXPECT_SAME_FIELD(RotationAngle);
    EXPECT_SAME_FIELD(SchematicOffset);
    EXPECT_SAME_FIELD(AbutmentLibraryModel);
    EXPECT_SAME_FIELD(AbutmentParametricModel);
}

void ExpectSame(const RestorativeSpace& i_expected, const RestorativeSpace& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(BeginPoint);
    EXPECT_SAME_FIELD(EndPoint);
    EXPECT_SAME_FIELD(BeginDiameter);
    EXPECT_SAME_FIELD(EndDiameter);
    EXPECT_SAME_FIELD(Length);
}

void ExpectSame(const VantorelGuide& i_expected, const VantorelGuide& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(TubeIds);
    EXPECT_SAME_FIELD(ReportLabel);
    EXPECT_SAME_FIELD(BuildParameters);
    EXPECT_SAME_FIELD(OrderInformation);
}

// The two solutions are compared last, each through its own overload. Their metal tubes produce
// separate paths, so a failure shows which solution it belongs to.
void ExpectSame(const Tube& i_expected, const Tube& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Type);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(ScrewId);
    EXPECT_SAME_FIELD(GuideTypeId);
    EXPECT_SAME_FIELD(ImplantCylinderParameters);
    EXPECT_SAME_FIELD(MinimalProlongation);
    EXPECT_SAME_FIELD(SafeSolution);
    EXPECT_SAME_FIELD(RegularSolution);
}

void ExpectSame(const VirtualTooth& i_expected, const VirtualTooth& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Transform);
    EXPECT_SAME_FIELD(Mesh);
    EXPECT_SAME_FIELD(BackfaceVisible);
    EXPECT_SAME_FIELD(Index);
    EXPECT_SAME_FIELD(OffsetAlongCurve);
    EXPECT_SAME_FIELD(DistanceToCurve);
}

void ExpectSame(const VirtualTeethGroup& i_expected, const VirtualTeethGroup& i_actual, const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(CurveId);
    EXPECT_SAME_FIELD(TeethIds);
}

void ExpectSame(const DistanceMeasurement2d& i_expected, const DistanceMeasurement2d& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Points);
    EXPECT_SAME_FIELD(SliceSetType);
    EXPECT_SAME_FIELD(Precision);
    EXPECT_SAME_FIELD(ObjectReference);
}

// Each point goes through the PointOnObject overload, which also compares its Id and its
// ObjectReference, so a changed link is reported apart from a changed position.
void ExpectSame(const DistanceMeasurement3d& i_expected, const DistanceMeasurement3d& i_actual,
                const std::string& i_path)
{
    EXPECT_SAME_FIELD(Id);
    EXPECT_SAME_FIELD(Displayable);
    EXPECT_SAME_FIELD(Points);
    EXPECT_SAME_FIELD(Precision);
}

} // namespace schema_test
} // namespace vantorel
