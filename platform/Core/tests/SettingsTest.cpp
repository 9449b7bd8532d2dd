#include "Core/Settings.h"
#include "Core/LoggerSettings.h"
#include "Core/PathProvider.h"
#include "VekUtility/PrivateFiles.h"

#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            std::filesystem::create_directories(m_dir.file(name));
            qputenv(name, QByteArray::fromStdString(m_dir.file(name).string()));
        }
        QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
        QCoreApplication::setApplicationName(QStringLiteral("VANTOREL Editor"));
    }
    ~StandardLocations()
    {
        Core::Settings::getInstance().setFilePath(QString());
        m_environment.reset();
        Core::Settings::getInstance().setFilePath(QString());
    }

    std::filesystem::path folder(const char* variable) const { return m_dir.file(variable); }
    std::filesystem::path file(const std::string& name) const { return m_dir.file(name); }

private:
    std::optional<TestSupport::ScopedEnvironment> m_environment{std::in_place,
                                                                {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}};
    TestSupport::TempDir m_dir;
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

    // A link of the user's own to a folder of the user's (as dotfile managers make them) is followed.
    std::filesystem::create_directories(locations.file("dotfiles/Vantorel"));
    TestSupport::setModeOf(locations.file("dotfiles/Vantorel"), 0755);
    std::filesystem::create_directory_symlink(locations.file("dotfiles/Vantorel"),
                                              locations.folder("XDG_DATA_HOME") / "Vantorel");
    ASSERT_TRUE(Core::PathProvider::makePrivateDirectory(Core::PathProvider::getDataDirectoryPath("Logs")));
    EXPECT_EQ(0700, TestSupport::modeOf(locations.file("dotfiles/Vantorel")));
    EXPECT_EQ(0700, TestSupport::modeOf(locations.file("dotfiles/Vantorel/VANTOREL Editor/Logs")));

    // Another user's link is refused, and so is the user's own link to another user's folder.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link or a folder to another user";
    const QString link = QString::fromStdString((locations.folder("XDG_DATA_HOME") / "Vantorel").string());
    const struct
    {
        const char* name;
        std::filesystem::path givenAway;
        int error;
        QString logged;
        QString shown;
    } cases[] = {
        {"another user's link", locations.folder("XDG_DATA_HOME") / "Vantorel", ELOOP,
         QStringLiteral("'%1' is a symbolic link of another user").arg(link),
         QStringLiteral("The folder %1 is a symbolic link of another user.").arg(link)},
        {"the user's link to another user's folder", locations.file("dotfiles/Vantorel"),
         vek::PrivateFiles::LinkToAnotherUsersFolder,
         QStringLiteral("'%1' is a symbolic link to a folder of another user").arg(link),
         QStringLiteral("The folder %1 is a symbolic link to a folder of another user.").arg(link)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(locations.file("dotfiles/Vantorel"));
        std::filesystem::create_directories(locations.file("dotfiles/Vantorel"));
        ASSERT_TRUE(TestSupport::giveToAnotherUser(c.givenAway));
        Core::PathProvider::Refusal refusal;
        EXPECT_FALSE(Core::PathProvider::makePrivateDirectory(Core::PathProvider::getDataDirectoryPath("Logs"),
                                                              Core::PathProvider::Narrowing::FoldersOnly, &refusal));
        EXPECT_EQ(link, refusal.folder);
        EXPECT_EQ(c.error, refusal.error);
        EXPECT_EQ(c.logged, refusal.describe());
        EXPECT_EQ(c.shown, refusal.describeForUser());
        EXPECT_TRUE(std::filesystem::is_empty(locations.file("dotfiles/Vantorel")));
        ASSERT_EQ(0, ::lchown((locations.folder("XDG_DATA_HOME") / "Vantorel").c_str(), ::getuid(), ::getgid()));
    }
}

