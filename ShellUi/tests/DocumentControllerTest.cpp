/*
 * Drives a DocumentController through opening, closing, saving, reverting and approving plannings
 * in a loaded shell, against a loopback service and with scripted answers to the message dialogs.
 * The fixture loads the shell and serves one order; run() starts an operation, turns the event
 * loop until the sequence has ended and returns each result that operationFinished carried.
 * Dialogs appear while that loop turns, so a recorder has to exist before the operation starts.
 * The tests then compare dialog ids, step names taken from the log, the document's state and what
 * the service received.
 */
#include "FullDiskUntilTryAgain.h"
#include "ShellHarness.h"
#include "TestSavers.h"

#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/DocumentController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/NotificationWidget.h"
#include "ShellUi/OrderApprovedDialog.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "Accounts/AccountWidget.h"
#include "Accounts/AuthorizationController.h"
#include "Actions/SetTransformAction.h"
#include "Loading/ErrorCodes.h"
#include "Loading/Loading.h"
#include "Loading/internal/LoadProcedure.h"
#include "Ordering/Order.h"
#include "Ordering/OrdersManager.h"
#include "Saving/ErrorCodes.h"
#include "Saving/ISaver.h"
#include "Saving/SavingModule.h"

#include "Core/IProgress.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Progress.h"
#include "Core/SequentialInvokator.h"
#include "Model/Document.h"
#include "Model/DocumentIndex.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/VantorelGuide.h"
#include "Network/Credentials.h"
#include "ProjectSchema/Implant.h"
#include "Updater/UpdateController.h"
#include "Utilities/PlanningLock.h"

#include "UiCommons/WrappingLabel.h"

#include "testsupport/EventLoop.h"
#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/InterruptedWrite.h"
#include "testsupport/KeyRepeats.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/PictureWait.h"
#include "testsupport/ProjectFileWriter.h"
#include "testsupport/StoredPlanning.h"

#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace TestSupport::ServiceDefaults;
using ShellUi::DocumentController;
using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

// The number also stands in literals further down, such as the window title "Order 42", the cache
// file "42.dat", the planning id "P-42" and log lines, so they have to change together.
const QString order_id = QStringLiteral("42");

// Exposes the sequence machinery that the operations share.
class ProbeController : public DocumentController
{
public:
    using DocumentController::approveCloseDocument;
    using DocumentController::finalizeSequence;
    using DocumentController::initializeSequence;
    using DocumentController::restartApproveAndUploadDocumentOnError;
    using DocumentController::runInBackground;

    // Members of the base only: the sequence may end while the base destructor runs.
    bool start(bool cancellable)
    {
        // Without a cancel function the sequence counts as not cancellable: isCancelSupported() is
        // false and cancelCurrentOperation() refuses. The call itself returns false while this
        // controller already runs a sequence.
        return initializeSequence(&ProbeController::onCloseSequenceFinished,
                                  cancellable ? &ProbeController::cancelSequence : nullptr, QStringLiteral("Probe"));
    }
    // One step that runs the worker in the background and ends the sequence with its result.
    void runStep(const WorkerFunction& worker)
    {
        // The step takes a copy of the worker, as it may run after the caller's argument has gone.
        // The invokator hands it the finished function, and runInBackground calls that with the
        // worker's result. The empty error handler means that an error code shows no message here.
        invokator->pushBack([this, worker](const Core::FinishedFunction& finished) {
            runInBackground(
                worker, [](int) {}, finished);
        });
        invokator->start();
    }
    // Sets what restartCurrentOperation() runs from the event loop. Without it, the sequence that
    // start() began counts as not restartable.
    void setRestart(std::function<bool()> restart) { restart_function = std::move(restart); }
    std::shared_ptr<Core::Progress> currentProgress() const { return progress; }
};

// A saver of the test's own in the place of the saving module's, published under "Saving::ISaver" while it lives:
// each save records how the shell asked it to replace and runs the test's script on the shell's background thread.
// A save the script lets succeed marks the document saved, as the module's saver does.
class ScriptedSaver : public QObject, public Saving::ISaver
{
public:
    using Script = std::function<bool(Core::IProgress&, Replacing)>;

    explicit ScriptedSaver(Script script) : m_script(std::move(script))
    {
        // The entry keeps the interface pointer beside the QObject. The cast matters because
        // ISaver is the second base, so its address differs from the object's, and a reader such
        // as colleagueSaves casts the entry's pointer straight back to ISaver.
        EXPECT_TRUE(
            Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(static_cast<Saving::ISaver*>(this), this),
                                                 QStringLiteral("Saving::ISaver"), false));
    }
    // Takes the entry out while the object still exists, so that a later lookup does not return a
    // saver that has gone.
    ~ScriptedSaver() override { Core::ObjectsPool::getInstance().erase(this); }

    using ISaver::save;
    bool save(const QString&, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
              Replacing replacing) override
    {
        {
            // The lock covers only the recording. A script may wait for seconds, and the GUI
            // thread reads replacings() meanwhile, which would block if the lock were held through
            // the script.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_replacings.push_back(replacing);
        }
        // A script that returns false leaves the document's state alone, so the edit stays
        // modified. What the user then sees follows from the error code and message the script put
        // into the progress.
        if (!m_script(*progress, replacing))
            return false;
        document.setSaved(true);
        return true;
    }

    std::vector<Replacing> replacings() const
    {
        // Returns a copy made under the lock, so the caller can count or compare it while the
        // background thread records another save.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_replacings;
    }

private:
    const Script m_script;
    // Mutable, because the const replacings() has to lock it too.
    mutable std::mutex m_mutex;
    std::vector<Replacing> m_replacings;
};

int darkPixels(const QImage& picture)
{
    // Counts pixels darker than middle grey. Black text has the grey value 0 and counts; a
    // background of 238 and the light fringes of smoothed letters do not. A count above some
    // threshold therefore means that text was drawn, not only that a label exists.
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

// How many pixels of the picture differ clearly from its corner's colour, the page's background.
int drawnPixels(const QImage& picture)
{
    // The top left pixel stands for the background, so the picture needs at least one pixel and
    // must not have text in that corner.
    const QRgb background = picture.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // The difference counts in both directions, so light text on a dark page is found as well.
        // On a background of grey 238, a pixel counts when its own grey is below 174.
        for (int x = 0; x < picture.width(); ++x)
            drawn += std::abs(qGray(picture.pixel(x, y)) - qGray(background)) > 64 ? 1 : 0;
    }
    return drawn;
}

// The room the label's text takes when laid out as the label lays it out, in lines as wide as the label.
QSizeF laidOut(const QLabel& label)
{
    // Breaks the label's text into lines with the label's own font and width and adds them up,
    // independently of the size the label really got. Comparing the result with contentsRect()
    // tells whether the label cuts something off.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    // WordWrap does not break inside a word, so a word wider than the label gives a line whose
    // natural width exceeds the label's. The comparison of widths in the test of the long path
    // relies on that.
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    QSizeF size;
    layout.beginLayout();
    // createLine() returns an invalid line once the text is used up, which ends the loop; an empty
    // result size means that no line was made.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line is measured: it decides how much text the line
        // takes, and with that its natural width and height.
        line.setLineWidth(label.contentsRect().width());
        size.setWidth(std::max(size.width(), line.naturalTextWidth()));
        size.setHeight(size.height() + line.height());
    }
    layout.endLayout();
    return size;
}

// Names of the steps that the log shows, in order.
QStringList steps(const TestSupport::LogCapture4cplus& log)
{
    // Each marker is the start of the line logged when a step runs, not when an operation is
    // requested. "DocumentController: closing document." with its full stop does not match
    // "DocumentController: closing document requested.", and "saving document to file, path:" does
    // not match "saving document to file requested, path:".
    const std::pair<const char*, const char*> markers[] = {
        {"DocumentController: closing document.", "close"},
        {"DocumentController: authorizing on server.", "sign in"},
        {"OrdersManager: current user has been changed from", "set user"},
        {"DocumentController: checking for updates.", "check for updates"},
        {"DocumentController: synchronizing orders with server.", "synchronise"},
        {"DocumentController: opening document from server, order", "retrieve"},
        {"DocumentController: logging out.", "sign out"},
        {"DocumentController: opening document from file, path:", "open file"},
        {"DocumentController: saving document to file, path:", "save"},
        {"DocumentController: reverting order", "revert"},
        {"DocumentController: approving and uploading order to server, order:", "approve"},
    };
    // Goes through the messages in the order they were logged and leaves out those that match no
    // marker. A step that ran twice is listed twice, which is how the tests see a retry.
    QStringList names;
    for (const std::string& message : log.messages()) {
        for (const auto& marker : markers) {
            // rfind with position 0 compares only at the start of the message, so a marker quoted
            // further on in another message does not count.
            if (message.rfind(marker.first, 0) == 0)
                names << QString::fromLatin1(marker.second);
        }
    }
    return names;
}

// Saves that wait, as one held up by another program, until the test lets each fail or succeed, or it is cancelled,
// or the test stops them all.
class WaitingSaves
{
public:
    // None means that nothing was decided yet and the save goes on waiting; it is also what a
    // cancelled or stopped save ends with.
    enum class End
    {
        None,
        Fail,
        Succeed
    };

    explicit WaitingSaves(const QString& path)
        : m_saver([this, path](Core::IProgress& progress, Saving::ISaver::Replacing) {
              // The progress page shows this description as its details text, which is what
              // onThePage() looks for.
              progress.setDescription(QStringLiteral("Waiting for another program..."));
              End ending = End::None;
              // The exchange takes the ending and puts None back in one step, so one call of end()
              // finishes one save and the next save waits again. A cancel or stop() leaves the
              // loop with None.
              while ((ending = m_end.exchange(End::None)) == End::None && !progress.isCanceled() && !m_stopped.load())
                  QThread::msleep(5);
              // Only a failure sets an error code and message, which brings up the question WM-3.
              // A cancelled save returns false with neither, so nothing is shown for it.
              if (ending == End::Fail) {
                  progress.setErrorCode(Saving::WriteFailed);
                  progress.setErrorMessage(QStringLiteral("The planning %1 cannot be written.").arg(path));
              }
              return ending == End::Succeed;
          })
    {
    }

    ScriptedSaver& saver() { return m_saver; }
    // Ends the save waiting now, or the next one.
    void end(End ending) { m_end = ending; }
    // Stays set, unlike an ending: a save that starts afterwards does not wait either.
    void stop() { m_stopped = true; }

    // Whether the window comes to show a save waiting on its progress page, Cancel enabled and the wait told.
    static bool onThePage(ShellUi::MainWindow& window)
    {
        // Waits for three things: the progress page in front, its Cancel enabled and a details
        // text. The text comes from the description that the script sets as it begins, so once it
        // shows, the save is inside its wait and a key or an ending meets it there.
        ShellUi::ProgressWidget& page = *window.getProgressWidget();
        return TestSupport::runEventLoopUntil(
            [&] {
                return window.getCurrentPage() == window.getProgressPage() && page.getCancelButton()->isEnabled() &&
                       !page.getProgressDetailsLabel()->text().isEmpty();
            },
            30000);
    }

private:
    // Atomic because the test sets both from the GUI thread while the script reads them on the
    // background thread.
    std::atomic<End> m_end{End::None};
    std::atomic<bool> m_stopped{false};
    // Last: its script uses the two above.
    ScriptedSaver m_saver;
};

// The fixture for the controller of a loaded shell. Without a saver in the flavour the shell
// cannot save; a test that needs the saving module then starts it with startSaving(), while
// SavingTest asks for it in the flavour. In both cases order 42 is served and waits for approval,
// but nobody is signed in yet.
class DocumentControllerTest : public testing::Test
{
public:
    // With the saver, the flavour adds the saving module as the application's editor flavour does.
    explicit DocumentControllerTest(bool withSaver = false)
    {
        // Has to come before load(), which starts the modules of the flavour. It is set for both
        // values, so that a test without a saver does not inherit the setting of the test before
        // it.
        ShellUiTest::ShellHarness::setSaverInFlavour(withSaver);
        EXPECT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
        serveOrder(order_id, QStringLiteral("ApprovalRequired"));
    }

    ~DocumentControllerTest() override
    {
        // The module is stopped before its object goes and while the shell still exists: the body
        // of the destructor runs before any member is destroyed.
        if (saving) {
            saving->onStop();
            saving.reset();
        }
    }

    void serveOrder(const QString& id, const QString& status)
    {
        // Registers the order and its planning under a shared planning id: "43" gives the planning
        // "P-43", and the blob has to be stored under the same id for the download to find it. A
        // second call with the same id changes the order's status, which some tests do after the
        // order was opened.
        TestSupport::LoopbackService::Order order;
        order.status = status;
        order.planningId = QStringLiteral("P-") + id;
        shell.service.setOrder(id, order);
        shell.service.setBlob(order.planningId, ShellUiTest::ShellHarness::sampleBytes());
    }

    DocumentController& controller() { return shell.documentController(); }
    Model::Document& document() { return shell.document(); }

    // A planning's lock that the test holds as another program would, until it ends.
    Utilities::PlanningLock heldPlanning;

    void useAccount(const QString& username = QString::fromLatin1(Username),
                    const QString& password = QString::fromLatin1(Password))
    {
        // Only hands over the credentials. The sign-in itself happens as a step of the next
        // operation that needs the service, which is why tests can call this long before they open
        // an order.
        shell.authorization().setCredentials(Network::Credentials(username, password), true);
    }

    // Starts the operation and waits for the end of the sequence; the results of operationFinished.
    std::vector<bool> run(const std::function<bool()>& operation, bool expectStarted = true)
    {
        // The spy is there before the operation starts, so a signal sent during the call itself is
        // recorded as well.
        QSignalSpy finished(&controller(), &DocumentController::operationFinished);
        // Compared with what the test expects, so an operation that is refused fails the test here
        // and not after a minute of waiting.
        EXPECT_EQ(operation(), expectStarted);
        if (expectStarted) {
            // Both conditions are needed: the signal gives the result, but a next operation is
            // refused until the controller has stopped operating.
            EXPECT_TRUE(TestSupport::runEventLoopUntil(
                [&] { return !finished.isEmpty() && !controller().isOperating(); }, 60000));
        }
        // One more turn of the loop brings in a second signal, if one was posted. The tests
        // compare the whole list, so {true} means one signal that carried true, and a doubled
        // signal makes them fail.
        QCoreApplication::processEvents();
        std::vector<bool> results;
        for (const QList<QVariant>& signal : finished)
            results.push_back(signal.at(0).toBool());
        return results;
    }

    // Signs in and opens the order from the service.
    bool openOrder(const QString& id = order_id)
    {
        useAccount();
        // Compares with a list of one true, so a second signal makes the opening count as failed
        // too.
        return run([&] { return controller().openDocumentFromCloud(id); }) == std::vector<bool>{true};
    }

    bool openFile(const QString& path)
    {
        return run([&] { return controller().openDocumentFromFile(path); }) == std::vector<bool>{true};
    }

    void startSaving()
    {
        // Starts the saving module by itself, for tests whose flavour has none. The callback given
        // to onStart ignores its result; the fixture's destructor stops the module again.
        saving = std::make_unique<SavingModule>();
        saving->onStart([](bool) {});
    }

    QString ordersFile(const QString& name) const
    {
        // Downloaded orders lie in a folder named after the signed-in user's subject, below
        // "Orders". Order 42 has its file there as "42.dat", and "42.tmp" is the name that a test
        // blocks to make the download fail.
        return Core::PathProvider::getDataDirectoryPath(QStringLiteral("Orders")) + QStringLiteral("/") +
               QString::fromLatin1(Subject) + QStringLiteral("/") + name;
    }

    // Declared before the saving module, so it is destroyed after it: members go in reverse order.
    ShellUiTest::ShellHarness shell;
    std::unique_ptr<SavingModule> saving;
};

// The sequence machinery.

TEST_F(DocumentControllerTest, ASecondRequestIsRefusedAndLeavesTheFirstUndisturbed)
{
    std::atomic<bool> release{false};
    // The loader holds the background thread until the test releases it, so the first opening is
    // certain to be running while the other requests are made. It is an atomic flag, as the two
    // sides are on different threads.
    controller().setLoader([&release](const QString& path, Model::Document& doc, std::shared_ptr<Core::IProgress> p) {
        while (!release.load())
            QThread::msleep(2);
        return Loading::load(path, doc, std::move(p));
    });
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    ASSERT_TRUE(controller().openDocumentFromFile(path));
    // From here on the sequence is known to run, so each refusal below is due to it.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return controller().isOperating(); }));

    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(controller().openDocumentFromFile(path));
    EXPECT_FALSE(controller().openDocumentFromCloud(order_id));
    // unauthorize() returns nothing, so its refusal can be seen only in the log.
    controller().unauthorize();
    EXPECT_TRUE(log.contains("DocumentController: cannot open document from file, another operation is in progress."));
    EXPECT_TRUE(
        log.contains("DocumentController: cannot open document from server, another operation is in progress."));
    EXPECT_TRUE(log.contains("DocumentController: cannot logout, another operation is in progress."));
    EXPECT_TRUE(controller().isOperating());
    // A refused request must not report an end: a listener could not tell it from the end of the
    // operation that is running.
    EXPECT_TRUE(finished.isEmpty());

    release = true;
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(document().isOpened());
    // One signal for three further requests shows that they left nothing behind that ran later.
    EXPECT_EQ(finished.size(), 1);
}

// The shell's own controller is idle and so has nothing to cancel. The probe then runs a sequence
// that was begun without a cancel or a restart function, and both requests are refused without
// ending it.
TEST_F(DocumentControllerTest, CancelAndRestartRefuseWhatTheSequenceDoesNotOffer)
{
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(controller().cancelCurrentOperation());
    EXPECT_TRUE(log.contains("DocumentController: no current operation to cancel."));

    ProbeController probe;
    ASSERT_TRUE(probe.start(false));
    EXPECT_FALSE(probe.isCancelSupported());
    EXPECT_FALSE(probe.cancelCurrentOperation());
    EXPECT_TRUE(log.contains("DocumentController: current operation is not cancellable."));
    EXPECT_FALSE(probe.restartCurrentOperation());
    EXPECT_TRUE(log.contains("DocumentController: current operation is not restartable."));
    EXPECT_TRUE(probe.isOperating()) << "the sequence goes on";
    EXPECT_FALSE(probe.start(true)) << "one sequence at a time";

    QSignalSpy finished(&probe, &DocumentController::operationFinished);
    // Ends the sequence by hand, since the probe queued no step that would do so. It also leaves
    // the probe idle before its destructor, which would otherwise have a running sequence to
    // cancel and wait for.
    probe.finalizeSequence(true);
    EXPECT_FALSE(probe.isOperating());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
}

// A restart gives up the running sequence silently and posts the restart function to the event
// loop. The listener has then seen no end yet, so when that function cannot start anything, one
// false has to follow, or the listener would wait for ever.
TEST_F(DocumentControllerTest, ARestartThatCannotStartEndsWithOneFalse)
{
    ProbeController probe;
    ASSERT_TRUE(probe.start(true));
    int calls = 0;
    probe.setRestart([&calls] {
        ++calls;
        return false;
    });
    QSignalSpy finished(&probe, &DocumentController::operationFinished);
    // True means only that the restart was accepted. The function has not run yet, as the next
    // checks show: no sequence is running and no signal was sent.
    EXPECT_TRUE(probe.restartCurrentOperation());
    EXPECT_FALSE(probe.isOperating()) << "abandoned at once";
    EXPECT_TRUE(finished.isEmpty()) << "nothing for the abandoned sequence";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return calls == 1; }));
    // The turn after the call would bring a second signal to light; exactly one is allowed for the
    // abandoned sequence and its failed restart together.
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}

// The restart sits in the event loop when the controller is destroyed. It has to go with the
// controller, since the function would otherwise work on an object that no longer exists.
TEST_F(DocumentControllerTest, ARestartPostedByAControllerDestroyedMeanwhileIsDropped)
{
    auto probe = std::make_unique<ProbeController>();
    ASSERT_TRUE(probe->start(true));
    int calls = 0;
    probe->setRestart([&calls] {
        ++calls;
        return false;
    });
    EXPECT_TRUE(probe->restartCurrentOperation());
    probe.reset();
    // The events are processed after the destruction, so a call that survived would run here and
    // be counted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

// Runs four workers through runInBackground and checks what comes back: the result, the thread it
// arrives on, the log lines and the code given to the error handler. An exception counts as a
// failure with the code set so far, a cancel as a failure without any code.
TEST_F(DocumentControllerTest, BackgroundWorkReportsThrownExceptionsCancelsAndErrorCodes)
{
    struct Case
    {
        const char* what;
        std::function<bool(std::shared_ptr<Core::IProgress>)> worker;
        std::vector<std::string> errorLines;
        // Whether the error handler is to be called. It is for both exceptions, and neither for
        // the cancel, which the user asked for, nor for the success.
        bool providerCalled;
        const char* infoLine;
    };
    const Case cases[] = {
        {"a standard exception",
         [](std::shared_ptr<Core::IProgress> p) -> bool {
             // The code is set before the exception is thrown, and the handler is expected to
             // receive it: 2 here. The worker that throws an int sets none, so the handler
             // receives 0.
             p->setErrorCode(2);
             throw std::runtime_error("x");
         },
         {"DocumentController: exception thrown: x"},
         true,
         nullptr},
        {"an int",
         [](std::shared_ptr<Core::IProgress>) -> bool { throw 7; },
         {"DocumentController: exception thrown: unknown exception"},
         true,
         nullptr},
        {"a cancel",
         [](std::shared_ptr<Core::IProgress> p) {
             // Cancelled and false together make a cancel: an information line is logged and the
             // error handler stays out of it.
             p->setCanceled(true);
             return false;
         },
         {},
         false,
         "DocumentController: background operation canceled."},
        {"a success", [](std::shared_ptr<Core::IProgress>) { return true; }, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        TestSupport::LogCapture4cplus log;
        ProbeController probe;
        ASSERT_TRUE(probe.start(true));
        std::vector<int> providedCodes;
        std::vector<bool> results;
        bool onGuiThread = false;
        probe.runInBackground(
            c.worker, [&providedCodes](int code) { providedCodes.push_back(code); },
            [&](bool result) {
                results.push_back(result);
                // The finished function has to run on the GUI thread, because the steps of a
                // sequence go on from it to widgets and the document. The worker itself runs
                // elsewhere.
                onGuiThread = QThread::currentThread() == qApp->thread();
            });
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !results.empty(); }, 30000)) << c.what;
        const bool success = std::string(c.what) == "a success";
        EXPECT_EQ(results, std::vector<bool>{success}) << c.what;
        EXPECT_TRUE(onGuiThread) << c.what;
        // Only the exception lines are compared, as a whole list: a line logged twice would make
        // the lists differ.
        std::vector<std::string> errors;
        for (const TestSupport::CapturedLogLine& line : log.lines()) {
            if (line.message.find("exception thrown") != std::string::npos)
                errors.push_back(line.message);
        }
        EXPECT_EQ(errors, c.errorLines) << c.what;
        if (c.providerCalled) {
            EXPECT_EQ(providedCodes, std::vector<int>{std::string(c.what) == "an int" ? 0 : 2}) << c.what;
        } else {
            EXPECT_TRUE(providedCodes.empty()) << c.what;
        }
        if (c.infoLine) {
            EXPECT_TRUE(log.contains(c.infoLine)) << c.what;
        }
        // runInBackground ends only its step, not the sequence, so the sequence is ended here
        // before the probe goes out of scope.
        probe.finalizeSequence(success);
    }
}

