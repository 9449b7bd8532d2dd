#include "Core/Settings.h"
#include "Core/LoggerSettings.h"
#include "Core/PathProvider.h"

#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Points the settings store at a file of the test's own for the test's life.
class SettingsFile
{
public:
    SettingsFile() : m_path(QString::fromStdString(m_dir.file("settings.ini").string()))
    {
        Core::Settings::getInstance().setFilePath(m_path);
    }
    ~SettingsFile() { Core::Settings::getInstance().setFilePath(QString()); }

    const QString& path() const { return m_path; }

private:
    TestSupport::TempDir m_dir;
    QString m_path;
};

} // namespace

TEST(Settings, ValuesSurviveReopeningTheFile)
{
    SettingsFile file;
    Core::Settings& settings = Core::Settings::getInstance();
    const QDateTime time(QDate(2024, 5, 17), QTime(13, 45, 12), Qt::UTC);
    settings.setValue("Ordering", "DeltaUploading", false, true);
    settings.setValue("Ordering", "SynchronizationTime", time, false);
    settings.setValue("ShellUi", "FilesPath", QStringLiteral("/data/pl\u00e4ne"), true);

    // Reopen: what is read now comes from the file.
    settings.setFilePath(QString());
    settings.setFilePath(file.path());
    EXPECT_FALSE(settings.getValue("Ordering", "DeltaUploading", true).toBool());
    EXPECT_EQ(settings.getValue("Ordering", "SynchronizationTime").toDateTime(), time);
    EXPECT_EQ(settings.getValue("ShellUi", "FilesPath", QString()).toString(), QStringLiteral("/data/pl\u00e4ne"));
    EXPECT_EQ(settings.getFilePath(), file.path());
}

TEST(Settings, MissingKeyGivesTheDefault)
{
    SettingsFile file;
    EXPECT_EQ(Core::Settings::getInstance().getValue("Ordering", "SynchronizationTimeout", 43200).toLongLong(), 43200);
    EXPECT_FALSE(Core::Settings::getInstance().getValue("Ordering", "SynchronizationTime").isValid());
}