// A settings folder that is a link of another user's is neither read nor written: what the run sets is kept in
// memory, and the link's target keeps its bytes and its mode. A link of the user's own to a folder of the user's is
// followed: the settings land behind it, the user's alone.
TEST(Settings, AStoreWhoseFolderIsALinkIsUsedOnlyWhenTheLinkIsTheUsersOwn)
{
    const StandardLocations locations;
    std::filesystem::create_directories(locations.file("others-folder"));
    std::ofstream(locations.file("others-folder/VANTOREL Editor.ini")) << "[Accounts]\nLastUser=planted\n";
    TestSupport::setModeOf(locations.file("others-folder"), 0777);
    TestSupport::setModeOf(locations.file("others-folder/VANTOREL Editor.ini"), 0666);
    const std::filesystem::path link = locations.folder("XDG_CONFIG_HOME") / "Vantorel";
    std::filesystem::create_directory_symlink(locations.file("others-folder"), link);
    Core::Settings& settings = Core::Settings::getInstance();

    settings.setFilePath(QString());
    EXPECT_EQ(QString::fromStdString((link / "VANTOREL Editor.ini").string()), settings.getFilePath());
    EXPECT_EQ(QStringLiteral("planted"), settings.getValue("Accounts", "LastUser", "default").toString());
    settings.setValue("Accounts", "LastUser", "someone", true);
    EXPECT_EQ(0700, TestSupport::modeOf(locations.file("others-folder")));
    EXPECT_EQ(0600, TestSupport::modeOf(locations.file("others-folder/VANTOREL Editor.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(QStringLiteral("someone"),
              QSettings(QString::fromStdString((link / "VANTOREL Editor.ini").string()), QSettings::IniFormat)
                  .value("Accounts/LastUser")
                  .toString());

    // Where the folder is the user's, the default file is the one Qt itself names.
    std::filesystem::remove(link);
    settings.setFilePath(QString());
    EXPECT_EQ(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantorel"),
                        QStringLiteral("VANTOREL Editor"))
                  .fileName(),
              settings.getFilePath());

    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    std::filesystem::remove_all(link);
    std::ofstream(locations.file("others-folder/VANTOREL Editor.ini")) << "[Accounts]\nLastUser=planted\n";
    TestSupport::setModeOf(locations.file("others-folder"), 0777);
    TestSupport::setModeOf(locations.file("others-folder/VANTOREL Editor.ini"), 0666);
    std::filesystem::create_directory_symlink(locations.file("others-folder"), link);
    ASSERT_TRUE(TestSupport::giveToAnotherUser(link));
    settings.setFilePath(QString());
    EXPECT_EQ(QString::fromStdString((link / "VANTOREL Editor.ini").string()), settings.getFilePath());
    EXPECT_EQ(QStringLiteral("default"), settings.getValue("Accounts", "LastUser", "default").toString());
    settings.setValue("Accounts", "LastUser", "someone", true);
    EXPECT_EQ(QStringLiteral("someone"), settings.getValue("Accounts", "LastUser").toString());
    settings.setFilePath(QString());
    EXPECT_EQ(std::vector<std::string>({"0777 " + locations.file("others-folder").string(),
                                        "0666 " + locations.file("others-folder/VANTOREL Editor.ini").string()}),
              TestSupport::listModes(locations.file("others-folder")));
    std::ifstream planted(locations.file("others-folder/VANTOREL Editor.ini"));
    EXPECT_EQ("[Accounts]\nLastUser=planted\n",
              std::string(std::istreambuf_iterator<char>(planted), std::istreambuf_iterator<char>()));
}

// Whoever writes the settings file chooses where the sign-in sends the password: one that another user left at its
// name (or a link of theirs, or the user's link to their file) is not read, never written through, and goes, with a
// line in the log; the defaults apply and the run's values reach a file of the user's own.
TEST(Settings, AnotherUsersFileOrLinkAtTheSettingsNameIsNeitherReadNorWrittenThrough)
{
    const char* const planted = "[Network]\nproduction\\IdentityServer=https://elsewhere.invalid\n";
    const struct
    {
        const char* name;
        TestSupport::FilePlant plant;
        // The start of the log line that names what was removed; empty when the entry is used or left.
        const char* removed;
    } cases[] = {
        {"the user's link to the user's file", TestSupport::FilePlant::OwnLinkToOwnFile, ""},
        {"another user's file", TestSupport::FilePlant::AnotherUsersFile, "', a file of another user's, was removed"},
        {"another user's link to the user's file", TestSupport::FilePlant::AnotherUsersLinkToOwnFile,
         "', a symbolic link of another user's, was removed"},
        {"the user's link to another user's file", TestSupport::FilePlant::OwnLinkToAnotherUsersFile,
         "', a symbolic link that leads to no file of this user's, was removed"},
        {"another user's folder", TestSupport::FilePlant::AnotherUsersFolder, ""},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, TestSupport::plantNeedsRoot(c.plant)))
            continue;
        SCOPED_TRACE(c.name);
        const StandardLocations locations;
        const std::filesystem::path folder = locations.folder("XDG_CONFIG_HOME") / "Vantorel";
        const std::filesystem::path file = folder / "VANTOREL Editor.ini";
        const std::filesystem::path target = locations.file("elsewhere/settings.ini");
        std::filesystem::create_directories(folder);
        TestSupport::setModeOf(folder, 0777);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target) << planted;
        TestSupport::setModeOf(target, 0644);
        ASSERT_TRUE(TestSupport::plantAt(file, c.plant, target, planted));
        const TestSupport::EntryState targetBefore = TestSupport::stateOf(target);

        TestSupport::LogCapture4cplus log;
        Core::Settings& settings = Core::Settings::getInstance();
        settings.setFilePath(QString());
        const QString address =
            settings.getValue("Network", "production/IdentityServer", "https://default.invalid").toString();
        settings.setValue("Accounts", "LastUser", "someone", true);
        settings.setFilePath(QString());

        if (c.plant == TestSupport::FilePlant::OwnLinkToOwnFile) {
            EXPECT_EQ("https://elsewhere.invalid", address.toStdString()) << "the user's own choice";
            EXPECT_TRUE(std::filesystem::is_symlink(file));
            EXPECT_EQ(0600, TestSupport::modeOf(target));
            EXPECT_EQ(QStringLiteral("someone"),
                      QSettings(QString::fromStdString(target.string()), QSettings::IniFormat)
                          .value("Accounts/LastUser")
                          .toString());
            continue;
        }
        EXPECT_EQ("https://default.invalid", address.toStdString());
        EXPECT_EQ(targetBefore, TestSupport::stateOf(target)) << "what a link leads to is left as it was";
        if (c.plant == TestSupport::FilePlant::AnotherUsersFolder) {
            EXPECT_TRUE(std::filesystem::is_empty(file)) << "nothing written into the folder";
            EXPECT_TRUE(log.contains("Settings: the settings are kept for this run only, " + file.string() +
                                     " cannot be read: Is a directory."));
            continue;
        }
        EXPECT_TRUE(log.contains("Settings: the settings file is not used: '" + file.string() + c.removed +
                                 ", the defaults apply."));
        struct stat status
        {
        };
        ASSERT_EQ(0, ::lstat(file.c_str(), &status));
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(::geteuid(), status.st_uid);
        EXPECT_EQ(0600u, status.st_mode & 07777);
        const QSettings written(QString::fromStdString(file.string()), QSettings::IniFormat);
        EXPECT_EQ(QStringLiteral("someone"), written.value("Accounts/LastUser").toString());
        EXPECT_FALSE(written.contains("Network/production/IdentityServer"));
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

