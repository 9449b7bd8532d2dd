#include "testsupport/EventLoop.h"

#include "Core/FileNameCodec.h"
#include "Core/ObjectsPool.h"
#include "Core/SingleInstanceController.h"

#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Failure = Core::SingleInstanceController::Failure;
using PassedOver = Core::SingleInstanceController::PassedOver;
using Reason = PassedOver::Reason;

// How the helper process ended: its exit code and the cause it printed, with the folders it passed over (not
// compared: they say why in a failure's message).
struct SecondRun
{
    int result = -1;
    int failure = -1;
    QString passedOver;
};

bool operator==(const SecondRun& a, const SecondRun& b)
{
    return a.result == b.result && a.failure == b.failure;
}

void PrintTo(const SecondRun& run, std::ostream* out)
{
    *out << "result " << run.result << ", failure " << run.failure << "; passed over: " << run.passedOver.toStdString();
}

// The folders this process's last start passed over and why, for a failure's message.
std::string passedOverText()
{
    std::string text;
    for (const PassedOver& passed : Core::SingleInstanceController::getPassedOver())
        text += passed.describe().toStdString() + "; ";
    return text;
}

// A folder passed over, as the cases expect it: the reason, the folder, the error or the mode.
std::string summaryOf(Reason reason, const QString& folder, int errorOrMode = 0)
{
    static const char* const names[] = {"not set",    "not absolute",  "missing", "open to others",
                                        "wrong mode", "path too long", "refused", "not opened"};
    return std::string(names[static_cast<int>(reason)]) + " '" + folder.toStdString() + "' " +
           std::to_string(errorOrMode);
}

std::vector<std::string> summaryOfPassedOver()
{
    std::vector<std::string> summary;
    for (const PassedOver& passed : Core::SingleInstanceController::getPassedOver())
        summary.push_back(
            summaryOf(passed.reason, passed.folder, passed.reason == Reason::Refused ? passed.error : passed.mode));
    return summary;
}

// The argument lists of the messages, oldest first.
QList<QStringList> argumentsOf(const QList<Core::SingleInstanceController::Message>& i_messages)
{
    QList<QStringList> arguments;
    for (const Core::SingleInstanceController::Message& message : i_messages)
        arguments.append(message.arguments);
    return arguments;
}

SecondRun expected(int i_result, Failure i_failure)
{
    SecondRun run;
    run.result = i_result;
    run.failure = static_cast<int>(i_failure);
    return run;
}

// The variables that choose the channel's folder, set for this process (and so for the helper it starts) and
// restored afterwards.
const char* const channel_variables[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};

class SingleInstanceControllerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        for (const char* name : channel_variables)
            saved.append(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        root = QString::fromStdString(dir.path().string());
        QCoreApplication::setApplicationName(
            QStringLiteral("CoreSingleInstance%1").arg(QCoreApplication::applicationPid()));
        resetFolders();
    }

    // Empty private runtime, temporary and cache folders, named by the variables.
    void resetFolders()
    {
        Core::SingleInstanceController::stop();
        for (const QString& entry : QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            if (!QFile::remove(root + '/' + entry))
                QDir(root + '/' + entry).removeRecursively();
        runtime = makeFolder(QStringLiteral("runtime"));
        temporary = makeFolder(QStringLiteral("tmp"));
        cache = makeFolder(QStringLiteral("cache"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("TMPDIR", QFile::encodeName(temporary));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    }

    void TearDown() override
    {
        Core::SingleInstanceController::stop();
        for (int i = 0; i < saved.size(); ++i) {
            if (saved[i])
                qputenv(channel_variables[i], *saved[i]);
            else
                qunsetenv(channel_variables[i]);
        }
        QCoreApplication::setApplicationName(QStringLiteral("CoreTests"));
    }

    QString makeFolder(const QString& name) const
    {
        const QString path = root + '/' + name;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    // The fixed folder of the temporary folder that every process of this user tries after the runtime folder.
    QString fixedFolder() const { return temporary + QStringLiteral("/vek-instances-") + QString::number(getuid()); }
    // The cache folder's channel folder of this test's application name.
    QString cacheFolder() const
    {
        return cache + '/' + QCoreApplication::applicationName() + QStringLiteral("/Instances");
    }

    Core::SingleInstanceController& controller() const
    {
        return *qobject_cast<Core::SingleInstanceController*>(
            Core::ObjectsPool::getInstance().find("Core::SingleInstanceController", true));
    }

    // Starts the helper process with the arguments (in this process's environment, in the given working folder or
    // this process's); with keepLoopRunning false this process's event loop stands still meanwhile, as a busy
    // master's does.
    std::optional<SecondRun> runSecondProcess(const QStringList& i_arguments, bool keepLoopRunning = true,
                                              const QString& i_workingFolder = QString())
    {
        QProcess process;
        process.setWorkingDirectory(i_workingFolder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORE_TEST_APPLICATION_NAME", QCoreApplication::applicationName());
        process.setProcessEnvironment(environment);
        // In full: the path is the build tree's, and the helper may start in another folder.
        process.start(QFileInfo(QStringLiteral(CORE_TEST_SINGLE_INSTANCE_HELPER)).absoluteFilePath(), i_arguments);
        const bool ended =
            keepLoopRunning
                ? TestSupport::runEventLoopUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000)
                : process.waitForFinished(20000);
        if (!ended || process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        SecondRun run;
        run.result = process.exitCode();
        const QString output = QString::fromLatin1(process.readAllStandardOutput()).trimmed();
        if (output.startsWith(QStringLiteral("failure ")))
            run.failure = output.mid(8).toInt();
        run.passedOver = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return run;
    }

    // Before the fixture's folders, whose modes the cases check.
    TestSupport::ScopedUmask umask{022};
    // Below /tmp, not TMPDIR: the channel's paths in it stay within the system's limit for a socket's path.
    TestSupport::TempDir dir{"vek-sic", "/tmp"};
    QString root;
    QString runtime;
    QString temporary;
    QString cache;
    QList<std::optional<QByteArray>> saved;
};

} // namespace

TEST_F(SingleInstanceControllerTest, SecondProcessHandsItsArgumentsToTheMaster)
{
    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    auto* master = qobject_cast<Core::SingleInstanceController*>(
        Core::ObjectsPool::getInstance().find("Core::SingleInstanceController", false));
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->isMasterProcess());
    EXPECT_EQ(Core::SingleInstanceController::start(), 0) << "a master stays master";
    QSignalSpy received(master, &Core::SingleInstanceController::messageReceived);

    // Each started in a folder of its own, not the master's: a relative file name among its arguments means a file
    // there. A name that is no valid UTF-8 is handed over as it is, with the program's codec for file names.
    Core::FileNameCodec::installForLocale();
    const QString first = makeFolder(QStringLiteral("first"));
    const QString second = makeFolder(QFile::decodeName("second \xff"));
    ASSERT_NE(QDir::currentPath(), first);
    EXPECT_EQ(runSecondProcess({"--order", "12 345", QStringLiteral("gr\u00fc\u00dfe"), ""}, true, first),
              expected(1, Failure::None));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
    EXPECT_EQ(runSecondProcess({}, true, second), expected(1, Failure::None));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 2; }));

    const QList<Core::SingleInstanceController::Message> messages = master->takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].arguments, (QStringList{"--order", "12 345", QStringLiteral("gr\u00fc\u00dfe"), ""}));
    EXPECT_EQ(messages[0].folder.toStdString(), QFileInfo(first).canonicalFilePath().toStdString());
    EXPECT_EQ(messages[1].arguments, QStringList{QStringLiteral(" ")}) << "a process without arguments sends one blank";
    EXPECT_EQ(QFile::encodeName(messages[1].folder), QFile::encodeName(QFileInfo(second).canonicalFilePath()));
    EXPECT_TRUE(master->takeMessages().isEmpty());
}

TEST_F(SingleInstanceControllerTest, SecondProcessBecomesMasterOnceTheFirstStopped)
{
    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    Core::SingleInstanceController::stop();
    EXPECT_FALSE(controller().isMasterProcess());
    EXPECT_EQ(runSecondProcess({"x"}), expected(0, Failure::None));
}

