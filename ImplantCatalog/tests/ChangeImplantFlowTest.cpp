/*
 * Drives the change of a planned implant through the real controller, dialog, library controller,
 * document and undo stack, with a loopback service answering for the implant library. The fixture
 * publishes one product line and puts one planned implant in an open document; a test then opens
 * the tiles, picks an entry, presses the change button and checks the document, undo count,
 * messages, log or usage calls. Answers arrive through the event loop, so a test has to run it
 * before it checks a result. Results carry a request number, by which the controller tells a
 * current result from a stale one.
 */
#include "Actions/ActionsModule.h"
#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "ImplantCatalog/ChangeImplantController.h"
#include "ImplantCatalog/ChangeImplantDialog.h"
#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/ImplantsLibraryController.h"
#include "ImplantCatalog/Internal/ImplantMeshes.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalog/Settings.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/ModelModule.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"
#include "UsageTrace/UsageTrace.h"
#include "Utilities/ThreadSanitizer.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "WqmLoader/WqmLoader.h"
#include "testsupport/EventLoop.h"
#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"
#include "testsupport/wqm/WqmFileWriter.h"
#include "testsupport/wqm/WqmShapeEncoder.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextDocumentFragment>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using ImplantCatalog::ChangeImplantController;
using ImplantCatalog::ChangeImplantDialog;
using TestSupport::LoopbackService;
using TestSupport::ModalDialogDriver;
using TestSupport::RecordedDialog;
using namespace ImplantCatalogTest;

// Used both for the published product line and for the planned implant. The two must be equal to
// the letter for the planned implant to be preselected; one test below uses another case on
// purpose.
const QString LineName = QStringLiteral("Demo Line");
// Written into the mesh files, and equal to the password the library uses when no other is set, so
// the files open without any setup.
const std::string DefaultPassword = "4crowned87265139";

// The mesh of an implant in the library's file: a capped cylinder standing on z = -3 to z = height - 3.
vek::FaceVertexMesh libraryMesh(float height)
{
    // The cylinder starts at z = 0. Moving it down by 3 keeps its top away from the implant's
    // total length, so a change that forgot to lift the mesh would be noticed.
    const vek::FaceVertexMesh cylinder = TestSupport::Wqm::CappedCylinder(2.0f, height, 12, 2);
    vek::FaceVertexMesh moved;
    for (const auto& point : cylinder.GetPoints())
        moved.AddPoint(vek::Point<float, 3>(point[0], point[1], point[2] - 3.0f));
    // The points were added in their old order, so the vertex indices stay valid as they are.
    for (std::size_t n = 0; n < cylinder.GetNumTriangles(); ++n) {
        const auto& triangle = cylinder.GetTriangle(n);
        moved.AddTriangle(triangle.GetVertexIndex(0), triangle.GetVertexIndex(1), triangle.GetVertexIndex(2));
    }
    return moved;
}

// Builds a mesh file of meshCount closed cylinders with heights 9, 10 and so on. With one mesh it
// spans z = -3 to 6. A password other than the default gives a file that the library's own
// password does not open.
QByteArray meshFile(int meshCount, const std::string& password = DefaultPassword)
{
    std::string chunks;
    for (int n = 0; n < meshCount; ++n)
        chunks += TestSupport::Wqm::MeshChunk(TestSupport::Wqm::EncodeClosedMesh(libraryMesh(9.0f + n)).coding);
    return QByteArray::fromStdString(TestSupport::Wqm::File(chunks, password));
}

// The product line "Demo Line": group "A" of implants 1 (safe-compatible) and 2 (the planned one), group "B" of
// implants 3 to 8, each a case of the change.
struct Entry
{
    // The lengths follow from this number: catalog length 8 + n and total length 10 + n, so
    // implant 3 has 11 and 13. It also names the preview's path.
    int n;
    const char* group;
    // Half of it is the radius of the cylinder built for the restorative space: 5.0 gives 2.5.
    double occlusal;
    // Published as "HasSafeSolutions". An implant without it raises the question "RM-1" when the
    // planning records a safe-compatible guide.
    bool safe;
    const char* mesh; // the service path of its mesh file; empty: no mesh link
};
// Implant 5 has a file of two meshes, 6 one written with another password, and 8 one that is no
// mesh file. The file of implant 7 is linked but never published, so its download fails.
const Entry entries[] = {
    {1, "A", 4.0, true, "/m/1.wqm"},        {2, "A", 4.0, false, "/m/2.wqm"},
    {3, "B", 5.0, false, "/m/3.wqm"},       {4, "B", 5.0, false, ""},
    {5, "B", 5.0, false, "/m/two.wqm"},     {6, "B", 5.0, false, "/m/pw.wqm"},
    {7, "B", 5.0, false, "/m/missing.wqm"}, {8, "B", 5.0, false, "/m/bad.wqm"},
};
enum Position
{
    SafeImplant = 0,   // group 0, index 0
    PlannedImplant = 1 // group 0, index 1
};

// Holds each mesh read at its start until released, then reads with the library's reader.
class HeldMeshReads
{
public:
    // The flags are static, so a second object, as in a test that loops, must reset them before
    // its reader is installed. For the same reason two of these objects must not live at once.
    HeldMeshReads()
    {
        reading = false;
        released = false;
        ImplantCatalog::Internal::setMeshReader(
            [](std::vector<vek::FaceVertexMesh>& meshes, std::istream& stream, std::string password) {
                // Set before the wait, so that waitForRead() returns while the read is still held.
                reading = true;
                // Blocks the pool's thread and not the event loop, so the test can go on
                // cancelling, saving or deleting meanwhile.
                while (!released)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const vantorel::WqmLoadError result = vantorel::WqmLoader::Load(meshes, stream, std::move(password));
                // Pairs with takeHandOver() on the same address in the destructor.
                Utilities::markHandOver(&released);
                return result;
            });
    }
    ~HeldMeshReads()
    {
        // The release has to come first: waitForDone() would otherwise wait forever for a read
        // that is still held.
        release();
        // The pool's wait orders the reads before the reader's swap under Qt's locks, unseen by the thread sanitizer.
        QThreadPool::globalInstance()->waitForDone();
        Utilities::takeHandOver(&released);
        // Swapped only after the pool is idle, as a running read still executes the reader being
        // replaced.
        ImplantCatalog::Internal::setMeshReader({});
    }
    // Runs the event loop while it waits, because the download that leads to the read needs it.
    // False means that no read began in time.
    bool waitForRead() const
    {
        return TestSupport::runEventLoopUntil([] { return reading.load(); });
    }
    void release() { released = true; }

private:
    // Written by a pool thread and read by the test's thread, or the other way round, hence
    // atomic.
    static inline std::atomic<bool> reading{false};
    static inline std::atomic<bool> released{false};
};

// Gives each test its own cache folder, service, started modules, controller and planned implant.
// TearDown undoes what SetUp put into global places: the objects pool, the cache path and the mesh
// reader.
class ChangeFlow : public testing::Test
{
protected:
    // The settings take the service, which is declared before them and is therefore already built
    // here.
    ChangeFlow() : settings(service), manager(TestSupport::createTestAccessManager()) {}