namespace {

// TMPDIR set to the path for the helper's life.
struct ChosenTemporaryFolder
{
    explicit ChosenTemporaryFolder(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }

    TestSupport::ScopedEnvironment environment{"TMPDIR"};
};

} // namespace

// Qt's store works on a copy of its own for as long as a write lasts: what is set without writeNow still
// reaches the file from the event loop, what another process wrote into the file meanwhile is kept, and no copy is
// left behind.
TEST(Settings, LaterWritesReachTheFileAndKeepWhatAnotherProcessWrote)
{
    TestSupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("settings.ini").string());
    const QString temporary = QString::fromStdString(dir.file("tmp").string());
    ASSERT_TRUE(QDir().mkpath(temporary));
    std::optional<ChosenTemporaryFolder> temporaryFolder(std::in_place, temporary);
    Core::Settings& settings = Core::Settings::getInstance();
    settings.setFilePath(path);
    settings.setValue("ShellUi", "FilesPath", "/plannings", false);
    settings.setValue("ShellUi", "Layout", 3, false);
    EXPECT_FALSE(QFile::exists(path));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QStringLiteral("/plannings"), QSettings(path, QSettings::IniFormat).value("ShellUi/FilesPath"));
    EXPECT_EQ(3, QSettings(path, QSettings::IniFormat).value("ShellUi/Layout").toInt());

    {
        QSettings other(path, QSettings::IniFormat);
        other.setValue("Logger/LogLevel", "DEBUG");
    }
    settings.setValue("Accounts", "LastUser", "someone", true);
    const QSettings both(path, QSettings::IniFormat);
    EXPECT_EQ(QStringLiteral("DEBUG"), both.value("Logger/LogLevel"));
    EXPECT_EQ(QStringLiteral("someone"), both.value("Accounts/LastUser"));
    EXPECT_EQ(QStringLiteral("/plannings"), both.value("ShellUi/FilesPath"));
    EXPECT_EQ(QStringLiteral("DEBUG"), settings.getValue("Logger", "LogLevel").toString());

    EXPECT_EQ(QStringList(), QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // A temporary folder that cannot be used (a file in its place) costs neither the values nor the writes: the copy
    // goes beside the file.
    const QString blocker = QString::fromStdString(dir.file("blocker").string());
    QFile(blocker).open(QIODevice::WriteOnly);
    temporaryFolder.emplace(blocker);
    settings.setFilePath(path);
    EXPECT_EQ(QStringLiteral("someone"), settings.getValue("Accounts", "LastUser").toString());
    settings.setValue("Accounts", "LastUser", "another", true);
    EXPECT_EQ(QStringLiteral("another"), QSettings(path, QSettings::IniFormat).value("Accounts/LastUser"));
    settings.setFilePath(QString());
    temporaryFolder.reset();
    EXPECT_EQ(QStringList({"blocker", "settings.ini", "tmp"}),
              QDir(QString::fromStdString(dir.path().string()))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name));
}

