#include "VekUtility/FileLock.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

TEST(FileLock, ExcludesOtherLocksOnTheSameFileUntilReleased)
{
    TestSupport::TempDir dir;
    const std::string path = dir.file("locked").string();
    vek::FileLock created = vek::FileLock::CreateExclusive(path, 0640);
    ASSERT_TRUE(created.IsHeld());

    const vek::FileLock again = vek::FileLock::CreateExclusive(path, 0600);
    EXPECT_FALSE(again.IsHeld());
    EXPECT_EQ(EEXIST, again.GetError());
    EXPECT_FALSE(vek::FileLock::TryLock(path).IsHeld()) << "held in this very process";

    vek::FileLock moved = std::move(created);
    EXPECT_FALSE(created.IsHeld());
    EXPECT_FALSE(vek::FileLock::TryLock(path).IsHeld());
    moved.Release();
    vek::FileLock taken = vek::FileLock::TryLock(path);
    EXPECT_TRUE(taken.IsHeld());
}

TEST(FileLock, OnlyExistingRegularFilesCanBeLocked)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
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

} // namespace
