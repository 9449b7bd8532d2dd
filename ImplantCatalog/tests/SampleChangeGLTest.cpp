#include "Actions/ActionsModule.h"
#include "Actions/UndoManager.h"
#include "Clearance/Collision.h"
#include "Clearance/CollisionsDetector.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZone.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Progress.h"
#include "ImplantCatalog/ChangeImplantController.h"
#include "ImplantCatalog/ChangeImplantDialog.h"
#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/ImplantsLibraryController.h"
#include "ImplantCatalog/Internal/ChangeEntry.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/ModelModule.h"
#include "ShellUi/SidePanel/SidePanelController.h"
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "testsupport/EventLoop.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"
#include "testsupport/wqm/WqmFileWriter.h"
#include "testsupport/wqm/WqmShapeEncoder.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using ImplantCatalog::ChangeImplantDialog;
using namespace ImplantCatalogTest;

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

Model::Document& document()
{
    return *pool().find<Model::Document>(true);
}

// How many collisions of the index involve the object.
int collisionsOf(const Clearance::CollisionsIndex& index, const std::shared_ptr<Model::Dom::Surface>& object)
{
    int count = 0;
    for (const auto& collision : index) {
        const auto& zones = collision->getCollidedZones();
        for (const auto& zone : {zones.first.lock(), zones.second.lock()}) {
            if (zone && zone->getObject().lock() == object)
                ++count;
        }
    }
    return count;
}

