/*
 * Runs PrivateFiles on real folders and files and checks what is left on disk: permission bits,
 * owners, bytes, names and links, along with the errno of a refusal. The tests go from making and
 * narrowing folders, over opening single files, to reading, replacing and clearing away entries
 * that belong to somebody else. Larger tests walk a table of cases and build a fresh temporary
 * folder for each. Entries of another user are made by giving the test's own away, which needs
 * root; without it those cases are passed over and the test reports itself skipped after the
 * others have run.
 */
#include "VekUtility/PrivateFiles.h"

#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows a link and gives an empty string when the file cannot be opened, so a missing file looks
// like an empty one here. Where that matters, stateOf tells them apart.
std::string readPrivateFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What an entry is, without following a link: its kind, owner, mode, inode and bytes, to see that it was left alone.
std::string stateOf(const std::filesystem::path& path)
{
    // The struct keyword is needed because stat is also the name of a function; the braces zero
    // the fields.
    struct stat status
    {
    };
    // Every failure of lstat counts as missing, not only an absent entry.
    if (::lstat(path.c_str(), &status) != 0)
        return "missing";
    // Only a regular file is read, since reading a link would follow it and opening a pipe could
    // wait. The inode shows a file replaced by another with the same bytes. Times are not
    // compared, so the same bytes written again in place would not show.
    return std::to_string(status.st_mode) + ' ' + std::to_string(status.st_uid) + ' ' + std::to_string(status.st_ino) +
           ' ' + (S_ISREG(status.st_mode) ? readPrivateFile(path) : std::string());
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    // directory_iterator gives the names in no set order; sorting lets a test compare the whole
    // list, and so catch an extra entry as well as a missing one.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// How a link's text names its target: as an absolute path, relative to the link's own folder (as dotfile managers
// write them), or relative behind "./" repeated past 256 characters, where a text cut there names the link's folder.
enum class LinkText
{
    Absolute,
    Relative,
    Long,
};

void linkTo(const std::filesystem::path& target, const std::filesystem::path& link, LinkText text)
{
    // lexically_relative works on the text alone, so it needs no existing target. A link data/x to
    // elsewhere/y is written as ../elsewhere/y, counted from the folder the link stands in.
    std::string written =
        text == LinkText::Absolute ? target.string() : target.lexically_relative(link.parent_path()).string();
    if (text == LinkText::Long) {
        std::string padding;
        // 128 rounds of two characters make exactly 256. Each "./" stays in the same folder, so
        // the link still leads to its target when its text is read whole.
        while (padding.size() < 256)
            padding += "./";
        written = padding + written;
    }
    std::filesystem::create_symlink(written, link);
}

TEST(PrivateFiles, WhatIsCreatedIsTheOwnersAloneWhateverTheUmask)
{
    // 0277 even takes the owner's write bit: the owner must still be able to use what was made.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0277)}) {
        // The mask is printed in decimal: 0277 shows as 191.
        SCOPED_TRACE(mask);
        TestSupport::TempDir dir;
        {
            const TestSupport::ScopedUmask umask(mask);
            // With a mask of 0277, a plain mkdir with 0700 would give 0500, and an owner without
            // root could not make the next folder inside. A file asked for with 0600 would come
            // out as 0400.
            ASSERT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("a/b/c").string()));
            // The flags carry no O_CREAT: OpenFile makes a missing file by itself.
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
    // The modes are set by hand since those of create_directories depend on the umask the tests
    // run under.
    for (const char* folder : {"home", "home/data", "home/data/app", "home/data/app/logs"})
        TestSupport::setModeOf(dir.file(folder), 0755);

    ASSERT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("home/data/app/logs").string()));
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("home/data/app")))
        << "without a folder to narrow from, the path alone";
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app/logs")));

    // The call above left this folder at 0700. It is opened again because it now lies between the
    // folder to narrow from and the new one, and must be narrowed on the way.
    TestSupport::setModeOf(dir.file("home/data/app/logs"), 0751);
    // The folder to narrow from is written another way than the path: the same folder all the same.
    ASSERT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("home/data/app/logs/new").string(),
                                              dir.file("home/data/app/").string() + "/"));
    // The two folders above the given one keep 0755, although the path runs through them.
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("home")));
    EXPECT_EQ(0755, TestSupport::modeOf(dir.file("home/data")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app/logs")));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("home/data/app/logs/new")));

    // A folder that does not hold the path narrows nothing above it.
    TestSupport::setModeOf(dir.file("home/data/app"), 0755);
    // "home/da" is the beginning of "home/data" as text but not a folder above the path. A
    // comparison by characters alone would take it for one and narrow the app folder.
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
    // Narrowing takes the rights of group and others and keeps the owner's: 0664 becomes 0600,
    // while the tool at 0755 becomes 0700 and can still be run. The last two entries lie outside
    // and are reached only through the links in the tree, so they keep their modes.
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
    // Modes are set once the whole tree is there, so that making an entry cannot disturb them.
    for (const auto& testCase : cases)
        TestSupport::setModeOf(testCase.path, testCase.before);

    EXPECT_TRUE(vek::PrivateFiles::NarrowTree(root.string()));
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.after, TestSupport::modeOf(testCase.path)) << testCase.path;
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(root));
    // A tree that does not exist has nothing to narrow and counts as a success.
    EXPECT_TRUE(vek::PrivateFiles::NarrowTree(dir.file("missing").string()));
}

