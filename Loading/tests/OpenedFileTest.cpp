// What loading keeps of the file it read, and how it recovers a planning beside which lies the journal of an unfinished
// write.
#include "ProjectFixture.h"
#include "RecordingProgress.h"

#include "Loading/Context.h"
#include "Loading/ErrorCodes.h"
#include "Loading/Loading.h"
#include "Loading/internal/JournalRecovery.h"
#include "Loading/internal/LoadProcedure.h"

#include "Model/Document.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Utilities/PlanningLock.h"
#include "Utilities/PrivateFolder.h"
#include "Utilities/SystemErrors.h"
#include "VekUtility/OpenedFile.h"
#include "testsupport/DefaultLogCapture.h"
#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/InterruptedWrite.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/StoredPlanning.h"
#include "testsupport/TempDir.h"
#include "vek/revisions/SQLite3DerivedKeys.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes that no compression shrinks, the same in every run.
std::string noise(std::size_t size)
{
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

QString qpath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

QStringList entriesOf(const fs::path& folder)
{
    return QDir(qpath(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The state of every entry in the folder and below it, by path; not the folder's own, whose times change with any
// entry made and removed in it.
std::map<std::string, TestSupport::EntryState> statesIn(const fs::path& folder)
{
    std::map<std::string, TestSupport::EntryState> states = TestSupport::statesOf(folder);
    states.erase(folder.string());
    return states;
}

// Writes the bytes into the file at path itself, which keeps its inode.
void writeInPlace(const fs::path& path, const std::string& bytes)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_LE(0, descriptor) << path;
    ASSERT_EQ(ssize_t(bytes.size()), ::write(descriptor, bytes.data(), bytes.size()));
    ::close(descriptor);
}

class OpenedFile : public testing::Test
{
protected:
    OpenedFile()
    {
        planning.add(TestSupport::makePatient(TestSupport::idNumber(1)));
        planning.finish();
        head = project.open()->projectLog->GetHead().GetId();
    }
    ~OpenedFile() override { document.setClosed(); }

    bool load() { return Loading::load(project.path(), document, progress); }
    fs::path file() const { return project.path().toStdString(); }
    fs::path journal() const { return file().string() + "-journal"; }
    fs::path folder() const { return project.folder().path(); }
    // The planning with its own unfinished write's journal beside it: rolled back, it opens.
    void interruptOwnWrite(int journalMode = 0644)
    {
        interrupted = TestSupport::interruptWrite(file());
        writeBytes(file(), interrupted.database);
        writeBytes(journal(), interrupted.journal);
        TestSupport::setModeOf(journal(), journalMode);
    }
    // The planning with a fragment of that many bytes added as its head: larger than a few chunks of a copy.
    std::string saveLarger(std::size_t size)
    {
        project.writer().addFragment("large", noise(size), "application/octet-stream", false);
        project.commit();
        head = project.open()->projectLog->GetHead().GetId();
        return bytesOf(file());
    }
    // The journal of an unfinished write into another planning.
    static std::string strangersJournal()
    {
        LoadingTest::ProjectFixture stranger("stranger.vantorel");
        stranger.commit();
        return TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    }
    // What an opening says that found beside the planning a journal that does not roll back into a planning that
    // loads: the planning and the journal are named where they are.
    static QString leftAlone(const fs::path& planningPath, const fs::path& journalPath)
    {
        return QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                              "applied to it: the change may belong to another file. Neither file was changed; move %2 "
                              "away to open the planning.")
            .arg(qpath(planningPath), qpath(journalPath));
    }
    QString leftAlone() const { return leftAlone(file(), journal()); }
    QStringList entries() const { return entriesOf(folder()); }
    void clearFolder() const
    {
        for (const QString& name : entries())
            fs::remove_all(project.folder().file(name.toStdString()));
    }
    // The opening of the planning beside its own journal, during which another program puts its file at the
    // planning's name once the document is built.
    bool openWhileAnotherProgramTakesTheNameAtBuilt(Loading::internal::OpeningOptions options)
    {
        interruptOwnWrite();
        const fs::path theirs = project.folder().file("theirs");
        writeBytes(theirs, "another program's planning");
        options.step = [this, theirs](Loading::internal::RecoveryStep step) {
            if (step == Loading::internal::RecoveryStep::Built)
                fs::rename(theirs, file());
        };
        return Loading::internal::load(project.path(), document, progress, &Loading::internal::createDocumentBuilder,
                                       options);
    }
    // The head of the planning at its name as a plain opening finds it; empty where it does not open.
    std::string openedHead(const QString& path)
    {
        Model::Document reader;
        const auto readerProgress = std::make_shared<LoadingTest::RecordingProgress>();
        const bool loaded = Loading::load(path, reader, readerProgress);
        const std::string read = loaded ? reader.getStoredRevision().toStdString() : std::string();
        reader.setClosed();
        return read;
    }

    LoadingTest::ProjectFixture project;
    TestSupport::PlanningWriter planning{project.writer()};
    vek::ProjectRevisionId head;
    TestSupport::InterruptedWrite interrupted;
    Model::Document document;
    std::shared_ptr<LoadingTest::RecordingProgress> progress = std::make_shared<LoadingTest::RecordingProgress>();
};

// The document keeps the head it was read from, the page key its opening derived (the one derivation of an
// opening) and the file read, held open also once the planning is moved away, until it closes. The opening writes
// nothing to the planning: not even its time stamps change.
TEST_F(OpenedFile, TheDocumentKeepsItsFilesHeadKeyAndFileUntilItCloses)
{
    const TestSupport::EntryState before = TestSupport::stateOf(file());
    const std::uint64_t derivations = vek::SQLite3DerivedKeys::GetDerivationCount();
    ASSERT_TRUE(load());
    EXPECT_EQ(derivations + 1, vek::SQLite3DerivedKeys::GetDerivationCount()) << "one derivation for the opening";
    EXPECT_EQ(QString::fromStdString(head.ToString()), document.getStoredRevision());
    EXPECT_TRUE(document.getStoreKeys());
    EXPECT_TRUE(before == TestSupport::stateOf(file())) << "the planning is not written";
    EXPECT_EQ(QStringList{"planning.vantorel"}, entries());
    const std::shared_ptr<const vek::OpenedFile> held = document.getSourceFile();
    ASSERT_TRUE(held && held->IsOpen());
    const std::string bytes = bytesOf(file());
    const fs::path moved = project.folder().file("moved.vantorel");
    fs::rename(file(), moved);
    std::string read(bytes.size() + 1, '\0');
    EXPECT_EQ(ssize_t(bytes.size()), ::pread(held->GetDescriptor(), &read[0], read.size(), 0));
    read.resize(bytes.size());
    EXPECT_EQ(bytes, read) << "the file read, wherever it went";
    EXPECT_TRUE(held->IsAt(moved.string()));

    document.setClosed();
    EXPECT_TRUE(document.getStoredRevision().isEmpty());
    EXPECT_FALSE(document.getStoreKeys()) << "the key goes with the planning";
    EXPECT_FALSE(document.getSourceFile());
}

// The journal of a write into the planning that died midway is rolled back into a copy of the planning, which then
// takes the planning's place with its owner, group and mode (root: a colleague's planning stays the colleague's), and
// the journal goes: the planning is whole again, and the document holds the file now at its name. Nothing else is left.
TEST_F(OpenedFile, AJournalOfThePlanningsOwnWriteIsRolledBackOnACopyThatTakesThePlanningsPlace)
{
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    TestSupport::RootOnlyCases rootOnly;
    for (const bool colleagues : {false, true}) {
        if (!rootOnly.mayRun("a colleague's planning", colleagues))
            continue;
        SCOPED_TRACE(colleagues ? "a colleague's planning" : "the opener's planning");
        clearFolder();
        writeBytes(file(), own.database);
        writeBytes(journal(), own.journal);
        TestSupport::setModeOf(file(), 0640);
        if (colleagues) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(file()));
        }
        struct stat before
        {
        };
        ASSERT_EQ(0, ::stat(file().c_str(), &before));
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();

        ASSERT_TRUE(Loading::load(project.path(), document, caseProgress))
            << caseProgress->getErrorMessage().toStdString();
        EXPECT_EQ(QString::fromStdString(head.ToString()), document.getStoredRevision());
        EXPECT_EQ(QStringList{"planning.vantorel"}, entries()) << "the journal is used up and no copy is left";
        struct stat after
        {
        };
        ASSERT_EQ(0, ::stat(file().c_str(), &after));
        EXPECT_NE(before.st_ino, after.st_ino) << "the copy took the planning's place";
        EXPECT_EQ(before.st_uid, after.st_uid);
        EXPECT_EQ(before.st_gid, after.st_gid);
        EXPECT_EQ(0640, TestSupport::modeOf(file()));
        ASSERT_TRUE(document.getSourceFile());
        EXPECT_TRUE(document.getSourceFile()->IsAt(file().string())) << "the document holds the planning at its name";
        document.setClosed();
        EXPECT_EQ(head.ToString(), openedHead(project.path())) << "and it opens as it is";
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// The journal of another file's unfinished write beside the planning would make it unreadable once rolled back: the
// opening fails with a cause that names both and tells what to do, and neither file is written (their entries, bytes
// and times stay). Its code says that the planning cannot be opened now, not that it holds invalid data.
TEST_F(OpenedFile, AJournalOfAnotherFileLeavesBothFilesAsTheyAreAndTheOpeningSaysWhatToDo)
{
    const std::string strangersJournal = OpenedFile::strangersJournal();
    // Rolled in, the journal of a file larger than the planning lengthens it past its own end.
    LoadingTest::ProjectFixture larger("larger.vantorel");
    larger.writer().addFragment("large", noise(400000), "application/octet-stream", false);
    larger.commit();
    const std::string largerFilesJournal = TestSupport::interruptWrite(larger.path().toStdString()).journal;
    ASSERT_LT(bytesOf(file()).size(), fs::file_size(larger.path().toStdString()));
    const struct
    {
        const char* name;
        bool colleagues;
        const std::string& journal;
    } cases[] = {
        {"the opener's journal", false, strangersJournal},
        {"a colleague's journal", true, strangersJournal},
        {"the journal of a file larger than the planning", false, largerFilesJournal},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, c.colleagues))
            continue;
        SCOPED_TRACE(c.name);
        writeBytes(journal(), c.journal);
        TestSupport::setModeOf(journal(), 0640);
        if (c.colleagues) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(journal()));
        }
        const TestSupport::EntryState planningBefore = TestSupport::stateOf(file());
        const TestSupport::EntryState journalBefore = TestSupport::stateOf(journal());
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();

        EXPECT_FALSE(Loading::load(project.path(), document, caseProgress));
        EXPECT_EQ(leftAlone().toStdString(), caseProgress->getErrorMessage().toStdString());
        EXPECT_EQ(Loading::Refused, caseProgress->getErrorCode());
        EXPECT_TRUE(planningBefore == TestSupport::stateOf(file())) << "the planning is not written";
        EXPECT_TRUE(journalBefore == TestSupport::stateOf(journal())) << "the journal is not written";
        EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries()) << "no copy is left";
        EXPECT_FALSE(document.isOpened());
        fs::remove(journal());
        EXPECT_EQ(head.ToString(), openedHead(project.path())) << "once the journal is moved away, it opens";
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// A planning reached through another name (a link from another folder, a chain of links, "..", another hard link, a
// new name after a rename) is recovered where the store looks: at the file the name leads to, beside which its journal
// lies. Its own journal is rolled back into the file the name leads to, and links stay links to it; another file's
// journal leaves every entry as it was, and the cause names the planning and the journal where they are. Another hard
// link to the file keeps the bytes it had.
TEST_F(OpenedFile, APlanningReachedThroughAnotherNameIsRecoveredWhereTheNameLeadsAndLosesNothing)
{
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    const std::string strangers = strangersJournal();
    const std::string saved = bytesOf(file());
    TestSupport::TempDir elsewhere("vek-loading-links");
    const fs::path sub = project.folder().file("sub");
    const fs::path renamed = project.folder().file("renamed.vantorel");
    const fs::path hard = project.folder().file("hard.vantorel");
    const struct
    {
        const char* name;
        // Makes the other name; returns it and the file beside which the store looks for the journal.
        std::function<std::pair<fs::path, fs::path>()> make;
    } names[] = {
        {"a link from another folder",
         [&] {
             fs::create_symlink(file(), elsewhere.file("link.vantorel"));
             return std::make_pair(elsewhere.file("link.vantorel"), file());
         }},
        {"a chain of links",
         [&] {
             fs::create_symlink(file(), elsewhere.file("first.vantorel"));
             fs::create_symlink(elsewhere.file("first.vantorel"), elsewhere.file("second.vantorel"));
             return std::make_pair(elsewhere.file("second.vantorel"), file());
         }},
        {"a name through ..",
         [&] {
             fs::create_directory(sub);
             return std::make_pair(sub / ".." / "planning.vantorel", file());
         }},
        {"another hard link",
         [&] {
             fs::create_hard_link(file(), hard);
             return std::make_pair(hard, hard);
         }},
        {"a renamed planning",
         [&] {
             fs::rename(file(), renamed);
             return std::make_pair(renamed, renamed);
         }},
    };
    for (const auto& name : names) {
        for (const bool ownJournal : {true, false}) {
            SCOPED_TRACE(std::string(name.name) + (ownJournal ? ", its own journal" : ", another file's journal"));
            clearFolder();
            for (const QString& entry : entriesOf(elsewhere.path()))
                fs::remove(elsewhere.file(entry.toStdString()));
            writeBytes(file(), ownJournal ? own.database : saved);
            const auto [opened, planningAtName] = name.make();
            const fs::path journalAtName = planningAtName.string() + "-journal";
            writeBytes(journalAtName, ownJournal ? own.journal : strangers);
            const std::map<std::string, TestSupport::EntryState> before = statesIn(folder());
            const std::map<std::string, TestSupport::EntryState> linksBefore = statesIn(elsewhere.path());
            const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();

            const bool loaded = Loading::load(qpath(opened), document, caseProgress);
            document.setClosed();
            EXPECT_EQ(ownJournal, loaded) << caseProgress->getErrorMessage().toStdString();
            EXPECT_TRUE(linksBefore == statesIn(elsewhere.path())) << "the links stay as they were";
            if (ownJournal) {
                EXPECT_FALSE(fs::exists(journalAtName)) << "the journal is used up";
                EXPECT_EQ(head.ToString(), openedHead(qpath(opened))) << "the name opens the recovered planning";
                EXPECT_EQ(head.ToString(), openedHead(qpath(planningAtName)));
                if (planningAtName == hard) {
                    EXPECT_TRUE(before.at(file().string()) == TestSupport::stateOf(file()))
                        << "the other hard link keeps its bytes";
                }
                for (const QString& entry : entries())
                    EXPECT_FALSE(entry.startsWith('.')) << "left behind: " << entry.toStdString();
            } else {
                EXPECT_EQ(leftAlone(planningAtName, journalAtName).toStdString(),
                          caseProgress->getErrorMessage().toStdString());
                EXPECT_TRUE(before == statesIn(folder())) << "nothing is written";
            }
        }
    }
}

