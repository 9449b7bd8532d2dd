/*
 * Writes whole plannings into a project file, loads them with Loading::load and checks the
 * document's index, the links between its objects and the log. A test adds objects or bare
 * references to the PlanningWriter, calls finish() and then loads. The failing tests stop at
 * successive stages, told apart by their log lines: while the DocumentBuilder is created, when
 * pending builders are validated, and while a builder runs. The certificate cases share one
 * parameterized test that compares the loaded ids and counts warnings.
 */
#include "ProjectFixture.h"
#include "RecordingProgress.h"
#include "testsupport/StoredPlanning.h"

#include "Loading/Builders/DocumentBuilder.h"
#include "Loading/Context.h"
#include "Loading/Loading.h"

#include "Core/FileNameCodec.h"
#include "Model/Document.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Surface.h"
#include "Model/Dom/UntypedObject.h"
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/SoftTissue.h"
#include "ProjectSchema/UntypedSurface.h"
#include "testsupport/LogCapture4cplus.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using TestSupport::idNumber;

namespace {

// A certificate carried by one surface that refers to another, its technical object. Only the
// reference varies between the tests; the signer's fields are fixed.
vantorel::Certificate certificateFor(const vantorel::Uuid& technicalId, const std::string& technicalType)
{
    vantorel::Certificate certificate;
    certificate.TechnicalObject = vantorel::ObjectReference(technicalId, technicalType);
    certificate.Automatic = true;
    certificate.Signer.ProductType = vantorel::ProductType::EditionHotel;
    certificate.Signer.ApplicationName = "Segmentation";
    // A marker text: the large loading test below searches the log for it and expects not to find
    // it.
    certificate.Signer.CCKey = "secret-key-material";
    certificate.Signer.SystemId = "station-7";
    return certificate;
}

// Holds one project, the document it is loaded into and a log capture for each test. The capture
// runs from set-up on, so the counts of lines below also cover writing the project.
class DocumentLoading : public testing::Test
{
protected:
    bool load() { return Loading::load(project.path(), document, progress); }

    // A set, so that neither the order of the index nor a repeated entry matters in the
    // comparison.
    std::set<std::string> indexIds() const
    {
        std::set<std::string> ids;
        for (const auto& item : document.getIndex())
            ids.insert(item->getId().GetValue());
        return ids;
    }

    // Null stands for two things: no object has the number, or the object is of another type than
    // T. A test that follows the pointer relies on both being right.
    template <class T> std::shared_ptr<T> find(unsigned number) const
    {
        for (const auto& item : document.getIndex()) {
            if (item->getId() == idNumber(number))
                return std::dynamic_pointer_cast<T>(item);
        }
        return nullptr;
    }

    // Levels grow with severity, so 30000 gives warnings and anything worse. Info lines, which a
    // good load writes too, stay out.
    std::vector<TestSupport::CapturedLogLine> linesAtLeast(int level) const
    {
        std::vector<TestSupport::CapturedLogLine> lines;
        for (const auto& line : log.lines()) {
            if (line.level >= level)
                lines.push_back(line);
        }
        return lines;
    }