// The destructor cancels the running work, waits for it and still reports the end, so a listener
// is not left without one and no background work outlives the controller.
TEST_F(DocumentControllerTest, DestroyingItDuringASequenceCancelsAndWaitsForTheEnd)
{
    auto probe = std::make_unique<ProbeController>();
    ASSERT_TRUE(probe->start(true));
    std::vector<bool> ended;
    QObject::connect(probe.get(), &DocumentController::operationFinished, [&ended](bool r) { ended.push_back(r); });
    probe->runStep([](std::shared_ptr<Core::IProgress> p) {
        // The worker ends only when it is cancelled. If the destructor waited without cancelling,
        // this test would hang here.
        while (!p->isCanceled())
            QThread::msleep(1);
        return false;
    });
    TestSupport::LogCapture4cplus log;
    probe.reset();
    // Collected during reset(), as the end is reported while the base destructor runs. That is
    // also why start() hands only base members to the sequence.
    EXPECT_EQ(ended, std::vector<bool>{false});
    EXPECT_TRUE(log.contains("DocumentController: waiting for current operation complete..."));
    EXPECT_TRUE(log.contains("DocumentController: canceling progress."));
}

// Approving and reverting act on the current order: a planning opened from a file offers neither.
TEST_F(DocumentControllerTest, ActionsFollowThePageTheModifiedStateAndTheOrder)
{
    ShellUi::MainWindow& window = shell.window();
    struct Case
    {
        const char* what;
        bool documentPage;
        bool modified;
        bool save;
        bool approve;
        bool revert;
    };
    // Sets the page and the modified state and then calls updateActions() itself, so the result
    // belongs to exactly this combination and does not depend on which change would have triggered
    // an update.
    const auto check = [&window, this](const Case& c) {
        window.switchToPage(c.documentPage ? window.getDocumentPage() : window.getStartPage());
        document().setModified(c.modified);
        controller().updateActions();
        EXPECT_EQ(window.getSaveAction()->isEnabled(), c.save) << c.what;
        EXPECT_EQ(window.getApproveAndUploadButton()->isEnabled(), c.approve) << c.what;
        EXPECT_EQ(window.getRevertChangesButton()->isEnabled(), c.revert) << c.what;
    };

    // With a planning from a file only Save can become enabled, and only when the document page is
    // in front and there is a change to save.
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    ASSERT_EQ(shell.orders().getOrder(), nullptr);
    for (const Case& c : {Case{"file, start page shown", false, true, false, false, false},
                          Case{"file, document page, not modified", true, false, false, false, false},
                          Case{"file, document page, modified", true, true, true, false, false}})
        check(c);
    document().setModified(false);

    // An order adds the other two: approving is offered on the document page whether or not there
    // are changes, reverting only when there is something to throw away.
    ASSERT_TRUE(openOrder());
    for (const Case& c : {Case{"order, start page shown", false, true, false, false, false},
                          Case{"order, document page, not modified", true, false, false, true, false},
                          Case{"order, document page, modified", true, true, true, true, true}})
        check(c);
    // A saved change no longer shows in the document's modified flag but is still a difference
    // from the service's version. The order's own flag keeps it, so Revert stays enabled while
    // Save is not.
    shell.orders().getOrder()->setProjectFileModified(true);
    check({"order saved before, not modified", true, false, false, true, true});
    document().setModified(false);
}

// The orders manager keeps its current order after that order's planning is closed, and a sign-in makes the
// user's recent order current: neither is the planning a file holds.
TEST_F(DocumentControllerTest, APlanningOpenedFromAFileAfterAnOrderIsNotTakenForThatOrder)
{
    ShellUi::MainWindow& window = shell.window();
    ASSERT_TRUE(openOrder());
    // Kept to compare with the order that a later sign-in brings back.
    const std::shared_ptr<Ordering::Order> order = shell.orders().getOrder();
    ASSERT_TRUE(order);
    const QString file = shell.copySample(QStringLiteral("case.02.vantorel"));
    // Opening the file closes the order's planning and signs out, but what matters is the
    // document's path: the controller is expected to go by the planning that is open, not by the
    // order the manager still names.
    ASSERT_TRUE(openFile(file));
    EXPECT_EQ(document().getPath(), file);
    window.switchToPage(window.getDocumentPage());
    document().setModified(true);
    controller().updateActions();
    EXPECT_FALSE(window.getApproveAndUploadButton()->isEnabled()) << "no order of this planning to approve";
    EXPECT_FALSE(window.getRevertChangesButton()->isEnabled()) << "no order of this planning to revert";
    controller().updateDocumentName();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("case.02 - VANTOREL Editor"));

    // A sign-in while the file's planning is shown restores the user's recent order, the one closed above.
    shell.orders().setUser(QString::fromLatin1(Subject), QStringLiteral("token"));
    // The sign-in brings back the order of the same id as the current one, while the document
    // still holds the file's planning. The checks above are repeated because the manager now names
    // an order again.
    const std::shared_ptr<Ordering::Order> recent = shell.orders().getOrder();
    ASSERT_TRUE(recent);
    ASSERT_EQ(recent->getId(), order->getId());
    ASSERT_FALSE(recent->isProjectFileModified());
    controller().updateActions();
    EXPECT_FALSE(window.getApproveAndUploadButton()->isEnabled()) << "the recent order is not this planning";
    EXPECT_FALSE(window.getRevertChangesButton()->isEnabled()) << "the recent order is not this planning";
    controller().updateDocumentName();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("case.02 - VANTOREL Editor"));
    {
        TestSupport::LogCapture4cplus log;
        // The two operations are also called directly, past the disabled buttons, since a refusal
        // that lived only in the buttons would not protect other callers.
        EXPECT_FALSE(controller().approveAndUploadDocumentToCloud());
        EXPECT_FALSE(controller().revertChangesInDocument());
        EXPECT_TRUE(log.contains("DocumentController: cannot approve and upload document to server, it is not the "
                                 "current order's planning."));
        EXPECT_TRUE(log.contains(
            "DocumentController: cannot revert changes in document, it is not the current order's planning."));
        EXPECT_TRUE(shell.service.getApprovals().empty());
    }

    // Saving the file's planning changes the file, not the recent order's project.
    startSaving();
    EXPECT_EQ(run([&] { return controller().saveDocumentToFile(); }), std::vector<bool>{true});
    // The save went to the file's own path. Marking the recent order would later offer to revert
    // an order that was not changed.
    EXPECT_FALSE(recent->isProjectFileModified());
    document().setModified(false);
}

// Checks the title without a document and with one from a file: the name is the file's without its
// extension, so "case.01.vantorel" gives "case.01". Titles of orders are checked where orders are
// opened.
TEST_F(DocumentControllerTest, DocumentNameOfAFileAnOrderAndNothing)
{
    controller().updateDocumentName();
    EXPECT_EQ(shell.window().windowTitle(), QStringLiteral("VANTOREL Editor")) << "no document, no name";
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    EXPECT_EQ(shell.window().windowTitle(), QStringLiteral("case.01 - VANTOREL Editor"));
}

// Opening.

TEST_F(DocumentControllerTest, OpeningRoadsRunTheirStepsInOrder)
{
    // The three parts build on one another: the first signs the user in and leaves a planning
    // open, the second finds both, and the third opens a file over the order. They cannot be
    // reordered without changing the expected steps.
    useAccount();
    {
        SCOPED_TRACE("a user new to the update checker");
        TestSupport::LogCapture4cplus log;
        EXPECT_EQ(run([&] { return controller().openDocumentFromCloud(order_id); }), std::vector<bool>{true});
        // A user whom the update checker does not know brings the longest road: after the sign-in
        // the user is set and updates are checked before the orders are synchronised.
        EXPECT_EQ(steps(log),
                  (QStringList{"sign in", "set user", "check for updates", "synchronise", "retrieve", "open file"}));
        EXPECT_TRUE(document().isOpened());
        EXPECT_EQ(shell.orders().getUserId(), QString::fromLatin1(Subject));
        ASSERT_TRUE(shell.orders().getOrder());
        EXPECT_EQ(shell.orders().getOrder()->getId(), order_id);
        EXPECT_EQ(shell.window().windowTitle(), QStringLiteral("Order 42 - Approval required - VANTOREL Editor"));
        EXPECT_EQ(shell.window().getCurrentPage(), shell.window().getDocumentPage());
    }
    {
        SCOPED_TRACE("with a planning open, the same user");
        // An order under review shows no status in the title, while the one waiting for approval
        // does: "Order 43" against "Order 42 - Approval required".
        serveOrder(QStringLiteral("43"), QStringLiteral("InReview"));
        TestSupport::LogCapture4cplus log;
        // Clears what the first opening requested, so the request for the status found below
        // belongs to the second.
        shell.service.clearRecord();
        EXPECT_EQ(run([&] { return controller().openDocumentFromCloud(QStringLiteral("43")); }),
                  std::vector<bool>{true});
        // The sign-in runs again, but the user stays the same, so neither "set user" nor "check
        // for updates" appears.
        EXPECT_EQ(steps(log), (QStringList{"close", "sign in", "synchronise", "retrieve", "open file"}));
        EXPECT_EQ(shell.window().windowTitle(), QStringLiteral("Order 43 - VANTOREL Editor"));
        QStringList approvalRequests;
        for (const TestSupport::RecordedRequest& request : shell.service.getRequests(QStringLiteral("approval")))
            approvalRequests << request.path;
        EXPECT_TRUE(approvalRequests.contains(QStringLiteral("/Api/Approval/GetStatus")));
    }
    {
        SCOPED_TRACE("from a file with a planning open");
        TestSupport::LogCapture4cplus log;
        EXPECT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
        // A planning from a file belongs to no account, so the user is signed out between the
        // close and the opening; "set user" is the change to nobody.
        EXPECT_EQ(steps(log), (QStringList{"close", "sign out", "set user", "open file"}));
        EXPECT_TRUE(shell.orders().getUserId().isEmpty());
        EXPECT_FALSE(shell.authorization().getAccessToken().isValid());
        EXPECT_EQ(shell.window().windowTitle(), QStringLiteral("case.01 - VANTOREL Editor"));
    }
}

// The update check depends on the updater's user and not on the manager's: the orders manager gets
// a new user here and still no check runs, because the updater was told of the subject before. Its
// token plays no part.
TEST_F(DocumentControllerTest, FromTheServiceForAUserTheUpdaterKnowsThereIsNoUpdateCheck)
{
    useAccount();
    shell.updater().setUser(QString::fromLatin1(Subject), QStringLiteral("earlier"));
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(run([&] { return controller().openDocumentFromCloud(order_id); }), std::vector<bool>{true});
    EXPECT_EQ(steps(log), (QStringList{"sign in", "set user", "synchronise", "retrieve", "open file"}));
}

// The sign-out runs even when nobody is signed in. There is no "set user" step, since the user was
// already empty and nothing changed.
TEST_F(DocumentControllerTest, AFileOpenedWithNobodySignedInStillSignsOutAndSetsNoOrder)
{
    TestSupport::LogCapture4cplus log;
    EXPECT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    EXPECT_EQ(steps(log), (QStringList{"sign out", "open file"}));
    EXPECT_EQ(shell.orders().getOrder(), nullptr);
}

// One failure of an open road: what prepares it (it may give the file to open), whether the planning comes from
// the service, and the messages the user sees.
struct OpenFailure
{
    // Names the case in the test's name, so it may hold only letters, digits and underscores and
    // has to be unique in the suite.
    const char* name;
    // Runs before the opening and returns the path to open. For a case from the service the path
    // is not opened, but it can still serve as the %1 of the cause.
    std::function<QString(DocumentControllerTest&)> prepare;
    bool fromService;
    QStringList messages;
    // What the message shows below its text; empty for nothing.
    QString cause = QString();
};

// Tells googletest to print a case by its name; without it the report would show the bytes of the
// structure.
void PrintTo(const OpenFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class OpenFailures : public DocumentControllerTest, public testing::WithParamInterface<OpenFailure>
{
};

// Every case goes the same way: prepare, open, reject the message if one comes, and compare. In
// the end no planning is open and the start page is in front, whatever failed.
TEST_P(OpenFailures, ShowTheirMessageAndEndWithFalse)
{
    const OpenFailure& c = GetParam();
    const QString filePath = c.prepare(*this);
    MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
    const std::vector<bool> results = run([&] {
        // A case from the service opens order 42, and the others open the path that prepare
        // returned, which may be empty on purpose.
        return c.fromService ? controller().openDocumentFromCloud(order_id)
                             : controller().openDocumentFromFile(filePath);
    });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), c.messages);
    if (!recorder.dialogs().empty()) {
        // The message holds its cause as rich text. Turned back into plain text it can be compared
        // with the sentence a user reads, and characters of mark-up in a path would show up as a
        // difference.
        const QString shown = QTextDocumentFragment::fromHtml(recorder.dialogs().front().informativeText).toPlainText();
        EXPECT_EQ(
            shown.toStdString(),
            (c.cause.contains(QLatin1String("%1")) ? QString(c.cause).replace(QStringLiteral("%1"), filePath) : c.cause)
                .toStdString());
    }
    EXPECT_FALSE(document().isOpened());
    EXPECT_EQ(shell.window().getCurrentPage(), shell.window().getStartPage());
}

// A copy of the sample as a write into it that died leaves it: its pages written in part, its journal beside it.
QString interruptedSample(DocumentControllerTest& t, const QString& name)
{
    const QString path = t.shell.copySample(name);
    // The helper only returns the bytes of the two files, so they are written here: the
    // half-written pages over the copy, and the journal under the planning's name with "-journal"
    // added. Each stream is closed at the end of its statement, so both files are complete on
    // return.
    const TestSupport::InterruptedWrite write = TestSupport::interruptWrite(QFile::encodeName(path).toStdString());
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << write.database;
    std::ofstream(QFile::encodeName(path + QStringLiteral("-journal")).toStdString(), std::ios::binary)
        << write.journal;
    return path;
}

// The name of a Unix socket bound at the path and closed again: what a program serving there leaves in a folder.
QString socketAt(const QString& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The address has a short fixed field for the path. A longer path would be cut, and the socket
    // would appear under another name than the one returned.
    EXPECT_LT(std::size_t(native.size()), sizeof address.sun_path);
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    // Binding creates the name in the folder, and closing the socket does not remove it. What
    // stays is a path that exists but cannot be opened as a file.
    EXPECT_EQ(0, ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    ::close(socket);
    return path;
}

// The result is empty because the cases that use it open an order, for which the path is not read.
QString signedInUser(DocumentControllerTest& t)
{
    t.useAccount();
    return QString();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, OpenFailures,
    testing::Values(
        // The sample account gets no second try on the sign-in form, so the refusal reaches the sequence.
        OpenFailure{"RefusedSignIn",
                    [](DocumentControllerTest& t) {
                        // The account exists with its right password, so the refusal is due to the
                        // wrong password that is handed over next and not to an unknown user.
                        t.shell.service.addUser(QString::fromLatin1(SampleUsername),
                                                QString::fromLatin1(SamplePassword),
                                                QString::fromLatin1(SampleSubject));
                        t.useAccount(QString::fromLatin1(SampleUsername), QStringLiteral("wrong-password-1"));
                        return QString();
                    },
                    true,
                    {"DM-2"}},
        OpenFailure{"RetrievalCode1RefusedConnection",
                    [](DocumentControllerTest& t) {
                        signedInUser(t);
                        t.shell.service.injectFault(QStringLiteral("approval"),
                                                    TestSupport::ServiceFault::closeBeforeReply(), 2);
                        return QString();
                    },
                    true,
                    {"OM-1"}},
        OpenFailure{"RetrievalCode2UnknownOrder",
                    [](DocumentControllerTest& t) {
                        signedInUser(t);
                        // The service knows the order, but the approval request is answered with
                        // 404. The user sees the same message OM-2 as for the reply 500 in the
                        // test of "Try again".
                        t.shell.service.injectFault(QStringLiteral("approval"), TestSupport::ServiceFault::reply(404));
                        return QString();
                    },
                    true,
                    {"OM-2"}},
        OpenFailure{"RetrievalCode3CacheNotWritable",
                    [](DocumentControllerTest& t) {
                        signedInUser(t);
                        // A folder with something in it stands where the download would write its
                        // temporary file, so the file cannot be created or put in its place.
                        EXPECT_TRUE(QDir().mkpath(t.ordersFile(QStringLiteral("42.tmp/inside"))));
                        return QString();
                    },
                    true,
                    {"OM-3"}},
        // Trying again would meet the same refusal: the message names the folder and why, and offers no retry.
        OpenFailure{"RetrievalIntoARefusedOrdersFolder",
                    [](DocumentControllerTest& t) {
                        signedInUser(t);
                        const QString orders = Core::PathProvider::getDataDirectoryPath(QStringLiteral("Orders"));
                        // A link of the user's that leads to no folder: refused whoever runs the test.
                        QFile elsewhere(t.shell.path(QStringLiteral("elsewhere")));
                        EXPECT_TRUE(elsewhere.open(QIODevice::WriteOnly));
                        // The real folder has to go first, because a link cannot be created under
                        // a name that is taken. The folder's path is returned since the cause
                        // names it.
                        QDir(orders).removeRecursively();
                        EXPECT_TRUE(QFile::link(elsewhere.fileName(), orders));
                        return orders;
                    },
                    true,
                    {"OM-9"},
                    QStringLiteral("%1 is not a folder.")},
        OpenFailure{"LoadingCode0DamagedFile",
                    [](DocumentControllerTest& t) {
                        const QString path = t.shell.path(QStringLiteral("damaged.vantorel"));
                        QFile file(path);
                        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                        file.write("this is no project file");
                        return path;
                    },
                    false,
                    {"OM-6"},
                    "The file %1 is not a planning file, or it was encrypted with another key."},
        OpenFailure{"LoadingAFileThatDoesNotExist",
                    [](DocumentControllerTest& t) { return t.shell.path(QStringLiteral("missing.vantorel")); },
                    false,
                    {"OM-10"},
                    QStringLiteral("The file %1 does not exist.")},
        OpenFailure{"LoadingAFolder",
                    [](DocumentControllerTest& t) {
                        const QString path = t.shell.path(QStringLiteral("folder.vantorel"));
                        EXPECT_TRUE(QDir().mkpath(path));
                        return path;
                    },
                    false,
                    {"OM-10"},
                    QStringLiteral("%1 is a folder, not a planning file.")},
        OpenFailure{"LoadingAFifo",
                    [](DocumentControllerTest& t) {
                        const QString path = t.shell.path(QStringLiteral("fifo.vantorel"));
                        // Opening a fifo to read normally waits for a writer, and none comes here.
                        // That the case ends with a message shows that the file's kind is looked
                        // at first.
                        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                        return path;
                    },
                    false,
                    {"OM-10"},
                    QStringLiteral("%1 is not a regular file.")},
        OpenFailure{"LoadingAnEmptyPath",
                    [](DocumentControllerTest&) { return QString(); },
                    false,
                    {"OM-10"},
                    QStringLiteral("No file was named.")},
        OpenFailure{"LoadingASocket",
                    [](DocumentControllerTest& t) { return socketAt(t.shell.path(QStringLiteral("socket.vantorel"))); },
                    false,
                    {"OM-10"},
                    QStringLiteral("The file %1 cannot be read: it is a socket or a device, not a file.")},
        // A journal of another planning's unfinished write beside this one: nothing is wrong with the planning.
        OpenFailure{
            "LoadingBesideAnotherPlanningsJournal",
            [](DocumentControllerTest& t) {
                // The planning to be opened is an untouched copy of the sample. Only the journal
                // beside it comes from another planning, so the refusal cannot be due to the
                // planning's content.
                const QString path = t.shell.copySample(QStringLiteral("beside.vantorel"));
                const QString other = t.shell.path(QStringLiteral("other.vantorel"));
                {
                    // The inner scope closes the writer, so the other planning is complete on disk
                    // before its write is interrupted below.
                    auto writer = TestSupport::ProjectFileWriter::createFile(other.toStdString());
                    TestSupport::PlanningWriter planning(writer);
                    planning.add(TestSupport::makePatient(TestSupport::idNumber(1)));
                    planning.finish();
                }
                std::ofstream(QFile::encodeName(path + QStringLiteral("-journal")).toStdString(), std::ios::binary)
                    << TestSupport::interruptWrite(QFile::encodeName(other).toStdString()).journal;
                return path;
            },
            false,
            {"OM-10"},
            QStringLiteral("The planning %1 cannot be opened with the unfinished change that %1-journal beside "
                           "it holds applied to it: the change may belong to another file. Neither file was "
                           "changed; move %1-journal away to open the planning.")},
        // The recovery of its own journal needs the planning's lock, which another program holds past the patience.
        OpenFailure{"LoadingWhileAnotherProgramHoldsThePlanning",
                    [](DocumentControllerTest& t) {
                        const QString path = interruptedSample(t, QStringLiteral("held.vantorel"));
                        // The lock is kept in the fixture, because it has to be held after this
                        // function returns and until the test ends.
                        t.heldPlanning = Utilities::PlanningLock::acquire(path, std::chrono::milliseconds(0), {});
                        EXPECT_EQ(Utilities::PlanningLock::State::Held, t.heldPlanning.state());
                        t.controller().setLoader(
                            [](const QString& file, Model::Document& target, std::shared_ptr<Core::IProgress> p) {
                                Loading::internal::OpeningOptions options;
                                // A patience of 300 milliseconds keeps the test short: the loader
                                // gives up on the lock after that time and reports who holds the
                                // planning.
                                options.lockPatience = std::chrono::milliseconds(300);
                                return Loading::internal::load(file, target, std::move(p),
                                                               &Loading::internal::createDocumentBuilder, options);
                            });
                        return path;
                    },
                    false,
                    {"OM-10"},
                    QStringLiteral("Another program holds the planning %1 (for example while opening or saving it). "
                                   "Try again when it has released it.")},
        OpenFailure{"LoadingAReadOnlyPlanningBesideItsJournal",
                    [](DocumentControllerTest& t) {
                        const QString path = interruptedSample(t, QStringLiteral("read-only.vantorel"));
                        // The mode is changed last, as both files have to be written first. The
                        // copy can then still be read but not written, so its own journal cannot
                        // be applied.
                        EXPECT_EQ(0, ::chmod(QFile::encodeName(path).constData(), 0444));
                        return path;
                    },
                    false,
                    {"OM-10"},
                    // Its own journal, without which it does not open: moving the journal away would not help, and
                    // nobody may apply the change while no one may write the planning.
                    QStringLiteral("The planning %1 is read-only, and %1-journal beside it holds an unfinished change "
                                   "of it, which applies only to a planning that may be written. Neither file was "
                                   "changed; make the planning writable to open it with that change applied.")},
        OpenFailure{"LoadingCode1UnevenSlices",
                    [](DocumentControllerTest& t) {
                        const QString path = t.shell.path(QStringLiteral("uneven.vantorel"));
                        auto writer = TestSupport::ProjectFileWriter::createFile(path.toStdString());
                        TestSupport::PlanningWriter planning(writer);
                        // The slices lie at 0.0, 0.5 and 1.2, so the distances are 0.5 and 0.7.
                        // The file itself is well formed; it is the content that the loader
                        // refuses, hence OM-7 and not OM-6.
                        planning.add(TestSupport::makeScan(writer, TestSupport::idNumber(1), {0.0, 0.5, 1.2}));
                        planning.finish();
                        return path;
                    },
                    false,
                    {"OM-7"},
                    QStringLiteral("The planning %1 cannot be read.")},
        OpenFailure{"LoadingCode2",
                    [](DocumentControllerTest& t) {
                        t.controller().setLoader(
                            [](const QString&, Model::Document&, std::shared_ptr<Core::IProgress> p) {
                                // The loader is replaced, since no sample file brings up this
                                // code. It sets no error message, so the cause below the message
                                // stays empty.
                                p->setErrorCode(Loading::InternalError);
                                return false;
                            });
                        return t.shell.copySample(QStringLiteral("case.01.vantorel"));
                    },
                    false,
                    {"OM-5"}},
        OpenFailure{"LoaderThrows",
                    [](DocumentControllerTest& t) {
                        t.controller().setLoader(
                            [](const QString&, Model::Document&, std::shared_ptr<Core::IProgress> p) -> bool {
                                // The code set before the exception decides the message, so a
                                // loader that throws shows the same OM-5 as one that returns
                                // false.
                                p->setErrorCode(Loading::InternalError);
                                throw std::runtime_error("loader failed");
                            });
                        return t.shell.copySample(QStringLiteral("case.01.vantorel"));
                    },
                    false,
                    {"OM-5"}},
        OpenFailure{"CancelDuringLoading",
                    [](DocumentControllerTest& t) {
                        t.controller().setLoader(
                            [](const QString&, Model::Document&, std::shared_ptr<Core::IProgress> p) {
                                // A cancel is a failure without a message: the list of expected
                                // ids is empty, while the opening still ends with false.
                                p->setCanceled(true);
                                return false;
                            });
                        return t.shell.copySample(QStringLiteral("case.01.vantorel"));
                    },
                    false,
                    {}}),
    [](const testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.name); });

