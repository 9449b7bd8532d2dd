/*
 * Starts a program with folders and an environment of its own, acts on its windows from outside
 * through xdotool and import, and collects its output, exit and leftovers. The folders exist from
 * construction on; files, variables and the user have to be set before start, which builds the
 * command from them and lists the work folder for getLeftovers to compare with. The waits share
 * m_deadline through remainingMs, so time spent in one is missing in the next. Output is drained
 * from the process into m_output, whichever method reads it.
 */
#include "testsupport/SmokeRun.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// Hidden takes in dot files, and System takes in sockets, pipes and broken links, which a plain
// listing would leave out and which a program may well leave behind. A folder that does not exist
// gives an empty list.
QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The deadline runs from here, so that tools used before start have a limit as well; start sets it
// anew.
SmokeRun::SmokeRun(int timeLimitMs) : m_root("vek-smoke"), m_timeLimitMs(timeLimitMs), m_deadline(timeLimitMs)
{
    for (const char* name : {"data", "cache", "config", "runtime", "tmp", "work"})
        QDir().mkpath(folder(name));
    // mkpath leaves the mode to the process's umask, so the runtime folder is narrowed to its
    // owner afterwards.
    QFile::setPermissions(folder("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// This body runs before the members are destroyed, so the program is killed, and given up to five
// seconds to end, while its QProcess still exists. m_root is declared first and so goes last,
// after the process object.
SmokeRun::~SmokeRun()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

void SmokeRun::runAs(uid_t user, gid_t group)
{
    m_user = std::make_pair(user, group);
}

QString SmokeRun::folder(const char* name) const
{
    return QString::fromStdString(m_root.file(name).string());
}

int SmokeRun::remainingMs() const
{
    // A QDeadlineTimer made from -1 does not expire and reports -1, which QProcess's waits would
    // take as no limit at all. The maximum turns that into 0.
    return static_cast<int>(std::max<qint64>(0, m_deadline.remainingTime()));
}

QString SmokeRun::getWorkFolder() const
{
    return folder("work");
}

QString SmokeRun::getTemporaryFolder() const
{
    return folder("tmp");
}

QString SmokeRun::getRuntimeFolder() const
{
    return folder("runtime");
}

QString SmokeRun::getDataFolder() const
{
    return folder("data");
}

QString SmokeRun::getCacheFolder() const
{
    return folder("cache");
}

QString SmokeRun::getConfigFolder() const
{
    return folder("config");
}

void SmokeRun::setEnvironment(const QString& name, const QString& value)
{
    m_environment.append({name, value});
}

void SmokeRun::setDisplay(const QString& displayName)
{
    m_display = displayName;
}

QString SmokeRun::addFile(const QString& path)
{
    // The copy keeps only the file's name, and QFile::copy does not overwrite: "a/plan.x" and
    // "b/plan.x" collide, and the second call returns an empty path.
    const QString copy = QDir(getWorkFolder()).filePath(QFileInfo(path).fileName());
    return QFile::copy(path, copy) ? copy : QString();
}

// The environment is built in layers, a later one replacing an earlier: this process's own, the
// run's folders, the display, HOME for another user, and last the variables from setEnvironment.
bool SmokeRun::start(const QString& program, const QStringList& arguments)
{
    m_deadline = QDeadlineTimer(m_timeLimitMs);
    // Listed before the program runs, so that files from addFile count as known and not as
    // leftovers.
    m_workEntriesAtStart = entriesOf(getWorkFolder());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder("data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder("cache"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder("config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder("runtime"));
    environment.insert(QStringLiteral("TMPDIR"), folder("tmp"));
    if (!m_display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        // A test process of its own may run on the offscreen platform, which its programs would inherit.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    // From /src, "build/app" becomes "/src/build/app", while a bare "app" stays as it is, to be
    // looked up in PATH.
    QString started = program.contains(QLatin1Char('/')) ? QFileInfo(program).absoluteFilePath() : program;
    QStringList startArguments = arguments;
    if (m_user) {
        // The run's folders are reached through its root, which is root's alone otherwise.
        ::chmod(QFile::encodeName(QString::fromStdString(m_root.path().string())).constData(), 0755);
        // The runtime folder keeps its owner-only mode, so without the new owner the program could
        // not enter it.
        for (const char* name : {"data", "cache", "config", "runtime", "tmp"})
            ::chown(QFile::encodeName(folder(name)).constData(), m_user->first, m_user->second);
        environment.insert(QStringLiteral("HOME"), getWorkFolder());
        // For user 1000 and group 100 the command is setpriv --reuid=1000 --regid=100
        // --clear-groups -- program arguments. The "--" ends setpriv's own options, so that the
        // program's are left alone. setpriv replaces itself with the program, so the process id
        // stays that of the program, as visibleWindows needs.
        startArguments = QStringList{QStringLiteral("--reuid=%1").arg(m_user->first),
                                     QStringLiteral("--regid=%1").arg(m_user->second), QStringLiteral("--clear-groups"),
                                     QStringLiteral("--"), started} +
                         arguments;
        started = QStringLiteral("setpriv");
    }
    for (const QPair<QString, QString>& variable : m_environment)
        environment.insert(variable.first, variable.second);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(getWorkFolder());
    // Standard error joins standard output here, which lets getOutput and waitForOutput read both
    // with one readAll.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // The program runs in the work folder, so a path from the test's own folder would miss it there.
    m_process->start(started, startArguments);
    return m_process->waitForStarted(remainingMs());
}

// The tool inherits this process's environment with at most DISPLAY changed, and none of the
// program's folders or variables. Starting has five seconds of its own; after that the run's
// remaining time counts, so once it is used up a tool still working is killed and the call fails.
bool SmokeRun::runTool(const QString& tool, const QStringList& arguments, QString* output)
{
    QProcess process;
    if (!m_display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(environment);
    }
    process.start(tool, arguments);
    if (!process.waitForStarted(5000))
        return false;
    if (!process.waitForFinished(remainingMs())) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    // Filled even when the tool ends with an error code, but left untouched when it did not start
    // or ran out of time. Standard error is not part of it.
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString SmokeRun::waitForWindow(const QString& name)
{
    // xdotool ends with an X error when a window it is looking at goes away meanwhile, which other programs on the
    // shared test display do at any time: it is asked again until the time limit.
    for (;;) {
        QString output;
        // With --sync xdotool itself waits for a match, and runTool kills it at the time limit.
        // The pause below therefore matters only after a search that ended early without an id.
        if (runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), name},
                    &output)) {
            const QStringList ids = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!ids.isEmpty())
                return ids.front().trimmed();
        }
        if (remainingMs() <= 0)
            return QString();
        QThread::msleep(100);
    }
}

QStringList SmokeRun::visibleWindows()
{
    QString output;
    // xdotool finds nothing (and fails) as well when a window goes away during its search: both give no windows.
    if (processId() == 0 || !runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--pid"), QString::number(processId())},
                                     &output))
        return QStringList();
    QStringList ids;
    for (const QString& id : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids.append(id.trimmed());
    return ids;
}

// Meant for a list from visibleWindows taken before the action that opens the window. The limits
// are checked after a search, so even a time of 0 looks once.
QString SmokeRun::waitForNewWindow(const QStringList& known, int timeMs)
{
    const QDeadlineTimer deadline(timeMs);
    for (;;) {
        for (const QString& id : visibleWindows()) {
            if (!known.contains(id))
                return id;
        }
        if (remainingMs() <= 0 || deadline.hasExpired())
            return QString();
        QThread::msleep(100);
    }
}

// Counting stops at the second colour, so a drawn window is recognised without reading the whole
// picture.
QImage SmokeRun::photograph(const QString& windowId, const QString& pngPath)
{
    // A window is visible before its first paint and black until then.
    return photographUntil(
        windowId, pngPath, [](const QImage& picture) { return countColours(picture, 2) > 1; }, remainingMs());
}

// When time runs out the last picture comes back whether or not it meets the condition, so the
// caller has to check it again. The PNG file is overwritten at each round and ends up holding the
// picture returned last.
QImage SmokeRun::photographUntil(const QString& windowId, const QString& pngPath,
                                 const std::function<bool(const QImage& picture)>& condition, int timeMs)
{
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    const QDeadlineTimer deadline(timeMs);
    QImage met;
    for (;;) {
        if (!runTool(QStringLiteral("import"), {QStringLiteral("-window"), windowId, pngPath}))
            return QImage();
        const QImage picture(pngPath);
        if (picture.isNull())
            return picture;
        // A picture taken while the program paints can meet the condition on its way to another one.
        if (!met.isNull() && picture == met)
            return picture;
        // If A fails the condition, and B and then C meet it but differ, met goes from null to B
        // to C; only a second C in a row is returned. A failing picture in between clears met and
        // the wait for a pair begins again.
        met = condition(picture) ? picture : QImage();
        if (remainingMs() <= 0 || deadline.hasExpired())
            return picture;
        QThread::msleep(100);
    }
}

bool SmokeRun::pressKeys(const QString& windowId, const QString& keys)
{
    // With --sync the call returns only once the focus has moved; otherwise the keys could still
    // reach the window that had it before.
    if (!windowId.isEmpty() &&
        !runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}))
        return false;
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// The key stays down on the X server after xdotool has ended, so it remains held during later
// calls until keyUp releases it.
bool SmokeRun::keyDown(const QString& key)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), key});
}

