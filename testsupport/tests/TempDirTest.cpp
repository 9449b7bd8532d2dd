/*
 * Checks that a TempDir deletes its whole tree when it goes out of scope and that equal name hints
 * give separate directories.
 */
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(TempDir, RemovesItselfWithNestedContentOnDestruction)
{
    fs::path kept;
    {
        TestSupport::TempDir dir;
        kept = dir.path();
        ASSERT_TRUE(fs::is_directory(kept));
        fs::create_directories(dir.file("a/b"));
        std::ofstream(dir.file("a/b/c.txt")) << "content";
        // Without write permission, an ordinary user cannot remove entries from the directory.
        fs::permissions(dir.file("a"), fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TempDir, TwoDirectoriesAreDistinct)
{
    TestSupport::TempDir first("same");
    TestSupport::TempDir second("same");
    EXPECT_NE(first.path(), second.path());
}