// The cause stands in the message box below the message's own text, which stays as declared; a name with
// characters of mark-up shows as it is. A file of no format at all says so too, and a planning at a path longer than
// the store opens is refused for its path, not taken for invalid data.
TEST_F(DocumentControllerTest, TheCauseOfAFailedOpenIsShownBelowTheMessage)
{
    const QString missing = shell.path(QStringLiteral("<b>missing</b> & gone.vantorel"));
    const QString random = shell.path(QStringLiteral("random.vantorel"));
    {
        // A fixed seed gives the same bytes in each run, so the file is either a planning file in
        // every run or in none.
        QRandomGenerator generator(300);
        QByteArray bytes(300 * 1024, '\0');
        // The generator fills whole 32-bit values: 300 * 1024 bytes are 307200, which makes 76800
        // of them with no byte left over.
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(random);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Another user of a shared folder may put a link beside a planning, at its journal's name.
    const QString linked = shell.copySample(QStringLiteral("linked.vantorel"));
    ASSERT_TRUE(QFile::link(random, linked + QStringLiteral("-journal")));
    // At a path a byte longer than the planning store opens (504 bytes), in nested folders.
    ASSERT_TRUE(QDir().mkpath(shell.path(QStringLiteral("deep"))));
    QString tooLong = QFileInfo(shell.path(QStringLiteral("deep"))).canonicalFilePath();
    // Folders of 200 characters and a slash are added while more than 250 bytes are missing. At
    // most 250 are then left for the last part, which keeps the file's name below the usual limit
    // of 255.
    while (505 - tooLong.size() > 250)
        tooLong += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(tooLong));
    // Fills up to exactly 505: one for the slash, nine for ".vantorel" and the rest in p. From 300
    // bytes that makes 195 letters, and 300 + 1 + 195 + 9 is 505.
    tooLong += QLatin1Char('/') + QString(505 - tooLong.size() - 1 - 9, QLatin1Char('p')) + QStringLiteral(".vantorel");
    ASSERT_EQ(QFile::encodeName(tooLong).size(), 505);
    ASSERT_TRUE(QFile::copy(shell.copySample(QStringLiteral("deep.vantorel")), tooLong));
    const QString refused = QStringLiteral("VANTOREL Editor cannot open the planning now.");
    const QString invalid = QStringLiteral("The planning contains invalid data.");
    const struct
    {
        const char* name;
        QString path;
        QString cause;
        // The message and what its own text says: the opening's refusal, or a planning whose content is unreadable.
        const char* id;
        // Refers to one of the two texts above, which have to outlive the table.
        const QString& headline;
    } cases[] = {
        {"Missing", missing, "The file " + missing + " does not exist.", "OM-10", refused},
        {"RandomBytes", random, "The file " + random + " is not a planning file, or it was encrypted with another key.",
         "OM-6", invalid},
        {"LinkBeside", linked,
         linked + "-journal beside the planning is a link, which could lead the planning's data into another file.",
         "OM-10", refused},
        {"PathTooLong", tooLong,
         "The path of the file " + tooLong +
             " is too long to open: it may be at most 504 bytes long. Move the planning to a folder with a shorter "
             "path, or give it a shorter name.",
         "OM-10", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture;
        QImage causePicture;
        QString text;
        // Runs while the message is open, so the pictures are taken of the real dialog. The label
        // is looked up by the object name that Qt gives the informative text of a message box.
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            if (auto* label =
                    dialog.findChild<UiCommons::WrappingLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
                // The label is drawn from the event loop, so the picture is taken again until it
                // holds enough ink; a single grab could catch it still empty.
                causePicture = TestSupport::grabWidgetUntil(
                    *label, [](const QImage& shot) { return darkPixels(shot) > 200 && shot.width() > 200; });
                text = label->text();
            }
            picture = dialog.grab().toImage();
            ModalDialogDriver::reject(dialog);
        });
        EXPECT_EQ(run([&] { return controller().openDocumentFromFile(c.path); }), std::vector<bool>{false});
        ASSERT_EQ(recorder.ids(), QStringList{QString::fromLatin1(c.id)});
        EXPECT_TRUE(recorder.dialogs().front().text.contains(c.headline))
            << recorder.dialogs().front().text.toStdString();
        QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
        picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiOpenFailureCause%1.png").arg(c.name));
        // The label's own text is mark-up. Compared as plain text, the name "<b>missing</b> &
        // gone.vantorel" has to come out letter by letter, which it would not if it had been put
        // in without escaping.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(text).toPlainText().toStdString(), c.cause.toStdString());

        // Written in dark text: at least a line's worth of dark pixels on the light background.
        ASSERT_FALSE(causePicture.isNull());
        EXPECT_GT(darkPixels(causePicture), 200) << "the cause is drawn";
        EXPECT_GT(causePicture.width(), 200);
    }
}

// In a German session the cause below a refused opening is German, the system's reason included: none of the
// system's English text is left in it.
TEST_F(DocumentControllerTest, TheCauseOfARefusedOpeningIsInTheUsersLanguage)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("de-de.qm"), QStringLiteral(SHELLUI_TRANSLATIONS_DIR)));
    QCoreApplication::installTranslator(&german);
    // Takes the translator out again however the test ends, also when an assertion leaves it
    // early; the tests that follow expect English.
    const auto englishAgain = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
    const QString unreadable = shell.copySample(QStringLiteral("unreadable.vantorel"));
    TestSupport::setModeOf(QFile::encodeName(unreadable).toStdString(), 0);
    // Root reads every file: the opening's checks run on the loading thread, whose file system ids make them another
    // user's there. A test run by another user cannot read the file anyway.
    const DocumentController::LoaderFunction asAnotherUser = [](const QString& file, Model::Document& target,
                                                                std::shared_ptr<Core::IProgress> p) {
        // Holds for this call only and is made inside the loader, because the change of user
        // applies to the thread that runs it, which is the loading thread.
        const TestSupport::ActingAsAnotherUser colleague;
        return Loading::load(file, target, std::move(p));
    };
    const struct
    {
        const char* name;
        QString path;
        // A null loader stands for the controller's own, so only the last case replaces it.
        DocumentController::LoaderFunction loader;
        QString cause;
        // The system's own words and the catalogue's English for the reason, neither of which may show.
        int code;
        const char* english;
    } cases[] = {
        {"a socket", socketAt(shell.path(QStringLiteral("socket.vantorel"))), nullptr,
         QStringLiteral("Die Datei %1 kann nicht gelesen werden: es ist ein Socket oder ein Gerät, keine Datei."),
         ENXIO, "it is a socket or a device, not a file"},
        {"a name longer than the file system allows",
         shell.path(QString(300, QLatin1Char('n')) + QStringLiteral(".vantorel")), nullptr,
         QStringLiteral("Die Datei %1 kann nicht gelesen werden: der Name ist zu lang."), ENAMETOOLONG,
         "its name is too long"},
        {"a planning this user may not read", unreadable, asAnotherUser,
         QStringLiteral("Die Datei %1 kann nicht gelesen werden: Zugriff verweigert."), EACCES, "permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller().setLoader(c.loader);
        MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
        EXPECT_EQ(run([&] { return controller().openDocumentFromFile(c.path); }), std::vector<bool>{false});
        ASSERT_EQ(recorder.ids(), QStringList{"OM-10"});
        const QString shown = QTextDocumentFragment::fromHtml(recorder.dialogs().front().informativeText).toPlainText();
        EXPECT_EQ(shown.toStdString(), c.cause.arg(c.path).toStdString());
        // Compared without regard to case, as the system's text could stand at the start of a
        // sentence or within it.
        EXPECT_FALSE(shown.contains(QString::fromLocal8Bit(std::strerror(c.code)), Qt::CaseInsensitive));
        EXPECT_FALSE(shown.contains(QLatin1String(c.english)));
        EXPECT_FALSE(shown.contains(QLatin1String("cannot be read")));
    }
    // Gives the controller its own loader back; the loop leaves the last case's in place.
    controller().setLoader(nullptr);
}

// Where a control lies in the window, as far as its parents let it show (a row scrolled out of the side panel does
// not).
QRect shownArea(const QWidget& control, const QWidget& window)
{
    // Starts with the control's full rectangle in window coordinates and cuts it down to each
    // parent in turn. A control 20 pixels high whose parent ends 10 pixels below its top comes out
    // 10 high, and one scrolled away altogether comes out empty.
    QRect area(control.mapTo(&window, QPoint(0, 0)), control.size());
    // Ends at the window, whose own rectangle is not cut against. All rectangles are in its
    // coordinates, so they can be compared with one another.
    for (const QWidget* parent = control.parentWidget(); parent && parent != &window; parent = parent->parentWidget())
        area &= QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size());
    return area;
}

// The notice of a planning opened from a journal that could not be removed, in the session's language, as the opening
// words it.
QString journalNoticeOf(const QString& path)
{
    // Four values are filled in by one call, so a percent sign in a path is not taken for a place
    // to fill. The path comes once by itself and three times as the journal's, which makes the
    // four mentions. The text is translated at the call, so the language has to be installed
    // before.
    return QCoreApplication::translate("QObject", "The planning %1 was opened with the unfinished change that %2 "
                                                  "beside it held applied to it, but %2 cannot be removed: %3. The "
                                                  "planning cannot be saved while %2 lies beside it: ask %4, its "
                                                  "owner, to remove it.")
        .arg(path, path + QStringLiteral("-journal"), QStringLiteral("permission denied"), QStringLiteral("bob"));
}

// What the user must know of a planning that opened (its journal could not be removed) shows as a warning bar that
// takes its own place at the bottom of the document page, in English and in German, in a narrow and a wider window:
// the views and the side panel give way, so that it covers none of their controls, and every line of it is whole (in
// the band or scrolled into it), the planning's name of 200 bytes without a space wrapping within the page in each of
// its four mentions. Its hide button gives the room back; the next planning comes without it. The window is written to
// the test output.
TEST_F(DocumentControllerTest, ANoticeOfAnOpenedPlanningTakesItsOwnPlaceAndShowsWhole)
{
    ShellUi::MainWindow& window = shell.window();
    QWidget* page = window.getDocumentPage();
    // Replacing one letter by one underscore keeps the 191 characters, and ".vantorel" adds nine,
    // which makes 200.
    const QString name = QString(191, QLatin1Char('n')).replace(10, 1, QLatin1Char('_')) + QStringLiteral(".vantorel");
    ASSERT_EQ(name.toUtf8().size(), 200);
    const QString path = shell.copySample(name);
    const QString journal = path + QStringLiteral("-journal");
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("de-de.qm"), QStringLiteral(SHELLUI_TRANSLATIONS_DIR)));
    const auto englishAgain = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    const struct
    {
        const char* language;
        int width;
    } cases[] = {{"English", 1000}, {"English", 1200}, {"German", 1000}, {"German", 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        // Installed before the notice is worded and before the planning opens. The end of each
        // round takes it out again, so the rounds do not depend on their order in the table.
        if (QLatin1String(c.language) == QLatin1String("German"))
            QCoreApplication::installTranslator(&german);
        // Narrower than the window's own minimum, as a window manager fits it into a screen of 1024 pixels.
        window.setMinimumWidth(std::min(window.minimumWidth(), c.width));
        window.showNormal();
        window.resize(c.width, 800);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return window.width() == c.width; }));
        const QString notice = journalNoticeOf(path);
        // Loads the sample for real and then leaves a message in the progress although the load
        // succeeded. That combination is what the controller shows as a notice and not as a
        // failure.
        controller().setLoader(
            [&notice](const QString& file, Model::Document& target, std::shared_ptr<Core::IProgress> p) {
                const bool opened = Loading::load(file, target, p);
                p->setErrorMessage(notice);
                return opened;
            });
        TestSupport::LogCapture4cplus log;
        MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
        ASSERT_TRUE(openFile(path));
        EXPECT_TRUE(recorder.ids().isEmpty()) << "no message box";
        EXPECT_TRUE(log.contains("DocumentController: the planning opened with a notice: " + notice.toStdString()));
        ASSERT_EQ(window.getCurrentPage(), page);
        // The pointer follows the bar's life and becomes null when the bar is deleted, which the
        // end of the round checks.
        const QPointer<QWidget> bar = window.property("document_notice").value<QWidget*>();
        ASSERT_FALSE(bar.isNull());
        EXPECT_EQ(bar->property("type").toString(), QStringLiteral("warning"));
        auto* label = bar->property("label").value<QWidget*>();
        EXPECT_EQ(label->property("text").toString(), notice);
        // Laid out: at the page's foot, as wide as the page, with room for every line or as high as it may be.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] {
            // The bar is placed by the page's layout after the opening has ended. Its height is
            // right when the label has the height its text needs at this width, or when the band
            // has reached its limit and the rest is scrolled.
            return bar->isVisible() && bar->width() == page->width() &&
                   bar->geometry().bottom() == page->height() - 1 &&
                   (label->height() >= label->heightForWidth(label->width()) || bar->height() == bar->maximumHeight());
        }));
        EXPECT_EQ(window.property("notification_widget").value<QWidget*>(), nullptr) << "no overlay";

        // Every line whole: no glyph cut at the label's right edge, and its text drawn.
        const auto cutAtTheRightEdge = [&](const QImage& picture) {
            // Looks at the label's last column of pixels only. A letter that reaches beyond the
            // label leaves ink there, while a line that was wrapped in time leaves it empty.
            const QRect labelArea = shownArea(*label, window);
            int cut = 0;
            for (int y = labelArea.top(); y <= labelArea.bottom(); ++y)
                cut += qGray(picture.pixel(labelArea.right(), y)) < 0x80 ? 1 : 0;
            return cut;
        };
        const auto inkOfTheLabel = [&](const QImage& picture) {
            // Counts dark pixels in the part of the label that shows, so text scrolled out of the
            // band does not help the count.
            return darkPixels(picture.copy(shownArea(*label, window)));
        };
        const QImage picture = TestSupport::grabWidgetUntil(
            window, [&](const QImage& shot) { return cutAtTheRightEdge(shot) == 0 && inkOfTheLabel(shot) > 1000; });
        picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiOpeningNotice%1%2.png")
                         .arg(QLatin1String(c.language))
                         .arg(c.width));
        // Cut down to what the parents show: if it is as large as the bar itself, no part of the
        // bar lies outside the page.
        const QRect barArea = shownArea(*bar, window);
        EXPECT_EQ(barArea.size(), bar->size()) << "the whole bar shows";

        // It covers none of the controls of the views and of the side panel's measurements.
        ShellUi::ClippingModeWidget* clipping = window.getClippingModeWidget();
        QList<const QWidget*> controls = {clipping->getAxialClippingModeButton(),
                                          clipping->getCrossSectionalClippingModeButton()};
        for (const char* control :
             {"left_view_brightness_slider", "left_view_contrast_slider", "left_view_slice_scrollbar",
              "right_view_brightness_slider", "right_view_contrast_slider", "right_view_slice_scrollbar"})
            controls.append(window.property(control).value<QWidget*>());
        int measurementButtons = 0;
        for (const QWidget* row : window.property("side_panel").value<QWidget*>()->findChildren<QWidget*>()) {
            // The rows of measurements are told from the panel's other widgets by having this
            // property, without naming their class.
            if (!row->property("remove_button").isValid())
                continue;
            for (const char* button : {"remove_button", "visibility_button"}) {
                controls.append(row->property(button).value<QWidget*>());
                ++measurementButtons;
            }
        }
        // One measurement brings two buttons, its remove button and its visibility button. Without
        // this check, a panel with no rows would pass the test of covered controls unseen.
        EXPECT_GE(measurementButtons, 2) << "the sample's measurement";
        int shown = 0;
        for (const QWidget* control : controls) {
            // Not every view is shown in the current layout, and a hidden control cannot be
            // covered. The count below makes sure that enough of them were really compared.
            if (!control->isVisible())
                continue;
            ++shown;
            EXPECT_FALSE(shownArea(*control, window).intersects(barArea))
                << control->objectName().toStdString() << " is covered";
        }
        EXPECT_GE(shown, 7) << "the cross-sectional view's sliders and slice bar, the layout buttons, a measurement";

        // No run wider than the label.
        EXPECT_LE(label->minimumSizeHint().width(), label->width());
        EXPECT_EQ(cutAtTheRightEdge(picture), 0) << "text cut at the label's right edge";
        EXPECT_GT(inkOfTheLabel(picture), 1000) << "its text is drawn";

        // Hidden by its button: the views take the room back.
        QWidget* hide = bar->property("button").value<QWidget*>();
        // The button has to lie inside the bar before it is clicked, or the click could hit
        // another place than the user sees.
        ASSERT_TRUE(barArea.contains(shownArea(*hide, window)));
        QTest::mouseClick(hide, Qt::LeftButton);
        EXPECT_TRUE(TestSupport::runEventLoopUntil([&] {
            // The views are back when the lower edge of their container meets the lower edge of
            // the page.
            const QWidget* views = window.property("left_view_widget").value<QWidget*>()->parentWidget();
            return !bar->isVisible() && views->mapTo(page, QPoint(0, views->height())).y() == page->height();
        }));

        // The next planning opens plainly: the notice went with the planning it was about.
        controller().setLoader(nullptr);
        ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("plain.vantorel"))));
        // The pointer was not cleared by the test, so null means that the old bar was deleted, not
        // only hidden.
        EXPECT_TRUE(bar.isNull()) << "nothing holds it any longer";
        EXPECT_EQ(window.property("document_notice").value<QWidget*>(), nullptr);
        // Also called in the English rounds, where it does nothing, because the translator is not
        // installed then.
        QCoreApplication::removeTranslator(&german);
    }
}

// Gives the window the size, smaller than its own minimum too, as a window manager fits it into a small screen. The
// platform's restoring of the normal geometry can undo a resize made just after leaving the maximised state, so the
// resize is repeated until the window and its platform window agree twice in a row.
bool giveWindowSize(QWidget& window, const QSize& size)
{
    // Lowers the minimum only in the direction where it exceeds the wanted size: a minimum of 1100
    // by 700 and a size of 1024 by 768 give 1024 by 700. Without it resize() would stop at the old
    // minimum.
    window.setMinimumSize(window.minimumSize().boundedTo(size));
    window.showNormal();
    int agreed = 0;
    return TestSupport::runEventLoopUntil([&] {
        // The widget and its platform window are compared separately, since one can have the new
        // size while the other still has the old. One mismatch sets the count back to 0, so the
        // two matching looks have to follow each other.
        if (window.size() == size && window.windowHandle()->geometry().size() == size)
            return ++agreed >= 2;
        agreed = 0;
        window.resize(size);
        return false;
    });
}

