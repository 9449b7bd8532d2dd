/*
 * Loads the flavour as a plug-in, creates it through its factory and drives its start and stop
 * against shell objects made for each test. The effects are read back from the window's title
 * format, the flags of its components and the captured log. The cases cover the module list, a
 * start and stop that must cancel out, the notification for opened documents, and a start that
 * reports failure.
 */
#include "flavours/common/tests/FlavourHarness.h"

#include "Ordering/OrdersManager.h"
#include "ShellUi/MainWindow.h"
#include "UiCommons/MessageDialogTemplate.h"

#include "testsupport/LogCapture4cplus.h"

#include "Core/Flavour.h"
#include "Model/Document.h"

#include <gtest/gtest.h>

namespace {

class ArchiveBrowserTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test calls create() on a
    // plug-in that did not load.
    void SetUp() override { ASSERT_TRUE(plugin.isLoaded()) << plugin.errorString().toStdString(); }

    // The flavour is a local of the test body and so is destroyed before both members; the shell
    // objects then go before the plug-in, in reverse order of declaration.
    FlavourTest::FlavourPlugin plugin{QStringLiteral(FLAVOUR_PLUGIN)};
    FlavourTest::ShellObjects shell;
};

TEST_F(ArchiveBrowserTest, CreatesTheFlavourWithTheViewersModulesInStartOrder)
{
    // The capture must exist before create(), because the factory logs its message during that
    // call.
    TestSupport::LogCapture4cplus log;
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    ASSERT_NE(flavour, nullptr);
    EXPECT_TRUE(log.contains("ArchiveBrowser: creating flavour."));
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
    // Comparing whole vectors makes a missing, additional or reordered module fail.
    EXPECT_EQ(FlavourTest::describeModules(*flavour), expected);
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains("DM-1"));
}

TEST_F(ArchiveBrowserTest, SetUpMarksTheTitleAndSwitchesTheFiveComponentsOffAndStopGivesThemBack)
{
    ShellUi::MainWindow& window = shell.window();
    // A format with placeholders of its own shows that the archive title fills only its own %1 and
    // passes these on.
    window.setTitleFormat(QStringLiteral("%1 - %2"));
    // The save button follows the save action, and a hidden action counts as disabled: the states read back.
    FlavourTest::setComponentFlags(window, {{false, true}, {true, true}, {true, false}, {true, true}, {false, true}});
    // The flags are read back instead of reusing the list above, since the window may couple some
    // of them; this is what the stop must restore.
    const std::vector<FlavourTest::ComponentFlags> before = FlavourTest::componentFlags(window);
    QWidget* page = window.getCurrentPage();
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();

    TestSupport::LogCapture4cplus log;
    flavour->onStart(true);
    EXPECT_TRUE(log.contains("ArchiveBrowser: setup UI."));
    EXPECT_EQ(window.getTitleFormat(), "Archived Planning %1 - %2");
    EXPECT_EQ(FlavourTest::componentFlags(window),
              std::vector<FlavourTest::ComponentFlags>(5, FlavourTest::ComponentFlags{false, false}));
    EXPECT_FALSE(shell.orders().isPrivateMode()) << "the archive browser leaves private mode alone";
    EXPECT_EQ(window.getCurrentPage(), page);

    flavour->onStop();
    EXPECT_TRUE(log.contains("ArchiveBrowser: restore UI."));
    EXPECT_EQ(window.getTitleFormat(), "%1 - %2");
    EXPECT_EQ(FlavourTest::componentFlags(window), before);
}

TEST_F(ArchiveBrowserTest, EveryOpenedDocumentBringsTheReadOnlyNotification)
{
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    flavour->onStart(true);
    // Capturing starts after onStart, so the count below covers just the two signals: two openings
    // must give two notifications, not one for the whole run.
    TestSupport::LogCapture4cplus log;
    emit shell.document().opened();
    emit shell.document().opened();
    EXPECT_EQ(log.find("NotificationWidget: show: The archived planning is opened in read only mode.").size(), 2u);
    flavour->onStop();
}

TEST_F(ArchiveBrowserTest, StartWithoutSetUpAndStopChangeNothing)
{
    ShellUi::MainWindow& window = shell.window();
    window.setTitleFormat(QStringLiteral("%1 - %2"));
    const std::vector<FlavourTest::ComponentFlags> before = FlavourTest::componentFlags(window);
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    // A failed start swaps nothing, so the stop must not swap either: with no saved title, a lone
    // swap would put the archive title on instead of taking it off.
    flavour->onStart(false);
    flavour->onStop();
    EXPECT_EQ(window.getTitleFormat(), "%1 - %2");
    EXPECT_EQ(FlavourTest::componentFlags(window), before);
}

} // namespace
