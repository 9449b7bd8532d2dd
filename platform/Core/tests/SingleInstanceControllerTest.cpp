#include "testsupport/EventLoop.h"

#include "Core/ObjectsPool.h"
#include "Core/SingleInstanceController.h"

#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Failure = Core::SingleInstanceController::Failure;

// How the helper process ended: its exit code and the cause it printed.
struct SecondRun
{
    int result = -1;
    int failure = -1;
};

bool operator==(const SecondRun& a, const SecondRun& b)
{
    return a.result == b.result && a.failure == b.failure;
}

void PrintTo(const SecondRun& run, std::ostream* out)
{
    *out << "result " << run.result << ", failure " << run.failure;
}

SecondRun expected(int i_result, Failure i_failure)
{
    return {i_result, static_cast<int>(i_failure)};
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

    // Starts the helper process with the arguments (in this process's environment); with keepLoopRunning false
    // this process's event loop stands still meanwhile, as a busy master's does.
    std::optional<SecondRun> runSecondProcess(const QStringList& i_arguments, bool keepLoopRunning = true)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORE_TEST_APPLICATION_NAME", QCoreApplication::applicationName());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CORE_TEST_SINGLE_INSTANCE_HELPER), i_arguments);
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
        return run;
    }

    TestSupport::TempDir dir;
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

    EXPECT_EQ(runSecondProcess({"--order", "12 345", QStringLiteral("gr\u00fc\u00dfe"), ""}),
              expected(1, Failure::None));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
    EXPECT_EQ(runSecondProcess({}), expected(1, Failure::None));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 2; }));

    const QList<QStringList> messages = master->takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], (QStringList{"--order", "12 345", QStringLiteral("gr\u00fc\u00dfe"), ""}));
    EXPECT_EQ(messages[1], QStringList{QStringLiteral(" ")}) << "a process without arguments sends one blank";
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
// not stop every start: both processes pass it over to the same folder of the user's cache and meet there.
TEST_F(SingleInstanceControllerTest, FoldersOthersCouldReachArePassedOverAndBothProcessesMeetInTheCache)
{
    struct Case
    {
        const char* name;
        std::function<void(SingleInstanceControllerTest&)> prepare;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"fixed folder with the wrong mode",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_EQ(mkdir(QFile::encodeName(t.fixedFolder()).constData(), 0755), 0);
             chmod(QFile::encodeName(t.fixedFolder()).constData(), 0755);
         }},
        {"fixed folder that is a link to a folder of the user's",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_TRUE(QFile::link(t.makeFolder(QStringLiteral("elsewhere")), t.fixedFolder()));
         }},
        {"a file in the fixed folder's place",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             QFile file(t.fixedFolder());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"fixed folder of another user",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             const QByteArray path = QFile::encodeName(t.fixedFolder());
             ASSERT_EQ(mkdir(path.constData(), 0700), 0);
             ASSERT_TRUE(TestSupport::giveToAnotherUser(path.toStdString()));
         },
         true},
        {"runtime folder of another user, beside a file in the fixed folder's place",
         [](SingleInstanceControllerTest& t) {
             ASSERT_TRUE(TestSupport::giveToAnotherUser(QFile::encodeName(t.runtime).toStdString()));
             QFile file(t.fixedFolder());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         true},
        {"runtime folder that others may write to, beside a squatted fixed folder",
         [](SingleInstanceControllerTest& t) {
             chmod(QFile::encodeName(t.runtime).constData(), 0777);
             ASSERT_EQ(mkdir(QFile::encodeName(t.fixedFolder()).constData(), 0777), 0);
             chmod(QFile::encodeName(t.fixedFolder()).constData(), 0777);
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

        EXPECT_EQ(Core::SingleInstanceController::start(), 0);
        if (!controller().isMasterProcess())
            continue;
        QSignalSpy received(&controller(), &Core::SingleInstanceController::messageReceived);
        EXPECT_EQ(runSecondProcess({"--order", "7"}), expected(1, Failure::None));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
        EXPECT_EQ(controller().takeMessages(), (QList<QStringList>{{"--order", "7"}}));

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

TEST_F(SingleInstanceControllerTest, WhenNoChannelCanBeMadeTheCauseIsKnown)
{
    struct Case
    {
        const char* name;
        std::function<void(SingleInstanceControllerTest&)> prepare;
    };
    const Case cases[] = {
        {"a file as temporary folder and a file in the cache folder's path",
         [](SingleInstanceControllerTest& t) {
             qunsetenv("XDG_RUNTIME_DIR");
             QFile blocker(t.root + QStringLiteral("/blocked"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             qputenv("TMPDIR", QFile::encodeName(blocker.fileName()));
             qputenv("XDG_CACHE_HOME", QFile::encodeName(t.root + QStringLiteral("/blocked/cache")));
         }},
        {"socket paths longer than the system takes everywhere",
         [](SingleInstanceControllerTest& t) {
             const QString deep = t.makeFolder(QString(120, 'd'));
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
             qputenv("TMPDIR", QFile::encodeName(deep));
             qputenv("XDG_CACHE_HOME", QFile::encodeName(deep));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFolders();
        c.prepare(*this);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(runSecondProcess({}), expected(2, Failure::NoChannel));
    }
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
    EXPECT_EQ(controller().takeMessages(), (QList<QStringList>{{"--order", "10"}}));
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
