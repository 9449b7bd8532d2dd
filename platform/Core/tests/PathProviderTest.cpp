#include "Core/PathProvider.h"

#include "testsupport/FileModes.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A home of the test's with the base folders at their defaults in it, and the program's names; restored afterwards.
class TestsHome
{
public:
    TestsHome()
    {
        std::filesystem::create_directories(home());
        qputenv("HOME", QByteArray::fromStdString(home().string()));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(name);
        QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
        QCoreApplication::setApplicationName(QStringLiteral("VANTOREL Editor"));
    }

    std::filesystem::path home() const { return m_dir.file("home"); }

    // Names a base folder of the test's, outside the home, by its variable.
    std::filesystem::path setBaseFolder(const char* variable) const
    {
        const std::filesystem::path folder = m_dir.file(variable);
        std::filesystem::create_directories(folder);
        qputenv(variable, QByteArray::fromStdString(folder.string()));
        return folder;
    }

private:
    // First: restored last, after the folder is gone.
    TestSupport::ScopedEnvironment m_environment{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    // Below /tmp, not TMPDIR: the other user of a case must reach the home.
    TestSupport::TempDir m_dir{"vek-test", "/tmp"};
};

// The process acts as the other user of TestSupport::giveToAnotherUser for the object's life; root stays its real
// user, to come back to.
class ActingAsAnotherUser
{
public:
    ActingAsAnotherUser()
        : m_acting(::setegid(TestSupport::anotherGroupId()) == 0 && ::seteuid(TestSupport::anotherUserId()) == 0)
    {
    }
    ~ActingAsAnotherUser()
    {
        // A test process left as another user would fail every later test for a wrong reason.
        if (::seteuid(::getuid()) != 0 || ::setegid(::getgid()) != 0)
            std::abort();
    }
    ActingAsAnotherUser(const ActingAsAnotherUser&) = delete;
    ActingAsAnotherUser& operator=(const ActingAsAnotherUser&) = delete;

    bool isActing() const { return m_acting; }

private:
    bool m_acting;
};

QString pathOf(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The program's folders as the program makes them: its settings', its log's and crash dumps', and its cache's.
QStringList programsFolders()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vantorel"),
            Core::PathProvider::getDataDirectoryPath(QStringLiteral("Logs")),
            Core::PathProvider::getDataDirectoryPath(QStringLiteral("CrashDumps")),
            Core::PathProvider::getCacheDirectoryPath(QStringLiteral("Orders"))};
}

} // namespace

// Root started with a user's home (sudo -E, su without "-") would make the program's folders there, root's alone, and
// the user's next start would refuse them. A folder of the program's that lies in another user's home, or in another
// user's base folder, is refused with that folder and its owner, and nothing is made or changed there, whether the
// program's folders are there already or not. The folders of the program's elsewhere are made as ever. Root's home is
// no other user's: a user whose home is root's, with base folders of the user's own in it, is never sent to root.
TEST(PathProvider, AFolderInAnotherUsersHomeOrBaseFolderIsRefusedWithNothingMadeThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a home or a base folder to another user (chown)";
    struct Case
    {
        const char* name;
        // The variable that names the folder given to another user: HOME, or a base folder's outside the home.
        const char* givenAway;
        bool programsFoldersThere;
        // Which of programsFolders() lie in it.
        std::vector<bool> refused;
        // The program runs as the other user, the given folder stays root's and what it holds is given away.
        bool runByTheOtherUser = false;
    };
    const Case cases[] = {
        {"a fresh home of another user", "HOME", false, {true, true, true, true}},
        {"another user's home with the program's folders in it", "HOME", true, {true, true, true, true}},
        {"another user's configuration folder", "XDG_CONFIG_HOME", false, {true, false, false, false}},
        {"another user's data folder with the program's folders in it",
         "XDG_DATA_HOME",
         true,
         {false, true, true, false}},
        {"another user's cache folder", "XDG_CACHE_HOME", false, {false, false, false, true}},
        {"root's home with the base folders of the user running the program",
         "HOME",
         false,
         {false, false, false, false},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestsHome home;
        const bool isHome = std::string(c.givenAway) == "HOME";
        const std::filesystem::path given = isHome ? home.home() : home.setBaseFolder(c.givenAway);
        const QStringList folders = programsFolders();
        for (const QString& folder : folders) {
            if (c.programsFoldersThere && folder.startsWith(pathOf(given) + '/')) {
                const std::string made = QFile::encodeName(folder).toStdString();
                std::filesystem::create_directories(made);
                std::ofstream(made + "/kept") << "the other user's";
            }
        }
        if (c.runByTheOtherUser) {
            for (const char* base : {".config", ".local/share", ".cache"})
                std::filesystem::create_directories(given / base);
            TestSupport::setModeOf(home.home().parent_path(), 0755);
        }
        for (const auto& [path, state] : TestSupport::statesOf(given)) {
            if (!c.runByTheOtherUser || path != given.string()) {
                ASSERT_TRUE(TestSupport::giveToAnotherUser(path)) << path;
            }
        }
        const std::map<std::string, TestSupport::EntryState> before = TestSupport::statesOf(given);

        for (int index = 0; index < folders.size(); ++index) {
            SCOPED_TRACE(folders[index].toStdString());
            Core::PathProvider::Refusal refusal;
            std::optional<ActingAsAnotherUser> otherUser;
            if (c.runByTheOtherUser) {
                ASSERT_TRUE(otherUser.emplace().isActing());
            }
            const bool made = Core::PathProvider::makePrivateDirectory(
                folders[index], Core::PathProvider::Narrowing::ContentsToo, &refusal);
            otherUser.reset();
            EXPECT_EQ(made, !c.refused[index]);
            if (made)
                continue;
            EXPECT_EQ(refusal.folder.toStdString(), given.string());
            EXPECT_EQ(refusal.error, Core::PathProvider::Refusal::AnotherUsersHome);
            EXPECT_TRUE(refusal.isAnotherUsersHome());
            EXPECT_FALSE(refusal.isAnotherUsers()) << "no entry planted in the program's own folders";
            const QString owner = QString::fromStdString(TestSupport::anotherUserName());
            EXPECT_EQ(refusal.describe().toStdString(),
                      QStringLiteral("'%1' belongs to the user %2, not to the one running the program")
                          .arg(pathOf(given), owner)
                          .toStdString());
            EXPECT_EQ(refusal.describeForUser().toStdString(),
                      QStringLiteral("The folder %1 belongs to the user %2.").arg(pathOf(given), owner).toStdString());
        }
        if (std::find(c.refused.begin(), c.refused.end(), true) != c.refused.end()) {
            EXPECT_EQ(TestSupport::statesOf(given), before);
        }
    }
}
