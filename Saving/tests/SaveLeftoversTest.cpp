#include "Saving/internal/SaveLeftovers.h"

#include "VekUtility/FileLock.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kUuid = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
const std::string kOtherUuid = "11111111-2222-3333-4444-555555555555";
const std::string kHex(64, 'a');
const std::string kOtherHex = std::string(63, '0') + "f";

QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// As an interrupted save left it a while ago: the clean-up leaves files alone that may have just been created.
void makeOld(const std::filesystem::path& path)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
}

// Another process holding the lock on a file, as a save running in another instance does, until destroyed.
class LockingProcess
{
public:
    explicit LockingProcess(const std::filesystem::path& path)
    {
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("--exclusive"), QStringLiteral("--nonblock"), qpath(path), QStringLiteral("-c"),
                         QStringLiteral("echo locked; cat")});
        m_locked = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "locked";
    }

    ~LockingProcess()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    bool locked() const { return m_locked; }

private:
    QProcess m_process;
    bool m_locked = false;
};

TEST(SaveLeftovers, OnlyUnlockedFilesOfTheSaveShapesAreRemoved)
{
    TestSupport::TempDir folder("vek-leftovers");
    const struct
    {
        std::string name;
        bool removed;
        bool young = false;
    } files[] = {
        {"." + kUuid + ".vantorel", true},
        {"." + kUuid + ".vantorel-journal", true},
        {"." + kHex, true},
        {"." + kOtherHex, true},
        // A live save of another process: its copy with the journal, and a temporary fragment file.
        {"." + kOtherUuid + ".vantorel", false},
        {"." + kOtherUuid + ".vantorel-journal", false},
        {"." + std::string(64, 'b'), false},
        // Just created by another save that has not locked them yet.
        {"." + std::string(64, 'd'), false, true},
        {".33333333-2222-3333-4444-555555555555.vantorel", false, true},
        // Near misses of the shapes, and the project files.
        {"planning.vantorel", false},
        {kUuid + ".vantorel", false},
        {".0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.vantorel", false},
        {"." + kUuid + ".vantorel.bak", false},
        {"." + kUuid + ".vantorel-wal", false},
        {"." + std::string(63, 'a'), false},
        {"." + std::string(65, 'a'), false},
        {"." + std::string(63, 'a') + "g", false},
        {".22222222-2222-3333-4444-555555555555.vantorel", false}, // kept: the project being saved
    };
    for (const auto& file : files) {
        std::ofstream(folder.file(file.name)) << "content";
        if (!file.young)
            makeOld(folder.file(file.name));
    }
    std::filesystem::create_directory(folder.file("." + std::string(64, 'c')));

    LockingProcess liveCopy(folder.file("." + kOtherUuid + ".vantorel"));
    LockingProcess liveFragment(folder.file("." + std::string(64, 'b')));
    ASSERT_TRUE(liveCopy.locked());
    ASSERT_TRUE(liveFragment.locked());

    TestSupport::LogCapture4cplus log;
    Saving::internal::removeSaveLeftovers(qpath(folder.path()),
                                          {qpath(folder.file(".22222222-2222-3333-4444-555555555555.vantorel"))});

    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(!file.removed, std::filesystem::exists(folder.file(file.name)));
        const std::string removal =
            "Saving: removed the leftover of an interrupted save: " + folder.file(file.name).string();
        std::vector<int> levels;
        for (const auto& line : log.find(removal)) {
            if (line.message == removal)
                levels.push_back(line.level);
        }
        EXPECT_EQ(file.removed ? std::vector<int>{20000} : std::vector<int>{}, levels);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("." + std::string(64, 'c'))));
}

TEST(SaveLeftovers, FilesLockedInThisProcessAreKept)
{
    TestSupport::TempDir folder("vek-leftovers");
    const std::filesystem::path copy = folder.file("." + kUuid + ".vantorel");
    vek::FileLock lock = vek::FileLock::CreateExclusive(copy.string(), 0600);
    ASSERT_TRUE(lock.IsHeld());
    std::ofstream(folder.file("." + kUuid + ".vantorel-journal")) << "journal";
    makeOld(copy);
    makeOld(folder.file("." + kUuid + ".vantorel-journal"));

    Saving::internal::removeSaveLeftovers(qpath(folder.path()), {});
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(folder.file("." + kUuid + ".vantorel-journal")));

    lock.Release();
    Saving::internal::removeSaveLeftovers(qpath(folder.path()), {});
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Two saves in one folder: the clean-up of one never takes a temporary file that the other has created but not
// yet locked.
TEST(SaveLeftovers, TheCleanUpOfOneSaveNeverTakesTheFragmentFilesOfAnother)
{
    TestSupport::TempDir folder("vek-leftovers");
    const QString duration = QStringLiteral("3000");
    QProcess writer;
    QProcess cleanup;
    cleanup.start(QStringLiteral(SAVING_RACE_HELPER), {QStringLiteral("cleanup"), qpath(folder.path()), duration});
    writer.start(QStringLiteral(SAVING_RACE_HELPER), {QStringLiteral("fragments"), qpath(folder.path()), duration});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_TRUE(cleanup.waitForFinished(60000));
    ASSERT_EQ(0, writer.exitCode());
    ASSERT_EQ(0, cleanup.exitCode());
    const QStringList counts = QString::fromUtf8(writer.readAllStandardOutput()).trimmed().split(' ');
    ASSERT_GE(counts.size(), 2);
    EXPECT_GT(counts[0].toInt(), 100) << "the writer added fragments all the time";
    EXPECT_EQ(0, counts[1].toInt()) << "failed fragments; the first: " << counts.mid(2).join(' ').toStdString();
}

TEST(SaveLeftovers, AMissingFolderIsNoError)
{
    TestSupport::TempDir folder("vek-leftovers");
    EXPECT_NO_THROW(Saving::internal::removeSaveLeftovers(qpath(folder.file("missing")), {}));
}

} // namespace
