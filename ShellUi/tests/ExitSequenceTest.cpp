/*
 * Checks how the shell quits, restarts and reloads its flavour while a planning is open, being
 * saved, downloaded or uploaded. The fixture hooks the two steps that would end this process or
 * start another, so a test can run the sequence to its end, read what was counted and recorded,
 * and go on with the same controller. A typical test loads a flavour, brings the document
 * controller into some state, asks for the exit, lets a recorder answer the dialogs, and runs the
 * event loop until the result shows. Captured log lines prove the steps that leave no other trace.
 * The tests at the end cover the Help entries and the aborts on misuse of the exit sequence.
 */
#include "FullDiskUntilTryAgain.h"
#include "ShellHarness.h"
#include "TestSavers.h"

#include "ShellUi/DocumentController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/TranslationsMenu.h"
#include "ShellUi/internal/ExitSeams.h"

#include "Accounts/AccountWidget.h"
#include "Accounts/AuthorizationController.h"
#include "Accounts/AuthorizationWidget.h"
#include "Ordering/Order.h"
#include "Ordering/OrdersManager.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Model/Document.h"
#include "Network/Configuration.h"
#include "Network/Credentials.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/PictureWait.h"
#include "testsupport/TempDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ShellUiTest::ShellHarness;
using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

// The flavour start of this number (counted from 1), or empty when it did not come.
QStringList exitTestLoad(int count)
{
    // The outcome of the wait is not used; the size is checked again below, so a time-out gives an
    // empty list instead of reading past the end. A count of 2 means the load after the first one,
    // at index 1.
    TestSupport::runEventLoopUntil([count] { return ShellHarness::flavourLoads().size() >= count; }, 60000);
    const QList<QStringList> loads = ShellHarness::flavourLoads();
    return loads.size() >= count ? loads.at(count - 1) : QStringList();
}

// What a desktop's commit-data manager was told.
class RecordingCommitManager : public ShellUi::Internal::CommitDataManager
{
public:
    explicit RecordingCommitManager(bool interaction) : m_interaction(interaction) {}
    bool allowsInteraction() override { return m_interaction; }
    void cancel() override { calls << QStringLiteral("cancel"); }
    void release() override { calls << QStringLiteral("release"); }

    // Kept in the order of the calls, so a test can require that cancel comes before release.
    QStringList calls;

private:
    bool m_interaction;
};

// The shell with the saver in its flavour, and the quit and the start of a new process recorded instead of done.
class ExitSequenceTest : public testing::Test
{
public:
    ExitSequenceTest()
    {
        ShellHarness::setSaverInFlavour(true);
        ShellUi::Internal::setQuitHook([this] { ++quits; });
        ShellUi::Internal::setProcessLauncher([this](const QString& program, const QStringList& arguments) {
            // The program's path comes first and its arguments follow, all in one list per start.
            launches << (QStringList{program} + arguments);
            // Read at the time of the call, so a test can still make the start fail after the
            // fixture was built.
            return launchSucceeds;
        });
    }
    ~ExitSequenceTest() override
    {
        // Both hooks capture this fixture and are held outside it, so they must be emptied before
        // its members go away.
        ShellUi::Internal::setQuitHook({});
        ShellUi::Internal::setProcessLauncher({});
    }

    ShellUi::MainController& controller() { return shell.mainController(); }
    ShellUi::DocumentController& documents() { return shell.documentController(); }

    // Opens a copy of the sample and marks it modified.
    void openModified()
    {
        // The spy exists before the request, so the end of the opening cannot be missed.
        QSignalSpy finished(&documents(), &ShellUi::DocumentController::operationFinished);
        ASSERT_TRUE(documents().openDocumentFromFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
        ASSERT_TRUE(shell.document().isOpened());
        // The opening goes on after the request has returned, so the flag can be set only once the
        // document is there.
        shell.document().setModified(true);
    }

    bool waitUntilIdle()
    {
        // The controller is idle before an operation as well as after it, so the caller must have
        // started one already. A time-out gives false.
        return TestSupport::runEventLoopUntil([&] { return !documents().isOperating(); }, 60000);
    }

    ShellHarness shell;
    int quits = 0;
    QList<QStringList> launches;
    bool launchSucceeds = true;
};

TEST_F(ExitSequenceTest, AQuitWithNothingOpenEndsTheLoopAtOnceAndStartsNothing)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    TestSupport::LogCapture4cplus log;
    shell.window().getExitAction()->trigger();
    // No event loop runs between the action and this check, so the quit has to happen inside
    // trigger().
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(launches.isEmpty());
    EXPECT_TRUE(log.contains("MainController: quit the application."));
    EXPECT_TRUE(log.contains("MainController: quit immediately."));
    EXPECT_FALSE(log.contains("MainController: Launching new application instance with arguments: "));
    // The hook only counts and the program lives on, so the controller is still in its exiting
    // state for this second request.
    controller().quitApplication();
    EXPECT_EQ(quits, 1) << "a quit while exiting is dropped";
}