    void SetUp() override
    {
        // Set before the library controller exists, so that its cache lies in the test's own
        // temporary folder and no download of an earlier test is found there.
        Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(folder.file("cache").string()));
        bool started = false;
        // The flag is checked right after the call, so the module has to report its start before
        // onStart() returns.
        model.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        actions.onStart([&started](bool success) { started = success; });
        auto* trace = new UsageTrace::UsageTrace(QStringLiteral("test"), nullptr);
        trace->setEnabled(true);
        Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(trace, trace), "UsageTrace::UsageTrace", true);

        // Published before the controllers are built, so that the first request already finds its
        // manufacturer, product line and files.
        publishLibrary();
        library = new ImplantCatalog::ImplantsLibraryController(manager.get(), service.url());
        // The change controller is handed no library, so the library is registered in the pool
        // before that controller is built. The fixture's raw pointer serves the tests and
        // TearDown.
        ASSERT_TRUE(Core::ObjectsPool::getInstance().add(library, "ImplantCatalog::ImplantsLibraryController", true));
        controller = std::make_unique<ChangeImplantController>(nullptr);

        // The document goes through its opening state to opened, and only then gets an implant.
        // Tests that need a fresh document repeat this after closing it.
        document().setOpening();
        document().setOpened(true);
        planned = addPlannedImplant(ManufacturerId, LineName, implantId(2));
    }

    // Takes things down against the order of SetUp: the change controller goes before the library
    // it works with, and both go before the modules that hold the document and the undo stack.
    void TearDown() override
    {
        // A test may have installed a reader that throws; it must not stay for the next test.
        ImplantCatalog::Internal::setMeshReader({});
        controller.reset();
        auto& pool = Core::ObjectsPool::getInstance();
        // The library goes here while the network manager it was built with still lives.
        pool.erase(library);
        pool.erase(pool.find("UsageTrace::UsageTrace", false));
        actions.onStop();
        model.onStop();
        Core::PathProvider::setCacheDirectoryPath(QString());
    }

    // Turns the entries into the service's product line document and publishes the mesh files they
    // link to.
    void publishLibrary()
    {
        QJsonArray implants;
        for (const Entry& entry : entries) {
            QJsonObject one = implant(entry.n);
            one.insert("GroupName", QString::fromLatin1(entry.group));
            one.insert("OcclusalDiameter", entry.occlusal);
            // For implant 3 these give a catalog length of 11 and a total length of 13, which the
            // first test finds again in the changed implant.
            one.insert("CatalogLength", 8.0 + entry.n);
            one.insert("TotalLength", 10.0 + entry.n);
            one.insert("HasSafeSolutions", entry.safe);
            one.insert("Color", "200,100,50");
            // Implant 4 has an empty path and so gets an empty link.
            one.insert("CloudWqmFile", *entry.mesh ? service.fileUrl(entry.mesh).toString() : QString());
            // Each implant links a preview, but no picture is published here, so previews fail
            // unless a test adds one.
            one.insert("CloudPreviewFile", service.fileUrl(QStringLiteral("/p/%1.png").arg(entry.n)).toString());
            implants.append(one);
        }
        service.addManufacturer(ManufacturerId);
        // Kept in a member because one test publishes the same document under a second name. The
        // namespace is needed: inside this class a plain document() means the fixture's own
        // function.
        libraryDocument = bytes(ImplantCatalogTest::document(LineName, implants));
        service.setProductLine(ManufacturerId, LineName, libraryDocument);
        // Implants 1 to 3 share the same content: one cylinder of height 9. "/m/missing.wqm" is
        // deliberately not set.
        service.setFile("/m/1.wqm", meshFile(1));
        service.setFile("/m/2.wqm", meshFile(1));
        service.setFile("/m/3.wqm", meshFile(1));
        service.setFile("/m/two.wqm", meshFile(2));
        service.setFile("/m/pw.wqm", meshFile(1, "another password"));
        service.setFile("/m/bad.wqm", QByteArrayLiteral("not an implant mesh file"));
    }

    // The document belongs to the started model module and is found through the pool, so this
    // works only between SetUp and TearDown.
    static Model::Document& document() { return *Core::ObjectsPool::getInstance().find<Model::Document>(true); }
    static Actions::UndoManager& undoManager()
    {
        return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true);
    }

    // A planned implant "Implant 36" with its restorative space, in the document.
    static std::shared_ptr<Model::Dom::Implant> addPlannedImplant(const QString& manufacturerId,
                                                                  const QString& productLine, const QString& libraryId)
    {
        auto data = std::make_shared<vantorel::Implant>();
        data->Id = vantorel::Uuid::Generate();
        // The looks differ from the defaults and from the library's colour 200, 100, 50, so a test
        // can tell which values were carried over and which came from the library.
        data->Displayable.Name = "Implant 36";
        data->Displayable.Visibility = false;
        data->Displayable.Opacity = 0.75;
        data->Displayable.Color = vantorel::Color(1, 2, 3);
        // A shift combined with a rotation, so that a transform composed in the wrong order or
        // left at identity would show in the comparison.
        data->Transform = vek::Matrix<double>::Translate(10.0, 20.0, 30.0) *
                          vek::Matrix<double>::Rotate(vek::Vector<double, 3>(0.0, 1.0, 0.0), 0.3);
        data->ToothIndex = 36;
        // Present on purpose: the changed implant must come out without an abutment.
        data->AbutmentId = vantorel::Uuid::Generate();
        data->ImplantLibraryModel.Id = vantorel::Uuid(libraryId.toStdString());
        data->ImplantLibraryModel.ManufacturerId = vantorel::Uuid(manufacturerId.toStdString());
        data->ImplantLibraryModel.ProductLine = productLine.toStdString();
        // The old sizes, 11 and 4, differ from the 13 and 5 of implant 3, so sizes that were not
        // updated would be noticed.
        data->ScrewParametricModel.TotalLength = 11.0;
        data->ScrewParametricModel.OcclusalDiameter = 4.0;
        auto implant = std::make_shared<Model::Dom::Implant>(data);
        document().getIndex().add(implant);

        auto spaceData = std::make_shared<vantorel::RestorativeSpace>();
        spaceData->Id = vantorel::Uuid::Generate();
        spaceData->Displayable.Name = "Space 36";
        spaceData->Displayable.Color = vantorel::Color(9, 8, 7);
        spaceData->Displayable.Opacity = 0.5;
        spaceData->Displayable.Visibility = false;
        auto space = std::make_shared<Model::Dom::RestorativeSpace>(spaceData);
        document().getIndex().add(space);
        // Links the space to the implant; from then on the implant's getRestorativeSpace() finds
        // it.
        space->setScrew(implant);
        return implant;
    }

    // Null until the first accepted changeImplant(). The dialog outlasts its closing, so tests may
    // still ask a closed one for its visibility or result.
    ChangeImplantDialog* dialog() const
    {
        return qobject_cast<ChangeImplantDialog*>(controller->property("dialog").value<QWidget*>());
    }
    // False also when there is no dialog or it is hidden, so a wait for the tiles needs a second
    // condition to end when the dialog closes.
    bool onTiles() const
    {
        return dialog() && dialog()->isVisible() &&
               dialog()->findChild<QStackedWidget*>("stacked_widget")->currentWidget()->objectName() ==
                   QLatin1String("page_tiles");
    }
    // Needs a dialog: dialog() is used without a check, so call it only after a change was
    // started.
    QPushButton* changeButton() const
    {
        return qobject_cast<QPushButton*>(dialog()->property("change_button").value<QWidget*>());
    }

    // Starts the change of the planned implant and waits for the tiles (or for the dialog to close).
    void openTiles()
    {
        // A failed ASSERT in a helper leaves only the helper, not the test. Tests for which the
        // tiles matter therefore check onTiles() again themselves.
        ASSERT_TRUE(controller->changeImplant(planned));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return onTiles() || !dialog()->isVisible(); }));
    }
    // The entry of implant n in the dialog: its group and index.
    std::pair<int, int> positionOf(int n) const
    {
        // Reads the loaded product line from the dialog, so it works only once the tiles are
        // there. Implant 3 is the first of group "B" and gives {1, 0}.
        const auto productLine = dialog()->getManufacturer()->getProductLine();
        const auto& groups = productLine->getImplantsGroups();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            int index = -1;
            if (groups[g]->findImplant(implantId(n), &index))
                return {static_cast<int>(g), index};
        }
        // No group holds the implant; choose() turns this into a test failure before it is used as
        // an index.
        return {-1, -1};
    }
    // Chooses through the real radio button, so the dialog's own handling of a click is part of
    // the test.
    void choose(int n)
    {
        const auto [g, i] = positionOf(n);
        ASSERT_GE(g, 0);
        // Tiles are in the order of the groups and items in the order of the implants within a
        // group, so the position found in the product line serves as index in both lists.
        auto items =
            dialog()->property("tiles").value<QList<QWidget*>>().at(g)->property("items").value<QList<QWidget*>>();
        qobject_cast<QRadioButton*>(items.at(i))->click();
        // Confirms that the dialog took over the click, so that a later failure is not blamed on
        // the change itself.
        ASSERT_EQ(dialog()->getImplant()->getImplantLibraryModel().Id.GetValue(), implantId(n).toStdString());
    }
    // Presses "Change implant" and waits until the dialog closed or is back on its tiles.
    void accept()
    {
        // The tiles are also showing before the click, so the wait below tells the end of a change
        // only because the click itself leaves them when the change goes on. A refusal at once, as
        // for an implant without a mesh link, simply stays there.
        changeButton()->click();
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return !dialog()->isVisible() || onTiles(); }));
    }

    // Gives null for no implant and also for more than one, so equality with the planned one
    // proves that nothing was added beside it. Null differs from the planned one too, so
    // inequality alone does not prove that a new implant exists.
    std::shared_ptr<Model::Dom::Implant> implantInDocument() const
    {
        const auto implants = document().getIndex().findAll<Model::Dom::Implant>();
        return implants.size() == 1 ? *implants.begin() : nullptr;
    }

    // Answers the message dialogs, records them and leaves the change dialog to the test.
    struct Messages
    {
        // The driver's callback keeps a pointer to this object, so it must stay where it was
        // built. The argument is the button pressed for "RM-1"; other messages get "Ok".
        explicit Messages(QString rm1Answer = QStringLiteral("Change implant"))
            : driver([this, rm1Answer](QWidget& widget) {
                  // The change dialog is driven by the test itself; clicking a button here would
                  // end it.
                  if (qobject_cast<ChangeImplantDialog*>(&widget))
                      return;
                  // Recorded before the click, which closes the message; the recorded id then
                  // decides which button to press.
                  shown.push_back(TestSupport::MessageDialogRecorder::describe(widget));
                  ModalDialogDriver::clickButton(shown.back().id == "RM-1" ? rm1Answer : QStringLiteral("Ok"))(widget);
              })
        {
        }
        // In the order of showing and with repeats, so comparing the list also proves that no
        // message came twice.
        QStringList ids() const
        {
            QStringList list;
            for (const RecordedDialog& dialog : shown)
                list << dialog.id;
            return list;
        }
        // Declared before the driver, so it exists before the driver can report a dialog and
        // outlives it.
        std::vector<RecordedDialog> shown;
        ModalDialogDriver driver;
    };

    TestSupport::TempDir folder;
    QByteArray libraryDocument;
    LoopbackService service;
    TestSupport::ServiceSettings settings;
    // Outlives the library controller, which TearDown drops.
    std::unique_ptr<QNetworkAccessManager> manager;
    Model::ModelModule model;
    ActionsModule actions;
    // Taken out of the pool by TearDown, after which this pointer must not be used.
    ImplantCatalog::ImplantsLibraryController* library = nullptr;
    std::unique_ptr<ChangeImplantController> controller;
    // The implant that openTiles() asks to change. Tests assign it anew when they replace it or
    // reopen the document.
    std::shared_ptr<Model::Dom::Implant> planned;
};