// Someone who may only read the planning holding a shared lock on it the whole time holds up no plain opening: the
// opening takes no lock at all. Over a journal the opening takes the planning's lock, and waits for it visibly: it goes
// on once the reader lets go, ends at its next try when cancelled, with nothing said, and gives up after its patience,
// naming the planning. A file system that keeps no locks lets it go on, as a save does, and says so in the log.
TEST_F(OpenedFile, AReadersLockHoldsUpNoPlainOpeningAndAnOpeningOverAJournalWaitsForItVisibly)
{
    const QString waiting = QStringLiteral("Waiting for another program that holds the planning %1 (for example while "
                                           "opening or saving it)...")
                                .arg(project.path());
    const int reader = ::open(file().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_LE(0, reader);
    ASSERT_EQ(0, ::flock(reader, LOCK_SH | LOCK_NB));
    std::atomic<int> tries{0};
    Loading::internal::OpeningOptions counting;
    counting.lockFile = [&tries](int descriptor) {
        ++tries;
        return Utilities::PlanningLock::lockFile(descriptor);
    };
    ASSERT_TRUE(Loading::internal::load(project.path(), document, progress, &Loading::internal::createDocumentBuilder,
                                        counting))
        << progress->getErrorMessage().toStdString();
    document.setClosed();
    EXPECT_EQ(0, tries.load()) << "a plain opening takes no lock";
    for (const std::string& call : progress->calls())
        EXPECT_EQ(std::string::npos, call.find("Waiting")) << call;
    ::close(reader);

    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    enum class Then
    {
        Released,
        Cancelled,
        HeldOn,
    };
    for (const Then then : {Then::Released, Then::Cancelled, Then::HeldOn}) {
        SCOPED_TRACE(then == Then::Released ? "released" : then == Then::Cancelled ? "cancelled" : "held on");
        clearFolder();
        writeBytes(file(), own.database);
        writeBytes(journal(), own.journal);
        const int held = ::open(file().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_LE(0, held);
        ASSERT_EQ(0, ::flock(held, LOCK_SH | LOCK_NB));
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
        Loading::internal::OpeningOptions options = counting;
        options.lockPatience = then == Then::HeldOn ? std::chrono::milliseconds(300) : std::chrono::seconds(60);
        tries = 0;
        std::future<bool> opening = std::async(std::launch::async, [&] {
            return Loading::internal::load(project.path(), document, caseProgress,
                                           &Loading::internal::createDocumentBuilder, options);
        });
        int triesAtCancel = 0;
        if (then != Then::HeldOn) {
            while (caseProgress->getDescription() != waiting &&
                   opening.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            }
            EXPECT_EQ(waiting.toStdString(), caseProgress->getDescription().toStdString());
            if (then == Then::Released) {
                ::close(held);
            } else {
                triesAtCancel = tries.load();
                caseProgress->setCanceled(true);
            }
        }
        const bool loaded = opening.get();
        document.setClosed();
        if (then != Then::Released)
            ::close(held);
        EXPECT_EQ(then == Then::Released, loaded) << caseProgress->getErrorMessage().toStdString();
        if (then == Then::Cancelled) {
            EXPECT_GE(triesAtCancel + 1, tries.load()) << "the wait ends at its next try";
        }
        EXPECT_EQ(then == Then::HeldOn ? QStringLiteral("Another program holds the planning %1 (for example while "
                                                        "opening or saving it). Try again when it has released it.")
                                             .arg(project.path())
                                             .toStdString()
                                       : std::string(),
                  caseProgress->getErrorMessage().toStdString());
        EXPECT_EQ(then == Then::HeldOn ? int(Loading::Refused) : 0, caseProgress->getErrorCode());
        const QStringList left = then == Then::Released ? QStringList{"planning.vantorel"}
                                                        : QStringList{"planning.vantorel", "planning.vantorel-journal"};
        EXPECT_EQ(left, entries());
    }

    SCOPED_TRACE("a file system that keeps no locks");
    clearFolder();
    writeBytes(file(), own.database);
    writeBytes(journal(), own.journal);
    Loading::internal::OpeningOptions noLocks;
    noLocks.lockFile = [](int) { return ENOLCK; };
    TestSupport::LogCapture4cplus log;
    const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
    EXPECT_TRUE(Loading::internal::load(project.path(), document, caseProgress,
                                        &Loading::internal::createDocumentBuilder, noLocks))
        << caseProgress->getErrorMessage().toStdString();
    EXPECT_EQ(QStringList{"planning.vantorel"}, entries());
    EXPECT_FALSE(log.find("without its lock").empty()) << "the opening says that it went on without the lock";
}

// An opening in another process with the opening helper's arguments; what it printed, empty where it died as asked.
QString runOpening(const QStringList& arguments)
{
    QProcess opening;
    opening.start(QStringLiteral(LOADING_OPENING_HELPER), arguments);
    if (!opening.waitForFinished(120000))
        return QStringLiteral("did not end");
    const QString printed = QString::fromUtf8(opening.readAllStandardOutput()).trimmed();
    if (printed.isEmpty() && opening.exitStatus() != QProcess::CrashExit)
        return QStringLiteral("ended without dying");
    return printed;
}

QString openAndKillAt(const QString& planning, const char* step, int count, const char* confinement)
{
    return runOpening({QStringLiteral("kill"), QString::fromLatin1(step), QString::number(count),
                       QString::fromLatin1(confinement), planning});
}

// An opening killed at any step of its recovery (a crash, a power cut, a kill), also where /proc is hidden or the file
// system keeps no hard links, and also where the next opening is killed in turn, never leaves the planning other than
// as it was saved: over its own journal the next opening opens it with the journal's change undone and leaves nothing
// beside it; over another file's journal the planning and the journal stay byte for byte and time for time as they
// were, the next opening says what is true, and once the journal is moved away the planning opens with its saved head.
// What the dead opening left in its private folder goes.
TEST_F(OpenedFile, AnOpeningKilledAtAnyStepOfItsRecoveryLeavesThePlanningAsItWasSaved)
{
    // Larger than a few chunks of a copy.
    const std::string saved = saveLarger(3500000);
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    const std::string strangers = strangersJournal();
    struct Kill
    {
        const char* step;
        int count;
        const char* confinement;
    };
    const struct
    {
        const char* name;
        std::vector<Kill> kills;
    } cases[] = {
        {"once the lock is taken", {{"locked", 1, "plain"}}},
        {"once the folder is made", {{"folder-made", 1, "plain"}}},
        {"in the middle of the planning's bytes", {{"planning-chunk", 2, "plain"}}},
        {"once both are copied", {{"copied", 1, "plain"}}},
        {"once the journal is rolled into the copy", {{"rolled", 1, "plain"}}},
        {"once the document is built", {{"built", 1, "plain"}}},
        {"once the copy took the planning's place", {{"replaced", 1, "plain"}}},
        {"once the journal is removed", {{"journal-removed", 1, "plain"}}},
        {"once the copy was refused", {{"refused", 1, "plain"}}},
        {"with /proc hidden, in the middle of the planning's bytes", {{"planning-chunk", 2, "proc-hidden"}}},
        {"with /proc hidden, once the journal is rolled", {{"rolled", 1, "proc-hidden"}}},
        {"with /proc hidden, once the copy took the planning's place", {{"replaced", 1, "proc-hidden"}}},
        {"with /proc hidden, once the copy was refused", {{"refused", 1, "proc-hidden"}}},
        {"without hard links, once both are copied", {{"copied", 1, "no-links"}}},
        {"without hard links, once the copy took the planning's place", {{"replaced", 1, "no-links"}}},
        {"without hard links, once the copy was refused", {{"refused", 1, "no-links"}}},
        {"once rolled, and the next opening once the copy took the planning's place",
         {{"rolled", 1, "plain"}, {"replaced", 1, "plain"}}},
        {"once the copy took the planning's place, and the next opening in the middle of the bytes",
         {{"replaced", 1, "plain"}, {"planning-chunk", 1, "plain"}}},
        {"once refused, and the next opening once both are copied", {{"refused", 1, "plain"}, {"copied", 1, "plain"}}},
    };
    std::vector<std::string> unconfined;
    std::set<std::string> killedAt;
    for (const auto& c : cases) {
        for (const bool ownJournal : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ownJournal ? ", its own journal" : ", another file's journal"));
            clearFolder();
            writeBytes(file(), ownJournal ? own.database : saved);
            writeBytes(journal(), ownJournal ? own.journal : strangers);
            const TestSupport::EntryState planningBefore = TestSupport::stateOf(file());
            const TestSupport::EntryState journalBefore = TestSupport::stateOf(journal());
            bool confined = true;
            bool reached = true;
            for (const Kill& kill : c.kills) {
                const QString printed = openAndKillAt(project.path(), kill.step, kill.count, kill.confinement);
                confined = printed != QLatin1String("unconfined");
                reached = !printed.startsWith(QLatin1String("not reached"));
                if (!confined || !reached)
                    break;
                killedAt.insert(kill.step);
                EXPECT_TRUE(printed.isEmpty()) << kill.step << ": " << printed.toStdString();
            }
            if (!confined) {
                unconfined.push_back(c.name);
                continue;
            }
            // A step that this journal never reaches: the recovery ended as any does.
            if (!reached)
                continue;
            if (!ownJournal) {
                EXPECT_TRUE(planningBefore == TestSupport::stateOf(file())) << "the planning is not written";
                EXPECT_TRUE(journalBefore == TestSupport::stateOf(journal())) << "the journal is not written";
            }

            const auto next = std::make_shared<LoadingTest::RecordingProgress>();
            const bool loaded = Loading::load(project.path(), document, next);
            const QString stored = document.getStoredRevision();
            document.setClosed();
            if (ownJournal) {
                EXPECT_TRUE(loaded) << next->getErrorMessage().toStdString();
                EXPECT_EQ(head.ToString(), stored.toStdString()) << "the journal's change is undone";
                EXPECT_EQ(QStringList{"planning.vantorel"}, entries()) << "nothing is left beside the planning";
                continue;
            }
            EXPECT_FALSE(loaded);
            EXPECT_EQ(leftAlone().toStdString(), next->getErrorMessage().toStdString());
            EXPECT_TRUE(saved == bytesOf(file())) << "the planning as it was saved";
            EXPECT_TRUE(planningBefore == TestSupport::stateOf(file())) << "the planning is not written";
            EXPECT_TRUE(journalBefore == TestSupport::stateOf(journal())) << "the journal is not written";
            EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries())
                << "nothing else is left";
            fs::rename(journal(), project.folder().file("moved-journal"));
            EXPECT_EQ(head.ToString(), openedHead(project.path())) << "once the journal is moved away";
        }
    }
    EXPECT_EQ((std::set<std::string>{"locked", "folder-made", "planning-chunk", "copied", "rolled", "built", "replaced",
                                     "journal-removed", "refused"}),
              killedAt)
        << "an opening died at every step";
    if (!unconfined.empty())
        GTEST_SKIP() << "no confinement here for: " << unconfined.front();
}