TEST(PrivateFiles, AnExistingFileKeepsItsBytesAndLosesOthersRights)
{
    TestSupport::TempDir dir;
    const std::filesystem::path path = dir.file("queue.json");
    std::ofstream(path) << "kept";
    TestSupport::setModeOf(path, 0644);
    // Without O_TRUNC the old bytes stay, and O_APPEND puts the two new ones behind them.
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
    // Restrict sets 0600 outright: from 0444 it also gives the owner the right to write, where
    // narrowing only takes rights away. A descriptor opened for reading is enough for it.
    EXPECT_TRUE(vek::PrivateFiles::Restrict(reading));
    ::close(reading);
    EXPECT_EQ(0600, TestSupport::modeOf(path));
}

// Tests write to /dev/full in a file's place: the device stays everyone's.
TEST(PrivateFiles, ADeviceInAFilesPlaceIsLeftAsItIs)
{
    // The mode is read from the machine and not assumed. As root a change would succeed and last
    // beyond the test, so the comparison is made after each call.
    const int before = TestSupport::modeOf("/dev/full");
    const int descriptor = vek::PrivateFiles::OpenFile("/dev/full", O_WRONLY);
    ASSERT_GE(descriptor, 0);
    EXPECT_TRUE(vek::PrivateFiles::Restrict(descriptor));
    ::close(descriptor);
    EXPECT_EQ(before, TestSupport::modeOf("/dev/full"));
    // Leaving a device alone counts as success, not as a failure to narrow it.
    EXPECT_TRUE(vek::PrivateFiles::Narrow("/dev/full"));
    EXPECT_EQ(before, TestSupport::modeOf("/dev/full"));
}

TEST(PrivateFiles, NoFolderWhereAFileStandsOrNothingIsNamed)
{
    TestSupport::TempDir dir;
    std::ofstream(dir.file("file")) << "x";
    // A file at the path itself is reported as ENOTDIR, the same as a file further up, and not as
    // the EEXIST a plain mkdir would give.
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
        // A call that succeeds need not touch errno, so it is zeroed to keep an earlier value from
        // passing for this one.
        errno = 0;
        EXPECT_FALSE(vek::PrivateFiles::MakeFolder(testCase.path));
        EXPECT_EQ(testCase.error, errno);
    }
    // OpenFile makes the file but no folder above it.
    EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(dir.file("missing/file").string(), O_WRONLY));
    EXPECT_EQ(ENOENT, errno);
}