// Follows one full change and then checks what comes from the library, what is kept from the old
// implant, how mesh and restorative space are placed, and that one undo takes it all back.
TEST_F(ChangeFlow, ChoosingAnotherImplantReplacesThePlannedOneInOneUndoStep)
{
    Messages messages;
    TestSupport::LogCapture4cplus log;
    UsageAnalyticsRecorder usage;
    openTiles();
    ASSERT_TRUE(onTiles());
    EXPECT_EQ(dialog()->getImplant()->getImplantLibraryModel().Id.GetValue(), implantId(2).toStdString())
        << "the planned implant is preselected";
    EXPECT_TRUE(changeButton()->isEnabled());
    choose(3);
    accept();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(messages.shown.empty()) << messages.ids().join(',').toStdString();
    EXPECT_TRUE(log.contains("ChangeImplantController: implant changed."));

    const auto changed = implantInDocument();
    ASSERT_NE(changed, nullptr);
    // The change makes a new object with a new id instead of editing the old one, which is what
    // lets undo return the very same implant.
    ASSERT_NE(changed, planned);
    const vantorel::Implant& data = changed->getData();
    const vantorel::Implant& old = planned->getData();
    EXPECT_NE(data.Id, old.Id);
    EXPECT_TRUE(data.Id.IsValid());
    EXPECT_EQ(data.Displayable.Name, "Implant 36");
    EXPECT_FALSE(data.Displayable.Visibility);
    EXPECT_EQ(data.Displayable.Opacity, 0.75);
    // The colour comes from the library's "200,100,50", while name, visibility and opacity stay
    // those of the old implant.
    EXPECT_EQ(data.Displayable.Color, vantorel::Color(200, 100, 50));
    EXPECT_FALSE(data.Transform != old.Transform);
    EXPECT_EQ(data.ToothIndex, 36);
    // The old implant had an abutment; it is not carried over to the new one.
    EXPECT_FALSE(data.AbutmentId.has_value());
    EXPECT_EQ(data.ImplantLibraryModel.Id.GetValue(), implantId(3).toStdString());
    EXPECT_EQ(data.ImplantLibraryModel.ProductLine, LineName.toStdString());
    // Implant 3: 8 + 3 = 11 for the catalog length and 10 + 3 = 13 for the total length.
    EXPECT_EQ(data.ImplantLibraryModel.CatalogLength, 11.0);
    EXPECT_EQ(data.ScrewParametricModel.TotalLength, 13.0);
    EXPECT_EQ(data.ScrewParametricModel.OcclusalDiameter, 5.0);
    EXPECT_EQ(data.ScrewParametricModel.Parts.size(), 1u);

    // The mesh's highest point at z = total length, x and y as in the file.
    ASSERT_EQ(changed->getMeshes().size(), 1u);
    const vek::FaceVertexMesh& mesh = *changed->getMeshes().front();
    const vek::Rect<float, 3> bounds = mesh.GetBounds();
    // The file's cylinder spans z = -3 to 6. Its top is lifted to the total length of 13, a shift
    // of 7, so its bottom comes to 13 - 9 = 4.
    EXPECT_FLOAT_EQ(bounds.GetOrigin()[2] + bounds.GetExtent()[2], 13.0f);
    EXPECT_FLOAT_EQ(bounds.GetOrigin()[2], 13.0f - 9.0f);
    std::vector<vek::FaceVertexMesh> fileMeshes;
    // The file is read back with the library's loader and not compared with libraryMesh(), so that
    // differences made by the encoding do not count and only the shift is tested.
    std::istringstream stream(meshFile(1).toStdString());
    ASSERT_EQ(vantorel::WqmLoader::Load(fileMeshes, stream, DefaultPassword), vantorel::WqmLoadError::Success);
    const vek::FaceVertexMesh& fileMesh = fileMeshes.at(0);
    ASSERT_EQ(mesh.GetNumPoints(), fileMesh.GetNumPoints());
    ASSERT_EQ(mesh.GetNumTriangles(), fileMesh.GetNumTriangles());
    // About 6 here, so each point must have moved up by 7 while x and y stay exactly the same.
    const float fileTop = fileMesh.GetBounds().GetOrigin()[2] + fileMesh.GetBounds().GetExtent()[2];
    for (std::size_t n = 0; n < mesh.GetNumPoints(); ++n) {
        EXPECT_EQ(mesh.GetPoint(n)[0], fileMesh.GetPoint(n)[0]);
        EXPECT_EQ(mesh.GetPoint(n)[1], fileMesh.GetPoint(n)[1]);
        EXPECT_FLOAT_EQ(mesh.GetPoint(n)[2], fileMesh.GetPoint(n)[2] + (13.0f - fileTop));
    }
    for (std::size_t n = 0; n < mesh.GetNumTriangles(); ++n)
        EXPECT_EQ(mesh.GetTriangle(n), fileMesh.GetTriangle(n));
    // One normal layer with one normal for each triangle, not for each point.
    ASSERT_EQ(changed->getNormalLayers().size(), 1u);
    EXPECT_EQ(changed->getNormalLayers().front()->GetSize(), mesh.GetNumTriangles());

    // The restorative space: the old space's looks, the implant's transform turned over.
    const auto space = changed->getRestorativeSpace();
    ASSERT_NE(space, nullptr);
    const vantorel::RestorativeSpace& spaceData = space->getData();
    EXPECT_EQ(spaceData.Displayable.Name, "Space 36");
    EXPECT_EQ(spaceData.Displayable.Color, vantorel::Color(9, 8, 7));
    EXPECT_EQ(spaceData.Displayable.Opacity, 0.5);
    EXPECT_FALSE(spaceData.Displayable.Visibility);
    // The half turn is multiplied on the right, so it happens about the implant's own x axis: the
    // position stays and the z axis points the other way.
    const vek::Matrix<double> turned =
        old.Transform * vek::Matrix<double>::Rotate(vek::Vector<double, 3>(1.0, 0.0, 0.0), M_PI);
    // The matrix has 4 by 4 entries. They are compared with a small tolerance because sine and
    // cosine of a half turn are not exact.
    for (int n = 0; n < 16; ++n)
        EXPECT_NEAR(space->getTransform().GetAsPtr()[n], turned.GetAsPtr()[n], 1e-12) << n;
    // A closed cylinder of radius 2.5 (half the occlusal diameter 5), height 20 and 36 segments.
    ASSERT_EQ(space->getMeshes().size(), 1u);
    const vek::FaceVertexMesh& cylinder = *space->getMeshes().front();
    // Two rings of 36 points and one centre point for each cap: 74.
    EXPECT_EQ(cylinder.GetNumPoints(), 2u * 36u + 2u);
    // The side takes 2 * 36 triangles and each of the two caps 36: 144.
    EXPECT_EQ(cylinder.GetNumTriangles(), 4u * 36u);
    const vek::Rect<float, 3> box = cylinder.GetBounds();
    EXPECT_FLOAT_EQ(box.GetOrigin()[2], 0.0f);
    EXPECT_FLOAT_EQ(box.GetExtent()[2], 20.0f);
    EXPECT_NEAR(box.GetExtent()[0], 5.0f, 1e-5);
    EXPECT_TRUE(space->isClosed());
    ASSERT_EQ(space->getNormalLayers().size(), 1u);
    EXPECT_EQ(space->getNormalLayers().front()->GetSize(), cylinder.GetNumTriangles());

    // One undo step brings the old implant back.
    EXPECT_EQ(undoManager().undoText(), QStringLiteral("change \"Implant 36\""));
    EXPECT_EQ(undoManager().count(), 1);
    undoManager().undo();
    // Compares pointers: undo puts back the original object, not a copy of it.
    EXPECT_EQ(implantInDocument(), planned);

    // Collects just the feature calls, as other usage calls may come between them; the feature
    // must be logged exactly once.
    QStringList features;
    for (const UsageAnalyticsCall& call : usage.calls()) {
        if (call.function == QLatin1String("logFeature"))
            features << call.arguments.value(0);
    }
    EXPECT_EQ(features, QStringList{"Change implant"});
}

