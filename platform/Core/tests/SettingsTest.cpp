#include "Core/Settings.h"
#include "Core/LoggerSettings.h"
#include "Core/PathProvider.h"

#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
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

namespace {

// The program's standard locations (no directory chosen by a test) inside a folder of the test: XDG_DATA_HOME,
// XDG_CACHE_HOME and XDG_CONFIG_HOME there, and the program's organisation and application names.
class StandardLocations
{
public:
    StandardLocations()
        : m_organisation(QCoreApplication::organizationName()), m_application(QCoreApplication::applicationName())
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            std::filesystem::create_directories(m_dir.file(name));
            qputenv(name, QByteArray::fromStdString(m_dir.file(name).string()));
        }
        QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
        QCoreApplication::setApplicationName(QStringLiteral("VANTOREL Editor"));
    }
    ~StandardLocations()
    {
        Core::Settings::getInstance().setFilePath(QString());
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
        QCoreApplication::setOrganizationName(m_organisation);
        QCoreApplication::setApplicationName(m_application);
        Core::Settings::getInstance().setFilePath(QString());
    }

    std::filesystem::path folder(const char* variable) const { return m_dir.file(variable); }
    std::filesystem::path file(const std::string& name) const { return m_dir.file(name); }

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    TestSupport::TempDir m_dir;
    QList<Saved> m_saved;
    QString m_organisation;
    QString m_application;
};

} // namespace

// Another local user who may write to the user's data or cache folder could plant the organisation's folder, or a
// link in its place: the program's own folders begin there, and a wide one found there is narrowed.
TEST(PathProvider, TheProgramsOwnFoldersBeginAtTheOrganisationsFolder)
{
    // Before the fixture's folders: the user's own folder is checked for the mode the umask gave it.
    const TestSupport::ScopedUmask umask(022);
    const StandardLocations locations;
    const std::filesystem::path organisation = locations.folder("XDG_CACHE_HOME") / "Vantorel";
    std::filesystem::create_directories(organisation);
    TestSupport::setModeOf(organisation, 0777);
    ASSERT_TRUE(Core::PathProvider::makePrivateDirectory(Core::PathProvider::getCacheDirectoryPath("Orders")));
    EXPECT_EQ(0700, TestSupport::modeOf(organisation));
    EXPECT_EQ(0700, TestSupport::modeOf(organisation / "VANTOREL Editor" / "Orders"));
    EXPECT_EQ(0755, TestSupport::modeOf(locations.folder("XDG_CACHE_HOME"))) << "the user's own folder is theirs";

    std::filesystem::create_directories(locations.file("others-folder"));
    std::filesystem::create_directory_symlink(locations.file("others-folder"),
                                              locations.folder("XDG_DATA_HOME") / "Vantorel");
    Core::PathProvider::Refusal refusal;
    EXPECT_FALSE(Core::PathProvider::makePrivateDirectory(Core::PathProvider::getDataDirectoryPath("Logs"),
                                                          Core::PathProvider::Narrowing::FoldersOnly, &refusal));
    const QString link = QString::fromStdString((locations.folder("XDG_DATA_HOME") / "Vantorel").string());
    EXPECT_EQ(link, refusal.folder);
    EXPECT_EQ(ELOOP, refusal.error);
    EXPECT_EQ(QStringLiteral("'%1' is a symbolic link").arg(link), refusal.describe());
    EXPECT_EQ(QStringLiteral("The folder %1 is a symbolic link.").arg(link), refusal.describeForUser());
    EXPECT_TRUE(std::filesystem::is_empty(locations.file("others-folder")));
}

// A settings folder that is a link (or another user's) is neither read nor written: what the run sets is kept in
// memory, and the link's target keeps its bytes and its mode.
TEST(Settings, AStoreWhoseFolderIsALinkIsNeitherReadNorWritten)
{
    const StandardLocations locations;
    std::filesystem::create_directories(locations.file("others-folder"));
    std::ofstream(locations.file("others-folder/VANTOREL Editor.ini")) << "[Accounts]\nLastUser=planted\n";
    TestSupport::setModeOf(locations.file("others-folder"), 0777);
    TestSupport::setModeOf(locations.file("others-folder/VANTOREL Editor.ini"), 0666);
    std::filesystem::create_directory_symlink(locations.file("others-folder"),
                                              locations.folder("XDG_CONFIG_HOME") / "Vantorel");

    Core::Settings& settings = Core::Settings::getInstance();
    settings.setFilePath(QString());
    EXPECT_EQ(QString::fromStdString((locations.folder("XDG_CONFIG_HOME") / "Vantorel/VANTOREL Editor.ini").string()),
              settings.getFilePath());
    EXPECT_EQ(QStringLiteral("default"), settings.getValue("Accounts", "LastUser", "default").toString());
    settings.setValue("Accounts", "LastUser", "someone", true);
    EXPECT_EQ(QStringLiteral("someone"), settings.getValue("Accounts", "LastUser").toString());
    settings.setFilePath(QString());
    EXPECT_EQ(0777, TestSupport::modeOf(locations.file("others-folder")));
    EXPECT_EQ(0666, TestSupport::modeOf(locations.file("others-folder/VANTOREL Editor.ini")));
    EXPECT_EQ(std::vector<std::string>({"0777 " + locations.file("others-folder").string(),
                                        "0666 " + locations.file("others-folder/VANTOREL Editor.ini").string()}),
              TestSupport::listModes(locations.file("others-folder")));
    std::ifstream planted(locations.file("others-folder/VANTOREL Editor.ini"));
    EXPECT_EQ("[Accounts]\nLastUser=planted\n",
              std::string(std::istreambuf_iterator<char>(planted), std::istreambuf_iterator<char>()));

    // Where the folder is the user's, the default file is the one Qt itself names.
    std::filesystem::remove(locations.folder("XDG_CONFIG_HOME") / "Vantorel");
    settings.setFilePath(QString());
    EXPECT_EQ(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantorel"),
                        QStringLiteral("VANTOREL Editor"))
                  .fileName(),
              settings.getFilePath());
}
