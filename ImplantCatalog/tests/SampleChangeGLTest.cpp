#include "Actions/UndoManager.h"
#include "Clearance/ClearanceModule.h"
#include "Clearance/Collision.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SidePanelCollisionWidget.h"
#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "ImplantCatalog/ChangeImplantController.h"
#include "ImplantCatalog/ChangeImplantDialog.h"
#include "ImplantCatalog/ImplantCatalogModule.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/ImplantsLibraryController.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Selection/SelectionService.h"
#include "ShellUi/DocumentController.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/tests/ShellHarness.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/View3dController.h"
#include "testsupport/EventLoop.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/wqm/WqmFileWriter.h"
#include "testsupport/wqm/WqmShapeEncoder.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ImplantCatalogGLTest {
namespace {

using ImplantCatalog::ChangeImplantDialog;

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

// The implant of the sample that its guide holds, as a scratch load of the planning file reads it.
struct PlannedImplant
{
    std::string id;
    QString name;
    QString manufacturerId;
    QString productLine;
    QString libraryId;
};

PlannedImplant heldByTheGuide(const QString& path)
{
    PlannedImplant planned;
    Model::Document scratch;
    pool().add(&scratch, QStringLiteral("Model::Document"), false);
    EXPECT_TRUE(Loading::load(path, scratch, std::make_shared<Core::Progress>(true)));
    const auto guides = scratch.getIndex().findAll<Model::Dom::VantorelGuide>();
    if (!guides.empty() && !(*guides.begin())->getScrews().empty()) {
        if (const auto implant =
                std::dynamic_pointer_cast<Model::Dom::Implant>((*guides.begin())->getScrews().front().lock())) {
            planned = {implant->getData().Id.GetValue(), implant->getName(),
                       QString::fromStdString(implant->getManufacturerId().GetValue()), implant->getProductLine(),
                       QString::fromStdString(implant->getLibraryId().GetValue())};
        }
    }
    scratch.setClosing();
    scratch.setClosed();
    pool().erase(&scratch);
    return planned;
}

// The implant library as the loopback service serves it for the planned implant's product line: the planned
// implant itself in group "Narrow" and a 12 mm wide one of 14 mm in group "Wide", with mesh files of the
// library's password.
void serveProductLine(TestSupport::LoopbackService& service, const PlannedImplant& planned)
{
    using namespace ImplantCatalogTest;
    QJsonObject same = implant(1);
    same.insert("Uuid", planned.libraryId);
    same.insert("GroupName", "Narrow");
    same.insert("CloudWqmFile", service.fileUrl("/m/same.wqm").toString());
    same.insert("CloudPreviewFile", service.fileUrl("/p/same.png").toString());
    QJsonObject wide = implant(2);
    wide.insert("GroupName", "Wide");
    wide.insert("OcclusalDiameter", 12.0);
    wide.insert("ApicalDiameter", 12.0);
    wide.insert("TotalLength", 14.0);
    wide.insert("Parts",
                QJsonArray{QJsonObject{{"ApicalDiameter", 12.0}, {"OcclusalDiameter", 12.0}, {"Length", 14.0}}});
    wide.insert("CloudWqmFile", service.fileUrl("/m/wide.wqm").toString());
    wide.insert("CloudPreviewFile", service.fileUrl("/p/wide.png").toString());
    const QByteArray mesh = QByteArray::fromStdString(TestSupport::Wqm::File(
        TestSupport::Wqm::MeshChunk(
            TestSupport::Wqm::EncodeClosedMesh(TestSupport::Wqm::CappedCylinder(6.0f, 14.0f, 24, 3)).coding),
        "4crowned87265139"));
    service.setFile("/m/wide.wqm", mesh);
    service.setFile("/m/same.wqm", mesh);
    service.addManufacturer(planned.manufacturerId);
    service.setProductLine(planned.manufacturerId, planned.productLine,
                           bytes(ImplantCatalogTest::document(planned.productLine, QJsonArray{same, wide})));
}

// How many rows of the side panel's collisions list name a collision of the object.
int listedCollisionsOf(const ShellUi::MainWindow& window, const std::shared_ptr<Model::Dom::Object>& object)
{
    auto* group = window.getSidePanel()->findChild<ShellUi::SidePanelGroupWidget*>(QStringLiteral("collisions_group"));
    if (!group)
        return 0;
    int count = 0;
    for (QWidget* item : group->getItems()) {
        const auto row = qobject_cast<Clearance::SidePanelCollisionWidget*>(item);
        const auto collision = row ? row->getCollision().lock() : nullptr;
        if (!collision)
            continue;
        const auto& zones = collision->getCollidedZones();
        for (const auto& zone : {zones.first.lock(), zones.second.lock()}) {
            if (zone && zone->getObject().lock() == object)
                ++count;
        }
    }
    return count;
}

// Pixels whose colour differs by more than a little in any channel.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8)
                ++count;
        }
    }
    return count;
}

