#include "Utilities/PlanningLock.h"

#include "testsupport/TempDir.h"

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

QString lockPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

ino_t inodeOf(int descriptor)
{
    struct stat status
    {
    };
    return ::fstat(descriptor, &status) == 0 ? status.st_ino : 0;
}

ino_t inodeAt(const std::filesystem::path& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A save that replaced the planning while the taker tried its lock (after the opening, before or after the try) leaves
// the old file locked: what is locked is the file at the path when the lock is taken, so the taker lets the old one go
// and locks the new one, whether its try on the old one was refused or not.
TEST(PlanningLock, AFileThatASaveReplacedWhileTheLockWasTriedIsLetGoAndTheNewOneLocked)
{
    TestSupport::TempDir folder("vek-planning-lock");
    const std::filesystem::path planning = folder.file("planning.vantorel");
    for (const int firstTry : {0, EWOULDBLOCK}) {
        SCOPED_TRACE(firstTry == 0 ? "the old file's lock taken" : "the old file's lock refused");
        std::ofstream(planning) << "the planning as it was";
        int tries = 0;
        const Utilities::PlanningLock lock =
            Utilities::PlanningLock::acquire(lockPath(planning), std::chrono::seconds(10), {}, {}, [&](int descriptor) {
                if (++tries > 1)
                    return Utilities::PlanningLock::lockFile(descriptor);
                const std::filesystem::path save = folder.file(".save.vantorel");
                std::ofstream(save) << "the planning as a save wrote it";
                std::filesystem::rename(save, planning);
                return firstTry == 0 ? Utilities::PlanningLock::lockFile(descriptor) : firstTry;
            });
        EXPECT_EQ(Utilities::PlanningLock::State::Held, lock.state());
        EXPECT_EQ(2, tries);
        EXPECT_EQ(inodeAt(planning), inodeOf(lock.descriptor())) << "the file now at the path is the one held";
    }
}

// Where the file system keeps no locks, the taker goes on without one, holding the file at the path open; a pipe at
// the path is found at once.
TEST(PlanningLock, WithoutLocksTheTakerGoesOnAndAPipeIsFoundAtOnce)
{
    TestSupport::TempDir folder("vek-planning-lock");
    const std::filesystem::path planning = folder.file("planning.vantorel");
    std::ofstream(planning) << "the planning";
    const Utilities::PlanningLock unlocked = Utilities::PlanningLock::acquire(
        lockPath(planning), std::chrono::seconds(10), {}, {}, [](int) { return ENOLCK; });
    EXPECT_EQ(Utilities::PlanningLock::State::Unavailable, unlocked.state());
    EXPECT_EQ(ENOLCK, unlocked.error());
    EXPECT_EQ(inodeAt(planning), inodeOf(unlocked.descriptor()));

    const std::filesystem::path pipe = folder.file("pipe.vantorel");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    EXPECT_EQ(Utilities::PlanningLock::State::NotAFile,
              Utilities::PlanningLock::acquire(lockPath(pipe), std::chrono::seconds(10), {}).state());
}

} // namespace