TEST_F(ExitSequenceTest, AQuitWithAModifiedPlanningAsksAndCancelKeepsTheProgramRunning)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    openModified();
    {
        // The block ends this recorder before the next one is made, so each answers only the
        // question of its own quit.
        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
        controller().quitApplication();
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(recorder.ids(), QStringList{"WM-1"});
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(shell.document().isOpened());
    }
    MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Don't save")));
    controller().quitApplication();
    // Closing the modified planning takes turns of the event loop, so the quit is awaited here
    // instead of being checked right after the call.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return quits == 1; }, 60000)) << "a later quit works";
    EXPECT_EQ(recorder.ids(), QStringList{"WM-1"});
    EXPECT_FALSE(shell.document().isOpened());
}

// "Save" in the quit question whose save fails shows why; the program goes on with the planning open and modified.
TEST_F(ExitSequenceTest, ASaveChosenWhenQuittingThatFailsSaysWhyAndTheProgramGoesOn)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    openModified();
    const QString path = shell.document().getPath();
    // The folder in the file's place fails the save.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    // One answer for each dialog, in order: Save for WM-1, then Cancel for WM-3. takeFirst() needs
    // a list that is not empty, so a third dialog must not come.
    QStringList answers = {"Save", "Cancel"};
    MessageDialogRecorder recorder(
        [&answers](QWidget& dialog) { ModalDialogDriver::clickButton(answers.takeFirst())(dialog); });
    controller().quitApplication();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(recorder.ids(), (QStringList{"WM-1", "WM-3"}));
    EXPECT_TRUE(recorder.dialogs().back().informativeText.contains(path))
        << recorder.dialogs().back().informativeText.toStdString();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(shell.document().isOpened());
    EXPECT_TRUE(shell.document().isModified());
    EXPECT_EQ(shell.window().getCurrentPage(), shell.window().getDocumentPage()) << "back from the save's page";
    // The failed save left the flag set; clearing it leaves no unsaved change behind when the
    // fixture is taken down.
    shell.document().setModified(false);
}

// "Try again" after the save chosen when quitting failed on a full disk: once space is freed, the planning is saved
// and the program quits without asking again.
TEST_F(ExitSequenceTest, TryAgainAfterASaveChosenWhenQuittingFailedSavesAndQuitsWithoutAskingAgain)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    openModified();
    const QString path = shell.document().getPath();
    ShellUiTest::FullDiskUntilTryAgain user(path, {"Save", "Try again"});
    MessageDialogRecorder recorder(user.answers());
    shell.window().getExitAction()->trigger();
    // The result is kept and checked only after freeSpace(), because an ASSERT here would leave
    // the test with the space still taken.
    const bool quit = TestSupport::runEventLoopUntil([&] { return quits == 1; }, 60000);
    user.freeSpace();
    EXPECT_TRUE(quit);
    EXPECT_EQ(recorder.ids(), (QStringList{"WM-1", "WM-3"}));
    EXPECT_FALSE(shell.document().isOpened());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file began as a copy of the sample, so different bytes show that the save replaced its
    // content.
    EXPECT_NE(file.readAll(), ShellHarness::sampleBytes()) << "saved";
}