// The small generated sample with its guide, the undo stack, the collisions detector and the side panel: one of its
// implants is exchanged, from its row's change button and through the dialog on the display, for a much wider
// implant of its product line served by the loopback implant library.
TEST(SampleChange, AnotherImplantReplacesThePlannedOneAndItsGuideInOneUndoStep)
{
    TestSupport::TempDir folder("implant-change-sample");
    const std::filesystem::path copy = folder.file("planning.vantorel");
    std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);
    TestSupport::LoopbackService service;
    TestSupport::ServiceSettings settings(service);
    Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(folder.file("cache").string()));

    Model::ModelModule model;
    ActionsModule actions;
    model.onStart([](bool success) { ASSERT_TRUE(success); });
    actions.onStart([](bool success) { ASSERT_TRUE(success); });
    auto* library =
        new ImplantCatalog::ImplantsLibraryController(TestSupport::createTestAccessManager(), service.url());
    ASSERT_TRUE(pool().add(library, QStringLiteral("ImplantCatalog::ImplantsLibraryController"), true));
    auto* controller = pool().create<ImplantCatalog::ChangeImplantController>(static_cast<QWidget*>(nullptr), true);
    ASSERT_NE(controller, nullptr);

    ASSERT_TRUE(
        Loading::load(QString::fromStdString(copy.string()), document(), std::make_shared<Core::Progress>(true)));
    const auto collisions = std::make_shared<Clearance::CollisionsIndex>();
    auto detector = std::make_unique<Clearance::CollisionsDetector>(collisions);
    QObject::connect(&document().getIndex(), &Model::DocumentIndex::added, detector.get(),
                     &Clearance::CollisionsDetector::onObjectAdded);
    QObject::connect(&document().getIndex(), &Model::DocumentIndex::removed, detector.get(),
                     &Clearance::CollisionsDetector::onObjectRemoved);
    detector->reload();

    // The implant the sample's guide holds, and its product line as the library serves it: the planned implant
    // and a 12 mm wide one of 14 mm.
    const auto guides = document().getIndex().findAll<Model::Dom::VantorelGuide>();
    ASSERT_EQ(guides.size(), 1u);
    const auto guide = *guides.begin();
    ASSERT_FALSE(guide->getScrews().empty());
    const auto planned = std::dynamic_pointer_cast<Model::Dom::Implant>(guide->getScrews().front().lock());
    ASSERT_NE(planned, nullptr);
    const QString manufacturerId = QString::fromStdString(planned->getManufacturerId().GetValue());
    const QString productLine = planned->getProductLine();
    EXPECT_EQ(productLine, QStringLiteral("Demo Tapered"));
    const int plannedCollisions = collisionsOf(*collisions, planned);

    QJsonObject same = implant(1);
    same.insert("Uuid", QString::fromStdString(planned->getLibraryId().GetValue()));
    same.insert("GroupName", "Narrow");
    QJsonObject wide = implant(2);
    wide.insert("GroupName", "Wide");
    wide.insert("OcclusalDiameter", 12.0);
    wide.insert("ApicalDiameter", 12.0);
    wide.insert("TotalLength", 14.0);
    wide.insert("Parts",
                QJsonArray{QJsonObject{{"ApicalDiameter", 12.0}, {"OcclusalDiameter", 12.0}, {"Length", 14.0}}});
    wide.insert("CloudWqmFile", service.fileUrl("/m/wide.wqm").toString());
    same.insert("CloudWqmFile", service.fileUrl("/m/same.wqm").toString());
    const QByteArray mesh = QByteArray::fromStdString(TestSupport::Wqm::File(
        TestSupport::Wqm::MeshChunk(
            TestSupport::Wqm::EncodeClosedMesh(TestSupport::Wqm::CappedCylinder(6.0f, 14.0f, 24, 3)).coding),
        "4crowned87265139"));
    service.setFile("/m/wide.wqm", mesh);
    service.setFile("/m/same.wqm", mesh);
    service.addManufacturer(manufacturerId);
    service.setProductLine(manufacturerId, productLine,
                           bytes(ImplantCatalogTest::document(productLine, QJsonArray{same, wide})));

    TestSupport::ModalDialogDriver leaveTheChangeDialog([](QWidget& widget) {
        if (!qobject_cast<ChangeImplantDialog*>(&widget))
            TestSupport::ModalDialogDriver::reject(widget);
    });
    // The side panel of the loaded planning, on the display, offers the change on the implant's row.
    ShellUi::SidePanelWidget panel;
    panel.resize(320, 700);
    panel.show();
    ShellUi::SidePanelController sidePanel(&panel);
    ImplantCatalog::Internal::offerImplantChange(sidePanel);
    QAbstractButton* changeButton = nullptr;
    for (auto* row : panel.findChildren<ShellUi::SidePanelImplantWidget*>()) {
        if (row->property("object").value<QObject*>() == planned.get())
            changeButton = qobject_cast<QAbstractButton*>(row->property("change_button").value<QWidget*>());
    }
    ASSERT_NE(changeButton, nullptr);
    ASSERT_FALSE(changeButton->isHidden());
    changeButton->click();
    auto* dialog = qobject_cast<ChangeImplantDialog*>(controller->property("dialog").value<QWidget*>());
    auto* stack = dialog->findChild<QStackedWidget*>("stacked_widget");
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] { return stack->currentWidget()->objectName() == QLatin1String("page_tiles"); }));
    ASSERT_NE(dialog->getImplant(), nullptr) << "the planned implant is preselected";
    int wideGroup = -1;
    dialog->getManufacturer()->getProductLine()->findImplantsGroup("Wide", &wideGroup);
    auto items =
        dialog->property("tiles").value<QList<QWidget*>>().at(wideGroup)->property("items").value<QList<QWidget*>>();
    qobject_cast<QRadioButton*>(items.at(0))->click();
    qobject_cast<QPushButton*>(dialog->property("change_button").value<QWidget*>())->click();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !dialog->isVisible(); }));

    // One step: the implant and the guide that held it leave, the wide implant enters and collides.
    auto& undo = *pool().find<Actions::UndoManager>(true);
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), QStringLiteral("change \"%1\"").arg(planned->getName()));
    EXPECT_FALSE(document().getIndex().contains(std::shared_ptr<Model::Item>(planned)));
    EXPECT_FALSE(document().getIndex().contains(std::shared_ptr<Model::Item>(guide)));
    std::shared_ptr<Model::Dom::Implant> changed;
    for (const auto& implant : document().getIndex().findAll<Model::Dom::Implant>()) {
        if (implant->getName() == planned->getName())
            changed = implant;
    }
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->getOcclusalDiameter(), 12.0);
    EXPECT_EQ(collisionsOf(*collisions, planned), 0) << "the old implant left the detector";
    EXPECT_GT(collisionsOf(*collisions, changed), 0) << "the wide implant entered and collides";

    undo.undo();
    EXPECT_TRUE(document().getIndex().contains(std::shared_ptr<Model::Item>(planned)));
    EXPECT_TRUE(document().getIndex().contains(std::shared_ptr<Model::Item>(guide)));
    EXPECT_FALSE(document().getIndex().contains(std::shared_ptr<Model::Item>(changed)));
    EXPECT_EQ(collisionsOf(*collisions, changed), 0);
    EXPECT_EQ(collisionsOf(*collisions, planned), plannedCollisions);

    detector.reset();
    pool().erase(controller);
    document().setClosing();
    document().setClosed();
    pool().erase(library);
    actions.onStop();
    model.onStop();
    Core::PathProvider::setCacheDirectoryPath(QString());
}

} // namespace
