#include "Utilities/FileReplacement.h"

#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using Utilities::replaceFile;

QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

void writeFile(const std::filesystem::path& path, const QByteArray& content)
{
    QFile file(qpath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(content.size(), file.write(content));
}

QByteArray readFile(const std::filesystem::path& path)
{
    QFile file(qpath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const std::filesystem::path& directory)
{
    return QDir(qpath(directory)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class FileReplacement : public testing::Test
{
protected:
    FileReplacement()
        : folder("vek-utilities-replace"), source(folder.file(".copy.vantorel")), target(folder.file("a.vantorel"))
    {
        writeFile(source, "new project");
        writeFile(target, "old project");
    }

    TestSupport::TempDir folder;
    std::filesystem::path source;
    std::filesystem::path target;
};

TEST_F(FileReplacement, OneRenameReplacesTheTarget)
{
    QString error;
    ASSERT_TRUE(replaceFile(qpath(source), qpath(target), error)) << error.toStdString();
    EXPECT_EQ("new project", readFile(target));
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
    const auto unreachable = folder.file("missing") / "a.vantorel";
    QString error;
    EXPECT_FALSE(replaceFile(qpath(source), qpath(unreachable), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ("new project", readFile(source));

    std::filesystem::create_directory(folder.file("directory"));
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
    const auto rename = [&calls, &renamed](const QString& from, const QString& to) {
        renamed << from;
        return ++calls == 1 ? EXDEV : Utilities::renameFile(from, to);
    };
    QFile::setPermissions(qpath(source), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    ASSERT_TRUE(replaceFile(qpath(source), qpath(target), error, rename)) << error.toStdString();

    EXPECT_EQ("new project", readFile(target));
    EXPECT_EQ("new project", readFile(source)) << "the source is the caller's to remove";
    EXPECT_EQ(QStringList({".copy.vantorel", "a.vantorel"}), entries(folder.path())) << "no staging file is left";
    ASSERT_EQ(2, renamed.size());
    EXPECT_TRUE(renamed[1].endsWith(".vantorel") && renamed[1] != qpath(source));
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
              QFile::permissions(qpath(target)) &
                  (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(FileReplacement, AFailedStagedRenameLeavesTheTargetAndNoStagingFile)
{
    int calls = 0;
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
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shared) != 0 || here.st_dev == shared.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system other than the temporary folder's";
    const std::filesystem::path elsewhere =
        std::filesystem::path("/dev/shm") / ("vek-utilities-" + std::to_string(::getpid()) + ".vantorel");
    writeFile(elsewhere, "old project");

    QString error;
    const bool replaced = replaceFile(qpath(source), qpath(elsewhere), error);
    const QByteArray content = readFile(elsewhere);
    std::filesystem::remove(elsewhere);
    ASSERT_TRUE(replaced) << error.toStdString();
    EXPECT_EQ("new project", content);
}

} // namespace