// A quit (Ctrl+Q) or a restart for another language while a save waits for another program stops the save; the close
// question then says so, over the document page alone, one Cancel in sight. Save there waits again on the progress
// page, whose Cancel Escape reaches: the program goes on with the planning modified and that page in front.
TEST_F(ExitSequenceTest, AQuitOrARestartDuringAWaitingSaveStopsItAndTheCloseQuestionSaysSo)
{
    const QString stopped =
        QStringLiteral("The save of the planning was stopped before it finished: your changes are not saved.");
    struct Case
    {
        const char* what;
        bool saveRunning;
        bool restart;
        // The dialogs up to and including the close question, in order: a restart brings TM-1
        // before WM-1.
        QStringList questions;
        // Empty where no save was running, since the question then has no stopped save to report.
        QString notice;
    };
    const Case cases[] = {
        {"Ctrl+Q", true, false, {"WM-1"}, stopped},
        {"a restart for German", true, true, {"TM-1", "WM-1"}, stopped},
        {"Ctrl+Q with nothing running", false, false, {"WM-1"}, QString()},
    };
    // Overrides the choice of the fixture's constructor and has to come before load(), because
    // each round below brings a saver of its own.
    ShellHarness::setSaverInFlavour(false);
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    // The language menu finds the German catalogue in a folder of the test's own.
    const struct ApplicationFolder
    {
        ApplicationFolder()
        {
            const QString translations = QString::fromStdString(dir.path().string()) + QStringLiteral("/translations");
            // QFile::copy does not create missing folders, so the target folder has to be made
            // first.
            EXPECT_TRUE(QDir().mkpath(translations));
            EXPECT_TRUE(QFile::copy(QStringLiteral(SHELLUI_TRANSLATIONS_DIR "/de-de.qm"),
                                    translations + QStringLiteral("/de-de.qm")));
            Core::PathProvider::setApplicationDirectoryPath(QString::fromStdString(dir.path().string()));
        }
        ~ApplicationFolder()
        {
            // The destructor's body runs before the dir member is destroyed, so the path provider
            // is pointed away from the temporary folder first.
            Core::PathProvider::setApplicationDirectoryPath(QStringLiteral(SHELLUI_TEST_FLAVOURS_DIR));
        }
        TestSupport::TempDir dir;
    } applicationFolder;
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR)));
    ShellUi::MainWindow& window = shell.window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made before the planning is opened and gone at the end of the round, so no round shares
        // a held save with the next.
        ShellUiTest::HeldPlanningSaver saver;
        openModified();
        ShellUi::ProgressWidget& page = *window.getProgressWidget();
        QPushButton* pageCancel = page.getCancelButton();
        // How much of the progress box's place in the picture has the box's own grey.
        const auto progressBoxShare = [&window, &page](const QImage& picture) {
            // Cutting the box down to the picture keeps pixel() inside its valid range when the
            // page reaches beyond the window's edge.
            const QRect box = QRect(page.mapTo(&window, QPoint(0, 0)), page.size()) & picture.rect();
            int grey = 0;
            // The bottom() and right() of a QRect are the last row and column inside it, hence the
            // <= in both loops.
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x)
                    grey += picture.pixel(x, y) == qRgb(0xf4, 0xf4, 0xf4) ? 1 : 0;
            }
            // A box of 200 by 100 pixels with 15000 grey ones gives 0.75. A box that lies outside
            // the picture gives 0 instead of a division by zero.
            return box.isEmpty() ? 0.0 : static_cast<double>(grey) / (box.width() * box.height());
        };
        const auto waitingOnThePage = [&] {
            // The page being in front is not enough: the save must also have enabled Cancel and
            // written its details, since the steps that follow stop it from that page.
            return TestSupport::runEventLoopUntil(
                [&] {
                    return window.getCurrentPage() == window.getProgressPage() && pageCancel->isEnabled() &&
                           !page.getProgressDetailsLabel()->text().isEmpty();
                },
                30000);
        };
        if (c.saveRunning) {
            window.getSaveAction()->trigger();
            ASSERT_TRUE(waitingOnThePage());
            // Proves that the measure does find the box, without which the check for a share under
            // 0.1 behind the question would mean little. A half-drawn box with a share of 0.3
            // would satisfy neither limit.
            const QImage waitingPage =
                TestSupport::grabWidgetUntil(window, [&](const QImage& shot) { return progressBoxShare(shot) > 0.5; });
            EXPECT_GT(progressBoxShare(waitingPage), 0.5) << "the waiting page shows its box";
        }

        QStringList shown;
        QImage behindTheQuestion;
        QWidget* pageInFront = nullptr;
        bool pageCancelShown = false;
        // The callback notes what it sees while the question is up, because answering it changes
        // the page; the checks on these notes follow after the dialog is gone.
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            const QString id = MessageDialogRecorder::describe(dialog).id;
            shown << id;
            // The restart's own question has to be accepted first, or the close question would not
            // come.
            if (id == QLatin1String("TM-1")) {
                ModalDialogDriver::clickButton(QStringLiteral("Restart Now"))(dialog);
                return;
            }
            // The picture is null until the first close question, so only that one is examined and
            // answered with Save. A further WM-1 or an unexpected dialog falls through to Cancel,
            // so it cannot leave the test hanging.
            if (id == QLatin1String("WM-1") && behindTheQuestion.isNull()) {
                pageInFront = window.getCurrentPage();
                pageCancelShown = pageCancel->isVisible();
                // The window may need some time to repaint after the page was switched, so it is
                // grabbed repeatedly until the box has gone from the picture.
                behindTheQuestion = TestSupport::grabWidgetUntil(
                    window, [&](const QImage& shot) { return progressBoxShare(shot) < 0.1; });
                // The case's text becomes part of a file name: "a restart for German" gives
                // "a_restart_for_German".
                const QString name = QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_'));
                behindTheQuestion.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiQuitDuringASave_%1.png").arg(name));
                dialog.grab().save(
                    QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiQuitDuringASave_%1_question.png").arg(name));
                ModalDialogDriver::clickButton(QStringLiteral("Save"))(dialog);
                return;
            }
            ModalDialogDriver::clickButton(QStringLiteral("Cancel"))(dialog);
        });
        TestSupport::LogCapture4cplus log;
        if (c.restart) {
            // value(0) gives null for an empty list, and the cast gives null for another kind of
            // action; the next line stops the test in both cases.
            auto* menu = qobject_cast<ShellUi::TranslationsMenu*>(window.getAccountWidget()->actions().value(0));
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == QLatin1String("Deutsch (German)"))
                    action->trigger();
            }
        } else {
            // A shortcut of the window acts only while it is the active one.
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(window.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        }
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return shown.contains(QStringLiteral("WM-1")); }, 30000));
        // At this point only the questions up to the first close question may have come, so an
        // extra or missing dialog shows as a different list.
        EXPECT_EQ(shown, c.questions);
        // The informative text can carry markup; turning it into plain text leaves just the words
        // to compare, and an empty text stays empty.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(recorder.dialogs().back().informativeText).toPlainText(), c.notice);
        QStringList buttons;
        for (const TestSupport::RecordedButton& button : recorder.dialogs().back().buttons)
            buttons << button.text;
        EXPECT_EQ(buttons.count(QStringLiteral("Cancel")), 1) << buttons.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(pageInFront, window.getDocumentPage()) << "the question covers the document page alone";
        EXPECT_FALSE(pageCancelShown) << "no Cancel of the progress page beside the question's";
        EXPECT_LT(progressBoxShare(behindTheQuestion), 0.1) << "no progress box drawn behind the question";

        // Save waits again on the progress page; Escape there stops it and the program goes on.
        ASSERT_TRUE(waitingOnThePage());
        EXPECT_EQ(window.focusWidget(), &page) << "the window's keys go to the page in front";
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_TRUE(log.contains("ProgressWidgetController: cancelling..."));
        EXPECT_EQ(window.getCurrentPage(), window.getDocumentPage()) << "put back, with nothing running";
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(launches.isEmpty());
        EXPECT_TRUE(shell.document().isOpened());
        EXPECT_TRUE(shell.document().isModified());
        // The next round opens another copy and the last step quits, both with no recorder in
        // place, so no modified planning may remain to ask about.
        shell.document().setModified(false);
    }
    // The last planning is still open but unmodified, so the quit needs no answer and is counted
    // by the time the call returns.
    controller().quitApplication();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(launches.isEmpty()) << "a restart that did not happen is not made up by a later quit";
}