// A planning's path of 1,450 characters, longer than the loader opens, in folders of 240 (a name has no more than 255).
QString pathOf1450Characters(ShellUiTest::ShellHarness& shell)
{
    // Each round adds 241 characters, until at least 1200 are reached and at most 1440. The name
    // then fills the rest: from 1440 it is one letter and ".vantorel", from 1200 it is 241 letters
    // and the extension, 250 in all. The path is only text for the notice; no file is created.
    QString path = shell.path(QStringLiteral("plannings/"));
    while (path.size() + 250 < 1450)
        path += QString(240, QLatin1Char('f')) + QLatin1Char('/');
    return path + QString(1450 - path.size() - 9, QLatin1Char('n')) + QStringLiteral(".vantorel");
}

// The notice names its planning four times: a planning's path of some 1,450 characters would give it most of a small
// window. It keeps to a third of the page, also when the window shrinks under it, and its text scrolls within it by the
// wheel, up to its first line and down to its last sentence, while the views and the side panel's measurements keep
// their room. A short notice shows whole, as high as its text and without a scroll bar. The window is written to the
// test output.
TEST_F(DocumentControllerTest, ALongNoticeScrollsWithinAThirdOfThePageAndAShortOneShowsWhole)
{
    ShellUi::MainWindow& window = shell.window();
    QWidget* page = window.getDocumentPage();
    // The sample opens, with the notice of a planning of 1,450 characters.
    const QString longPath = pathOf1450Characters(shell);
    ASSERT_EQ(longPath.size(), 1450);
    const QString shortPath = shell.copySample(QStringLiteral("short.vantorel"));
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    const struct
    {
        const char* name;
        // Only the notice's wording uses this path. The file that opens is the short one in both
        // rounds.
        const QString& path;
        bool scrolls;
    } notices[] = {{"Long", longPath, true}, {"Short", shortPath, false}};
    // Opened in the larger window, which then shrinks.
    const QSize sizes[] = {{1024, 768}, {800, 600}};
    for (const auto& n : notices) {
        SCOPED_TRACE(n.name);
        // Each round starts in the larger size, so that the first size in the list is where the
        // notice appears and the second is reached by shrinking the window under it.
        ASSERT_TRUE(giveWindowSize(window, sizes[0]));
        const QString notice = journalNoticeOf(n.path);
        controller().setLoader(
            [&notice](const QString& file, Model::Document& target, std::shared_ptr<Core::IProgress> p) {
                const bool opened = Loading::load(file, target, p);
                p->setErrorMessage(notice);
                return opened;
            });
        MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
        ASSERT_TRUE(openFile(shortPath));
        const QPointer<QWidget> bar = window.property("document_notice").value<QWidget*>();
        ASSERT_FALSE(bar.isNull());
        auto* label = qobject_cast<UiCommons::WrappingLabel*>(bar->property("label").value<QWidget*>());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), notice);
        QScrollBar* scrollBar = label->verticalScrollBar();
        const QWidget* views = window.property("left_view_widget").value<QWidget*>()->parentWidget();
        // Stands at the end of the notice's text; the rectangle of this cursor is where the last
        // line lies at the moment it is asked for.
        QTextCursor end(label->document());
        end.movePosition(QTextCursor::End);

        // The window once it shows what the test looks for, written to the test output.
        const auto photograph = [&window](const QString& file, const std::function<bool(const QImage&)>& shows) {
            const QImage picture = TestSupport::grabWidgetUntil(window, shows);
            picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiNotice%1.png").arg(file));
            return picture;
        };
        // Ink where a line of the text lies in the window; -1 where the line lies outside the text's view.
        const auto inkOfLine = [&](const QImage& picture, const QTextCursor& at) {
            // The cursor's rectangle is relative to the text's viewport and moves as the text is
            // scrolled, so it is computed anew for each picture.
            const QRect line = label->cursorRect(at);
            const QRect viewport(label->viewport()->mapTo(&window, QPoint(0, 0)), label->viewport()->size());
            const QRect area =
                QRect(viewport.left(), viewport.top() + line.top(), viewport.width(), line.height()) & viewport;
            return area.height() == line.height() ? darkPixels(picture.copy(area)) : -1;
        };

        for (const QSize& size : sizes) {
            const QString name =
                QStringLiteral("%1%2x%3").arg(QLatin1String(n.name)).arg(size.width()).arg(size.height());
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(giveWindowSize(window, size));

            // Laid out when two looks in a row agree: the band at the page's foot across it, the views down to it.
            std::vector<int> lastLook;
            // The first look has nothing to compare with, as the list is empty, so at least two
            // are needed. The extra conditions keep two equal looks at an unfinished layout from
            // counting.
            ASSERT_TRUE(TestSupport::runEventLoopUntil([&] {
                const std::vector<int> look = {page->height(), bar->y(),        bar->width(),
                                               bar->height(),  views->height(), scrollBar->maximum()};
                const bool same = look == lastLook;
                lastLook = look;
                return same && bar->isVisible() && bar->width() == page->width() &&
                       bar->geometry().bottom() == page->height() - 1 &&
                       views->mapTo(page, QPoint(0, views->height())).y() == bar->y();
            }));
            EXPECT_EQ(shownArea(*bar, window).size(), bar->size()) << "the whole band shows";
            const QWidget* measurements = window.getSidePanel()->getMeasurementsGroup()->getTitleButton();
            ASSERT_TRUE(measurements->isVisible());
            EXPECT_EQ(shownArea(*measurements, window).size(), measurements->size()) << "the measurements' title";
            // What the band may take is rounded down: on a page 600 pixels high it gets at most
            // 200, and the views keep 400 or more.
            EXPECT_GE(views->height(), page->height() - page->height() / 3) << "the views keep their room";

            if (!n.scrolls) {
                const QImage picture = photograph(name, [&](const QImage& shot) {
                    return inkOfLine(shot, QTextCursor(label->document())) > 20 && inkOfLine(shot, end) > 20;
                });
                EXPECT_FALSE(scrollBar->isVisible());
                // A short notice has to get exactly the height its text needs at the page's width,
                // with neither an empty strip nor a hidden line.
                EXPECT_EQ(bar->height(), bar->heightForWidth(bar->width())) << "as high as its text";
                EXPECT_GT(inkOfLine(picture, QTextCursor(label->document())), 20) << "the first line shows";
                EXPECT_GT(inkOfLine(picture, end), 20) << "the last line shows";
                // The wheel has nothing to scroll in a short notice, so the rest is only for the
                // long one.
                continue;
            }
            EXPECT_EQ(bar->height(), page->height() / 3) << "a third of the page";
            ASSERT_TRUE(scrollBar->isVisible());

            // Notches of the wheel over the text, sent to the widget under the mouse, until the text is at an end.
            const auto turnWheelToEnd = [&](int delta, int endValue) {
                // The window is asked which widget lies under the middle of the text, so the event
                // goes where a real mouse would send it. An overlay in front of the text would be
                // found here.
                const QPoint over = label->viewport()->mapTo(&window, label->viewport()->rect().center());
                QWidget* under = window.childAt(over);
                ASSERT_TRUE(under && label->isAncestorOf(under)) << "the text is under the mouse";
                const QPoint local = under->mapFrom(&window, over);
                // The limit of 200 turns ends the loop when the text does not move; the check
                // after it then fails with the value reached.
                for (int turn = 0; turn < 200 && scrollBar->value() != endValue; ++turn) {
                    // An angle of 120 is one notch of a common wheel, positive for turning up
                    // towards the first line and negative for turning down.
                    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(under, &wheel);
                }
                EXPECT_EQ(scrollBar->value(), endValue);
            };
            // Goes to the top first, because the second size starts where the first one ended,
            // which is at the last line.
            turnWheelToEnd(120, 0);
            const QImage top = photograph(name, [&](const QImage& shot) {
                return inkOfLine(shot, QTextCursor(label->document())) > 20 && inkOfLine(shot, end) == -1;
            });
            EXPECT_GT(inkOfLine(top, QTextCursor(label->document())), 20) << "the first line shows";
            // -1 and not a small count: the last line has to lie outside the view, which shows
            // that the text is longer than the band.
            EXPECT_EQ(inkOfLine(top, end), -1) << "the last line lies further down";
            turnWheelToEnd(-120, scrollBar->maximum());
            const QImage bottom =
                photograph(name + QStringLiteral("End"), [&](const QImage& shot) { return inkOfLine(shot, end) > 20; });
            EXPECT_GT(inkOfLine(bottom, end), 20) << "the last sentence shows";
            EXPECT_EQ(bar->geometry().bottom(), page->height() - 1) << "the band stays";
        }
    }
    controller().setLoader(nullptr);
}

// While the page keeps its size, the notice of the next planning, as long as the first, keeps to a third of the page
// as the first did: its band takes its limit as it shows, not only at the page's next resize. Scrolled to its last
// sentence, the notice still shows it once the window grows wider and the page lays itself out anew: its label,
// measured at other widths by the layout, keeps its place. The window is written to the test output.
TEST_F(DocumentControllerTest, ALongNoticeKeepsToAThirdOfThePageAndScrolledKeepsItsPlace)
{
    ShellUi::MainWindow& window = shell.window();
    QWidget* page = window.getDocumentPage();
    ASSERT_TRUE(giveWindowSize(window, {1024, 768}));
    const QString notice = journalNoticeOf(pathOf1450Characters(shell));
    // The same notice serves both plannings, so the second band should be as high as the first,
    // and any difference comes from the page and not from the text.
    controller().setLoader([&notice](const QString& file, Model::Document& target, std::shared_ptr<Core::IProgress> p) {
        const bool opened = Loading::load(file, target, p);
        p->setErrorMessage(notice);
        return opened;
    });
    MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    QSize pageSize;
    for (const char* planning : {"first", "second"}) {
        SCOPED_TRACE(planning);
        ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("%1.vantorel").arg(QLatin1String(planning)))));
        const QPointer<QWidget> bar = window.property("document_notice").value<QWidget*>();
        ASSERT_FALSE(bar.isNull());
        auto* label = qobject_cast<UiCommons::WrappingLabel*>(bar->property("label").value<QWidget*>());
        ASSERT_NE(label, nullptr);
        QScrollBar* scrollBar = label->verticalScrollBar();
        // Waits for the height of a third without resizing anything. If the band took its limit
        // only at a resize of the page, the second planning's band would stay too high and the
        // wait would run out.
        EXPECT_TRUE(TestSupport::runEventLoopUntil([&] {
            return bar->isVisible() && bar->width() == page->width() &&
                   bar->geometry().bottom() == page->height() - 1 && bar->height() == page->height() / 3 &&
                   scrollBar->isVisible();
        })) << "a band of "
            << bar->height() << " of " << page->height() << " px, its bar "
            << (scrollBar->isVisible() ? "shown" : "hidden");
        // The size is not yet valid in the first round. In the second it shows that nothing
        // resized the page in between, without which the test would prove nothing about the band.
        if (pageSize.isValid()) {
            EXPECT_EQ(page->size(), pageSize) << "the page kept its size";
        }
        pageSize = page->size();
    }

    // Scrolled to its last sentence; then the window grows wider.
    const QPointer<QWidget> bar = window.property("document_notice").value<QWidget*>();
    auto* label = qobject_cast<UiCommons::WrappingLabel*>(bar->property("label").value<QWidget*>());
    QScrollBar* scrollBar = label->verticalScrollBar();
    // Set to the end while the text is wrapped for the narrow window. At 1200 pixels the lines are
    // longer and fewer, so the maximum becomes smaller and the value has to follow it.
    scrollBar->setValue(scrollBar->maximum());
    ASSERT_GT(scrollBar->value(), 0);
    // Only the width changes. The height of the page, and with it the band's limit, need not
    // change, so what is tested is the new wrapping.
    ASSERT_TRUE(giveWindowSize(window, {1200, 768}));
    QTextCursor end(label->document());
    end.movePosition(QTextCursor::End);
    // Laid out when two looks in a row agree.
    std::vector<int> lastLook;
    // Includes the position of the scroll bar in the look, so a position that is still being
    // corrected by the layout does not count as settled.
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&] {
        const std::vector<int> look = {page->width(), bar->width(), bar->height(), scrollBar->value(),
                                       scrollBar->maximum()};
        const bool same = look == lastLook;
        lastLook = look;
        return same && page->width() > pageSize.width() && bar->width() == page->width() &&
               bar->height() == page->height() / 3 && bar->geometry().bottom() == page->height() - 1 &&
               scrollBar->value() == scrollBar->maximum();
    })) << "scrolled to "
        << scrollBar->value() << " of " << scrollBar->maximum();
    const QRect lastLine = label->cursorRect(end);
    EXPECT_TRUE(label->viewport()->rect().contains(lastLine)) << "the last sentence shows";
    window.grab().save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiNoticeKeepsItsPlace.png"));
    controller().setLoader(nullptr);
}

// The retrieval was started for one user, and its result must not be opened for another. The
// message is the internal error OM-4, because no usual use of the window leads here.
TEST_F(DocumentControllerTest, AChangeOfUserDuringTheRetrievalShowsTheInternalError)
{
    useAccount();
    // The slow replies keep the retrieval running long enough for the change of user to fall into
    // it.
    shell.service.injectFault(QStringLiteral("approval"), TestSupport::ServiceFault::delay(2000), 3);
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    TestSupport::LogCapture4cplus log;
    ASSERT_TRUE(controller().openDocumentFromCloud(order_id));
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] { return log.contains("DocumentController: opening document from server, order 42"); }, 30000));
    MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
    shell.orders().setUser(QStringLiteral("someone-else"), QStringLiteral("token-for-tests"));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(recorder.ids(), QStringList{"OM-4"});
}

// Without credentials the operation stops at the sign-in form and waits for the user. Cancelling
// there ends the operation with false, and what was typed is dropped, so the next attempt starts
// with an empty form.
TEST_F(DocumentControllerTest, ACancelledSignInShowsNothingAndForgetsTheCredentials)
{
    useAccount(QString(), QString());
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    ASSERT_TRUE(controller().openDocumentFromCloud(order_id));
    // The request for the form is the sign that the sequence has reached the sign-in and now
    // waits.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return shell.authorization().isUiRequested(); }));
    EXPECT_EQ(shell.window().getCurrentPage(), shell.window().getStartPage()) << "the sign-in form";
    shell.authorization().setCredentials(Network::Credentials(QStringLiteral("typed"), QString()), true);
    EXPECT_TRUE(controller().cancelCurrentOperation());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(shell.authorization().getCredentials().getUsername().isEmpty());
}

// The cancel comes from the page's own button, so it takes the way a user's click takes. No
// message follows, as the user knows why the opening ended.
TEST_F(DocumentControllerTest, ACancelOnTheProgressPageDuringRetrievalShowsNothing)
{
    useAccount();
    shell.service.injectFault(QStringLiteral("approval"), TestSupport::ServiceFault::delay(3000), 5);
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    ASSERT_TRUE(controller().openDocumentFromCloud(order_id));
    TestSupport::LogCapture4cplus log;
    // The log line marks the start of the retrieval. A click made earlier would cancel the sign-in
    // and test something else.
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] { return log.contains("DocumentController: opening document from server, order 42"); }, 30000));
    MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
    shell.window().getProgressWidget()->getCancelButton()->click();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(recorder.ids().isEmpty());
}

// The second attempt runs the whole operation again with the same order. The listener sees one
// signal only, as the first attempt is given up without one.
TEST_F(DocumentControllerTest, TryAgainOnADownloadFailureOpensTheSameOrderAgain)
{
    useAccount();
    // Exactly one reply fails, so the second attempt finds a working service.
    shell.service.injectFault(QStringLiteral("approval"), TestSupport::ServiceFault::reply(500), 1);
    TestSupport::LogCapture4cplus log;
    int shown = 0;
    MessageDialogRecorder recorder([&shown](QWidget& dialog) {
        ++shown;
        ModalDialogDriver::clickButton(QStringLiteral("Try again"))(dialog);
    });
    EXPECT_EQ(run([&] { return controller().openDocumentFromCloud(order_id); }), std::vector<bool>{true})
        << "one signal, for the second attempt";
    EXPECT_EQ(recorder.ids(), QStringList{"OM-2"});
    // The second attempt signs in again but neither sets the user nor checks for updates, since
    // both already know this user.
    EXPECT_EQ(steps(log), (QStringList{"sign in", "set user", "check for updates", "synchronise", "retrieve", "sign in",
                                       "synchronise", "retrieve", "open file"}));
    EXPECT_TRUE(document().isOpened());
}

// The sample account is shared by everyone who tries the program, and a failed opening signs it
// out. A user's own account stays signed in, so that another order can be tried without a new
// sign-in.
TEST_F(DocumentControllerTest, AFailedOpenSignsTheSampleAccountOutButNoOtherAccount)
{
    shell.service.addUser(QString::fromLatin1(SampleUsername), QString::fromLatin1(SamplePassword),
                          QString::fromLatin1(SampleSubject));
    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "sample account" : "another account");
        if (sample)
            useAccount(QString::fromLatin1(SampleUsername), QString::fromLatin1(SamplePassword));
        else
            useAccount();
        MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
        // The service has no order of this id, so the opening fails after the sign-in has
        // succeeded, which is the point the test needs.
        EXPECT_EQ(run([&] { return controller().openDocumentFromCloud(QStringLiteral("unknown")); }),
                  std::vector<bool>{false});
        EXPECT_EQ(recorder.ids(), QStringList{"OM-2"});
        EXPECT_EQ(shell.authorization().getAccessToken().isValid(), !sample);
    }
}

// Closing.

TEST_F(DocumentControllerTest, TheSaveQuestionsThreeAnswers)
{
    startSaving();
    struct Case
    {
        const char* answer;
        std::vector<bool> results;
        QStringList questions;
        bool open;
        bool modified;
        bool saved;
    };
    const Case cases[] = {
        {"Save", {true}, {"WM-1"}, false, false, true},
        {"Don't save", {true}, {"WM-1"}, false, false, false},
        {"Cancel", {false}, {"WM-1"}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
        ASSERT_TRUE(openFile(path));
        // The file is compared with the sample's bytes, as the copy was made from them and nothing
        // else wrote to it.
        const QByteArray before = ShellUiTest::ShellHarness::sampleBytes();
        document().setModified(true);
        QSignalSpy locked(&document(), &Model::Document::locked);
        QSignalSpy unlocked(&document(), &Model::Document::unlocked);
        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QString::fromUtf8(c.answer)));
        EXPECT_EQ(run([&] { return controller().closeDocument(); }), c.results);
        EXPECT_EQ(recorder.ids(), c.questions);
        EXPECT_EQ(document().isOpened(), c.open);
        EXPECT_EQ(document().isModified(), c.modified);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != before, c.saved) << "saved to the document's own path";
        // The document is locked once around a save and not at all when nothing is saved.
        EXPECT_EQ(locked.size(), c.saved ? 1 : 0);
        EXPECT_EQ(unlocked.size(), c.saved ? 1 : 0);
        // Only "Cancel" leaves the planning open. The flag is cleared first, so that closing it
        // here asks nothing.
        if (document().isOpened()) {
            document().setModified(false);
            EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
        }
    }
}

// Without a saver there is nothing the answer "Save" could do, so the question is not asked and
// the change is lost with the close.
TEST_F(DocumentControllerTest, WithoutASaverAModifiedPlanningClosesWithoutAQuestion)
{
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    document().setModified(true);
    EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
    EXPECT_FALSE(document().isOpened());
    TestSupport::LogCapture4cplus log;
    // The second close is refused at once: nothing starts, so no signal comes and the list is
    // empty.
    EXPECT_EQ(run([&] { return controller().closeDocument(); }, false), std::vector<bool>{});
    EXPECT_TRUE(log.contains("DocumentController: cannot close document, it is not opened."));
}

// Signing out from the account menu first closes the planning with its question, then signs out,
// and at last removes the user from the orders manager. An order that was approved in the meantime
// is deleted from the local folder as it closes.
TEST_F(DocumentControllerTest, ClosingCleansTheCurrentOrderUpAndSigningOutAsksFirst)
{
    startSaving();
    useAccount();
    // Served anew with the status that makes the order removable; the fixture had served it as
    // waiting for approval.
    serveOrder(order_id, QStringLiteral("Approved"));
    ASSERT_EQ(run([&] { return controller().openDocumentFromCloud(order_id); }), std::vector<bool>{true});
    ASSERT_TRUE(QFile::exists(ordersFile(QStringLiteral("42.dat"))));
    document().setModified(true);
    TestSupport::LogCapture4cplus log;
    MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Don't save")));
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    // The menu's own action is triggered, so the way from the menu to the controller is part of
    // the test.
    shell.window().getAccountWidget()->getLogoutAction()->trigger();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(recorder.ids(), QStringList{"WM-1"});
    EXPECT_EQ(steps(log), (QStringList{"close", "sign out", "set user"}));
    EXPECT_TRUE(log.contains("OrdersManager: removing order 42 in status Approved"));
    EXPECT_FALSE(QFile::exists(ordersFile(QStringLiteral("42.dat"))));
    EXPECT_TRUE(shell.orders().getUserId().isEmpty());
    EXPECT_FALSE(shell.authorization().getAccessToken().isValid());
}

