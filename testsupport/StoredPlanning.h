#pragma once

#include "ProjectSchema/Abutment.h"
#include "ProjectSchema/BoneGraft.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/DistanceMeasurement2d.h"
#include "ProjectSchema/DistanceMeasurement3d.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/PanoramicCurve.h"
#include "ProjectSchema/Patient.h"
#include "ProjectSchema/Planning.h"
#include "ProjectSchema/Scan.h"
#include "ProjectSchema/Tube.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchema/VantorelGuide.h"
#include "ProjectSchema/VirtualTeethGroup.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/ProjectFileWriter.h"
#include "vek/bitmap/CachedBitmapSource.h"

#include <string>
#include <vector>

namespace TestSupport {

// A distinct valid id for each number.
vantorel::Uuid idNumber(unsigned number);

// Closed and consistently oriented: four points, four triangles.
vek::FaceVertexMesh tetrahedron();
// Open: two triangles of a square.
vek::FaceVertexMesh openSquare();
// Closed and consistently oriented for at least 3 rings and 3 segments: rings × segments points, twice as many
// triangles.
vek::FaceVertexMesh torus(unsigned rings, unsigned segments);

// Schema objects with every id and name a stored document needs.
vantorel::Patient makePatient(const vantorel::Uuid& id);
vantorel::PanoramicCurve makeCurve(const vantorel::Uuid& id);
vantorel::DistanceMeasurement2d makeMeasurement2d(const vantorel::Uuid& id);
// Point 0 on the object when it is given.
vantorel::DistanceMeasurement3d makeMeasurement3d(const vantorel::Uuid& id, const vantorel::ObjectReference* onObject);
vantorel::Abutment makeAbutment(const vantorel::Uuid& id, const vantorel::Mesh& mesh);
vantorel::Fixation makeFixation(const vantorel::Uuid& id, const vantorel::Mesh& mesh,
                                const vantorel::Uuid& restorativeSpaceId);
vantorel::BoneGraft makeBoneGraft(const vantorel::Uuid& id, const vantorel::Mesh& bottom, const vantorel::Mesh& top);
vantorel::Implant makeImplant(const vantorel::Uuid& id, const vantorel::Mesh& mesh,
                              const vantorel::Uuid& restorativeSpaceId, const vantorel::Uuid* abutmentId);
vantorel::Tube makeTube(const vantorel::Uuid& id, const vantorel::Mesh& mesh, const vantorel::Uuid& screwId);
vantorel::VantorelGuide makeGuide(const vantorel::Uuid& id, const vantorel::Mesh& mesh,
                                  const std::vector<vantorel::Uuid>& tubeIds);
vantorel::VirtualTeethGroup makeTeethGroup(const vantorel::Uuid& id, const std::vector<vantorel::Uuid>& teethIds);

// A 12-bit slice image: pixel (row, column) holds first + 16 × (row × width + column).
vek::CachedBitmapSource sliceImage(unsigned width, unsigned height, unsigned short first);
// A scan of 4 × 3 pixel slices at the table positions; slice i is sliceImage(4, 3, 1000 × i), written as a
// fragment of its own.
vantorel::Scan makeScan(ProjectFileWriter& writer, const vantorel::Uuid& id, const std::vector<double>& tablePositions);

// Surfaces with Id, Displayable and Mesh only (nerves, restorative spaces, virtual teeth, certified surfaces).
template <class T> T makeSurface(const vantorel::Uuid& id, const vantorel::Mesh& mesh, const std::string& name)
{
    T surface;
    surface.Id = id;
    surface.Displayable.Name = name;
    surface.Mesh = mesh;
    return surface;
}

// Writes a planning: each object added gets its document and a reference in the planning; finish() writes the
// compatibility information, the case and the planning and commits them as the head revision.
class PlanningWriter
{
public:
    explicit PlanningWriter(ProjectFileWriter& writer);

    template <class T> void add(const T& object)
    {
        m_writer.addObject(object);
        reference(object.Id, T::GetInternalName());
    }
    void reference(const vantorel::Uuid& id, const std::string& type);
    ProjectFileWriter& writer() { return m_writer; }

    void finish();

    vantorel::Case caseData;
    vantorel::Planning planning;

private:
    ProjectFileWriter& m_writer;
};

} // namespace TestSupport