// The 3D view without a selection, whose outline would follow the objects the change and its undo select.
QImage pictureOf(ViewPanes::View3d::View3dController& view, const QString& name)
{
    pool().find<Model::Selection::SelectionService>(true)->deselectAll();
    const QString path = QStringLiteral(VEK_TEST_OUTPUT_DIR "/") + name;
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    EXPECT_TRUE(view.exportToImage(path)) << path.toStdString();
    return QImage(path);
}

// The application's shell with the clearance and implant catalog modules started after it, as the editor
// flavour orders them, on a copy of the small generated sample: the change button on the row of the implant that
// the sample's guide holds opens the change dialog over the loopback implant library; choosing a much wider
// implant of its product line replaces it and its guide in one undo step, the views and the collisions list follow
// the exchange and the undo.
TEST(SampleChange, TheSidePanelsChangeButtonReplacesThePlannedImplantAndItsGuideInOneUndoStep)
{
    // The pointer in the screen's corner: a side panel row under it would highlight its object in the views.
    QCursor::setPos(0, 0);
    ShellUiTest::ShellHarness shell;
    const QString copy = shell.copySample(QStringLiteral("planning.vantorel"));
    const PlannedImplant held = heldByTheGuide(copy);
    ASSERT_FALSE(held.id.empty());
    EXPECT_EQ(held.productLine, QStringLiteral("Demo Tapered"));
    serveProductLine(shell.service, held);

    ASSERT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
    ClearanceModule clearance;
    ImplantCatalogModule catalog;
    for (Core::Module* module : std::vector<Core::Module*>{&clearance, &catalog}) {
        bool started = false;
        module->onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
    }
    ASSERT_TRUE(shell.openDocument(copy));
    auto* library = pool().find<ImplantCatalog::ImplantsLibraryController>(true);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return library->isLoadingFinished(); }, 30000));

    std::shared_ptr<Model::Dom::Implant> planned;
    for (const auto& implant : shell.document().getIndex().findAll<Model::Dom::Implant>()) {
        if (implant->getData().Id.GetValue() == held.id)
            planned = implant;
    }
    ASSERT_NE(planned, nullptr);
    const auto guides = shell.document().getIndex().findAll<Model::Dom::VantorelGuide>();
    ASSERT_EQ(guides.size(), 1u);
    const auto guide = *guides.begin();
    ShellUi::DocumentUiController* ui = shell.mainController().getDocumentUiController();
    ASSERT_NE(ui, nullptr);
    ViewPanes::View3d::View3dController* view3d = ui->getView3dController();
    ASSERT_NE(view3d, nullptr);
    ViewPanes::View3d::Scene3dPresenterManager& scene = *view3d->getScene3dPresenterManager();
    ASSERT_NE(scene.findPresenter(planned), nullptr);
    const int plannedCollisions = listedCollisionsOf(shell.window(), planned);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return view3d->getViewWidget() != nullptr; }));
    const QImage before = pictureOf(*view3d, QStringLiteral("ImplantCatalogGL-sample-before.png"));

    // The row of the planned implant in the main window's side panel offers the change.
    QAbstractButton* changeButton = nullptr;
    for (auto* row : shell.window().getSidePanel()->findChildren<ShellUi::SidePanelImplantWidget*>()) {
        if (row->property("object").value<QObject*>() == planned.get())
            changeButton = qobject_cast<QAbstractButton*>(row->property("change_button").value<QWidget*>());
    }
    ASSERT_NE(changeButton, nullptr);
    ASSERT_FALSE(changeButton->isHidden());
    TestSupport::ModalDialogDriver leaveTheChangeDialog([](QWidget& widget) {
        if (!qobject_cast<ChangeImplantDialog*>(&widget))
            TestSupport::ModalDialogDriver::reject(widget);
    });
    changeButton->click();
    auto* controller = pool().find<ImplantCatalog::ChangeImplantController>(true);
    auto* dialog = qobject_cast<ChangeImplantDialog*>(controller->property("dialog").value<QWidget*>());
    ASSERT_NE(dialog, nullptr);
    auto* stack = dialog->findChild<QStackedWidget*>("stacked_widget");
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] { return stack->currentWidget()->objectName() == QLatin1String("page_tiles"); }));
    ASSERT_NE(dialog->getImplant(), nullptr) << "the planned implant is preselected";
    EXPECT_EQ(QString::fromStdString(dialog->getImplant()->getImplantLibraryModel().Id.GetValue()), held.libraryId);
    int wideGroup = -1;
    dialog->getManufacturer()->getProductLine()->findImplantsGroup("Wide", &wideGroup);
    ASSERT_GE(wideGroup, 0);
    auto items =
        dialog->property("tiles").value<QList<QWidget*>>().at(wideGroup)->property("items").value<QList<QWidget*>>();
    qobject_cast<QRadioButton*>(items.at(0))->click();
    qobject_cast<QPushButton*>(dialog->property("change_button").value<QWidget*>())->click();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !dialog->isVisible(); }, 30000));

    // One step: the implant and the guide that held it leave, the wide implant enters, in the 3D view too, and
    // collides.
    auto& undo = *pool().find<Actions::UndoManager>(true);
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), QStringLiteral("change \"%1\"").arg(held.name));
    EXPECT_FALSE(shell.document().getIndex().contains(std::shared_ptr<Model::Item>(planned)));
    EXPECT_FALSE(shell.document().getIndex().contains(std::shared_ptr<Model::Item>(guide)));
    std::shared_ptr<Model::Dom::Implant> changed;
    for (const auto& implant : shell.document().getIndex().findAll<Model::Dom::Implant>()) {
        if (implant->getName() == held.name)
            changed = implant;
    }
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(changed, planned);
    EXPECT_EQ(changed->getOcclusalDiameter(), 12.0);
    EXPECT_EQ(scene.findPresenter(planned), nullptr);
    EXPECT_NE(scene.findPresenter(changed), nullptr);
    EXPECT_EQ(listedCollisionsOf(shell.window(), planned), 0) << "the old implant left the detector";
    EXPECT_GT(listedCollisionsOf(shell.window(), changed), 0) << "the wide implant entered and collides";
    const QImage after = pictureOf(*view3d, QStringLiteral("ImplantCatalogGL-sample-changed.png"));
    EXPECT_GT(differingPixels(before, after), 200) << "the 3D view shows the wide implant";

    undo.undo();
    EXPECT_TRUE(shell.document().getIndex().contains(std::shared_ptr<Model::Item>(planned)));
    EXPECT_TRUE(shell.document().getIndex().contains(std::shared_ptr<Model::Item>(guide)));
    EXPECT_FALSE(shell.document().getIndex().contains(std::shared_ptr<Model::Item>(changed)));
    EXPECT_NE(scene.findPresenter(planned), nullptr);
    EXPECT_EQ(scene.findPresenter(changed), nullptr);
    EXPECT_EQ(listedCollisionsOf(shell.window(), changed), 0);
    EXPECT_EQ(listedCollisionsOf(shell.window(), planned), plannedCollisions);
    const QImage undone = pictureOf(*view3d, QStringLiteral("ImplantCatalogGL-sample-undone.png"));
    EXPECT_LT(differingPixels(before, undone), differingPixels(before, after) / 10) << "the planned implant is back";

    QSignalSpy closed(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
    ASSERT_TRUE(shell.documentController().closeDocument());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !closed.isEmpty(); }, 60000));
    catalog.onStop();
    clearance.onStop();
}

} // namespace
} // namespace ImplantCatalogGLTest
