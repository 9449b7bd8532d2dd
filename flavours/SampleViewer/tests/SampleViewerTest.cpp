/*
 * Runs the sample viewer's plug-in against a real main window, document and orders manager in the
 * objects pool, without starting modules. The tests follow the flavour from creation through
 * onStart and onStop and compare the shell's title, private mode, page and component states along
 * the way. Its components are switched off rather than rewired, so the shell's own connections
 * have to survive the whole run.
 */
#include "flavours/common/tests/FlavourHarness.h"

#include "Ordering/OrdersManager.h"
#include "ShellUi/MainWindow.h"
#include "UiCommons/MessageDialogTemplate.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/MessageDialogRecorder.h"

#include "Core/Flavour.h"
#include "Model/Document.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The flavour is a local of each test and so is destroyed before these members, while the window
// and the orders manager still exist.
class SampleViewerTest : public ::testing::Test
{
protected:
    // When this assertion fails the test body is not run, so create is not reached with an
    // unloaded plug-in.
    void SetUp() override { ASSERT_TRUE(plugin.isLoaded()) << plugin.errorString().toStdString(); }

    FlavourTest::FlavourPlugin plugin{QStringLiteral(FLAVOUR_PLUGIN)};
    FlavourTest::ShellObjects shell;
};

TEST_F(SampleViewerTest, CreatesTheFlavourWithTheViewersModulesInStartOrder)
{
    TestSupport::LogCapture4cplus log;
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    ASSERT_NE(flavour, nullptr);
    EXPECT_TRUE(log.contains("SampleViewer: creating flavour."));
    // The list ends with the clearance module: the viewer passes no extra modules, neither after
    // loading nor at the end.
    const std::vector<FlavourTest::ModuleEntry> expected = {
        FlavourTest::module("Network::NetworkModule"), FlavourTest::module("UsageTraceModule"),
        FlavourTest::module("VekComponentsModule"),    FlavourTest::module("Model::ModelModule"),
        FlavourTest::module("LoadingModule"),          FlavourTest::module("ViewPanesModule"),
        FlavourTest::module("ActionsModule"),          FlavourTest::module("AccountsModule"),
        FlavourTest::module("OrderingModule"),         FlavourTest::module("Updater::UpdaterModule"),
        FlavourTest::module("ShellUiModule"),          FlavourTest::optionalPlugin("Debug"),
        FlavourTest::optionalPlugin("Scripting"),      FlavourTest::module("MeasureToolsModule"),
        FlavourTest::module("ClearanceModule"),
    };
    EXPECT_EQ(FlavourTest::describeModules(*flavour), expected);
    EXPECT_TRUE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains("DM-1"));
}

// The starting flags are mixed on purpose: a stop that just switched everything on, or left it
// off, would not match the snapshot.
TEST_F(SampleViewerTest, SetUpSwitchesTheFiveComponentsOffAndStopGivesTheirStatesBack)
{
    ShellUi::MainWindow& window = shell.window();
    window.setTitleFormat(QStringLiteral("%1 - %2"));
    // The save button follows the save action, and a hidden action counts as disabled: the states read back.
    FlavourTest::setComponentFlags(window, {{true, true}, {false, true}, {true, false}, {false, false}, {true, true}});
    // Taken from the window after setting, as the save button's state may differ from the one
    // asked for.
    const std::vector<FlavourTest::ComponentFlags> before = FlavourTest::componentFlags(window);
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();

    TestSupport::LogCapture4cplus log;
    flavour->onStart(true);
    EXPECT_TRUE(log.contains("SampleViewer: setup UI."));
    EXPECT_TRUE(shell.orders().isPrivateMode());
    EXPECT_EQ(window.getTitleFormat(), "DEMO %1 - %2");
    EXPECT_EQ(window.getCurrentPage(), window.getProgressPage());
    // All five are off during the run, while the sample editor switches off the layout action
    // alone.
    EXPECT_EQ(FlavourTest::componentFlags(window),
              std::vector<FlavourTest::ComponentFlags>(5, FlavourTest::ComponentFlags{false, false}));

    flavour->onStop();
    EXPECT_TRUE(log.contains("SampleViewer: restore UI."));
    EXPECT_FALSE(shell.orders().isPrivateMode());
    EXPECT_EQ(window.getTitleFormat(), "%1 - %2");
    EXPECT_EQ(FlavourTest::componentFlags(window), before);
}

// Two runs in one test: the first without a set-up, where stop must restore nothing, and the
// second with private mode already on, where stop must give back true.
TEST_F(SampleViewerTest, PrivateModeThatWasOnStaysOnAndStartWithoutSetUpChangesNothing)
{
    ShellUi::MainWindow& window = shell.window();
    window.setTitleFormat(QStringLiteral("%1 - %2"));
    const std::vector<FlavourTest::ComponentFlags> before = FlavourTest::componentFlags(window);
    {
        // The inner scope destroys this flavour before the next is created, so the initializer
        // both use is uninitialized before it is initialized again.
        const std::unique_ptr<Core::Flavour> flavour = plugin.create();
        flavour->onStart(false);
        flavour->onStop();
        EXPECT_FALSE(shell.orders().isPrivateMode());
        EXPECT_EQ(window.getTitleFormat(), "%1 - %2");
        EXPECT_EQ(FlavourTest::componentFlags(window), before);
    }
    shell.orders().setPrivateMode(true);
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    flavour->onStart(true);
    flavour->onStop();
    EXPECT_TRUE(shell.orders().isPrivateMode());
}

TEST_F(SampleViewerTest, EveryOpenedDocumentShowsTheDemoMessageAndTheShellsActionsKeepTheirWork)
{
    ShellUi::MainWindow& window = shell.window();
    int saved = 0;
    // Stands in for the shell's save handler and is connected before the start, so that it would
    // be lost if the set-up disconnected the action.
    QObject::connect(window.getSaveAction(), &QAction::triggered, [&saved] { ++saved; });
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    flavour->onStart(true);

    TestSupport::MessageDialogRecorder recorder(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Ok")));
    emit shell.document().opened();
    emit shell.document().opened();
    // One message for each opened signal; the second shows that the connection is not used up by
    // the first.
    EXPECT_EQ(recorder.ids(), (QStringList{"DM-1", "DM-1"}));
    flavour->onStop();
    // The stop gives back whatever state the action had before, which may be disabled, and a
    // disabled action ignores trigger.
    window.getSaveAction()->setEnabled(true);
    window.getSaveAction()->trigger();
    EXPECT_EQ(saved, 1) << "the viewer switches saving off but leaves its connection";
}

} // namespace
