/*
 * Checks which exit modes the crash handler takes, what it writes on a signal, how the process
 * ends then, and how old dumps are removed. The crashes happen in the child processes of death
 * tests, and the parent then reads the dump folder that the child left. SharedDataFolder gives
 * both the same folder through an environment variable. The later tests plant links and files
 * where the dump or its folder belongs, and compare their state before and after the crash.
 */
#include "Core/CrashHandler.h"
#include "Core/PathProvider.h"

#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList dumpsIn(const QString& i_dataDirectory)
{
    return QDir(i_dataDirectory + "/CrashDumps").entryList({"*.dmp"}, QDir::Files);
}

// What an entry is, without following a link: its kind, owner, mode, inode and bytes.
std::string crashEntryState(const std::string& i_path)
{
    struct stat status
    {
    };
    // A deleted entry gets a state of its own, so its loss shows as a difference too.
    if (::lstat(i_path.c_str(), &status) != 0)
        return "missing";
    std::ifstream file(i_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The inode is part of the state, so a file replaced by another with the same bytes and mode
    // is noticed.
    return std::to_string(status.st_mode) + ' ' + std::to_string(status.st_uid) + ' ' + std::to_string(status.st_ino) +
           ' ' + bytes;
}

// A file of the user's outside the dump folder, made once: a death test's child runs the test body again.
std::string usersOwnFile(const QString& i_dataDirectory)
{
    const std::string path = QFile::encodeName(i_dataDirectory + "/users-own-file").toStdString();
    if (!std::filesystem::exists(path)) {
        std::ofstream(path) << "precious";
        TestSupport::setModeOf(path, 0644);
    }
    return path;
}

// A file that cannot be opened reads as empty; the callers look for a text in it, so they fail
// then as well.
QByteArray contentOf(const QString& i_path)
{
    QFile file(i_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A death test's child process runs the test body again from its start; it finds the parent's folder through
// the environment instead of making one of its own.
class SharedDataFolder
{
public:
    SharedDataFolder()
    {
        // Empty in the first process, which makes the folder and publishes its path; a child
        // inherits the variable and takes the path from it.
        m_path = qEnvironmentVariable(variable);
        if (m_path.isEmpty()) {
            m_dir.emplace("core-crash");
            m_path = QString::fromStdString(m_dir->path().string());
            qputenv(variable, QFile::encodeName(m_path));
        }
        Core::PathProvider::setDataDirectoryPath(m_path);
    }

    ~SharedDataFolder()
    {
        Core::PathProvider::setDataDirectoryPath(QString());
        // Only the process that made the folder clears the variable, so the next test starts with
        // a folder of its own.
        if (m_dir)
            qunsetenv(variable);
    }

    const QString& path() const { return m_path; }

private:
    static constexpr const char* variable = "CORE_TEST_CRASH_DATA";
    // Set only in the process that made the folder, which is also the one that deletes it.
    std::optional<TestSupport::TempDir> m_dir;
    QString m_path;
};

} // namespace

TEST(CrashHandler, RefusesUnknownExitModes)
{
    // 0 and 3 are the neighbours of the modes 1 and 2 that the other tests install. The mode still
    // reads 0 afterwards because those tests install the handler only in child processes, never in
    // this one.
    EXPECT_FALSE(Core::CrashHandler::install(0));
    EXPECT_FALSE(Core::CrashHandler::install(3));
    EXPECT_EQ(Core::CrashHandler::getExitMode(), 0);
}

TEST(CrashHandlerDeathTest, ModeTwoWritesADumpAndLetsTheSignalThrough)
{
    SharedDataFolder folder;
    const QString data = folder.path();
    // A failed install leaves with code 3, which is no death by SIGSEGV, so it cannot pass for the
    // expected end. Signal 11 in the dump's first line is SIGSEGV on Linux.
    EXPECT_EXIT(
        {
            if (!Core::CrashHandler::install(2))
                std::exit(3);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");

    const QStringList dumps = dumpsIn(data);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_TRUE(contentOf(data + "/CrashDumps/" + dumps.front()).startsWith("signal 11\n"));
}

TEST(CrashHandlerDeathTest, ModeOneWritesADumpAndExitsWithOne)
{
    SharedDataFolder folder;
    const QString data = folder.path();
    // Left alone, abort() would end the process by SIGABRT, signal 6. The exit code 1 therefore
    // shows that the handler itself ended the process after writing the dump.
    EXPECT_EXIT(
        {
            if (!Core::CrashHandler::install(1) || Core::CrashHandler::getExitMode() != 1)
                std::exit(3);
            std::abort();
        },
        testing::ExitedWithCode(1), "");

    const QStringList dumps = dumpsIn(data);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_TRUE(contentOf(data + "/CrashDumps/" + dumps.front()).startsWith("signal 6\n"));
}

TEST(CrashHandler, DeletesDumpsOlderThanTheLife)
{
    TestSupport::TempDir dir;
    const QString data = QString::fromStdString(dir.path().string());
    Core::PathProvider::setDataDirectoryPath(data);
    ASSERT_TRUE(QDir().mkpath(data + "/CrashDumps"));
    const QString old = data + "/CrashDumps/old.dmp";
    const QString recent = data + "/CrashDumps/recent.dmp";
    // With a limit of 7 days, the file of 8 days must go and the one of 6 days must stay. Each
    // file is left open while its time is set, as setFileTime() needs an open file.
    for (const auto& [path, days] : {std::pair{old, 8}, std::pair{recent, 6}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    }

    Core::CrashHandler::deleteOldCrashDumps(7);
    Core::PathProvider::setDataDirectoryPath(QString());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recent));
}

// The dump's name (time and process id) can be foreseen: what is planted at the coming names, links or files, is
// passed by, never written into nor through; the dump goes to a new file of its own beside them, and the planted
// entries and what the links lead to stay as they were.
TEST(CrashHandlerDeathTest, AnEntryAtTheComingDumpNameIsPassedBy)
{
    SharedDataFolder folder;
    const QString data = folder.path();
    const std::string target = usersOwnFile(data);
    const std::string planted = crashEntryState(target);
    const struct
    {
        const char* name;
        bool link;
    } cases[] = {{"links to a file of the user's", true}, {"files of the user's", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins without dumps, so the count checked at its end holds only what its own
        // child left.
        std::filesystem::remove_all(QFile::encodeName(data + "/CrashDumps").toStdString());
        EXPECT_EXIT(
            {
                if (!Core::CrashHandler::install(2) || !QDir().mkpath(data + "/CrashDumps"))
                    std::exit(3);
                const long now = static_cast<long>(std::time(nullptr));
                for (long second = now; second <= now + 2; ++second) {
                    const QString name = QStringLiteral("/CrashDumps/crash-%1-%2.dmp").arg(second).arg(::getpid());
                    const std::string at = QFile::encodeName(data + name).toStdString();
                    // Code 4 tells a failed planting from a failed install; neither matches the
                    // expected signal.
                    if (c.link ? ::symlink(target.c_str(), at.c_str()) != 0 : !std::filesystem::copy_file(target, at))
                        std::exit(4);
                }
                std::raise(SIGSEGV);
            },
            testing::KilledBySignal(SIGSEGV), "");

        EXPECT_EQ(planted, crashEntryState(target));
        QStringList own;
        for (const QString& name : dumpsIn(data)) {
            const std::string path = QFile::encodeName(data + "/CrashDumps/" + name).toStdString();
            // The "-2" ending marks the dump that went beside a name already taken; the other
            // names are the planted ones, which must still be the same link or hold the same
            // bytes.
            if (name.endsWith("-2.dmp"))
                own << name;
            else if (c.link)
                EXPECT_EQ(std::filesystem::read_symlink(path).string(), target) << name.toStdString();
            else
                EXPECT_EQ(contentOf(QFile::decodeName(path.c_str())), "precious") << name.toStdString();
        }
        // Three planted entries and one new dump.
        EXPECT_EQ(dumpsIn(data).size(), 4) << dumpsIn(data).join(' ').toStdString();
        EXPECT_EQ(own.size(), 1) << dumpsIn(data).join(' ').toStdString();
        for (const QString& name : own) {
            EXPECT_TRUE(contentOf(data + "/CrashDumps/" + name).startsWith("signal 11\n"));
            EXPECT_EQ(0600, TestSupport::modeOf(QFile::encodeName(data + "/CrashDumps/" + name).toStdString()));
        }
    }
}

// The dumps' folder is narrowed as the program's others are, and one that is another user's link gets no dump:
// a crash writes nothing into the folder it leads to.
TEST(CrashHandlerDeathTest, TheDumpFolderIsTheUsersAloneAndARefusedOneGetsNoDump)
{
    SharedDataFolder folder;
    const QString data = folder.path();
    const std::string dumps = QFile::encodeName(data + "/CrashDumps").toStdString();
    const std::string others = QFile::encodeName(data + "/others").toStdString();
    std::map<std::string, TestSupport::EntryState> othersBefore;
    // Only the parent prepares the folders. The child runs this body again with the variable set
    // and must find them as they were left, not build them anew.
    if (!qEnvironmentVariableIsSet("CORE_TEST_CRASH_CHILD")) {
        std::filesystem::create_directories(dumps);
        std::ofstream(dumps + "/old.dmp") << "signal 6";
        // Both modes are opened wide first, so that the narrowing to 0700 and 0600 can be seen.
        // The dump was written just now, so a clean-up with a limit of 7 days keeps it.
        TestSupport::setModeOf(dumps, 0777);
        TestSupport::setModeOf(dumps + "/old.dmp", 0644);
        Core::CrashHandler::deleteOldCrashDumps(7);
        EXPECT_EQ(0700, TestSupport::modeOf(dumps));
        EXPECT_EQ(0600, TestSupport::modeOf(dumps + "/old.dmp"));
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give a link to another user";
        std::filesystem::remove_all(dumps);
        std::filesystem::create_directories(others);
        TestSupport::setModeOf(others, 0777);
        // An old dump of the other user's: not the user's to delete.
        std::ofstream(others + "/old.dmp") << "signal 6";
        // Eight days old, so the clean-up with a limit of 7 days would delete it if it went
        // through the link.
        std::filesystem::last_write_time(others + "/old.dmp",
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
        std::filesystem::create_directory_symlink(others, dumps);
        ASSERT_TRUE(TestSupport::giveToAnotherUser(dumps));
        // Taken when all is prepared and before the clean-up, so the comparison at the end covers
        // the clean-up here, the child's clean-up and the crash.
        othersBefore = TestSupport::statesOf(others);
        TestSupport::LogCapture4cplus log;
        Core::CrashHandler::deleteOldCrashDumps(7);
        EXPECT_TRUE(log.contains("CrashHandler: no crash dump will be written: '" + dumps +
                                 "' is a symbolic link of another user."));
        // Set last, just before the child starts, and cleared once it has ended.
        qputenv("CORE_TEST_CRASH_CHILD", "1");
    }
    EXPECT_EXIT(
        {
            if (!Core::CrashHandler::install(2))
                std::exit(3);
            Core::CrashHandler::deleteOldCrashDumps(7);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    qunsetenv("CORE_TEST_CRASH_CHILD");
    EXPECT_EQ(TestSupport::statesOf(others), othersBefore);
}
