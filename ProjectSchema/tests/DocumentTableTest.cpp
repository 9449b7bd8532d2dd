/*
 * Holds the expected element lists of the stored classes and compares them with what the writer
 * produces. For each class a fully populated object is written, the names under its root are
 * compared in order, and the text is read into a fresh object that must match the original. A
 * second table does the same name check for records nested inside those documents. The names are
 * spelled out as literals, so adding, renaming or moving a stored field has to be repeated here.
 */
#include "DocumentHelpers.h"
#include "SchemaObjects.h"

#include "ProjectSchema/Annotation.h"
#include "ProjectSchema/VirtualTeethCurve.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

using namespace vantorel;
using namespace vantorel::schema_test;
using Names = std::vector<std::string>;

// The names of the child elements of the element at i_path, in document order.
Names ChildNames(const std::string& i_document, const std::string& i_path)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(i_document.c_str()));
    Names names;
    const pugi::xml_node element = document.first_element_by_path(i_path.c_str(), '/');
    // The failure does not end the function. A missing element has no children, so the caller
    // receives an empty list and its own comparison fails too.
    EXPECT_TRUE(element) << i_path;
    for (const pugi::xml_node& child : element.children()) {
        // Text nodes are skipped, so just element names are compared. Repeated names are kept,
        // which lets the expected lists also state how many items a list holds.
        if (child.type() == pugi::node_element) {
            names.push_back(child.name());
        }
    }
    return names;
}

// Writes a fully populated object, checks its root element's children, reads it back and compares the
// object field by field. Returns the document for checks of nested elements.
template <class T> std::string CheckDocument(const Names& i_children)
{
    const std::string& root = T::GetInternalName();
    // Many classes run through this function from a single test, so the class name is attached to
    // each failure reported below.
    SCOPED_TRACE(root);
    // Populated values differ from defaults where a plain object would not, so a field that is
    // lost on the way shows up in the comparison at the end.
    const T original = Populated<T>();
    const std::string document = WriteDocument(root, original);
    // The comparison covers order as well as names: the same elements in another sequence fail.
    EXPECT_EQ(i_children, ChildNames(document, "/" + root));
    // A fresh object, so a field that the reader skips keeps its default and differs from the
    // populated original.
    T read;
    ReadDocument(document, root, read);
    ExpectSame(original, read, root);
    return document;
}

// Shared by the eight surface classes that are stored with the same elements. Changing it changes
// the expectation for all of them, so a class that gains a field of its own needs a separate list.
const Names kCertifiedSurface = {"Id",         "Displayable", "Transform", "Mesh", "MeshSourceType", "BackfaceVisible",
                                 "Certificate"};

