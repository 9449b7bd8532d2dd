/*
 * Drives the measure tools module against a real main window, document and pair of tool factories,
 * and reads its effects from the create action, the cursors cache and the log. The tests arm the
 * create action, enabled and checked, before the event under test. An unchecked action afterwards
 * therefore shows that the module recomputed, and the enabled flag shows the outcome. The
 * factories have to be in the objects pool before the module starts and leave it before the
 * fixture is torn down.
 */
#include "Fixture.h"

#include "MeasureTools/MeasureToolsModule.h"
#include "MeasureTools/Measurement2dCreationTool.h"
#include "MeasureTools/Measurement2dEditingTool.h"
#include "ShellUi/ClippingModeWidget.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "testsupport/LogCapture4cplus.h"

#include <QToolButton>

#include <string>
#include <vector>

namespace MeasureToolsTest {
namespace {

using ViewPanes::ObjectToolFactory;

// The module in the application as the flavours start it: after the model, the views (both tool factories and
// the cursors cache) and the shell (the main window).
class MeasureToolsModuleTest : public ToolsFixture
{
protected:
    // The base fixture comes first, because the factories are published on top of what it sets up.
    void SetUp() override
    {
        ToolsFixture::SetUp();
        publish(&creationTools);
        publish(&objectTools);
    }
    // Undoes SetUp in reverse. The factories are members of this fixture and die after TearDown,
    // so the pool must have dropped their addresses by then.
    void TearDown() override
    {
        Core::ObjectsPool::getInstance().erase(&objectTools);
        Core::ObjectsPool::getInstance().erase(&creationTools);
        ToolsFixture::TearDown();
    }

    QAction* createAction() const { return window->getCreateMeasurementAction(); }
    QToolButton* axialClipping() const { return window->getClippingModeWidget()->getAxialClippingModeButton(); }
    QToolButton* crossSectionalClipping() const
    {
        return window->getClippingModeWidget()->getCrossSectionalClippingModeButton();
    }
    // Checked and enabled, so that a recomputation shows in both flags.
    void armCreateAction()
    {
        createAction()->setEnabled(true);
        createAction()->setChecked(true);
    }

    // Returns true when the module reports success exactly once before onStart or onRestart
    // returns. The callback refers to local variables here, so it must not be kept for later; a
    // module that has not reported yet counts as failed, with calls still 0.
    static bool start(Core::Module& module, bool restart)
    {
        bool result = false;
        int calls = 0;
        const auto finished = [&](bool success) {
            result = success;
            ++calls;
        };
        if (restart)
            module.onRestart(finished);
        else
            module.onStart(finished);
        return result && calls == 1;
    }

