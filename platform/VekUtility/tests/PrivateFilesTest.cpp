#include "VekUtility/PrivateFiles.h"

#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string readPrivateFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(PrivateFiles, WhatIsCreatedIsTheOwnersAloneWhateverTheUmask)
{
    // 0277 even takes the owner's write bit: the owner must still be able to use what was made.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        TestSupport::TempDir dir;
        {
            const TestSupport::ScopedUmask umask(mask);
            ASSERT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("a/b/c").string()));
            const int descriptor = vek::PrivateFiles::OpenFile(dir.file("a/b/c/file").string(), O_WRONLY);
            ASSERT_GE(descriptor, 0);
            ::close(descriptor);
        }
        EXPECT_EQ(0700, TestSupport::modeOf(dir.file("a")));
        EXPECT_EQ(0700, TestSupport::modeOf(dir.file("a/b")));
        EXPECT_EQ(0700, TestSupport::modeOf(dir.file("a/b/c")));
        EXPECT_EQ(0600, TestSupport::modeOf(dir.file("a/b/c/file")));
    }
}

TEST(PrivateFiles, ExistingFoldersAreNarrowedFromTheGivenFolderDownOnly)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.file("home/data/app/logs"));
    for (const char* folder : {"home", "home/data", "home/data/app", "home/data/app/logs"})
        TestSupport::setModeOf(dir.file(folder), 0755);

    ASSERT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("home/data/app/logs").string()));
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("home/data/app")))
        << "without a folder to narrow from, the path alone";
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app/logs")));

    TestSupport::setModeOf(dir.file("home/data/app/logs"), 0751);
    // The folder to narrow from is written another way than the path: the same folder all the same.
    ASSERT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("home/data/app/logs/new").string(),
                                              dir.file("home/data/app/").string() + "/"));
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("home")));
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("home/data")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app/logs")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app/logs/new")));

    // A folder that does not hold the path narrows nothing above it.
    TestSupport::setModeOf(dir.file("home/data/app"), 0755);
    ASSERT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("home/data/app/logs").string(), dir.file("home/da").string()));
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("home/data/app")));
}

TEST(PrivateFiles, NarrowTreeTakesEverythingBelowButNoLinkNorWhatItLeadsTo)
{
    TestSupport::TempDir dir;
    const std::filesystem::path root = dir.file("cache");
    std::filesystem::create_directories(root / "sub");
    std::filesystem::create_directories(dir.file("elsewhere"));
    std::ofstream(root / "a.log") << "a";
    std::ofstream(root / "sub" / "b.dat") << "b";
    std::ofstream(root / "sub" / "tool") << "c";
    std::ofstream(dir.file("elsewhere/shared")) << "d";
    std::filesystem::create_symlink(dir.file("elsewhere/shared"), root / "file-link");
    std::filesystem::create_symlink(dir.file("elsewhere"), root / "folder-link");
    const struct
    {
        std::filesystem::path path;
        int before;
        int after;
    } cases[] = {
        {root, 0755, 0700},
        {root / "a.log", 0644, 0600},
        {root / "sub", 0777, 0700},
        {root / "sub" / "b.dat", 0664, 0600},
        {root / "sub" / "tool", 0755, 0700},
        {dir.file("elsewhere"), 0755, 0755},
        {dir.file("elsewhere/shared"), 0644, 0644},
    };
    for (const auto& testCase : cases)
        TestSupport::setModeOf(testCase.path, testCase.before);

    EXPECT_TRUE(vek::PrivateFiles::NarrowTree(root.string()));
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.after, TestSupport::modeOf(testCase.path)) << testCase.path;
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(root));
    EXPECT_TRUE(vek::PrivateFiles::NarrowTree(dir.file("missing").string()));
}

