/*
 * Checks the services that work on the objects of a document: selection, hovering, navigation and
 * visibility, and the module that publishes them. The fixture puts an object index on top of a
 * document, and the services that watch objects are built on that index. A removal from the
 * document therefore travels through the object index to the services. The module test stands
 * apart from the fixture, because the module creates its own document and registers it in the
 * process-wide pool.
 */
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/ModelModule.h"
#include "Model/NavigationService.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "Model/VisibilityService.h"
#include "testsupport/LogCapture4cplus.h"

#include <gmock/gmock.h>

#include <QPointer>
#include <QStringList>

#include <memory>

namespace {

using Model::Dom::Object;

// The object index is built from the index of the document, so the document has to be declared
// first; it is then also destroyed last. Googletest makes a new fixture for each test, so nothing
// carries over.
class Services : public testing::Test
{
protected:
    Model::Document document;
    Model::ObjectIndex objectIndex{document.getIndex()};
};

TEST_F(Services, SelectingReplacesTheSelectionAndAnnouncesEachChange)
{
    Model::Selection::SelectionService selection(objectIndex);
    QStringList events;
    QObject::connect(&selection, &Model::Selection::SelectionService::selected,
                     [&events](const std::shared_ptr<Object>& object) { events << "selected " + object->getName(); });
    // Selecting is announced by the service itself, but deselecting by the selection index inside
    // it. Both write to one list, so their order can be compared.
    QObject::connect(&selection.getSelectionIndex(), &Model::Selection::SelectionIndex::deselected,
                     [&events](const std::shared_ptr<Object>& object) { events << "deselected " + object->getName(); });
    auto firstData = std::make_shared<vantorel::Nerve>();
    firstData->Displayable.Name = "first";
    auto secondData = std::make_shared<vantorel::Nerve>();
    secondData->Displayable.Name = "second";
    const auto first = std::make_shared<Model::Dom::Nerve>(firstData);
    const auto second = std::make_shared<Model::Dom::Nerve>(secondData);

    EXPECT_EQ(selection.getSelectedObject(), nullptr);
    EXPECT_TRUE(selection.select(first));
    // Selecting the selected object again, or null, returns false and leaves the selection as it
    // is.
    EXPECT_FALSE(selection.select(first));
    EXPECT_FALSE(selection.select(nullptr));
    // The earlier object has to be deselected before the new one is announced, so at no time do
    // listeners see two selected objects.
    EXPECT_TRUE(selection.select(second));
    EXPECT_EQ(selection.getSelectedObject(), second);
    EXPECT_EQ(selection.getSelectionIndex().size(), 1u);
    // The first nerve lost its selection to the second one, so there is nothing to deselect and no
    // event.
    EXPECT_FALSE(selection.deselect(first));
    selection.deselectAll();
    EXPECT_EQ(selection.getSelectedObject(), nullptr);

    EXPECT_EQ(events, QStringList({"selected first", "deselected first", "selected second", "deselected second"}));
}

TEST_F(Services, AnObjectLeavingTheDocumentLeavesTheSelectionAndTheHovering)
{
    Model::Selection::SelectionService selection(objectIndex);
    Model::Selection::HoveringService hovering(objectIndex);
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    // The nerve enters through the document, as the services know only the object index built on
    // it.
    document.getIndex().add(nerve);
    selection.select(nerve);
    hovering.select(nerve);

    // Neither service is told directly. Both have to drop the nerve on the removal alone, or they
    // would go on handing out an object that has left the document.
    document.getIndex().remove(nerve);

    EXPECT_EQ(selection.getSelectedObject(), nullptr);
    EXPECT_EQ(hovering.getSelectedObject(), nullptr);
}

TEST_F(Services, NavigationAnnouncesTheObject)
{
    Model::NavigationService navigation;
    std::shared_ptr<Object> navigated;
    QObject::connect(&navigation, &Model::NavigationService::navigating,
                     [&navigated](const std::shared_ptr<Object>& object) { navigated = object; });
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    navigation.navigate(nullptr);
    EXPECT_EQ(navigated, nullptr);
    navigation.navigate(nerve);
    EXPECT_EQ(navigated, nerve);
}

// Provides an implant with a restorative space and an abutment linked to it, all three in the
// document.
class Visibility : public Services
{
protected:
    void SetUp() override
    {
        // The links are made before the objects enter the document, and the tests create the
        // service later still, so it has to pick up objects and links that already exist.
        space->setScrew(implant);
        abutment->setImplant(implant);
        // The list needs elements of one type, hence the conversions to the common base class.
        for (const std::shared_ptr<Object>& object :
             {std::shared_ptr<Object>(implant), std::shared_ptr<Object>(space), std::shared_ptr<Object>(abutment)})
            document.getIndex().add(object);
    }

