/*
 * Takes, moves and releases FileLock objects on files and folders in a temporary folder, and
 * checks IsHeld together with the errno value a refused lock carries. Creating a lock needs a free
 * name, while trying one needs an entry of the right kind that is already there. The last test
 * uses the hook that runs between the look at a name and its opening to swap the entry at just
 * that moment.
 */
#include "VekUtility/FileLock.h"
#include "VekUtility/internal/FileLockLook.h"

#include "testsupport/PipeRelease.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <sys/stat.h>

namespace {

TEST(FileLock, ExcludesOtherLocksOnTheSameFileUntilReleased)
{
    TestSupport::TempDir dir;
    const std::string path = dir.file("locked").string();
    vek::FileLock created = vek::FileLock::CreateExclusive(path, 0640);
    ASSERT_TRUE(created.IsHeld());

    // This fails on the name being taken, hence EEXIST; the TryLock below finds the file and fails
    // on the lock itself.
    const vek::FileLock again = vek::FileLock::CreateExclusive(path, 0600);
    EXPECT_FALSE(again.IsHeld());
    EXPECT_EQ(EEXIST, again.GetError());
    EXPECT_FALSE(vek::FileLock::TryLock(path).IsHeld()) << "held in this very process";

    // The lock goes with the move: the emptied source reports nothing held, and the file stays
    // locked until the new holder releases it.
    vek::FileLock moved = std::move(created);
    EXPECT_FALSE(created.IsHeld());
    EXPECT_FALSE(vek::FileLock::TryLock(path).IsHeld());
    moved.Release();
    // Release leaves the file in place, otherwise this would fail as the missing name does in the
    // next test.
    vek::FileLock taken = vek::FileLock::TryLock(path);
    EXPECT_TRUE(taken.IsHeld());
}

TEST(FileLock, OnlyExistingRegularFilesCanBeLocked)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    // A symbolic link can be made before its target. By the time the cases run the target is a
    // regular file, so EINVAL for the link comes from the link itself.
    std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
    std::ofstream(dir.file("target")) << "x";
    const struct
    {
        const char* name;
        int error;
    } cases[] = {{"missing", ENOENT}, {"folder", EINVAL}, {"link", EINVAL}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const vek::FileLock lock = vek::FileLock::TryLock(dir.file(testCase.name).string());
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(testCase.error, lock.GetError());
    }
    EXPECT_TRUE(vek::FileLock::TryLock(dir.file("target").string()).IsHeld());
}

TEST(FileLock, FoldersAreCreatedAndLockedAsFilesAre)
{
    TestSupport::TempDir dir;
    const std::string path = dir.file("folder").string();
    vek::FileLock created = vek::FileLock::CreateExclusiveFolder(path, 0700);
    ASSERT_TRUE(created.IsHeld());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(EEXIST, vek::FileLock::CreateExclusiveFolder(path, 0700).GetError());
    EXPECT_FALSE(vek::FileLock::TryLockFolder(path).IsHeld()) << "held in this very process";
    created.Release();
    EXPECT_TRUE(vek::FileLock::TryLockFolder(path).IsHeld());

    // A link at the name is neither followed to make a folder nor locked as one.
    std::filesystem::create_symlink(dir.file("elsewhere"), dir.file("link"));
    EXPECT_EQ(EEXIST, vek::FileLock::CreateExclusiveFolder(dir.file("link").string(), 0700).GetError());
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
    // Now the link leads to a real folder, so the link case below is refused for being a link and
    // not for leading nowhere.
    std::filesystem::create_directory(dir.file("elsewhere"));
    std::ofstream(dir.file("file")) << "x";
    // The flag picks the call. The last case turns it round: a folder given to the call for files
    // is refused just as a file is by the call for folders.
    const struct
    {
        const char* name;
        bool folder;
        int error;
    } cases[] = {{"missing", true, ENOENT}, {"file", true, EINVAL}, {"link", true, EINVAL}, {"folder", false, EINVAL}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string named = dir.file(testCase.name).string();
        const vek::FileLock lock =
            testCase.folder ? vek::FileLock::TryLockFolder(named) : vek::FileLock::TryLock(named);
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(testCase.error, lock.GetError());
    }
}

// What is put at the name between the look at it and its opening is not locked, since the file seen is no longer
// there, and the opening does not wait for a writer of a pipe put there.
TEST(FileLock, WhatIsPutAtTheNameAfterTheLookIsNotLocked)
{
    TestSupport::TempDir dir;
    const std::string path = dir.file("locked").string();
    const std::string made = dir.file("made").string();
    std::ofstream(dir.file("other")) << "z";
    const struct
    {
        const char* name;
        std::function<void()> make;
        // ESTALE where the opened file is not the one looked at, ELOOP where the name has become a
        // link, which is not followed.
        int error;
    } cases[] = {
        {"a pipe", [&made] { ASSERT_EQ(0, ::mkfifo(made.c_str(), 0600)); }, ESTALE},
        {"another file", [&made] { std::ofstream(made) << "y"; }, ESTALE},
        {"a link to another file", [&] { std::filesystem::create_symlink(dir.file("other"), made); }, ELOOP},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The case before leaves a pipe or a link here. Writing without removing it first would
        // wait for a reader of the pipe, or write through the link.
        std::filesystem::remove(path);
        std::ofstream(path) << "x";
        vek::FileLock lock;
        EXPECT_TRUE(TestSupport::endsWithoutPipeRelease({path}, [&] {
            vek::internal::SetFileLockAfterLook([&] {
                // The new entry is made under a second name in the same folder and renamed over
                // the first, so the name is taken at every moment.
                testCase.make();
                std::filesystem::rename(made, path);
            });
            lock = vek::FileLock::TryLock(path);
            // The hook stays until replaced and refers to variables of this round, so it is
            // emptied before they go.
            vek::internal::SetFileLockAfterLook({});
        })) << "the opening waited on the pipe";
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(testCase.error, lock.GetError());
    }
}

} // namespace
