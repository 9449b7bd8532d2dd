/*
 * Runs the side panel controller against a live document model and checks the rows it puts into
 * the panel's two groups. Objects added to the document's index become sorted rows; presses,
 * hovering and row buttons travel the other way, as selections, navigation and undoable commands.
 * The fixture starts the modules and opens a document but leaves the controller to each test,
 * since some need objects in place before it exists. The object helpers add to the index by
 * default, so calling one can change the rows at once. The last tests look at painted pixels, the
 * fatal null panel and the colouring of icons.
 */
#include "ShellUi/SidePanel/SidePanelController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelMeasurementWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/SidePanel/internal/ColoredSvg.h"

#include "ShellUiTestEnvironment.h"

#include "Actions/ActionsModule.h"
#include "Actions/CommandFactory.h"
#include "Actions/UndoManager.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/ModelModule.h"
#include "Model/NavigationService.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/PictureWait.h"
#include "testsupport/ShownText.h"
#include "testsupport/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ShellUi::SidePanelController;
using ShellUi::SidePanelGroupWidget;
using ShellUi::SidePanelImplantWidget;
using ShellUi::SidePanelMeasurementWidget;

// Lets posted events run, including those posted while handling earlier ones. It is needed before
// checking that something did not happen, since a deferred action would otherwise simply not have
// had its turn.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The default values make Product{} a complete product. A test that wants missing data must say so
// with empty strings, as {"", "", ""} does.
struct Product
{
    std::string manufacturer = "Maker";
    std::string productLine = "Line";
    std::string productNumber = "P-1";
};

// The running application as far as the side panel needs it: usage trace, the document model and (unless a test
// says otherwise) the actions module, an opened document, and a panel of its own.
class SidePanelControllerTest : public testing::Test
{
protected:
    // The flag is false before each start, so a module that never calls back counts as not
    // started. After a failed ASSERT here GoogleTest skips the test body but still runs TearDown.
    void SetUp() override
    {
        bool started = false;
        m_model.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        if (withActions()) {
            started = false;
            m_actions.onStart([&started](bool success) { started = success; });
            ASSERT_TRUE(started);
        }
        document().setOpening();
        document().setOpened(true);
        panel.resize(320, 700);
    }

    // Runs against the order of SetUp. The controller goes first, while the document and the
    // services it listens to still exist, then the document is closed, and the modules stop last.
    // Resetting a controller that a test has already destroyed does nothing.
    void TearDown() override
    {
        controller.reset();
        document().setClosing();
        document().setClosed();
        if (withActions())
            m_actions.onStop();
        m_model.onStop();
    }

    // Asked in both SetUp and TearDown, so an override must give the same answer each time or a
    // module would be stopped without having been started. It must not be called from the
    // constructor, where the derived override is not yet in force.
    virtual bool withActions() const { return true; }

public:
    // This and the lookups below dereference the pool's result, so they can be used only while the
    // modules that publish the objects are running. The object is looked up on each call and no
    // reference outlives a module.
    static Model::Document& document() { return *Core::ObjectsPool::getInstance().find<Model::Document>(true); }
    static Model::Selection::SelectionService& selection()
    {
        return *Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
    }
    static Model::Selection::HoveringService& hovering()
    {
        return *Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true);
    }
    static Actions::UndoManager& undoManager()
    {
        return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true);
    }

    void makeController() { controller = std::make_unique<SidePanelController>(&panel, nullptr); }

    SidePanelGroupWidget& implants() { return *panel.getImplantsGroup(); }
    SidePanelGroupWidget& measurements() { return *panel.getMeasurementsGroup(); }

    // A fresh id keeps objects with equal names apart in the index. The diameter of 4.1 and the
    // length of 10 come back in the row description as "Ø 4.1 mm L: 10 mm", so changing them here
    // breaks the abutment test.
    static std::shared_ptr<vantorel::Implant> implantData(const std::string& name, const Product& product = {})
    {
        auto data = std::make_shared<vantorel::Implant>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = name;
        data->ImplantLibraryModel.Manufacturer = product.manufacturer;
        data->ImplantLibraryModel.ProductLine = product.productLine;
        data->ImplantLibraryModel.ProductNumber = product.productNumber;
        data->ScrewParametricModel.OcclusalDiameter = 4.1;
        data->ScrewParametricModel.TotalLength = 10.0;
        return data;
    }

    // An implant at the given place along the curve (negative: unknown) and, when x is given, at (x, 0, 0).
    static std::shared_ptr<Model::Dom::Implant> implant(const std::string& name, double position = -1.0,
                                                        bool add = true)
    {
        auto object = std::make_shared<Model::Dom::Implant>(implantData(name));
        // The position is set before the object is added, because adding it makes the controller
        // sort a row for it at once.
        object->setPositionOnCurve(position);
        if (add)
            document().getIndex().add(object);
        return object;
    }
    static std::shared_ptr<Model::Dom::Implant> implantAt(const std::string& name, double x)
    {
        auto data = implantData(name);
        // Only the transform is given. The position along the curve stays unknown, so the
        // controller has to compute it from the place in space.
        data->Transform = vek::Matrix<double>::Translate(x, 0.0, 0.0);
        auto object = std::make_shared<Model::Dom::Implant>(data);
        document().getIndex().add(object);
        return object;
    }
    static std::shared_ptr<Model::Dom::FixationScrew> fixationScrew(const std::string& name, double position)
    {
        auto data = std::make_shared<vantorel::Fixation>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = name;
        data->ScrewParametricModel.OcclusalDiameter = 1.5;
        data->ScrewParametricModel.TotalLength = 8.0;
        auto object = std::make_shared<Model::Dom::FixationScrew>(data);
        // As with implants, the position must be known before the index announces the screw.
        object->setPositionOnCurve(position);
        document().getIndex().add(object);
        return object;
    }
    // A curve along the x axis from 0 to 100.
    static std::shared_ptr<Model::Dom::PanoramicCurve> curve(bool visible)
    {
        auto data = std::make_shared<vantorel::PanoramicCurve>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = "Curve";
        data->Displayable.Visibility = visible;
        // The curve starts at the origin and is straight, so the position along it equals x: an
        // implant at (40, 0, 0) has position 40.
        data->Points = {vek::Point<double, 3>(0, 0, 0), vek::Point<double, 3>(100, 0, 0)};
        auto object = std::make_shared<Model::Dom::PanoramicCurve>(data);
        document().getIndex().add(object);
        return object;
    }
    static std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement3D(const std::string& name, double length)
    {
        auto data = std::make_shared<vantorel::DistanceMeasurement3d>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = name;
        // Only the second point is moved and the first keeps its default, so the measured value
        // that the sorting uses follows from the given length.
        data->Points[1].Position = vek::Point<double, 3>(length, 0, 0);
        auto object = std::make_shared<Model::Dom::DistanceMeasurement3D>(data);
        document().getIndex().add(object);
        return object;
    }
    static std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement2D(const std::string& name, double length)
    {
        auto data = std::make_shared<vantorel::DistanceMeasurement2d>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = name;
        data->Points[1].Position = vek::Point<double, 3>(length, 0, 0);
        auto object = std::make_shared<Model::Dom::DistanceMeasurement2D>(data);
        document().getIndex().add(object);
        return object;
    }

    // Lists the rows in the order the group holds them, which is what the sorting tests compare. A
    // widget of another type is passed over, so tests that care about the number of rows check
    // getItems() as well.
    static QStringList names(const SidePanelGroupWidget& group)
    {
        QStringList found;
        for (QWidget* row : group.getItems()) {
            if (auto* implantRow = qobject_cast<SidePanelImplantWidget*>(row))
                found.append(implantRow->getName());
            else if (auto* measurementRow = qobject_cast<SidePanelMeasurementWidget*>(row))
                found.append(measurementRow->getName());
        }
        return found;
    }

    // Finds a row by the identity of its object, not by name, so it also works after a rename. The
    // result is null when the object has no row or its row is of another type, and a row pointer
    // kept from earlier may dangle once the controller has replaced that row.
    template <class Row = SidePanelImplantWidget> Row* rowOf(SidePanelGroupWidget& group, const QObject* object)
    {
        for (QWidget* widget : group.getItems()) {
            auto* row = qobject_cast<Row*>(widget);
            if (row && row->getObject() == object)
                return row;
        }
        return nullptr;
    }

    // Writes the name straight into the data and then emits the signal by hand, so no undo command
    // is made. Both steps are needed: without the signal the controller hears nothing, and with
    // the signal alone it finds the old name.
    static void rename(const std::shared_ptr<Model::Dom::Implant>& implant, const std::string& name)
    {
        const_cast<vantorel::Implant&>(implant->getData()).Displayable.Name = name;
        emit implant->nameChanged(QString::fromStdString(name));
    }

    // sendEvent delivers the press before it returns, so the caller can check the effect on its
    // next line. No release follows, so the tests show that the press alone is enough.
    static void press(QWidget* row)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    }

    // The order of these members matters. The services are built first and destroyed last, and the
    // panel outlives the controller that points to it. The two modules declared below are
    // destroyed before all of these, which is why TearDown has to drop the controller itself.
    ShellUiTest::Services services;
    ShellUi::SidePanelWidget panel;
    std::unique_ptr<SidePanelController> controller;

