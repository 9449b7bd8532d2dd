/*
 * Loads the viewer flavour as a plug-in, creates it among the shell's objects and checks its
 * module list. It then starts and stops the flavour and compares the shell's state with what was
 * noted before the creation.
 */
#include "flavours/common/tests/FlavourHarness.h"

#include "Ordering/OrdersManager.h"
#include "ShellUi/MainWindow.h"

#include "testsupport/LogCapture4cplus.h"

#include "Core/Flavour.h"

#include <gtest/gtest.h>

namespace {

// Its modules are the sample viewer's list; it sets up no mode of its own.
TEST(ViewerTest, CreatesTheFlavourWithItsModulesInStartOrderAndSetsUpNothing)
{
    const FlavourTest::FlavourPlugin plugin{QStringLiteral(FLAVOUR_PLUGIN)};
    ASSERT_TRUE(plugin.isLoaded()) << plugin.errorString().toStdString();
    FlavourTest::ShellObjects shell;
    shell.window().setTitleFormat(QStringLiteral("%1 - %2"));
    // Noted before the flavour exists, so a change made by its constructor would be found as well
    // as one made by onStart().
    const std::vector<FlavourTest::ComponentFlags> components = FlavourTest::componentFlags(shell.window());
    QWidget* page = shell.window().getCurrentPage();

    TestSupport::LogCapture4cplus log;
    // Declared after the plug-in and the shell objects and therefore destroyed before them; the
    // flavour's code lives in the plug-in's library.
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    ASSERT_NE(flavour, nullptr);
    EXPECT_TRUE(log.contains("Viewer: creating flavour."));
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

    // Called directly, without starting the modules, so the checks below concern only what the
    // flavour itself does.
    flavour->onStart(true);
    EXPECT_FALSE(shell.orders().isPrivateMode());
    EXPECT_EQ(shell.window().getTitleFormat(), "%1 - %2");
    EXPECT_EQ(shell.window().getCurrentPage(), page);
    EXPECT_EQ(FlavourTest::componentFlags(shell.window()), components);
    flavour->onStop();
}

} // namespace