    LoadingTest::ProjectFixture project;
    // Built from project's writer. Members are initialized in the order of their declaration, so
    // this one has to stay below project.
    TestSupport::PlanningWriter planning{project.writer()};
    Model::Document document;
    std::shared_ptr<LoadingTest::RecordingProgress> progress = std::make_shared<LoadingTest::RecordingProgress>();
    TestSupport::LogCapture4cplus log;
};

// Numbers that idNumber turns into ids. They count up from 1, so CurveNumber is 2 and
// AnnotationNumber 13. The enum is unscoped so that its values convert to unsigned without a cast.
enum ObjectNumber : unsigned
{
    PatientNumber = 1,
    CurveNumber,
    Measurement2dNumber,
    Measurement3dNumber,
    NerveNumber,
    BoneNumber,
    TechnicalNumber,
    TissueNumber,
    GraftNumber,
    SpaceNumber,
    FixationNumber,
    AbutmentNumber,
    AnnotationNumber,
};

TEST_F(DocumentLoading, LoadsAPlanningIntoTheDocument)
{
    TestSupport::ProjectFileWriter& writer = project.writer();
    // The closed mesh is shared by several objects below; the open one is given to the soft tissue
    // alone, which makes it the one surface expected to have bad edges.
    const vantorel::Mesh closed = writer.addMesh(TestSupport::tetrahedron());
    const vantorel::Mesh open = writer.addMesh(TestSupport::openSquare());
    planning.add(TestSupport::makePatient(idNumber(PatientNumber)));
    planning.add(TestSupport::makeCurve(idNumber(CurveNumber)));
    planning.add(TestSupport::makeMeasurement2d(idNumber(Measurement2dNumber)));
    // The measurement is added before the bone it refers to, so the load has to link the two
    // whatever their order in the planning.
    const vantorel::ObjectReference onBone(idNumber(BoneNumber), "Bone");
    planning.add(TestSupport::makeMeasurement3d(idNumber(Measurement3dNumber), &onBone));
    planning.add(TestSupport::makeSurface<vantorel::Nerve>(idNumber(NerveNumber), closed, "Canal"));
    auto bone = TestSupport::makeSurface<vantorel::Bone>(idNumber(BoneNumber), closed, "Mandible");
    // Has to be set before the bone is added below. It hides the technical surface from the index.
    bone.Certificate = certificateFor(idNumber(TechnicalNumber), "UntypedSurface");
    planning.add(bone);
    planning.add(TestSupport::makeSurface<vantorel::UntypedSurface>(idNumber(TechnicalNumber), closed, "Raw"));
    planning.add(TestSupport::makeSurface<vantorel::SoftTissue>(idNumber(TissueNumber), open, "Gum"));
    // Two meshes, the tetrahedron and a torus; the count of 2 near the end checks that both
    // arrive.
    planning.add(TestSupport::makeBoneGraft(idNumber(GraftNumber), closed, writer.addMesh(TestSupport::torus(3, 4))));
    planning.add(TestSupport::makeSurface<vantorel::RestorativeSpace>(idNumber(SpaceNumber), closed, "Space"));
    planning.add(TestSupport::makeFixation(idNumber(FixationNumber), closed, idNumber(SpaceNumber)));
    planning.add(TestSupport::makeAbutment(idNumber(AbutmentNumber), closed));
    // A bare reference with no object written for it here. Its type has no builder, so it costs
    // one warning and not the load.
    planning.reference(idNumber(AnnotationNumber), "Annotation");
    planning.finish();

    ASSERT_TRUE(load());
    EXPECT_TRUE(document.isOpened());
    std::set<std::string> expected;
    // Thirteen numbers less the technical object and the annotation leave these eleven.
    for (unsigned number : {PatientNumber, CurveNumber, Measurement2dNumber, Measurement3dNumber, NerveNumber,
                            BoneNumber, TissueNumber, GraftNumber, SpaceNumber, FixationNumber, AbutmentNumber})
        expected.insert(idNumber(number).GetValue());
    EXPECT_EQ(indexIds(), expected) << "the technical object and the annotation are absent";
    for (const auto& item : document.getIndex()) {
        // Loading sets the objects' values, but that must not count as a change by the user.
        EXPECT_FALSE(item->isModified()) << item->getId().GetValue();
        // Qt delivers an object's queued signals and events on the thread it belongs to, so the
        // loaded objects have to belong to the document's thread.
        EXPECT_EQ(item->thread(), document.thread());
    }
    EXPECT_EQ(document.getPlanning()->getId(), planning.planning.Id);
    EXPECT_EQ(document.getCaseData().PlanningId, planning.planning.Id);

    // One warning, for the reference that loading has no builder for.
    const auto warnings = linesAtLeast(30000);
    // Stops here if there is no warning, since the next line reads the first one.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "DocumentBuilder: ignoring unknown object reference, ID: " +
                                       idNumber(AnnotationNumber).GetValue() + ", type: Annotation");
    EXPECT_TRUE(log.contains("CertifiedSurfaceBuilder: Found certified object: " + idNumber(BoneNumber).GetValue() +
                             ". Technical object: " + idNumber(TechnicalNumber).GetValue()));
    EXPECT_FALSE(log.contains("secret-key-material"));