private:
    Model::ModelModule m_model;
    ActionsModule m_actions;
};

// Accepts a measurement by its runtime type, so tests can mix 2D and 3D ones and see that the
// filter decides which are listed.
const auto only3D = [](std::shared_ptr<Model::Dom::DistanceMeasurement> measurement) {
    return std::dynamic_pointer_cast<Model::Dom::DistanceMeasurement3D>(measurement) != nullptr;
};

TEST_F(SidePanelControllerTest, SetsUpTheTwoGroupsAndListsNothingElse)
{
    // Added before the controller exists, so its row shows that construction lists what the
    // document already holds.
    implant("Implant 1");
    auto nerve = std::make_shared<Model::Dom::Nerve>(std::make_shared<vantorel::Nerve>());
    document().getIndex().add(nerve);
    makeController();
    EXPECT_EQ(implants().getTitle(), QStringLiteral("Implants"));
    EXPECT_EQ(implants().property("no_items_label").toString(), QStringLiteral("no implants are present"));
    EXPECT_EQ(implants().getVisibilityButton()->toolTip(), QStringLiteral("Show or hide implants and fixation screws"));
    EXPECT_EQ(measurements().getTitle(), QStringLiteral("Measurements"));
    EXPECT_EQ(measurements().property("no_items_label").toString(), QStringLiteral("no measurements are present"));
    EXPECT_EQ(measurements().getVisibilityButton()->toolTip(), QStringLiteral("Show or hide measurements"));
    EXPECT_EQ(names(implants()), QStringList{QStringLiteral("Implant 1")}) << "the nerve is not listed";
}

TEST_F(SidePanelControllerTest, FillsTheMainWindowsPanel)
{
    // The implant lies further along the curve than the screw, 12 against 3, yet comes first: the
    // kind of object outranks the position.
    auto a = implant("Implant 46", 12.0);
    fixationScrew("Fixation screw", 3.0);
    ShellUi::MainWindow window;
    ShellUi::SidePanelWidget* windowPanel = window.getSidePanel();
    {
        // The controller lives in an inner block so that it is destroyed while the window is still
        // there, and the check after the block can see that it took its rows with it.
        SidePanelController windowController(windowPanel, nullptr);
        EXPECT_EQ(names(*windowPanel->getImplantsGroup()), (QStringList{"Implant 46", "Fixation screw"}));
        EXPECT_EQ(windowPanel->getImplantsGroup()->getTitle(), QStringLiteral("Implants"));
        EXPECT_TRUE(windowPanel->getMeasurementsGroup()->isHidden()) << "no filter yet";
        selection().select(a);
        EXPECT_TRUE(rowOf(*windowPanel->getImplantsGroup(), a.get())->isSelected());
    }
    EXPECT_TRUE(windowPanel->getImplantsGroup()->getItems().isEmpty());
}

TEST_F(SidePanelControllerTest, WithoutAFilterNoMeasurementIsListed)
{
    makeController();
    // Added while the controller listens, and then met again by reload(), so both ways of making
    // rows are shown to leave measurements out when there is no filter.
    measurement2D("Measurement 1", 3.0);
    measurement3D("Measurement 2", 4.0);
    EXPECT_TRUE(measurements().getItems().isEmpty());
    controller->reload();
    EXPECT_TRUE(measurements().getItems().isEmpty());
    EXPECT_TRUE(measurements().isHidden());
}