TEST_F(ExitSequenceTest, AQuitDuringADownloadCancelsItFirst)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    TestSupport::LoopbackService::Order order;
    order.planningId = QStringLiteral("P-42");
    shell.service.setOrder(QStringLiteral("42"), order);
    shell.service.setBlob(order.planningId, ShellHarness::sampleBytes());
    // The delay holds the operation back long enough for the quit to arrive in the middle of it;
    // without it the download could already be over.
    shell.service.injectFault(QStringLiteral("approval"), TestSupport::ServiceFault::delay(1000), 20);
    shell.authorization().setCredentials(
        Network::Credentials(QString::fromLatin1(TestSupport::ServiceDefaults::Username),
                             QString::fromLatin1(TestSupport::ServiceDefaults::Password)),
        true);
    TestSupport::LogCapture4cplus log;
    ASSERT_TRUE(documents().openDocumentFromCloud(QStringLiteral("42")));
    // The log line marks the moment at which the download is talking to the server, which is when
    // the quit has to come.
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] { return log.contains("DocumentController: synchronizing orders with server."); }, 30000));
    controller().quitApplication();
    // Checked before the event loop runs again: the request has been taken, but the quit must not
    // overtake the download that is being cancelled.
    EXPECT_EQ(quits, 0) << "waits for the cancelled download";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return quits == 1; }, 60000));
    EXPECT_TRUE(log.contains("DocumentController: canceling progress."));
    EXPECT_FALSE(shell.document().isOpened());
}