// An opening stopped for good in its recovery ("hold" of the opening helper) holds the planning and its private
// folder: the next opening waits for it and, after its patience, says that another program holds the planning,
// touching nothing, and a save's clean-up leaves the folder alone. Once that opening is killed, the next recovers.
TEST_F(OpenedFile, AnOpeningUnderWayHoldsThePlanningAndItsFolderUntilItEnds)
{
    interruptOwnWrite();
    QProcess holding;
    holding.start(QStringLiteral(LOADING_OPENING_HELPER),
                  {QStringLiteral("hold"), QStringLiteral("rolled"), QStringLiteral("1"), QStringLiteral("plain"),
                   project.path()});
    bool held = false;
    while (!held && holding.waitForReadyRead(60000))
        held = holding.readAllStandardOutput().contains("held");
    ASSERT_TRUE(held);
    const std::map<std::string, TestSupport::EntryState> before = statesIn(folder());
    ASSERT_EQ(3u, entries().size()) << "the planning, its journal and the opening's folder";

    const auto waited = std::make_shared<LoadingTest::RecordingProgress>();
    Loading::internal::OpeningOptions options;
    options.lockPatience = std::chrono::milliseconds(300);
    EXPECT_FALSE(
        Loading::internal::load(project.path(), document, waited, &Loading::internal::createDocumentBuilder, options));
    EXPECT_EQ(QStringLiteral("Another program holds the planning %1 (for example while opening or saving it). Try "
                             "again when it has released it.")
                  .arg(project.path())
                  .toStdString(),
              waited->getErrorMessage().toStdString());
    EXPECT_TRUE(before == statesIn(folder())) << "nothing of the opening under way is touched";

    holding.kill();
    holding.waitForFinished(10000);
    EXPECT_TRUE(load()) << progress->getErrorMessage().toStdString();
    EXPECT_EQ(QStringList{"planning.vantorel"}, entries());
}