TEST_F(ChangeFlow, ImplantWithoutRestorativeSpaceGetsOneOfDefaultLooks)
{
    Messages messages;
    const auto space = planned->getRestorativeSpace();
    // Unlinked before it is removed from the index, so that the implant no longer finds the space.
    space->setScrew(nullptr);
    document().getIndex().remove(space);
    ASSERT_EQ(planned->getRestorativeSpace(), nullptr);
    openTiles();
    choose(3);
    accept();
    const auto changed = implantInDocument();
    ASSERT_NE(changed, planned);
    ASSERT_NE(changed->getRestorativeSpace(), nullptr);
    // Without an old space to copy from, the new one is visible, grey, opaque and unnamed.
    const vantorel::Displayable& looks = changed->getRestorativeSpace()->getData().Displayable;
    EXPECT_TRUE(looks.Visibility);
    EXPECT_EQ(looks.Color, vantorel::Color(128, 128, 128));
    EXPECT_EQ(looks.Opacity, 1.0);
    EXPECT_EQ(looks.Name, "");
}

// The implant library's cache folder is a link that leads to no folder, which is refused whoever runs the test.
class ChangeFlowWithoutCache : public ChangeFlow
{
protected:
    void SetUp() override
    {
        // The link and its target have to exist before the base SetUp, which creates the library
        // controller. The target is a plain file, so no folder can be opened or created through
        // the link.
        std::ofstream(elsewhere()) << "not a folder";
        std::filesystem::create_directories(folder.file("cache"));
        std::filesystem::create_symlink(elsewhere(), folder.file("cache") / "Implants");
        ChangeFlow::SetUp();
    }
    std::filesystem::path elsewhere() const { return folder.file("elsewhere"); }
};