// Shared by the two tests below: close picks the answer to UM-4, the question that the quit raises
// during the upload. An ASSERT that fails in here leaves only this function, so its callers do
// nothing after it.
void quitDuringUpload(ExitSequenceTest& t, bool close)
{
    {
        ASSERT_TRUE(t.shell.load({"-f", "Editor"}));
        t.quits = 0;
        TestSupport::LoopbackService::Order order;
        order.planningId = QStringLiteral("P-42");
        t.shell.service.setOrder(QStringLiteral("42"), order);
        t.shell.service.setBlob(order.planningId, ShellHarness::sampleBytes());
        t.shell.authorization().setCredentials(
            Network::Credentials(QString::fromLatin1(TestSupport::ServiceDefaults::Username),
                                 QString::fromLatin1(TestSupport::ServiceDefaults::Password)),
            true);
        // This spy belongs to the download alone; the upload gets another one, so that its first
        // entry is the upload's own result.
        QSignalSpy opened(&t.documents(), &ShellUi::DocumentController::operationFinished);
        ASSERT_TRUE(t.documents().openDocumentFromCloud(QStringLiteral("42")));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !opened.isEmpty(); }, 60000));
        ASSERT_TRUE(t.shell.document().isOpened());
        // Added only after the download has ended, so it slows down the upload and gives the quit
        // time to come in between.
        t.shell.service.injectFault(QStringLiteral("approval"), TestSupport::ServiceFault::delay(800), 20);

        QStringList shown;
        // UM-8 is answered with Approve to let the upload start. A dialog that is not expected is
        // rejected but still noted, so it shows up where the list is compared.
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            const QString id = MessageDialogRecorder::describe(dialog).id;
            shown << id;
            if (id == QLatin1String("UM-8"))
                ModalDialogDriver::clickButton(QStringLiteral("Approve"))(dialog);
            else if (id == QLatin1String("UM-4"))
                ModalDialogDriver::clickButton(close ? QStringLiteral("Close") : QStringLiteral("Cancel"))(dialog);
            else
                ModalDialogDriver::reject(dialog);
        });
        TestSupport::LogCapture4cplus log;
        QSignalSpy finished(&t.documents(), &ShellUi::DocumentController::operationFinished);
        ASSERT_TRUE(t.documents().approveAndUploadDocumentToCloud());
        // Quitting before this line is logged could meet the operation before the upload itself
        // has begun.
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [&] { return log.contains("DocumentController: approving and uploading order to server, order: 42"); },
            30000));
        t.controller().quitApplication();
        if (close) {
            // Closing cancels the upload first, and the quit follows only once the cancelled
            // operation has come to its end.
            ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return t.quits == 1; }, 60000));
            ASSERT_FALSE(finished.isEmpty());
            EXPECT_FALSE(finished.at(0).at(0).toBool()) << "the upload was cancelled";
            EXPECT_EQ(shown, (QStringList{"UM-8", "UM-4"})) << "no message for the cancel";
            // The service must not have registered an approval either; the failed result alone
            // would not show that.
            EXPECT_TRUE(t.shell.service.getApprovals().empty());
        } else {
            // The quit was dropped, so there is nothing to count yet; the end of the upload is
            // awaited instead.
            ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !t.documents().isOperating(); }, 60000));
            EXPECT_EQ(t.quits, 0) << "the quit was dropped";
            EXPECT_EQ(t.shell.service.getApprovals().size(), 1u) << "the upload went on";
            t.controller().quitApplication();
            // Checked without running the event loop: with the upload finished and nothing
            // modified, the quit has nothing to wait for.
            EXPECT_EQ(t.quits, 1) << "a later quit works";
        }
    }
}

TEST_F(ExitSequenceTest, AQuitDuringTheUploadAnsweredCloseCancelsItAndQuits)
{
    quitDuringUpload(*this, true);
}

TEST_F(ExitSequenceTest, AQuitDuringTheUploadAnsweredCancelIsDroppedAndTheUploadGoesOn)
{
    quitDuringUpload(*this, false);
}