// Each line covers one class through CheckDocument. The lists name direct children alone; the
// contents of elements such as Mesh or Displayable are checked in the nested table below. The
// returned documents are not used here.
TEST(ObjectDocument, EveryStoredClassRoundTripsWithItsElementList)
{
    CheckDocument<CompatibilityInformation>({"Version", "MinimalReaderVersion", "MinimalCompatibleVersion"});
    CheckDocument<Case>(
        {"Id", "PatientId", "PlanningId", "ModificationHistory", "DefaultGuideFamilyId", "TkrOrderInformation"});
    CheckDocument<Planning>({"Id", "Name", "ScanId", "ScanTransform", "JawType", "ObjectReferences", "ImageIndices"});
    CheckDocument<Patient>({"Id", "Age", "Sex", "Name", "ClinicalId"});
    CheckDocument<Scan>({"Id", "Date", "ClinicalId", "OriginalGrayValuesRange", "ContrastGrayValuesRange",
                         "ContrastFunction", "ImageSize", "PixelSize", "Orientation", "SliceImages",
                         "ScannerConfiguration", "LabInformation"});
    // These eight classes differ in their root element name but not in their children, so each is
    // still written and read under its own name.
    CheckDocument<Bone>(kCertifiedSurface);
    CheckDocument<PlasterModel>(kCertifiedSurface);
    CheckDocument<Prosthesis>(kCertifiedSurface);
    CheckDocument<RealTooth>(kCertifiedSurface);
    CheckDocument<Sinus>(kCertifiedSurface);
    CheckDocument<SoftTissue>(kCertifiedSurface);
    CheckDocument<UntypedSurface>(kCertifiedSurface);
    CheckDocument<WaxUpTooth>(kCertifiedSurface);
    // A graft stores two meshes, BottomMesh and TopMesh, in place of the single Mesh element of
    // the other solid objects.
    CheckDocument<BoneGraft>({"Id", "Displayable", "Transform", "BottomMesh", "TopMesh", "UndercutDirection"});
    CheckDocument<Nerve>({"Id", "Displayable", "Transform", "Mesh", "Radius", "ControlPoints", "Points"});
    // A panoramic curve has neither Transform nor Mesh and stores just its two point lists.
    CheckDocument<PanoramicCurve>({"Id", "Displayable", "ControlPoints", "Points"});
    CheckDocument<Implant>({"Id", "Displayable", "Transform", "Mesh", "ImplantLibraryModel", "ScrewParametricModel",
                            "RestorativeSpaceId", "AbutmentId", "ToothIndex"});
    // Same list as Implant without the final AbutmentId and ToothIndex.
    CheckDocument<Fixation>({"Id", "Displayable", "Transform", "Mesh", "ImplantLibraryModel", "ScrewParametricModel",
                             "RestorativeSpaceId"});
    CheckDocument<Abutment>({"Id", "Displayable", "Transform", "Mesh", "PlacementType", "RotationAngle",
                             "SchematicOffset", "AbutmentLibraryModel", "AbutmentParametricModel"});
    CheckDocument<RestorativeSpace>(
        {"Id", "Displayable", "Transform", "Mesh", "BeginPoint", "EndPoint", "BeginDiameter", "EndDiameter", "Length"});
    CheckDocument<VantorelGuide>(
        {"Id", "Displayable", "Transform", "Mesh", "TubeIds", "ReportLabel", "BuildParameters", "OrderInformation"});
    // Type comes directly after Id here, ahead of Displayable, unlike in the other displayable
    // objects. The position matters because the names are compared in order.
    CheckDocument<Tube>({"Id", "Type", "Displayable", "Transform", "Mesh", "ScrewId", "GuideTypeId",
                         "ImplantCylinderParameters", "MinimalProlongation", "SafeSolution", "RegularSolution"});
    // A virtual tooth has BackfaceVisible like the certified surfaces, but no MeshSourceType or
    // Certificate, so it cannot use their shared list.
    CheckDocument<VirtualTooth>(
        {"Id", "Displayable", "Transform", "Mesh", "BackfaceVisible", "Index", "OffsetAlongCurve", "DistanceToCurve"});
    CheckDocument<VirtualTeethGroup>({"Id", "Displayable", "CurveId", "TeethIds"});
    // The 2d measurement refers to one object as a whole, while the 3d one has no such element at
    // this level: its points each carry their own ObjectReference, as the nested table shows.
    CheckDocument<DistanceMeasurement2d>(
        {"Id", "Displayable", "Points", "SliceSetType", "Precision", "ObjectReference"});
    CheckDocument<DistanceMeasurement3d>({"Id", "Displayable", "Points", "Precision"});
}