TEST_F(SidePanelControllerTest, AFilterListsItsMeasurementsByValueEqualValuesInTheOrderOfAdding)
{
    makeController();
    // Setting the filter is followed by a reload of the group, which brings the rows and the
    // group's visibility into line with it. The same pair with an empty filter hides the group
    // again below.
    controller->setMeasurementsFilter(only3D);
    controller->reloadMeasurementsGroup();
    EXPECT_FALSE(measurements().isHidden());
    measurement3D("A", 5.0);
    measurement2D("B", 1.0);
    measurement3D("C", 2.0);
    measurement3D("D", 5.0);
    // B is the shortest but is 2D and filtered out. C with 2 comes before A and D, which both
    // measure 5 and keep the order in which they were added.
    EXPECT_EQ(names(measurements()), (QStringList{"C", "A", "D"}));

    controller->setMeasurementsFilter({});
    controller->reloadMeasurementsGroup();
    EXPECT_TRUE(measurements().isHidden());
    EXPECT_TRUE(measurements().getItems().isEmpty());
}

TEST_F(SidePanelControllerTest, ScrewsSortImplantsFirstThenByPositionThenByName)
{
    struct Screw
    {
        const char* name;
        double position;
        bool fixation;
    };
    struct Case
    {
        const char* what;
        std::vector<Screw> screws;
        QStringList expected;
    };
    // In code units "Implant 10" precedes "Implant 2" because '1' is less than '2', and "B" (0x42)
    // precedes "a" (0x61). In the fourth case A lies 1e-12 beyond B; an exact comparison would put
    // B first, while the tolerance treats them as equal and lets the names decide.
    const Case cases[] = {
        {"an implant before a fixation screw", {{"Screw", 5.0, true}, {"Implant", 30.0, false}}, {"Implant", "Screw"}},
        {"unknown positions by name in code-unit order",
         {{"Implant 2", -1.0, false}, {"Implant 10", -1.0, false}},
         {"Implant 10", "Implant 2"}},
        {"known positions whatever the names", {{"A", 30.0, false}, {"Z", 12.5, false}}, {"Z", "A"}},
        {"positions equal within a trillionth fall back to names",
         {{"B", 10.0, false}, {"A", 10.0 + 1e-12, false}},
         {"A", "B"}},
        {"two zeros are equal", {{"b", 0.0, false}, {"a", 0.0, false}}, {"a", "b"}},
        {"upper case before lower case", {{"a", -1.0, false}, {"B", -1.0, false}}, {"B", "a"}},
    };
    makeController();
    for (const Case& c : cases) {
        for (const Screw& screw : c.screws) {
            if (screw.fixation)
                fixationScrew(screw.name, screw.position);
            else
                implant(screw.name, screw.position);
        }
        EXPECT_EQ(names(implants()), c.expected) << c.what;
        // The first check covers rows inserted one at a time, the second a list rebuilt as a
        // whole. Both ways must give the same order.
        controller->reload();
        EXPECT_EQ(names(implants()), c.expected) << c.what << ", reloaded";
        // Closing the document empties the group, and opening it again gives the next case a clean
        // start under the same controller.
        document().setClosing();
        document().setClosed();
        EXPECT_TRUE(implants().getItems().isEmpty()) << c.what;
        document().setOpening();
        document().setOpened(true);
    }
}

TEST_F(SidePanelControllerTest, UnknownPositionsAreComputedOnTheFirstVisibleCurveAndStored)
{
    // With only a hidden curve the positions stay negative, so the names decide and "A far" stands
    // first although it is further along.
    curve(false);
    makeController();
    auto far = implantAt("A far", 40.0);
    auto near = implantAt("Z near", 20.0);
    EXPECT_EQ(names(implants()), (QStringList{"A far", "Z near"})) << "an invisible curve is not used";
    EXPECT_LT(far->getPositionOnCurve(), 0.0);

    // With a visible curve the reload computes 20 and 40, which reverses the order by name. The
    // values are then read from the objects themselves, which shows that the controller stores
    // them.
    curve(true);
    controller->reload();
    EXPECT_EQ(names(implants()), (QStringList{"Z near", "A far"}));
    EXPECT_DOUBLE_EQ(near->getPositionOnCurve(), 20.0);
    EXPECT_DOUBLE_EQ(far->getPositionOnCurve(), 40.0);
}

TEST_F(SidePanelControllerTest, ARenameReplacesTheRowAtItsNewPlaceAndAnUnchangedOfferChangesNothing)
{
    auto a = implant("A");
    auto b = implant("B");
    implant("C");
    makeController();
    ASSERT_EQ(names(implants()), (QStringList{"A", "B", "C"}));
    QPointer<SidePanelImplantWidget> oldRow(rowOf(implants(), b.get()));

    // From B to Z the name passes C, so the row has to move to the end as well as show the new
    // text.
    rename(b, "Z");
    EXPECT_EQ(names(implants()), (QStringList{"A", "C", "Z"}));
    EXPECT_TRUE(oldRow.isNull()) << "the old row is gone";

    QPointer<SidePanelImplantWidget> rowOfA(rowOf(implants(), a.get()));
    const int commands = undoManager().count();
    // Announces the name the implant already has. The old row must survive, because replacing it
    // would invalidate pointers held to it, and nothing may land on the undo stack.
    emit a->nameChanged(QStringLiteral("A"));
    EXPECT_EQ(names(implants()), (QStringList{"A", "C", "Z"}));
    EXPECT_FALSE(rowOfA.isNull()) << "the same row stays";
    EXPECT_EQ(rowOf(implants(), a.get()), rowOfA.data());
    EXPECT_EQ(undoManager().count(), commands);

    rename(b, "Y");
    rename(b, "X");
    EXPECT_EQ(names(implants()), (QStringList{"A", "C", "X"})) << "one row per object after several renames";
    TestSupport::LogCapture4cplus log;
    emit b->nameChanged(QStringLiteral("X"));
    // By now b has been renamed three times. If each replaced row left a connection behind, this
    // one signal would be handled several times and the line logged as often; a single line shows
    // that connections do not pile up.
    EXPECT_EQ(log.find("adding item widget for the implant.").size(), 1u) << "one fresh row per notification";
}