TEST_F(ExitSequenceTest, AReloadAskedForWhileTheFlavourLoadsRunsAfterwardsAndTheStartOptionsAreIgnored)
{
    // Has to be set before load(), because the reload must be asked for while that first load is
    // still running.
    qApp->setProperty("shell_test_reload_while_loading", QStringList{"-f", "Viewer"});
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    TestSupport::LogCapture4cplus log;
    ASSERT_TRUE(shell.load({"-f", "Editor", "-d", path}));
    // A recorded load holds the flavour's name followed by the arguments it was started with,
    // which is why Viewer appears twice.
    EXPECT_EQ(exitTestLoad(2), (QStringList{"Viewer", "-f", "Viewer"}));
    EXPECT_TRUE(log.contains("MainController: schedule flavour reloading after current loading completed."));
    EXPECT_TRUE(
        log.contains("MainController: the flavour is loaded but exiting initialized so ignore incoming options."));
    // The first start was given a planning with -d. With a reload pending, that option must not
    // open it any more.
    EXPECT_FALSE(log.contains("DocumentController: opening document from file requested, path: " + path.toStdString()));
}

TEST_F(ExitSequenceTest, RequestsWhileTheReloadClosesThePlanningAreDroppedAndLeaveItsArguments)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    openModified();
    const QString archive = shell.copySample(QStringLiteral("other.vantorel"));
    TestSupport::LogCapture4cplus log;
    // These requests come from inside the close question, when the first reload has begun but
    // still waits for its answer. The dialog is answered last, so all four meet a controller that
    // is already leaving.
    MessageDialogRecorder recorder([&](QWidget& dialog) {
        ShellUi::MainController& running = controller();
        running.reloadFlavour({"-f", "Viewer"});
        running.scheduleOpenUrl(QStringLiteral("myvantorel://open/43"));
        running.scheduleOpenArchive(archive);
        running.scheduleOpenRecentOrder();
        ModalDialogDriver::clickButton(QStringLiteral("Don't save"))(dialog);
    });
    controller().reloadFlavour({"-f", "SampleViewer"});
    // The arguments must still be those of the first request; the Viewer of the request made
    // inside the dialog must not have replaced them.
    EXPECT_EQ(exitTestLoad(2), (QStringList{"SampleViewer", "-f", "SampleViewer"}));
    EXPECT_EQ(recorder.ids(), QStringList{"WM-1"});
    EXPECT_TRUE(log.contains("MainController: deferred open URl discarded because exiting / reloading."));
    EXPECT_TRUE(log.contains("MainController: deferred open archive discarded because exiting / reloading."));
    EXPECT_TRUE(log.contains("MainController: deferred open recent order discarded because exiting / reloading."));
    // Lets posted events run before counting, so that a reload wrongly queued by the second
    // request would have its chance to appear.
    QCoreApplication::processEvents();
    EXPECT_EQ(ShellHarness::flavourLoads().size(), 2) << "the second reload was ignored";
}

TEST_F(ExitSequenceTest, AReloadUnderAMessageDialogIsDropped)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    TestSupport::LogCapture4cplus log;
    // The callback runs while the message box below is modal, which is the state the reload has to
    // refuse.
    MessageDialogRecorder recorder([&](QWidget& dialog) {
        controller().reloadFlavour({"-f", "Viewer"});
        ModalDialogDriver::reject(dialog);
    });
    QMessageBox box(QMessageBox::Information, QStringLiteral("VANTOREL Editor"), QStringLiteral("A message"));
    // exec() returns only after the dialog is closed, so the reload has been asked for and
    // answered by the next line.
    box.exec();
    EXPECT_TRUE(
        log.contains("MainController: some modal dialog window is active while trying to reload; reloading canceled."));
    // Two passes, because an event handled in the first may post another; a reload that was merely
    // put off would show up in the count below.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ShellHarness::flavourLoads().size(), 1);
    // With the box gone the same request has to work, which it could not if the refused one had
    // left its state behind.
    controller().reloadFlavour({"-f", "Viewer"});
    EXPECT_EQ(exitTestLoad(2), (QStringList{"Viewer", "-f", "Viewer"})) << "the controller is not left exiting";
}