    // Google Test builds a new fixture object for each test, so both factories begin without the
    // registrations of an earlier test.
    ViewPanes::CreationToolFactory creationTools;
    ObjectToolFactory objectTools;
};

// Walks through 2 editable states, 3 clipping states and 7 layouts, 42 cases in all, and compares
// the enabled flag with the table. Afterwards it toggles a clipping button on its own to show that
// no layout change is needed for a recomputation.
TEST_F(MeasureToolsModuleTest, TheCreateActionFollowsLayoutClippingAndDocument)
{
    MeasureToolsModule module;
    ASSERT_TRUE(start(module, false));
    // One row of expectations for an editable document: whether creation is enabled with no
    // clipping button checked, and whether it is with one of the two checked.
    struct Layout
    {
        const char* name;
        QAction* action;
        bool withoutClipping;
        bool withClipping;
    };
    // Two rows stand out: plain 3D allows creation until clipping is on, and panoramic refuses it
    // in both cases.
    const Layout layouts[] = {
        {"3D with cross-sectional", window->get3dCrossSectionalLayoutAction(), true, true},
        {"3D with axial", window->get3dAxialLayoutAction(), true, true},
        {"axial with cross-sectional", window->getAxialCrossSectionalLayoutAction(), true, true},
        {"3D", window->get3dLayoutAction(), true, false},
        {"axial", window->getAxialLayoutAction(), true, true},
        {"cross-sectional", window->getCrossSectionalLayoutAction(), true, true},
        {"panoramic", window->getPanoramicLayoutAction(), false, false},
    };
    // At most one button is checked in a case. Both clipping kinds share the withClipping column,
    // so they must give the same result.
    enum Clipping
    {
        NoClipping,
        AxialClipping,
        CrossSectionalClipping
    };
    for (const bool editable : {true, false}) {
        for (const Clipping clipping : {NoClipping, AxialClipping, CrossSectionalClipping}) {
            for (const Layout& layout : layouts) {
                SCOPED_TRACE(std::string(layout.name) + (editable ? ", editable" : ", read-only") + ", clipping " +
                             std::to_string(clipping));
                // Clipping and document state are set before the action is armed, because a
                // clipping change recomputes as well and would uncheck it too early. Only the
                // layout trigger is left to clear the armed flag.
                axialClipping()->setChecked(clipping == AxialClipping);
                crossSectionalClipping()->setChecked(clipping == CrossSectionalClipping);
                // A document being saved stands for the read-only case.
                if (!editable)
                    document().setSaving();
                armCreateAction();
                layout.action->trigger();
                ASSERT_TRUE(layout.action->isChecked());
                // For example, 3D with axial clipping in an editable document reads withClipping
                // and expects false. With editable false the result is false for every layout.
                const bool expected =
                    editable && (clipping == NoClipping ? layout.withoutClipping : layout.withClipping);
                EXPECT_EQ(createAction()->isEnabled(), expected);
                EXPECT_FALSE(createAction()->isChecked()) << "every recomputation unchecks";
                // Ends the save begun above, so that the next case can start from an unlocked
                // document.
                if (document().isLocked())
                    document().setSaved(true);
            }
        }
    }

    // Toggling a clipping button recomputes too: in the 3D layout it switches creation off and on again.
    axialClipping()->setChecked(false);
    crossSectionalClipping()->setChecked(false);
    window->get3dLayoutAction()->trigger();
    ASSERT_TRUE(createAction()->isEnabled());
    crossSectionalClipping()->setChecked(true);
    EXPECT_FALSE(createAction()->isEnabled());
    // Arming enables the action by hand, so the enabled flag alone would prove nothing after
    // clipping goes off. The cleared check mark is the evidence that the module ran.
    armCreateAction();
    crossSectionalClipping()->setChecked(false);
    EXPECT_TRUE(createAction()->isEnabled());
    EXPECT_FALSE(createAction()->isChecked());
    module.onStop();
}

// Shows first that starting leaves the action as it was, then that closing and opening a document
// each recompute it from the current layout.
TEST_F(MeasureToolsModuleTest, NothingIsComputedAtStartAndTheDocumentRecomputes)
{
    // Panoramic is chosen before the module exists. A computation at start would disable the
    // action, so finding it still enabled is conclusive.
    window->getPanoramicLayoutAction()->trigger();
    armCreateAction();
    MeasureToolsModule module;
    ASSERT_TRUE(start(module, false));
    EXPECT_TRUE(createAction()->isEnabled()) << "no state is computed at start";
    EXPECT_TRUE(createAction()->isChecked());

    // The action is armed after the layout change, so whatever that change did is overwritten and
    // the next unchecking belongs to the document signal.
    window->getAxialLayoutAction()->setChecked(true);
    armCreateAction();
    document().setClosing();
    EXPECT_FALSE(createAction()->isChecked()) << "closing recomputes";
    document().setClosed();
    window->getPanoramicLayoutAction()->setChecked(true);
    document().setOpening();
    // Armed between setOpening and setOpened, so the result below comes from the end of opening.
    // Panoramic is current and gives disabled.
    armCreateAction();
    document().setOpened(true);
    EXPECT_FALSE(createAction()->isEnabled()) << "opening recomputes";
    EXPECT_FALSE(createAction()->isChecked());
    // The same cycle with the axial layout ends enabled, which shows that opening evaluates the
    // layout and does not simply disable.
    window->getAxialLayoutAction()->setChecked(true);
    document().setClosing();
    document().setClosed();
    document().setOpening();
    armCreateAction();
    document().setOpened(true);
    EXPECT_TRUE(createAction()->isEnabled());
    EXPECT_FALSE(createAction()->isChecked());
    module.onStop();
}

// Compares the cache and both factories before and after the start, then starts again to see how
// repeated registrations are handled.
TEST_F(MeasureToolsModuleTest, RegistersTheToolsAndTheCursor)
{
    MeasureToolsModule module;
    ViewPanes::CursorsCache& cache = *Core::ObjectsPool::getInstance().find<ViewPanes::CursorsCache>(true);
    bool found = true;
    // The fixture installed the cursor already; a cache without it is what the module starts with.
    cache.add(QStringLiteral(":/Cursors/Measurement.png"), QCursor(Qt::CrossCursor));
    // No creator is known under this class name until the module has started.
    EXPECT_FALSE(creationTools.createTool(Model::Dom::DistanceMeasurement2D::staticMetaObject.className(), *axial));

    TestSupport::LogCapture4cplus log;
    ASSERT_TRUE(start(module, false));
    const QCursor cursor = cache.find(QStringLiteral(":/Cursors/Measurement.png"), &found);
    EXPECT_TRUE(found);
    // The entry added above was a plain cross shape, so a bitmap cursor shows that the start
    // replaced it.
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0)) << "the image's top left corner";
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(cursor.pixmap().hasAlphaChannel());
    EXPECT_TRUE(sameCursor(measurementCursor(), cursor));