// Reading needs no disk, so a full one costs none of the settings: with no folder for a copy anywhere (a file in
// the temporary folder's place, and beside the file a copy's folder name longer than a name may be), the stored
// values are read. A write fails then and leaves the file as it was; its value holds for the run and reaches the
// file once a copy can be made again.
TEST(Settings, StoredValuesAreReadWhereNoCopyCanBeMade)
{
    TestSupport::TempDir dir;
    // 248 characters: a copy's folder beside it, "." + name + "-XXXXXX", passes the 255 of a name, while the new
    // file that replaces it, name + ".XXXXXX", fits.
    const std::filesystem::path file = dir.file(std::string(244, 's') + ".ini");
    const std::string stored = "[Accounts]\nLastUser=someone\n\n[ShellUi]\nLanguage=de\nLayout=3\n";
    std::ofstream(file) << stored;
    std::ofstream(dir.file("blocker")) << "";
    const QString path = QString::fromStdString(file.string());
    Core::Settings& settings = Core::Settings::getInstance();
    {
        const ChosenTemporaryFolder blocked(QString::fromStdString(dir.file("blocker").string()));
        TestSupport::LogCapture4cplus log;
        settings.setFilePath(path);
        EXPECT_EQ(QStringLiteral("someone"), settings.getValue("Accounts", "LastUser", "default").toString());
        EXPECT_EQ(QStringLiteral("de"), settings.getValue("ShellUi", "Language", "en").toString());
        EXPECT_EQ(3, settings.getValue("ShellUi", "Layout", 1).toInt());

        settings.setValue("Accounts", "LastUser", "another", true);
        EXPECT_TRUE(log.contains("Settings: cannot write the settings file " + file.string() +
                                 ": no private folder for its copy"));
        EXPECT_EQ(QStringLiteral("another"), settings.getValue("Accounts", "LastUser").toString());
        std::ifstream kept(file);
        EXPECT_EQ(stored, std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()));
    }
    settings.setFilePath(QString());
    const QSettings written(path, QSettings::IniFormat);
    EXPECT_EQ(QStringLiteral("another"), written.value("Accounts/LastUser").toString());
    EXPECT_EQ(QStringLiteral("de"), written.value("ShellUi/Language").toString());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::vector<std::string>({"blocker", file.filename().string()}), names) << "no copy is left";
}