TEST_F(ExitSequenceTest, ARestartStartsTheProgramWithTheLoadersArgumentsAndLogsThePasswordMasked)
{
    const QString username = QString::fromLatin1(TestSupport::ServiceDefaults::Username);
    const QString password = QString::fromLatin1(TestSupport::ServiceDefaults::Password);
    ASSERT_TRUE(shell.load({"-f", "Editor", "-u", username, "-p", password}));
    TestSupport::LogCapture4cplus log;
    controller().restartApplication();
    EXPECT_EQ(quits, 0) << "posted, never inside the caller";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return quits == 1; }, 30000));
    // The new process receives the password as it was given, while the log line checked below
    // carries *** in its place and keeps the other arguments readable.
    EXPECT_EQ(launches, (QList<QStringList>{{QCoreApplication::applicationFilePath(), "-f", "Editor", "-u", username,
                                             "-p", password}}));
    EXPECT_TRUE(log.contains("MainController: Launching new application instance with arguments: -f Editor -u " +
                             username.toStdString() + " -p ***"));
    EXPECT_FALSE(log.contains("main application start failed!"));
}

TEST_F(ExitSequenceTest, AFailedStartOfTheNewProcessIsLogged)
{
    // The launcher hook reads this flag when it is called, so setting it after the fixture was
    // built is early enough.
    launchSucceeds = false;
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    TestSupport::LogCapture4cplus log;
    controller().restartApplication();
    // The quit goes ahead although the new process did not start; the failure shows only in the
    // log.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return quits == 1; }, 30000));
    EXPECT_EQ(launches.size(), 1);
    EXPECT_TRUE(log.contains("MainController: main application start failed!"));
}

TEST_F(ExitSequenceTest, CommitDataAsksOnlyForAModifiedPlanningAndWithoutInteractionClosesAtOnce)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    openModified();
    {
        SCOPED_TRACE("unmodified");
        // The three blocks share one open planning and depend on their order: the first leaves it
        // open, the second keeps it open by answering Cancel, and the third closes it.
        shell.document().setModified(false);
        RecordingCommitManager manager(true);
        controller().onCommitData(manager);
        EXPECT_EQ(manager.calls, QStringList{"release"});
        EXPECT_FALSE(documents().isOperating());
    }
    {
        SCOPED_TRACE("modified");
        shell.document().setModified(true);
        RecordingCommitManager manager(true);
        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
        TestSupport::LogCapture4cplus log;
        controller().onCommitData(manager);
        // Checked before the event loop is run here: the session's end is cancelled and the
        // manager released first, and the user's answer to the close question is awaited after
        // that.
        EXPECT_EQ(manager.calls, (QStringList{"cancel", "release"}));
        EXPECT_TRUE(log.contains("MainController: cancel commit data."));
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(recorder.ids(), QStringList{"WM-1"});
        EXPECT_TRUE(shell.document().isOpened());
    }
    {
        SCOPED_TRACE("no interaction");
        // The planning is still modified from the block before, so closing it here without a
        // question really discards a change.
        RecordingCommitManager manager(false);
        TestSupport::LogCapture4cplus log;
        controller().onCommitData(manager);
        // Without interaction nothing is held up, so neither cancel nor release may be called.
        EXPECT_TRUE(manager.calls.isEmpty());
        EXPECT_TRUE(log.contains(
            "MainController: interaction during commit is not allowed so discard any document modifications."));
        EXPECT_FALSE(shell.document().isOpened()) << "closed without a question";
    }
}

TEST_F(ExitSequenceTest, ACloseThatCannotStartCancelsTheExit)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    openModified();
    // Whoever reacts to the end of the awaited save before the exit sequence starts a second save.
    bool startedAnother = false;
    // Qt calls directly connected slots in the order they were connected, so connecting before
    // quitApplication() puts this one ahead of a slot connected during that call.
    QObject::connect(&documents(), &ShellUi::DocumentController::operationFinished, &documents(), [&] {
        // The second save ends with the same signal; without this guard each end would start yet
        // another save.
        if (startedAnother)
            return;
        startedAnother = true;
        shell.document().setModified(true);
        EXPECT_TRUE(documents().saveDocumentToFile());
    });
    ASSERT_TRUE(documents().saveDocumentToFile());
    TestSupport::LogCapture4cplus log;
    controller().quitApplication();
    // Being idle is not enough by itself, because that would also be true if the second save had
    // never started.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return startedAnother && !documents().isOperating(); }, 60000));
    EXPECT_TRUE(log.contains("MainController: cannot close the document for exiting; exiting canceled."));
    EXPECT_EQ(quits, 0);
    // The second save has left nothing unsaved, so this quit comes without a question and needs no
    // recorder.
    controller().quitApplication();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return quits == 1; }, 60000)) << "not left exiting";
}