// The library does without a refused cache: the change still gets its product line and mesh, and nothing of it
// lands where the link leads.
TEST_F(ChangeFlowWithoutCache, ChoosingAnotherImplantStillReplacesThePlannedOne)
{
    Messages messages;
    // Taken after SetUp and compared at the end, so any write through the link during the change
    // would show.
    const auto before = TestSupport::statesOf(elsewhere());
    openTiles();
    ASSERT_TRUE(onTiles());
    choose(3);
    accept();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(messages.shown.empty()) << messages.ids().join(',').toStdString();
    const auto changed = implantInDocument();
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(changed, planned);
    EXPECT_EQ(changed->getData().ImplantLibraryModel.Id.GetValue(), implantId(3).toStdString());
    EXPECT_EQ(changed->getMeshes().size(), 1u);
    EXPECT_EQ(TestSupport::statesOf(elsewhere()), before);
}

TEST_F(ChangeFlow, RefusedAndFailedMeshFilesShowTheirMessages)
{
    struct Case
    {
        const char* what;
        int implant;
        const char* message;
        // Tells a refusal that leaves the dialog open for another choice from one that ends it.
        bool closesDialog;
        // For implant 4 this text must not appear, as the refusal comes before the change is
        // accepted; for the others it must.
        const char* log;
    };
    // Two meshes are read without an error and still refused, because an implant needs exactly
    // one. The two unreadable files differ only in the logged code, not in the message shown.
    const Case cases[] = {
        {"no mesh link", 4, "IM-4", false, "ChangeImplantController: implant change accepted"},
        {"two meshes", 5, "IM-6", false,
         "ChangeImplantController: mesh loading failed: code WqmLoadError(O.K.), number of meshes 2"},
        {"wrong password", 6, "IM-6", false,
         "ChangeImplantController: mesh loading failed: code WqmLoadError(Bad password), number of meshes 0"},
        {"download failed", 7, "IM-1", false, "ChangeImplantController: mesh downloading failed with error: "},
        {"not a mesh file", 8, "IM-6", false,
         "ChangeImplantController: mesh loading failed: code WqmLoadError(Bad format), number of meshes 0"},
    };
    // The passes share one fixture, which works because a refused change leaves the planned
    // implant and the undo stack as they were.
    for (const Case& c : cases) {
        Messages messages;
        TestSupport::LogCapture4cplus log;
        openTiles();
        choose(c.implant);
        accept();
        EXPECT_EQ(messages.ids(), QStringList{c.message}) << c.what;
        EXPECT_EQ(dialog()->isVisible(), !c.closesDialog) << c.what;
        EXPECT_TRUE(onTiles()) << c.what << ": back on the tiles";
        EXPECT_EQ(dialog()->getImplant()->getImplantLibraryModel().Id.GetValue(), implantId(c.implant).toStdString())
            << c.what << ": the choice is kept";
        if (c.implant == 4)
            EXPECT_FALSE(log.contains("implant change accepted")) << c.what;
        else
            EXPECT_TRUE(log.contains(c.log)) << c.what;
        EXPECT_EQ(implantInDocument(), planned) << c.what;
        EXPECT_EQ(undoManager().count(), 0) << c.what;
        // Closes the dialog that the refusal left open, so the next case starts with a new
        // opening.
        dialog()->reject();
    }
}

TEST_F(ChangeFlow, ExceptionWhileReadingShowsInvalidDataAndClosesTheDialog)
{
    // The return after the throw is not reached; it gives the lambda the result type that the
    // reader must have.
    ImplantCatalog::Internal::setMeshReader([](std::vector<vek::FaceVertexMesh>&, std::istream&, std::string) {
        throw std::length_error("too many points");
        return vantorel::WqmLoadError::Success;
    });
    Messages messages;
    TestSupport::LogCapture4cplus log;
    openTiles();
    choose(3);
    accept();
    EXPECT_EQ(messages.ids(), QStringList{"IM-6"});
    // Unlike a refused file, which leads back to the tiles, an exception ends the dialog although
    // the message is the same.
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(log.contains("ChangeImplantController: mesh loading failed - exception thrown: too many points"));
    EXPECT_EQ(implantInDocument(), planned);
}

TEST_F(ChangeFlow, ExceptionWhileChangingTheDocumentShowsInvalidDataAndChangesNothing)
{
    // The real read of the chosen mesh, another result of the same request, is held back until the test is done:
    // loading the product line caches its meshes, so the file is often on disk at the click and its read would
    // otherwise land while "IM-6" is shown and change the planning.
    HeldMeshReads held;
    Messages messages;
    TestSupport::LogCapture4cplus log;
    openTiles(); // request 1
    // Lets the library finish its own loading first, so that the hand-over below does not mix with
    // it.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return library->isLoadingFinished(); }));
    choose(3);
    // Opening the tiles took request 1 and this click takes request 2. The result handed over
    // below must carry 2, or it would be dropped as stale.
    changeButton()->click(); // request 2
    // A broken hand-over: a null mesh makes building the new implant throw.
    emit controller->meshLoaded({nullptr}, {}, 2);
    // No event loop runs after this wait. The held read is released when the test ends, and its
    // result finds no chance to change the document before the controller goes.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return !dialog()->isVisible(); }));
    EXPECT_EQ(messages.ids(), QStringList{"IM-6"});
    EXPECT_TRUE(log.contains("ChangeImplantController: implant changing failed - exception thrown: "));
    EXPECT_EQ(implantInDocument(), planned);
    EXPECT_EQ(undoManager().count(), 0);
}