// Qt keeps what it read of a file by its name while the file's size and time stay the same: files of one size read
// one after the other, each through a copy of its own, give each its own values.
TEST(Settings, FilesOfOneSizeReadInTurnGiveTheirOwnValues)
{
    TestSupport::TempDir dir;
    const QString first = QString::fromStdString(dir.file("first.ini").string());
    const QString second = QString::fromStdString(dir.file("second.ini").string());
    std::ofstream(dir.file("first.ini")) << "[Accounts]\nLastUser=first\n";
    std::ofstream(dir.file("second.ini")) << "[Accounts]\nLastUser=other\n";
    Core::Settings& settings = Core::Settings::getInstance();
    for (int turn = 0; turn < 3; ++turn) {
        settings.setFilePath(first);
        EXPECT_EQ(QStringLiteral("first"), settings.getValue("Accounts", "LastUser").toString()) << turn;
        settings.setFilePath(second);
        EXPECT_EQ(QStringLiteral("other"), settings.getValue("Accounts", "LastUser").toString()) << turn;
    }
    settings.setFilePath(QString());
}

// Some containers and chroots mount no /proc: the settings are read there as anywhere, the chosen language among
// them. A process reads them with a folder of the test's as its root, where there is no /proc.
TEST(Settings, StoredValuesAreReadWhereNoProcIsMounted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process with a folder of the test's as its root (chroot)";
    TestSupport::TempDir root;
    std::filesystem::create_directories(root.file("config"));
    const QDateTime time(QDate(2024, 5, 17), QTime(13, 45, 12), Qt::UTC);
    Core::Settings& settings = Core::Settings::getInstance();
    settings.setFilePath(QString::fromStdString(root.file("config/settings.ini").string()));
    settings.setValue("Core", "Translation", "de-de.qm", false);
    settings.setValue("ShellUi", "FilesPath", QStringLiteral("/data/pl\u00e4ne"), false);
    settings.setValue("Ordering", "SynchronizationTime", time, true);
    settings.setFilePath(QString());
    ASSERT_FALSE(std::filesystem::exists(root.file("proc")));

    QProcess helper;
    helper.start(QStringLiteral(CORE_TEST_SETTINGS_HELPER),
                 {QString::fromStdString(root.path().string()), QStringLiteral("/config/settings.ini"),
                  QStringLiteral("Core/Translation"), QStringLiteral("ShellUi/FilesPath"),
                  QStringLiteral("Ordering/SynchronizationTime")});
    ASSERT_TRUE(helper.waitForFinished(20000));
    if (helper.exitCode() == 77)
        GTEST_SKIP() << "the system refuses to change a process's root here";
    ASSERT_EQ(0, helper.exitCode()) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(QStringLiteral("de-de.qm\n/data/pl\u00e4ne\n%1\n").arg(QVariant(time).toString()).toStdString(),
              QString::fromUtf8(helper.readAllStandardOutput()).toStdString());
}

// A file with lines that Qt's store cannot make out (edited by hand) gives the values of the others, and says so in
// the log, naming the file.
TEST(Settings, LinesThatCannotBeReadAreLoggedAndTheOthersRead)
{
    const struct
    {
        const char* name;
        const char* text;
        bool logged;
    } cases[] = {
        {"well formed", "[Core]\nTranslation=de-de.qm\n\n[ShellUi]\nLayout=3\n", false},
        {"a line without a value", "[Core]\nTranslation=de-de.qm\nLanguage\n\n[ShellUi]\nLayout=3\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        std::ofstream(dir.file("settings.ini")) << c.text;
        TestSupport::LogCapture4cplus log;
        Core::Settings& settings = Core::Settings::getInstance();
        settings.setFilePath(QString::fromStdString(dir.file("settings.ini").string()));
        EXPECT_EQ(QStringLiteral("de-de.qm"), settings.getValue("Core", "Translation").toString());
        EXPECT_EQ(3, settings.getValue("ShellUi", "Layout", 1).toInt());
        EXPECT_EQ(c.logged,
                  log.contains("Settings: some lines of the settings file " + dir.file("settings.ini").string() +
                               " cannot be read, the defaults apply to their keys."));
        settings.setFilePath(QString());
    }
}
