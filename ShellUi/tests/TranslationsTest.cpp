/*
 * Checks the shell's language menu from the menu entry to the recorded restart. The fixture loads
 * a flavour into a shell harness, swaps the quit and the process start for recorders, and points
 * the application directory at a temporary folder with two catalogues. Tests trigger entries while
 * a dialog recorder gives a prepared answer, then compare the dialog ids, the checked entry, the
 * translation in effect and the recorded quits and launches. The hooks and the directory are
 * process-wide, so the destructor puts them back.
 */
#include "ShellHarness.h"

#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/TranslationsController.h"
#include "ShellUi/TranslationsMenu.h"
#include "ShellUi/internal/ExitSeams.h"

#include "Accounts/AccountWidget.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Translations.h"
#include "Network/Configuration.h"

#include "testsupport/EventLoop.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/TempDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

// The shell's language menu over a translations folder of the test's own that holds the German and the French
// catalogue only, with the quit and the new process recorded.
class LanguageMenuTest : public testing::Test
{
public:
    LanguageMenuTest()
    {
        // Both hooks capture this fixture and write to its members, so they must not outlive it.
        ShellUi::Internal::setQuitHook([this] { ++quits; });
        ShellUi::Internal::setProcessLauncher([this](const QString&, const QStringList& arguments) {
            launches << arguments;
            return true;
        });
        // The flavour is loaded before the application directory moves to the temporary folder,
        // which holds translations and nothing else.
        EXPECT_TRUE(shell.load({"-f", "Editor"}));
        const QString folder = QString::fromStdString(m_dir.path().string());
        QDir().mkpath(folder + QStringLiteral("/translations"));
        // The menu still lists Italian, but no catalogue for it is copied; the refused case below
        // depends on that gap.
        for (const char* name : {"de-de.qm", "fr-fr.qm"}) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(SHELLUI_TRANSLATIONS_DIR "/") + QString::fromLatin1(name),
                                    folder + QStringLiteral("/translations/") + QString::fromLatin1(name)))
                << name;
        }
        Core::PathProvider::setApplicationDirectoryPath(folder);
    }
    ~LanguageMenuTest() override
    {
        // Later tests in this process need the flavours folder again, and empty hooks drop the
        // captured pointer to this fixture.
        Core::PathProvider::setApplicationDirectoryPath(QStringLiteral(SHELLUI_TEST_FLAVOURS_DIR));
        ShellUi::Internal::setQuitHook({});
        ShellUi::Internal::setProcessLauncher({});
    }

    ShellUi::TranslationsMenu* menu()
    {
        // value(0) gives null for an empty action list and qobject_cast passes null on, so a
        // missing menu shows up as null instead of a crash.
        return qobject_cast<ShellUi::TranslationsMenu*>(shell.window().getAccountWidget()->actions().value(0));
    }

    QAction* entry(const QString& name)
    {
        // Matches the whole visible text, native name and English name together. Callers trigger
        // the result unchecked, so the text must be exact.
        for (QAction* action : menu()->menu()->actions()) {
            if (action->text() == name)
                return action;
        }
        return nullptr;
    }

    QString checked()
    {
        for (QAction* action : menu()->menu()->actions()) {
            if (action->isChecked())
                return action->text();
        }
        return QString();
    }

    ShellUiTest::ShellHarness shell;
    int quits = 0;
    QList<QStringList> launches;

private:
    TestSupport::TempDir m_dir;
};

TEST_F(LanguageMenuTest, TheMenuListsTheSixLanguagesInFrontOfTheAccountActionsWithTheBuiltInOneChecked)
{
    ASSERT_NE(menu(), nullptr) << "the first action of the account widget";
    EXPECT_EQ(menu()->text(), QStringLiteral("Language"));
    QStringList names;
    for (QAction* action : menu()->menu()->actions())
        names << action->text();
    // The French literal is split after \xa7 because a hex escape takes in each hex digit that
    // follows, and the "a" of "ais" is one.
    EXPECT_EQ(names, (QStringList{"English (English)",
                                  QString::fromUtf8("Fran\xc3\xa7"
                                                    "ais (French)"),
                                  "Deutsch (German)", "Italiano (Italian)",
                                  QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e (Japanese)"),
                                  QString::fromUtf8("Espa\xc3\xb1ol (Spanish)")}));
    // The built-in English has no catalogue file, so its translation name is empty.
    EXPECT_EQ(Core::Translations::getInstance().getTranslation(), QString());
    EXPECT_EQ(checked(), QStringLiteral("English (English)"));
    // The entry in effect asks nothing; a dialog would fail the test.
    entry(QStringLiteral("English (English)"))->trigger();
    EXPECT_EQ(checked(), QStringLiteral("English (English)"));
}

TEST_F(LanguageMenuTest, DecliningTheRestartOrARefusedLanguageKeepsThePreviousOne)
{
    const QString support =
        Core::ObjectsPool::getInstance().find<Network::Configuration>(true)->getSupportPage().toString();
    struct Case
    {
        const char* what;
        const char* language;
        ModalDialogDriver::Action answer;
        QStringList messages;
    };
    // Cancel and Escape end at the question TM-1. Accepting Italian goes one step further and adds
    // TE-1, as its catalogue is not in the folder.
    const Case cases[] = {
        {"Cancel", "Deutsch (German)", ModalDialogDriver::clickButton(QStringLiteral("Cancel")), {"TM-1"}},
        {"Escape", "Deutsch (German)", ModalDialogDriver::pressEscape(), {"TM-1"}},
        {"refused", "Italiano (Italian)", ModalDialogDriver::clickRole(QMessageBox::AcceptRole), {"TM-1", "TE-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageDialogRecorder recorder(c.answer);
        entry(QString::fromLatin1(c.language))->trigger();
        EXPECT_EQ(recorder.ids(), c.messages);
        EXPECT_EQ(checked(), QStringLiteral("English (English)"));
        EXPECT_EQ(Core::Translations::getInstance().getTranslation(), QString());
        if (c.messages.size() == 2) {
            EXPECT_TRUE(recorder.dialogs().back().text.contains(support)) << "the link of TE-1";
        }
    }
    // The quit is queued, so one posted by mistake would show only after the events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(launches.isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(LanguageMenuTest, AnAcceptedLanguageLeadsToOneRestart)
{
    MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Restart Now")));
    entry(QStringLiteral("Deutsch (German)"))->trigger();
    EXPECT_EQ(recorder.ids(), QStringList{"TM-1"});
    EXPECT_EQ(Core::Translations::getInstance().getTranslation(), QStringLiteral("de-de.qm"));
    EXPECT_EQ(checked(), QStringLiteral("Deutsch (German)")) << "the choice stays until the restart";
    EXPECT_EQ(quits, 0) << "queued";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return quits == 1; }, 30000));
    // Another pass over the events gives a second restart the chance to appear; it would add an
    // entry to the launches.
    QCoreApplication::processEvents();
    EXPECT_EQ(launches,
              QList<QStringList>{Core::ObjectsPool::getInstance().find<Core::FlavourLoader>(true)->getArguments()});
}

TEST(LanguageMenuDeathTest, ANullMenuAborts)
{
    // The statement runs in a child process, so the abort does not end the test run. No shell is
    // needed, hence no fixture.
    EXPECT_DEATH({ ShellUi::TranslationsController controller(nullptr); },
                 "TranslationsController: menu cannot be nullptr!");
}

} // namespace