// A planning found to be invalid cannot close under a running operation, so the close is put off
// until the sequence has ended. Two requests still lead to one close, and no question about saving
// is asked, though the document is modified.
TEST_F(DocumentControllerTest, AnInvalidPlanningClosesOnceWithoutAQuestionAfterTheRunningSequence)
{
    startSaving();
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    document().setModified(true);
    ProbeController probe;
    ASSERT_TRUE(probe.start(true));
    QSignalSpy finished(&probe, &DocumentController::operationFinished);
    TestSupport::LogCapture4cplus log;
    probe.closeInvalidDocument();
    probe.closeInvalidDocument();
    // Both requests are only noted, as the two log lines and the document that is still open show.
    EXPECT_EQ(log.find("DocumentController: schedule the document closing after current operation sequence.").size(),
              2u);
    EXPECT_TRUE(document().isOpened());

    MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::AcceptRole));
    probe.finalizeSequence(true);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return finished.size() == 2 && !probe.isOperating(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.ids(), QStringList{"OM-6"}) << "no save question";
    EXPECT_FALSE(document().isOpened());
    // Three requests are logged: the two made by the test and the one that the controller makes
    // itself when the sequence has ended.
    EXPECT_EQ(log.find("DocumentController: closing invalid document requested.").size(), 3u);
    EXPECT_EQ(log.find("DocumentController: closing document finished.").size(), 1u) << "closed once";
    // One signal for the probe's sequence and one for the close that follows it.
    EXPECT_EQ(finished.size(), 2);
}

// A planning that a colleague moved away or deleted while it is open is saved at its path from the file read, which
// the document holds: nothing is asked, and a moved file stays as it was.
TEST_F(DocumentControllerTest, APlanningMovedAwayOrDeletedWhileOpenIsSavedAtItsPath)
{
    startSaving();
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved away" : "deleted");
        const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
        ASSERT_TRUE(openFile(path));
        const QString aside = path + QStringLiteral(".aside");
        const QByteArray before = ShellUiTest::ShellHarness::sampleBytes();
        // The file goes while the planning is open, so the saver finds nothing at the path that it
        // could compare or replace.
        ASSERT_TRUE(moved ? QFile::rename(path, aside) : QFile::remove(path));
        document().setModified(true);
        // Any question would be answered with "Cancel" and make the save end with false, besides
        // being recorded.
        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));

        EXPECT_EQ(run([&] { return controller().saveDocumentToFile(); }), std::vector<bool>{true});
        EXPECT_TRUE(recorder.ids().isEmpty());
        EXPECT_FALSE(document().isModified());
        // Reads the new file into a document of its own, which shows that it is complete and not
        // merely present.
        Model::Document reread;
        EXPECT_TRUE(Loading::load(path, reread, std::make_shared<Core::Progress>(true))) << "saved at its path";
        // The document is closed before it goes out of scope, as the loader left it open.
        reread.setClosed();
        if (moved) {
            QFile file(aside);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(before, file.readAll()) << "the moved file stays as it was";
        }
        EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
    }
}

// The lock keeps the user from editing what the background thread is writing. It has to be taken
// before that thread starts and given back even when the save fails, or the planning would stay
// read-only.
TEST_F(DocumentControllerTest, TheSaveStepLocksTheDocumentAlsoWhenTheSaverFails)
{
    startSaving();
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    document().setModified(true);
    // The folder in the file's place fails the saver.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    QSignalSpy locked(&document(), &Model::Document::locked);
    QSignalSpy unlocked(&document(), &Model::Document::unlocked);
    std::vector<bool> editableWhileSaving;
    std::vector<bool> lockedOnGuiThread;
    // A direct connection runs the function inside the signal itself: the thread seen there is the
    // one that locked the document, and the attempt to edit falls into the time of the lock.
    QObject::connect(
        &document(), &Model::Document::locked, &document(),
        [&] {
            editableWhileSaving.push_back(document().tryEdit());
            lockedOnGuiThread.push_back(QThread::currentThread() == qApp->thread());
        },
        Qt::DirectConnection);
    // Taken one after the other: the first answers the question about saving, the second the
    // message about the failure. "Cancel" on the second also ends the close.
    QStringList answers = {"Save", "Cancel"};
    MessageDialogRecorder recorder(
        [&answers](QWidget& dialog) { ModalDialogDriver::clickButton(answers.takeFirst())(dialog); });
    EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), (QStringList{"WM-1", "WM-3"})) << "the failure of the save before closing is shown";
    EXPECT_EQ(QTextDocumentFragment::fromHtml(recorder.dialogs().back().informativeText).toPlainText(),
              QStringLiteral("The planning %1 cannot be read: it is a folder.").arg(path));
    EXPECT_EQ(locked.size(), 1);
    EXPECT_EQ(unlocked.size(), 1);
    EXPECT_EQ(editableWhileSaving, std::vector<bool>{false});
    EXPECT_EQ(lockedOnGuiThread, std::vector<bool>{true}) << "locked before the background work starts";
    EXPECT_FALSE(document().isLocked());
    EXPECT_TRUE(document().isOpened());
    // A failed save must keep the edit, since the window now holds the only copy of it.
    EXPECT_TRUE(document().isModified());
    document().setModified(false);
}

// "Try again" after a save chosen before closing failed issues the operation again with the answer "Save" kept: once
// space is freed, the planning is saved and the operation goes on without a second question.
TEST_F(DocumentControllerTest, TryAgainAfterAFailedSaveBeforeClosingSavesWithoutAskingAgain)
{
    startSaving();
    const struct
    {
        const char* operation;
        // Given a second planning, which the close ignores and the opening takes.
        std::function<bool(const QString& other)> start;
        // The log line of the operation's request, issued twice.
        const char* requested;
        // The planning open at the end, by name, or none.
        const char* open;
    } cases[] = {
        {"close", [this](const QString&) { return controller().closeDocument(); },
         "DocumentController: closing document requested.", nullptr},
        {"open another", [this](const QString& other) { return controller().openDocumentFromFile(other); },
         "DocumentController: opening document from file requested, path: ", "case.02.vantorel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
        const QString other = shell.copySample(QStringLiteral("case.02.vantorel"));
        ASSERT_TRUE(openFile(path));
        document().setModified(true);
        // The answers are given in this order: the save before closing is chosen, fails for lack
        // of space and is tried again.
        ShellUiTest::FullDiskUntilTryAgain user(path, {"Save", "Try again"});
        MessageDialogRecorder recorder(user.answers());
        TestSupport::LogCapture4cplus log;
        EXPECT_EQ(run([&] { return c.start(other); }), std::vector<bool>{true});
        user.freeSpace();
        EXPECT_EQ(recorder.ids(), (QStringList{"WM-1", "WM-3"}));
        // Counts the request and not the save, which shows that "Try again" repeats the whole
        // operation. WM-1 still appears only once, so the first answer was kept.
        EXPECT_EQ(log.find(c.requested).size(), 2u) << "the operation was issued again";
        EXPECT_EQ(log.find("DocumentController: saving document to file, path: " + path.toStdString()).size(), 2u);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_NE(file.readAll(), ShellUiTest::ShellHarness::sampleBytes()) << "saved";
        // After the close nothing is open; after the opening it is the second planning, not the
        // one that was saved.
        EXPECT_EQ(document().isOpened(), c.open != nullptr);
        if (c.open) {
            EXPECT_EQ(QFileInfo(document().getPath()).fileName(), QString::fromLatin1(c.open));
            EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
        }
    }
}

// The close comes before the sign-in, so a "Cancel" there ends the whole opening while nothing has
// been changed: the old planning stays with its edit.
TEST_F(DocumentControllerTest, TheFirstCloseOfAnOpenAnsweredCancelKeepsTheOldPlanning)
{
    startSaving();
    useAccount();
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    document().setModified(true);
    MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
    EXPECT_EQ(run([&] { return controller().openDocumentFromCloud(order_id); }), std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), QStringList{"WM-1"});
    EXPECT_TRUE(document().isOpened());
    EXPECT_TRUE(document().isModified());
    document().setModified(false);
}

// Saving and reverting.

class SavingTest : public DocumentControllerTest
{
public:
    // Asks for the saving module in the shell's flavour, so saving is available from the start.
    SavingTest() : DocumentControllerTest(true) {}

    // A colleague's program reads the planning, changes every object and saves it.
    static void colleagueSaves(const QString& path)
    {
        Model::Document colleague;
        ASSERT_TRUE(Loading::load(path, colleague, std::make_shared<Core::Progress>(true)));
        // Marks each object as changed, so that the colleague's save differs from the file that
        // was read.
        for (const std::shared_ptr<Model::Item>& item : colleague.getIndex())
            item->getRevision().markModified();
        // Uses the saver the shell published, under the name it has in the pool. The first member
        // of the entry is the interface pointer, and it is cast back to the type it was stored as.
        auto* saver = static_cast<Saving::ISaver*>(
            Core::ObjectsPool::getInstance().findEntry(QStringLiteral("Saving::ISaver"), true).first);
        ASSERT_TRUE(saver->save(path, colleague, std::make_shared<Core::Progress>(true)));
        colleague.setClosed();
    }

    QByteArray projectFileBytes() const
    {
        // Needs a current order, as the path is taken from it.
        QFile file(shell.orders().getOrder()->getProjectFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// An ordinary save leaves the document page in front. While another program holds the planning, the save waits for
// it: the progress page comes up and says so, the window answers (its Help menu opens), and Escape stops the wait
// without a message, the edit kept.
TEST_F(DocumentControllerTest, ASaveWaitingForAnotherProgramSaysSoAndEscapeStopsIt)
{
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    const QString waiting =
        QStringLiteral("Waiting for another program that holds the planning %1 (for example while saving it)...")
            .arg(path);
    // Ends the wait also when the test fails before its Escape.
    std::atomic<bool> testEnded{false};
    std::atomic<int> saves{0};
    ScriptedSaver saver([&](Core::IProgress& progress, Saving::ISaver::Replacing) {
        // The first save succeeds at once and stands for an ordinary one; each later save waits
        // until it is cancelled or the test ends.
        if (saves++ == 0)
            return true;
        progress.setDescription(waiting);
        while (!progress.isCanceled() && !testEnded.load())
            QThread::msleep(20);
        return false;
    });
    ShellUi::MainWindow& window = shell.window();
    ShellUi::ProgressWidget& page = *window.getProgressWidget();
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    // The pages shown since the save ended; on a slow machine the save itself may outlast the moment.
    QList<QWidget*> pagesAfterTheSave;
    const QMetaObject::Connection pageWatch = QObject::connect(
        &window, &ShellUi::MainWindow::pageChanged, [&] { pagesAfterTheSave.append(window.getCurrentPage()); });
    document().setModified(true);
    window.getSaveAction()->trigger();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }));
    ASSERT_TRUE(finished.takeFirst().at(0).toBool());
    // Forgets the pages seen while the save ran, so the wait that follows looks only at what comes
    // after its end. A progress page that a late timer brought up would be caught there.
    pagesAfterTheSave.clear();
    // Past the moment after which a save that still runs shows the progress page.
    EXPECT_FALSE(
        TestSupport::runEventLoopUntil([&] { return pagesAfterTheSave.contains(window.getProgressPage()); }, 1000))
        << "an ordinary save shows no other page once it ended";
    QObject::disconnect(pageWatch);
    EXPECT_EQ(window.getCurrentPage(), window.getDocumentPage());

    document().setModified(true);
    window.getSaveAction()->trigger();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return window.getCurrentPage() == window.getProgressPage(); }))
        << "a save that waits shows the progress page";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return page.getProgressDetailsLabel()->text() == waiting; }));

    EXPECT_EQ(page.getProgressLabel()->text(), QStringLiteral("Saving the planning..."));
    EXPECT_TRUE(controller().isCancelSupported());
    EXPECT_TRUE(page.getCancelButton()->isEnabled());
    // Cuts a widget's area out of a picture of the whole window, so what is judged is what the
    // window shows at that place, including anything drawn over it.
    const auto partOf = [&window](const QImage& windowPicture, QWidget* widget) {
        return windowPicture.copy(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()));
    };
    QPushButton* cancel = page.getCancelButton();
    // The page lays the told wait out from the event loop.
    const QImage picture = TestSupport::grabWidgetUntil(window, [&](const QImage& shot) {
        return drawnPixels(partOf(shot, page.getProgressDetailsLabel())) > 200 &&
               drawnPixels(partOf(shot, cancel)) > 30;
    });
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiSaveWaitsForAnotherProgram.png"));
    EXPECT_GT(drawnPixels(partOf(picture, page.getProgressDetailsLabel())), 200) << "the wait is told";
    // Cancel is drawn, and drawn otherwise than the same button disabled.
    EXPECT_GT(drawnPixels(partOf(picture, cancel)), 30);
    // The button is disabled only for the comparison picture and enabled again at once; the save
    // goes on waiting meanwhile.
    cancel->setEnabled(false);
    const QImage disabledCancel = partOf(window.grab().toImage(), cancel);
    cancel->setEnabled(true);
    EXPECT_NE(partOf(picture, cancel), disabledCancel) << "Cancel is drawn enabled";

    QPointer<QWidget> helpMenu;
    // The menu runs an event loop of its own, so the click below does not return while the menu is
    // open. The timer fires inside that loop, notes the menu and closes it.
    QTimer::singleShot(0, &window, [&helpMenu] {
        helpMenu = QApplication::activePopupWidget();
        if (helpMenu)
            helpMenu->close();
    });
    QTest::mouseClick(window.getHelpButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(helpMenu) << "the Help menu opens";

    TestSupport::LogCapture4cplus log;
    // Sent to the platform window, so the key takes the usual way through the window to the widget
    // that has the focus.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    const bool stoppedByEscape = TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000);
    // Noted after the Escape had its chance. Without it a save that ignored the key would wait on
    // in the background and the test could not end.
    testEnded = true;
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_TRUE(stoppedByEscape);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(log.contains("ProgressWidgetController: cancelling..."));
    EXPECT_TRUE(document().isOpened());
    // Stopping the wait leaves the planning as it was before the save: open, modified and no
    // longer locked.
    EXPECT_TRUE(document().isModified());
    EXPECT_FALSE(document().isLocked());
    EXPECT_EQ(window.getCurrentPage(), window.getDocumentPage());
    document().setModified(false);
}

// A key stroke meant for something else does not cancel the save: Return struck on "Try again" in WM-3 tries the save
// again as a click does, its release taken by the message, and Escape that closes a menu, released over the progress
// page, leaves the waiting save running. (Escape pressed on the page itself stops the save: the test above.)
TEST_F(DocumentControllerTest, KeysPressedForAMessageOrAMenuDoNotCancelTheSave)
{
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    WaitingSaves saves(path);
    ScriptedSaver& saver = saves.saver();
    ShellUi::MainWindow& window = shell.window();
    ShellUi::ProgressWidget& page = *window.getProgressWidget();
    const auto waitingOnThePage = [&] { return WaitingSaves::onThePage(window); };

    // The click comes first and shows what the Return has to achieve as well.
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "Return on Try again" : "a click on Try again");
        document().setModified(true);
        // The counter goes on through both rounds, so each round looks for two more saves: the one
        // that fails and the one tried again.
        const std::size_t savesBefore = saver.replacings().size();
        QSignalSpy finished(&controller(), &DocumentController::operationFinished);
        TestSupport::LogCapture4cplus log;
        QString focusedButton;
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            if (!byReturn) {
                ModalDialogDriver::clickButton(QStringLiteral("Try again"))(dialog);
                return;
            }
            // Noted before the key is struck: Return has to reach "Try again" by its focus, not by
            // chance.
            if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget()))
                focusedButton = button->text();
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
        });
        window.getSaveAction()->trigger();
        ASSERT_TRUE(waitingOnThePage());
        saves.end(WaitingSaves::End::Fail);
        // Waits for the second save and for Cancel to be enabled again. From then on a stray key
        // release could press it.
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [&] { return saver.replacings().size() == savesBefore + 2 && page.getCancelButton()->isEnabled(); }, 30000))
            << "the save is tried again";
        EXPECT_EQ(recorder.ids(), QStringList{"WM-3"});
        if (byReturn) {
            EXPECT_EQ(focusedButton, QStringLiteral("Try again"));
        }
        // Gives a release that was left over the time to arrive before the log is searched for a
        // cancel.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(log.contains("ProgressWidgetController: cancelling..."));
        saves.end(WaitingSaves::End::Succeed);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000));
        // The second save was neither cancelled nor refused, so the operation that began with a
        // failure ends with true.
        EXPECT_TRUE(finished.at(0).at(0).toBool()) << "saved when tried again";
        EXPECT_FALSE(document().isModified());
        EXPECT_EQ(window.getCurrentPage(), window.getDocumentPage());
    }
    {
        SCOPED_TRACE("Escape that closes a menu");
        document().setModified(true);
        QSignalSpy finished(&controller(), &DocumentController::operationFinished);
        TestSupport::LogCapture4cplus log;
        window.getSaveAction()->trigger();
        ASSERT_TRUE(waitingOnThePage());
        bool menuOpened = false;
        // Runs in the menu's own event loop. Only the press is sent there, which closes the menu;
        // the release follows once the menu is gone and so reaches the progress page.
        QTimer::singleShot(0, &window, [&] {
            menuOpened = QApplication::activePopupWidget() != nullptr;
            QTest::keyPress(window.windowHandle(), Qt::Key_Escape);
        });
        QTest::mouseClick(window.getHelpButton(), Qt::LeftButton);
        EXPECT_TRUE(menuOpened) << "the Help menu opened";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Escape closed it";
        QTest::keyRelease(window.windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(log.contains("ProgressWidgetController: cancelling..."));
        // Checked before the save is allowed to end, since the end would otherwise hide a cancel
        // that had only begun.
        EXPECT_TRUE(controller().isOperating()) << "the save still waits";
        saves.end(WaitingSaves::End::Succeed);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000));
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        EXPECT_FALSE(document().isModified());
    }
    saves.stop();
}

// A key held down since before the wait page came up never cancels the save, however Qt flags its repeats: Return
// held on "Try again" in WM-3 (which the release of its first repeat answers, that repeat's press coming late), Escape
// held after it closed the Help
// menu, and Return, Escape or Space pressed on the document page before the save. Its repeats and its final release
// reach the page as X delivers them, a release and a press with one time stamp for each repeat.
TEST_F(DocumentControllerTest, AKeyHeldDownFromBeforeTheWaitPageNeverCancelsTheSave)
{
    using TestSupport::RepeatFlags;
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    WaitingSaves saves(path);
    ScriptedSaver& saver = saves.saver();
    // A case that fails half-way leaves no save waiting on the shell's thread.
    const auto endTheWait = qScopeGuard([&] {
        // stop() comes first: the loop below waits for the controller, which cannot end while the
        // save is still waiting.
        saves.stop();
        TestSupport::runEventLoopUntil([&] { return !controller().isOperating(); }, 30000);
    });
    ShellUi::MainWindow& window = shell.window();
    const auto waitingOnThePage = [&] { return WaitingSaves::onThePage(window); };

    // Where the key goes down, which decides who receives its press; the repeats and the release
    // are sent to the progress page in every case.
    enum class PressedOn
    {
        TryAgain,
        HelpMenu,
        DocumentPage,
    };
    struct Case
    {
        const char* what;
        PressedOn on;
        Qt::Key key;
        RepeatFlags flags;
    };
    const Case cases[] = {
        {"Return held on Try again", PressedOn::TryAgain, Qt::Key_Return, RepeatFlags::Some},
        {"Return held on Try again, no repeat flagged", PressedOn::TryAgain, Qt::Key_Return, RepeatFlags::None},
        {"Escape held after it closed the Help menu", PressedOn::HelpMenu, Qt::Key_Escape, RepeatFlags::Some},
        {"Return held on the document page", PressedOn::DocumentPage, Qt::Key_Return, RepeatFlags::Some},
        {"Escape held on the document page", PressedOn::DocumentPage, Qt::Key_Escape, RepeatFlags::None},
        {"Space held on the document page", PressedOn::DocumentPage, Qt::Key_Space, RepeatFlags::Some},
    };
    // Each case at times of its own, so that none repeats the time stamp of another's release.
    unsigned long start = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case begins at 200000, the next at 300000, and so on, far enough apart for a
        // whole hold to fit in between.
        start += 100000;
        const TestSupport::KeyEventAt pressed{QEvent::KeyPress, start, false};
        // Eight repeats that begin 660 after the press, the last of them ending in the final
        // release. A copy of its own for each case, since one kind of case removes an event.
        std::vector<TestSupport::KeyEventAt> held = TestSupport::heldKeyRepeats(start + 660, 8, c.flags);
        document().setModified(true);
        QSignalSpy finished(&controller(), &DocumentController::operationFinished);
        TestSupport::LogCapture4cplus log;
        switch (c.on) {
        case PressedOn::TryAgain: {
            const std::size_t savesBefore = saver.replacings().size();
            // The first repeat's release, unflagged and read before its press, ends the stroke on the message once
            // the loop turns: the press comes only when the message is gone.
            MessageDialogRecorder recorder([&](QWidget& dialog) {
                // The press and the release of the first repeat both go to the message. That event
                // is then removed from the list, because the page must get only what follows it.
                TestSupport::sendKey(TestSupport::keyReceiver(dialog), c.key, pressed);
                TestSupport::sendKey(TestSupport::keyReceiver(dialog), c.key, held.front());
                held.erase(held.begin());
            });
            window.getSaveAction()->trigger();
            ASSERT_TRUE(waitingOnThePage());
            saves.end(WaitingSaves::End::Fail);
            // Two more saves: the first failed by the test, the second started by the answer. Then
            // the page has to be waiting again before the rest of the hold is sent.
            ASSERT_TRUE(
                TestSupport::runEventLoopUntil([&] { return saver.replacings().size() == savesBefore + 2; }, 30000))
                << "the save is tried again";
            ASSERT_TRUE(waitingOnThePage());
            EXPECT_EQ(recorder.ids(), QStringList{"WM-3"});
            break;
        }
        case PressedOn::HelpMenu: {
            window.getSaveAction()->trigger();
            ASSERT_TRUE(waitingOnThePage());
            bool menuOpened = false;
            // As the menu has its own event loop, the key is pressed from a timer inside it.
            // Escape closes the menu at the press, and everything after that reaches the window.
            QTimer::singleShot(0, &window, [&] {
                menuOpened = QApplication::activePopupWidget() != nullptr;
                TestSupport::sendKey(TestSupport::keyReceiver(window), c.key, pressed);
            });
            QTest::mouseClick(window.getHelpButton(), Qt::LeftButton);
            EXPECT_TRUE(menuOpened) << "the Help menu opened";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Escape closed it";
            break;
        }
        case PressedOn::DocumentPage:
            ASSERT_EQ(window.getCurrentPage(), window.getDocumentPage());
            // The press goes to the document page before the save exists, so the page that comes
            // up later sees only repeats and a release without a press of its own.
            TestSupport::sendKey(TestSupport::keyReceiver(window), c.key, pressed);
            window.getSaveAction()->trigger();
            ASSERT_TRUE(waitingOnThePage());
            break;
        }
        // The rest of the hold arrives while the wait page is in front, at whichever widget has
        // the focus there.
        TestSupport::typeInto(window, c.key, held);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(log.contains("ProgressWidgetController: cancelling..."));
        EXPECT_TRUE(controller().isOperating()) << "the save still waits";
        saves.end(WaitingSaves::End::Succeed);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 30000));
        EXPECT_TRUE(finished.at(0).at(0).toBool()) << "saved";
        EXPECT_FALSE(document().isModified());
        EXPECT_EQ(window.getCurrentPage(), window.getDocumentPage());
    }
}