TEST(ObjectDocument, NestedRecordsHaveTheirElementLists)
{
    // One expectation: the path of an element and the names of its children in document order.
    struct Row
    {
        std::string path;
        Names children;
    };
    // Each document is written once and shared by several rows. The rows hold pointers to these
    // strings, so the strings have to outlive the table.
    const std::string caseDocument = WriteDocument("Case", Populated<Case>());
    const std::string planning = WriteDocument("Planning", Populated<Planning>());
    const std::string bone = WriteDocument("Bone", Populated<Bone>());
    const std::string implant = WriteDocument("Implant", Populated<Implant>());
    const std::string abutment = WriteDocument("Abutment", Populated<Abutment>());
    const std::string guide = WriteDocument("VantorelGuide", Populated<VantorelGuide>());
    const std::string tube = WriteDocument("Tube", Populated<Tube>());
    const std::string scan = WriteDocument("Scan", Populated<Scan>());
    const std::string measurement2d = WriteDocument("DistanceMeasurement2d", Populated<DistanceMeasurement2d>());
    const std::string measurement3d = WriteDocument("DistanceMeasurement3d", Populated<DistanceMeasurement3d>());

    // A path leads to the first element that matches it, so a row ending in a repeated item checks
    // the first item alone. For example, the row for Parts of the implant expects three Part
    // children, and the row after it looks inside the first Part. The repeated names follow the
    // number of items that Populated puts into each list, so changing those lists means changing
    // the rows. SafeSolution wraps its items in Components, while RegularSolution holds a single
    // Component directly.
    const std::vector<std::pair<const std::string*, Row>> rows = {
        {&caseDocument, {"/Case/ModificationHistory", {"HistoryItems", "UnsupportedCreatorName"}}},
        {&caseDocument, {"/Case/ModificationHistory/HistoryItems", {"ProductInfo", "ProductInfo"}}},
        {&caseDocument, {"/Case/ModificationHistory/HistoryItems/ProductInfo", {"ProductType", "Version", "Language"}}},
        {&caseDocument, {"/Case/TkrOrderInformation", {"TkrOrderId", "UlmOrderId"}}},
        {&planning, {"/Planning/ObjectReferences/ObjectReference", {"Id", "Type"}}},
        {&planning, {"/Planning/ImageIndices", {"ImageIndex", "ImageIndex", "ImageIndex"}}},
        {&bone, {"/Bone/Displayable", {"Name", "Visibility", "Color", "Opacity"}}},
        {&bone, {"/Bone/Mesh", {"VerticesCount", "VerticesId", "TrianglesCount", "TrianglesId", "HasSharedVertices"}}},
        {&bone, {"/Bone/Certificate", {"TechnicalObject", "Automatic", "Signer"}}},
        {&bone, {"/Bone/Certificate/TechnicalObject", {"Id", "Type"}}},
        {&bone, {"/Bone/Certificate/Signer", {"ProductType", "ApplicationName", "CCKey", "SystemId"}}},
        {&implant,
         {"/Implant/ImplantLibraryModel",
          {"Id", "ManufacturerId", "ManufacturerVersion", "Manufacturer", "ProductLine", "ProductNumber",
           "CatalogLength", "CollarLength", "OnePiece"}}},
        {&implant, {"/Implant/ScrewParametricModel", {"ApicalDiameter", "OcclusalDiameter", "TotalLength", "Parts"}}},
        {&implant, {"/Implant/ScrewParametricModel/Parts", {"Part", "Part", "Part"}}},
        {&implant, {"/Implant/ScrewParametricModel/Parts/Part", {"ApicalDiameter", "OcclusalDiameter", "Length"}}},
        {&abutment,
         {"/Abutment/AbutmentLibraryModel", {"Id", "ManufacturerId", "Manufacturer", "ProductLine", "ProductNumber"}}},
        {&abutment, {"/Abutment/AbutmentParametricModel", {"Parts", "WedgeAngle"}}},
        {&abutment, {"/Abutment/AbutmentParametricModel/Parts/Part", {"ApicalDiameter", "OcclusalDiameter", "Length"}}},
        {&guide, {"/VantorelGuide/TubeIds", {"TubeId", "TubeId", "TubeId"}}},
        {&guide,
         {"/VantorelGuide/BuildParameters",
          {"SupportType", "SupportingObject", "GuideFamilyId", "SpeedPath", "ImplantIds", "PolymerTubeThickness",
           "GuideThickness", "UndercutRemovalVectorType", "UndercutRemovalCustomAngle", "UndercutRemovalCustomVector",
           "OverlapType", "CustomOverlapParameters"}}},
        {&guide, {"/VantorelGuide/BuildParameters/ImplantIds", {"ImplantId", "ImplantId"}}},
        {&guide,
         {"/VantorelGuide/BuildParameters/CustomOverlapParameters",
          {"BuccalOverlap", "LingualOverlap", "LeftOverlap", "RightOverlap"}}},
        {&guide, {"/VantorelGuide/OrderInformation", {"ViewableSupportingObject", "ToothExtractionCount", "Signer"}}},
        {&tube, {"/Tube/ImplantCylinderParameters", {"CenterBottom", "CenterTop", "Radius"}}},
        {&tube,
         {"/Tube/SafeSolution",
          {"Id", "Prolongation", "UsedImplantLength", "DrillLength", "DrillRealLength", "ImplantHolderLength",
           "DrillDepthControl", "ImplantDepthControl", "InnerTubeCollarThickness", "MetalTubeParameters", "Components",
           "ExactMinimalProlongation", "MetalTubeMaxPenetration"}}},
        {&tube,
         {"/Tube/SafeSolution/MetalTubeParameters",
          {"Length", "OuterDiameter", "InnerDiameter", "DesignStlPath", "StlPath"}}},
        {&tube, {"/Tube/SafeSolution/Components", {"Component", "Component"}}},
        {&tube,
         {"/Tube/SafeSolution/Components/Component",
          {"Id", "Name", "ShortDescription", "Tags", "Type", "ProductionSerialId"}}},
        {&tube, {"/Tube/RegularSolution", {"Id", "DrillDiameter", "MetalTubeParameters", "Component"}}},
        {&tube,
         {"/Tube/RegularSolution/Component", {"Id", "Name", "ShortDescription", "Tags", "Type", "ProductionSerialId"}}},
        {&scan, {"/Scan/OriginalGrayValuesRange", {"Lower", "Upper"}}},
        {&scan, {"/Scan/ContrastFunction", {"ControlPoint", "ControlPoint", "ControlPoint"}}},
        {&scan, {"/Scan/ContrastFunction/ControlPoint", {"GrayValue", "MappedValue"}}},
        {&scan, {"/Scan/SliceImages/SliceImage", {"TablePosition", "ImageId"}}},
        {&scan,
         {"/Scan/ScannerConfiguration",
          {"ManufacturerName", "ScannerModel", "Voltage", "Amperage", "ExposureTime", "Exposure", "TableHeight",
           "ReconstructionDiameter", "SliceThickness", "CompressionType", "Contrast", "ReconstructionAlgorithm",
           "OriginOrientation"}}},
        {&scan,
         {"/Scan/LabInformation",
          {"Institute", "DentalLab", "Radiologist", "Dentist", "Clinician", "Physician", "Comments"}}},
        {&measurement2d, {"/DistanceMeasurement2d/Points", {"Point", "Point"}}},
        {&measurement2d, {"/DistanceMeasurement2d/Points/Point", {"Position", "SlicePosition"}}},
        {&measurement3d, {"/DistanceMeasurement3d/Points/Point", {"Id", "Position", "ObjectReference"}}},
        {&measurement3d, {"/DistanceMeasurement3d/Points/Point/ObjectReference", {"Id", "Type"}}},
    };
    for (const auto& row : rows) {
        // The path is added to the message because the compared names alone would not show which
        // row failed.
        EXPECT_EQ(row.second.children, ChildNames(*row.first, row.second.path)) << row.second.path;
    }
}