// A link on the program's own paths is followed only when it is the user's own and leads to a folder of the user's
// (as dotfile managers make them); any other is refused, named with its cause, and nothing is made or narrowed
// through it. Another user's link is made by giving a link of the test's away.
TEST(PrivateFiles, OnTheProgramsOwnPathsOnlyTheUsersOwnLinkToTheUsersOwnFolderIsFollowed)
{
    // Each row says who owns the link and what it leads to, then the error expected and the words
    // Describe puts after the quoted path. The three accepted rows differ only in how the link's
    // text is written.
    const struct
    {
        const char* name;
        LinkText text;
        bool linkIsTheUsers;
        bool targetIsTheUsers;
        bool targetIsAFile;
        int error; // 0: followed
        const char* described;
    } kinds[] = {
        {"the user's link to the user's folder", LinkText::Absolute, true, true, false, 0, ""},
        {"the user's link relative to its folder", LinkText::Relative, true, true, false, 0, ""},
        {"the user's link of 256 characters or more", LinkText::Long, true, true, false, 0, ""},
        {"another user's link to the user's folder", LinkText::Absolute, false, true, false, ELOOP,
         " is a symbolic link of another user"},
        {"the user's link to another user's folder", LinkText::Absolute, true, false, false,
         vek::PrivateFiles::LinkToAnotherUsersFolder, " is a symbolic link to a folder of another user"},
        {"the user's link to a file", LinkText::Absolute, true, true, true, ENOTDIR, " is not a folder"},
    };
    // The link stands in turn as the first, the middle and the last of the three folders asked
    // for. In the first two places the folders below it would have to be made through the link.
    const char* const places[] = {"Vantorel", "Vantorel/App", "Vantorel/App/Logs"};
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& kind : kinds) {
        for (const char* place : places) {
            const std::string name = std::string(kind.name) + " at " + place;
            // Rows with another user's link or folder are passed over where the test cannot give
            // entries away.
            if (!rootOnly.mayRun(name, !kind.linkIsTheUsers || !kind.targetIsTheUsers))
                continue;
            SCOPED_TRACE(name);
            TestSupport::TempDir dir;
            const std::filesystem::path data = dir.file("data");
            const std::filesystem::path target = dir.file("elsewhere/Vantorel");
            const std::filesystem::path link = data / place;
            // Only the folders above the link are made for real; the link then takes the place of
            // the next one.
            std::filesystem::create_directories(link.parent_path());
            std::filesystem::create_directories(target.parent_path());
            if (kind.targetIsAFile) {
                std::ofstream(target) << "x";
            } else {
                std::filesystem::create_directories(target);
            }
            // Wide open, so that both outcomes show: 0700 where the link is followed, 0777 where
            // it is refused.
            TestSupport::setModeOf(target, 0777);
            linkTo(target, link, kind.text);
            // A link has an owner of its own, apart from its target's, so the two are given away
            // separately.
            if (!kind.linkIsTheUsers) {
                ASSERT_TRUE(TestSupport::giveToAnotherUser(link));
            }
            if (!kind.targetIsTheUsers) {
                ASSERT_TRUE(TestSupport::giveToAnotherUser(target));
            }

            std::string refused;
            errno = 0;
            // The second argument is the topmost of the program's own folders: links from there
            // down are checked. The third receives the path that was refused.
            const bool made = vek::PrivateFiles::MakeFolder((data / "Vantorel/App/Logs").string(),
                                                            (data / "Vantorel").string(), &refused);
            if (kind.error == 0) {
                EXPECT_TRUE(made) << vek::PrivateFiles::Describe(refused, errno);
                EXPECT_EQ(0700, TestSupport::modeOf(target)) << "what the link leads to is narrowed";
                EXPECT_TRUE(std::filesystem::is_directory(data / "Vantorel/App/Logs"));
                // The link is kept and used as it is, not replaced with a folder.
                EXPECT_TRUE(std::filesystem::is_symlink(link));
                continue;
            }
            EXPECT_FALSE(made);
            EXPECT_EQ(kind.error, errno);
            // The name given back is the link's and not the path asked for: with the link in the
            // middle place it ends there, without the last folder.
            EXPECT_EQ(link.string(), refused);
            // The expected error is passed and not errno, which the calls since then may have
            // changed.
            EXPECT_EQ("'" + link.string() + "'" + kind.described, vek::PrivateFiles::Describe(refused, kind.error));
            EXPECT_EQ(0777, TestSupport::modeOf(target));
            // is_empty on a file asks whether its size is zero, which the one byte written above
            // would fail, so the row with a file is left out.
            if (!kind.targetIsAFile) {
                EXPECT_TRUE(std::filesystem::is_empty(target)) << "nothing made through the link";
            }
        }
    }

    // Above the program's own folders any link is the user's own business: it is followed.
    TestSupport::TempDir dir;
    // This link stands two levels above the folder given as the program's own, so the checks on
    // owner and target do not reach it.
    std::filesystem::create_directories(dir.file("real-home"));
    std::filesystem::create_directory_symlink(dir.file("real-home"), dir.file("home"));
    EXPECT_TRUE(vek::PrivateFiles::MakeFolder(dir.file("home/data/Vantorel/App").string(),
                                              dir.file("home/data/Vantorel").string()));
    EXPECT_EQ(0700, TestSupport::modeOf(dir.file("real-home/data/Vantorel/App")));
    // The skip comes last because GTEST_SKIP ends the test: the rows that can run without root
    // have been checked by now.
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