    std::shared_ptr<Model::Dom::Implant> implant = std::make_shared<Model::Dom::Implant>(nullptr);
    std::shared_ptr<Model::Dom::RestorativeSpace> space = std::make_shared<Model::Dom::RestorativeSpace>(nullptr);
    std::shared_ptr<Model::Dom::Abutment> abutment = std::make_shared<Model::Dom::Abutment>(nullptr);
};

TEST_F(Visibility, PartsOfAScrewFollowItsVisibility)
{
    Model::VisibilityService visibility(objectIndex);
    abutment->setVisible(false);
    // Hiding the abutment on its own is undone here: the update gives the parts the visibility of
    // their screw, which is shown.
    visibility.updateDependentObjectsVisibility();
    EXPECT_TRUE(abutment->isVisible());

    // No update call is needed when the screw itself changes; its parts follow at once, in both
    // directions.
    implant->setVisible(false);
    EXPECT_FALSE(space->isVisible());
    EXPECT_FALSE(abutment->isVisible());
    implant->setVisible(true);
    EXPECT_TRUE(space->isVisible());
    EXPECT_TRUE(abutment->isVisible());

    document.getIndex().remove(implant);
    implant->setVisible(false);
    // The space keeps the visibility it last took from the implant. The link between the two still
    // exists, but the service must stop listening once the implant leaves the document.
    EXPECT_TRUE(space->isVisible()) << "a screw that left the document is no longer followed";
}

TEST_F(Visibility, TheFilterKeepsObjectsOutOfTheFollowing)
{
    Model::VisibilityService visibility(objectIndex);
    // The filter returns true for objects that are to follow. The cast gives null for anything but
    // an abutment, so the abutment alone is left out.
    visibility.setDependentObjectsFilter(
        [](const std::shared_ptr<Object>& object) { return !qobject_cast<Model::Dom::Abutment*>(object.get()); });
    abutment->setVisible(false);
    visibility.updateDependentObjectsVisibility();
    // Neither the update nor the implant being hidden and shown again touches the abutment, while
    // the space goes on following.
    EXPECT_FALSE(abutment->isVisible());
    implant->setVisible(false);
    EXPECT_FALSE(space->isVisible());
    implant->setVisible(true);
    EXPECT_TRUE(space->isVisible());
    EXPECT_FALSE(abutment->isVisible());

    // A null filter lifts the restriction, so the next update shows the abutment again along with
    // its visible implant.
    visibility.setDependentObjectsFilter(nullptr);
    visibility.updateDependentObjectsVisibility();
    EXPECT_TRUE(abutment->isVisible());
}

TEST(ModelModule, PublishesTheDocumentAndItsServicesWhileStarted)
{
    // Made before the module, so the messages of the start are caught too.
    TestSupport::LogCapture4cplus log;
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // A QPointer turns null when its object is destroyed, which lets the test tell destruction
    // from mere removal from the pool.
    QPointer<QObject> document;
    {
        Model::ModelModule module;
        bool result = false;
        module.onStart([&result](bool success) { result = success; });
        // The result is read straight after the call, so onStart has to report before it returns.
        ASSERT_TRUE(result);

        document = pool.find("Model::Document", false);
        EXPECT_NE(pool.find<Model::Document>(false), nullptr);
        EXPECT_NE(pool.find<Model::ObjectIndex>(false), nullptr);
        EXPECT_NE(pool.find<Model::Selection::SelectionService>(false), nullptr);
        EXPECT_NE(pool.find<Model::Selection::HoveringService>(false), nullptr);
        EXPECT_NE(pool.find<Model::NavigationService>(false), nullptr);
        EXPECT_NE(pool.find<Model::VisibilityService>(false), nullptr);

        // The object index follows the published document.
        const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
        // Goes through the published document, which shows that the object index in the pool was
        // built on that one and not on some other document.
        pool.find<Model::Document>(true)->getIndex().add(nerve);
        EXPECT_TRUE(pool.find<Model::ObjectIndex>(true)->contains(std::shared_ptr<Object>(nerve)));

        module.onStop();
        EXPECT_EQ(pool.find("Model::Document", false), nullptr);
        EXPECT_EQ(pool.find("Model::ObjectIndex", false), nullptr);
        // The module still exists at this point, so the document has to be destroyed by the stop
        // and cannot wait for the destructor.
        EXPECT_EQ(document, nullptr);
    }
    const QStringList expected = {"starting.", "started.", "stopping.", "stopped."};
    // Looks for each message separately, so their presence is checked but not their order.
    for (const QString& word : expected)
        EXPECT_TRUE(log.contains("ModelModule: " + word.toStdString())) << word.toStdString();
}

} // namespace