// A key held down since before a message came up never answers it, however Qt flags its repeats: the question whose
// yes deletes the guide (RM-2, asked when a screw that the guide holds is moved), the close question (WM-1) and the
// failed save (WM-3) wait for a stroke made while they are shown, which then answers with the key's button: Return,
// keypad Enter and Space the default one, Escape the escape one. The key is pressed on the document page before the
// message; its repeats and final release reach the message as X delivers them (or with each repeat's press first),
// the event loop turning after each delivery.
TEST_F(DocumentControllerTest, AKeyHeldDownFromBeforeAMessageNeverAnswersIt)
{
    using TestSupport::RepeatFlags;
    using TestSupport::RepeatOrder;
    std::atomic<bool> failNextSave{false};
    ScriptedSaver saver([&](Core::IProgress& progress, Saving::ISaver::Replacing) {
        // The flag is taken back as it is read, so only one save fails and the one tried again
        // succeeds.
        if (!failNextSave.exchange(false))
            return true;
        progress.setErrorCode(Saving::WriteFailed);
        progress.setErrorMessage(QStringLiteral("The planning cannot be written."));
        return false;
    });
    // Goes through the guides and returns the first screw that still exists. The guide holds its
    // screws weakly, so each has to be locked first; null means that the sample has none.
    const auto screwHeldByTheGuide = [this]() -> std::shared_ptr<Model::Dom::Screw> {
        for (const auto& guide : document().getIndex().findAll<Model::Dom::VantorelGuide>()) {
            for (const std::weak_ptr<Model::Dom::Screw>& screw : guide->getScrews()) {
                if (std::shared_ptr<Model::Dom::Screw> held = screw.lock())
                    return held;
            }
        }
        return nullptr;
    };
    // Shows the message and tells whether its answer went on with the operation.
    const struct
    {
        const char* id;
        const char* defaultButton;
        std::function<bool()> show;
    } messages[] = {
        {"RM-2", "Continue editing",
         [&] {
             const std::shared_ptr<Model::Dom::Screw> screw = screwHeldByTheGuide();
             EXPECT_TRUE(screw) << "the sample's guide holds a screw";
             return screw && Actions::SetTransformAction::isSupported(screw);
         }},
        {"WM-1", "Save", [&] { return run([&] { return controller().closeDocument(); }) == std::vector<bool>{true}; }},
        {"WM-3", "Try again",
         [&] {
             // Set just before the save, so that the failure belongs to this message and not to a
             // save from the question before closing.
             failNextSave = true;
             return run([&] { return controller().saveDocumentToFile(); }) == std::vector<bool>{true};
         }},
    };
    const struct
    {
        const char* what;
        Qt::Key key;
        RepeatFlags flags;
        RepeatOrder order;
    } keys[] = {
        {"Return, some repeats flagged", Qt::Key_Return, RepeatFlags::Some, RepeatOrder::ReleaseFirst},
        {"keypad Enter, no repeat flagged", Qt::Key_Enter, RepeatFlags::None, RepeatOrder::ReleaseFirst},
        {"Space, some repeats flagged", Qt::Key_Space, RepeatFlags::Some, RepeatOrder::ReleaseFirst},
        {"Space, no repeat flagged", Qt::Key_Space, RepeatFlags::None, RepeatOrder::ReleaseFirst},
        {"Escape, every repeat flagged", Qt::Key_Escape, RepeatFlags::All, RepeatOrder::ReleaseFirst},
        {"Return, no repeat flagged, press first", Qt::Key_Return, RepeatFlags::None, RepeatOrder::PressFirst},
        {"Escape, some repeats flagged, press first", Qt::Key_Escape, RepeatFlags::Some, RepeatOrder::PressFirst},
    };
    ShellUi::MainWindow& window = shell.window();
    // Each case at times of its own, so that none repeats the time stamp of another's release.
    unsigned long start = 100000;
    int plannings = 0;
    // Three messages and seven keys make 21 rounds. A planning stays open from one round to the
    // next, unless the close question was answered with "Save".
    for (const auto& m : messages) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(m.id) + ", " + k.what);
            start += 100000;
            // Only the rounds that closed the planning open another, each under a new name.
            if (!document().isOpened()) {
                ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("keys.%1.vantorel").arg(++plannings))));
            }
            document().setModified(true);
            bool answeredByTheHold = false;
            QString answer;
            MessageDialogRecorder recorder([&](QWidget& dialog) {
                // Asks the message box itself which button ended it, so the test compares the
                // answer and not the key.
                const auto clicked = [&dialog] {
                    const QAbstractButton* button = static_cast<QMessageBox&>(dialog).clickedButton();
                    return button ? button->text() : QString();
                };
                // The hold continues a press that the window received before the message was
                // there; the message sees no press without a release before it.
                const std::vector<TestSupport::KeyEventAt> held =
                    TestSupport::heldKeyRepeats(start + 660, 8, k.flags, k.order);
                for (std::size_t i = 0; i < held.size(); ++i) {
                    TestSupport::sendKey(TestSupport::keyReceiver(dialog), k.key, held[i]);
                    // Events that belong together are sent without a turn of the loop between
                    // them, as they also arrive together. A turn in between would let the message
                    // act on the half of a repeat.
                    if (TestSupport::arrivesWithNext(held, i))
                        continue;
                    QCoreApplication::processEvents();
                    // If the message is gone after a part of the hold, the held key answered it.
                    // The test notes which button and stops, since nothing is left to receive the
                    // rest.
                    if (!dialog.isVisible()) {
                        answeredByTheHold = true;
                        answer = clicked();
                        return;
                    }
                }
                // A stroke of its own, pressed 5000 after the first press and released 90 later,
                // which the message has to accept. It shows that the hold was ignored and not the
                // key as such.
                TestSupport::typeInto(
                    dialog, k.key,
                    {{QEvent::KeyPress, start + 5000, false}, {QEvent::KeyRelease, start + 5090, false}});
                answer = clicked();
            });
            TestSupport::sendKey(TestSupport::keyReceiver(window), k.key, {QEvent::KeyPress, start, false});
            const bool wentOn = m.show();
            EXPECT_EQ(recorder.ids(), QStringList{QString::fromLatin1(m.id)});
            EXPECT_FALSE(answeredByTheHold) << "answered " << answer.toStdString() << " by the held key";
            // Escape takes the escape button, which is "Cancel" on all three messages, and the
            // other keys take the default button named in the table.
            EXPECT_EQ(answer, k.key == Qt::Key_Escape ? QStringLiteral("Cancel") : QString::fromUtf8(m.defaultButton));
            // Both default and escape answers are covered by the operation's own result: with
            // Escape the operation does not go on.
            EXPECT_EQ(wentOn, k.key != Qt::Key_Escape);
        }
    }
    document().setModified(false);
}

// A key pressed on a message and held answers it once, at its final release, with the key's button, whichever order
// the two events of each repeat arrive in and however Qt flags them: the refused opening (OM-10) takes each answering
// key for OK; the close question (WM-1) saves and closes with Return and keeps the planning open with Escape. Until the
// release the message stays up and takes the repeats.
TEST_F(DocumentControllerTest, AKeyHeldOnAMessageAnswersItOnceAtTheFinalRelease)
{
    using TestSupport::RepeatFlags;
    using TestSupport::RepeatOrder;
    // A saver that always succeeds, so the close question's "Save" leads to a closed planning and
    // can be counted.
    ScriptedSaver saver([](Core::IProgress&, Saving::ISaver::Replacing) { return true; });
    const QString missing = shell.path(QStringLiteral("missing.vantorel"));
    const struct
    {
        const char* what;
        const char* id;
        Qt::Key key;
        RepeatOrder order;
        RepeatFlags flags;
        const char* answer;
    } cases[] = {
        {"OM-10, Return", "OM-10", Qt::Key_Return, RepeatOrder::ReleaseFirst, RepeatFlags::None, "Ok"},
        {"OM-10, keypad Enter, press first", "OM-10", Qt::Key_Enter, RepeatOrder::PressFirst, RepeatFlags::Some, "Ok"},
        {"OM-10, Space", "OM-10", Qt::Key_Space, RepeatOrder::ReleaseFirst, RepeatFlags::Some, "Ok"},
        {"OM-10, Escape, press first", "OM-10", Qt::Key_Escape, RepeatOrder::PressFirst, RepeatFlags::None, "Ok"},
        {"WM-1, Return", "WM-1", Qt::Key_Return, RepeatOrder::ReleaseFirst, RepeatFlags::Some, "Save"},
        {"WM-1, Return, press first", "WM-1", Qt::Key_Return, RepeatOrder::PressFirst, RepeatFlags::None, "Save"},
        {"WM-1, Escape", "WM-1", Qt::Key_Escape, RepeatOrder::ReleaseFirst, RepeatFlags::None, "Cancel"},
        {"WM-1, Escape, press first", "WM-1", Qt::Key_Escape, RepeatOrder::PressFirst, RepeatFlags::Some, "Cancel"},
    };
    // Each case at times of its own, so that none repeats the time stamp of another's release.
    unsigned long start = 100000;
    int plannings = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start += 100000;
        std::vector<TestSupport::KeyEventAt> events = TestSupport::heldKeyRepeats(start + 660, 8, c.flags, c.order);
        // The press goes in front of the repeats, so here the message receives the whole stroke,
        // unlike in the test before.
        events.insert(events.begin(), {QEvent::KeyPress, start, false});
        // The position of the event after which the message was gone; -1 while it is still up.
        int answeredBy = -1;
        QString answer;
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                TestSupport::sendKey(TestSupport::keyReceiver(dialog), c.key, events[i]);
                if (TestSupport::arrivesWithNext(events, i))
                    continue;
                // The loop turns only after events that stand alone or end a pair, as above. The
                // position is noted once, so it is that of the first event that closed the
                // message.
                QCoreApplication::processEvents();
                if (answeredBy < 0 && !dialog.isVisible())
                    answeredBy = static_cast<int>(i);
            }
            const QAbstractButton* clicked = static_cast<QMessageBox&>(dialog).clickedButton();
            answer = clicked ? clicked->text() : QString();
        });
        const bool closing = QString::fromLatin1(c.id) == QStringLiteral("WM-1");
        if (closing) {
            // A Return in an earlier case closed the planning, so the next case of this question
            // needs a new one; after an Escape it is still open.
            if (!document().isOpened()) {
                ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("held.%1.vantorel").arg(++plannings))));
            }
            document().setModified(true);
            EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{c.key != Qt::Key_Escape});
            EXPECT_EQ(document().isOpened(), c.key == Qt::Key_Escape);
        } else {
            EXPECT_EQ(run([&] { return controller().openDocumentFromFile(missing); }), std::vector<bool>{false});
        }
        EXPECT_EQ(recorder.ids(), QStringList{QString::fromLatin1(c.id)});
        // The list starts at 0, so its last event, the final release, has the position size - 1. A
        // smaller number means that a repeat answered the message.
        EXPECT_EQ(answeredBy, static_cast<int>(events.size()) - 1) << "answered at the final release, not before";
        EXPECT_EQ(answer, QString::fromLatin1(c.answer));
    }
    // Two of the cases answer WM-1 with Return, and each saves once; a message answered twice
    // would show as a third save.
    EXPECT_EQ(saver.replacings().size(), 2u) << "saved by each Return";
    document().setModified(false);
}

// A message that comes up right after another was answered with the key still held does not take the rest of the
// hold: Return pressed on WM-1 and held answers "Save" at the release of its first repeat when that repeat's press
// comes only after the message closed, the save fails, and WM-3 waits through the key's repeats and final release for
// a stroke of its own.
TEST_F(DocumentControllerTest, AMessageRightAfterAnotherIgnoresTheKeyThatAnsweredItStillHeld)
{
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    document().setModified(true);
    ScriptedSaver saver([](Core::IProgress& progress, Saving::ISaver::Replacing) {
        progress.setErrorCode(Saving::WriteFailed);
        progress.setErrorMessage(QStringLiteral("The planning cannot be written."));
        return false;
    });
    // The press is sent at 100000 by the first message, and the repeats follow from 100660. One
    // list serves both messages, because it is one and the same hold.
    std::vector<TestSupport::KeyEventAt> held = TestSupport::heldKeyRepeats(100660, 8, TestSupport::RepeatFlags::None);
    QStringList answers;
    bool answeredByTheHold = false;
    MessageDialogRecorder recorder([&](QWidget& dialog) {
        const auto send = [&dialog](Qt::Key key, const TestSupport::KeyEventAt& at) {
            TestSupport::sendKey(TestSupport::keyReceiver(dialog), key, at);
        };
        // No answer yet means that this is the first message. It gets the press and the first
        // release, which together are a complete stroke.
        if (answers.isEmpty()) {
            send(Qt::Key_Return, {QEvent::KeyPress, 100000, false});
            send(Qt::Key_Return, held.front());
            QCoreApplication::processEvents();
        } else {
            TestSupport::typeInto(dialog, Qt::Key_Return,
                                  std::vector<TestSupport::KeyEventAt>(held.begin() + 1, held.end()));
            // Read before the Escape is sent, so a message that is gone by now was closed by the
            // held Return.
            answeredByTheHold = !dialog.isVisible();
            send(Qt::Key_Escape, {QEvent::KeyPress, 105000, false});
            send(Qt::Key_Escape, {QEvent::KeyRelease, 105090, false});
            QCoreApplication::processEvents();
        }
        const QAbstractButton* clicked = static_cast<QMessageBox&>(dialog).clickedButton();
        answers << (clicked ? clicked->text() : QString());
    });
    EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), (QStringList{"WM-1", "WM-3"}));
    EXPECT_FALSE(answeredByTheHold);
    // "Cancel" comes from the Escape stroke. Had the hold answered the second message, its default
    // button "Try again" would stand here.
    EXPECT_EQ(answers, (QStringList{"Save", "Cancel"}));
    EXPECT_TRUE(document().isOpened());
    document().setModified(false);
}

// The wait for another program names a planning in a folder of 170 characters: on the page of a 1200 pixel window
// the sentence wraps within the window, and Cancel keeps its whole label, in every language of the catalogues.
TEST(SaveWaitPage, WrapsALongPathWithinTheWindowAndKeepsCancelWholeInEveryLanguage)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR)));
    // The empty name stands for English, which is built in and needs no translator; the files of
    // the others are loaded by name.
    for (const char* language : {"", "de-de", "es-es", "fr-fr", "it-it", "ja-jp"}) {
        const QString name = QString::fromLatin1(*language ? language : "en");
        SCOPED_TRACE(name.toStdString());
        QTranslator translator;
        if (*language) {
            ASSERT_TRUE(translator.load(name + QStringLiteral(".qm"), QStringLiteral(SHELLUI_TRANSLATIONS_DIR)));
            QCoreApplication::installTranslator(&translator);
        }
        {
            // The shell lives in an inner scope. It is built after the translator is installed, so
            // its texts are made in that language, and it is gone before the translator is
            // removed.
            ShellUiTest::ShellHarness shell;
            ASSERT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
            QString folder = shell.path(QStringLiteral("plannings"));
            // Folders are added until at least 170 characters are reached, and the path is then
            // cut to exactly 170, so its length does not depend on where the test's own folder
            // lies.
            while (folder.size() < 170)
                folder += QStringLiteral("/shared_team_plannings");
            folder.truncate(170);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QStringLiteral("/case.01.vantorel");
            ASSERT_TRUE(QFile::copy(QStringLiteral(SAMPLE_PLANNING_SMALL), path));
            // The copy takes over the sample's permissions, which may not allow writing; the save
            // needs a planning that can be written.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            ASSERT_TRUE(shell.openDocument(path));

            ShellUi::MainWindow& window = shell.window();
            window.showNormal();
            window.resize(1200, 800);
            ShellUiTest::HeldPlanningSaver saver;
            ShellUi::ProgressWidget& page = *window.getProgressWidget();
            QLabel& details = *page.getProgressDetailsLabel();
            QPushButton& cancel = *page.getCancelButton();
            shell.document().setModified(true);
            window.getSaveAction()->trigger();
            ASSERT_TRUE(TestSupport::runEventLoopUntil(
                [&] {
                    // Waits for the text to name the planning, not only for the page: the
                    // description comes from the saver and may follow the page.
                    return window.getCurrentPage() == window.getProgressPage() && cancel.isEnabled() &&
                           details.text().contains(QDir::toNativeSeparators(path));
                },
                30000));
            ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return window.width() == 1200 && details.isVisible(); }));

            // Computed at each call, because the label can still move and grow while the page lays
            // itself out.
            const auto detailsRectNow = [&] { return QRect(details.mapTo(&window, QPoint(0, 0)), details.size()); };
            // The page lays the sentence out for the window's width from the event loop.
            const QImage picture = TestSupport::grabWidgetUntil(window, [&](const QImage& shot) {
                // Measures what the text needs and compares it with what the label has. The
                // picture is kept only when the text fits in both directions and is drawn.
                const QSizeF needed = laidOut(details);
                return needed.width() <= details.contentsRect().width() &&
                       needed.height() <= details.contentsRect().height() &&
                       drawnPixels(shot.copy(detailsRectNow())) > 200;
            });
            picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiSaveWaitLongPath_%1.png").arg(name));
            const QRect windowRect(QPoint(0, 0), window.size());
            const QRect detailsRect = detailsRectNow();
            const QRect cancelRect(cancel.mapTo(&window, QPoint(0, 0)), cancel.size());
            EXPECT_TRUE(windowRect.contains(detailsRect)) << "the sentence lies within the window";
            EXPECT_TRUE(windowRect.contains(cancelRect)) << "Cancel lies within the window";
            EXPECT_FALSE(detailsRect.intersects(cancelRect));
            const QSizeF needed = laidOut(details);
            // The label may be within the window and still cut its text, so the lines are compared
            // with the label and the label with the window.
            EXPECT_LE(needed.width(), details.contentsRect().width()) << "no line is wider than the label";
            EXPECT_LE(needed.height(), details.contentsRect().height()) << "every line of it is shown";
            EXPECT_GT(drawnPixels(picture.copy(detailsRect)), 200) << "the sentence is drawn";
            // The size hint is the width that the whole caption needs in this language, so a
            // narrower button would cut it.
            EXPECT_GE(cancel.width(), cancel.sizeHint().width()) << cancel.text().toStdString();

            // Lets the waiting save end, as the shell has to be idle before it is taken down at
            // the end of the scope.
            saver.release();
            ASSERT_TRUE(
                TestSupport::runEventLoopUntil([&] { return !shell.documentController().isOperating(); }, 30000));
            shell.document().setModified(false);
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

// The saver finds another file at the planning's path (WM-5) or the file read overwritten in place (WM-6), from Ctrl+S
// or from the close question's Save. WM-5 asks as WM-4 does, and its Replace issues the operation again with the save
// replacing anyway; WM-6 only says why, and the edit stays. Both show the saver's cause below.
TEST_F(DocumentControllerTest, AnotherFileAtThePathAsksToReplaceItAndAnOverwrittenOneSaysWhy)
{
    using Replacing = Saving::ISaver::Replacing;
    struct Case
    {
        const char* what;
        // The error code decides which message appears: AnotherFileAtPath leads to WM-5 and
        // SourceOverwritten to WM-6.
        int code;
        bool closing;
        QStringList answers;
        QStringList questions;
        // How each save was asked to replace, in order. The first goes by what was read; only the
        // answer "Replace" adds a second that replaces anyway.
        std::vector<Replacing> replacings;
        std::vector<bool> results;
        bool open;
    };
    const Case cases[] = {
        {"another file, Replace",
         Saving::AnotherFileAtPath,
         false,
         {"Replace"},
         {"WM-5"},
         {Replacing::WhatWasRead, Replacing::Anyway},
         {true},
         true},
        {"another file, Cancel",
         Saving::AnotherFileAtPath,
         false,
         {"Cancel"},
         {"WM-5"},
         {Replacing::WhatWasRead},
         {false},
         true},
        {"another file when closing, Replace",
         Saving::AnotherFileAtPath,
         true,
         {"Save", "Replace"},
         {"WM-1", "WM-5"},
         {Replacing::WhatWasRead, Replacing::Anyway},
         {true},
         false},
        {"overwritten when closing, OK",
         Saving::SourceOverwritten,
         true,
         {"Save", "OK"},
         {"WM-1", "WM-6"},
         {Replacing::WhatWasRead},
         {false},
         true},
    };
    QImage picture;
    QImage causePicture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
        ASSERT_TRUE(openFile(path));
        const QString cause = QStringLiteral("The planning %1 was changed by another program.").arg(path);
        ScriptedSaver saver([&c, &cause](Core::IProgress& progress, Replacing replacing) {
            // Behaves as a saver would that finds the file changed: it refuses while it has to
            // respect that file and saves once it is told to replace it.
            if (replacing == Replacing::Anyway)
                return true;
            progress.setErrorCode(c.code);
            progress.setErrorMessage(cause);
            return false;
        });
        document().setModified(true);
        QStringList answers = c.answers;
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            // The pictures are taken once, from the first WM-5, as the message looks the same in
            // the later cases.
            if (picture.isNull() && MessageDialogRecorder::describe(dialog).id == QLatin1String("WM-5")) {
                if (auto* label =
                        dialog.findChild<UiCommons::WrappingLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                    causePicture =
                        TestSupport::grabWidgetUntil(*label, [](const QImage& shot) { return darkPixels(shot) > 200; });
                picture = dialog.grab().toImage();
            }
            // A question beyond the expected ones is answered with "Cancel", so the test ends with
            // a wrong list of ids and does not fail on an empty list of answers.
            ModalDialogDriver::clickButton(answers.isEmpty() ? QStringLiteral("Cancel") : answers.takeFirst())(dialog);
        });

        const std::vector<bool> results =
            run([&] { return c.closing ? controller().closeDocument() : controller().saveDocumentToFile(); });
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(recorder.ids(), c.questions);
        // The last message is the one about the file, also in the cases where the question about
        // saving came first.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(recorder.dialogs().back().informativeText).toPlainText(), cause);
        EXPECT_EQ(saver.replacings(), c.replacings);
        EXPECT_EQ(document().isOpened(), c.open);
        if (document().isOpened()) {
            // When the save was refused the result is false and the document has to be modified
            // still; after a save it has to be clean.
            EXPECT_EQ(document().isModified(), !c.results.front()) << "a refused save keeps the edit";
            document().setModified(false);
            EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
        }
    }
    ASSERT_FALSE(picture.isNull());
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiAnotherFileAtPath.png"));
    ASSERT_FALSE(causePicture.isNull());
    EXPECT_GT(darkPixels(causePicture), 200) << "the cause is drawn";
}