TEST(PrivateFiles, AFolderOfAnotherUserOnTheProgramsOwnPathsIsRefusedAndLeftAsItIs)
{
    // Every part of this test needs an entry of another user, so here the whole of it is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    TestSupport::TempDir dir;
    const std::filesystem::path organisation = dir.file("data/Vantorel");
    std::filesystem::create_directories(organisation);
    // Open to everybody, and root may write anywhere, so the system itself would allow the call.
    // The refusal below can only come from the check of the owner.
    TestSupport::setModeOf(organisation, 0777);
    ASSERT_TRUE(TestSupport::giveToAnotherUser(organisation));

    std::string refused;
    errno = 0;
    EXPECT_FALSE(vek::PrivateFiles::MakeFolder((organisation / "App").string(), organisation.string(), &refused));
    EXPECT_EQ(EPERM, errno);
    // The folder that stopped the walk is named, not the one below it that was asked for.
    EXPECT_EQ(organisation.string(), refused);
    EXPECT_EQ(0777, TestSupport::modeOf(organisation));
    EXPECT_FALSE(std::filesystem::exists(organisation / "App"));

    // Nor is another user's file narrowed, written or restricted, even by root.
    const std::filesystem::path theirs = dir.file("theirs.log");
    std::ofstream(theirs) << "theirs";
    TestSupport::setModeOf(theirs, 0644);
    ASSERT_TRUE(TestSupport::giveToAnotherUser(theirs));
    // Narrow passes over another user's file and reports success, whereas OpenFile has to refuse,
    // since its caller would go on to write.
    EXPECT_TRUE(vek::PrivateFiles::Narrow(theirs.string()));
    errno = 0;
    EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(theirs.string(), O_WRONLY | O_APPEND));
    EXPECT_EQ(EPERM, errno);
    EXPECT_EQ(0644, TestSupport::modeOf(theirs));
    EXPECT_EQ("theirs", readPrivateFile(theirs));

    // What lies in a folder that is not the user's is neither read, replaced nor removed there.
    const std::filesystem::path planted = organisation / "settings.ini";
    // The file is given away like its folder. In a folder of the user's own such a file would be
    // removed; here the folder's owner decides and it stays.
    std::ofstream(planted) << "planted";
    ASSERT_TRUE(TestSupport::giveToAnotherUser(planted));
    const std::string before = stateOf(planted);
    std::string bytes;
    errno = 0;
    // EPERM and not ENOENT: the caller learns that the folder was refused, and does not take the
    // file for absent.
    EXPECT_FALSE(vek::PrivateFiles::ReadFile(planted.string(), bytes));
    EXPECT_EQ(EPERM, errno);
    errno = 0;
    EXPECT_FALSE(vek::PrivateFiles::ReplaceFile(planted.string(), "new"));
    EXPECT_EQ(EPERM, errno);
    EXPECT_EQ(before, stateOf(planted));
    // The listing also shows that the refused replacement left no half-written file beside the old
    // one.
    EXPECT_EQ(std::vector<std::string>{"settings.ini"}, namesIn(organisation));
}

