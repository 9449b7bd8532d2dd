/*
 * Builds a small project file and, next to it, a document in the state that loading the file would
 * leave. The constructor first fills the schema objects and writes them with their meshes and
 * slice images, then commits, and after that wraps the same data in model objects. Because file
 * and document agree, a test can change one thing and see what a save makes of it. The destructor
 * closes the document while the project still exists.
 */
#include "PlanningFixture.h"

#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Patient.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "ProjectSchema/BoneGraft.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Patient.h"
#include "ProjectSchema/Planning.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/Scan.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekUtility/OpenedFile.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace SavingTest {

// The fixed part has 24 characters and the number is padded to 12 digits, so 11 ends in
// 000000000011. With the closing zero this takes 37 of the 40 characters.
vantorel::Uuid idNumber(int number)
{
    char text[40];
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012d", number);
    return vantorel::Uuid(text);
}

// Saving compares the last history record with the running program, so these values must match the
// application's version, edition and language. Otherwise a save of the untouched fixture would add
// a record.
vantorel::ModificationHistory::ProductInfo thisProduct()
{
    vantorel::ModificationHistory::ProductInfo product;
    product.ProductType = vantorel::ProductType::EditionHotel;
    product.Version = vantorel::Version(2, 2, 0, 115);
    product.Language = "English";
    return product;
}

namespace {

// The last argument is false because these meshes are already stored under the ids in the data.
// The round trip tests pass true there to have meshes written again.
void setMeshes(Model::Dom::Surface& surface, const Model::Dom::Surface::Meshes& meshes)
{
    surface.setMeshes(meshes, false, {}, false);
}

} // namespace

PlanningFixture::PlanningFixture(std::vector<vantorel::ModificationHistory::ProductInfo> history)
{
    TestSupport::ProjectFileWriter& writer = project.writer();

    vantorel::Case caseData;
    caseData.Id = idNumber(1);
    caseData.PatientId = idNumber(2);
    caseData.PlanningId = idNumber(3);
    caseData.ModificationHistory.HistoryItems = std::move(history);
    // The compatibility information and the case are stored under their fixed internal names,
    // which the tests use to look them up in the index.
    writer.addObject(vantorel::GetProjectSchemaCompatibilityInformation(),
                     vantorel::CompatibilityInformation::GetInternalName());
    writer.addObject(caseData, vantorel::Case::GetInternalName());

    auto patientData = std::make_shared<vantorel::Patient>();
    patientData->Id = idNumber(2);
    patientData->Name = "Fixture";
    writer.addObject(*patientData);

    const auto spaceMesh = makeTetrahedron();
    auto spaceData = std::make_shared<vantorel::RestorativeSpace>();
    spaceData->Id = idNumber(10);
    // The mesh goes in first, because the record that addMesh returns holds the fragment names and
    // must be part of the object when that is written.
    spaceData->Mesh = writer.addMesh(*spaceMesh);
    writer.addObject(*spaceData);

    const auto implantMesh = makeTetrahedron(1.0f);
    auto implantData = std::make_shared<vantorel::Implant>();
    implantData->Id = idNumber(11);
    implantData->Displayable.Name = "Implant 36";
    implantData->Mesh = writer.addMesh(*implantMesh);
    implantData->ImplantLibraryModel.Id = idNumber(12);
    implantData->ImplantLibraryModel.ManufacturerId = idNumber(13);
    // This is the id of the restorative space above, which ties the implant to it.
    implantData->RestorativeSpaceId = idNumber(10);
    writer.addObject(*implantData);

    const auto bottom = makeTetrahedron(2.0f);
    const auto top = makeTetrahedron(3.0f);
    auto graftData = std::make_shared<vantorel::BoneGraft>();
    graftData->Id = idNumber(14);
    graftData->BottomMesh = writer.addMesh(*bottom);
    graftData->TopMesh = writer.addMesh(*top);
    writer.addObject(*graftData);

    auto scanData = std::make_shared<vantorel::Scan>();
    scanData->Id = idNumber(4);
    scanData->ImageSize = vek::Size<int, 2>(512, 512);
    scanData->ScannerConfiguration.CompressionType = vantorel::Scan::CompressionType::Ct;
    for (int slice = 0; slice < 2; ++slice) {
        vantorel::SliceImage image;
        image.TablePosition = 0.5 * slice;
        // The image id is also the name of the image's fragment: slices 0 and 1 get the numbers 20
        // and 21 and the table positions 0 and 0.5.
        image.ImageId = idNumber(20 + slice);
        writer.addFragment(image.ImageId.GetValue(), "slice " + std::to_string(slice), "image/jpeg", false);
        scanData->SliceImages.push_back(image);
    }
    writer.addObject(*scanData);

    auto planningData = std::make_shared<vantorel::Planning>();
    planningData->Id = idNumber(3);
    planningData->Name = "Fixture planning";
    planningData->ScanId = scanData->Id;
    planningData->JawType = vantorel::JawType::Mandible;
    // The planning refers to its objects by id and type name. The patient is referred to by the
    // case and the scan by ScanId, so neither is listed here.
    planningData->ObjectReferences = {{spaceData->Id, vantorel::RestorativeSpace::GetInternalName()},
                                      {implantData->Id, vantorel::Implant::GetInternalName()},
                                      {graftData->Id, vantorel::BoneGraft::GetInternalName()}};
    writer.addObject(*planningData);
    // Kept as the state before any save, for tests to compare with. headIndex() opens the file
    // again and so follows later commits.
    m_storedIndex = writer.index();
    const vek::ProjectRevision head = writer.commit();

    document.setOpening();
    document.setPlanning(std::make_shared<Model::Dom::Planning>(planningData));
    document.getCaseData() = caseData;
    patient = std::make_shared<Model::Dom::Patient>(patientData);
    restorativeSpace = std::make_shared<Model::Dom::RestorativeSpace>(spaceData);
    setMeshes(*restorativeSpace, {spaceMesh});
    implant = std::make_shared<Model::Dom::Implant>(implantData);
    setMeshes(*implant, {implantMesh});
    boneGraft = std::make_shared<Model::Dom::BoneGraft>(graftData);
    // The order is bottom, then top, and the round trip tests compare meshes by position.
    setMeshes(*boneGraft, {bottom, top});
    scan = std::make_shared<Model::Dom::Scan>(scanData);
    for (const std::shared_ptr<Model::Item>& item :
         std::vector<std::shared_ptr<Model::Item>>{patient, restorativeSpace, implant, boneGraft, scan})
        document.getIndex().add(item);
    document.setPath(project.path());
    // The revision is the one just committed, so the document counts as read from the current
    // head.
    document.setStoredRevision(QString::fromStdString(head.GetId().ToString()));
    document.setSourceFile(
        std::make_shared<vek::OpenedFile>(vek::OpenedFile::Open(QFile::encodeName(project.path()).toStdString())));
    document.setOpened(true);
}

// This runs before any member is destroyed. The document is declared after the project, so it also
// goes before the project does.
PlanningFixture::~PlanningFixture()
{
    document.setClosed();
}

vek::FragmentIndex PlanningFixture::headIndex() const
{
    return project.open()->projectLog->GetHead().GetIndex();
}

} // namespace SavingTest