// The plain fixture has no saving module, so the request is refused before a sequence begins. It
// returns false and sends no signal.
TEST_F(DocumentControllerTest, ASaveThatCannotStartSaysWhyAndStartsNothing)
{
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(controller().saveDocumentToFile());
    EXPECT_TRUE(log.contains("DocumentController: cannot save document, saving module is not available!"));
    EXPECT_FALSE(controller().isOperating());
}

// With a saver there are three other reasons to refuse a save. Each case brings about its reason,
// makes the request and takes the reason away again, so that the next case meets only its own.
TEST_F(SavingTest, ASaveThatCannotStartSaysWhyAndStartsNothing)
{
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> save;
        const char* warning;
        std::function<void()> undo;
    };
    ProbeController probe;
    const Case cases[] = {
        {"not open", [] {}, [this] { return controller().saveDocumentToFile(); },
         "DocumentController: cannot save document, it is not opened.", [] {}},
        {"editing not allowed",
         [this, path] {
             ASSERT_TRUE(openFile(path));
             // Puts the document into the state it has during a save, in which it may not be
             // edited. setSaved(false) ends that state without marking the planning as saved.
             document().setSaving();
         },
         [this] { return controller().saveDocumentToFile(); },
         "DocumentController: the document editing is not allowed.", [this] { document().setSaved(false); }},
        {"another operation runs", [&probe] { ASSERT_TRUE(probe.start(true)); },
         [&probe] { return probe.saveDocumentToFile(); },
         "DocumentController: cannot save document, another operation is in progress.",
         [&probe] { probe.finalizeSequence(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        TestSupport::LogCapture4cplus log;
        QSignalSpy finished(&controller(), &DocumentController::operationFinished);
        EXPECT_FALSE(c.save());
        EXPECT_TRUE(log.contains(c.warning));
        // This line is logged when the save step runs, so its absence shows that the refusal came
        // before any work.
        EXPECT_FALSE(log.contains("DocumentController: saving document to file, path:"));
        EXPECT_FALSE(controller().isOperating());
        EXPECT_TRUE(finished.isEmpty());
        c.undo();
    }
}

// Saving an order's planning writes to the local project file, which then differs from the
// service's version. The order is marked for that, and so the change can still be reverted
// although the document itself is clean.
TEST_F(SavingTest, SavingAnOrdersPlanningMarksItsProjectFileModifiedSoRevertStaysEnabled)
{
    ASSERT_TRUE(openOrder());
    ShellUi::MainWindow& window = shell.window();
    document().setModified(true);
    EXPECT_TRUE(window.getSaveAction()->isEnabled());
    // Read before the save, to show that it is the order's file that was written.
    const QByteArray before = projectFileBytes();
    UsageAnalyticsRecorder usage;
    TestSupport::LogCapture4cplus log;
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    window.getSaveAction()->trigger();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // The only step is the save: it needs neither a sign-in nor a close, and nothing is sent to
    // the service.
    EXPECT_EQ(steps(log), QStringList{"save"});
    EXPECT_TRUE(log.contains("DocumentController: saving document to file requested, path: " +
                             document().getPath().toStdString()));
    EXPECT_NE(projectFileBytes(), before) << "written to the order's project file";
    EXPECT_FALSE(document().isModified());
    EXPECT_TRUE(shell.orders().getOrder()->isProjectFileModified());
    EXPECT_FALSE(window.getSaveAction()->isEnabled());
    EXPECT_TRUE(window.getRevertChangesButton()->isEnabled());
    EXPECT_EQ(window.getCurrentPage(), window.getDocumentPage()) << "back on the document page after the save";
    bool recorded = false;
    // value(0) gives an empty text for a call without arguments, so such calls are passed over.
    for (const UsageAnalyticsCall& call : usage.calls())
        recorded |= call.arguments.value(0) == QLatin1String("Save file locally");
    EXPECT_TRUE(recorded);
}

// The counterpart of the test above: a planning from a file has no order, so there is nothing to
// mark and only the file changes.
TEST_F(SavingTest, SavingAPlanningFromAFileMarksNoOrder)
{
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    document().setModified(true);
    EXPECT_EQ(run([&] { return controller().saveDocumentToFile(); }), std::vector<bool>{true});
    EXPECT_EQ(shell.orders().getOrder(), nullptr);
    EXPECT_FALSE(document().isModified());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), ShellUiTest::ShellHarness::sampleBytes());
}

// Each "Try again" issues the save once more with the path it was given. The user may go on until
// the save succeeds or "Cancel" ends it, and only that end is reported.
TEST_F(SavingTest, AFailedSaveOffersTryAgainForTheSamePathAndCancelEndsWithFalse)
{
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    document().setModified(true);
    // The folder in the file's place fails the saver, the second time as well.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    QStringList answers = {"Try again", "Cancel"};
    MessageDialogRecorder recorder(
        [&answers](QWidget& dialog) { ModalDialogDriver::clickButton(answers.takeFirst())(dialog); });
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(run([&] { return controller().saveDocumentToFile(path); }), std::vector<bool>{false})
        << "one signal: none for the abandoned first try";
    EXPECT_EQ(recorder.ids(), (QStringList{"WM-3", "WM-3"}));
    for (const TestSupport::RecordedDialog& dialog : recorder.dialogs()) {
        EXPECT_TRUE(dialog.informativeText.contains(QStringLiteral("it is a folder")))
            << "the system's reason: " << dialog.informativeText.toStdString();
    }
    // Two requests for the same path, one from the test and one from "Try again".
    EXPECT_EQ(log.find("DocumentController: saving document to file requested, path: " + path.toStdString()).size(),
              2u);
    EXPECT_TRUE(document().isOpened());
    EXPECT_TRUE(document().isModified());
    document().setModified(false);
}

// A disk that fills while the copy of the planning is written: the cause below the message names the planning, not
// the save's hidden copy.
TEST_F(SavingTest, AFullDiskNamesThePlanningBelowTheSaveFailure)
{
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    document().setModified(true);
    MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
    std::vector<bool> results;
    {
        // Half of the present size: a planning of 1000 bytes may then be written up to byte 500,
        // so the write of the copy is cut off in the middle. The limit ends with the scope, before
        // the file is compared.
        TestSupport::FileSizeLimit full(static_cast<rlim_t>(QFileInfo(path).size() / 2));
        results = run([&] { return controller().saveDocumentToFile(path); });
    }
    EXPECT_EQ(results, std::vector<bool>{false});
    ASSERT_EQ(recorder.ids(), QStringList{"WM-3"});
    const QString cause = QTextDocumentFragment::fromHtml(recorder.dialogs().front().informativeText).toPlainText();
    EXPECT_EQ(cause.toStdString(),
              (path + " cannot be written: the file would be larger than the system allows.").toStdString());
    EXPECT_TRUE(document().isModified());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The copy was what failed, so the planning at the path still has the bytes it had before.
    EXPECT_EQ(file.readAll(), ShellUiTest::ShellHarness::sampleBytes());
    document().setModified(false);
}

// A colleague's program saved the planning after this one read it: the save leaves their file and asks, naming the
// planning. Cancel keeps the edit in the window, not saved; Replace saves it over theirs.
TEST_F(SavingTest, AfterSomeoneElsesSaveTheUserReplacesItOrKeepsTheirs)
{
    const struct
    {
        const char* answer;
        std::vector<bool> results;
        bool replaced;
    } cases[] = {
        {"Cancel", {false}, false},
        {"Replace", {true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each answer gets a file of its own, so the result of the first round cannot influence
        // the second.
        const QString path = shell.copySample(QString::fromLatin1(c.answer) + QStringLiteral(".vantorel"));
        ASSERT_TRUE(openFile(path));
        // Done after the opening, so the file on disk is newer than what this window has read.
        colleagueSaves(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // What the colleague's save left; the comparison below tells whether it is still there.
        const QByteArray theirs = file.readAll();
        file.close();
        for (const std::shared_ptr<Model::Item>& item : document().getIndex())
            item->getRevision().markModified();
        document().setModified(true);
        QImage picture;
        QImage causePicture;
        int shown = 0;
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            // The first message gets the answer of the case, and each later one "Cancel". The
            // second save of the round therefore leaves the colleague's file alone.
            if (shown++ > 0) {
                ModalDialogDriver::clickButton(QStringLiteral("Cancel"))(dialog);
                return;
            }
            if (auto* label = dialog.findChild<UiCommons::WrappingLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                causePicture =
                    TestSupport::grabWidgetUntil(*label, [](const QImage& shot) { return darkPixels(shot) > 200; });
            picture = dialog.grab().toImage();
            ModalDialogDriver::clickButton(QString::fromLatin1(c.answer))(dialog);
        });

        // "Replace" repeats the save within the same operation, so it ends with one true; "Cancel"
        // ends it with one false.
        EXPECT_EQ(run([&] { return controller().saveDocumentToFile(); }), c.results);
        ASSERT_EQ(recorder.ids(), QStringList{"WM-4"});
        QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
        picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiSavedByAnother%1.png").arg(c.answer));
        // The cause, naming the planning, is drawn below the question in dark text.
        ASSERT_FALSE(causePicture.isNull());
        EXPECT_GT(darkPixels(causePicture), 200) << "the cause is drawn";
        EXPECT_EQ(QTextDocumentFragment::fromHtml(recorder.dialogs().front().informativeText).toPlainText(),
                  QStringLiteral("Someone else saved the planning %1 after it was opened here.").arg(path));
        EXPECT_EQ(document().isModified(), !c.replaced);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != theirs, c.replaced);
        file.close();

        // The answer ends with its operation: after their next save, the next save asks again.
        colleagueSaves(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray theirsAgain = file.readAll();
        file.close();
        document().setModified(true);
        EXPECT_EQ(run([&] { return controller().saveDocumentToFile(); }), std::vector<bool>{false});
        EXPECT_EQ(recorder.ids(), (QStringList{"WM-4", "WM-4"}));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), theirsAgain);
        file.close();
        document().setModified(false);
        EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
    }
}

// The same question when the save was chosen before closing: Replace issues the close again with that answer kept,
// whose save then replaces the colleague's, and the planning closes without a second question.
TEST_F(SavingTest, SavingBeforeClosingAfterSomeoneElsesSaveAsksToReplaceItOnce)
{
    const QString path = shell.copySample(QStringLiteral("closing.vantorel"));
    ASSERT_TRUE(openFile(path));
    // The colleague saves between the opening and the close, so the question about the other save
    // comes only after "Save" was chosen.
    colleagueSaves(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray theirs = file.readAll();
    file.close();
    // Changes each object here as well, so that the saved file differs from the colleague's.
    for (const std::shared_ptr<Model::Item>& item : document().getIndex())
        item->getRevision().markModified();
    document().setModified(true);
    QStringList answers = {"Save", "Replace"};
    MessageDialogRecorder recorder([&answers](QWidget& dialog) {
        // Two answers are expected. Should a third question come, "Cancel" would end the close
        // with false and the list of ids would show it.
        ModalDialogDriver::clickButton(answers.isEmpty() ? QStringLiteral("Cancel") : answers.takeFirst())(dialog);
    });

    EXPECT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
    EXPECT_EQ(recorder.ids(), (QStringList{"WM-1", "WM-4"}));
    EXPECT_FALSE(document().isOpened());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), theirs) << "saved over theirs";
}

// In a German session the cause below a save failure is German, naming the planning and the system's reason.
TEST_F(SavingTest, TheCauseOfASaveFailureIsInTheUsersLanguage)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("de-de.qm"), QStringLiteral(SHELLUI_TRANSLATIONS_DIR)));
    // Installed before the planning opens, so the messages made during the saves are in German.
    QCoreApplication::installTranslator(&german);
    const QString path = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(openFile(path));
    const struct
    {
        const char* name;
        std::function<void()> spoil;
        // The first case has no limit on the file size, so its failure is due to the folder alone.
        rlim_t limit;
        QString cause;
    } cases[] = {
        {"a folder in the planning's place",
         [&path] {
             QFile::remove(path);
             QDir().mkpath(path);
         },
         RLIM_INFINITY, QStringLiteral("Die Planung %1 kann nicht gelesen werden: es ist ein Ordner.").arg(path)},
        {"a disk that fills", [] {}, static_cast<rlim_t>(QFileInfo(path).size() / 2),
         QStringLiteral("%1 kann nicht geschrieben werden: die Datei würde größer, als das System zulässt.").arg(path)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document().setModified(true);
        MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::RejectRole));
        // Done just before the save, when the planning is already open; the opening itself has to
        // succeed.
        c.spoil();
        {
            TestSupport::FileSizeLimit full(c.limit);
            EXPECT_EQ(run([&] { return controller().saveDocumentToFile(path); }), std::vector<bool>{false});
        }
        ASSERT_EQ(recorder.ids(), QStringList{"WM-3"});
        EXPECT_EQ(QTextDocumentFragment::fromHtml(recorder.dialogs().front().informativeText).toPlainText(), c.cause);
        // Removes the folder of the first case, and then a fresh copy of the sample stands at the
        // path for the next one.
        QDir(path).removeRecursively();
        shell.copySample(QStringLiteral("case.01.vantorel"));
    }
    QCoreApplication::removeTranslator(&german);
    document().setModified(false);
}

// Calls the question directly. A close that cannot be cancelled offers only two buttons, and
// Escape then has to mean one of them: it is "Don't save", so nothing is written without being
// asked for.
TEST_F(SavingTest, TheCloseQuestionWithAndWithoutCancel)
{
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    ProbeController probe;
    {
        SCOPED_TRACE("not cancellable, Escape");
        document().setModified(true);
        MessageDialogRecorder recorder(ModalDialogDriver::pressEscape());
        // True means that the close may go on. The document counts as unmodified afterwards, so
        // nothing further asks about the change.
        EXPECT_TRUE(probe.approveCloseDocument(false));
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        QStringList buttons;
        for (const TestSupport::RecordedButton& button : recorder.dialogs().front().buttons)
            buttons << button.text;
        EXPECT_EQ(buttons, (QStringList{"Save", "Don't save"}));
        EXPECT_FALSE(document().isModified()) << "Escape answered Don't save";
    }
    {
        SCOPED_TRACE("cancellable, Cancel");
        document().setModified(true);
        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
        // False means that the close must not go on, and the change is kept.
        EXPECT_FALSE(probe.approveCloseDocument(true));
        EXPECT_EQ(recorder.ids(), QStringList{"WM-1"});
        EXPECT_TRUE(document().isModified());
    }
    document().setModified(false);
}

// Without an order the refusal comes before any question. With one the user is asked first, and
// both "No" and Escape end the request before a sequence starts, so the change stays.
TEST_F(SavingTest, ARevertThatCannotStartOrIsDeclinedChangesNothing)
{
    {
        SCOPED_TRACE("no current order");
        ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
        TestSupport::LogCapture4cplus log;
        MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::AcceptRole));
        EXPECT_FALSE(controller().revertChangesInDocument());
        EXPECT_TRUE(log.contains("DocumentController: cannot revert changes in document, current order is not set."));
        EXPECT_TRUE(recorder.ids().isEmpty());
    }
    ASSERT_TRUE(openOrder());
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "No");
        document().setModified(true);
        TestSupport::LogCapture4cplus log;
        MessageDialogRecorder recorder(escape ? ModalDialogDriver::pressEscape()
                                              : ModalDialogDriver::clickButton(QStringLiteral("No")));
        EXPECT_FALSE(controller().revertChangesInDocument());
        EXPECT_EQ(recorder.ids(), QStringList{"WM-2"});
        EXPECT_TRUE(log.contains("DocumentController: revert changes canceled."));
        EXPECT_FALSE(controller().isOperating());
        EXPECT_TRUE(document().isOpened());
        EXPECT_TRUE(document().isModified());
    }
    document().setModified(false);
}

// Reverting replaces the local project file with the copy that was downloaded at first, and then
// opens the order again. Changes that were saved and changes that were not are both thrown away,
// which is why the user is asked.
TEST_F(SavingTest, RevertingThrowsTheLocalChangesAwayAndOpensTheServicesVersion)
{
    ASSERT_TRUE(openOrder());
    // The file as it came from the service; at the end the project file has to equal it again.
    const QByteArray downloaded = projectFileBytes();
    document().setModified(true);
    ASSERT_EQ(run([&] { return controller().saveDocumentToFile(); }), std::vector<bool>{true});
    ASSERT_NE(projectFileBytes(), downloaded);
    // A second change that is not saved, so both kinds are there when the revert begins.
    document().setModified(true);

    TestSupport::LogCapture4cplus log;
    MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Yes")));
    shell.window().getRevertChangesButton()->click();
    ASSERT_TRUE(controller().isOperating());
    // The click only starts the sequence, and its end comes from the event loop, so a spy made now
    // still sees it.
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(recorder.ids(), QStringList{"WM-2"}) << "the modified planning closed without the save question";
    // The planning is closed before its file is replaced, and the order is then retrieved and
    // opened as on the usual road.
    EXPECT_EQ(steps(log), (QStringList{"close", "revert", "retrieve", "open file"}));
    EXPECT_EQ(projectFileBytes(), downloaded);
    EXPECT_TRUE(document().isOpened());
    EXPECT_FALSE(document().isModified());
    EXPECT_FALSE(shell.orders().getOrder()->isProjectFileModified());
    EXPECT_FALSE(shell.window().getRevertChangesButton()->isEnabled());
}

// The close has already happened when the revert fails, so the planning is gone from the window
// and the operation ends with false. The order is neither retrieved nor opened.
TEST_F(SavingTest, ARevertTheOrdersManagerRefusesEndsWithFalseAfterTheClose)
{
    ASSERT_TRUE(openOrder());
    // A folder in the place of the downloaded copy: the order stays valid, but nothing can be copied back.
    const QString original = shell.orders().getOrder()->getOriginalProjectFilePath();
    ASSERT_TRUE(QFile::remove(original));
    // The folder has something in it, so it can neither be read as a file nor removed as an empty
    // folder.
    ASSERT_TRUE(QDir().mkpath(original + QStringLiteral("/inside")));
    TestSupport::LogCapture4cplus log;
    MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Yes")));
    EXPECT_EQ(run([&] { return controller().revertChangesInDocument(); }), std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), QStringList{"WM-2"});
    EXPECT_TRUE(log.contains("DocumentController: cannot revert order."));
    EXPECT_EQ(steps(log), (QStringList{"close", "revert"}));
    EXPECT_FALSE(document().isOpened());
}

// Approving and uploading.

// Answers the approval's dialogs: "Approve" on UM-8, the given button on the others, and the order-approved
// dialog's button (recording which variant it was).
struct ApprovalAnswers
{
    explicit ApprovalAnswers(QStringList others = {}) : otherAnswers(std::move(others)) {}

    ModalDialogDriver::Action action()
    {
        // The function keeps a pointer to this object, so the object has to live as long as the
        // recorder that uses it; the tests declare it first.
        return [this](QWidget& dialog) {
            // The order-approved dialog is no message box and has no id, so it is recognised by
            // its type. Its button's text tells which of the two variants was shown.
            if (auto* approved = qobject_cast<ShellUi::OrderApprovedDialog*>(&dialog)) {
                auto* button = approved->findChild<QPushButton*>(QStringLiteral("accept_button"));
                approvedDialogButtons << (button ? button->text() : QString());
                // Whether the planning was still open when the dialog appeared. Without a document
                // to ask, the answer is false.
                documentOpenAtApprovedDialog = shell_document && shell_document->isOpened();
                if (button)
                    button->click();
                return;
            }
            const TestSupport::RecordedDialog shown = MessageDialogRecorder::describe(dialog);
            // The confirmation is approved as long as no other message has come; after one, it
            // falls through to the answers below.
            if (shown.id == QLatin1String("UM-8") && !declineConfirmation) {
                ModalDialogDriver::clickButton(QStringLiteral("Approve"))(dialog);
                return;
            }
            if (shown.id != QLatin1String("UM-8"))
                documentOpenAtMessage << (shell_document && shell_document->isOpened());
            ModalDialogDriver::clickButton(otherAnswers.isEmpty() ? QStringLiteral("Cancel")
                                                                  : otherAnswers.takeFirst())(dialog);
            // The retry asks UM-8 again: decline it.
            declineConfirmation = true;
        };
    }

    // Used from the front, one for each message other than an approved confirmation.
    QStringList otherAnswers;
    QStringList approvedDialogButtons;
    QList<bool> documentOpenAtMessage;
    bool documentOpenAtApprovedDialog = false;
    bool declineConfirmation = false;
    Model::Document* shell_document = nullptr;
};

// The ids of an approval request body.
QStringList approvedImplants(const QByteArray& body)
{
    QStringList ids;
    // A body that is no JSON or has no such list gives an empty result. Ids that occur twice stay
    // twice, as one test counts them.
    for (const QJsonValue& id : QJsonDocument::fromJson(body).object().value(QStringLiteral("Implants")).toArray())
        ids << id.toString();
    return ids;
}

QStringList exactImplantIds(Model::Document& document)
{
    QStringList ids;
    // One id for each implant in the planning, so two implants of the same kind give the same id
    // twice. The order is that of the index, and a comparison with the request has to sort both.
    for (const std::shared_ptr<Model::Dom::Implant>& implant : document.getIndex().findAll<Model::Dom::Implant>())
        ids << QString::fromStdString(implant->getLibraryId().GetValue());
    return ids;
}

