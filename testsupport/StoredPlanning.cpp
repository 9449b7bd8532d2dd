/*
 * Builds small meshes, scans and planning objects with simple fixed values and writes the case and
 * planning that hold them together. The make functions return their object without storing it,
 * though makeScan already hands its slice pictures to the writer. References that a caller does
 * not pass in are mostly filled with freshly generated ids, which differ from call to call.
 * PlanningWriter links a case to its planning at construction, collects object references, and
 * stores both in finish, which commits the writer and so belongs at the end.
 */
#include "testsupport/StoredPlanning.h"

#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchema/ProjectSchemaVersion.h"

#include <cmath>
#include <cstdio>

namespace TestSupport {

// The same number gives the same id in each run, unlike Uuid::Generate: 255 becomes
// 00000000-0000-4000-8000-0000000000ff. The buffer holds the 36 characters and the closing zero; a
// 32-bit number needs at most 8 of the last 12 digits, so nothing is cut off.
vantorel::Uuid idNumber(unsigned number)
{
    char text[37];
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012x", number);
    return vantorel::Uuid(text);
}

// The smallest closed mesh: its six edges each belong to two triangles, which run along them in
// opposite directions. The corners are ordered so that the normals point outwards; 0, 2, 1, for
// example, faces down the z axis, away from point 3.
vek::FaceVertexMesh tetrahedron()
{
    vek::FaceVertexMesh mesh;
    mesh.AddPoint({0.0f, 0.0f, 0.0f});
    mesh.AddPoint({1.0f, 0.0f, 0.0f});
    mesh.AddPoint({0.0f, 1.0f, 0.0f});
    mesh.AddPoint({0.0f, 0.0f, 1.0f});
    mesh.AddTriangle(0, 2, 1);
    mesh.AddTriangle(0, 1, 3);
    mesh.AddTriangle(0, 3, 2);
    mesh.AddTriangle(1, 2, 3);
    return mesh;
}

// An open mesh: the two triangles share only the diagonal from 0 to 2, and the four outer edges
// belong to one triangle each. Both face up the z axis.
vek::FaceVertexMesh openSquare()
{
    vek::FaceVertexMesh mesh;
    mesh.AddPoint({0.0f, 0.0f, 0.0f});
    mesh.AddPoint({1.0f, 0.0f, 0.0f});
    mesh.AddPoint({1.0f, 1.0f, 0.0f});
    mesh.AddPoint({0.0f, 1.0f, 0.0f});
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(0, 2, 3);
    return mesh;
}

// A closed surface with a hole through it, around the z axis: the tube has radius 1 and its centre
// runs at radius 3, so points lie 2 to 4 from the axis. It has rings * segments points and twice
// as many triangles. Both counts need to be at least 3 for a proper surface; a 0 in either gives
// an empty mesh.
vek::FaceVertexMesh torus(unsigned rings, unsigned segments)
{
    vek::FaceVertexMesh mesh;
    const float pi = 3.14159265f;
    for (unsigned ring = 0; ring < rings; ++ring) {
        const float around = 2.0f * pi * float(ring) / float(rings);
        for (unsigned segment = 0; segment < segments; ++segment) {
            const float tube = 2.0f * pi * float(segment) / float(segments);
            const float radius = 3.0f + std::cos(tube);
            mesh.AddPoint({radius * std::cos(around), radius * std::sin(around), std::sin(tube)});
        }
    }
    // The remainders join the last ring and segment to the first without doubled points along the
    // seam. With 4 rings of 3 segments, (3, 2) is point 11, (3, 3) goes back to 9 and (4, 3) to 0.
    auto index = [rings, segments](unsigned ring, unsigned segment) {
        return (ring % rings) * segments + segment % segments;
    };
    for (unsigned ring = 0; ring < rings; ++ring) {
        for (unsigned segment = 0; segment < segments; ++segment) {
            const std::uint32_t a = index(ring, segment), b = index(ring + 1, segment);
            const std::uint32_t c = index(ring + 1, segment + 1), d = index(ring, segment + 1);
            // Each cell between neighbouring rings and segments is split along the diagonal from a
            // to c, with both halves turned so that their normals point out of the tube.
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(a, c, d);
        }
    }
    return mesh;
}

vantorel::Patient makePatient(const vantorel::Uuid& id)
{
    vantorel::Patient patient;
    patient.Id = id;
    patient.Age = vantorel::Age(61, vantorel::Age::Format::Years);
    patient.Name = "Test Patient";
    return patient;
}

vantorel::PanoramicCurve makeCurve(const vantorel::Uuid& id)
{
    vantorel::PanoramicCurve curve;
    curve.Id = id;
    curve.Displayable.Name = "Curve";
    curve.ControlPoints = {{0.0, 0.0, 0.0}, {10.0, 5.0, 0.0}, {20.0, 0.0, 0.0}};
    // The curve's points are the control points themselves, with nothing interpolated between
    // them.
    curve.Points = curve.ControlPoints;
    return curve;
}

vantorel::DistanceMeasurement2d makeMeasurement2d(const vantorel::Uuid& id)
{
    vantorel::DistanceMeasurement2d measurement;
    measurement.Id = id;
    measurement.Displayable.Name = "Width";
    // Only the second point is placed; the first keeps its default.
    measurement.Points[1].Position = {3.0, 4.0, 0.0};
    measurement.SliceSetType = vantorel::SliceSetType::Axial;
    return measurement;
}

// A null onObject leaves the first point without a reference set here; otherwise the reference is
// assigned to that point alone. The point ids are generated, so a comparison has to take them from
// the returned object.
vantorel::DistanceMeasurement3d makeMeasurement3d(const vantorel::Uuid& id, const vantorel::ObjectReference* onObject)
{
    vantorel::DistanceMeasurement3d measurement;
    measurement.Id = id;
    measurement.Displayable.Name = "Depth";
    measurement.Points[0].Id = vantorel::Uuid::Generate();
    measurement.Points[1].Id = vantorel::Uuid::Generate();
    measurement.Points[1].Position = {0.0, 0.0, 5.0};
    if (onObject)
        measurement.Points[0].ObjectReference = *onObject;
    return measurement;
}

vantorel::Abutment makeAbutment(const vantorel::Uuid& id, const vantorel::Mesh& mesh)
{
    vantorel::Abutment abutment;
    abutment.Id = id;
    abutment.Displayable.Name = "Abutment";
    abutment.Mesh = mesh;
    // Generated ids, which match no library model that a test sets up itself; a test that needs a
    // match has to replace them.
    abutment.AbutmentLibraryModel.Id = vantorel::Uuid::Generate();
    abutment.AbutmentLibraryModel.ManufacturerId = vantorel::Uuid::Generate();
    return abutment;
}

vantorel::Fixation makeFixation(const vantorel::Uuid& id, const vantorel::Mesh& mesh,
                                const vantorel::Uuid& restorativeSpaceId)
{
    vantorel::Fixation fixation;
    fixation.Id = id;
    fixation.Displayable.Name = "Fixation";
    fixation.Mesh = mesh;
    fixation.ImplantLibraryModel.Id = vantorel::Uuid::Generate();
    fixation.ImplantLibraryModel.ManufacturerId = vantorel::Uuid::Generate();
    fixation.RestorativeSpaceId = restorativeSpaceId;
    return fixation;
}

vantorel::BoneGraft makeBoneGraft(const vantorel::Uuid& id, const vantorel::Mesh& bottom, const vantorel::Mesh& top)
{
    vantorel::BoneGraft graft;
    graft.Id = id;
    graft.Displayable.Name = "Graft";
    graft.BottomMesh = bottom;
    graft.TopMesh = top;
    return graft;
}

// The restorative space is linked by id only, without a check that it exists. A null abutmentId
// leaves AbutmentId at its default, for an implant without an abutment.
vantorel::Implant makeImplant(const vantorel::Uuid& id, const vantorel::Mesh& mesh,
                              const vantorel::Uuid& restorativeSpaceId, const vantorel::Uuid* abutmentId)
{
    vantorel::Implant implant;
    implant.Id = id;
    implant.Displayable.Name = "Implant";
    implant.Mesh = mesh;
    implant.ImplantLibraryModel.Id = vantorel::Uuid::Generate();
    implant.ImplantLibraryModel.ManufacturerId = vantorel::Uuid::Generate();
    implant.RestorativeSpaceId = restorativeSpaceId;
    if (abutmentId)
        implant.AbutmentId = *abutmentId;
    return implant;
}

vantorel::Tube makeTube(const vantorel::Uuid& id, const vantorel::Mesh& mesh, const vantorel::Uuid& screwId)
{
    vantorel::Tube tube;
    tube.Id = id;
    tube.Type = vantorel::Tube::TubeType::Regular;
    tube.Displayable.Name = "Tube";
    tube.Mesh = mesh;
    tube.ScrewId = screwId;
    tube.GuideTypeId = vantorel::Uuid::Generate();
    return tube;
}

// The tube ids are taken over unchecked, so the caller has to store tubes with the same ids if the
// references are to lead anywhere. The two supporting objects share a type name but get separate
// generated ids, so they refer to different objects.
vantorel::VantorelGuide makeGuide(const vantorel::Uuid& id, const vantorel::Mesh& mesh,
                                  const std::vector<vantorel::Uuid>& tubeIds)
{
    vantorel::VantorelGuide guide;
    guide.Id = id;
    guide.Displayable.Name = "Guide";
    guide.Mesh = mesh;
    guide.TubeIds = tubeIds;
    guide.BuildParameters.SupportType = vantorel::SupportType::Tooth;
    guide.BuildParameters.SupportingObject = vantorel::ObjectReference(vantorel::Uuid::Generate(), "PlasterModel");
    guide.BuildParameters.GuideFamilyId = vantorel::Uuid::Generate();
    guide.OrderInformation.ViewableSupportingObject =
        vantorel::ObjectReference(vantorel::Uuid::Generate(), "PlasterModel");
    guide.OrderInformation.Signer.ProductType = vantorel::ProductType::EditionHotel;
    return guide;
}

vantorel::VirtualTeethGroup makeTeethGroup(const vantorel::Uuid& id, const std::vector<vantorel::Uuid>& teethIds)
{
    vantorel::VirtualTeethGroup group;
    group.Id = id;
    group.Displayable.Name = "Teeth";
    // Not the id of a curve from makeCurve: a test that wants the group on such a curve sets
    // CurveId afterwards.
    group.CurveId = vantorel::Uuid::Generate();
    group.TeethIds = teethIds;
    return group;
}

// A ramp in steps of 16, kept within 12 bits by the mask: from 1000, a picture of 4 by 3 runs up
// to 1176, while from 4090 the second value wraps round to 10. After 256 pixels the values repeat.
vek::CachedBitmapSource sliceImage(unsigned width, unsigned height, unsigned short first)
{
    std::vector<unsigned short> pixels;
    for (unsigned index = 0; index < width * height; ++index)
        pixels.push_back(static_cast<unsigned short>((first + 16 * index) & 0x0FFF));
    return vek::CachedBitmapSource::Create<vek::PixelFormat::UInt12>(pixels, vek::SizePixels(width, height));
}

// Slices follow the order of the positions given, without sorting; an empty list gives a scan
// without slices. The scan is only returned, so the caller still has to add it to the writer.
vantorel::Scan makeScan(ProjectFileWriter& writer, const vantorel::Uuid& id, const std::vector<double>& tablePositions)
{
    vantorel::Scan scan;
    scan.Id = id;
    // Has to agree with the size passed to sliceImage below, or the scan would describe pictures
    // of another size than those stored.
    scan.ImageSize = vek::Size<int, 2>(4, 3);
    scan.PixelSize = vek::Size<double, 2>(0.25, 0.25);
    scan.OriginalGrayValuesRange = vek::Range<int>(0, 4095);
    scan.ContrastGrayValuesRange = vek::Range<int>(0, 4095);
    scan.ScannerConfiguration.CompressionType = vantorel::Scan::CompressionType::Ct;
    scan.ScannerConfiguration.SliceThickness = 0.5;
    for (std::size_t index = 0; index < tablePositions.size(); ++index) {
        vantorel::SliceImage slice;
        slice.TablePosition = tablePositions[index];
        slice.ImageId = vantorel::Uuid::Generate();
        // The picture is stored under the id that the slice carries, which is what ties the two
        // together. The start value tells slices apart: 0, 1000, 2000 and so on, with the sixth
        // starting at 904, because 5000 exceeds 12 bits.
        writer.addSliceImage(slice.ImageId.GetValue(), sliceImage(4, 3, static_cast<unsigned short>(1000 * index)));
        scan.SliceImages.push_back(slice);
    }
    return scan;
}

PlanningWriter::PlanningWriter(ProjectFileWriter& writer) : m_writer(writer)
{
    caseData.Id = vantorel::Uuid::Generate();
    caseData.PatientId = vantorel::Uuid::Generate();
    caseData.PlanningId = vantorel::Uuid::Generate();
    // Case and planning are tied by this shared id, so a change to one needs the same change to
    // the other. The patient and scan ids are generated and lead to a stored object only if a test
    // gives that object the same id or replaces them.
    planning.Id = caseData.PlanningId;
    planning.Name = "Planning";
    planning.ScanId = vantorel::Uuid::Generate();
    planning.JawType = vantorel::JawType::Mandible;
}

// Only notes the object in the planning; the object itself has to be added to the writer
// separately. A reference made after finish is not stored, as the planning has been handed over by
// then.
void PlanningWriter::reference(const vantorel::Uuid& id, const std::string& type)
{
    planning.ObjectReferences.insert(vantorel::ObjectReference(id, type));
}

// Case and planning are written as they stand at this call, so changes to them come before it. The
// commit follows the last object.
void PlanningWriter::finish()
{
    m_writer.addObject(vantorel::GetProjectSchemaCompatibilityInformation(),
                       vantorel::CompatibilityInformation::GetInternalName());
    m_writer.addObject(caseData, vantorel::Case::GetInternalName());
    m_writer.addObject(planning);
    m_writer.commit();
}

} // namespace TestSupport