TEST(Settings, WriteNowReachesTheFileAtOnce)
{
    SettingsFile file;
    Core::Settings::getInstance().setValue("Accounts", "LastUser", "someone", true);
    QFile written(file.path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    EXPECT_TRUE(content.contains("[Accounts]")) << content.toStdString();
    EXPECT_TRUE(content.contains("LastUser=someone")) << content.toStdString();
}

// The settings name the last user and the folders of opened plannings: under the usual umask the file and the
// folder it is made in are the user's alone, also a file that an earlier run left wider.
TEST(Settings, TheFileIsTheUsersAlone)
{
    TestSupport::TempDir dir;
    const TestSupport::ScopedUmask umask(022);
    Core::Settings& settings = Core::Settings::getInstance();
    settings.setFilePath(QString::fromStdString(dir.file("config/Vantorel/settings.ini").string()));
    settings.setValue("Accounts", "LastUser", "someone", true);
    EXPECT_EQ(0600, TestSupport::modeOf(dir.file("config/Vantorel/settings.ini")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("config/Vantorel")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("config")));

    std::ofstream(dir.file("earlier.ini")) << "[Accounts]\nLastUser=earlier\n";
    TestSupport::setModeOf(dir.file("earlier.ini"), 0644);
    settings.setFilePath(QString::fromStdString(dir.file("earlier.ini").string()));
    // Not written at once: the switch to another file writes it.
    settings.setValue("Accounts", "LastUser", "someone", false);
    settings.setFilePath(QString());
    EXPECT_EQ(0600, TestSupport::modeOf(dir.file("earlier.ini")));
}

TEST(LoggerSettings, DefaultsUnlessAUsableValueIsStored)
{
    SettingsFile file;
    EXPECT_EQ(Core::LoggerSettings::getLogLevel("INFO"), "INFO");
    EXPECT_EQ(Core::LoggerSettings::getLogLifeDays(2), 2);

    struct Case
    {
        QVariant level;
        QString expectedLevel;
        QVariant days;
        int expectedDays;
    };
    const Case cases[] = {
        {"DEBUG", "DEBUG", 5, 5},
        {"warn", "warn", 0, 0},
        {"LOUD", "INFO", -1, 2},
        {"", "INFO", "many", 2},
    };
    for (const Case& c : cases) {
        Core::Settings::getInstance().setValue("Logger", "LogLevel", c.level, false);
        Core::Settings::getInstance().setValue("Logger", "LogLifeDays", c.days, false);
        EXPECT_EQ(Core::LoggerSettings::getLogLevel("INFO"), c.expectedLevel) << c.level.toString().toStdString();
        EXPECT_EQ(Core::LoggerSettings::getLogLifeDays(2), c.expectedDays) << c.days.toString().toStdString();
    }
}

TEST(PathProvider, DirectoriesCanBeOverriddenAndRestored)
{
    TestSupport::TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    const QString defaultData = Core::PathProvider::getDataDirectoryPath();
    EXPECT_FALSE(defaultData.isEmpty());

    Core::PathProvider::setDataDirectoryPath(root + "/data");
    Core::PathProvider::setCacheDirectoryPath(root + "/cache/");
    Core::PathProvider::setDocumentsDirectoryPath(root + "/documents");
    Core::PathProvider::setApplicationDirectoryPath(root + "/application");
    EXPECT_EQ(Core::PathProvider::getDataDirectoryPath("Logs"), root + "/data/Logs");
    EXPECT_EQ(Core::PathProvider::getDataDirectoryPath(), root + "/data");
    EXPECT_EQ(Core::PathProvider::getCacheDirectoryPath("Implants"), root + "/cache/Implants");
    EXPECT_EQ(Core::PathProvider::getDocumentsDirectoryPath(), root + "/documents");
    EXPECT_EQ(Core::PathProvider::getApplicationDirectoryPath(), root + "/application");
    EXPECT_FALSE(QFile::exists(root + "/data")) << "the provider creates nothing";

    Core::PathProvider::setDataDirectoryPath(QString());
    Core::PathProvider::setCacheDirectoryPath(QString());
    Core::PathProvider::setDocumentsDirectoryPath(QString());
    Core::PathProvider::setApplicationDirectoryPath(QString());
    EXPECT_EQ(Core::PathProvider::getDataDirectoryPath(), defaultData);
    EXPECT_EQ(Core::PathProvider::getApplicationDirectoryPath(), QCoreApplication::applicationDirPath());
}

// The program's own folders are the user's alone: made 0700 whatever the umask; those that an earlier run left wider
// are narrowed from the data or cache directory down to the folder, and what they hold when asked.
TEST(PathProvider, PrivateDirectoriesAreNarrowedFromTheDirectoryThatHoldsThem)
{
    TestSupport::TempDir dir;
    const TestSupport::ScopedUmask umask(022);
    const QString root = QString::fromStdString(dir.path().string());
    Core::PathProvider::setDataDirectoryPath(root + "/data");
    Core::PathProvider::setCacheDirectoryPath(root + "/cache");

    ASSERT_TRUE(Core::PathProvider::makePrivateDirectory(Core::PathProvider::getCacheDirectoryPath("Implants/m1")));
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(dir.file("cache")));

    const std::filesystem::path user = dir.file("data/Orders/user1");
    std::filesystem::create_directories(user);
    std::ofstream(user / "A1.dat") << "planning";
    for (const std::filesystem::path& folder : {dir.file("data"), dir.file("data/Orders"), user})
        TestSupport::setModeOf(folder, 0755);
    TestSupport::setModeOf(user / "A1.dat", 0644);
    const QString userPath = Core::PathProvider::getDataDirectoryPath("Orders/user1");
    ASSERT_TRUE(Core::PathProvider::makePrivateDirectory(userPath));
    EXPECT_EQ(std::vector<std::string>{"0644 " + (user / "A1.dat").string()},
              TestSupport::openToOthers(dir.file("data")));
    ASSERT_TRUE(Core::PathProvider::makePrivateDirectory(userPath, Core::PathProvider::Narrowing::ContentsToo));
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(dir.file("data")));

    // Outside both directories only the folder itself is the program's.
    std::filesystem::create_directories(dir.file("elsewhere"));
    TestSupport::setModeOf(dir.file("elsewhere"), 0755);
    ASSERT_TRUE(Core::PathProvider::makePrivateDirectory(root + "/elsewhere/own"));
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("elsewhere")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("elsewhere/own")));
    EXPECT_FALSE(Core::PathProvider::makePrivateDirectory(root + "/data/Orders/user1/A1.dat"));

    Core::PathProvider::setDataDirectoryPath(QString());
    Core::PathProvider::setCacheDirectoryPath(QString());
}