TEST_F(SidePanelControllerTest, AMovedImplantMovesItsRowOnlyWhenItPassesANeighbour)
{
    curve(true);
    auto a = implantAt("A", 10.0);
    implantAt("B", 20.0);
    implantAt("C", 30.0);
    makeController();
    ASSERT_EQ(names(implants()), (QStringList{"A", "B", "C"}));

    // From 10 to 25 the implant passes B at 20 and must change places. The later step to 27 stays
    // between B at 20 and C at 30, so the order is still right and the row widget is kept.
    a->setTransform(vek::Matrix<double>::Translate(25.0, 0.0, 0.0));
    EXPECT_EQ(names(implants()), (QStringList{"B", "A", "C"}));
    EXPECT_DOUBLE_EQ(a->getPositionOnCurve(), 25.0);

    QPointer<SidePanelImplantWidget> row(rowOf(implants(), a.get()));
    a->setTransform(vek::Matrix<double>::Translate(27.0, 0.0, 0.0));
    EXPECT_EQ(names(implants()), (QStringList{"B", "A", "C"}));
    EXPECT_FALSE(row.isNull()) << "between the same neighbours the row stays";
    EXPECT_EQ(implants().getItems().size(), 3);
}

TEST_F(SidePanelControllerTest, RowsFollowTheIndex)
{
    makeController();
    auto a = implant("A");
    auto m = measurement3D("M", 3.0);
    EXPECT_EQ(implants().getItems().size(), 1);
    document().getIndex().remove(a);
    EXPECT_TRUE(implants().getItems().isEmpty());
    EXPECT_FALSE(implants().getVisibilityButton()->isChecked()) << "an empty group's button is unchecked";

    // The measurement was added while no filter was set and had no row. Setting the filter and
    // reloading picks it up from the index, so its removal can then be observed.
    controller->setMeasurementsFilter(only3D);
    controller->reloadMeasurementsGroup();
    ASSERT_EQ(measurements().getItems().size(), 1);
    document().getIndex().remove(m);
    EXPECT_TRUE(measurements().getItems().isEmpty());

    // No longer followed once out of the index.
    const auto before = implants().getItems().size();
    rename(a, "renamed");
    EXPECT_EQ(implants().getItems().size(), before);
}

TEST_F(SidePanelControllerTest, APressSelectsAndAPressOnTheSelectedRowNavigates)
{
    auto a = implant("A");
    auto b = implant("B");
    makeController();
    auto* navigation = Core::ObjectsPool::getInstance().find<Model::NavigationService>(true);
    std::vector<std::shared_ptr<Model::Dom::Object>> navigated;
    QObject::connect(navigation, &Model::NavigationService::navigating,
                     [&navigated](std::shared_ptr<Model::Dom::Object> object) { navigated.push_back(object); });

    // The first press only selects. The second finds the row already selected and asks for
    // navigation instead, leaving the selection as it is. The press on b changes the model's
    // selection, and a's row is cleared by the model's notification, not by the press itself.
    press(rowOf(implants(), a.get()));
    EXPECT_EQ(selection().getSelectedObject(), a);
    EXPECT_TRUE(rowOf(implants(), a.get())->isSelected());
    EXPECT_TRUE(navigated.empty());

    press(rowOf(implants(), a.get()));
    ASSERT_EQ(navigated.size(), 1u);
    EXPECT_EQ(navigated.front(), a);
    EXPECT_TRUE(rowOf(implants(), a.get())->isSelected()) << "no deselection by pressing";

    press(rowOf(implants(), b.get()));
    EXPECT_EQ(selection().getSelectedObject(), b);
    EXPECT_FALSE(rowOf(implants(), a.get())->isSelected()) << "the model's deselection reaches the old row";
}

TEST_F(SidePanelControllerTest, ASelectionInTheModelSelectsExpandsAndScrollsToTheRow)
{
    std::vector<std::shared_ptr<Model::Dom::Implant>> screws;
    // Numbers from 10 to 21 all have two digits, so the order by name agrees with the order by
    // position. The last implant is therefore the bottom row, and in a panel 400 high it is out of
    // view until the list scrolls.
    for (int i = 0; i < 12; ++i)
        screws.push_back(implant("Implant " + std::to_string(10 + i), 10.0 + i));
    panel.resize(320, 400);
    panel.show();
    makeController();
    settle();
    // The group is folded on purpose, so the selection has to open it before it can scroll to the
    // row.
    implants().setExpanded(false);
    auto* area = implants().findChild<QScrollArea*>(QStringLiteral("scroll_area"));

    selection().select(screws.back());
    SidePanelImplantWidget* row = rowOf(implants(), screws.back().get());
    EXPECT_TRUE(row->isSelected());
    EXPECT_TRUE(implants().isExpanded());
    // The group lays its rows out and scrolls from the event loop.
    const auto inViewport = [&] { return QRect(row->mapTo(area->viewport(), QPoint(0, 0)), row->size()); };
    // The result of the wait is not used. The checks after it repeat the two conditions one by
    // one, which tells a missing scroll from a scroll to the wrong place.
    TestSupport::runEventLoopUntil(
        [&] { return area->verticalScrollBar()->value() > 0 && area->viewport()->rect().contains(inViewport()); });
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(area->viewport()->rect().contains(inViewport())) << "the row is in view";

    selection().deselect(screws.back());
    EXPECT_FALSE(row->isSelected());
}

TEST_F(SidePanelControllerTest, HoveringHighlightsImplantRowsOnly)
{
    auto a = implant("A");
    auto m = measurement3D("M", 2.0);
    makeController();
    controller->setMeasurementsFilter(only3D);
    controller->reloadMeasurementsGroup();

    hovering().select(a);
    EXPECT_TRUE(rowOf(implants(), a.get())->isHighlighted());
    // Moving the hover to the measurement must clear the implant's highlight, but the
    // measurement's own row stays plain.
    hovering().select(m);
    EXPECT_FALSE(rowOf(implants(), a.get())->isHighlighted());
    EXPECT_FALSE(rowOf<SidePanelMeasurementWidget>(measurements(), m.get())->isHighlighted());

    // The opposite direction: events on the row must set and clear the hovered object in the
    // model. They are sent directly, so the test needs neither a visible window nor a real
    // pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(rowOf(implants(), a.get()), &enter);
    EXPECT_EQ(hovering().getSelectedObject(), a) << "entering a row hovers its object";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rowOf(implants(), a.get()), &leave);
    EXPECT_EQ(hovering().getSelectedObject(), nullptr);
}