// An opening in another process that opens the planning each time it is told to ("race" of the opening helper).
class RacingOpening
{
public:
    explicit RacingOpening(const QString& planning)
    {
        m_process.start(QStringLiteral(LOADING_OPENING_HELPER), {QStringLiteral("race"), planning});
        m_process.waitForStarted(60000);
    }
    ~RacingOpening()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            m_process.kill();
    }
    RacingOpening(const RacingOpening&) = delete;
    RacingOpening& operator=(const RacingOpening&) = delete;

    // Written through at once: QProcess would otherwise hold it until this opening's result is waited for.
    void go()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten(60000);
    }
    // What its opening printed: "loaded" or the cause it left for the user.
    QString result()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(120000))
                return QStringLiteral("no answer");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

// Two programs opening one planning with a journal beside it within moments of each other (two colleagues, or one user
// twice): one recovery of the planning runs at a time, the other opening waiting for it. Over another file's journal
// both say what is true and the planning and the journal stay as they were; over the planning's own journal both open
// it with the journal's change undone. Nothing is left beside the planning.
TEST_F(OpenedFile, TwoOpeningsOfOnePlanningAtOnceNeverDestroyIt)
{
    const std::string saved = saveLarger(2000000);
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    const std::string strangers = strangersJournal();
    const QString refused = leftAlone();
    RacingOpening first(project.path());
    RacingOpening second(project.path());
    constexpr int kRoundsPerTiming = 6;
    int rounds = 0;
    std::vector<std::string> faults;
    for (const bool ownJournal : {false, true}) {
        // How long after the first the second opening starts.
        for (const int delay : {0, 1, 5, 20, 50, 100, 200}) {
            for (int round = 0; round < kRoundsPerTiming; ++round) {
                ++rounds;
                clearFolder();
                writeBytes(file(), ownJournal ? own.database : saved);
                writeBytes(journal(), ownJournal ? own.journal : strangers);
                const TestSupport::EntryState planningBefore = TestSupport::stateOf(file());

                first.go();
                if (delay > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                second.go();
                const QString said[] = {first.result(), second.result()};
                std::string fault;
                for (const QString& message : said) {
                    if (message != (ownJournal ? QStringLiteral("loaded") : refused))
                        fault += " an opening said: " + message.toStdString() + ";";
                }
                if (ownJournal) {
                    if (entries() != QStringList{"planning.vantorel"})
                        fault += " the folder holds " + entries().join(QLatin1Char(' ')).toStdString() + ";";
                } else {
                    if (planningBefore != TestSupport::stateOf(file()))
                        fault += " the planning was written;";
                    if (strangers != bytesOf(journal()))
                        fault += " the journal is not as it was;";
                    if (entries() != QStringList{"planning.vantorel", "planning.vantorel-journal"})
                        fault += " the folder holds " + entries().join(QLatin1Char(' ')).toStdString() + ";";
                    fs::rename(journal(), project.folder().file("moved-journal"));
                }
                if (openedHead(project.path()) != head.ToString())
                    fault += " the planning does not open as saved;";
                if (!fault.empty())
                    faults.push_back(std::string(ownJournal ? "own" : "another file's") + " journal, the second " +
                                     std::to_string(delay) + " ms after the first:" + fault);
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << rounds << " rounds went wrong, the first: "
                                << (faults.empty() ? std::string() : faults.front());
}

// Nothing but a regular file is taken for a journal or a copy kept by an earlier build: a pipe at the journal's name,
// which a colleague who may write the folder can put there, is refused at once with a cause naming it; pipes and links
// at the names of kept copies are neither named nor touched. The opening never blocks on one.
TEST_F(OpenedFile, APipeOrLinkAtTheJournalsNameOrAKeptCopysNameIsRefusedAtOnceOrLeftAlone)
{
    const fs::path copy = project.folder().file(".0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.rollback");
    const fs::path journalCopy = copy.string() + "-journal";
    const std::string planningBytes = bytesOf(file());
    const auto pipeAt = [](const fs::path& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644)); };
    const struct
    {
        const char* name;
        std::function<void()> plant;
        bool planningLoads;
        // The cause for the user where the opening fails.
        const char* cause;
    } cases[] = {
        {"a pipe at the journal's name", [&] { pipeAt(journal()); }, true,
         "%1-journal beside the planning is not a file that this program can use."},
        {"pipes at a kept copy's names beside a planning that opens",
         [&] {
             pipeAt(copy);
             pipeAt(journalCopy);
         },
         true, nullptr},
        {"pipes at a kept copy's names beside a planning that does not open",
         [&] {
             pipeAt(copy);
             pipeAt(journalCopy);
         },
         false, "The file %1 is not a planning file, or it was encrypted with another key."},
        {"links at a kept copy's names to the planning beside a planning that does not open",
         [&] {
             fs::create_symlink(file(), copy);
             fs::create_symlink(file(), journalCopy);
         },
         false, "The file %1 is not a planning file, or it was encrypted with another key."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        writeBytes(file(), c.planningLoads ? planningBytes : std::string(4096, 'x'));
        c.plant();
        const std::map<std::string, TestSupport::EntryState> before = statesIn(folder());
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();

        const bool loaded = Loading::load(project.path(), document, caseProgress);
        document.setClosed();
        EXPECT_EQ(c.planningLoads && !c.cause, loaded);
        if (c.cause) {
            EXPECT_EQ(QString::fromLatin1(c.cause).arg(project.path()).toStdString(),
                      caseProgress->getErrorMessage().toStdString());
        }
        EXPECT_TRUE(before == statesIn(folder())) << "everything is left as it was";
    }
}

// The copies that journal recoveries of earlier builds kept beside a planning may hold its only good bytes: an opening
// that fails names those of this planning after its own cause (marked with its name, with the name it had, or with its
// file, reached by a new name or another hard link; and those of the oldest builds, which carry no mark), and nothing
// removes or changes them, also when the planning opens. Copies marked for another planning are not named.
TEST_F(OpenedFile, CopiesThatEarlierBuildsKeptAreNamedWhenAnOpeningFailsAndNeverRemoved)
{
    const std::string good = bytesOf(file());
    struct stat status
    {
    };
    ASSERT_EQ(0, ::stat(file().c_str(), &status));
    const auto markOf = [](const std::string& name) {
        return QCryptographicHash::hash(QByteArray::fromStdString(name), QCryptographicHash::Sha256)
            .toHex()
            .left(16)
            .toStdString();
    };
    char inode[17];
    std::snprintf(inode, sizeof inode, "%016llx", static_cast<unsigned long long>(status.st_ino));
    const std::string uuid = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    const fs::path marked =
        project.folder().file("." + markOf("planning.vantorel") + "." + inode + "." + uuid + ".rollback");
    const fs::path markedJournal = marked.string() + "-journal";
    const fs::path byInode = project.folder().file("." + markOf("old name.vantorel") + "." + inode +
                                                   ".1f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.rollback");
    const fs::path unmarked = project.folder().file(".2f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.rollback-journal");
    const fs::path anothers = project.folder().file("." + markOf("another.vantorel") + ".00000000000000ff." +
                                                    "3f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.rollback");
    for (const fs::path& copy : {marked, markedJournal, byInode, unmarked, anothers})
        writeBytes(copy, good);
    const QString byMark = QStringLiteral(" An earlier opening kept the planning as it was in %1 and the unfinished "
                                          "change that lay beside it in %2.")
                               .arg(qpath(marked), qpath(markedJournal));
    const QString byFile = QStringLiteral(" An earlier opening kept the planning as it was in %1.").arg(qpath(byInode));
    const QString oldest = QStringLiteral(" Copies that an earlier opening kept of a planning in this folder as it was "
                                          "lie beside it: %1.")
                               .arg(qpath(unmarked));
    const fs::path renamed = project.folder().file("renamed.vantorel");
    const fs::path hard = project.folder().file("hard.vantorel");
    const std::string notReadable = "The file %1 is not a planning file, or it was encrypted with another key.";
    const struct
    {
        const char* name;
        std::function<fs::path()> make;
        // The opening's own cause, naming the file opened, and the copies named after it.
        std::string cause;
        QString named;
    } cases[] = {
        {"the planning, readable", [&] { return file(); }, "", QString()},
        {"the planning, not readable", [&] { return file(); }, notReadable, byMark + byFile + oldest},
        {"the planning renamed",
         [&] {
             fs::rename(file(), renamed);
             return renamed;
         },
         notReadable, byMark + byFile + oldest},
        {"the planning reached by another hard link",
         [&] {
             fs::create_hard_link(file(), hard);
             return hard;
         },
         notReadable, byMark + byFile + oldest},
        // Last: its file is gone for good.
        {"the planning, gone",
         [&] {
             fs::remove(file());
             return file();
         },
         "The file %1 does not exist.", byMark + oldest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (fs::exists(renamed))
            fs::rename(renamed, file());
        fs::remove(hard);
        // Written in place, as the earlier builds left it: the same file, so its inode stays.
        writeInPlace(file(), c.cause.empty() ? good : std::string(4096, 'x'));
        const fs::path opened = c.make();
        const std::map<std::string, TestSupport::EntryState> before = statesIn(folder());
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();

        const bool loaded = Loading::load(qpath(opened), document, caseProgress);
        document.setClosed();
        EXPECT_EQ(c.cause.empty(), loaded);
        if (!c.cause.empty()) {
            EXPECT_EQ((QString::fromStdString(c.cause).arg(qpath(opened)) + c.named).toStdString(),
                      caseProgress->getErrorMessage().toStdString());
        }
        EXPECT_TRUE(before == statesIn(folder())) << "the copies are neither removed nor changed";
    }
}

// Where a journal lies beside the planning and the opener may not write its folder (a reader) or change the planning
// (a colleague's, readable by all, or one made read-only on purpose), nothing is written, and the cause says why, with
// advice that the user can follow;
// a copy that cannot be made (the disk full) leaves nothing behind and says why too. The planning and its journal stay
// as they were.
TEST_F(OpenedFile, AnOpeningThatCannotRecoverThePlanningWritesNothingAndSaysWhy)
{
    const std::string saved = saveLarger(2500000);
    // Its own journal, which the planning does not open without: only someone who may write it can recover it.
    const std::string notWritable =
        "The planning %1 holds an unfinished change, kept in %2 beside it, which only a user who may write the "
        "planning can apply: " +
        Utilities::describeSystemError(EACCES).toStdString() +
        ". Neither file was changed; ask such a user to open the planning.";
    const struct
    {
        const char* name;
        bool actsAsAnother;
        int planningMode;
        int folderMode;
        std::string cause;
    } cases[] = {
        {"a colleague's planning, readable by all", true, 0644, 0777, notWritable},
        {"a planning made read-only on purpose", false, 0444, 0755,
         "The planning %1 is read-only, and %2 beside it holds an unfinished change of it, which applies only to a "
         "planning that may be written. Neither file was changed; make the planning writable to open it with that "
         "change applied."},
        {"a reader of a planning in a folder that only others may write", true, 0644, 0755,
         "%2 beside the planning holds an unfinished change, which opening the planning would apply to it, and the "
         "folder %3, where it is applied to a copy first, cannot be written: " +
             Utilities::describeSystemError(EACCES).toStdString() + "."},
        {"a planning open to all in a folder that only others may write", true, 0666, 0755,
         "%2 beside the planning holds an unfinished change, which opening the planning would apply to it, and the "
         "folder %3, where it is applied to a copy first, cannot be written: " +
             Utilities::describeSystemError(EACCES).toStdString() + "."},
        {"a full disk", false, 0644, 0755,
         "%2 beside the planning holds an unfinished change, which opening the planning would apply to it, and no copy "
         "to apply it to can be made beside the planning. %3 cannot be written: " +
             Utilities::describeSystemError(EFBIG).toStdString() + "."},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, c.actsAsAnother))
            continue;
        SCOPED_TRACE(c.name);
        clearFolder();
        writeBytes(file(), saved);
        interruptOwnWrite();
        TestSupport::setModeOf(file(), c.planningMode);
        TestSupport::setModeOf(folder(), c.folderMode);
        const std::map<std::string, TestSupport::EntryState> before = statesIn(folder());
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
        bool loaded = false;
        if (c.actsAsAnother) {
            const TestSupport::ActingAsAnotherUser colleague;
            ASSERT_TRUE(colleague.isActing());
            if (!std::ifstream(file()).is_open()) {
                TestSupport::setModeOf(folder(), 0755);
                GTEST_SKIP() << "the temporary folder's parents are closed to other users";
            }
            loaded = Loading::load(project.path(), document, caseProgress);
        } else if (std::string(c.name) == "a full disk") {
            const TestSupport::FileSizeLimit full(1 << 20);
            loaded = Loading::load(project.path(), document, caseProgress);
        } else {
            loaded = Loading::load(project.path(), document, caseProgress);
        }
        TestSupport::setModeOf(folder(), 0755);
        document.setClosed();
        EXPECT_FALSE(loaded);
        const std::string expected = QString::fromStdString(c.cause)
                                         .replace(QStringLiteral("%1"), project.path())
                                         .replace(QStringLiteral("%2"), qpath(journal()))
                                         .replace(QStringLiteral("%3"), qpath(folder()))
                                         .toStdString();
        EXPECT_EQ(expected, caseProgress->getErrorMessage().toStdString().substr(0, expected.size()));
        EXPECT_EQ(Loading::Refused, caseProgress->getErrorCode());
        EXPECT_TRUE(before == statesIn(folder())) << "nothing is written, nothing left";
        TestSupport::setModeOf(file(), 0644);
        EXPECT_EQ(head.ToString(), openedHead(project.path())) << "a user who may write it opens it, recovered";
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// An opening of the planning run in the opening helper, which stops when its recovery has built the document, lets
// atBuilt act on the files, and goes on; what it left for the user ("loaded" or the cause). "in-process" runs it here.
std::string openActingAtBuilt(const QString& planning, const char* confinement, const std::function<void()>& atBuilt)
{
    if (std::string(confinement) == "in-process") {
        Model::Document opened;
        const auto openingProgress = std::make_shared<LoadingTest::RecordingProgress>();
        Loading::internal::OpeningOptions options;
        options.step = [&atBuilt](Loading::internal::RecoveryStep step) {
            if (step == Loading::internal::RecoveryStep::Built)
                atBuilt();
        };
        const bool loaded = Loading::internal::load(planning, opened, openingProgress,
                                                    &Loading::internal::createDocumentBuilder, options);
        opened.setClosed();
        return loaded ? "loaded" : openingProgress->getErrorMessage().toStdString();
    }
    QProcess opening;
    opening.start(QStringLiteral(LOADING_OPENING_HELPER),
                  {QStringLiteral("wait"), QStringLiteral("built"), QStringLiteral("1"),
                   QString::fromLatin1(confinement), planning});
    QByteArray printed;
    while (!printed.contains("held\n") && !printed.contains("not reached") && !printed.contains("unconfined") &&
           opening.waitForReadyRead(60000))
        printed += opening.readAllStandardOutput();
    if (printed.contains("held\n")) {
        atBuilt();
        opening.write("\n");
        opening.closeWriteChannel();
    }
    if (!opening.waitForFinished(60000))
        return "did not end";
    printed += opening.readAllStandardOutput();
    const QList<QByteArray> lines = printed.trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.back().toStdString();
}

// A recovered copy takes the planning's place only where the planning is still the file copied, as it was copied, and
// the journal goes only where it is still the one copied: what another program, which takes no lock, put at either
// name or wrote into either file while the document was built stays there. A file put at the planning's name, or the
// planning written in place, fails the opening, which says what happened; a journal written anew beside it is left for
// the next opening to judge. The same holds where the file system cannot exchange two files (renameat2 refusing
// RENAME_EXCHANGE, as exFAT through FUSE does), where a recovery with nothing moved still succeeds.
TEST_F(OpenedFile, WhatAnotherProgramPutAtThePlanningsNamesWhileItWasRecoveredStays)
{
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    const std::string strangers = strangersJournal();
    const fs::path theirs = project.folder().file("theirs");
    enum class Act
    {
        Nothing,
        RenameOnto,
        WriteInPlace,
    };
    const struct
    {
        const char* name;
        Act act;
        fs::path at;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"nothing done meanwhile", Act::Nothing, file(), "", true},
        {"another program's planning at the planning's name", Act::RenameOnto, file(), "another program's planning",
         false},
        {"the planning written in place", Act::WriteInPlace, file(), "bytes another program wrote into the planning",
         false},
        {"another program's journal at the journal's name", Act::RenameOnto, journal(), strangers, true},
        {"the journal written anew in place", Act::WriteInPlace, journal(), strangers, true},
    };
    for (const char* confinement : {"in-process", "no-exchange"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + confinement);
            clearFolder();
            writeBytes(file(), own.database);
            writeBytes(journal(), own.journal);
            writeBytes(theirs, c.bytes);
            const TestSupport::EntryState journalBefore = TestSupport::stateOf(journal());
            TestSupport::EntryState put;
            const std::string result = openActingAtBuilt(project.path(), confinement, [&] {
                if (c.act == Act::RenameOnto)
                    fs::rename(theirs, c.at);
                else if (c.act == Act::WriteInPlace)
                    writeInPlace(c.at, c.bytes);
                put = TestSupport::stateOf(c.at);
            });
            if (result == "unconfined") {
                ADD_FAILURE() << "the system call filter cannot be set here";
                continue;
            }
            fs::remove(theirs);
            if (c.act == Act::Nothing) {
                EXPECT_EQ("loaded", result);
                EXPECT_EQ(QStringList{"planning.vantorel"}, entries()) << "the journal is used up";
                EXPECT_EQ(head.ToString(), openedHead(project.path())) << "the planning was recovered";
                continue;
            }
            EXPECT_TRUE(put == TestSupport::stateOf(c.at)) << "their file stays at the name as they left it";
            EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries());
            if (c.loads) {
                EXPECT_EQ("loaded", result);
                fs::remove(journal());
                EXPECT_EQ(head.ToString(), openedHead(project.path())) << "the planning was recovered";
                continue;
            }
            EXPECT_EQ(QStringLiteral("The planning %1 was replaced by another program while it opened. Open it again.")
                          .arg(project.path())
                          .toStdString(),
                      result);
            EXPECT_TRUE(journalBefore == TestSupport::stateOf(journal())) << "the journal stays";
        }
    }
}

// Where the file that another program put at the planning's name cannot go back there (the exchange back fails), it
// is not removed with the private folder: the folder stays, under a name that no clean-up of leftovers takes, and the
// cause says where that file is. Later openings and saves leave it alone.
TEST_F(OpenedFile, AFileThatCannotBePutBackIsKeptAndTheCauseSaysWhere)
{
    Loading::internal::OpeningOptions options;
    options.exchangeBack = [](const QString&, const QString&) { return EIO; };

    EXPECT_FALSE(openWhileAnotherProgramTakesTheNameAtBuilt(options));
    const QStringList kept = entries().filter(QRegularExpression(QStringLiteral("^\\.[0-9a-f-]{36}\\.kept$")));
    ASSERT_EQ(1, kept.size()) << entries().join(' ').toStdString();
    const fs::path keptFile = folder() / kept.front().toStdString() / "planning.vantorel";
    EXPECT_EQ("another program's planning", bytesOf(keptFile));
    EXPECT_EQ(QStringLiteral("The planning %1 was replaced by another program while it opened, and the file that "
                             "program had put there cannot be put back: %2. That file is kept as %3; the name %1 now "
                             "leads to the planning as it was recovered.")
                  .arg(project.path(), Utilities::describeSystemError(EIO), qpath(keptFile))
                  .toStdString(),
              progress->getErrorMessage().toStdString());
    EXPECT_EQ(Loading::Refused, progress->getErrorCode());

    EXPECT_EQ(head.ToString(), openedHead(project.path())) << "the next opening finds the recovered planning";
    EXPECT_FALSE(Utilities::PrivateFolder::isName(kept.front())) << "not of the shape that saves clean up";
    EXPECT_EQ("another program's planning", bytesOf(keptFile)) << "no opening or save removes it";
}

// The plain opening (no journal) holds the file it checked only while the planning's name still leads to it once the
// store has opened the name: another file put at the name in between is read, and the one checked is not held as the
// file read (a save would copy it as the planning).
TEST_F(OpenedFile, ThePlainOpeningHoldsTheFileItCheckedOnlyWhileTheNameLeadsToIt)
{
    const fs::path other = project.folder().file("other.vantorel");
    fs::copy_file(file(), other);
    Loading::internal::OpeningOptions options;
    options.checked = [&] { fs::rename(other, file()); };

    ASSERT_TRUE(
        Loading::internal::load(project.path(), document, progress, &Loading::internal::createDocumentBuilder, options))
        << progress->getErrorMessage().toStdString();
    const std::shared_ptr<const vek::OpenedFile> held = document.getSourceFile();
    EXPECT_TRUE(!held || held->IsAt(file().string())) << "the file held is the one at the name";
}

// A copy that cannot be made on a disk that is full names the space that applying the journal needs, the planning's and
// the journal's bytes together, and the space free there to this user, not counting the blocks kept for root.
TEST_F(OpenedFile, AFullDiskIsNamedWithTheSpaceThatApplyingTheJournalNeeds)
{
    saveLarger(2500000);
    interruptOwnWrite();
    constexpr unsigned long kBlock = 4096;
    Loading::internal::OpeningOptions options;
    options.statFileSystem = [](const QString&, struct statvfs& o_figures) {
        o_figures = {};
        o_figures.f_bsize = kBlock;
        o_figures.f_frsize = kBlock;
        o_figures.f_blocks = 100000;
        o_figures.f_bfree = 3000;
        o_figures.f_bavail = 3;
        return 0;
    };
    const qint64 needed = qint64(fs::file_size(file()) + fs::file_size(journal()));
    bool loaded = true;
    {
        const TestSupport::FileSizeLimit full(1 << 20);
        loaded = Loading::internal::load(project.path(), document, progress, &Loading::internal::createDocumentBuilder,
                                         options);
    }

    EXPECT_FALSE(loaded);
    const std::string expected =
        QStringLiteral(" Applying it needs %1 of free space in %2, as much as the planning and its journal take "
                       "together; %3 are free there.")
            .arg(QLocale().formattedDataSize(needed), qpath(folder()), QLocale().formattedDataSize(3 * kBlock))
            .toStdString();
    const std::string cause = progress->getErrorMessage().toStdString();
    ASSERT_LE(expected.size(), cause.size()) << cause;
    EXPECT_EQ(expected, cause.substr(cause.size() - expected.size()));
}

// Where the file that came out can neither go back nor be kept apart (a disk that turned read-only refuses both), the
// cause does not call it kept: it says where it lies, and that the next opening or save there would remove it.
TEST_F(OpenedFile, AFileThatCanNeitherGoBackNorBeKeptIsNotCalledKept)
{
    Loading::internal::OpeningOptions options;
    options.exchangeBack = [](const QString&, const QString&) { return EROFS; };
    options.keepRename = [](const QString&, const QString&) { return EROFS; };

    EXPECT_FALSE(openWhileAnotherProgramTakesTheNameAtBuilt(options));
    const QStringList left = entries().filter(QRegularExpression(QStringLiteral("^\\.[0-9a-f-]{36}\\.opening$")));
    ASSERT_EQ(1, left.size()) << entries().join(' ').toStdString();
    const fs::path leftFile = folder() / left.front().toStdString() / "planning.vantorel";
    EXPECT_EQ("another program's planning", bytesOf(leftFile));
    EXPECT_EQ(QStringLiteral("The planning %1 was replaced by another program while it opened, and the file that "
                             "program had put there can be neither put back (%2) nor kept apart (%2): it lies in %3, "
                             "and the name %1 now leads to the planning as it was recovered. Move that file elsewhere "
                             "before a planning in its folder is opened or saved again, which would remove it.")
                  .arg(project.path(), Utilities::describeSystemError(EROFS), qpath(leftFile))
                  .toStdString(),
              progress->getErrorMessage().toStdString());
}

namespace {

// Whether another process finds a record lock on the file that keeps it from writing: a share that emulates the
// planning's lock with record locks shows it so, as long as the opening has closed no descriptor of the file.
bool lockedForOthers(const fs::path& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock probe
        {
        };
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        ::_exit(descriptor >= 0 && ::fcntl(descriptor, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int openDescriptors()
{
    return int(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

} // namespace

// Where the planning's lock is a record lock (NFS emulates a flock so), closing any descriptor of the planning in the
// process drops it: the opening keeps every one open until the recovery ends, so that other programs see the planning
// held at every step. A recovery leaves no descriptor open once the document is closed.
TEST_F(OpenedFile, TheRecoveryKeepsThePlanningLockedAtEveryStepAndLeavesNoDescriptorOpen)
{
    interruptOwnWrite();
    Loading::internal::OpeningOptions options;
    options.lockFile = [](int descriptor) {
        struct flock lock
        {
        };
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        return ::fcntl(descriptor, F_SETLK, &lock) == 0 ? 0 : errno;
    };
    std::vector<int> unlockedAt;
    std::vector<int> checkedAt;
    options.step = [&](Loading::internal::RecoveryStep step) {
        using Step = Loading::internal::RecoveryStep;
        if (step != Step::Locked && step != Step::FolderMade && step != Step::Copied && step != Step::Rolled &&
            step != Step::Built)
            return;
        checkedAt.push_back(int(step));
        if (!lockedForOthers(file()))
            unlockedAt.push_back(int(step));
    };
    const int descriptorsBefore = openDescriptors();

    ASSERT_TRUE(
        Loading::internal::load(project.path(), document, progress, &Loading::internal::createDocumentBuilder, options))
        << progress->getErrorMessage().toStdString();
    document.setClosed();
    EXPECT_EQ(5u, checkedAt.size()) << "every step from the lock to the build was reached";
    EXPECT_TRUE(unlockedAt.empty()) << "the lock was gone at step " << (unlockedAt.empty() ? -1 : unlockedAt.front());
    EXPECT_EQ(descriptorsBefore, openDescriptors()) << "no descriptor is left open";
}

// An opening cancelled while it copies the planning for its recovery stops there, says nothing, and leaves the
// planning and its journal as they were, with nothing beside them.
TEST_F(OpenedFile, AnOpeningCancelledInItsRecoveryLeavesNothingAndSaysNothing)
{
    saveLarger(3000000);
    interruptOwnWrite();
    const std::map<std::string, TestSupport::EntryState> before = statesIn(folder());
    Loading::internal::OpeningOptions options;
    int chunks = 0;
    options.step = [&](Loading::internal::RecoveryStep step) {
        if (step == Loading::internal::RecoveryStep::PlanningChunk && ++chunks == 2)
            progress->setCanceled(true);
    };

    EXPECT_FALSE(Loading::internal::load(project.path(), document, progress, &Loading::internal::createDocumentBuilder,
                                         options));
    EXPECT_EQ(2, chunks) << "the copy stops at its next chunk";
    EXPECT_TRUE(progress->getErrorMessage().isEmpty()) << progress->getErrorMessage().toStdString();
    EXPECT_TRUE(before == statesIn(folder()));
}

std::string hexOf(const unsigned char* bytes, std::size_t size, const char* format)
{
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, format, bytes[i]);
        hex += digits;
    }
    return hex;
}

// Opening a planning writes no key material to the log at any level, debug included: neither the store key (the
// project schema's passphrase) nor the page key derived from it for the file, raw, as hexadecimal digits of either
// case or in base 64.
TEST_F(OpenedFile, NoKeyMaterialReachesTheLogAtAnyLevel)
{
    std::string text;
    {
        TestSupport::LogCapture4cplus log;
        TestSupport::DefaultLogCapture inHouseLog;
        ASSERT_TRUE(load()) << progress->getErrorMessage().toStdString();
        for (const std::string& message : log.messages())
            text += message + '\n';
        text += inHouseLog.GetText();
    }
    ASSERT_FALSE(text.empty()) << "the opening writes lines to the log";
    const vantorel::ProjectSchemaEncryptionKey storeKey = vantorel::GetProjectSchemaEncryptionKey();
    vek::SQLite3DerivedKeys::Salt salt{};
    const std::string planningBytes = bytesOf(file());
    ASSERT_GE(planningBytes.size(), salt.size());
    std::copy_n(planningBytes.begin(), salt.size(), salt.begin());
    ASSERT_TRUE(document.getStoreKeys());
    const vek::EncryptionKey pageKey = document.getStoreKeys()->Get(storeKey, salt);
    for (const auto& key : {std::make_pair("the store key", storeKey), std::make_pair("the page key", pageKey)}) {
        SCOPED_TRACE(key.first);
        const std::string raw(key.second.begin(), key.second.end());
        for (const std::string& form : {raw, hexOf(key.second.data(), key.second.size(), "%02x"),
                                        hexOf(key.second.data(), key.second.size(), "%02X"),
                                        QByteArray::fromStdString(raw).toBase64().toStdString()})
            EXPECT_EQ(std::string::npos, text.find(form)) << "in the log:\n" << text;
    }
}

} // namespace
