/*
 * Exercises replacing a file by a rename, the staged copy used when that rename reports EXDEV, and
 * the copy into an open descriptor. The fixture gives each test a new temporary folder with a
 * source and an old target. Tests steer the code by passing in their own rename or folder flush,
 * which return an errno value or 0 and can count or record their calls. Afterwards they compare
 * contents, folder entries, permission bits and error texts to see what was changed and what was
 * left alone.
 */
#include "Utilities/FileReplacement.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/PipeRelease.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Utilities::replaceFile;

QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// The ASSERT macros need a function returning void, and they leave only this helper: after a
// failed write the test is marked as failed, but its caller runs on.
void writeFile(const std::filesystem::path& path, const QByteArray& content)
{
    QFile file(qpath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(content.size(), file.write(content));
}

QByteArray readFile(const std::filesystem::path& path)
{
    QFile file(qpath(path));
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const std::filesystem::path& directory)
{
    // Hidden files are included because the source's name starts with a dot, and a leftover
    // staging file might be hidden too. Sorting by name lets the tests compare whole lists;
    // subfolders are not listed.
    return QDir(qpath(directory)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class FileReplacement : public testing::Test
{
protected:
    FileReplacement()
        : folder("vek-saving-replace"), source(folder.file(".copy.vantorel")), target(folder.file("a.vantorel"))
    {
        writeFile(source, "new project");
        writeFile(target, "old project");
    }

    // Must stay declared before the two paths: members are initialized in declaration order, and
    // both paths are made from the folder.
    TestSupport::TempDir folder;
    std::filesystem::path source;
    std::filesystem::path target;
};

TEST_F(FileReplacement, OneRenameReplacesTheTarget)
{
    QString error;
    ASSERT_TRUE(replaceFile(qpath(source), qpath(target), error)) << error.toStdString();
    EXPECT_EQ("new project", readFile(target));
    // The source is gone from the listing, which shows that it was moved and not copied.
    EXPECT_EQ(QStringList{"a.vantorel"}, entries(folder.path()));
}

TEST_F(FileReplacement, AMissingTargetIsCreated)
{
    const auto other = folder.file("b.vantorel");
    QString error;
    ASSERT_TRUE(replaceFile(qpath(source), qpath(other), error));
    EXPECT_EQ("new project", readFile(other));
}

TEST_F(FileReplacement, AFailedRenameLeavesBothFiles)
{
    // The parent folder does not exist, so the rename has nowhere to put the file.
    const auto unreachable = folder.file("missing") / "a.vantorel";
    QString error;
    EXPECT_FALSE(replaceFile(qpath(source), qpath(unreachable), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ("new project", readFile(source));

    std::filesystem::create_directory(folder.file("directory"));
    // The file inside proves that the folder survived with its content, not just that something of
    // that name is still there.
    writeFile(folder.file("directory") / "inside", "kept");
    EXPECT_FALSE(replaceFile(qpath(source), qpath(folder.file("directory")), error)) << "a directory is never replaced";
    EXPECT_EQ("kept", readFile(folder.file("directory") / "inside"));
    EXPECT_EQ("new project", readFile(source));
    EXPECT_EQ("old project", readFile(target));
}

TEST_F(FileReplacement, AcrossFileSystemsTheCopyIsStagedBesideTheTarget)
{
    int calls = 0;
    QStringList renamed;
    // The first call answers EXDEV, as the system does for a rename between file systems, and
    // later calls really rename. This drives the staged path without needing a second file system.
    const auto rename = [&calls, &renamed](const QString& from, const QString& to) {
        renamed << from;
        return ++calls == 1 ? EXDEV : Utilities::renameFile(from, to);
    };
    QString error;
    ASSERT_TRUE(replaceFile(qpath(source), qpath(target), error, rename)) << error.toStdString();

    EXPECT_EQ("new project", readFile(target));
    EXPECT_EQ("new project", readFile(source)) << "the source is the caller's to remove";
    EXPECT_EQ(QStringList({".copy.vantorel", "a.vantorel"}), entries(folder.path())) << "no staging file is left";
    ASSERT_EQ(2, renamed.size());
    // The second rename has to start from a staging file: still a ".vantorel" name, but not the
    // source itself.
    EXPECT_TRUE(renamed[1].endsWith(".vantorel") && renamed[1] != qpath(source));
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat status
    {
    };
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits. A failed
    // stat gives 0, which no row of the table below expects.
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST_F(FileReplacement, TheReplacedFileKeepsItsPermissionBits)
{
    // An existing target's bits win over the source's 0620, as in the row 0640 to 0640. Without a
    // target the new file takes the source's 0620, whether renamed or staged. The 0444 row shows
    // that a read-only target can still be replaced.
    const struct
    {
        mode_t targetMode; // 0: no target
        bool acrossFileSystems;
        mode_t expected;
    } cases[] = {
        {0640, false, 0640}, {0604, false, 0604}, {0600, true, 0600},
        {0444, false, 0444}, {0, false, 0620},    {0, true, 0620},
    };
    for (const auto& testCase : cases) {
        // Octal output shows a mode as the table writes it, 640 and not 416.
        SCOPED_TRACE(testing::Message() << std::oct << testCase.targetMode
                                        << (testCase.acrossFileSystems ? " staged" : ""));
        writeFile(source, "new project");
        // An explicit chmod is not narrowed by the umask, so the source's bits are the same
        // wherever the test runs.
        ASSERT_EQ(0, ::chmod(source.c_str(), 0620));
        // Clears the target of the row before; the rows with mode 0 depend on there being none.
        std::filesystem::remove(target);
        if (testCase.targetMode != 0) {
            writeFile(target, "old project");
            ASSERT_EQ(0, ::chmod(target.c_str(), testCase.targetMode));
        }
        int calls = 0;
        const auto rename = [&](const QString& from, const QString& to) {
            return ++calls == 1 && testCase.acrossFileSystems ? EXDEV : Utilities::renameFile(from, to);
        };
        QString error;
        ASSERT_TRUE(replaceFile(qpath(source), qpath(target), error, rename)) << error.toStdString();
        EXPECT_EQ(testCase.expected, modeOf(target));
        EXPECT_EQ("new project", readFile(target));
        // A plain rename has already taken the source away, while a staged replacement leaves it.
        // Removing a missing file is no error here, so one call serves both.
        std::filesystem::remove(source);
    }
}

TEST_F(FileReplacement, TheTargetsFolderIsFlushedOnceTheNewFileIsInPlace)
{
    QStringList synced;
    QByteArray contentWhenSynced;
    const auto syncFolder = [&](const QString& folderPath) {
        synced << folderPath;
        // Reading the target during the flush records the order of steps: had the flush come
        // before the rename, this would still be "old project".
        contentWhenSynced = readFile(target);
        return 0;
    };
    QString error;
    ASSERT_TRUE(replaceFile(qpath(source), qpath(target), error, &Utilities::renameFile, syncFolder));
    EXPECT_EQ(QStringList{qpath(folder.path())}, synced);
    EXPECT_EQ("new project", contentWhenSynced);

    // A folder that cannot be flushed is reported; the new file is in place all the same.
    writeFile(source, "newer project");
    TestSupport::LogCapture4cplus log;
    EXPECT_TRUE(
        replaceFile(qpath(source), qpath(target), error, &Utilities::renameFile, [](const QString&) { return EIO; }));
    EXPECT_TRUE(log.contains("FileReplacement: cannot flush folder " + folder.path().string() +
                             " to disk: Input/output error"));
    EXPECT_EQ("newer project", readFile(target));
    EXPECT_EQ(0, Utilities::syncFolder(qpath(folder.path())));
    // The real flush hands back the errno value itself, so a missing folder is told apart from a
    // failed write to disk.
    EXPECT_EQ(ENOENT, Utilities::syncFolder(qpath(folder.file("missing"))));
}

TEST_F(FileReplacement, FailuresGiveTheSystemsReasonAndARenameIsOnlyReportedWhenTried)
{
    const auto directory = folder.file("directory");
    std::filesystem::create_directory(directory);
    // A missing source stops the work before any rename, with a text that depends on whether a
    // target exists whose permissions must be kept. A folder as target, or a missing target
    // folder, comes to light only through the rename.
    const struct
    {
        const char* name;
        std::filesystem::path source;
        std::filesystem::path target;
        bool renameTried;
        std::string error;
    } cases[] = {
        {"missing source", folder.file("gone"), target, false,
         "The permissions of " + target.string() + " cannot be kept: no such file or folder."},
        {"missing source of a new file", folder.file("gone"), folder.file("new.vantorel"), false,
         folder.file("new.vantorel").string() + " cannot be written: no such file or folder."},
        {"target is a directory", source, directory, true, directory.string() + " cannot be replaced: it is a folder."},
        {"target folder missing", source, folder.file("missing") / "a.vantorel", true,
         (folder.file("missing") / "a.vantorel").string() + " cannot be replaced: no such file or folder."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QString error;
        // Starts as the opposite of what is expected, so a call that never sets the flag fails the
        // check below.
        bool renameTried = !testCase.renameTried;
        EXPECT_FALSE(replaceFile(qpath(testCase.source), qpath(testCase.target), error, &Utilities::renameFile,
                                 &Utilities::syncFolder, &renameTried));
        EXPECT_EQ(testCase.error, error.toStdString());
        EXPECT_EQ(testCase.renameTried, renameTried);
        EXPECT_EQ("old project", readFile(target));
    }
}

TEST_F(FileReplacement, ACopyIntoAFileGivesTheSystemsReason)
{
    const std::filesystem::path pipe = folder.file("pipe.vantorel");
    // Opening a FIFO for reading normally blocks until a writer appears, so a copy that did this
    // would hang. That is why each copy below runs inside endsWithoutPipeRelease.
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    // On Linux /dev/null accepts every write and /dev/full refuses each with ENOSPC, so only the
    // "full disk" row can fail on the writing side.
    const struct
    {
        const char* name;
        std::filesystem::path source;
        const char* destination;
        std::string error;
    } cases[] = {
        {"missing source", folder.file("gone"), "/dev/null",
         folder.file("gone").string() + " cannot be read: no such file or folder."},
        {"source is a directory", folder.path(), "/dev/null",
         folder.path().string() + " cannot be read: it is a folder."},
        {"full disk", source, "/dev/full", "/dev/full cannot be written: the disk is full."},
        {"source is a pipe", pipe, "/dev/null", pipe.string() + " is not a regular file."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const int descriptor = ::open(testCase.destination, O_WRONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        QString error;
        // Starts as true, so that a copy which never ran cannot pass for one that failed.
        bool copied = true;
        EXPECT_TRUE(TestSupport::endsWithoutPipeRelease({pipe}, [&] {
            copied = Utilities::copyInto(qpath(testCase.source), descriptor, QString::fromLatin1(testCase.destination),
                                         error);
        })) << "the copy waited on the pipe";
        EXPECT_FALSE(copied);
        ::close(descriptor);
        EXPECT_EQ(testCase.error, error.toStdString());
    }
}

// A long copy asks between its chunks whether to go on: stopped, it ends at once without a reason to show.
TEST_F(FileReplacement, ACopyStopsBetweenItsChunksWhenCanceled)
{
    const std::filesystem::path large = folder.file("large.vantorel");
    // 3 MiB and one byte make four chunks of 1 MiB, the last holding a single byte, so a stop
    // after the first leaves plenty uncopied.
    writeFile(large, QByteArray(3 * 1024 * 1024 + 1, 'p'));
    const std::filesystem::path copy = folder.file("copy.vantorel");
    const int descriptor = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    int asked = 0;
    QString error;

    // The question comes before each chunk: the first answer is false and one chunk is written,
    // the second is true and the copy ends. Hence two questions and a file of 1 MiB.
    EXPECT_FALSE(Utilities::copyInto(qpath(large), descriptor, qpath(copy), error, [&asked] { return ++asked > 1; }));
    ::close(descriptor);
    EXPECT_EQ(2, asked);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(std::uintmax_t(1024 * 1024), std::filesystem::file_size(copy)) << "one chunk copied";
}

TEST_F(FileReplacement, AFailedStagedRenameLeavesTheTargetAndNoStagingFile)
{
    int calls = 0;
    // EXDEV sends the first attempt to the staged path, then EIO fails the rename of the staged
    // copy, the last point at which a staging file could be left behind.
    const auto rename = [&calls](const QString&, const QString&) { return ++calls == 1 ? EXDEV : EIO; };
    QString error;
    EXPECT_FALSE(replaceFile(qpath(source), qpath(target), error, rename));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ("old project", readFile(target));
    EXPECT_EQ("new project", readFile(source));
    EXPECT_EQ(QStringList({".copy.vantorel", "a.vantorel"}), entries(folder.path()));
}

TEST_F(FileReplacement, ReplacesATargetOnAnotherFileSystem)
{
    struct stat here
    {
    };
    struct stat shared
    {
    };
    // Differing device numbers mean different file systems; on a shared one the plain rename would
    // succeed and the staged path would go untested.
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shared) != 0 || here.st_dev == shared.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system other than the temporary folder's";
    // The process id keeps test runs going on at the same time from using the same file.
    const std::filesystem::path elsewhere =
        std::filesystem::path("/dev/shm") / ("vek-saving-" + std::to_string(::getpid()) + ".vantorel");
    writeFile(elsewhere, "old project");

    QString error;
    const bool replaced = replaceFile(qpath(source), qpath(elsewhere), error);
    const QByteArray content = readFile(elsewhere);
    // Removed before the assertions, because a failing ASSERT_TRUE returns at once and this file
    // lies outside the temporary folder that the fixture manages.
    std::filesystem::remove(elsewhere);
    ASSERT_TRUE(replaced) << error.toStdString();
    EXPECT_EQ("new project", content);
}

} // namespace