    // Only the open soft tissue has bad edges; the closed graft is checked, the bone never.
    const auto badEdges = log.find("has bad edges");
    ASSERT_EQ(badEdges.size(), 1u);
    EXPECT_EQ(badEdges[0].message, "SurfaceBuilder: mesh of surface 'Gum' has bad edges.");
    for (const auto& item : document.getIndex()) {
        if (auto surface = std::dynamic_pointer_cast<Model::Dom::Surface>(item)) {
            // True for the soft tissue alone; the comparison checks the other surfaces for false
            // in the same line.
            EXPECT_EQ(surface->hasBadEdges(), item->getId() == idNumber(TissueNumber)) << item->getId().GetValue();
            EXPECT_FALSE(surface->getMeshes().empty());
        }
    }
    EXPECT_EQ(find<Model::Dom::BoneGraft>(GraftNumber)->getMeshes().size(), 2u);

    // Links between objects.
    const auto space = find<Model::Dom::RestorativeSpace>(SpaceNumber);
    // The planning stores this link the other way round, as the space's id in the fixation. After
    // the load the space knows its screw as well.
    EXPECT_EQ(space->getScrew(), find<Model::Dom::FixationScrew>(FixationNumber));
    const auto measurement = find<Model::Dom::DistanceMeasurement3D>(Measurement3dNumber);
    EXPECT_EQ(measurement->getPoint(0).object.lock(), find<Model::Dom::Bone>(BoneNumber));
    // Only one reference was given to the measurement, and it belongs to point 0, so point 1 has
    // no object.
    EXPECT_EQ(measurement->getPoint(1).object.lock(), nullptr);

    EXPECT_EQ(progress->reportedUnits(), progress->getTotal()) << "the progress ends at its announced total";
}

TEST_F(DocumentLoading, SkipsReferencesOfTypesItHasNoBuilderFor)
{
    // The type text has to match exactly. This is the name of the model's class, not a type the
    // load knows, and "bone" below differs from the known "Bone" only in its case.
    planning.reference(idNumber(1), "DistanceMeasurement3D");
    planning.reference(idNumber(2), "VirtualTeethCurve");
    planning.reference(idNumber(3), "bone");
    planning.finish();

    ASSERT_TRUE(load());
    // Skipping is no failure: with each of the three references skipped, the load still succeeds
    // and gives an empty index.
    EXPECT_TRUE(indexIds().empty());
    EXPECT_EQ(log.find("DocumentBuilder: ignoring unknown object reference, ID: ").size(), 3u);
    EXPECT_TRUE(log.contains("type: DistanceMeasurement3D"));
}

TEST_F(DocumentLoading, CancellingDuringTheReferenceWalkStopsAfterTheReferenceBeingHandled)
{
    for (unsigned number = 1; number <= 3; ++number)
        planning.add(TestSupport::makePatient(idNumber(number)));
    planning.finish();
    // Queries: before the compatibility information, after the case, then after each reference.
    progress->cancelAtQuery(3);

    EXPECT_FALSE(load());
    EXPECT_EQ(log.find("DocumentBuilder: initialization canceled.").size(), 1u);
    // The cancellation comes while the DocumentBuilder is being set up, so the load reports that
    // it could not create one, and the document stays closed.
    EXPECT_TRUE(log.contains("Loading: cannot create DocumentBuilder."));
    EXPECT_FALSE(document.isOpened());
}

TEST_F(DocumentLoading, ProjectWithoutCompatibilityInformationIsNotOpened)
{
    // Writes the case and the planning by hand and commits without planning.finish(), so that no
    // compatibility information gets into the project.
    project.writer().addObject(planning.caseData, vantorel::Case::GetInternalName());
    project.writer().addObject(planning.planning);
    project.writer().commit();

    EXPECT_FALSE(load());
    EXPECT_TRUE(log.contains("DataObjectLoader: failed to load data object, fragment name: CompatibilityInformation, "
                             "object name: CompatibilityInformation, exception: No fragment id by that name"));
    EXPECT_TRUE(log.contains("Loading: cannot create DocumentBuilder."));
}

TEST_F(DocumentLoading, FixationWithoutItsRestorativeSpaceFailsValidation)
{
    const vantorel::Mesh closed = project.writer().addMesh(TestSupport::tetrahedron());
    // Number 2 is named as the restorative space but never added. The dependency cannot be met and
    // has no callback for that case, so the load ends at validation, before a builder runs.
    planning.add(TestSupport::makeFixation(idNumber(1), closed, idNumber(2)));
    planning.finish();

    EXPECT_FALSE(load());
    EXPECT_TRUE(log.contains(
        "BuildersRegistry: validation failed: ignored/missing dependency without valid missing callback."));
    EXPECT_TRUE(log.contains("Loading: pending builder has crucial missing dependencies."));
}

