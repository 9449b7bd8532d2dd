/*
 * Runs the sample editor's plug-in against a real main window, document and orders manager that
 * the fixture puts into the objects pool. Each test creates the flavour through the plug-in's
 * entry function and, where the shell matters, drives onStart and onStop by hand and compares the
 * shell before, during and after. No module is started: the flag given to onStart alone decides
 * whether the set-up runs.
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

// Members are destroyed in reverse order and after the test's locals, so a flavour created in a
// test goes first, while the shell objects are still in the pool, and the plug-in's library object
// goes last.
class SampleEditorTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test calls into a
    // plug-in that did not load.
    void SetUp() override { ASSERT_TRUE(plugin.isLoaded()) << plugin.errorString().toStdString(); }

    FlavourTest::FlavourPlugin plugin{QStringLiteral(FLAVOUR_PLUGIN)};
    FlavourTest::ShellObjects shell;
};

TEST_F(SampleEditorTest, CreatesTheFlavourWithTheEditorsModulesInStartOrder)
{
    // Has to be in place before create, since the line is logged inside the entry function.
    TestSupport::LogCapture4cplus log;
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    ASSERT_NE(flavour, nullptr);
    EXPECT_TRUE(log.contains("SampleEditor: creating flavour."));
    // The shared modules in the order of addApplicationModules, then the editor's two. Nothing
    // stands between the loading and view panes modules because the flavour passes nullptr for
    // that place.
    const std::vector<FlavourTest::ModuleEntry> expected = {
        FlavourTest::module("Network::NetworkModule"), FlavourTest::module("UsageTraceModule"),
        FlavourTest::module("VekComponentsModule"),    FlavourTest::module("Model::ModelModule"),
        FlavourTest::module("LoadingModule"),          FlavourTest::module("ViewPanesModule"),
        FlavourTest::module("ActionsModule"),          FlavourTest::module("AccountsModule"),
        FlavourTest::module("OrderingModule"),         FlavourTest::module("Updater::UpdaterModule"),
        FlavourTest::module("ShellUiModule"),          FlavourTest::optionalPlugin("Debug"),
        FlavourTest::optionalPlugin("Scripting"),      FlavourTest::module("MeasureToolsModule"),
        FlavourTest::module("ClearanceModule"),        FlavourTest::module("ImplantCatalogModule"),
        FlavourTest::module("ImplantHandlesModule"),
    };
    EXPECT_EQ(FlavourTest::describeModules(*flavour), expected);
}

TEST_F(SampleEditorTest, DemoMessageIsRegisteredWhileTheFlavourLives)
{
    // The plug-in is already loaded at this point, which shows that loading alone does not
    // register the message; the flavour's constructor does.
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains("DM-1"));
    std::unique_ptr<Core::Flavour> flavour = plugin.create();
    ASSERT_TRUE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains("DM-1"));
    const UiCommons::MessageDialogTemplate& message =
        UiCommons::MessageDialogTemplate::getRegisteredTemplates()["DM-1"];
    EXPECT_EQ(message.icon, QMessageBox::Information);
    EXPECT_TRUE(message.title.isEmpty());
    // The text is joined from two translated pieces around the portal's name; only the two ends
    // are compared, not the name between them.
    EXPECT_TRUE(message.text.startsWith("Try VANTOREL Editor by using our DEMO planning.<br><br>Please, be aware that "
                                        "it is not possible to save changes, upload to "));
    EXPECT_TRUE(message.text.endsWith(" and receive the VANTOREL Guide for this DEMO planning."));
    EXPECT_EQ(message.buttons[0].text, "Ok");
    EXPECT_EQ(message.buttons[0].role, QMessageBox::AcceptRole);
    EXPECT_TRUE(message.buttons[0].isDefault);
    // The single button is both default and escape, so Enter and Esc give the same answer as a
    // click on it.
    EXPECT_TRUE(message.buttons[0].isEscape);
    EXPECT_TRUE(message.buttons[1].text.isEmpty());

    // Destroying the flavour uninitializes its initializer, which takes the message out of the
    // registry again.
    flavour.reset();
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains("DM-1"));
}

TEST_F(SampleEditorTest, SetUpSwitchesTheShellToTheSampleAndStopGivesEverythingBack)
{
    ShellUi::MainWindow& window = shell.window();
    window.setTitleFormat(QStringLiteral("%1 - %2"));
    // The save button follows the save action, and a hidden action counts as disabled: the states read back.
    FlavourTest::setComponentFlags(window, {{true, true}, {false, true}, {true, false}, {false, false}, {true, true}});
    // Because of that coupling the states read back, not the list above, are what the shell is
    // compared with later.
    const std::vector<FlavourTest::ComponentFlags> before = FlavourTest::componentFlags(window);
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();

    TestSupport::LogCapture4cplus log;
    flavour->onStart(true);
    EXPECT_TRUE(log.contains("SampleEditor: setup UI."));
    EXPECT_TRUE(shell.orders().isPrivateMode());
    EXPECT_EQ(window.getTitleFormat(), "DEMO %1 - %2");
    EXPECT_EQ(window.getCurrentPage(), window.getProgressPage());
    // Entry 4 is the layout action. The assertion makes sure it starts enabled and visible, since
    // otherwise switching it off could not be seen.
    std::vector<FlavourTest::ComponentFlags> running = before;
    ASSERT_TRUE(running[4].enabled && running[4].visible);
    running[4] = {false, false};
    EXPECT_EQ(FlavourTest::componentFlags(window), running) << "only the layout action is switched off";

    flavour->onStop();
    EXPECT_TRUE(log.contains("SampleEditor: restore UI."));
    EXPECT_FALSE(shell.orders().isPrivateMode());
    EXPECT_EQ(window.getTitleFormat(), "%1 - %2");
    EXPECT_EQ(FlavourTest::componentFlags(window), before);
}

TEST_F(SampleEditorTest, PrivateModeThatWasOnStaysOn)
{
    // Set before the start, so the flavour saves true; a stop that simply switched the mode off
    // would fail here.
    shell.orders().setPrivateMode(true);
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    flavour->onStart(true);
    flavour->onStop();
    EXPECT_TRUE(shell.orders().isPrivateMode());
}

// With false the set-up is skipped and m_setUp stays false, so the stop must not write back its
// unset members: the title would turn from "%1 - %2" into an empty string.
TEST_F(SampleEditorTest, StartWithoutSetUpAndStopChangeNothing)
{
    ShellUi::MainWindow& window = shell.window();
    window.setTitleFormat(QStringLiteral("%1 - %2"));
    const std::vector<FlavourTest::ComponentFlags> before = FlavourTest::componentFlags(window);
    QWidget* page = window.getCurrentPage();
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    flavour->onStart(false);
    flavour->onStop();
    EXPECT_FALSE(shell.orders().isPrivateMode());
    EXPECT_EQ(window.getTitleFormat(), "%1 - %2");
    EXPECT_EQ(window.getCurrentPage(), page);
    EXPECT_EQ(FlavourTest::componentFlags(window), before);
}

TEST_F(SampleEditorTest, EveryOpenedDocumentSaveAndApproveShowOnlyTheDemoMessage)
{
    ShellUi::MainWindow& window = shell.window();
    // Both must be enabled, because triggering a disabled action or clicking a disabled button
    // emits nothing and the counters would stay at 0 for the wrong reason.
    window.getSaveAction()->setEnabled(true);
    window.getApproveAndUploadButton()->setEnabled(true);
    int saved = 0;
    int approved = 0;
    // The two counters stand in for the shell's own handlers. They are connected before the start
    // so that the set-up's disconnect has to remove them.
    QObject::connect(window.getSaveAction(), &QAction::triggered, [&saved] { ++saved; });
    QObject::connect(window.getApproveAndUploadButton(), &QToolButton::clicked, [&approved] { ++approved; });
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    flavour->onStart(true);

    // Presses Ok in each dialog, as the modal exec would otherwise block the test.
    TestSupport::MessageDialogRecorder recorder(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Ok")));
    emit shell.document().opened();
    emit shell.document().opened();
    window.getSaveAction()->trigger();
    window.getApproveAndUploadButton()->click();
    // Two opened documents, one save and one approve make four messages.
    EXPECT_EQ(recorder.ids(), (QStringList{"DM-1", "DM-1", "DM-1", "DM-1"}));
    ASSERT_EQ(recorder.dialogs().size(), 4u);
    EXPECT_EQ(recorder.dialogs()[0].parent, &window);
    EXPECT_EQ(saved, 0) << "the shell's saving is disconnected";
    EXPECT_EQ(approved, 0) << "the shell's approving is disconnected";

    flavour->onStop();
    // The stop has cut the signals of both components, so neither call adds a fifth dialog.
    window.getSaveAction()->trigger();
    window.getApproveAndUploadButton()->click();
    EXPECT_EQ(recorder.dialogs().size(), 4u) << "stop removes the flavour's connections too";
}

} // namespace