TEST_F(SidePanelControllerTest, GroupVisibilityIsOneUndoStepOverTheObjectsThatChange)
{
    std::vector<std::shared_ptr<Model::Dom::Implant>> screws;
    for (int i = 0; i < 5; ++i) {
        auto object = implant("Implant " + std::to_string(i), 10.0 * (i + 1));
        // Hiding two of the five gives the group a mixed state. It then shows as not all visible,
        // and a hide command has only three objects left to change.
        if (i == 1 || i == 3)
            object->setVisible(false);
        screws.push_back(object);
    }
    makeController();
    QToolButton* groupButton = implants().getVisibilityButton();
    EXPECT_FALSE(groupButton->isChecked()) << "not all visible";
    EXPECT_FALSE(rowOf(implants(), screws[1].get())->getVisibilityButton()->isChecked());

    const int commands = undoManager().count();
    // The signal is emitted by hand because the button is unchecked in the mixed state. A real
    // click would check it and ask to show the objects, while this asks to hide them.
    emit groupButton->clicked(false);
    ASSERT_EQ(undoManager().count(), commands + 1);
    // Commands are indexed from 0, so the old count is the index of the new one: after 4 commands
    // the fifth has index 4.
    EXPECT_EQ(undoManager().text(commands), QStringLiteral("hide objects"));
    EXPECT_EQ(undoManager().command(commands)->childCount(), 3) << "only the three visible ones";
    for (const auto& screw : screws)
        EXPECT_FALSE(screw->isVisible());

    emit groupButton->clicked(false);
    EXPECT_EQ(undoManager().count(), commands + 1) << "all already hidden: no action";

    // After hiding, the button is unchecked, so a real click turns it on and asks for visible
    // objects. All five change this time, and the button stays checked because no hidden one
    // remains.
    groupButton->click();
    ASSERT_EQ(undoManager().count(), commands + 2);
    EXPECT_EQ(undoManager().text(commands + 1), QStringLiteral("show objects"));
    EXPECT_TRUE(groupButton->isChecked());
    for (const auto& screw : screws)
        EXPECT_TRUE(rowOf(implants(), screw.get())->getVisibilityButton()->isChecked());

    rowOf(implants(), screws[2].get())->getVisibilityButton()->click();
    EXPECT_FALSE(screws[2]->isVisible()) << "a row's own button";
    EXPECT_FALSE(groupButton->isChecked());
    // Undo changes only the object. The row button and the group button follow from its
    // notification, so the panel needs no knowledge of the undo stack.
    undoManager().undo();
    EXPECT_TRUE(screws[2]->isVisible());
    EXPECT_TRUE(groupButton->isChecked()) << "the rows follow the objects";
}

TEST_F(SidePanelControllerTest, ChangeButtonsShowOnImplantRowsWhileEnabledAndEmitTheImplant)
{
    auto a = implant("A", 10.0);
    auto screw = fixationScrew("S", 20.0);
    makeController();
    SidePanelImplantWidget* implantRow = rowOf(implants(), a.get());
    SidePanelImplantWidget* screwRow = rowOf(implants(), screw.get());
    // isHidden() tells whether the button itself was hidden. The panel is not shown in this test,
    // so isVisible() would be false in either case.
    EXPECT_TRUE(implantRow->getChangeButton()->isHidden());
    EXPECT_TRUE(screwRow->getChangeButton()->isHidden());
    EXPECT_EQ(implantRow->getChangeButton()->toolTip(), QStringLiteral("Change the implant"));
    EXPECT_EQ(implantRow->getVisibilityButton()->toolTip(), QStringLiteral("Show or hide the implant"));
    EXPECT_EQ(screwRow->getVisibilityButton()->toolTip(), QStringLiteral("Show or hide the fixation screw"));

    controller->setChangeImplantEnabled(true);
    EXPECT_TRUE(controller->isChangeImplantEnabled());
    EXPECT_FALSE(implantRow->getChangeButton()->isHidden());
    EXPECT_TRUE(screwRow->getChangeButton()->isHidden());

    // The button is hidden behind the controller's back. If setting true a second time went
    // through the rows again, the button would reappear.
    implantRow->getChangeButton()->hide();
    controller->setChangeImplantEnabled(true);
    EXPECT_TRUE(implantRow->getChangeButton()->isHidden()) << "the same value again does nothing";

    // Added while the switch is on, so the new row has to take its state from the controller and
    // not from a later change.
    auto b = implant("B", 30.0);
    EXPECT_FALSE(rowOf(implants(), b.get())->getChangeButton()->isHidden()) << "new rows follow the switch";

    std::vector<std::shared_ptr<Model::Dom::Implant>> asked;
    QObject::connect(controller.get(), &SidePanelController::changeImplant,
                     [&asked](std::shared_ptr<Model::Dom::Implant> implant) { asked.push_back(implant); });
    rowOf(implants(), b.get())->getChangeButton()->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), b);

    controller->setChangeImplantEnabled(false);
    EXPECT_TRUE(rowOf(implants(), b.get())->getChangeButton()->isHidden());
}