TEST_F(DocumentLoading, FixationOnSomethingElseThanARestorativeSpaceFailsItsBuild)
{
    const vantorel::Mesh closed = project.writer().addMesh(TestSupport::tetrahedron());
    planning.add(TestSupport::makeFixation(idNumber(1), closed, idNumber(2)));
    // Now number 2 exists, so validation passes. That it is a nerve comes out only when the
    // fixation is built, which is why the log lines differ from those of the test above.
    planning.add(TestSupport::makeSurface<vantorel::Nerve>(idNumber(2), closed, "Canal"));
    planning.finish();

    EXPECT_FALSE(load());
    EXPECT_TRUE(
        log.contains("FixationBuilder: restorative space " + idNumber(2).GetValue() + " is not a restorative space."));
    EXPECT_TRUE(log.contains("Loading: loading failed in builder."));
}

TEST_F(DocumentLoading, MeasurementPointOnAnObjectThatIsNoSurfaceHasNone)
{
    planning.add(TestSupport::makePatient(idNumber(1)));
    // A patient is in the planning but has no surface to measure on. Unlike the fixation's space,
    // this link is optional: the point is left without an object and the load succeeds.
    const vantorel::ObjectReference onPatient(idNumber(1), "Patient");
    planning.add(TestSupport::makeMeasurement3d(idNumber(2), &onPatient));
    planning.finish();

    ASSERT_TRUE(load());
    const auto measurement = find<Model::Dom::DistanceMeasurement3D>(2);
    ASSERT_TRUE(measurement);
    EXPECT_EQ(measurement->getPoint(0).object.lock(), nullptr);
}

// A certificate hides its technical object only when that is a certifiable surface of the planning other than
// the certified object itself; anything else is loaded, with a warning.
struct CertificateCase
{
    // Used as the end of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // Adds the objects; returns the numbers of the objects expected in the index.
    std::function<std::set<unsigned>(TestSupport::PlanningWriter&, const vantorel::Mesh&)> write;
    // Counts lines of warning level or worse over the whole test, not just those about
    // certificates.
    int expectedWarnings;
};