TEST(PrivateFiles, AFileIsNeverOpenedThroughALinkAndANewOneNeverReusesAName)
{
    TestSupport::TempDir dir;
    const std::filesystem::path target = dir.file("users-own-file");
    std::ofstream(target) << "precious";
    // 0644 is wider than what OpenFile sets, so a mode changed through the link would show.
    TestSupport::setModeOf(target, 0644);
    std::filesystem::create_symlink(target, dir.file("20260101-000000-1.log"));

    // Appending, emptying and insisting on a new file are each tried on the link. O_TRUNC is the
    // one that would wipe the target at the opening itself if the link were followed.
    for (const int flags : {O_WRONLY | O_APPEND, O_WRONLY | O_TRUNC, O_WRONLY | O_APPEND | O_EXCL}) {
        SCOPED_TRACE(flags);
        errno = 0;
        EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(dir.file("20260101-000000-1.log").string(), flags));
        // Two answers are right: O_EXCL finds the name taken, even by a link, and gives EEXIST,
        // while an opening that does not follow links gives ELOOP.
        EXPECT_TRUE(errno == ELOOP || errno == EEXIST) << errno;
    }
    EXPECT_EQ("precious", readPrivateFile(target));
    EXPECT_EQ(0644, TestSupport::modeOf(target));

    std::ofstream(dir.file("taken.log")) << "old";
    errno = 0;
    // O_EXCL makes a taken name an error. Without it an existing file of the user's is opened and
    // keeps its bytes.
    EXPECT_EQ(-1, vek::PrivateFiles::OpenFile(dir.file("taken.log").string(), O_WRONLY | O_EXCL));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_EQ("old", readPrivateFile(dir.file("taken.log")));

    // With the name free the same flags make the file.
    const int descriptor = vek::PrivateFiles::OpenFile(dir.file("new.log").string(), O_WRONLY | O_EXCL);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(FD_CLOEXEC, ::fcntl(descriptor, F_GETFD) & FD_CLOEXEC) << "a started program does not get it";
    ::close(descriptor);
}