TEST_F(SidePanelControllerTest, AnAbutmentAddsItsParagraphWhenItHasProductData)
{
    struct Case
    {
        const char* what;
        bool withAbutment;
        Product abutment;
        // As it shows: U+2028 ends a line.
        QString paragraph;
    };
    // Empty fields drop out with their line, and the whole paragraph is missing when all three are
    // empty. With no product line the text runs from the maker straight to "AB-2". The markup and
    // white space cases make sure that the description, which is rich text, shows the data as it
    // was entered.
    const Case cases[] = {
        {"no abutment", false, {}, QString()},
        {"an abutment without product data", true, {"", "", ""}, QString()},
        {"no product line",
         true,
         {"Abut Maker", "", "AB-2"},
         QStringLiteral("\u2028Abutment\u2028Abut Maker\u2028AB-2")},
        {"everything",
         true,
         {"Abut Maker", "Abut Line", "AB-2"},
         QStringLiteral("\u2028Abutment\u2028Abut Maker\u2028Abut Line\u2028AB-2")},
        {"markup in the product data is text",
         true,
         {"A&B", "<i>Line</i>", "AB-2"},
         QStringLiteral("\u2028Abutment\u2028A&B\u2028<i>Line</i>\u2028AB-2")},
        {"white space in the product data stays",
         true,
         {"A  B", " Line\tC ", "AB\u00a02"},
         QStringLiteral("\u2028Abutment\u2028A  B\u2028 Line\tC \u2028AB\u00a02")},
    };
    makeController();
    for (const Case& c : cases) {
        // Not added yet: the abutment must be attached first, because the row's description is
        // read right after the index announces the implant.
        auto object = implant(c.what, -1.0, false);
        // Declared outside the block below so that the abutment lives until the row has been
        // checked.
        std::shared_ptr<Model::Dom::Abutment> abutment;
        if (c.withAbutment) {
            auto data = std::make_shared<vantorel::Abutment>();
            data->Id = vantorel::Uuid::Generate();
            data->AbutmentLibraryModel.Manufacturer = c.abutment.manufacturer;
            data->AbutmentLibraryModel.ProductLine = c.abutment.productLine;
            data->AbutmentLibraryModel.ProductNumber = c.abutment.productNumber;
            abutment = std::make_shared<Model::Dom::Abutment>(data);
            abutment->setImplant(object);
        }
        document().getIndex().add(object);
        SidePanelImplantWidget* row = rowOf(implants(), object.get());
        ASSERT_NE(row, nullptr) << c.what;
        // The description is turned into the text a person would read before comparing. Only its
        // end is checked, since the implant's own product data comes before the size.
        const QString shown = TestSupport::shownText(row->getDescription());
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8("Ø 4.1 mm L: 10 mm") + c.paragraph))
            << c.what << ": " << shown.toStdString();
    }
}

TEST_F(SidePanelControllerTest, RemoveButtonDeletesAfterTheClickUnlessEditingIsRefused)
{
    UsageAnalyticsRecorder recorder;
    const auto deleteFeatures = [&recorder] {
        int count = 0;
        for (const UsageAnalyticsCall& call : recorder.calls()) {
            if (call.function == QLatin1String("logFeature") &&
                call.arguments.value(0) == QLatin1String("Delete measurement"))
                ++count;
        }
        return count;
    };
    makeController();
    controller->setMeasurementsFilter(only3D);
    controller->reloadMeasurementsGroup();
    auto m = measurement3D("M", 2.0);
    auto* row = rowOf<SidePanelMeasurementWidget>(measurements(), m.get());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->getRemoveButton()->isEnabled());
    const int commands = undoManager().count();

    document().setSaving(); // locked: no edit may start
    row->getRemoveButton()->click();
    // The deletion is deferred to the event loop, so the events must run before its absence proves
    // that it was refused.
    settle();
    EXPECT_TRUE(document().getIndex().contains(m));
    EXPECT_EQ(undoManager().count(), commands);
    EXPECT_EQ(deleteFeatures(), 0);
    document().setSaved(true);

    // A row goes away when its object is deleted. Doing that inside the click would destroy the
    // button while its own signal is still being handled, so the measurement must still be in the
    // index here and vanish once the event loop runs.
    row->getRemoveButton()->click();
    EXPECT_TRUE(document().getIndex().contains(m)) << "not while the click is handled";
    TestSupport::runEventLoopUntil([&] { return !document().getIndex().contains(m); });
    EXPECT_FALSE(document().getIndex().contains(m));
    EXPECT_EQ(undoManager().count(), commands + 1);
    // Still one after both clicks: the refused attempt is not counted as a use of the feature.
    EXPECT_EQ(deleteFeatures(), 1);
    EXPECT_TRUE(measurements().getItems().isEmpty());
}

// Leaves out the actions module, so a test can publish a command factory of its own. undoManager()
// must not be used in these tests.
class SidePanelControllerWithoutCommandsTest : public SidePanelControllerTest
{
protected:
    bool withActions() const override { return false; }
};

TEST_F(SidePanelControllerWithoutCommandsTest, RemoveButtonIsDisabledWithoutADeleteCommand)
{
    Actions::CommandFactory factory;
    // The false leaves ownership with the test, as the factory is a local variable. It is
    // published before the controller is made, so that the controller finds a factory, but one in
    // which no command has been registered.
    Core::ObjectsPool::getInstance().add(&factory, QStringLiteral("Actions::CommandFactory"), false);
    makeController();
    controller->setMeasurementsFilter(only3D);
    controller->reloadMeasurementsGroup();
    auto m = measurement3D("M", 2.0);
    auto* row = rowOf<SidePanelMeasurementWidget>(measurements(), m.get());
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->getRemoveButton()->isEnabled());
    // The controller must go before the factory leaves the pool, and the factory must leave the
    // pool before it goes out of scope, or one of them would hold a pointer to a dead object.
    controller.reset();
    Core::ObjectsPool::getInstance().erase(&factory);
}

TEST_F(SidePanelControllerTest, DestructionEmptiesBothGroupsAndKeepsTheirTitles)
{
    implant("A");
    measurement3D("M", 1.0);
    makeController();
    controller->setMeasurementsFilter(only3D);
    controller->reloadMeasurementsGroup();
    ASSERT_EQ(implants().getItems().size(), 1);
    ASSERT_EQ(measurements().getItems().size(), 1);
    // The panel belongs to the fixture and outlives the controller. The rows must go, since they
    // stand for objects that nobody follows any longer, while the titles stay in the group
    // widgets.
    controller.reset();
    EXPECT_TRUE(implants().getItems().isEmpty());
    EXPECT_TRUE(measurements().getItems().isEmpty());
    EXPECT_EQ(implants().getTitle(), QStringLiteral("Implants"));
    EXPECT_EQ(measurements().getTitle(), QStringLiteral("Measurements"));
}