// The message, and below its text the cause where one is known: no service at all, where the request for the
// connection to be checked would mislead.
TEST_F(ChangeFlow, ProductLineFailureTextDecidesTheMessage)
{
    struct Case
    {
        const char* what;
        QByteArray reply; // the service's failure text; empty: the request is refused before it is sent
        const char* message;
        // False takes the service's address away from the library for that case.
        bool withService = true;
        // The text expected below the message; empty where the failure's cause is not known.
        QString cause = QString();
    };
    // When both are named, the product line decides. The case without a service must stay last,
    // since the address it clears is not set again.
    const Case cases[] = {
        {"product line gone", "ProductLineDoesNotExist", "IM-3"},
        {"manufacturer gone", "ManufacturerDoesNotExist", "IM-2"},
        {"both named", "ManufacturerDoesNotExist, ProductLineDoesNotExist", "IM-3"},
        {"any other text", "Internal error", "IM-5"},
        {"empty text", "", "IM-5"},
        {"no service", "", "IM-5", false, "No Implants library service is configured, so no connection was attempted."},
    };
    for (const Case& c : cases) {
        Messages messages;
        // The case of an empty reply uses another implant without a manufacturer id, whose request
        // is refused before it reaches the service.
        std::shared_ptr<Model::Dom::Implant> implant = planned;
        if (!c.withService)
            library->setImplantsLibraryServerUrl(QUrl());
        else if (c.reply.isEmpty())
            implant = addPlannedImplant(QString(), LineName, implantId(2));
        else
            service.injectFault("implants", TestSupport::ServiceFault::reply(404, c.reply));
        // Every case asks the service again: a failed manufacturer is not read from the cache.
        ASSERT_TRUE(controller->changeImplant(implant));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return !dialog()->isVisible(); })) << c.what;
        EXPECT_EQ(messages.ids(), QStringList{c.message}) << c.what;
        // Guards front(): a case that showed no message has already failed in the check above.
        if (!messages.shown.empty()) {
            // The informative text may be rich text, so it is turned to plain text before the
            // comparison.
            EXPECT_EQ(
                QTextDocumentFragment::fromHtml(messages.shown.front().informativeText).toPlainText().toStdString(),
                c.cause.toStdString())
                << c.what;
        }
        // The extra implant belongs to its own case only.
        if (implant != planned)
            document().getIndex().remove(implant);
    }
}

// The catalogue reader never gives a manufacturer without a product line; one handed over is refused as an unknown
// product line.
TEST_F(ChangeFlow, ManufacturerWithoutAProductLineShowsTheUnknownProductLineMessage)
{
    Messages messages;
    TestSupport::LogCapture4cplus log;
    // The service's own answer comes after the test is done.
    service.injectFault("implants", TestSupport::ServiceFault::delay(2000));
    // The first change of this controller, so the result handed over below carries the number 1 to
    // be taken as the current one.
    ASSERT_TRUE(controller->changeImplant(planned)); // request 1
    emit controller->productLineLoaded(
        std::make_shared<ImplantCatalog::Manufacturer>(QString::fromLatin1(ManufacturerId), QStringLiteral("Maker"),
                                                       vantorel::Version(3, 1, 4, 15)),
        1);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return !dialog()->isVisible(); }));
    EXPECT_EQ(messages.ids(), QStringList{"IM-3"});
    EXPECT_TRUE(log.contains("ChangeImplantController: cannot find product line for manufacturer."));
    EXPECT_EQ(implantInDocument(), planned);
}

TEST_F(ChangeFlow, ProductLineWithoutThePlannedImplantOpensWithoutAChoice)
{
    Messages messages;
    TestSupport::LogCapture4cplus log;
    // The service answers for "demo line" with the product line "Demo Line": names that differ only in case.
    service.setProductLine(ManufacturerId, "demo line", libraryDocument);
    // The planned implant is exchanged for one whose product line is spelled "demo line", which is
    // the name the request will carry.
    document().getIndex().remove(planned);
    planned = addPlannedImplant(ManufacturerId, "demo line", implantId(2));
    openTiles();
    ASSERT_TRUE(onTiles());
    // The line that comes back does hold implant 2, but under the differing name nothing is
    // preselected, and without a choice the button stays off.
    EXPECT_EQ(dialog()->getImplant(), nullptr);
    EXPECT_FALSE(changeButton()->isEnabled());
    EXPECT_TRUE(log.contains("ChangeImplantController: product line name in manufacturer and implant are different!"));
    EXPECT_TRUE(log.contains("ChangeImplantController: cannot find implant, maybe it was deleted from the library."));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ChangeFlow, GuideTypeQuestionOnlyForAnUnsafeImplantInASafeGuidePlanning)
{
    struct Case
    {
        const char* what;
        // Empty means that nothing is written to the document's cache, which is another case than
        // a recorded "false".
        QString recorded; // "GuideSafeCompatible"
        int implant;
        // Empty where no question is expected; a question shown all the same fails the comparison
        // of the messages.
        const char* answer;
        QStringList messages;
        bool changed;
    };
    // The question needs both an implant without safe solutions and a recorded "true". A missing
    // record counts like a regular guide.
    const Case cases[] = {
        {"unsafe implant, safe guide, accepted", "true", 3, "Change implant", {"RM-1"}, true},
        {"unsafe implant, safe guide, declined", "true", 3, "Cancel", {"RM-1"}, false},
        {"safe implant, safe guide", "true", 1, "", {}, true},
        {"unsafe implant, regular guide", "false", 3, "", {}, true},
        {"unsafe implant, no guide recorded", "", 3, "", {}, true},
    };
    for (const Case& c : cases) {
        UsageAnalyticsRecorder usage;
        Messages messages(QString::fromLatin1(c.answer));
        // Closing and opening again empties the document, so that implantInDocument() finds one
        // implant, and it forgets an accepted question, which holds for one document.
        document().setClosing();
        document().setClosed();
        document().setOpening();
        document().setOpened(true);
        if (!c.recorded.isEmpty())
            document().getCache().setValue("GuideSafeCompatible", c.recorded);
        planned = addPlannedImplant(ManufacturerId, LineName, implantId(2));
        openTiles();
        choose(c.implant);
        accept();
        EXPECT_EQ(messages.ids(), c.messages) << c.what;
        EXPECT_EQ(implantInDocument() != planned, c.changed) << c.what;
        EXPECT_EQ(dialog()->isVisible(), !c.changed) << c.what;
        // The answer is logged as a feature with the tag "Accept" set to "yes" or "no", and
        // nothing is logged when no question came.
        QStringList tags;
        for (const UsageAnalyticsCall& call : usage.calls()) {
            if (call.function == QLatin1String("logFeature") && call.arguments.value(0) == "Accept change guide type")
                tags << call.tags.value("Accept");
        }
        EXPECT_EQ(tags,
                  c.messages.isEmpty() ? QStringList() : QStringList{QString::fromLatin1(c.changed ? "yes" : "no")})
            << c.what;
        // A declined question leaves the dialog open; this closes it before the next case.
        dialog()->reject();
    }

    // Once accepted, not asked again in the same document.
    Messages messages;
    document().setClosing();
    document().setClosed();
    document().setOpening();
    document().setOpened(true);
    document().getCache().setValue("GuideSafeCompatible", "true");
    planned = addPlannedImplant(ManufacturerId, LineName, implantId(2));
    openTiles();
    choose(3);
    accept();
    // The first change replaced the implant, so the second must start from the new one; the old
    // one is no longer in the document.
    planned = implantInDocument();
    openTiles();
    choose(3);
    accept();
    EXPECT_EQ(messages.ids(), QStringList{"RM-1"});
    // Both changes went through although the question was shown once.
    EXPECT_EQ(undoManager().count(), 2);
}