TEST(PrivateFiles, AnExistingFileKeepsItsBytesAndLosesOthersRights)
{
    TestSupport::TempDir dir;
    const std::filesystem::path path = dir.file("queue.json");
    std::ofstream(path) << "kept";
    TestSupport::setModeOf(path, 0644);
    const int appending = vek::PrivateFiles::OpenFile(path.string(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    EXPECT_EQ(2, ::write(appending, "+1", 2));
    ::close(appending);
    EXPECT_EQ(0600, TestSupport::modeOf(path));
    EXPECT_EQ("kept+1", readPrivateFile(path));

    // A file opened elsewhere: read-only to its owner before, written by the program now.
    TestSupport::setModeOf(path, 0444);
    const int reading = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(reading, 0);
    EXPECT_TRUE(vek::PrivateFiles::Restrict(reading));
    ::close(reading);
    EXPECT_EQ(0600, TestSupport::modeOf(path));
}

// Tests write to /dev/full in a file's place: the device stays everyone's.
TEST(PrivateFiles, ADeviceInAFilesPlaceIsLeftAsItIs)
{
    const int before = TestSupport::modeOf("/dev/full");
    const int descriptor = vek::PrivateFiles::OpenFile("/dev/full", O_WRONLY);
    ASSERT_GE(descriptor, 0);
    EXPECT_TRUE(vek::PrivateFiles::Restrict(descriptor));
    ::close(descriptor);
    EXPECT_EQ(before, TestSupport::modeOf("/dev/full"));
    EXPECT_TRUE(vek::PrivateFiles::Narrow("/dev/full"));
    EXPECT_EQ(before, TestSupport::modeOf("/dev/full"));
}

TEST(PrivateFiles, NoFolderWhereAFileStandsOrNothingIsNamed)
{
    TestSupport::TempDir dir;
    std::ofstream(dir.file("file")) << "x";
    const struct
    {
        const char* name;
        std::string path;
        int error;
    } cases[] = {
        {"the path is a file", dir.file("file").string(), ENOTDIR},
        {"a file above the path", dir.file("file/below").string(), ENOTDIR},
        {"an empty path", std::string(), ENOENT},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        errno = 0;
        EXPECT_FALSE(vek::PrivateFiles::MakeFolder(testCase.path));
        EXPECT_EQ(testCase.error, errno);
    }
    EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(dir.file("missing/file").string(), O_WRONLY));
    EXPECT_EQ(ENOENT, errno);
}

// What another local user could plant on the program's paths: nothing is written or narrowed through it, and the
// refusal names the folder and the cause.
TEST(PrivateFiles, ALinkOnTheProgramsOwnPathsIsRefusedAndItsTargetLeftAsItIs)
{
    TestSupport::TempDir dir;
    const std::filesystem::path data = dir.file("data");
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(dir.file("others/Vantorel"));
    TestSupport::setModeOf(dir.file("others/Vantorel"), 0777);
    const struct
    {
        const char* name;
        std::filesystem::path link; // planted on the way to data/Vantorel/App/Logs
    } cases[] = {
        {"the organisation's folder", data / "Vantorel"},
        {"the application's folder", data / "Vantorel" / "App"},
        {"the path itself", data / "Vantorel" / "App" / "Logs"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove_all(data / "Vantorel");
        std::filesystem::create_directories(testCase.link.parent_path());
        std::filesystem::create_directory_symlink(dir.file("others/Vantorel"), testCase.link);

        std::string refused;
        errno = 0;
        EXPECT_FALSE(vek::PrivateFiles::MakeFolder((data / "Vantorel/App/Logs").string(), (data / "Vantorel").string(),
                                                   &refused));
        EXPECT_EQ(ELOOP, errno);
        EXPECT_EQ(testCase.link.string(), refused);
        EXPECT_EQ("'" + testCase.link.string() + "' is a symbolic link", vek::PrivateFiles::Describe(refused, ELOOP));
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("others/Vantorel"))) << "nothing made through the link";
        EXPECT_EQ(0777, TestSupport::modeOf(dir.file("others/Vantorel")));
    }

    // Above the program's own folders a link is the user's own business: it is followed.
    std::filesystem::remove_all(data / "Vantorel");
    std::filesystem::create_directories(dir.file("real-home"));
    std::filesystem::create_directory_symlink(dir.file("real-home"), dir.file("home"));
    EXPECT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("home/data/Vantorel/App").string(),
                                              dir.file("home/data/Vantorel").string()));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("real-home/data/Vantorel/App")));
}

TEST(PrivateFiles, AFolderOfAnotherUserOnTheProgramsOwnPathsIsRefusedAndLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    TestSupport::TempDir dir;
    const std::filesystem::path organisation = dir.file("data/Vantorel");
    std::filesystem::create_directories(organisation);
    TestSupport::setModeOf(organisation, 0777);
    ASSERT_TRUE(TestSupport::giveToAnotherUser(organisation));

    std::string refused;
    errno = 0;
    EXPECT_FALSE(vek::PrivateFiles::MakeFolder((organisation / "App").string(), organisation.string(), &refused));
    EXPECT_EQ(EPERM, errno);
    EXPECT_EQ(organisation.string(), refused);
    EXPECT_EQ(0777, TestSupport::modeOf(organisation));
    EXPECT_FALSE(std::filesystem::exists(organisation / "App"));

    // Nor is another user's file narrowed, written or restricted, even by root.
    const std::filesystem::path theirs = dir.file("theirs.log");
    std::ofstream(theirs) << "theirs";
    TestSupport::setModeOf(theirs, 0644);
    ASSERT_TRUE(TestSupport::giveToAnotherUser(theirs));
    EXPECT_TRUE(vek::PrivateFiles::Narrow(theirs.string()));
    errno = 0;
    EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(theirs.string(), O_WRONLY | O_APPEND));
    EXPECT_EQ(EPERM, errno);
    EXPECT_EQ(0644, TestSupport::modeOf(theirs));
    EXPECT_EQ("theirs", readPrivateFile(theirs));
}

TEST(PrivateFiles, AFileIsNeverOpenedThroughALinkAndANewOneNeverReusesAName)
{
    TestSupport::TempDir dir;
    const std::filesystem::path target = dir.file("users-own-file");
    std::ofstream(target) << "precious";
    TestSupport::setModeOf(target, 0644);
    std::filesystem::create_symlink(target, dir.file("20260101-000000-1.log"));

    for (const int flags : {O_WRONLY | O_APPEND, O_WRONLY | O_TRUNC, O_WRONLY | O_APPEND | O_EXCL}) {
        SCOPED_TRACE(flags);
        errno = 0;
        EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(dir.file("20260101-000000-1.log").string(), flags));
        EXPECT_TRUE(errno == ELOOP || errno == EEXIST) << errno;
    }
    EXPECT_EQ("precious", readPrivateFile(target));
    EXPECT_EQ(0644, TestSupport::modeOf(target));

    std::ofstream(dir.file("taken.log")) << "old";
    errno = 0;
    EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(dir.file("taken.log").string(), O_WRONLY | O_EXCL));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_EQ("old", readPrivateFile(dir.file("taken.log")));

    const int descriptor = vek::PrivateFiles::OpenFile(dir.file("new.log").string(), O_WRONLY | O_EXCL);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(FD_CLOEXEC, ::fcntl(descriptor, F_GETFD) & FD_CLOEXEC) << "a started program does not get it";
    ::close(descriptor);
}

} // namespace
