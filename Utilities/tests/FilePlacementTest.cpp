// A copy put in the place of a file, as saves and journal recoveries put theirs: what comes out of the name is judged
// against the file examined, goes back where it is not that, and is kept where it cannot.
#include "Utilities/FilePlacement.h"
#include "Utilities/PrivateFolder.h"

#include "testsupport/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Outcome = Utilities::Placement::Outcome;

std::string placementBytesOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void placementWrite(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes the file in place, keeping its size, and gives it a modification time in the same second as before.
void writeInPlaceWithinTheSecond(const fs::path& path, const struct stat& before, long nanoseconds)
{
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(0);
        file << "X";
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec, nanoseconds}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

const char* nameOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Placed:
        return "Placed";
    case Outcome::NotPlaced:
        return "NotPlaced";
    case Outcome::PutBack:
        return "PutBack";
    case Outcome::Kept:
        return "Kept";
    case Outcome::Stranded:
        return "Stranded";
    }
    return "?";
}

// What happened at the name between its examination and the placement, and what then becomes of the copy and of what
// came out of the name: placed where the name held the file examined, as it was; put back where another file took
// the name or the file was written in place (also keeping its size, within the same second); kept where it cannot go
// back; left in the private folder, and said so, where it can be neither put back nor kept.
TEST(FilePlacement, WhatComesOutOfTheNameIsJudgedAgainstTheFileExamined)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path& target, const struct stat& examined)> meanwhile;
        int backError;
        int keepError;
        Outcome expected;
    } cases[] = {
        {"nothing", [](const fs::path&, const struct stat&) {}, 0, 0, Outcome::Placed},
        {"another file renamed onto the name",
         [](const fs::path& target, const struct stat&) {
             placementWrite(target.string() + ".theirs", "their planning");
             fs::rename(target.string() + ".theirs", target);
         },
         0, 0, Outcome::PutBack},
        {"written in place within the same second",
         [](const fs::path& target, const struct stat& examined) {
             writeInPlaceWithinTheSecond(target, examined, (examined.st_mtim.tv_nsec + 1) % 1000000000);
         },
         0, 0, Outcome::PutBack},
        {"another file that cannot go back",
         [](const fs::path& target, const struct stat&) {
             placementWrite(target.string() + ".theirs", "their planning");
             fs::rename(target.string() + ".theirs", target);
         },
         EIO, 0, Outcome::Kept},
        {"another file that can neither go back nor be kept",
         [](const fs::path& target, const struct stat&) {
             placementWrite(target.string() + ".theirs", "their planning");
             fs::rename(target.string() + ".theirs", target);
         },
         EROFS, EROFS, Outcome::Stranded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir folder("vek-placement");
        const fs::path target = folder.file("planning.vantorel");
        placementWrite(target, "the planning as examined");
        struct stat examined
        {
        };
        ASSERT_EQ(0, ::lstat(target.c_str(), &examined));
        Utilities::PrivateFolder privateFolder(
            QString::fromStdString(folder.path().string()),
            Utilities::PrivateFolder::createName(Utilities::PrivateFolder::Purpose::Saving));
        ASSERT_TRUE(privateFolder.isValid());
        placementWrite(privateFolder.path().toStdString() + "/copy", "the copy");
        const std::string before = placementBytesOf(target);
        c.meanwhile(target, examined);
        const std::string atTheName = placementBytesOf(target);
        Utilities::PlacementMoves moves;
        if (c.backError != 0)
            moves.exchangeBack = [&c](const QString&, const QString&) { return c.backError; };
        if (c.keepError != 0)
            moves.keepRename = [&c](const QString&, const QString&) { return c.keepError; };
        QString error;

        const Utilities::Placement placement = Utilities::placeFile(
            privateFolder, QStringLiteral("copy"), QString::fromStdString(target.string()), &examined, moves, error);
        EXPECT_STREQ(nameOf(c.expected), nameOf(placement.outcome)) << error.toStdString();
        EXPECT_EQ(c.backError, placement.backError);
        EXPECT_EQ(c.keepError, placement.keepError);
        switch (c.expected) {
        case Outcome::Placed:
            EXPECT_EQ("the copy", placementBytesOf(target));
            break;
        case Outcome::PutBack:
            EXPECT_EQ(atTheName, placementBytesOf(target)) << "what came out is at the name again";
            break;
        case Outcome::Kept:
        case Outcome::Stranded:
            EXPECT_EQ("the copy", placementBytesOf(target));
            EXPECT_EQ(atTheName, placementBytesOf(placement.keptFile.toStdString())) << "what came out lies there";
            EXPECT_EQ(c.expected == Outcome::Kept,
                      !Utilities::PrivateFolder::isName(QDir(QFileInfo(placement.keptFile).absolutePath()).dirName()))
                << "only a kept folder is out of the shape that clean-ups of leftovers take";
            break;
        case Outcome::NotPlaced:
            break;
        }
    }
}

} // namespace