// Each block cancels at another point of the change: while the product line loads, while it fails,
// and while the mesh downloads. The last block also opens a new change before the old result
// arrives.
TEST_F(ChangeFlow, ResultsAfterACancelAreDroppedAndStaleResultsChangeNothing)
{
    Messages messages;
    {
        // A product line after a cancel.
        TestSupport::LogCapture4cplus log;
        ASSERT_TRUE(controller->changeImplant(planned));
        // No event loop ran since the request, so its answer is certain to come after the cancel.
        dialog()->reject();
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [&] { return log.contains("manufacturer set but dialog was closed so do nothing."); }));
        EXPECT_TRUE(log.contains("ChangeImplantController: implant changing rejected."));
    }
    {
        // A failure after a cancel.
        TestSupport::LogCapture4cplus log;
        // No product line of this name is published, so the answer is a failure; a closed dialog
        // must not show its message.
        const auto gone = addPlannedImplant(ManufacturerId, "Gone Line", implantId(2));
        ASSERT_TRUE(controller->changeImplant(gone));
        dialog()->reject();
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return log.contains("ignore errors for closed dialog."); }));
        document().getIndex().remove(gone);
    }
    {
        // A mesh downloaded after a cancel: dropped, the usage feature still logged.
        UsageAnalyticsRecorder usage;
        TestSupport::LogCapture4cplus log;
        // The delay of 300 ms gives the test time to cancel before the mesh file is there.
        service.injectFault("files", TestSupport::ServiceFault::delay(300));
        openTiles();
        choose(1);
        changeButton()->click();
        dialog()->reject();
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [&] { return log.contains("mesh downloading finished but dialog was already closed so do nothing"); }));
        bool featureLogged = false;
        for (const UsageAnalyticsCall& call : usage.calls())
            featureLogged |= call.function == "logFeature" && call.arguments.value(0) == "Change implant";
        EXPECT_TRUE(featureLogged);
    }
    {
        // A mesh of an earlier change arriving in a dialog that a new change opened, with and without a new choice.
        for (bool newChoice : {false, true}) {
            TestSupport::LogCapture4cplus log;
            service.injectFault("files", TestSupport::ServiceFault::delay(300));
            openTiles();
            choose(1);
            changeButton()->click();
            dialog()->reject();
            // Opens a new change in the same dialog while the old download still runs. The dialog
            // is visible again, so only the request number can tell that the mesh is stale.
            openTiles();
            if (newChoice)
                choose(3);
            // Ends on either outcome, so that a stale mesh wrongly applied fails the next check at
            // once and not through a timeout.
            ASSERT_TRUE(TestSupport::runEventLoopUntil([&] {
                return log.contains("ChangeImplantController: mesh file of an earlier change request dropped.") ||
                       log.contains("ChangeImplantController: implant changed.");
            }));
            EXPECT_TRUE(log.contains("ChangeImplantController: mesh file of an earlier change request dropped."));
            EXPECT_EQ(implantInDocument(), planned) << newChoice;
            EXPECT_EQ(undoManager().count(), 0) << newChoice;
            dialog()->reject();
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

// The user cancels while the mesh file is read: the mesh still changes the planning, unless the document refuses
// edits by the time it arrives (a save started after the dialog closed).
TEST_F(ChangeFlow, MeshReadAfterACancelChangesOnlyADocumentThatAcceptsEdits)
{
    // Saving comes first because that pass leaves the document unchanged. The other order would
    // start the saving pass with a replaced implant and an undo step.
    for (bool saving : {true, false}) {
        HeldMeshReads held;
        Messages messages;
        TestSupport::LogCapture4cplus log;
        openTiles();
        choose(3);
        changeButton()->click();
        // The read must have begun before the cancel: a cancel during the download drops the mesh,
        // one during the read does not.
        ASSERT_TRUE(held.waitForRead()) << saving;
        dialog()->reject();
        if (saving)
            document().setSaving();
        // Released only now, so the result meets the cancelled dialog and, in the first pass, a
        // document that is being saved.
        held.release();
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] {
            return log.contains("ChangeImplantController: implant changed.") ||
                   log.contains("ChangeImplantController: the document does not accept edits now so the implant is "
                                "not changed.");
        })) << saving;
        EXPECT_FALSE(dialog()->isVisible()) << saving;
        EXPECT_TRUE(messages.shown.empty()) << saving;
        if (saving) {
            EXPECT_EQ(implantInDocument(), planned);
            EXPECT_EQ(undoManager().count(), 0);
            // Ends the save, so that the document accepts edits again in the second pass.
            document().setSaved(true);
        } else {
            ASSERT_NE(implantInDocument(), planned) << "the hidden dialog's choice is applied";
            EXPECT_EQ(implantInDocument()->getData().ImplantLibraryModel.Id.GetValue(), implantId(3).toStdString());
            // The applied change overrides the result of the earlier reject().
            EXPECT_EQ(dialog()->result(), QDialog::Accepted);
            EXPECT_EQ(undoManager().count(), 1);
        }
    }
}

TEST_F(ChangeFlow, MeshReadStillRunningWhenTheControllerGoesIsDropped)
{
    Messages messages;
    HeldMeshReads held;
    openTiles();
    choose(3);
    changeButton()->click();
    ASSERT_TRUE(held.waitForRead());
    // Gone while the read is held. From here on dialog() must not be called, as it goes through
    // the controller.
    controller.reset();
    held.release();
    // The read is finished first and its queued result is then pushed through the event loop.
    // Without both steps the test would end before a late delivery could do harm.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(implantInDocument(), planned);
    EXPECT_EQ(undoManager().count(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ChangeFlow, ImplantGoneBeforeItsMeshArrivesChangesNothing)
{
    Messages messages;
    TestSupport::LogCapture4cplus log;
    // Keeps the mesh away long enough to remove the implant first.
    service.injectFault("files", TestSupport::ServiceFault::delay(300));
    openTiles();
    choose(3);
    changeButton()->click();
    // The space is found through the implant and therefore removed before it.
    document().getIndex().remove(planned->getRestorativeSpace());
    document().getIndex().remove(planned);
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] { return log.contains("ChangeImplantController: implant to be changed does not exist."); }));
    EXPECT_TRUE(document().getIndex().findAll<Model::Dom::Implant>().empty());
    EXPECT_EQ(undoManager().count(), 0);
    EXPECT_TRUE(dialog()->isVisible()) << "left on its progress page until the user cancels";
}