// CheckDocument takes the root name from GetInternalName for both writing and reading, so a
// changed name would still round-trip there while documents stored earlier would no longer match.
// The literals here catch that. Annotation and VirtualTeethCurve are covered by this table alone,
// not by the round-trip test.
TEST(ObjectDocument, TypeNamesAreTheRootElementNames)
{
    const std::vector<std::pair<std::string, std::string>> names = {
        {Abutment::GetInternalName(), "Abutment"},
        {Annotation::GetInternalName(), "Annotation"},
        {Bone::GetInternalName(), "Bone"},
        {BoneGraft::GetInternalName(), "BoneGraft"},
        {Case::GetInternalName(), "Case"},
        {CompatibilityInformation::GetInternalName(), "CompatibilityInformation"},
        {DistanceMeasurement2d::GetInternalName(), "DistanceMeasurement2d"},
        {DistanceMeasurement3d::GetInternalName(), "DistanceMeasurement3d"},
        {Fixation::GetInternalName(), "Fixation"},
        {Implant::GetInternalName(), "Implant"},
        {Nerve::GetInternalName(), "Nerve"},
        {PanoramicCurve::GetInternalName(), "PanoramicCurve"},
        {Patient::GetInternalName(), "Patient"},
        {Planning::GetInternalName(), "Planning"},
        {PlasterModel::GetInternalName(), "PlasterModel"},
        {Prosthesis::GetInternalName(), "Prosthesis"},
        {RealTooth::GetInternalName(), "RealTooth"},
        {RestorativeSpace::GetInternalName(), "RestorativeSpace"},
        {Scan::GetInternalName(), "Scan"},
        {Sinus::GetInternalName(), "Sinus"},
        {SoftTissue::GetInternalName(), "SoftTissue"},
        {Tube::GetInternalName(), "Tube"},
        {UntypedSurface::GetInternalName(), "UntypedSurface"},
        {VantorelGuide::GetInternalName(), "VantorelGuide"},
        {VirtualTeethCurve::GetInternalName(), "VirtualTeethCurve"},
        {VirtualTeethGroup::GetInternalName(), "VirtualTeethGroup"},
        {VirtualTooth::GetInternalName(), "VirtualTooth"},
        {WaxUpTooth::GetInternalName(), "WaxUpTooth"},
    };
    for (const auto& name : names) {
        EXPECT_EQ(name.second, name.first);
    }
    // Compares addresses, not text: two calls must return the same string object. CheckDocument
    // keeps the name by reference and relies on it staying in place.
    EXPECT_EQ(&Bone::GetInternalName(), &Bone::GetInternalName()) << "the name is one static text";
}

} // namespace
