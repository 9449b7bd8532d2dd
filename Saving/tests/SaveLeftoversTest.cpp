/*
 * Tests the clean-up a save runs over the project's folder: leftovers of dead saves go, while the
 * user's files and whatever a live save holds stay. A lock tells a live save from a dead one, so
 * the tests take locks through the flock tool, through vek::FileLock in this process and through a
 * helper program that really saves. Some tests call removeSaveLeftovers on prepared folders;
 * others let processes race or kill one in mid-save. Where a test depends on a lock held
 * elsewhere, it first waits for the holder to report.
 */
#include "PlanningFixture.h"

#include "Saving/Saver.h"
#include "Saving/internal/SaveLeftovers.h"

#include "Model/Dom/Implant.h"
#include "VekUtility/FileLock.h"
#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"
#include "vek/math3d/Matrix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/types.h>

namespace {

const std::string kUuid = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
const std::string kOtherUuid = "11111111-2222-3333-4444-555555555555";
// Exactly 64 lowercase hex digits, the length of a temporary fragment file's name after its dot;
// the near misses below have 63 or 65 characters, or a g among them.
const std::string kHex(64, 'a');
const std::string kOtherHex = std::string(63, '0') + "f";

QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Another process holding the lock on a file, as a save running in another instance does, until destroyed.
class LockingProcess
{
public:
    // Runs flock with a small shell command: the echo comes only once the lock is taken, and cat
    // then keeps the lock held by waiting on its input. With --nonblock a lock that is already
    // taken ends flock at once, so locked() is false instead of the test hanging. The path may be
    // a file or a folder.
    explicit LockingProcess(const std::filesystem::path& path)
    {
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("--exclusive"), QStringLiteral("--nonblock"), qpath(path), QStringLiteral("-c"),
                         QStringLiteral("echo locked; cat")});
        m_locked = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "locked";
    }

    ~LockingProcess()
    {
        // Closing the input ends cat, then the shell and flock, which releases the lock; the kill
        // is for a process that does not end this way within ten seconds.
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
    } files[] = {
        {"." + kUuid + ".vantorel", true},
        {"." + kUuid + ".vantorel-journal", true},
        {"." + kHex, true},
        {"." + kOtherHex, true},
        // A live save of another process: its copy with the journal, and a temporary fragment file.
        {"." + kOtherUuid + ".vantorel", false},
        {"." + kOtherUuid + ".vantorel-journal", false},
        {"." + std::string(64, 'b'), false},
        // Left a moment ago by a save that died: no age protects them.
        {"." + std::string(64, 'd'), true},
        {".33333333-2222-3333-4444-555555555555.vantorel", true},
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
    for (const auto& file : files)
        std::ofstream(folder.file(file.name)) << "content";
    // A folder with the name of a fragment file: the name matches, but the clean-up takes that
    // shape only as a file, so the folder has to survive.
    std::filesystem::create_directory(folder.file("." + std::string(64, 'c')));

    // The lock is on the copy alone. Its journal has no lock of its own and is still expected to
    // stay, so the clean-up has to judge a journal by the copy it belongs to.
    LockingProcess liveCopy(folder.file("." + kOtherUuid + ".vantorel"));
    LockingProcess liveFragment(folder.file("." + std::string(64, 'b')));
    ASSERT_TRUE(liveCopy.locked());
    ASSERT_TRUE(liveFragment.locked());

    TestSupport::LogCapture4cplus log;
    // The second argument lists paths to keep. The file named here has the shape of a leftover and
    // no lock, so the list is the one thing that saves it.
    Saving::internal::removeSaveLeftovers(qpath(folder.path()),
                                          {qpath(folder.file(".22222222-2222-3333-4444-555555555555.vantorel"))});

    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(!file.removed, std::filesystem::exists(folder.file(file.name)));
        const std::string removal =
            "Saving: removed the leftover of an interrupted save: " + folder.file(file.name).string();
        std::vector<int> levels;
        for (const auto& line : log.find(removal)) {
            // One removal message can be the start of another: the copy's is the start of its
            // journal's, and the one for 63 times 'a' is the start of the one for 64. Comparing
            // the whole message keeps a line from being counted for the wrong file.
            if (line.message == removal)
                levels.push_back(line.level);
        }
        // A removed file is logged exactly once, at level 20000, and a kept one not at all.
        EXPECT_EQ(file.removed ? std::vector<int>{20000} : std::vector<int>{}, levels);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("." + std::string(64, 'c'))));
}