TEST_F(SidePanelControllerTest, ANotificationFromAnObjectBeingDestroyedIsIgnoredWithAWarning)
{
    makeController();
    {
        // The deleter runs after the weak self-reference has lapsed, while the object still exists.
        auto dying = std::shared_ptr<Model::Dom::Implant>(new Model::Dom::Implant(implantData("Dying")),
                                                          [](Model::Dom::Implant* object) {
                                                              // The signal is sent from inside the deleter, when
                                                              // no shared pointer to the object can be obtained
                                                              // any more. The deleter replaces the default one and
                                                              // must therefore delete the object itself.
                                                              emit object->nameChanged(QStringLiteral("Dying"));
                                                              delete object;
                                                          });
        document().getIndex().add(dying);
        ASSERT_EQ(implants().getItems().size(), 1);
        // Out of the document without notice to the panel, as when the model drops it during its own teardown.
        {
            // Blocking the index's signals keeps the removal from the controller, which leaves a
            // row whose object is about to vanish.
            const QSignalBlocker blocker(&document().getIndex());
            document().getIndex().remove(dying);
        }
        Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true)->remove(dying);
        // The deleter runs only when the last owner lets go. Another owner at this point would
        // keep the object alive past the reset() below, and the warning would not come while the
        // log is being captured.
        ASSERT_EQ(dying.use_count(), 1);
        TestSupport::LogCapture4cplus log;
        dying.reset();
        EXPECT_TRUE(
            log.contains("SidePanelController: ignoring a notification from an object that is being destroyed."));
    }
    // The row of the vanished object is left for the comparisons of the next row, which are refused the same way.
    TestSupport::LogCapture4cplus log;
    implant("Next");
    EXPECT_TRUE(log.contains("SidePanelController: ignoring a notification"));
    controller->reload();
    EXPECT_EQ(names(implants()), QStringList{QStringLiteral("Next")}) << "a reload recovers";
}