// Found by GoogleTest through the namespace of CertificateCase; it makes a failure show the case's
// name instead of its bytes.
void PrintTo(const CertificateCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// Takes WithParamInterface and not TestWithParam, because DocumentLoading already derives from
// testing::Test and a second such base would make the class ambiguous.
class Certificates : public DocumentLoading, public testing::WithParamInterface<CertificateCase>
{
};

TEST_P(Certificates, HideOnlyCertifiableSurfacesOfThePlanning)
{
    const vantorel::Mesh closed = project.writer().addMesh(TestSupport::tetrahedron());
    // The case both writes its objects and says which of them should be loaded. It has to run
    // before finish(), which completes the planning.
    const std::set<unsigned> expectedNumbers = GetParam().write(planning, closed);
    planning.finish();

    ASSERT_TRUE(load());
    std::set<std::string> expected;
    for (unsigned number : expectedNumbers)
        expected.insert(idNumber(number).GetValue());
    EXPECT_EQ(indexIds(), expected);
    // The cast avoids comparing a signed with an unsigned number.
    EXPECT_EQ(int(linesAtLeast(30000).size()), GetParam().expectedWarnings);
}

// Makes surface number a T whose certificate names the object technical. The type is just the text
// put into the reference and need not fit the object really stored under that number, which the
// nerve case below uses.
template <class T> T certified(unsigned number, const vantorel::Mesh& mesh, unsigned technical, const char* type)
{
    T surface = TestSupport::makeSurface<T>(idNumber(number), mesh, "Certified");
    surface.Certificate = certificateFor(idNumber(technical), type);
    return surface;
}

INSTANTIATE_TEST_SUITE_P(
    DocumentBuilder, Certificates,
    testing::Values(
        CertificateCase{"WithoutCertificate",
                        [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                            writer.add(TestSupport::makeSurface<vantorel::Bone>(idNumber(1), mesh, "Bone"));
                            writer.add(TestSupport::makeSurface<vantorel::UntypedSurface>(idNumber(2), mesh, "Raw"));
                            return std::set<unsigned>{1, 2};
                        },
                        0},
        CertificateCase{"TechnicalObjectBuiltBeforeTheCertifiedOne",
                        [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                            // The roles are swapped against the large test: here the untyped
                            // surface has the certificate and the bone is its technical object.
                            // Only number 1 is left, so the certificate decides and not the kind
                            // of surface.
                            writer.add(certified<vantorel::UntypedSurface>(1, mesh, 2, "Bone"));
                            writer.add(TestSupport::makeSurface<vantorel::Bone>(idNumber(2), mesh, "Bone"));
                            return std::set<unsigned>{1};
                        },
                        0},
        CertificateCase{"TwoCertificatesForOneTechnicalObject",
                        [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                            // Both certificates name number 3. Hiding it a second time must
                            // neither fail nor warn, and both certified surfaces stay.
                            writer.add(certified<vantorel::Bone>(1, mesh, 3, "UntypedSurface"));
                            writer.add(certified<vantorel::SoftTissue>(2, mesh, 3, "UntypedSurface"));
                            writer.add(TestSupport::makeSurface<vantorel::UntypedSurface>(idNumber(3), mesh, "Raw"));
                            return std::set<unsigned>{1, 2};
                        },
                        0},
        CertificateCase{"CertificateNamingItself",
                        [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                            // If this certificate were followed, the bone would hide itself and be
                            // lost from the document. It is loaded instead, with one warning.
                            writer.add(certified<vantorel::Bone>(1, mesh, 1, "Bone"));
                            return std::set<unsigned>{1};
                        },
                        1},
        CertificateCase{"CertificateNamingANerve",
                        [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                            // The certificate claims an untyped surface, but number 2 is a nerve.
                            // What counts is the object found there: the nerve is loaded too, and
                            // the mismatch is warned about.
                            writer.add(certified<vantorel::Bone>(1, mesh, 2, "UntypedSurface"));
                            writer.add(TestSupport::makeSurface<vantorel::Nerve>(idNumber(2), mesh, "Canal"));
                            return std::set<unsigned>{1, 2};
                        },
                        1},
        CertificateCase{"CertificateNamingNoObject",
                        [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                            // Nothing in the planning has number 9, so there is nothing to hide;
                            // the bone itself is still loaded.
                            writer.add(certified<vantorel::Bone>(1, mesh, 9, "UntypedSurface"));
                            return std::set<unsigned>{1};
                        },
                        1}),
    [](const testing::TestParamInfo<CertificateCase>& info) { return std::string(info.param.name); });

// The program reads its arguments through the locale's codec that keeps every byte; the load then reaches the file
// under the name its bytes make.
TEST(DocumentLoadingByName, AProjectWhoseFileNameIsNotValidUtf8IsLoaded)
{
    // Has to come before decodeName below, which must turn the file's bytes into a path without
    // losing any of them.
    Core::FileNameCodec::installForLocale();
    // The bytes ff and fe never occur in UTF-8. The dot after the second one also ends its escape:
    // a hex digit there would be read as part of the number.
    const std::string name = "bad-\xff\xfe.vantorel";
    LoadingTest::ProjectFixture project(name);
    TestSupport::PlanningWriter planning{project.writer()};
    planning.add(TestSupport::makePatient(idNumber(PatientNumber)));
    planning.finish();
    // Goes from the raw bytes to a QString by the same decoding that the program uses for file
    // names, not by fromStdString, which would replace the invalid bytes.
    const QString path = QFile::decodeName(QByteArray::fromStdString(project.folder().file(name).string()));

    Model::Document document;
    EXPECT_TRUE(Loading::load(path, document, std::make_shared<LoadingTest::RecordingProgress>()));
    EXPECT_TRUE(document.isOpened());
    // The document has to keep the path unchanged, or a later use of it would miss the file.
    EXPECT_EQ(document.getPath(), path);
}

// The suite's name ends in DeathTest so that GoogleTest runs it before the other suites, while few
// threads exist.
TEST(DocumentBuilderDeathTest, EmptyPathIsABrokenInvariant)
{
    // The statement runs in a child process, so the document is made inside it. The text is
    // matched against what the child writes to its error output before it dies.
    EXPECT_DEATH(
        {
            Model::Document document;
            Loading::Builders::DocumentBuilder(document, QString(), std::make_shared<Loading::Context>());
        },
        "DocumentBuilder: target path is empty");
}

} // namespace
