/*
 * Builds the sample data for loading tests: predictable ids, small meshes, and schema objects
 * filled with just enough values to be stored and told apart. The make functions only return
 * objects; storing them is up to the caller. PlanningWriter holds a case and a planning that tests
 * may change, collects references to objects in the planning, and writes everything out in
 * finish(), so changes and references have to come before that call.
 */
#include "PlanningFixture.h"

#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchema/ProjectSchemaVersion.h"

#include <cmath>
#include <cstdio>

namespace LoadingTest {

// The number becomes the last twelve hex digits, so 10 ends in 00000000000a, and equal numbers
// give equal ids. The text has 36 characters and the buffer 37 for the terminating zero; a 32-bit
// number needs at most eight digits and cannot overflow the field.
vantorel::Uuid idNumber(unsigned number)
{
    char text[37];
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012x", number);
    return vantorel::Uuid(text);
}

// A closed surface: each edge is shared by two triangles that run along it in opposite directions,
// and the corner order makes the normals point outwards. Keep that order when changing a triangle.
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

// Two triangles share the diagonal from 0 to 2, while the four outer edges belong to one triangle
// each, which leaves the surface open.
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

// A closed ring around the z axis with a tube of radius 1 whose centre runs at distance 3, so
// points lie between 2 and 4 from the axis. It has rings * segments points and twice as many
// triangles; fewer than three of either gives a flattened shape, and zero an empty mesh.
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
    // Matches the order in which the points were added, ring by ring, and wraps round at both
    // ends. With 4 rings of 3 segments, ring 4 segment 0 gives 0 again, and ring 3 segment 3 gives
    // 9, the start of ring 3.
    auto index = [rings, segments](unsigned ring, unsigned segment) {
        return (ring % rings) * segments + segment % segments;
    };
    for (unsigned ring = 0; ring < rings; ++ring) {
        for (unsigned segment = 0; segment < segments; ++segment) {
            const std::uint32_t a = index(ring, segment), b = index(ring + 1, segment);
            const std::uint32_t c = index(ring + 1, segment + 1), d = index(ring, segment + 1);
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
    curve.Points = curve.ControlPoints;
    return curve;
}

vantorel::DistanceMeasurement2d makeMeasurement2d(const vantorel::Uuid& id)
{
    vantorel::DistanceMeasurement2d measurement;
    measurement.Id = id;
    measurement.Displayable.Name = "Width";
    measurement.Points[1].Position = {3.0, 4.0, 0.0};
    measurement.SliceSetType = vantorel::SliceSetType::Axial;
    return measurement;
}

// onObject may be null, which leaves the first point free of any object; otherwise that point, and
// not the second, refers to it.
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

// Both meshes have the same type, so the compiler will not notice if bottom and top are swapped.
vantorel::BoneGraft makeBoneGraft(const vantorel::Uuid& id, const vantorel::Mesh& bottom, const vantorel::Mesh& top)
{
    vantorel::BoneGraft graft;
    graft.Id = id;
    graft.Displayable.Name = "Graft";
    graft.BottomMesh = bottom;
    graft.TopMesh = top;
    return graft;
}

PlanningWriter::PlanningWriter(TestSupport::ProjectFileWriter& writer) : m_writer(writer)
{
    // The case and the planning share one planning id, which ties them together; a test that
    // changes one has to change the other. The scan id is random and names no stored scan until
    // the test sets it.
    caseData.Id = vantorel::Uuid::Generate();
    caseData.PatientId = vantorel::Uuid::Generate();
    caseData.PlanningId = vantorel::Uuid::Generate();
    planning.Id = caseData.PlanningId;
    planning.Name = "Planning";
    planning.ScanId = vantorel::Uuid::Generate();
    planning.JawType = vantorel::JawType::Mandible;
}

void PlanningWriter::reference(const vantorel::Uuid& id, const std::string& type)
{
    planning.ObjectReferences.insert(vantorel::ObjectReference(id, type));
}

// The planning is written with the references gathered so far, and commit() comes last so that it
// covers all three objects.
void PlanningWriter::finish()
{
    m_writer.addObject(vantorel::GetProjectSchemaCompatibilityInformation(),
                       vantorel::CompatibilityInformation::GetInternalName());
    m_writer.addObject(caseData, vantorel::Case::GetInternalName());
    m_writer.addObject(planning);
    m_writer.commit();
}

} // namespace LoadingTest