// A save's or an opening's folder goes with everything in it once its lock is free, whatever lies inside; one that a
// live save holds, another user's, a link of that shape and a file of that shape stay as they are.
TEST(SaveLeftovers, SaveFoldersWhoseLockIsFreeGoWithEverythingInThem)
{
    TestSupport::TempDir folder("vek-leftovers");
    TestSupport::TempDir elsewhere("vek-leftovers-elsewhere");
    std::ofstream(elsewhere.file("data")) << "the user's data";
    // Makes a folder with four entries: copy, journal, fragment and a link. The later counts of 4
    // rely on this number.
    const auto saveFolder = [&folder, &elsewhere](const std::string& uuid, const char* purpose = ".saving") {
        const std::filesystem::path path = folder.file("." + uuid + purpose);
        std::filesystem::create_directory(path);
        std::ofstream(path / "planning.vantorel") << "copy";
        std::ofstream(path / "planning.vantorel-journal") << "journal";
        std::ofstream(path / ("." + kHex)) << "fragment";
        // The link points out of the folder, so a removal that followed it would destroy the data
        // in elsewhere, which is checked at the end.
        std::filesystem::create_symlink(elsewhere.file("data"), path / "link");
        return path;
    };
    const std::filesystem::path dead = saveFolder(kUuid);
    const std::filesystem::path deadOpening = saveFolder("55555555-2222-3333-4444-555555555555", ".opening");
    const std::filesystem::path live = saveFolder(kOtherUuid);
    const std::filesystem::path theirs = saveFolder("22222222-2222-3333-4444-555555555555");
    // False when the test may not change the owner. The folder then still belongs to this user and
    // nothing is expected of it below.
    const bool rootHere = TestSupport::giveToAnotherUser(theirs);
    const std::filesystem::path link = folder.file(".33333333-2222-3333-4444-555555555555.saving");
    // Here the link itself has the name of a save's folder. Treating it as a folder would empty
    // elsewhere.
    std::filesystem::create_symlink(elsewhere.path(), link);
    const std::filesystem::path file = folder.file(".44444444-2222-3333-4444-555555555555.saving");
    std::ofstream(file) << "a file";
    LockingProcess liveSave(live);
    ASSERT_TRUE(liveSave.locked());

    TestSupport::LogCapture4cplus log;
    Saving::internal::removeSaveLeftovers(qpath(folder.path()), {});

    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(log.contains("Utilities: removed the leftover of an interrupted save or opening: " + dead.string()));
    EXPECT_FALSE(std::filesystem::exists(deadOpening)) << "an opening's folder goes as a save's does";
    EXPECT_EQ(4, std::distance(std::filesystem::directory_iterator(live), {})) << "a live save keeps its files";
    if (rootHere) {
        EXPECT_EQ(4, std::distance(std::filesystem::directory_iterator(theirs), {}));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // The folder behind both links still holds its one file, and the check after this one looks at
    // the content, so neither a deleted nor a truncated file passes.
    EXPECT_EQ(std::vector<std::string>{"data"}, [&elsewhere] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(elsewhere.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }());
    std::ifstream data(elsewhere.file("data"));
    EXPECT_EQ("the user's data", std::string((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>()));
    // The skip comes last so that the other cases have been checked by then; without root the test
    // shows as skipped rather than as fully passed.
    if (!rootHere)
        GTEST_SKIP() << "needs root to give a folder to another user (chown); that case was passed over";
}

TEST(SaveLeftovers, FilesLockedInThisProcessAreKept)
{
    TestSupport::TempDir folder("vek-leftovers");
    const std::filesystem::path copy = folder.file("." + kUuid + ".vantorel");
    // A lock held by the cleaning process itself has to count as well. POSIX record locks belong
    // to the process and would not conflict here, so this case guards the kind of lock in use.
    vek::FileLock lock = vek::FileLock::CreateExclusive(copy.string(), 0600);
    ASSERT_TRUE(lock.IsHeld());
    std::ofstream(folder.file("." + kUuid + ".vantorel-journal")) << "journal";

    Saving::internal::removeSaveLeftovers(qpath(folder.path()), {});
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(folder.file("." + kUuid + ".vantorel-journal")));

    // The same call on the same folder now takes both files, which shows that the lock, and not
    // the names, kept them before.
    lock.Release();
    Saving::internal::removeSaveLeftovers(qpath(folder.path()), {});
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Two saves in one folder: the clean-up of one never takes a temporary file or copy that the other has just
// created, however young.
TEST(SaveLeftovers, TheCleanUpOfOneSaveNeverTakesTheFragmentFilesOfAnother)
{
    TestSupport::TempDir folder("vek-leftovers");
    const QString duration = QStringLiteral("3000");
    QProcess writer;
    QProcess cleanup;
    // The clean-up is started before the writer, to have it under way while fragments are being
    // created. Both get the same duration, so they overlap for most of it.
    cleanup.start(QStringLiteral(SAVING_RACE_HELPER), {QStringLiteral("cleanup"), qpath(folder.path()), duration});
    writer.start(QStringLiteral(SAVING_RACE_HELPER), {QStringLiteral("fragments"), qpath(folder.path()), duration});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_TRUE(cleanup.waitForFinished(60000));
    ASSERT_EQ(0, writer.exitCode());
    ASSERT_EQ(0, cleanup.exitCode());
    // The helper prints the number of fragments added, the number of failures and then words on
    // the first failure; the size check below guards the two indexes.
    const QStringList counts = QString::fromUtf8(writer.readAllStandardOutput()).trimmed().split(' ');
    ASSERT_GE(counts.size(), 2);
    // Without a lower limit, a writer that hardly wrote anything would pass with zero failures.
    EXPECT_GT(counts[0].toInt(), 100) << "the writer added fragments all the time";
    EXPECT_EQ(0, counts[1].toInt()) << "failed fragments or lost copies; the first: "
                                    << counts.mid(2).join(' ').toStdString();
}

// The saves of other instances run as further processes, their temporary folders inside the test's own.
class OtherInstance
{
public:
    explicit OtherInstance(const QStringList& arguments) : m_temporary("vek-instance")
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable is set for the child alone and has to be in place before start, since a
        // process takes its environment when it is started.
        environment.insert(QStringLiteral("TMPDIR"), qpath(m_temporary.path()));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(SAVING_RACE_HELPER), arguments);
    }

    ~OtherInstance()
    {
        // A helper that hangs on purpose never ends by itself, so it is killed here. Waiting for
        // its end makes sure it is gone before m_temporary is destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    QProcess& process() { return m_process; }

private:
    TestSupport::TempDir m_temporary;
    QProcess m_process;
};

QStringList namesInFolder(const QString& folder)
{
    // Hidden entries are included because the names of leftovers begin with a dot. Sorting by name
    // makes two listings comparable and the joined strings predictable.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// A save that another instance has under way keeps its folder with every file in it while a save beside it runs;
// once that instance is killed, the very next save removes all it left, without waiting for the files to age.
TEST(SaveLeftovers, ALiveSaveKeepsItsFilesAndAKilledOneLeavesNothingAfterTheNextSave)
{
    SavingTest::PlanningFixture planning{{}};
    const QString folder = qpath(planning.project.folder().path());
    OtherInstance other({QStringLiteral("hang"), folder + QStringLiteral("/other.vantorel")});
    // The helper prints its line once its save is under way, so from here on its folder exists and
    // can be inspected.
    ASSERT_TRUE(other.process().waitForReadyRead(60000)) << other.process().readAllStandardError().toStdString();
    ASSERT_EQ(QByteArray("saving"), other.process().readLine().trimmed());
    QStringList live = namesInFolder(folder);
    // Apart from the project itself, one name has to be left: the folder of the save that hangs.
    live.removeAll(QStringLiteral("planning.vantorel"));
    ASSERT_EQ(1, live.size()) << live.join(' ').toStdString();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\.[0-9a-f-]{36}\\.saving$")).match(live.front()).hasMatch())
        << live.front().toStdString();
    const QString saveFolder = folder + '/' + live.front();
    const QStringList inside = namesInFolder(saveFolder);
    ASSERT_TRUE(inside.contains(QStringLiteral("planning.vantorel"))) << inside.join(' ').toStdString();
    // At least one fragment file must be there besides the copy; otherwise the comparison after
    // the next save would say nothing about fragments.
    ASSERT_FALSE(inside.filter(QRegularExpression(QStringLiteral("^\\.[0-9a-f]{64}$"))).isEmpty())
        << inside.join(' ').toStdString();

    Saving::Saver saver;
    const auto progress = std::make_shared<SavingTest::ScriptedProgress>();
    planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
    ASSERT_TRUE(saver.save(planning.project.path(), planning.document, progress));
    EXPECT_EQ(inside, namesInFolder(saveFolder)) << "a live save lost a file";

    // SIGKILL cannot be caught, so the helper gets no chance to tidy up, while the system drops
    // its locks as the process ends.
    ASSERT_EQ(0, ::kill(pid_t(other.process().processId()), SIGKILL));
    // The next save must not start before the process is gone, or it could still find the lock
    // held and rightly keep the folder.
    ASSERT_TRUE(other.process().waitForFinished(10000));
    TestSupport::LogCapture4cplus log;
    planning.implant->setTransform(vek::Matrix<double>::Translate(2.0, 0.0, 0.0));
    ASSERT_TRUE(saver.save(planning.project.path(), planning.document, progress));
    EXPECT_EQ("planning.vantorel", namesInFolder(folder).join(' ').toStdString());
    // One log line per folder, not per file in it: live.size() is 1 here.
    EXPECT_EQ(std::size_t(live.size()),
              log.find("Utilities: removed the leftover of an interrupted save or opening: ").size());
    EXPECT_TRUE(planning.project.open()->projectLog->GetHead().GetParentId()) << "the clean save is in the file";
}

// Two instances saving again and again into one folder, each cleaning up before every save.
TEST(SaveLeftovers, TwoProcessesSavingInOneFolderNeverTakeEachOthersFiles)
{
    TestSupport::TempDir folder("vek-leftovers");
    const QString saves = QStringLiteral("25");
    OtherInstance first({QStringLiteral("save"), qpath(folder.file("first.vantorel")), saves});
    // Both instances are started before either is waited for, so their saves and clean-ups
    // overlap.
    OtherInstance second({QStringLiteral("save"), qpath(folder.file("second.vantorel")), saves});
    for (OtherInstance* instance : {&first, &second}) {
        ASSERT_TRUE(instance->process().waitForFinished(120000));
        EXPECT_EQ(0, instance->process().exitCode());
        EXPECT_EQ(QByteArray("25 0"), instance->process().readAllStandardOutput().trimmed())
            << "saves made and failed; " << instance->process().readAllStandardError().toStdString();
    }
    // Nothing but the two project files may be left, so neither a lost file nor a forgotten
    // leftover goes unnoticed.
    EXPECT_EQ("first.vantorel second.vantorel", namesInFolder(qpath(folder.path())).join(' ').toStdString());
}

TEST(SaveLeftovers, AMissingFolderIsNoError)
{
    // The path inside the fresh folder is never created, so the clean-up has nothing to list.
    TestSupport::TempDir folder("vek-leftovers");
    EXPECT_NO_THROW(Saving::internal::removeSaveLeftovers(qpath(folder.file("missing")), {}));
}

} // namespace