QString featureTag(const UsageAnalyticsRecorder& usage, const QString& feature, const QString& tag)
{
    QString value;
    for (const UsageAnalyticsCall& call : usage.calls()) {
        // Goes through all calls, so the last one recorded for the feature decides; without any
        // the result is empty.
        if (call.function == QLatin1String("logFeature") && call.arguments.value(0) == feature)
            value = call.tags.value(tag);
    }
    return value;
}

bool featureRecorded(const UsageAnalyticsRecorder& usage, const QString& feature)
{
    // Tells a feature that was not recorded from one recorded without tags, which featureTag()
    // cannot do.
    for (const UsageAnalyticsCall& call : usage.calls()) {
        if (call.function == QLatin1String("logFeature") && call.arguments.value(0) == feature)
            return true;
    }
    return false;
}

// Goes through the reasons to refuse an approval one after the other. After each refusal no
// sequence runs, no signal was sent and the service received no approval.
TEST_F(DocumentControllerTest, AnApprovalThatCannotStartSaysWhyAndQueuesNothing)
{
    auto refused = [this](const char* what, const char* logLine, QStringList shown,
                          ModalDialogDriver::Action answer =
                              ModalDialogDriver::clickButton(QStringLiteral("Approve"))) {
        // The answer approves unless the case gives another, so a case without an expected message
        // would show one that came up by mistake.
        SCOPED_TRACE(what);
        TestSupport::LogCapture4cplus log;
        MessageDialogRecorder recorder(std::move(answer));
        QSignalSpy finished(&controller(), &DocumentController::operationFinished);
        EXPECT_FALSE(controller().approveAndUploadDocumentToCloud());
        EXPECT_TRUE(log.contains(logLine));
        EXPECT_EQ(recorder.ids(), shown);
        EXPECT_FALSE(controller().isOperating());
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_TRUE(shell.service.getApprovals().empty());
    };
    ASSERT_TRUE(openFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    refused("no current order",
            "DocumentController: cannot approve and upload document to server, current order is not set.", {});
    ASSERT_TRUE(openOrder());
    // The change would have to be saved before the upload, and this shell has no saver, so the
    // request ends before the user is asked.
    document().setModified(true);
    refused("modified without a saver",
            "DocumentController: cannot save document for approving, saving module is not available!", {});
    document().setModified(false);
    document().setSaving();
    refused("editing not allowed", "DocumentController: the document editing is not allowed.", {});
    document().setSaved(false);
    refused("UM-8 cancelled", "DocumentController: starting of approve and upload was not accepted by user.", {"UM-8"},
            ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
    refused("UM-8 escaped", "DocumentController: starting of approve and upload was not accepted by user.", {"UM-8"},
            ModalDialogDriver::pressEscape());
    // The orders manager still names the order after the planning was closed. That is why this
    // refusal is about the document and not about the order.
    ASSERT_EQ(run([&] { return controller().closeDocument(); }), std::vector<bool>{true});
    ASSERT_TRUE(shell.orders().getOrder());
    refused("not open", "DocumentController: cannot approve and upload document to server, it is not opened.", {});
}

// The full road of an approval: confirm, save, upload, approve, close and show the result. The
// upload works on the saved file, so the save has to come first, and the planning closes before
// the last dialog.
TEST_F(SavingTest, AModifiedPlanningWithAGuideIsSavedUploadedApprovedAndClosed)
{
    // Built in a function called on the spot. The address in location is the page to which the
    // user is sent afterwards, and with it the dialog appears in its portal variant.
    shell.service.setOrder(order_id, [] {
        TestSupport::LoopbackService::Order order;
        order.planningId = QStringLiteral("P-42");
        order.location = QStringLiteral("https://portal.example/finish/42");
        return order;
    }());
    shell.service.setBlob(QStringLiteral("P-42"), ShellUiTest::ShellHarness::sampleBytes());
    ASSERT_TRUE(openOrder());
    ASSERT_TRUE(controller().isGuidePresent());
    document().setModified(true);
    const QStringList implants = exactImplantIds(document());
    ASSERT_FALSE(implants.isEmpty());

    // Takes the place of the desktop and records the addresses offered to it; true makes it accept
    // them, so no browser starts.
    ShellUiTest::UrlOpenerStandIn desktop(true);
    UsageAnalyticsRecorder usage;
    TestSupport::LogCapture4cplus log;
    ApprovalAnswers answers;
    answers.shell_document = &document();
    MessageDialogRecorder recorder(answers.action());
    QSignalSpy finished(&controller(), &DocumentController::operationFinished);
    shell.window().getApproveAndUploadButton()->click();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(steps(log), (QStringList{"save", "approve", "close"}));
    // The empty text stands for the order-approved dialog, which has no id.
    EXPECT_EQ(recorder.ids(), (QStringList{"UM-8", ""}));
    EXPECT_EQ(answers.approvedDialogButtons, QStringList{"  Go to myVANTOREL  "});
    EXPECT_FALSE(answers.documentOpenAtApprovedDialog) << "closed before the order-approved dialog";
    EXPECT_EQ(desktop.offered(), QList<QUrl>{QUrl(QStringLiteral("https://portal.example/finish/42"))});
    ASSERT_EQ(shell.service.getApprovals().size(), 1u);
    EXPECT_TRUE(shell.service.getApprovals().front().approved);
    QStringList sent = approvedImplants(shell.service.getApprovals().front().body);
    QStringList expected = implants;
    // Both lists are sorted, as only the content and the number of the ids matter.
    sent.sort();
    expected.sort();
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(shell.service.getCommits().empty()) << "the saved change was uploaded";
    EXPECT_EQ(featureTag(usage, QStringLiteral("Approve"), QStringLiteral("Changed")), QStringLiteral("No"));
    // The save that belongs to an approval is not counted as a save the user asked for.
    EXPECT_FALSE(featureRecorded(usage, QStringLiteral("Save file locally")));
    EXPECT_FALSE(document().isOpened());
}

// A planning without a guide is reported to the service as not approved, yet the operation itself
// succeeds. An implant that occurs twice has to be sent twice, since the list says what is needed
// and not only which kinds.
TEST_F(SavingTest, WithoutAGuideTheServiceGetsTheRefusalAndARepeatedIdTwice)
{
    ASSERT_TRUE(openOrder());
    Model::DocumentIndex& index = document().getIndex();
    for (const auto& guide : index.findAll<Model::Dom::VantorelGuide>())
        index.remove(guide);
    ASSERT_FALSE(controller().isGuidePresent());
    const std::shared_ptr<Model::Dom::Implant> first = *index.findAll<Model::Dom::Implant>().begin();
    // A second object with a copy of the first one's data, and so with the same library id, but an
    // object of its own in the index.
    auto twin = std::make_shared<Model::Dom::Implant>(std::make_shared<vantorel::Implant>(first->getData()));
    ASSERT_TRUE(index.add(twin));
    const QString twinId = QString::fromStdString(first->getLibraryId().GetValue());

    ShellUiTest::UrlOpenerStandIn desktop(true);
    UsageAnalyticsRecorder usage;
    TestSupport::LogCapture4cplus log;
    ApprovalAnswers answers;
    MessageDialogRecorder recorder(answers.action());
    EXPECT_EQ(run([&] { return controller().approveAndUploadDocumentToCloud(); }), std::vector<bool>{true});
    // The index was changed directly and the document was not marked as modified, so there is no
    // save step.
    EXPECT_EQ(steps(log), (QStringList{"approve", "close"})) << "nothing to save";
    // This order has no location, so there is no page to go to; the dialog offers only "Ok", and
    // no address reaches the desktop.
    EXPECT_EQ(answers.approvedDialogButtons, QStringList{"Ok"}) << "no finish-approval page: the plain variant";
    EXPECT_TRUE(desktop.offered().isEmpty());
    ASSERT_EQ(shell.service.getApprovals().size(), 1u);
    EXPECT_FALSE(shell.service.getApprovals().front().approved);
    EXPECT_EQ(approvedImplants(shell.service.getApprovals().front().body).count(twinId), 2);
    EXPECT_EQ(featureTag(usage, QStringLiteral("Approve"), QStringLiteral("Changed")), QStringLiteral("Yes"));
}

// The address comes from the service, and only http and https are handed to the desktop. A file
// address is logged and dropped, while the approval itself still counts as done.
TEST_F(SavingTest, AFinishApprovalPageThatIsNoWebPageIsNotOpened)
{
    TestSupport::LoopbackService::Order order;
    order.planningId = QStringLiteral("P-42");
    order.location = QStringLiteral("file:///etc/hostname");
    shell.service.setOrder(order_id, order);
    shell.service.setBlob(order.planningId, ShellUiTest::ShellHarness::sampleBytes());
    ASSERT_TRUE(openOrder());
    ShellUiTest::UrlOpenerStandIn desktop(true);
    TestSupport::LogCapture4cplus log;
    ApprovalAnswers answers;
    MessageDialogRecorder recorder(answers.action());
    EXPECT_EQ(run([&] { return controller().approveAndUploadDocumentToCloud(); }), std::vector<bool>{true});
    // The dialog still offers the page, as the scheme is looked at only when the page is to be
    // opened.
    EXPECT_EQ(answers.approvedDialogButtons, QStringList{"  Go to myVANTOREL  "}) << "accepted";
    EXPECT_TRUE(desktop.offered().isEmpty());
    EXPECT_TRUE(
        log.contains("DocumentController: finish approval page not opened, its scheme is not http or https: 'file'."));
}

// The approval has already gone through when the page fails to open. The user is told the address
// and the operation ends with true.
TEST_F(SavingTest, AFinishApprovalPageThatNoProgramOpensIsNamed)
{
    TestSupport::LoopbackService::Order order;
    order.planningId = QStringLiteral("P-42");
    order.location = QStringLiteral("https://portal.example/finish/42");
    shell.service.setOrder(order_id, order);
    shell.service.setBlob(order.planningId, ShellUiTest::ShellHarness::sampleBytes());
    ASSERT_TRUE(openOrder());
    // The desktop refuses each address, which stands for a computer without a browser.
    ShellUiTest::UrlOpenerStandIn desktop(false);
    ApprovalAnswers answers({QStringLiteral("Ok")});
    MessageDialogRecorder recorder(answers.action());
    EXPECT_EQ(run([&] { return controller().approveAndUploadDocumentToCloud(); }), std::vector<bool>{true});
    EXPECT_EQ(desktop.offered(), QList<QUrl>{QUrl(QStringLiteral("https://portal.example/finish/42"))});
    ASSERT_EQ(recorder.ids(), (QStringList{"UM-8", "", "LM-2"}));
    EXPECT_EQ(recorder.dialogs().back().text,
              QStringLiteral("No program on this computer can open myVANTOREL at https://portal.example/finish/42."));
}

// An access token that ran out since the order was opened is renewed as the first step, and the
// approval goes on without troubling the user.
TEST_F(SavingTest, AnExpiredTokenSignsInFirst)
{
    // A life of one second, set before the sign-in, because the token takes it over from the
    // service then.
    shell.service.setExpiresIn(1);
    ASSERT_TRUE(openOrder());
    ASSERT_TRUE(
        TestSupport::runEventLoopUntil([&] { return shell.authorization().getAccessToken().isExpired(); }, 10000));
    // Set back before the new sign-in; otherwise the new token could run out during the approval
    // too.
    shell.service.setExpiresIn(3600);
    TestSupport::LogCapture4cplus log;
    ApprovalAnswers answers;
    MessageDialogRecorder recorder(answers.action());
    EXPECT_EQ(run([&] { return controller().approveAndUploadDocumentToCloud(); }), std::vector<bool>{true});
    // The same user signs in, so neither the user is set again nor are updates checked.
    EXPECT_EQ(steps(log), (QStringList{"sign in", "approve", "close"}));
    EXPECT_EQ(shell.service.getApprovals().size(), 1u);
}

// The order belongs to the user who opened it. When someone else signs in during the approval, the
// planning is closed with its question about the change, and the approval ends without sending
// anything.
TEST_F(SavingTest, AnotherUserSigningInDuringTheApprovalClosesThePlanningAndEndsIt)
{
    shell.service.setExpiresIn(1);
    ASSERT_TRUE(openOrder());
    ASSERT_TRUE(
        TestSupport::runEventLoopUntil([&] { return shell.authorization().getAccessToken().isExpired(); }, 10000));
    shell.service.setExpiresIn(3600);
    shell.service.addUser(QStringLiteral("other"), QStringLiteral("other-password-1"), QStringLiteral("other-subject"));
    document().setModified(true);
    // Replaces the credentials after the order was opened; the renewal of the expired token uses
    // them and so brings the other user in.
    useAccount(QStringLiteral("other"), QStringLiteral("other-password-1"));
    TestSupport::LogCapture4cplus log;
    ApprovalAnswers answers({"Don't save"});
    MessageDialogRecorder recorder(answers.action());
    EXPECT_EQ(run([&] { return controller().approveAndUploadDocumentToCloud(); }), std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), (QStringList{"UM-8", "WM-1"}));
    // The close comes after the sign-in and before the change of user, while the planning's own
    // user is still set in the orders manager.
    EXPECT_EQ(steps(log), (QStringList{"sign in", "close", "set user", "check for updates"}));
    EXPECT_TRUE(log.contains("DocumentController: cannot save document for approving, it is not opened any more."));
    EXPECT_FALSE(document().isOpened());
    EXPECT_TRUE(shell.service.getApprovals().empty());
}

// An upload failure: what prepares it and the message it shows.
struct UploadFailure
{
    // Names the case in the test's name and tells which message the failure has to show.
    const char* name;
    std::function<void(SavingTest&)> prepare;
    const char* message;
};

// Prints a case by its name in googletest's reports.
void PrintTo(const UploadFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class UploadFailures : public SavingTest, public testing::WithParamInterface<UploadFailure>
{
};

// "Try again" after a failed upload goes back to the confirmation, so the user agrees anew before
// anything is sent. The answers decline it there, which ends the operation with one false and
// leaves the planning open.
TEST_P(UploadFailures, ShowTheirMessageWhoseTryAgainAsksAgainBeforeUploading)
{
    const UploadFailure& c = GetParam();
    ASSERT_TRUE(openOrder());
    c.prepare(*this);
    // Forgets what preparing the case requested, so the check for approvals concerns the upload
    // alone.
    shell.service.clearRecord();
    ApprovalAnswers answers({"Try again"});
    answers.shell_document = &document();
    MessageDialogRecorder recorder(answers.action());
    EXPECT_EQ(run([&] { return controller().approveAndUploadDocumentToCloud(); }), std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), (QStringList{"UM-8", QString::fromLatin1(c.message), "UM-8"}));
    // One entry, since the confirmations are not noted: the planning was still open when the
    // failure was shown.
    EXPECT_EQ(answers.documentOpenAtMessage, QList<bool>{true});
    EXPECT_TRUE(shell.service.getApprovals().empty());
    EXPECT_TRUE(document().isOpened());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, UploadFailures,
    testing::Values(UploadFailure{"Code1Network",
                                  [](SavingTest& t) {
                                      t.shell.service.injectFault(QStringLiteral("approval"),
                                                                  TestSupport::ServiceFault::closeBeforeReply(), 3);
                                  },
                                  "UM-5"},
                    UploadFailure{"Code2Server",
                                  [](SavingTest& t) {
                                      t.shell.service.injectFault(QStringLiteral("approval"),
                                                                  TestSupport::ServiceFault::reply(500));
                                  },
                                  "UM-6"},
                    UploadFailure{"Code3LocalFile",
                                  [](SavingTest& t) {
                                      // A saved change makes the project file differ from the
                                      // downloaded copy. With that copy removed, the upload lacks
                                      // a file it needs, and the failure is a local one.
                                      t.document().setModified(true);
                                      ASSERT_EQ(t.run([&] { return t.controller().saveDocumentToFile(); }),
                                                std::vector<bool>{true});
                                      ASSERT_TRUE(
                                          QFile::remove(t.shell.orders().getOrder()->getOriginalProjectFilePath()));
                                  },
                                  "UM-7"}),
    [](const testing::TestParamInfo<UploadFailure>& info) { return std::string(info.param.name); });

// The function is called directly with the codes. False means that nothing was started again, and
// the user sees the internal error UM-7 in both cases.
TEST_F(SavingTest, TheCodesWithoutAFlowOfTheirOwnShowTheInternalError)
{
    ProbeController probe;
    for (const int code : {5, 9}) {
        SCOPED_TRACE(code);
        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
        EXPECT_FALSE(probe.restartApproveAndUploadDocumentOnError(code));
        EXPECT_EQ(recorder.ids(), QStringList{"UM-7"});
    }
}

// The service refuses an order that someone else has approved in the meantime. Trying again could
// not help, so the message has a single button, and the planning is closed because it can no
// longer be approved here.
TEST_F(SavingTest, AnOrderNoLongerAwaitingApprovalClosesThenSaysSoWithOnlyOk)
{
    ASSERT_TRUE(openOrder());
    // The status changes after the opening, so the window still shows an order that waits for
    // approval.
    serveOrder(order_id, QStringLiteral("Approved"));
    ApprovalAnswers answers({"Ok"});
    answers.shell_document = &document();
    MessageDialogRecorder recorder(answers.action());
    EXPECT_EQ(run([&] { return controller().approveAndUploadDocumentToCloud(); }), std::vector<bool>{false});
    EXPECT_EQ(recorder.ids(), (QStringList{"UM-8", "UM-3"}));
    ASSERT_EQ(recorder.dialogs().size(), 2u);
    ASSERT_EQ(recorder.dialogs().back().buttons.size(), 1);
    EXPECT_EQ(recorder.dialogs().back().buttons.front().text, QStringLiteral("Ok"));
    // One message was noted, and by then the planning was closed.
    EXPECT_EQ(answers.documentOpenAtMessage, QList<bool>{false}) << "closed before the message";
    EXPECT_FALSE(document().isOpened());
}

// The interruption question while the upload runs (the service answers slowly).
class InterruptionTest : public SavingTest
{
public:
    // Starts the approval and returns once the upload step runs. The question UM-4 gets the given answer once.
    void startSlowApproval(ModalDialogDriver::Action interruptionAnswer)
    {
        ASSERT_TRUE(openOrder());
        // Each reply is held back for 800 milliseconds, and for up to 20 requests, so the upload
        // is still running when the test interrupts it.
        shell.service.injectFault(QStringLiteral("approval"), TestSupport::ServiceFault::delay(800), 20);
        answers = std::make_unique<ApprovalAnswers>();
        // The answers of the usual approval are used for all dialogs except the question UM-4.
        auto approvalAction = answers->action();
        // A driver of its own and not the recorder, because a dialog has to be left open in one
        // test and the driver offers it again each time it looks.
        driver = std::make_unique<ModalDialogDriver>([this, approvalAction, interruptionAnswer](QWidget& dialog) {
            // A dialog left open is offered again at each poll: each one counts once.
            if (shown.contains(&dialog))
                return;
            shown << &dialog;
            const QString id = MessageDialogRecorder::describe(dialog).id;
            ids << id;
            if (id == QLatin1String("UM-4"))
                interruptionAnswer(dialog);
            else
                approvalAction(dialog);
        });
        finished = std::make_unique<QSignalSpy>(&controller(), &DocumentController::operationFinished);
        TestSupport::LogCapture4cplus log;
        ASSERT_TRUE(controller().approveAndUploadDocumentToCloud());
        // Returns as soon as the upload step has begun. An interruption before that would not be
        // asked about in this way.
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [&] { return log.contains("DocumentController: approving and uploading order to server, order: 42"); },
            30000));
    }

    std::vector<bool> waitForEnd()
    {
        EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished->isEmpty(); }, 60000));
        std::vector<bool> results;
        for (const QList<QVariant>& signal : *finished)
            results.push_back(signal.at(0).toBool());
        return results;
    }

    // Declared before the driver and so destroyed after it, since the driver's function points
    // into it.
    std::unique_ptr<ApprovalAnswers> answers;
    std::unique_ptr<ModalDialogDriver> driver;
    // The pointers become null when a dialog is deleted, so a new dialog that gets the same
    // address is not taken for one already counted.
    QList<QPointer<QWidget>> shown;
    QStringList ids;
    std::unique_ptr<QSignalSpy> finished;
};

// "Close" confirms the interruption: the request returns true, the upload is cancelled and the
// operation ends with false. The planning stays open, as nothing was approved.
TEST_F(InterruptionTest, CloseCancelsTheUploadWithoutAMessage)
{
    startSlowApproval(ModalDialogDriver::clickButton(QStringLiteral("Close")));
    EXPECT_TRUE(controller().cancelCurrentOperation());
    EXPECT_EQ(waitForEnd(), std::vector<bool>{false});
    EXPECT_EQ(ids, (QStringList{"UM-8", "UM-4"}));
    EXPECT_TRUE(shell.service.getApprovals().empty());
    EXPECT_TRUE(document().isOpened());
}

// The upload goes on while the question is open and after "Cancel", so the request returns false
// and the approval ends as if it had not been interrupted.
TEST_F(InterruptionTest, CancelLetsTheUploadGoOn)
{
    startSlowApproval(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
    EXPECT_FALSE(controller().cancelCurrentOperation());
    EXPECT_EQ(waitForEnd(), std::vector<bool>{true});
    EXPECT_EQ(ids, (QStringList{"UM-8", "UM-4", ""}));
    EXPECT_EQ(shell.service.getApprovals().size(), 1u);
}

// The question is left unanswered. It runs its own event loop, in which the upload goes on, and
// the end of the upload takes the question away; only then does the request return.
TEST_F(InterruptionTest, TheEndOfTheUploadClosesAnUnansweredQuestion)
{
    startSlowApproval([](QWidget&) {});
    // An unanswered question counts as a "Cancel", so nothing is interrupted and the result is
    // false.
    EXPECT_FALSE(controller().cancelCurrentOperation());
    EXPECT_EQ(waitForEnd(), std::vector<bool>{true});
    EXPECT_EQ(ids, (QStringList{"UM-8", "UM-4", ""})) << "UM-4 rejected by the end of the approval";
    EXPECT_EQ(shell.service.getApprovals().size(), 1u);
    // No dialog may be left over that would block the window after the approval has ended.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