// What the program may find at one of its files' names, and what reading and replacing it do. The fixture of the
// test's own (a file of the user's outside the program's folder) is what a planted link would take: it is never
// read as the program's nor written.
TEST(PrivateFiles, AProgramFileIsReadAndReplacedOnlyWhereItIsTheUsersOwn)
{
    // What stands at the file's name: the first part says who owns the entry, the last what a link
    // leads to. The user is the one running the test.
    enum class Plant
    {
        Nothing,
        OwnFile,
        OwnLinkToOwnFile,
        OwnRelativeLinkToOwnFile,
        OwnLongLinkToOwnFile,
        AnotherUsersLinkToOwnFile,
        OwnLinkToAnotherUsersFile,
        OwnLinkToNothing,
        AnotherUsersFile,
        OwnFolder,
        AnotherUsersFolder,
    };
    // A link or file that may not be used is removed, and reading then answers ENOENT as if
    // nothing had been there, while replacing puts a new file in its place. A folder is never
    // removed, whoever owns it, and both calls fail with EISDIR.
    const struct
    {
        const char* name;
        Plant plant;
        // Set for the rows in which something must be given to another user.
        bool needsRoot;
        // What reading gives: the bytes, or the error.
        const char* read;
        // Zero where reading succeeds.
        int readError;
        // The start of the removal's line; empty when nothing is removed.
        const char* removed;
        // Whether the replacement succeeds, and whether it goes to the fixture behind the user's own link.
        bool replaced;
        // Set only for the user's own link to the user's own file: the link stays and the file
        // behind it gets the new bytes.
        bool intoTheTarget;
    } cases[] = {
        {"nothing", Plant::Nothing, false, "", ENOENT, "", true, false},
        {"the user's file", Plant::OwnFile, false, "old", 0, "", true, false},
        {"the user's link to the user's file", Plant::OwnLinkToOwnFile, false, "target", 0, "", true, true},
        {"the user's link relative to its folder", Plant::OwnRelativeLinkToOwnFile, false, "target", 0, "", true, true},
        {"the user's link of 256 characters or more", Plant::OwnLongLinkToOwnFile, false, "target", 0, "", true, true},
        {"another user's link to the user's file", Plant::AnotherUsersLinkToOwnFile, true, "", ENOENT,
         "a symbolic link of another user's, was removed", true, false},
        {"the user's link to another user's file", Plant::OwnLinkToAnotherUsersFile, true, "", ENOENT,
         "a symbolic link that leads to no file of this user's, was removed", true, false},
        {"the user's link to nothing", Plant::OwnLinkToNothing, false, "", ENOENT,
         "a symbolic link that leads to no file of this user's, was removed", true, false},
        {"another user's file", Plant::AnotherUsersFile, true, "", ENOENT, "a file of another user's, was removed",
         true, false},
        {"the user's folder", Plant::OwnFolder, false, "", EISDIR, "", false, false},
        {"another user's folder", Plant::AnotherUsersFolder, true, "", EISDIR, "", false, false},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& testCase : cases) {
        if (!rootOnly.mayRun(testCase.name, testCase.needsRoot))
            continue;
        SCOPED_TRACE(testCase.name);
        // Each call gets a tree of its own, since reading may remove the entry and replacing
        // changes it.
        for (const bool reading : {true, false}) {
            SCOPED_TRACE(reading ? "reading" : "replacing");
            TestSupport::TempDir dir;
            const std::filesystem::path program = dir.file("program");
            const std::filesystem::path file = program / "settings.ini";
            const std::filesystem::path target = dir.file("elsewhere/target.ini");
            std::filesystem::create_directories(program);
            std::filesystem::create_directories(target.parent_path());
            std::ofstream(target) << "target";
            // Wider than 0600, so a mode changed behind a link shows, and so does the narrower one
            // after a replacement through it.
            TestSupport::setModeOf(target, 0644);
            switch (testCase.plant) {
            case Plant::Nothing:
                break;
            case Plant::OwnFile:
            case Plant::AnotherUsersFile:
                std::ofstream(file) << "old";
                TestSupport::setModeOf(file, 0644);
                if (testCase.plant == Plant::AnotherUsersFile) {
                    ASSERT_TRUE(TestSupport::giveToAnotherUser(file));
                }
                break;
            case Plant::OwnLinkToOwnFile:
            case Plant::AnotherUsersLinkToOwnFile:
            case Plant::OwnLinkToAnotherUsersFile:
                // Three plants share this link and differ in which end is given away: neither, the
                // link or the target.
                std::filesystem::create_symlink(target, file);
                if (testCase.plant == Plant::AnotherUsersLinkToOwnFile) {
                    ASSERT_TRUE(TestSupport::giveToAnotherUser(file));
                }
                if (testCase.plant == Plant::OwnLinkToAnotherUsersFile) {
                    ASSERT_TRUE(TestSupport::giveToAnotherUser(target));
                }
                break;
            case Plant::OwnRelativeLinkToOwnFile:
            case Plant::OwnLongLinkToOwnFile:
                linkTo(target, file,
                       testCase.plant == Plant::OwnRelativeLinkToOwnFile ? LinkText::Relative : LinkText::Long);
                break;
            case Plant::OwnLinkToNothing:
                // This target is never made, so the link leads nowhere.
                std::filesystem::create_symlink(dir.file("elsewhere/missing.ini"), file);
                break;
            case Plant::OwnFolder:
            case Plant::AnotherUsersFolder:
                std::filesystem::create_directories(file);
                // Open to everybody, so that the refusal is due to the entry being a folder and
                // not to missing rights.
                TestSupport::setModeOf(file, 0777);
                if (testCase.plant == Plant::AnotherUsersFolder) {
                    ASSERT_TRUE(TestSupport::giveToAnotherUser(file));
                }
                break;
            }
            // Taken after the planting, as giving an entry away changes the owner that stateOf
            // records.
            const std::string targetBefore = stateOf(target);
            const std::string fileBefore = stateOf(file);

            std::string removed;
            errno = 0;
            if (reading) {
                // The marker shows that a failed read leaves the caller's string alone instead of
                // emptying it.
                std::string bytes = "unset";
                const bool read = vek::PrivateFiles::ReadFile(file.string(), bytes, &removed);
                EXPECT_EQ(testCase.readError == 0, read);
                // errno means something only after a failure, so a success is compared as 0.
                EXPECT_EQ(testCase.readError, read ? 0 : errno);
                EXPECT_EQ(read ? std::string(testCase.read) : std::string("unset"), bytes);
                // Where something is removed the entry must be gone instead, which is checked
                // further down.
                if (*testCase.removed == '\0') {
                    EXPECT_EQ(fileBefore, stateOf(file));
                }
            } else {
                const bool replaced = vek::PrivateFiles::ReplaceFile(file.string(), "new", &removed);
                EXPECT_EQ(testCase.replaced, replaced);
                // Where the new bytes should be: behind the user's own link, otherwise at the name
                // itself.
                const std::filesystem::path written = testCase.intoTheTarget ? target : file;
                if (testCase.replaced) {
                    EXPECT_EQ("new", readPrivateFile(written));
                    EXPECT_EQ(0600, TestSupport::modeOf(written));
                    // A link that was refused has given way to a plain file, while one that was
                    // followed is still a link.
                    EXPECT_EQ(testCase.intoTheTarget, std::filesystem::is_symlink(file));
                } else {
                    // The rows in which replacing fails are the two with a folder at the name.
                    EXPECT_EQ(EISDIR, errno);
                    EXPECT_EQ(fileBefore, stateOf(file));
                    EXPECT_TRUE(std::filesystem::is_empty(file)) << "nothing written into the folder";
                }
                EXPECT_EQ(std::vector<std::string>{"settings.ini"}, namesIn(program)) << "no new file is left";
            }
            if (*testCase.removed == '\0') {
                EXPECT_EQ("", removed);
            } else {
                // The whole line is compared: the path in quotes, then what the entry was.
                EXPECT_EQ("'" + file.string() + "', " + testCase.removed, removed);
                // After a replacement a new file stands at the name, so absence is checked only
                // after reading. symlink_status looks at the link itself; following it would make
                // a leftover link to nothing pass as gone.
                if (reading) {
                    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
                }
            }
            // The one case left out is a replacement through the user's own link, which is meant
            // to change the target.
            if (!testCase.intoTheTarget || reading) {
                EXPECT_EQ(targetBefore, stateOf(target)) << "what a link leads to is left as it was";
            }
        }
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// Whatever fails while the new file is written leaves the old one as it was, and no new file behind; a new file is
// the owner's alone even where the umask would take the owner's own bits.
TEST(PrivateFiles, AFailedReplacementLeavesTheOldFileAndNoNewOne)
{
    TestSupport::TempDir dir;
    const std::filesystem::path file = dir.file("queue.json");
    // Replacing also makes a file that was not there before.
    ASSERT_TRUE(vek::PrivateFiles::ReplaceFile(file.string(), "old"));
    {
        TestSupport::FileSizeLimit full(4);
        errno = 0;
        // 64 bytes against a limit of 4 fail in the middle of writing. The three old bytes can
        // only survive that if the new ones go elsewhere first and take the name once complete.
        EXPECT_FALSE(vek::PrivateFiles::ReplaceFile(file.string(), std::string(64, 'x')));
        EXPECT_EQ(EFBIG, errno);
    }
    EXPECT_EQ("old", readPrivateFile(file));
    EXPECT_EQ(std::vector<std::string>{"queue.json"}, namesIn(dir.path()));

    errno = 0;
    // The folder above is not made for the caller.
    EXPECT_FALSE(vek::PrivateFiles::ReplaceFile(dir.file("missing/queue.json").string(), "new"));
    EXPECT_EQ(ENOENT, errno);

    // Under this mask a file asked for with 0600 would be made with 0400. The mask also covers the
    // read below.
    const TestSupport::ScopedUmask umask(0277);
    ASSERT_TRUE(vek::PrivateFiles::ReplaceFile(file.string(), "new"));
    EXPECT_EQ(0600, TestSupport::modeOf(file));
    std::string bytes;
    ASSERT_TRUE(vek::PrivateFiles::ReadFile(file.string(), bytes));
    EXPECT_EQ("new", bytes);
}

// Where the program's folders were open to everybody, another user may have left anything in them: the walk that
// narrows them removes it, never following a link out of them, and names each removal.
TEST(PrivateFiles, NarrowTreeRemovesWhatAnotherUserLeftButNothingOutside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    TestSupport::TempDir dir;
    // Inside the root lie the user's own entries and another user's; the folder outside is reached
    // only through links, one of them deep inside the other user's folder.
    const std::filesystem::path root = dir.file("cache");
    const std::filesystem::path outside = dir.file("outside");
    std::filesystem::create_directories(root / "own");
    std::filesystem::create_directories(outside / "folder");
    std::ofstream(outside / "file") << "outside";
    std::ofstream(outside / "folder" / "inner") << "inner";
    std::ofstream(root / "own" / "kept.dat") << "kept";
    TestSupport::setModeOf(root / "own" / "kept.dat", 0644);

    std::ofstream(root / "theirs.dat") << "theirs";
    std::filesystem::create_symlink(outside / "file", root / "own" / "theirs-link");
    std::filesystem::create_directories(root / "theirs-folder" / "deeper");
    // Removing the folder around it must take this link as an entry. Going through it would delete
    // the inner file outside the tree.
    std::filesystem::create_directory_symlink(outside / "folder", root / "theirs-folder" / "deeper" / "link");
    std::ofstream(root / "theirs-folder" / "deeper" / "x") << "x";
    // The user's own link is kept even though it leads out of the tree.
    std::filesystem::create_symlink(outside / "file", root / "own-link");
    // The entries inside the folder are given away one by one, so that the whole subtree is the
    // other user's.
    for (const char* name : {"theirs.dat", "own/theirs-link", "theirs-folder/deeper/link", "theirs-folder/deeper/x",
                             "theirs-folder/deeper", "theirs-folder"})
        ASSERT_TRUE(TestSupport::giveToAnotherUser(root / name));
    // The state of a folder says nothing of what it holds, so the inner file is recorded by
    // itself.
    const std::string outsideBefore =
        stateOf(outside / "file") + stateOf(outside / "folder") + stateOf(outside / "folder" / "inner");

    std::vector<std::string> removed;
    EXPECT_TRUE(vek::PrivateFiles::NarrowTree(root.string(), &removed));
    // The order in which the walk meets the entries is not fixed. Once sorted, theirs-folder comes
    // before theirs.dat because '-' sorts before '.'.
    std::sort(removed.begin(), removed.end());
    // Six entries were given away but three lines are expected: a removed folder is named once,
    // without the three entries below it.
    EXPECT_EQ(std::vector<std::string>(
                  {"'" + (root / "own" / "theirs-link").string() + "', a symbolic link of another user's, was removed",
                   "'" + (root / "theirs-folder").string() + "', a folder of another user's, was removed",
                   "'" + (root / "theirs.dat").string() + "', a file of another user's, was removed"}),
              removed);
    EXPECT_EQ(std::vector<std::string>({"own", "own-link"}), namesIn(root)) << "the user's own link stays";
    EXPECT_EQ(std::vector<std::string>{"kept.dat"}, namesIn(root / "own"));
    // The walk goes on narrowing the user's own files, from 0644 here, beside the removals.
    EXPECT_EQ(0600, TestSupport::modeOf(root / "own" / "kept.dat"));
    EXPECT_EQ(outsideBefore,
              stateOf(outside / "file") + stateOf(outside / "folder") + stateOf(outside / "folder" / "inner"));
}

} // namespace