TEST_F(ChangeFlow, PreviewsAreAskedOnceForGroupsWithoutAPictureAndFailuresAreOnlyLogged)
{
    QImage picture(20, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Implant 1 is the first of group "A", and its picture serves for the whole group.
    service.setFile("/p/1.png", png, "image/png"); // group "A"; group "B" has none

    Messages messages;
    TestSupport::LogCapture4cplus log;
    openTiles();
    // Waits for both outcomes, as the two previews may arrive in either order.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] {
        return log.contains("ChangeImplantController: preview loaded for group: A") &&
               log.contains("ChangeImplantController: preview loading failed with error: ");
    }));
    const auto groups = dialog()->getManufacturer()->getProductLine()->getImplantsGroups();
    EXPECT_FALSE(groups[0]->getImage().isNull());
    EXPECT_TRUE(groups[1]->getImage().isNull());
    const QList<QWidget*> tiles = dialog()->property("tiles").value<QList<QWidget*>>();
    // Asks isHidden() and not isVisible(): it tells whether the label itself was hidden, whatever
    // its parents' state.
    EXPECT_TRUE(tiles[0]->findChild<QWidget*>("nopreview_label")->isHidden());
    EXPECT_FALSE(tiles[1]->findChild<QWidget*>("nopreview_label")->isHidden());
    EXPECT_TRUE(messages.shown.empty()) << "a failed preview shows no message";

    // The tiles built again: only the group without a picture is asked for.
    log.clear();
    emit dialog()->productLineLoaded();
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] { return log.contains("ChangeImplantController: preview loading failed with error: "); }));
    // Waits until no request is left, so that a late one for group "A" could not slip past the
    // checks.
    EXPECT_TRUE(TestSupport::runEventLoopUntil([this] { return library->isLoadingFinished(); }));
    EXPECT_FALSE(log.contains("preview loaded for group: A"));
    EXPECT_EQ(log.find("ImplantsLibraryController: loading implant preview image for implant: ").size(), 1u);
}

TEST_F(ChangeFlow, QueuedHandOversCarryTheirTypes)
{
    // Static because the message handler is a plain function and can capture nothing; cleared
    // below in case the test runs repeatedly in one process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    Messages messages;
    TestSupport::LogCapture4cplus log;
    // Results of a request that was never made (request 7) cross the event loop and are dropped there.
    emit controller->meshLoaded({std::make_shared<vek::FaceVertexMesh>()}, {}, 7);
    emit controller->errorOccurred(nullptr, true, 7, QStringLiteral("cause"));
    emit controller->previewLoaded(std::weak_ptr<ImplantCatalog::ImplantsGroup>(), QString());
    // Makes the dialog and the one real request. Its number is not 7, so the results carrying 7
    // are stale.
    ASSERT_TRUE(controller->changeImplant(planned));
    emit controller->productLineLoaded(std::make_shared<ImplantCatalog::Manufacturer>(
                                           QStringLiteral("m"), QStringLiteral("M"), vantorel::Version(1, 0, 0, 0)),
                                       7);
    const bool delivered = TestSupport::runEventLoopUntil([&] {
        return log.contains("ChangeImplantController: mesh of an earlier change request dropped.") &&
               log.contains("ChangeImplantController: manufacturer of an earlier change request dropped.") &&
               log.contains("ChangeImplantController: preview loaded for non-existing group");
    });
    // Put back before the checks, so that later output goes to the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(delivered);
    // Qt prints this warning and drops the call when a queued signal has an argument type that it
    // does not know.
    EXPECT_TRUE(warnings.filter("Cannot queue arguments").isEmpty()) << warnings.join('\n').toStdString();
    dialog()->reject();
}

TEST_F(ChangeFlow, SecondChangeWhileTheDialogIsOpenStartsOverInTheSameDialog)
{
    Messages messages;
    openTiles();
    QWidget* first = dialog();
    choose(1);
    // With a second implant in the document implantInDocument() would return null, so the checks
    // at the end ask the index directly.
    const auto other = addPlannedImplant(ManufacturerId, LineName, implantId(3));
    ASSERT_TRUE(controller->changeImplant(other));
    EXPECT_EQ(dialog(), first);
    // Checked before the event loop runs: the old choice must be gone as soon as the second change
    // starts, or it could be accepted for the wrong implant.
    EXPECT_EQ(dialog()->getImplant(), nullptr) << "cleared at once";
    EXPECT_FALSE(onTiles()) << "on its progress page";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return onTiles(); }));
    EXPECT_EQ(dialog()->getImplant()->getImplantLibraryModel().Id.GetValue(), implantId(3).toStdString());
    // Accepts the preselected implant 3 without a new choice. Only the implant of the second
    // change is replaced; the first one stays.
    accept();
    EXPECT_FALSE(document().getIndex().contains(std::shared_ptr<Model::Item>(other)));
    EXPECT_TRUE(document().getIndex().contains(std::shared_ptr<Model::Item>(planned)));
}

TEST_F(ChangeFlow, NullImplantIsRefused)
{
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(controller->changeImplant(nullptr));
    EXPECT_TRUE(log.contains("ChangeImplantController: old implant for changing is null."));
    // Refused before a dialog is created.
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(ChangeFlow, MeshPasswordComesFromTheSettingsAndNeverReachesTheLog)
{
    // Lives through both changes, so the search at the end covers a successful read and a failed
    // one.
    TestSupport::LogCapture4cplus log;
    {
        Messages messages;
        openTiles();
        choose(3);
        accept();
        EXPECT_TRUE(messages.shown.empty()) << "the library's own password opens the file";
    }
    // Takes effect for the next read without a new controller. The mesh files are still written
    // with the default password, so the next one must fail.
    ImplantCatalog::Settings::setMeshPassword(QStringLiteral("a changed password"));
    {
        Messages messages;
        // The first change replaced the planned implant, so the second one starts from its
        // successor.
        planned = implantInDocument();
        openTiles();
        choose(1);
        accept();
        EXPECT_EQ(messages.ids(), QStringList{"IM-6"});
        EXPECT_TRUE(log.contains("WqmLoadError(Bad password)"));
        dialog()->reject();
    }
    // Looks for both passwords in each message, as a failed read is where a password could easily
    // be logged.
    for (const std::string& message : log.messages()) {
        EXPECT_EQ(message.find(DefaultPassword), std::string::npos) << message;
        EXPECT_EQ(message.find("a changed password"), std::string::npos) << message;
    }
}

// Calls the reading function directly, without the fixture, as it needs neither a document nor a
// service.
TEST(ChangeImplantMeshes, MeshFileThatCannotBeOpenedReadsAsBadFormat)
{
    TestSupport::LogCapture4cplus log;
    const auto file =
        ImplantCatalog::Internal::readImplantMeshFile(QStringLiteral("/nonexistent/implant.wqm"), DefaultPassword);
    // A file that cannot be opened is reported as a refused file and not as an exception, so it
    // takes the same path as a damaged one.
    EXPECT_EQ(file.outcome, ImplantCatalog::Internal::ImplantMeshFile::Outcome::Refused);
    EXPECT_EQ(file.result, vantorel::WqmLoadError::BadFormat);
    EXPECT_TRUE(log.contains(
        "ChangeImplantController: mesh loading failed: code WqmLoadError(Bad format), number of meshes 0"));
    // The cast makes a value that has no name; the function answers it with an empty string.
    EXPECT_EQ(ImplantCatalog::Internal::wqmLoadErrorName(static_cast<vantorel::WqmLoadError>(7)), QString());
}

} // namespace