    const auto creation =
        creationTools.createTool(Model::Dom::DistanceMeasurement2D::staticMetaObject.className(), *axial);
    EXPECT_TRUE(qobject_cast<MeasureTools::Measurement2dCreationTool*>(creation.get()));
    const auto editing = objectTools.createTool(built.axialMeasurement, *axial, ObjectToolFactory::Hover);
    EXPECT_TRUE(qobject_cast<MeasureTools::Measurement2dEditingTool*>(editing.get()));
    EXPECT_FALSE(objectTools.createTool(built.axialMeasurement, *axial, ObjectToolFactory::Selection))
        << "only for the hovered measurement";
    EXPECT_FALSE(objectTools.createTool(built.upper.implant, *axial, ObjectToolFactory::Hover));

    // Comparing whole vectors fixes the order and also rules out further messages with this
    // wording.
    std::vector<std::string> registered;
    for (const auto& line : log.find("registered factory function for class name "))
        registered.push_back(line.message);
    EXPECT_EQ(registered, (std::vector<std::string>{
                              "ObjectToolFactory: registered factory function for class name "
                              "Model::Dom::DistanceMeasurement3D",
                              "ObjectToolFactory: registered factory function for class name "
                              "Model::Dom::DistanceMeasurement2D",
                          }))
        << "3D first";

    // Starting twice still succeeds. Each factory logs two refusals, and as the capture covers
    // both starts, the first one caused none.
    ASSERT_TRUE(start(module, false)) << "a second start";
    EXPECT_EQ(
        log.find("ObjectToolFactory: trying to register factory function for already existing class name!").size(), 2u);
    EXPECT_EQ(
        log.find("CreationToolFactory: trying to register factory function for already existing identifier!").size(),
        2u);
    module.onStop();
}

// Runs start, restart and stop, then raises each kind of event again to see which still reach the
// module, which stays alive throughout.
TEST_F(MeasureToolsModuleTest, AfterStopOnlyTheClippingButtonsReachTheModule)
{
    MeasureToolsModule module;
    TestSupport::LogCapture4cplus log;
    ASSERT_TRUE(start(module, false));
    ASSERT_TRUE(start(module, true));
    module.onStop();

    armCreateAction();
    // With a live connection, panoramic would disable and uncheck the armed action.
    window->getPanoramicLayoutAction()->trigger();
    EXPECT_TRUE(createAction()->isEnabled()) << "the layout actions are disconnected";
    EXPECT_TRUE(createAction()->isChecked());
    document().setClosing();
    document().setClosed();
    document().setOpening();
    document().setOpened(true);
    EXPECT_TRUE(createAction()->isChecked()) << "the document is disconnected";
    // Negating the current state guarantees a real change, and so a toggled signal, whatever state
    // the button was in.
    axialClipping()->setChecked(!axialClipping()->isChecked());
    EXPECT_FALSE(createAction()->isEnabled()) << "the clipping buttons still recompute (panoramic layout)";
    EXPECT_FALSE(createAction()->isChecked());

    // The six messages must come in this order, which also shows that a restart logs its own pair
    // and not those of stop and start.
    std::vector<std::string> words;
    for (const auto& line : log.find("MeasureToolsModule: ")) {
        words.push_back(line.message);
        EXPECT_EQ(line.level, Logger::InfoLevel);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"MeasureToolsModule: starting.", "MeasureToolsModule: started.",
                                               "MeasureToolsModule: restarting.", "MeasureToolsModule: restarted.",
                                               "MeasureToolsModule: stopping.", "MeasureToolsModule: stopped."}));
}

} // namespace
} // namespace MeasureToolsTest