// Another user who makes the fixed folder of the temporary folder first, or a folder that others may enter, must
// not stop every start: both processes pass it over to the same folder of the user's cache and meet there. Each
// folder passed over is named with its cause.
TEST_F(SingleInstanceControllerTest, FoldersOthersCouldReachArePassedOverAndBothProcessesMeetInTheCache)
{
    struct Case
    {
        const char* name;
        std::function<void(SingleInstanceControllerTest&)> prepare;
        std::function<std::vector<std::string>(const SingleInstanceControllerTest&)> passedOver;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"fixed folder with the wrong mode",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_EQ(mkdir(QFile::encodeName(t.fixedFolder()).constData(), 0755), 0);
             chmod(QFile::encodeName(t.fixedFolder()).constData(), 0755);
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::NotSet, QString()),
                                             summaryOf(Reason::OpenToOthers, t.fixedFolder(), 0755)};
         }},
        {"fixed folder that is a link to a folder of the user's",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_TRUE(QFile::link(t.makeFolder(QStringLiteral("elsewhere")), t.fixedFolder()));
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::NotSet, QString()),
                                             summaryOf(Reason::Refused, t.fixedFolder(), ENOTDIR)};
         }},
        {"fixed folder that is a link of another user's",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_TRUE(QFile::link(t.makeFolder(QStringLiteral("elsewhere")), t.fixedFolder()));
             ASSERT_TRUE(TestSupport::giveToAnotherUser(QFile::encodeName(t.fixedFolder()).toStdString()));
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::NotSet, QString()),
                                             summaryOf(Reason::Refused, t.fixedFolder(), ELOOP)};
         },
         true},
        {"a file in the fixed folder's place",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             QFile file(t.fixedFolder());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::NotSet, QString()),
                                             summaryOf(Reason::Refused, t.fixedFolder(), ENOTDIR)};
         }},
        {"fixed folder of another user",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             const QByteArray path = QFile::encodeName(t.fixedFolder());
             ASSERT_EQ(mkdir(path.constData(), 0700), 0);
             ASSERT_TRUE(TestSupport::giveToAnotherUser(path.toStdString()));
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::NotSet, QString()),
                                             summaryOf(Reason::Refused, t.fixedFolder(), EPERM)};
         },
         true},
        {"runtime folder of another user, beside a file in the fixed folder's place",
         [](SingleInstanceControllerTest& t) {
             ASSERT_TRUE(TestSupport::giveToAnotherUser(QFile::encodeName(t.runtime).toStdString()));
             QFile file(t.fixedFolder());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::Refused, t.runtime, EPERM),
                                             summaryOf(Reason::Refused, t.fixedFolder(), ENOTDIR)};
         },
         true},
        {"runtime folder that others may write to, beside a squatted fixed folder",
         [](SingleInstanceControllerTest& t) {
             chmod(QFile::encodeName(t.runtime).constData(), 0777);
             ASSERT_EQ(mkdir(QFile::encodeName(t.fixedFolder()).constData(), 0777), 0);
             chmod(QFile::encodeName(t.fixedFolder()).constData(), 0777);
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::OpenToOthers, t.runtime, 0777),
                                             summaryOf(Reason::OpenToOthers, t.fixedFolder(), 0777)};
         }},
        {"runtime folder its group may write to, beside a file in the fixed folder's place",
         [](SingleInstanceControllerTest& t) {
             chmod(QFile::encodeName(t.runtime).constData(), 0770);
             QFile file(t.fixedFolder());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::OpenToOthers, t.runtime, 0770),
                                             summaryOf(Reason::Refused, t.fixedFolder(), ENOTDIR)};
         }},
        {"runtime folder that is a link, beside a fixed folder closed to its owner's writes",
         [](SingleInstanceControllerTest& t) {
             const QString runtimeLink = t.root + QStringLiteral("/runtime-link");
             ASSERT_TRUE(QFile::link(t.runtime, runtimeLink));
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeLink));
             ASSERT_EQ(mkdir(QFile::encodeName(t.fixedFolder()).constData(), 0500), 0);
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{
                 summaryOf(Reason::Refused, t.root + QStringLiteral("/runtime-link"), ENOTDIR),
                 summaryOf(Reason::WrongMode, t.fixedFolder(), 0500)};
         }},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        resetFolders();
        c.prepare(*this);
        if (HasFatalFailure())
            return;
        const QFileInfo squatted(fixedFolder());
        const QStringList squattedEntries = QDir(fixedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        EXPECT_EQ(Core::SingleInstanceController::start(), 0) << passedOverText();
        EXPECT_EQ(summaryOfPassedOver(), c.passedOver(*this));
        if (!controller().isMasterProcess())
            continue;
        QSignalSpy received(&controller(), &Core::SingleInstanceController::messageReceived);
        EXPECT_EQ(runSecondProcess({"--order", "7"}), expected(1, Failure::None));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
        EXPECT_EQ(argumentsOf(controller().takeMessages()), (QList<QStringList>{{"--order", "7"}}));

        EXPECT_TRUE(QFileInfo::exists(cacheFolder() + '/' + QCoreApplication::applicationName() + ".socket"));
        struct stat status
        {
        };
        EXPECT_EQ(lstat(QFile::encodeName(cacheFolder()).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        EXPECT_EQ(QFileInfo(fixedFolder()).isSymLink(), squatted.isSymLink());
        EXPECT_EQ(QFileInfo(fixedFolder()).ownerId(), squatted.ownerId());
        EXPECT_EQ(QDir(fixedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), squattedEntries)
            << "nothing written into the squatted folder";
        EXPECT_EQ(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList())
            << "nothing written into a runtime folder passed over";
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// A runtime folder named by a relative path is ignored, as the XDG base directory rules ask, whether it leads to a
// private folder from the working folder or nowhere: both processes pass it over to the fixed folder of the temporary
// folder and meet there, and nothing is written into the folder it leads to.
TEST_F(SingleInstanceControllerTest, ARelativeRuntimeFolderIsIgnoredAndBothProcessesMeetInTheNextFolder)
{
    const struct
    {
        const char* name;
        std::function<QString(const SingleInstanceControllerTest&)> runtime;
    } cases[] = {
        {"a path that leads to a private folder",
         [](const SingleInstanceControllerTest& t) { return QDir::current().relativeFilePath(t.runtime); }},
        {"a path that leads nowhere", [](const SingleInstanceControllerTest&) { return QStringLiteral("run/1000"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetFolders();
        const QString relative = c.runtime(*this);
        ASSERT_FALSE(relative.startsWith('/'));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(relative));

        EXPECT_EQ(Core::SingleInstanceController::start(), 0) << passedOverText();
        EXPECT_EQ(summaryOfPassedOver(), std::vector<std::string>{summaryOf(Reason::NotAbsolute, relative)});
        EXPECT_TRUE(QFileInfo::exists(fixedFolder() + '/' + QCoreApplication::applicationName() + ".socket"));
        if (!controller().isMasterProcess())
            continue;
        QSignalSpy received(&controller(), &Core::SingleInstanceController::messageReceived);
        EXPECT_EQ(runSecondProcess({"--order", "7"}), expected(1, Failure::None));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
        EXPECT_EQ(argumentsOf(controller().takeMessages()), (QList<QStringList>{{"--order", "7"}}));
        EXPECT_EQ(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList())
            << "nothing written into the folder it leads to";
    }
}

TEST_F(SingleInstanceControllerTest, WithoutAnySharedFolderAProcessRunsAloneOverAFolderOfItsOwn)
{
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(mkdir(QFile::encodeName(fixedFolder()).constData(), 0777), 0);
    // The cache folder cannot be made: a file lies where a folder of its path should be.
    QFile blocker(cache + '/' + QCoreApplication::applicationName());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    QStringList own = QDir(temporary).entryList({QStringLiteral("vek-instances-*-*")}, QDir::Dirs);
    ASSERT_EQ(own.size(), 1);
    struct stat status
    {
    };
    ASSERT_EQ(lstat(QFile::encodeName(temporary + '/' + own.front()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(runSecondProcess({"x"}), expected(0, Failure::None)) << "the second cannot find it and runs alone";

    Core::SingleInstanceController::stop();
    EXPECT_TRUE(QDir(temporary).entryList({QStringLiteral("vek-instances-*-*")}, QDir::Dirs).isEmpty())
        << "the folder of its own goes with the channel";
}

// Without a channel the start says which folders it tried and why each was passed over, the fresh folder of the
// temporary folder last, or names the folder it found when the channel could not be opened there.
TEST_F(SingleInstanceControllerTest, WhenNoChannelCanBeMadeEachFolderTriedIsNamedWithItsCause)
{
    struct Case
    {
        const char* name;
        std::function<void(SingleInstanceControllerTest&)> prepare;
        std::function<std::vector<std::string>(const SingleInstanceControllerTest&)> passedOver;
    };
    const Case cases[] = {
        {"a runtime folder open to others, a file as temporary folder and a file in the cache folder's path",
         [](SingleInstanceControllerTest& t) {
             chmod(QFile::encodeName(t.runtime).constData(), 0777);
             QFile blocker(t.root + QStringLiteral("/blocked"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             qputenv("TMPDIR", QFile::encodeName(blocker.fileName()));
             qputenv("XDG_CACHE_HOME", QFile::encodeName(t.root + QStringLiteral("/blocked/cache")));
         },
         [](const SingleInstanceControllerTest& t) {
             const QString blocked = t.root + QStringLiteral("/blocked");
             return std::vector<std::string>{
                 summaryOf(Reason::OpenToOthers, t.runtime, 0777), summaryOf(Reason::Refused, blocked, ENOTDIR),
                 summaryOf(Reason::Refused, blocked, ENOTDIR), summaryOf(Reason::Refused, blocked, ENOTDIR)};
         }},
        {"socket paths longer than the system takes everywhere",
         [](SingleInstanceControllerTest& t) {
             const QString deep = t.makeFolder(QString(120, 'd'));
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
             qputenv("TMPDIR", QFile::encodeName(deep));
             qputenv("XDG_CACHE_HOME", QFile::encodeName(deep));
         },
         [](const SingleInstanceControllerTest& t) {
             const QString deep = t.root + '/' + QString(120, 'd');
             return std::vector<std::string>{
                 summaryOf(Reason::PathTooLong, deep),
                 summaryOf(Reason::PathTooLong, deep + QStringLiteral("/vek-instances-") + QString::number(getuid())),
                 summaryOf(Reason::PathTooLong,
                           deep + '/' + QCoreApplication::applicationName() + QStringLiteral("/Instances")),
                 summaryOf(Reason::PathTooLong, deep)};
         }},
        {"a missing runtime folder, a temporary folder that lies too deep and a link to a file as the cache's "
         "application folder",
         [](SingleInstanceControllerTest& t) {
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(t.root + QStringLiteral("/missing")));
             qputenv("TMPDIR", QFile::encodeName(t.makeFolder(QString(120, 'd'))));
             QFile file(t.root + QStringLiteral("/elsewhere"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::link(file.fileName(), t.cache + '/' + QCoreApplication::applicationName()));
         },
         [](const SingleInstanceControllerTest& t) {
             const QString deep = t.root + '/' + QString(120, 'd');
             return std::vector<std::string>{
                 summaryOf(Reason::Missing, t.root + QStringLiteral("/missing")),
                 summaryOf(Reason::PathTooLong, deep + QStringLiteral("/vek-instances-") + QString::number(getuid())),
                 summaryOf(Reason::Refused, t.cache + '/' + QCoreApplication::applicationName(), ENOTDIR),
                 summaryOf(Reason::PathTooLong, deep)};
         }},
        {"a folder at the channel's name in the runtime folder",
         [](SingleInstanceControllerTest& t) {
             ASSERT_TRUE(
                 QDir().mkpath(t.runtime + '/' + QCoreApplication::applicationName() + QStringLiteral(".socket")));
         },
         [](const SingleInstanceControllerTest& t) {
             return std::vector<std::string>{summaryOf(Reason::NotOpened, t.runtime)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFolders();
        c.prepare(*this);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Core::SingleInstanceController::start(), 2);
        EXPECT_EQ(Core::SingleInstanceController::getFailure(), Failure::NoChannel);
        EXPECT_EQ(summaryOfPassedOver(), c.passedOver(*this));
        // As another process of the user finds it.
        EXPECT_EQ(runSecondProcess({}), expected(2, Failure::NoChannel));
    }
}

// The channel's folder is the user's alone, but another user may have planted a link or a file of theirs at the
// lock's name while it was open. Neither is followed, and neither blocks the start as a running master's lock would:
// each leads to a lock that a live process holds.
TEST_F(SingleInstanceControllerTest, ALinkOrAnotherUsersFileAtTheLocksNameNeitherBlocksNorIsFollowed)
{
    struct Case
    {
        const char* name;
        // Plants the entry at the lock's name, given a lock file that this live process holds.
        std::function<void(const QString& lockName, const QString& heldLock)> plant;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"a link to a lock that a live process holds",
         [](const QString& lockName, const QString& heldLock) { ASSERT_TRUE(QFile::link(heldLock, lockName)); }},
        {"another user's copy of a lock that a live process holds",
         [](const QString& lockName, const QString& heldLock) {
             ASSERT_TRUE(QFile::copy(heldLock, lockName));
             ASSERT_TRUE(TestSupport::giveToAnotherUser(QFile::encodeName(lockName).toStdString()));
         },
         true},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        resetFolders();
        const QString heldLock = root + QStringLiteral("/held.lock");
        QLockFile held(heldLock);
        ASSERT_TRUE(held.tryLock(0));
        QFile heldFile(heldLock);
        ASSERT_TRUE(heldFile.open(QIODevice::ReadOnly));
        const QByteArray heldBytes = heldFile.readAll();
        const QString lockName = runtime + '/' + QCoreApplication::applicationName() + QStringLiteral(".lock");
        c.plant(lockName, heldLock);
        if (HasFatalFailure())
            return;
        TestSupport::LogCapture4cplus log;

        EXPECT_EQ(Core::SingleInstanceController::start(), 0) << passedOverText();
        EXPECT_TRUE(controller().isMasterProcess());
        EXPECT_TRUE(log.contains("at the lock's name " + lockName.toStdString()));
        EXPECT_FALSE(QFileInfo(lockName).isSymLink());
        QFile after(heldLock);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), heldBytes) << "the held lock is left as it was";
        Core::SingleInstanceController::stop();
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

namespace {

// A process of another user that listens at a path, as if planted at the channel's name: it takes one connection
// and tells, through a pipe, how many bytes it read from it before the other end closed it or fell silent.
class ListenerOfAnotherUser
{
public:
    explicit ListenerOfAnotherUser(const QString& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
        if (pipe(m_pipe) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // Only calls that are safe between fork and exit. Bound as root (no other user may reach the test's
            // folders), listening as the other user: a peer sees the credentials of the listen call.
            close(m_pipe[0]);
            const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
            if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                setgid(TestSupport::anotherGroupId()) != 0 || setuid(TestSupport::anotherUserId()) != 0 ||
                listen(listener, 1) != 0)
                _exit(1);
            long long total = 0;
            if (write(m_pipe[1], "L", 1) != 1)
                _exit(1);
            pollfd waiting{listener, POLLIN, 0};
            if (poll(&waiting, 1, 20000) == 1) {
                const int connection = accept(listener, nullptr, nullptr);
                char buffer[4096];
                pollfd reading{connection, POLLIN, 0};
                ssize_t count = 0;
                while (poll(&reading, 1, 5000) == 1 && (count = read(connection, buffer, sizeof buffer)) > 0)
                    total += count;
            }
            if (write(m_pipe[1], &total, sizeof total) != static_cast<ssize_t>(sizeof total))
                _exit(1);
            _exit(0);
        }
        close(m_pipe[1]);
        char listening = 0;
        m_listening = m_pid > 0 && read(m_pipe[0], &listening, 1) == 1 && listening == 'L';
    }

    ~ListenerOfAnotherUser()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_pipe[0]);
    }

    bool isListening() const { return m_listening; }

    // The bytes read, once the connection ended; -1 when the process told nothing.
    long long bytesRead()
    {
        long long total = -1;
        if (read(m_pipe[0], &total, sizeof total) != static_cast<ssize_t>(sizeof total))
            return -1;
        return total;
    }

private:
    int m_pipe[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_listening = false;
};

} // namespace

// A listener of another user at the channel's name (planted while the folder was open, here a link to it) is no
// master: the arguments, which may carry a password, are not sent to it, and the start becomes the master.
TEST_F(SingleInstanceControllerTest, AListenerOfAnotherUserAtTheChannelsNameIsNotSentTheArguments)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    const QString socket = root + QStringLiteral("/others.socket");
    ListenerOfAnotherUser listener(socket);
    ASSERT_TRUE(listener.isListening());
    const QString channel = runtime + '/' + QCoreApplication::applicationName() + QStringLiteral(".socket");
    ASSERT_TRUE(QFile::link(socket, channel));

    EXPECT_EQ(Core::SingleInstanceController::start(), 0) << passedOverText();
    EXPECT_TRUE(controller().isMasterProcess());
    EXPECT_EQ(listener.bytesRead(), 0);
    EXPECT_FALSE(QFileInfo(channel).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(socket)) << "the other's socket is left as it was";
}

// A master whose event loop stands still longer than the second process waits: the second gives up and says so,
// and the master, once it runs again, drops the request instead of acting on it behind the user's back.
TEST_F(SingleInstanceControllerTest, ARequestWhoseSenderStoppedWaitingIsDropped)
{
    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    QSignalSpy received(&controller(), &Core::SingleInstanceController::messageReceived);
    TestSupport::LogCapture4cplus log;

    EXPECT_EQ(runSecondProcess({"--order", "9"}, false), expected(2, Failure::NoAnswer));
    EXPECT_TRUE(TestSupport::runEventLoopUntil(
        [&log] { return log.contains("dropped the arguments of another instance: it stopped waiting"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 0);
    EXPECT_TRUE(controller().takeMessages().isEmpty());

    // The master answers again once it runs.
    EXPECT_EQ(runSecondProcess({"--order", "10"}), expected(1, Failure::None));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
    EXPECT_EQ(argumentsOf(controller().takeMessages()), (QList<QStringList>{{"--order", "10"}}));
}

// A message that is no whole request of this version is refused with a line in the log and never taken for
// arguments, even with the sender's confirmation sent straight after it: an empty payload (not even the sender's
// folder, so no list to read), a payload whose last part is not ended, another version's magic, or a size beyond the
// limit. The master answers the next request as before.
TEST_F(SingleInstanceControllerTest, AMalformedMessageIsRefusedAndNeverTakenForArguments)
{
    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    QSignalSpy received(&controller(), &Core::SingleInstanceController::messageReceived);
    const QByteArray channel = QFile::encodeName(runtime + '/' + QCoreApplication::applicationName() + ".socket");
    const auto message = [](const char* magic, quint32 size, const QByteArray& payload) {
        QByteArray bytes(magic);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(static_cast<char>((size >> shift) & 0xff));
        return bytes + payload;
    };
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"an empty payload", message("VSI3", 0, QByteArray())},
        {"a payload whose last part is not ended", message("VSI3", 4, QByteArrayLiteral("/tmp"))},
        {"another version's magic", message("VSI2", 5, QByteArray("/tmp\0", 5))},
        {"a size beyond the limit", message("VSI3", 1024 * 1024 + 1, QByteArray())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture4cplus log;
        const int sender = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(sender, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(static_cast<std::size_t>(channel.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, channel.constData(), static_cast<std::size_t>(channel.size()));
        ASSERT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        const QByteArray sent = c.bytes + 'C';
        EXPECT_EQ(send(sender, sent.constData(), static_cast<std::size_t>(sent.size()), MSG_NOSIGNAL),
                  static_cast<ssize_t>(sent.size()));

        EXPECT_TRUE(TestSupport::runEventLoopUntil(
            [&log, &received] { return log.contains("malformed message refused.") || !received.isEmpty(); }));
        EXPECT_TRUE(log.contains("SingleInstanceController: malformed message refused."));
        EXPECT_TRUE(received.isEmpty());
        EXPECT_TRUE(controller().takeMessages().isEmpty());
        // Closed without the answer that a request gets.
        QByteArray answer;
        pollfd reading{sender, POLLIN, 0};
        char buffer[16];
        ssize_t count = 0;
        while (poll(&reading, 1, 5000) == 1 && (count = read(sender, buffer, sizeof buffer)) > 0)
            answer.append(buffer, static_cast<int>(count));
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
        close(sender);
    }

    EXPECT_EQ(runSecondProcess({"--order", "8"}), expected(1, Failure::None));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
    EXPECT_EQ(argumentsOf(controller().takeMessages()), (QList<QStringList>{{"--order", "8"}}));
}

// The cache folder's channel folder is made like the program's other folders: under the usual umask the folders it
// needs above it are the user's alone too.
TEST_F(SingleInstanceControllerTest, TheCacheFoldersMadeForTheChannelAreTheUsersAlone)
{
    qunsetenv("XDG_RUNTIME_DIR");
    // The fixed folder is open to others: passed over.
    ASSERT_EQ(mkdir(QFile::encodeName(fixedFolder()).constData(), 0700), 0);
    ASSERT_EQ(chmod(QFile::encodeName(fixedFolder()).constData(), 0777), 0);
    const TestSupport::ScopedUmask umask(022);
    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    ASSERT_TRUE(QFileInfo::exists(cacheFolder() + '/' + QCoreApplication::applicationName() + ".socket"));
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(QFile::encodeName(cache).toStdString()));
}