TEST_F(ExitSequenceTest, ADropWithNothingOpenReloadsAfterTheDropReturned)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    const QString file = shell.copySample(QStringLiteral("dropped.vantorel"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // A drop follows a drag that was accepted, so the enter event is sent first, as a desktop
    // would do it.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&shell.window(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    TestSupport::LogCapture4cplus log;
    // sendEvent() returns only after the window has handled the drop, so the checks that follow
    // see the state just after the handler, before posted work has run.
    QCoreApplication::sendEvent(&shell.window(), &drop);
    EXPECT_TRUE(log.contains("MainController: start flavour reloading."));
    EXPECT_FALSE(log.contains("MainController: reload flavour immediately.")) << "never inside the drop";
    EXPECT_EQ(ShellHarness::flavourLoads().size(), 1);
    // The reload chooses the flavour that browses archives and hands it the dropped file with -d.
    EXPECT_EQ(exitTestLoad(2), (QStringList{"ArchiveBrowser", "-f", "ArchiveBrowser", "-d", file}));
}

TEST(HelpEntriesTest, OpenTheConfiguredPagesAndTheAboutBox)
{
    ShellUiTest::ShellHarness shell;
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    const auto* configuration = Core::ObjectsPool::getInstance().find<Network::Configuration>(true);
    ShellUi::MainWindow& window = shell.window();
    // Notes the addresses that the window asks to open, so that they can be compared below.
    ShellUiTest::UrlOpenerStandIn desktop(true);
    TestSupport::LogCapture4cplus log;
    window.getHelpGuideAction()->trigger();
    window.getHelpSupportAction()->trigger();
    window.getOpenMyVantorelButton()->click();
    emit window.getAuthorizationWidget()->forgotPasswordClicked();
    // In the order of the four requests above, since the comparison covers the sequence as well as
    // the pages.
    const QList<QUrl> expected = {configuration->getVantorelAcademyPage(), configuration->getSupportPage(),
                                  configuration->getMyVantorelOrdersPage(), configuration->getForgotPasswordPage()};
    // An unset page would be an empty address on both sides and the comparison would still pass,
    // so each one is checked for content first.
    for (const QUrl& page : expected)
        EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(desktop.offered(), expected);
    for (const char* line :
         {"MainController: opening user guide.", "MainController: opening support page.",
          "MainController: opening myVANTOREL link.", "MainController: opening forgot password link."})
        EXPECT_TRUE(log.contains(line)) << line;

    // The box is closed through its own button if it has one; otherwise it is rejected, so that a
    // modal dialog cannot block the test.
    MessageDialogRecorder recorder([](QWidget& dialog) {
        if (auto* close = dialog.findChild<QPushButton*>(QStringLiteral("close_button")))
            close->click();
        else
            ModalDialogDriver::reject(dialog);
    });
    window.getHelpAboutAction()->trigger();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs().front().className, QStringLiteral("ShellUi::AboutDialog"));
    EXPECT_EQ(recorder.dialogs().front().parent.data(), &window);
    EXPECT_TRUE(log.contains("MainController: opening about dialog."));
}

// Exposes the exit sequence's own steps for its broken invariants.
class ExposedMainController : public ShellUi::MainController
{
public:
    using ShellUi::MainController::finishExiting;
    using ShellUi::MainController::startExiting;
};

TEST(ExitSequenceDeathTest, BrokenInvariantsAbort)
{
    // EXPECT_DEATH runs its statement in a child process and matches the text against what that
    // process wrote to stderr. Each case therefore builds its shell inside the statement, and the
    // abort does not end the test program.
    auto withController = [](const std::function<void(ExposedMainController&)>& action) {
        ShellHarness shell;
        shell.load({"-f", "Editor"});
        ExposedMainController controller;
        action(controller);
    };
    // The empty braces make a std::function without a target, which must be refused at the start
    // and not only when it is due to be called.
    EXPECT_DEATH(withController([](ExposedMainController& c) { c.startExiting({}); }),
                 "MainController: trying to start exiting with null exit function!");
    EXPECT_DEATH(withController([](ExposedMainController& c) {
                     // The first call is valid by itself; the second has to abort because an exit
                     // is already under way.
                     c.startExiting([] {});
                     c.startExiting([] {});
                 }),
                 "MainController: second try to start exiting!");
    // Nothing was started here, so there is no function to run at the end of the sequence.
    EXPECT_DEATH(withController([](ExposedMainController& c) { c.finishExiting(); }),
                 "MainController: exit function is null while finish exiting!");
}

} // namespace
