#pragma once

#include "testsupport/TempDir.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sys/types.h>

namespace TestSupport {

// How a smoke-run program ended.
struct SmokeRunExit
{
    // It ended by itself within the time limit.
    bool exited = false;
    // It was still running at the time limit and was killed.
    bool killed = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::NormalExit;
};

// Runs a whole program under the test display (the Xvfb of ./dev test, or a display of the test's own) as a person
// would, and looks at what it leaves. The program gets folders of its own: XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_CONFIG_HOME, XDG_RUNTIME_DIR (mode 0700, as the XDG base directory rules want it) and TMPDIR, plus a work folder
// for the files it is given. Windows are found with xdotool, photographed with ImageMagick's import and closed with
// keys sent through XTEST to the focused window (Qt ignores keys sent to a window directly; without a window manager a
// window can neither be activated nor closed by the manager).
//
// The whole run has one time limit from start: every wait ends at it, and a program still running when
// waitForExit reaches it is killed (the caller fails the case on `killed`). The destructor kills a program that
// still runs. Threads: one thread; needs no Qt application.
class SmokeRun
{
public:
    explicit SmokeRun(int timeLimitMs);
    ~SmokeRun();

    SmokeRun(const SmokeRun&) = delete;
    SmokeRun& operator=(const SmokeRun&) = delete;

    // Copies a file into the work folder before the start; returns the copy's path, empty on failure.
    QString addFile(const QString& path);

    QString getWorkFolder() const;
    QString getTemporaryFolder() const;
    QString getRuntimeFolder() const;
    // The program's XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME.
    QString getDataFolder() const;
    QString getCacheFolder() const;
    QString getConfigFolder() const;

    // Sets a variable of the program's environment for the next start, over the folders above (a second program
    // that shares another run's runtime folder, a folder the program must refuse).
    void setEnvironment(const QString& name, const QString& value);
    // Runs the program from the next start on (on Qt's X platform), and the tools from now on, on that X display
    // instead of the test display (a PrivateXServer's).
    void setDisplay(const QString& displayName);
    // Runs the program from the next start on as another user (root only), as a colleague would run it: its own
    // folders become that user's, HOME is the work folder (which stays as the test makes it: shared, say), and it
    // starts through setpriv with the user's and group's ids and no supplementary groups. The tools still run as this
    // process.
    void runAs(uid_t user, gid_t group);

    // Starts the program in the work folder; false when it cannot start.
    bool start(const QString& program, const QStringList& arguments);
    // The id of the first visible window whose name matches, empty when none appeared within the time limit.
    QString waitForWindow(const QString& name);
    // The ids of the running program's visible windows: its main window and whatever shows over it (a menu, a
    // dialog), found by the process id that Qt writes on each of its windows; empty when none shows, and when a
    // window went away during the search.
    QStringList visibleWindows();
    // The id of a visible window of the program that is not among the known ones, once one shows (a menu that
    // opened, a dialog); empty when none did within the time given or the run's time limit.
    QString waitForNewWindow(const QStringList& known, int timeMs);
    // Writes the window's picture to the PNG path and returns it (null on failure), once the window is drawn and
    // holds still: photographUntil with the condition that the picture shows more than one colour.
    QImage photograph(const QString& windowId, const QString& pngPath);
    // Photographs the window into the PNG path until a picture meets the condition and the next one is the same, and
    // returns that picture; at the time given or the run's limit, the last one (null when the tool failed). The
    // program lays out and paints from its event loop some time after a window shows, takes a new size or gets a
    // click or a key, and a slow machine keeps it waiting: a test judges what it asserts only once it shows and stays.
    QImage photographUntil(const QString& windowId, const QString& pngPath,
                           const std::function<bool(const QImage& picture)>& condition, int timeMs);
    // Focuses the window and types the keys ("ctrl+q") through XTEST; false when a tool failed. With an empty
    // window id the keys go to the window that has the focus (a modal dialog takes it from its main window).
    bool pressKeys(const QString& windowId, const QString& keys);
    // Presses or releases the key ("Return", "KP_Enter") through XTEST, for the window that has the focus: between
    // the two the server repeats the key as a person's held key; false when the tool failed.
    bool keyDown(const QString& key);
    bool keyUp(const QString& key);
    // Clicks the mouse button (1 the left, 3 the right) at the point, in the window's own coordinates, through XTEST;
    // false when a tool failed. Needs no focus: the click goes to whatever window shows at that point.
    bool click(const QString& windowId, const QPoint& point, int button = 1);
    // Drags with the left button held from one point of the window to another, by way of the point between them, as a
    // person selects text; as click otherwise.
    bool drag(const QString& windowId, const QPoint& from, const QPoint& to);
    // Waits for the program to end by itself until the time limit, then kills it.
    SmokeRunExit waitForExit();
    // The running program's process id, 0 when none runs (to read its command line, or to stop and continue it
    // with signals).
    qint64 processId() const;

    // What the run left behind: entries added to the work or temporary folder, and any entry in the runtime folder
    // (instance channels). The program's logs, settings and caches in their own folders are not leftovers.
    QStringList getLeftovers() const;
    // What the program wrote to its standard output and error so far.
    QString getOutput();
    // Reads the program's output until the condition holds for all of it, the program ends, the time given or the
    // run's time limit is up; returns the condition.
    bool waitForOutput(const std::function<bool(const QString& output)>& condition, int timeMs);

    // How many different colours the picture holds, counting up to the limit.
    static int countColours(const QImage& image, int limit);
    // The SHA-256 of a file's bytes, empty when it cannot be read: shows that a run left a file unchanged.
    static QByteArray digestOf(const QString& path);

private:
    // Runs a tool to its end within the time limit; false on a failure or a time-out.
    bool runTool(const QString& tool, const QStringList& arguments, QString* output = nullptr);
    QString folder(const char* name) const;
    int remainingMs() const;

    TempDir m_root;
    int m_timeLimitMs;
    QDeadlineTimer m_deadline;
    std::unique_ptr<QProcess> m_process;
    QStringList m_workEntriesAtStart;
    QList<QPair<QString, QString>> m_environment;
    QString m_output;
    // Empty: the test display.
    QString m_display;
    // Set: the program's user and group.
    std::optional<std::pair<uid_t, gid_t>> m_user;
};

} // namespace TestSupport