bool SmokeRun::keyUp(const QString& key)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), key});
}

bool SmokeRun::click(const QString& windowId, const QPoint& point, int button)
{
    // One call: the server takes the move and the button in this order, so the click lands where the move went.
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QString::number(point.x()),
                    QString::number(point.y()), QStringLiteral("click"), QString::number(button)});
}

bool SmokeRun::drag(const QString& windowId, const QPoint& from, const QPoint& to)
{
    // Builds the arguments of one move, for xdotool to run in a chain. From (10, 20) to (50, 40)
    // the pointer passes (30, 30), so the program sees movement with the button held before the
    // end point.
    const auto moveTo = [&windowId](const QPoint& point) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), windowId,
                           QString::number(point.x()), QString::number(point.y())};
    };
    // One call, as for a click: the button goes down where the first move went and up where the last one went.
    return runTool(QStringLiteral("xdotool"), moveTo(from) +
                                                  QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                                  moveTo((from + to) / 2) + moveTo(to) +
                                                  QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Before any start the result keeps its defaults, neither exited nor killed. A crash counts as
// exited, and only status tells it from a normal end.
SmokeRunExit SmokeRun::waitForExit()
{
    SmokeRunExit result;
    if (!m_process)
        return result;
    // The state is checked first because waitForFinished also returns false for a process that has
    // already finished, which would be taken for a time-out.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(remainingMs())) {
        result.killed = true;
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    result.exited = !result.killed;
    result.exitCode = m_process->exitCode();
    result.status = m_process->exitStatus();
    m_output += QString::fromLocal8Bit(m_process->readAll());
    return result;
}

qint64 SmokeRun::processId() const
{
    return m_process ? m_process->processId() : 0;
}

// The work folder is compared by name: with "a" there at the start and "a" and "a.lock" now, only
// "a.lock" is reported, and a change inside "a" goes unnoticed (digestOf shows that). The
// temporary and runtime folders have no listing from the start, so whatever stands in them counts,
// a test's own files included.
QStringList SmokeRun::getLeftovers() const
{
    QStringList leftovers;
    const std::set<QString> before(m_workEntriesAtStart.begin(), m_workEntriesAtStart.end());
    for (const QString& entry : entriesOf(getWorkFolder())) {
        if (before.count(entry) == 0)
            leftovers.append(QDir(getWorkFolder()).filePath(entry));
    }
    for (const QString& entry : entriesOf(getTemporaryFolder()))
        leftovers.append(QDir(getTemporaryFolder()).filePath(entry));
    for (const QString& entry : entriesOf(getRuntimeFolder()))
        leftovers.append(QDir(getRuntimeFolder()).filePath(entry));
    return leftovers;
}

// readAll takes the bytes out of the process, so they are gathered in m_output and repeated calls
// return the whole text.
QString SmokeRun::getOutput()
{
    if (m_process)
        m_output += QString::fromLocal8Bit(m_process->readAll());
    return m_output;
}

bool SmokeRun::waitForOutput(const std::function<bool(const QString& output)>& condition, int timeMs)
{
    const QDeadlineTimer deadline(timeMs);
    // The condition is tested before the time, so output that already meets it succeeds even with
    // no time left.
    while (!condition(getOutput())) {
        const int waitMs = static_cast<int>(std::min<qint64>(remainingMs(), deadline.remainingTime()));
        if (!m_process || waitMs <= 0)
            return false;
        // Without an event loop the output reaches the process object only here.
        if (!m_process->waitForReadyRead(std::min(waitMs, 100)) && m_process->state() == QProcess::NotRunning)
            return condition(getOutput());
    }
    return true;
}

// Returns the 32 raw bytes, not hexadecimal text. An empty file has a digest too, but two
// unreadable files both give an empty result and so compare equal.
QByteArray SmokeRun::digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Alpha is part of the value, so one colour at two opacities counts twice. A null picture gives 0,
// and an all-black one with limit 2 is read to its end and gives 1.
int SmokeRun::countColours(const QImage& image, int limit)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
            if (static_cast<int>(colours.size()) >= limit)
                return limit;
        }
    }
    return static_cast<int>(colours.size());
}

} // namespace TestSupport