// How many pixels of the rectangle lie within the tolerance of the colour.
int countNear(const QImage& image, const QRect& rect, const QColor& color, int tolerance)
{
    // The tolerance applies to each channel separately and 0 asks for the exact colour; with 2, a
    // channel of 0xf1 accepts 0xef to 0xf3. Clipping first keeps the reads inside the image, and a
    // rectangle wholly outside gives 0.
    int count = 0;
    const QRect clipped = rect.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= tolerance &&
                std::abs(pixel.green() - color.green()) <= tolerance &&
                std::abs(pixel.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

TEST_F(SidePanelControllerTest, TheSamplePlanningAsAPersonSeesIt)
{
    TestSupport::TempDir folder("side-panel-sample");
    const std::filesystem::path copy = folder.file("planning.vantorel");
    // The sample is opened from a copy in a temporary folder, so the shared original cannot be
    // changed by this test.
    std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);
    // SetUp has already opened an empty document, which must be closed before a file is loaded
    // into the same object.
    document().setClosing();
    document().setClosed();
    ASSERT_TRUE(
        Loading::load(QString::fromStdString(copy.string()), document(), std::make_shared<Core::Progress>(true)));

    panel.resize(320, 900);
    panel.show();
    makeController();
    controller->setMeasurementsFilter([](std::shared_ptr<Model::Dom::DistanceMeasurement>) { return true; });
    controller->reloadMeasurementsGroup();
    controller->setChangeImplantEnabled(true);
    ASSERT_EQ(implants().getItems().size(), 4) << "three implants and a fixation screw";
    ASSERT_EQ(measurements().getItems().size(), 2);
    auto* firstRow = qobject_cast<SidePanelImplantWidget*>(implants().getItems().first());
    auto* lastRow = qobject_cast<SidePanelImplantWidget*>(implants().getItems().last());
    EXPECT_NE(qobject_cast<Model::Dom::Implant*>(firstRow->getObject()), nullptr);
    EXPECT_NE(qobject_cast<Model::Dom::FixationScrew*>(lastRow->getObject()), nullptr) << "the screw comes last";
    press(firstRow);
    // The groups lay their rows out, and the rows paint their states, from the event loop.
    const auto lastRowWhole = [](SidePanelGroupWidget* group) {
        auto* area = group->findChild<QScrollArea*>(QStringLiteral("scroll_area"));
        const QWidget* last = group->getItems().last();
        // A disabled scroll bar means there is nothing to scroll. The bottom edge of the last row
        // is checked as well, because the row could still be cut off while the layout is
        // unfinished.
        return !area->verticalScrollBar()->isEnabled() &&
               last->mapTo(area->viewport(), QPoint(0, last->height())).y() <= area->viewport()->height();
    };
    TestSupport::runEventLoopUntil([&] { return lastRowWhole(&implants()) && lastRowWhole(&measurements()); });

    // Repeats the condition of the wait for each group, so a failure names the group and the half
    // of the condition that did not hold.
    for (SidePanelGroupWidget* group : {&implants(), &measurements()}) {
        auto* area = group->findChild<QScrollArea*>(QStringLiteral("scroll_area"));
        EXPECT_FALSE(area->verticalScrollBar()->isEnabled()) << group->getTitle().toStdString() << ": all rows fit";
        const QWidget* last = group->getItems().last();
        EXPECT_LE(last->mapTo(area->viewport(), QPoint(0, last->height())).y(), area->viewport()->height())
            << group->getTitle().toStdString() << ": the last row is whole";
    }
    // Widget geometry is in logical pixels and the grabbed image in device pixels. At a ratio of 2
    // the point (8, 8) lies at (16, 16) in the image, so positions and sizes are scaled before
    // they are compared with pixels.
    const qreal scale = panel.devicePixelRatioF();
    const auto inImage = [&](QWidget* widget) {
        const QRect rect(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
        return QRect(rect.topLeft() * scale, rect.size() * scale);
    };
    const QImage image = TestSupport::grabWidgetUntil(panel, [&](const QImage& shown) {
        const QRect selected = inImage(firstRow);
        // The selected row is painted white, so more than half of its area being white shows that
        // the press has reached the screen and the picture can be judged.
        return countNear(shown, selected, Qt::white, 0) > selected.width() * selected.height() / 2;
    });
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUi")));
    EXPECT_TRUE(image.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUi/SidePanelSample.png")));

    // The splitter bar on the left edge, its collapse button and the grey of the contents.
    EXPECT_EQ(image.pixelColor(QPoint(5, 5) * scale), QColor(0xc1, 0xc1, 0xc1));
    EXPECT_EQ(
        image.pixelColor(panel.findChild<QWidget*>(QStringLiteral("collapse_button"))->geometry().center() * scale +
                         QPoint(0, -30)),
        QColor(0x7f, 0x7f, 0x7f));
    // A strip from y = 880 to 889 in a panel 900 high, below the rows. Each of its pixels must
    // have the grey of the contents, so anything painted there by mistake is caught.
    const QRect bottom(QPoint(40, 880) * scale, QSize(200, 10) * scale);
    EXPECT_EQ(countNear(image, bottom, QColor(0xe4, 0xe4, 0xe4), 0), bottom.width() * bottom.height());

    // Every screw row shows its icon in the object's own colour; the selected row is white.
    for (QWidget* widget : implants().getItems()) {
        auto* row = qobject_cast<SidePanelImplantWidget*>(widget);
        const QRect rect = inImage(row);
        const QColor color = qobject_cast<Model::Dom::Object*>(row->getObject())->getColor();
        // The tolerance of 40 lets blended edge pixels count towards the icon's colour, and more
        // than 10 hits are enough, since only part of the area is filled.
        const QRect icon(rect.topLeft() + QPoint(8, 8) * scale, QSize(20, 30) * scale);
        EXPECT_GT(countNear(image, icon, color, 40), 10)
            << row->getName().toStdString() << " in " << color.name().toStdString();
        const auto* svg = row->findChild<QSvgWidget*>(QStringLiteral("image"));
        EXPECT_EQ(svg->height(), svg->sizeHint().height()) << row->getName().toStdString() << ": not stretched";
        const int white = countNear(image, rect, Qt::white, 0);
        if (row == firstRow) {
            EXPECT_GT(white, rect.width() * rect.height() / 2) << "the selected row";
            // The icon lies on the white of the selection. A single pixel of the panel's grey here
            // would mean that the picture paints a background of its own.
            EXPECT_EQ(countNear(image, icon, QColor(0xe4, 0xe4, 0xe4), 0), 0) << "no grey box behind the icon";
        } else {
            EXPECT_LT(white, rect.width() * rect.height() / 10) << row->getName().toStdString();
        }
        // The strip starts 36 to the right of the row's edge, past the icon, and is 70 narrower
        // than the row, so it ends 34 before the right edge and leaves the button there out of the
        // count.
        const QRect text(rect.topLeft() + QPoint(36, 8) * scale, QSize(rect.width() - 70 * scale, 14 * scale));
        EXPECT_GT(countNear(image, text, QColor(0x34, 0x34, 0x34), 60), 20) << "the name is written";
    }
    // The change button shows on implant rows only.
    EXPECT_TRUE(firstRow->getChangeButton()->isVisible());
    EXPECT_FALSE(lastRow->getChangeButton()->isVisible());
    EXPECT_GT(countNear(image, inImage(firstRow->getChangeButton()), QColor(0xcf, 0xcf, 0xcf), 0), 100);
    // Both group titles are written in dark grey on their title rows.
    for (SidePanelGroupWidget* group : {&implants(), &measurements()}) {
        const QRect title = inImage(group->getTitleButton());
        EXPECT_GT(countNear(image, title, QColor(0x39, 0x39, 0x39), 60), 20) << group->getTitle().toStdString();
    }

    // A highlighted group writes its title in red; a hovered row turns half white.
    measurements().setHighlighted(true);
    auto* secondRow = qobject_cast<SidePanelImplantWidget*>(implants().getItems().at(1));
    auto* hoveredItem = qobject_cast<Model::Item*>(secondRow->getObject());
    // The row gives a plain pointer, but the hovering service takes a shared one. It must come
    // from shared_from_this(), because a new shared_ptr made from the raw pointer would delete the
    // object a second time.
    hovering().select(std::static_pointer_cast<Model::Dom::Object>(hoveredItem->shared_from_this()));
    ASSERT_TRUE(secondRow->isHighlighted());
    const QRect hovered = inImage(secondRow);
    // Worked out per channel: 0xe4 is 228, and 228 + (255 - 228) * 127 / 255 is about 241, which
    // is 0xf1. The comparisons below allow 2 either way for rounding.
    const QColor halfWhite(0xf1, 0xf1, 0xf1); // #e4e4e4 under white at alpha 127
    const QImage marked = TestSupport::grabWidgetUntil(panel, [&](const QImage& shown) {
        return countNear(shown, inImage(measurements().getTitleButton()), Qt::red, 60) > 20 &&
               countNear(shown, hovered, halfWhite, 2) > hovered.width() * hovered.height() / 2;
    });
    EXPECT_TRUE(marked.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUi/SidePanelSampleMarked.png")));
    EXPECT_GT(countNear(marked, inImage(measurements().getTitleButton()), Qt::red, 60), 20);
    // The other group's title must not contain any red, which shows that the highlight belongs to
    // one group alone.
    EXPECT_EQ(countNear(marked, inImage(implants().getTitleButton()), Qt::red, 60), 0);
    EXPECT_GT(countNear(marked, hovered, halfWhite, 2), hovered.width() * hovered.height() / 2);

    // Collapsed, the panel is the bar alone.
    panel.setCollapsed(true);
    // Only the bar is left, 10 logical pixels wide, so at a ratio of 2 the picture is 20 pixels
    // wide. The width changes when the event loop gets to it, hence the wait before the check.
    const QImage collapsed =
        TestSupport::grabWidgetUntil(panel, [&](const QImage& shown) { return shown.width() == qRound(10 * scale); });
    EXPECT_TRUE(collapsed.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUi/SidePanelSampleCollapsed.png")));
    EXPECT_EQ(collapsed.width(), qRound(10 * scale));
}

TEST(SidePanelControllerDeathTest, ANullPanelIsFatal)
{
    // The statement runs in a child process that must die with this message on its error output,
    // so the test program itself goes on.
    EXPECT_DEATH(SidePanelController(nullptr, nullptr), "SidePanelController: side panel widget is null!");
}

TEST(SidePanelColoredSvg, ReplacesEveryPlaceholderByTheColoursName)
{
    const QByteArray svg =
        ShellUi::Internal::loadColoredSvg(QStringLiteral(":/Icons/SidePanel/Implant.svg"), QColor(255, 0, 128));
    // In hexadecimal 255, 0 and 128 are ff, 00 and 80. The count belongs to this icon: a redrawn
    // picture with more or fewer coloured parts needs a new number here. The zero below makes sure
    // that no placeholder was missed.
    EXPECT_EQ(svg.count("#ff0080"), 8);
    EXPECT_EQ(svg.count("#123456"), 0);
    // A picture that cannot be read gives empty data instead of stopping the program.
    EXPECT_TRUE(ShellUi::Internal::loadColoredSvg(QStringLiteral("/nonexistent/picture.svg"), Qt::red).isEmpty());
}

} // namespace
