#include "Core/CrashHandler.h"
#include "Core/PathProvider.h"

#include "testsupport/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace {

QStringList dumpsIn(const QString& i_dataDirectory)
{
    return QDir(i_dataDirectory + "/CrashDumps").entryList({"*.dmp"}, QDir::Files);
}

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
        if (m_dir)
            qunsetenv(variable);
    }

    const QString& path() const { return m_path; }

private:
    static constexpr const char* variable = "CORE_TEST_CRASH_DATA";
    std::optional<TestSupport::TempDir> m_dir;
    QString m_path;
};

} // namespace

TEST(CrashHandler, RefusesUnknownExitModes)
{
    EXPECT_FALSE(Core::CrashHandler::install(0));
    EXPECT_FALSE(Core::CrashHandler::install(3));
    EXPECT_EQ(Core::CrashHandler::getExitMode(), 0);
}

TEST(CrashHandlerDeathTest, ModeTwoWritesADumpAndLetsTheSignalThrough)
{
    SharedDataFolder folder;
    const QString data = folder.path();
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
