// What loading keeps of the file it read, and what it does with the journal of an unfinished write beside it.
#include "ProjectFixture.h"
#include "RecordingProgress.h"

#include "Loading/Context.h"
#include "Loading/Loading.h"
#include "Loading/internal/JournalRecovery.h"

#include "Model/Document.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/PlanningLock.h"
#include "Utilities/SystemErrors.h"
#include "VekUtility/OpenedFile.h"
#include "testsupport/DefaultLogCapture.h"
#include "testsupport/FileModes.h"
#include "testsupport/InterruptedWrite.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/StoredPlanning.h"
#include "testsupport/TempDir.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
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
#include <string>
#include <thread>
#include <vector>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>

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
    // The planning with its own unfinished write's journal beside it: rolled back, it opens.
    void interruptOwnWrite(int journalMode = 0644)
    {
        interrupted = TestSupport::interruptWrite(file());
        writeBytes(file(), interrupted.database);
        writeBytes(journal(), interrupted.journal);
        TestSupport::setModeOf(journal(), journalMode);
    }
    // The copies that the journal recovery kept in the planning's folder, the planning's and the journal's.
    std::vector<fs::path> keptCopies() const
    {
        std::vector<fs::path> copies(2);
        for (const QString& name : entries()) {
            if (name.startsWith('.') && name.endsWith(QStringLiteral(".rollback")))
                copies[0] = project.folder().file(name.toStdString());
            if (name.startsWith('.') && name.endsWith(QStringLiteral(".rollback-journal")))
                copies[1] = project.folder().file(name.toStdString());
        }
        return copies;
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
    // What an opening says that put the planning and another file's journal beside it back as they were.
    QString bothPutBack() const
    {
        return QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                              "applied to it: the change may belong to another file. Both files were put back as "
                              "they were.")
            .arg(project.path(), QString::fromStdString(journal().string()));
    }
    QStringList entries() const
    {
        return QDir(QString::fromStdString(project.folder().path().string()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    LoadingTest::ProjectFixture project;
    TestSupport::PlanningWriter planning{project.writer()};
    vek::ProjectRevisionId head;
    TestSupport::InterruptedWrite interrupted;
    Model::Document document;
    std::shared_ptr<LoadingTest::RecordingProgress> progress = std::make_shared<LoadingTest::RecordingProgress>();
};

// The document keeps the head it was read from, the page key its opening derived (the one derivation of an
// opening) and the file read, held open also once the planning is moved away, until it closes.
TEST_F(OpenedFile, TheDocumentKeepsItsFilesHeadKeyAndFileUntilItCloses)
{
    const std::uint64_t before = vek::SQLite3DerivedKeys::GetDerivationCount();
    ASSERT_TRUE(load());
    EXPECT_EQ(before + 1, vek::SQLite3DerivedKeys::GetDerivationCount()) << "one derivation for the opening";
    EXPECT_EQ(QString::fromStdString(head.ToString()), document.getStoredRevision());
    EXPECT_TRUE(document.getStoreKeys());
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

// The journal of a write into the planning that died midway is rolled back by the opening, which makes the planning
// whole again; the copies kept meanwhile go.
TEST_F(OpenedFile, AJournalOfThePlanningsOwnUnfinishedWriteIsRolledBack)
{
    const TestSupport::InterruptedWrite interrupted = TestSupport::interruptWrite(file());
    writeBytes(file(), interrupted.database);
    writeBytes(file().string() + "-journal", interrupted.journal);

    ASSERT_TRUE(load()) << progress->getErrorMessage().toStdString();
    EXPECT_EQ(QString::fromStdString(head.ToString()), document.getStoredRevision());
    EXPECT_EQ(QStringList{"planning.vantorel"}, entries()) << "the journal is used up and no copy is left";
}

// The journal of another file's unfinished write beside the planning would make it unreadable once rolled back: the
// opening fails, the planning and the journal are put back byte for byte, and the message names both. The journal
// put back keeps its mode, and its owner and group where the opener may give them (root: a colleague's journal stays
// the colleague's).
TEST_F(OpenedFile, AJournalOfAnotherFileIsPutBackWithThePlanningAndBothAreNamed)
{
    LoadingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    const std::string strangersJournal = TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    // Rolled in, the journal of a file larger than the planning lengthens it past its own end.
    LoadingTest::ProjectFixture larger("larger.vantorel");
    larger.writer().addFragment("large", noise(400000), "application/octet-stream", false);
    larger.commit();
    const std::string largerFilesJournal = TestSupport::interruptWrite(larger.path().toStdString()).journal;
    const std::string planningBytes = bytesOf(file());
    ASSERT_LT(planningBytes.size(), fs::file_size(larger.path().toStdString()));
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
        const fs::path journalPath = this->journal();
        const std::string& journal = c.journal;
        writeBytes(journalPath, journal);
        TestSupport::setModeOf(journalPath, 0640);
        if (c.colleagues) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(journalPath));
        }
        struct stat before
        {
        };
        ASSERT_EQ(0, ::lstat(journalPath.c_str(), &before));
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();

        EXPECT_FALSE(Loading::load(project.path(), document, caseProgress));
        EXPECT_EQ(QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                                 "applied to it: the change may belong to another file. Both files were put back as "
                                 "they were.")
                      .arg(project.path(), QString::fromStdString(journalPath.string())),
                  caseProgress->getErrorMessage());
        const std::string putBack = bytesOf(file());
        EXPECT_TRUE(planningBytes == putBack)
            << "the planning as it was: " << planningBytes.size() << " bytes, put back: " << putBack.size();
        EXPECT_TRUE(journal == bytesOf(journalPath)) << "the journal as it was";
        struct stat after
        {
        };
        ASSERT_EQ(0, ::lstat(journalPath.c_str(), &after));
        EXPECT_EQ(before.st_uid, after.st_uid);
        EXPECT_EQ(before.st_gid, after.st_gid);
        EXPECT_EQ(0640, TestSupport::modeOf(journalPath));
        EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries()) << "no copy is left";
        EXPECT_FALSE(document.isOpened());
        fs::remove(journalPath);
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// What took the planning's name or its journal's while the opening loaded (a colleague's save, a link to another file
// of the opener's, a journal of a colleague's write) is left as it is when the loading then fails: nothing is written
// through the name or put over anything at it, and the planning and the journal as they were stay in the copies, which
// the message names.
TEST_F(OpenedFile, WhatTookThePlanningsNamesWhileItLoadedIsLeftAloneAndTheCopiesAreKept)
{
    TestSupport::TempDir elsewhere("vek-loading-private");
    TestSupport::setModeOf(elsewhere.path(), 0700);
    const fs::path privateFile = elsewhere.file("private.txt");
    writeBytes(privateFile, "the opener's own");
    const fs::path moved = project.folder().file("moved.vantorel");
    const struct
    {
        const char* name;
        std::function<void(const fs::path& planning, const fs::path& journal)> change;
    } cases[] = {
        {"the planning swapped for a link to another file of the opener's",
         [&](const fs::path& planning, const fs::path&) {
             fs::rename(planning, moved);
             fs::create_symlink(privateFile, planning);
         }},
        {"a colleague's save renamed over the planning",
         [&](const fs::path& planning, const fs::path&) {
             const fs::path save = project.folder().file(".save.vantorel");
             writeBytes(save, "a colleague's save");
             fs::rename(save, planning);
         }},
        {"a journal of a colleague's write at the journal's name",
         [&](const fs::path&, const fs::path& journal) { writeBytes(journal, "a colleague's journal"); }},
    };
    interruptOwnWrite();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : entries())
            fs::remove(project.folder().file(name.toStdString()));
        writeBytes(file(), interrupted.database);
        writeBytes(journal(), interrupted.journal);
        std::vector<TestSupport::EntryState> changed;
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
        const auto changeAndFail = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context>) {
            c.change(file(), journal());
            changed = {TestSupport::stateOf(file()), TestSupport::stateOf(journal()),
                       TestSupport::stateOf(privateFile)};
            return std::shared_ptr<Loading::Builders::Builder>();
        };

        EXPECT_FALSE(Loading::internal::load(project.path(), document, caseProgress, changeAndFail));
        if (changed.size() != 3) {
            ADD_FAILURE() << "the loading did not get as far as the document";
            continue;
        }
        EXPECT_TRUE(changed[0] == TestSupport::stateOf(file())) << "the planning's name is left alone";
        EXPECT_TRUE(changed[1] == TestSupport::stateOf(journal())) << "the journal's name is left alone";
        EXPECT_TRUE(changed[2] == TestSupport::stateOf(privateFile)) << "the opener's other file is left alone";
        const std::vector<fs::path> copies = keptCopies();
        if (copies[0].empty() || copies[1].empty()) {
            ADD_FAILURE() << "the copies are not kept";
            continue;
        }
        EXPECT_TRUE(interrupted.database == bytesOf(copies[0])) << "the planning's copy holds it as it was";
        EXPECT_TRUE(interrupted.journal == bytesOf(copies[1])) << "the journal's copy holds it as it was";
        EXPECT_EQ(QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                                 "applied to it, and the planning at that name changed meanwhile, so the two were not "
                                 "put back. They are kept as they were in %3 and %4.")
                      .arg(project.path(), QString::fromStdString(journal().string()),
                           QString::fromStdString(copies[0].string()), QString::fromStdString(copies[1].string()))
                      .toStdString(),
                  caseProgress->getErrorMessage().toStdString());
    }
}

// A journal that cannot be linked back (where /proc is hidden, the link through the journal's descriptor fails; where
// the file system keeps no hard links, every link does) is written anew at its name from its copy: the planning and the
// journal go back byte for byte, the journal with its mode and, where the opener may give them, its owner and group
// (root: a colleague's stays the colleague's), and no copy is left. An opening cancelled once it rolled the planning's
// own journal back so leaves both as they were, and the next opening rolls the journal back and opens.
TEST_F(OpenedFile, AJournalThatCannotBeLinkedBackIsWrittenAnewFromItsCopy)
{
    LoadingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    const std::string strangersJournal = TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    interrupted = TestSupport::interruptWrite(file());
    const std::string planningBytes = bytesOf(file());
    // The link's failure as the seam gives it; none: the opening runs in a process that may make no hard links.
    constexpr int kInProcessWithoutLinks = 0;
    const struct
    {
        const char* name;
        std::string planning;
        std::string journal;
        int linkFailure;
        bool colleagues;
        bool cancelled;
    } cases[] = {
        {"the planning's own journal, /proc hidden", interrupted.database, interrupted.journal, ENOENT, false, false},
        {"the planning's own journal, no hard links", interrupted.database, interrupted.journal, EPERM, false, false},
        {"a colleague's journal of the planning, too many links", interrupted.database, interrupted.journal, EMLINK,
         true, false},
        {"another file's journal, no hard links", planningBytes, strangersJournal, kInProcessWithoutLinks, false,
         false},
        {"the planning's own journal, /proc hidden, the opening cancelled after the rollback", interrupted.database,
         interrupted.journal, ENOENT, false, true},
    };
    TestSupport::RootOnlyCases rootOnly;
    std::vector<std::string> unconfined;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, c.colleagues))
            continue;
        SCOPED_TRACE(c.name);
        for (const QString& name : entries())
            fs::remove(project.folder().file(name.toStdString()));
        writeBytes(file(), c.planning);
        TestSupport::setModeOf(file(), 0664);
        writeBytes(journal(), c.journal);
        TestSupport::setModeOf(journal(), 0640);
        if (c.colleagues) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(journal()));
        }
        struct stat before
        {
        };
        ASSERT_EQ(0, ::lstat(journal().c_str(), &before));

        QString message;
        if (c.linkFailure != kInProcessWithoutLinks) {
            const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
            const auto fail = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context>) {
                // Once the store rolled the journal back.
                if (c.cancelled)
                    caseProgress->setCanceled(true);
                return std::shared_ptr<Loading::Builders::Builder>();
            };
            // Each part of the journal on the disk before the next, the header last: a kill or a power loss between
            // them leaves no journal that SQLite would roll back in part.
            std::vector<std::string> writes;
            Loading::internal::RecoveryOptions options;
            options.link = [&c](int, const QString&) { return c.linkFailure; };
            options.copy = [&writes](int source, const QString& sourceName, int descriptor,
                                     const QString& destinationName, off_t from, off_t to, QString& error) {
                writes.push_back(from == 0 && to == 512 ? "header" : from == 512 && to < 0 ? "body" : "other");
                return Utilities::copyRange(source, sourceName, descriptor, destinationName, from, to, error);
            };
            options.sync = [&writes](int descriptor) {
                writes.push_back("sync");
                return ::fsync(descriptor) == 0 ? 0 : errno;
            };
            EXPECT_FALSE(Loading::internal::load(project.path(), document, caseProgress, fail, options));
            EXPECT_EQ((std::vector<std::string>{"body", "sync", "header", "sync"}), writes);
            message = caseProgress->getErrorMessage();
        } else {
            QProcess opening;
            opening.start(QStringLiteral(LOADING_OPENING_HELPER), {QStringLiteral("without-links"), project.path()});
            EXPECT_TRUE(opening.waitForFinished(60000));
            message = QString::fromUtf8(opening.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
            if (message == QLatin1String("unconfined")) {
                unconfined.push_back(c.name);
                continue;
            }
        }
        EXPECT_EQ(c.cancelled ? QString()
                              : QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 "
                                               "beside it holds applied to it: the change may belong to another file. "
                                               "Both files were put back as they were.")
                                    .arg(project.path(), QString::fromStdString(journal().string())),
                  message);
        EXPECT_TRUE(c.planning == bytesOf(file())) << "the planning is put back as it was";
        EXPECT_EQ(0664, TestSupport::modeOf(file()));
        EXPECT_TRUE(c.journal == bytesOf(journal())) << "the journal is put back as it was";
        EXPECT_EQ(0640, TestSupport::modeOf(journal()));
        EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries()) << "no copy is left";
        struct stat after
        {
        };
        if (::lstat(journal().c_str(), &after) != 0) {
            ADD_FAILURE() << "nothing is at the journal's name";
            continue;
        }
        EXPECT_EQ(before.st_uid, after.st_uid);
        EXPECT_EQ(before.st_gid, after.st_gid);
        if (c.cancelled) {
            const auto next = std::make_shared<LoadingTest::RecordingProgress>();
            EXPECT_TRUE(Loading::load(project.path(), document, next)) << next->getErrorMessage().toStdString();
            EXPECT_EQ(QString::fromStdString(head.ToString()), document.getStoredRevision());
            document.setClosed();
            EXPECT_EQ(QStringList{"planning.vantorel"}, entries()) << "the journal is used up";
        }
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
    if (!unconfined.empty())
        GTEST_SKIP() << "no system call filter here for: " << unconfined.front();
}

// Where the journal can neither be linked back nor written anew, what took its name meanwhile is left as it is, and so
// is the planning: both stay in their copies, which the message names. Where its writing fails, the file begun at its
// name goes, which held nothing that SQLite would roll back meanwhile (the header is written last), and the planning
// still goes back as it was, its name leading to it: the journal's copy is kept and named.
TEST_F(OpenedFile, ThePlanningGoesBackWhenItsJournalCannotAndTheJournalsCopyIsKeptAndNamed)
{
    interruptOwnWrite(0640);
    const auto planting = [this](std::function<void()> plant) {
        return [this, plant](int, const QString&) {
            plant();
            return EPERM;
        };
    };
    enum class Outcome
    {
        ChangedMeanwhile,
        PlanningOnly,
    };
    const struct
    {
        const char* name;
        // The link, which fails.
        Loading::internal::JournalRecovery::LinkFunction link;
        // Whether the journal's header cannot be written.
        bool headerFails;
        bool cancelled;
        Outcome outcome;
    } cases[] = {
        {"a folder put at the journal's name before it is written anew",
         planting([this] { fs::create_directory(journal()); }), false, false, Outcome::ChangedMeanwhile},
        {"a colleague's journal put at the journal's name before it is written anew",
         planting([this] { writeBytes(journal(), "a colleague's journal"); }), false, false, Outcome::ChangedMeanwhile},
        {"the journal's header cannot be written", [](int, const QString&) { return ENOENT; }, true, false,
         Outcome::PlanningOnly},
        {"the journal's header cannot be written, the opening cancelled after the rollback",
         [](int, const QString&) { return ENOENT; }, true, true, Outcome::PlanningOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : entries())
            fs::remove_all(project.folder().file(name.toStdString()));
        writeBytes(file(), interrupted.database);
        writeBytes(journal(), interrupted.journal);
        TestSupport::setModeOf(journal(), 0640);
        // At the header, the rest of the journal is written and a kill would leave no journal to roll back.
        bool headerLast = false;
        const auto failHeader = [&](int source, const QString& sourceName, int descriptor,
                                    const QString& destinationName, off_t from, off_t to, QString& error) {
            if (from != 0)
                return Utilities::copyRange(source, sourceName, descriptor, destinationName, from, to, error);
            const std::string written = bytesOf(journal());
            headerLast = written.size() == interrupted.journal.size() &&
                         written.compare(512, std::string::npos, interrupted.journal, 512) == 0 &&
                         !vek::SQLite3FragmentStore::FindUnfinishedJournal(file().string());
            error = QStringLiteral("the disk is full");
            return false;
        };
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
        std::vector<TestSupport::EntryState> planted;
        const auto failLinks = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
            if (context->journalRecovery) {
                context->journalRecovery->setLinkFunction([&](int descriptor, const QString& name) {
                    const int code = c.link(descriptor, name);
                    planted = {TestSupport::stateOf(file()), TestSupport::stateOf(journal())};
                    return code;
                });
                if (c.headerFails)
                    context->journalRecovery->setCopyFunction(failHeader);
            }
            if (c.cancelled)
                caseProgress->setCanceled(true);
            return std::shared_ptr<Loading::Builders::Builder>();
        };

        EXPECT_FALSE(Loading::internal::load(project.path(), document, caseProgress, failLinks));
        const QString message = caseProgress->getErrorMessage();
        if (planted.size() != 2) {
            ADD_FAILURE() << "the journal was not put back";
            continue;
        }
        const std::vector<fs::path> copies = keptCopies();
        if (copies[1].empty()) {
            ADD_FAILURE() << "the journal's copy is not kept";
            continue;
        }
        EXPECT_TRUE(interrupted.journal == bytesOf(copies[1])) << "the journal's copy holds it as it was";
        if (c.outcome == Outcome::ChangedMeanwhile) {
            EXPECT_TRUE(planted[0] == TestSupport::stateOf(file())) << "the planning is left as it was rolled back";
            EXPECT_TRUE(planted[1] == TestSupport::stateOf(journal())) << "what took the journal's name is left alone";
            if (copies[0].empty()) {
                ADD_FAILURE() << "the planning's copy is not kept";
                continue;
            }
            EXPECT_TRUE(interrupted.database == bytesOf(copies[0])) << "the planning's copy holds it as it was";
            EXPECT_EQ(QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it "
                                     "holds applied to it, and the planning at that name changed meanwhile, so the "
                                     "two were not put back. They are kept as they were in %3 and %4.")
                          .arg(project.path(), QString::fromStdString(journal().string()),
                               QString::fromStdString(copies[0].string()), QString::fromStdString(copies[1].string()))
                          .toStdString(),
                      message.toStdString());
            continue;
        }
        EXPECT_TRUE(headerLast) << "the header is written last";
        EXPECT_TRUE(interrupted.database == bytesOf(file())) << "the planning is put back as it was";
        EXPECT_FALSE(fs::exists(fs::symlink_status(journal()))) << "the journal begun goes";
        EXPECT_TRUE(copies[0].empty()) << "the planning's copy goes";
        const QString kept = QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 "
                                            "beside it holds applied to it: the change may belong to another file. "
                                            "The planning was put back as it was; the change could not be put back "
                                            "beside it and is kept as it was in %3.")
                                 .arg(project.path(), QString::fromStdString(journal().string()),
                                      QString::fromStdString(copies[1].string()));
        EXPECT_EQ(c.cancelled ? QString() : kept, message);
        // A cancelled opening shows nothing: the next one, which cannot read the planning as the write left it,
        // says so and then names the journal's copy.
        if (c.cancelled) {
            const auto next = std::make_shared<LoadingTest::RecordingProgress>();
            EXPECT_FALSE(Loading::load(project.path(), document, next));
            document.setClosed();
            EXPECT_EQ(QStringLiteral("The planning %1 cannot be read. An earlier opening kept the unfinished change "
                                     "that lay beside the planning in %2.")
                          .arg(project.path(), QString::fromStdString(copies[1].string()))
                          .toStdString(),
                      next->getErrorMessage().toStdString());
        }
    }
}

// An opening of the planning in another process that stops for good once it has rolled the journal back: its copies
// stay beside the planning, held while it runs and left behind once it is killed.
class StoppedOpening
{
public:
    explicit StoppedOpening(const QString& planning)
    {
        m_process.start(QStringLiteral(LOADING_OPENING_HELPER), {QStringLiteral("stop"), planning});
        while (!m_opened && m_process.waitForReadyRead(60000))
            m_opened = m_process.readAllStandardOutput().contains("opened");
    }
    ~StoppedOpening() { kill(); }
    StoppedOpening(const StoppedOpening&) = delete;
    StoppedOpening& operator=(const StoppedOpening&) = delete;

    bool opened() const { return m_opened; }
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    bool m_opened = false;
};

// The copies of an opening that died hold the planning and the journal as they were before it began. The next opening
// of that very planning (its name and its file) finishes the put-back from them where the planning does not open as
// the dead opening left it, and then opens as over any journal; it removes them once the planning is known to hold
// what they hold. Otherwise they stay as they are, and an opening that fails names them after its own cause. Another
// user's copies stay theirs, and a sibling made by Save As, which keeps the planning's salt and revisions, leaves them
// alone. Those of an opening still under way are never touched: the next opening waits for it.
TEST_F(OpenedFile, TheCopiesOfAnOpeningThatDiedAreJudgedByThePlanningTheyWereMadeFor)
{
    LoadingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    const std::string strangersJournal = TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    const std::string first = bytesOf(file());
    project.writer().addFragment("later", "a later revision", "text/plain", true);
    project.commit();
    const std::string later = bytesOf(file());
    const TestSupport::InterruptedWrite laterWrite = TestSupport::interruptWrite(file());
    writeBytes(file(), first);
    const TestSupport::InterruptedWrite firstWrite = TestSupport::interruptWrite(file());
    const fs::path sibling = project.folder().file("copy.vantorel");
    const QString putBack = bothPutBack();

    enum class Next
    {
        // The planning opens and the copies go.
        Loads,
        // The planning opens and the copies stay: they hold a revision it lacks.
        LoadsBesideThem,
        // The put-back is finished from the copies: the opening fails over the journal put back, and the copies go.
        PutBack,
        // The opening fails with its own cause, and then names the copies.
        FailsNamingThem,
    };
    const struct
    {
        const char* name;
        std::string planning;
        std::string journal;
        // What becomes of the planning's name once the opening died.
        std::function<void()> then;
        bool otherUsers;
        bool underWay;
        // What the opening's own cause says, before the copies are named.
        const char* cause;
        Next next;
    } cases[] = {
        {"the planning's own journal", firstWrite.database, firstWrite.journal, {}, false, false, nullptr, Next::Loads},
        {"another file's journal, the planning left unreadable",
         first,
         strangersJournal,
         {},
         false,
         false,
         nullptr,
         Next::PutBack},
        {"another file's journal, then a later revision of the planning written into it", first, strangersJournal,
         [&] { writeBytes(file(), later); }, false, false, nullptr, Next::Loads},
        {"the planning's own journal, then an older revision of the planning written into it", laterWrite.database,
         laterWrite.journal, [&] { writeBytes(file(), first); }, false, false, nullptr, Next::LoadsBesideThem},
        {"another file's journal, then a sibling made by Save As opened before the planning", first, strangersJournal,
         [&] {
             writeBytes(sibling, first);
             const auto siblingProgress = std::make_shared<LoadingTest::RecordingProgress>();
             EXPECT_TRUE(Loading::load(QString::fromStdString(sibling.string()), document, siblingProgress))
                 << siblingProgress->getErrorMessage().toStdString();
             document.setClosed();
             fs::remove(sibling);
         },
         false, false, nullptr, Next::PutBack},
        {"another file's journal, then a file that does not open saved over the planning", first, strangersJournal,
         [&] {
             const fs::path save = project.folder().file(".save.vantorel");
             writeBytes(save, "no planning");
             fs::rename(save, file());
         },
         false, false, "The file %1 is not a planning file, or it was encrypted with another key.",
         Next::FailsNamingThem},
        {"another user's copies, the planning left unreadable",
         first,
         strangersJournal,
         {},
         true,
         false,
         "The planning %1 cannot be read.",
         Next::FailsNamingThem},
        {"the planning's own journal, the opening under way",
         firstWrite.database,
         firstWrite.journal,
         {},
         false,
         true,
         nullptr,
         Next::Loads},
        {"another file's journal, the opening under way",
         first,
         strangersJournal,
         {},
         false,
         true,
         nullptr,
         Next::PutBack},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, c.otherUsers))
            continue;
        SCOPED_TRACE(c.name);
        for (const QString& name : entries())
            fs::remove(project.folder().file(name.toStdString()));
        writeBytes(file(), c.planning);
        writeBytes(journal(), c.journal);
        StoppedOpening opening(project.path());
        ASSERT_TRUE(opening.opened());
        const std::vector<fs::path> copies = keptCopies();
        if (copies[0].empty() || copies[1].empty()) {
            ADD_FAILURE() << "the opening made no copies";
            continue;
        }
        EXPECT_TRUE(c.planning == bytesOf(copies[0]));
        EXPECT_TRUE(c.journal == bytesOf(copies[1]));
        if (c.otherUsers) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(copies[0]));
            ASSERT_TRUE(TestSupport::giveToAnotherUser(copies[1]));
        }
        const auto openAgain = [&](std::chrono::milliseconds patience) {
            const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
            Loading::internal::RecoveryOptions options;
            options.lockPatience = patience;
            const bool loaded = Loading::internal::load(project.path(), document, caseProgress,
                                                        &Loading::internal::createDocumentBuilder, options);
            document.setClosed();
            return std::make_pair(loaded, caseProgress->getErrorMessage());
        };
        if (c.underWay) {
            const std::vector<TestSupport::EntryState> before{
                TestSupport::stateOf(file()), TestSupport::stateOf(journal()), TestSupport::stateOf(copies[0]),
                TestSupport::stateOf(copies[1])};
            const auto waited = openAgain(std::chrono::milliseconds(300));
            EXPECT_FALSE(waited.first);
            EXPECT_EQ(QStringLiteral("Another program holds the planning %1 (for example while opening or saving it). "
                                     "Try again when it has released it.")
                          .arg(project.path())
                          .toStdString(),
                      waited.second.toStdString());
            EXPECT_TRUE((before == std::vector<TestSupport::EntryState>{TestSupport::stateOf(file()),
                                                                        TestSupport::stateOf(journal()),
                                                                        TestSupport::stateOf(copies[0]),
                                                                        TestSupport::stateOf(copies[1])}))
                << "nothing of the opening under way is touched";
        }
        opening.kill();
        if (c.then)
            c.then();
        const std::vector<TestSupport::EntryState> left{TestSupport::stateOf(file()), TestSupport::stateOf(copies[0]),
                                                        TestSupport::stateOf(copies[1])};

        const auto next = openAgain(std::chrono::seconds(30));
        EXPECT_EQ(c.next == Next::Loads || c.next == Next::LoadsBesideThem, next.first);
        switch (c.next) {
        case Next::Loads:
            EXPECT_EQ(QStringList{"planning.vantorel"}, entries()) << "the copies go";
            break;
        case Next::PutBack:
            EXPECT_EQ(putBack.toStdString(), next.second.toStdString());
            EXPECT_TRUE(c.planning == bytesOf(file())) << "the planning as it was";
            EXPECT_TRUE(c.journal == bytesOf(journal())) << "the journal as it was";
            EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries()) << "the copies go";
            break;
        case Next::LoadsBesideThem:
        case Next::FailsNamingThem:
            EXPECT_TRUE(left[0] == TestSupport::stateOf(file())) << "the planning is left as it was";
            EXPECT_TRUE(left[1] == TestSupport::stateOf(copies[0])) << "the planning's copy is kept as it was";
            EXPECT_TRUE(left[2] == TestSupport::stateOf(copies[1])) << "the journal's copy is kept as it was";
            break;
        }
        if (c.next == Next::FailsNamingThem) {
            EXPECT_EQ((QString::fromLatin1(c.cause).arg(project.path()) +
                       QStringLiteral(" An earlier opening kept the planning as it was in %1 and the unfinished "
                                      "change that lay beside it in %2.")
                           .arg(QString::fromStdString(copies[0].string()), QString::fromStdString(copies[1].string())))
                          .toStdString(),
                      next.second.toStdString());
        }
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// Another program holding the planning (saving it, or putting it back in its own opening) makes an opening wait before
// it looks for a journal, and the progress says so: the opening goes on once the planning is released, stops at once
// when cancelled, and gives up after its patience, naming the planning. The opening itself holds the planning only
// while its recovery runs, so that no save or other recovery meets it, and lets go at once otherwise.
TEST_F(OpenedFile, AnOpeningWaitsVisiblyForAnotherProgramThatHoldsThePlanning)
{
    const QString waiting = QStringLiteral("Waiting for another program that holds the planning %1 (for example while "
                                           "opening or saving it)...")
                                .arg(project.path());
    const auto heldByAnother = [this] {
        return Utilities::PlanningLock::acquire(project.path(), std::chrono::milliseconds(0), {}).state() ==
               Utilities::PlanningLock::State::Busy;
    };
    enum class Then
    {
        Released,
        Cancelled,
        HeldOn,
    };
    for (const Then then : {Then::Released, Then::Cancelled, Then::HeldOn}) {
        SCOPED_TRACE(then == Then::Released ? "released" : then == Then::Cancelled ? "cancelled" : "held on");
        auto other = std::make_unique<Utilities::PlanningLock>(
            Utilities::PlanningLock::acquire(project.path(), std::chrono::milliseconds(0), {}));
        ASSERT_EQ(Utilities::PlanningLock::State::Held, other->state());
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
        Loading::internal::RecoveryOptions options;
        options.lockPatience = then == Then::HeldOn ? std::chrono::milliseconds(300) : std::chrono::seconds(60);
        bool heldWhileLoading = true;
        std::future<bool> opening = std::async(std::launch::async, [&] {
            return Loading::internal::load(
                project.path(), document, caseProgress,
                [&](Model::Document& target, const QString& path, std::shared_ptr<Loading::Context> context) {
                    heldWhileLoading = heldByAnother();
                    return Loading::internal::createDocumentBuilder(target, path, std::move(context));
                },
                options);
        });
        if (then != Then::HeldOn) {
            while (caseProgress->getDescription() != waiting &&
                   opening.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            }
            EXPECT_EQ(waiting.toStdString(), caseProgress->getDescription().toStdString());
            if (then == Then::Released)
                other.reset();
            else
                caseProgress->setCanceled(true);
        }
        const bool loaded = opening.get();
        document.setClosed();
        EXPECT_EQ(then == Then::Released, loaded) << caseProgress->getErrorMessage().toStdString();
        if (then == Then::Released) {
            EXPECT_FALSE(heldWhileLoading) << "nothing to put back: the planning is let go before it loads";
            EXPECT_EQ("Reading the planning...", caseProgress->getDescription().toStdString());
        }
        EXPECT_EQ(then == Then::HeldOn ? QStringLiteral("Another program holds the planning %1 (for example while "
                                                        "opening or saving it). Try again when it has released it.")
                                             .arg(project.path())
                                             .toStdString()
                                       : std::string(),
                  caseProgress->getErrorMessage().toStdString());
    }

    // Over a journal, held from the look until the recovery is over.
    interruptOwnWrite();
    bool heldWhileRecovering = false;
    EXPECT_TRUE(Loading::internal::load(
        project.path(), document, progress,
        [&](Model::Document& target, const QString& path, std::shared_ptr<Loading::Context> context) {
            heldWhileRecovering = heldByAnother();
            return Loading::internal::createDocumentBuilder(target, path, std::move(context));
        }))
        << progress->getErrorMessage().toStdString();
    document.setClosed();
    EXPECT_TRUE(heldWhileRecovering);
    EXPECT_FALSE(heldByAnother()) << "let go once the recovery is over";
}

// An opening in another process that kills itself at a step of its put-back ("kill" of the opening helper); what it
// printed, empty where it died as asked.
QString openAndKillAt(const QString& planning, const char* step, int count, const char* links)
{
    QProcess opening;
    opening.start(QStringLiteral(LOADING_OPENING_HELPER),
                  {QStringLiteral("kill"), QString::fromLatin1(step), QString::number(count),
                   QString::fromLatin1(links), planning});
    if (!opening.waitForFinished(120000))
        return QStringLiteral("did not end");
    const QString printed = QString::fromUtf8(opening.readAllStandardOutput()).trimmed();
    if (printed.isEmpty() && opening.exitStatus() != QProcess::CrashExit)
        return QStringLiteral("ended without dying");
    return printed;
}

// An opening killed at any step of putting the planning and another file's journal back (a crash, a power cut, a kill)
// leaves their copies: the next opening finishes the put-back from them, through the planning's own descriptor and
// without replacing anything at the journal's name, also where /proc is hidden or the file system keeps no hard
// links, and also where that opening is killed in turn. It then fails over the journal as any opening does, with the
// same true message, and the planning opens as it was saved once the journal is moved away.
TEST_F(OpenedFile, AnOpeningKilledAtAnyStepOfItsPutBackIsFinishedByTheNextOpening)
{
    // Larger than a few chunks of the write-back.
    const std::string planningBytes = saveLarger(3500000);
    const std::string strangersJournal = OpenedFile::strangersJournal();
    const QString putBack = bothPutBack();
    struct Kill
    {
        const char* step;
        int count;
        const char* links;
    };
    const struct
    {
        const char* name;
        // The openings that die, one after the other.
        std::vector<Kill> kills;
    } cases[] = {
        {"once the load failed", {{"restoring", 1, "links"}}},
        {"once the journal is linked back", {{"journal-linked", 1, "links"}}},
        {"once the planning is cut to its length", {{"planning-truncated", 1, "links"}}},
        {"in the middle of the planning's bytes", {{"planning-chunk", 2, "links"}}},
        {"once the planning is written back", {{"planning-written", 1, "links"}}},
        {"once the journal's copy is removed", {{"journal-copy-removed", 1, "links"}}},
        {"once the planning's copy is removed", {{"planning-copy-removed", 1, "links"}}},
        {"/proc hidden, once the journal's body is written", {{"journal-body-written", 1, "proc-hidden"}}},
        {"/proc hidden, once the journal's body is on the disk", {{"journal-body-synced", 1, "proc-hidden"}}},
        {"/proc hidden, once the journal's header is written", {{"journal-header-written", 1, "proc-hidden"}}},
        {"/proc hidden, once the journal is written anew", {{"journal-written", 1, "proc-hidden"}}},
        {"/proc hidden, in the middle of the planning's bytes", {{"planning-chunk", 3, "proc-hidden"}}},
        {"/proc hidden, once the journal's copy is removed", {{"journal-copy-removed", 1, "proc-hidden"}}},
        {"no hard links, once the load failed", {{"restoring", 1, "no-links"}}},
        {"no hard links, once the journal's body is written", {{"journal-body-written", 1, "no-links"}}},
        {"no hard links, once the journal's header is written", {{"journal-header-written", 1, "no-links"}}},
        {"no hard links, in the middle of the planning's bytes", {{"planning-chunk", 2, "no-links"}}},
        {"no hard links, once the planning is written back", {{"planning-written", 1, "no-links"}}},
        {"in the middle of the planning's bytes, and the next opening there too",
         {{"planning-chunk", 2, "links"}, {"planning-chunk", 2, "links"}}},
        {"/proc hidden, once the journal's body is written, and the next opening once its header is",
         {{"journal-body-written", 1, "proc-hidden"}, {"journal-header-written", 1, "proc-hidden"}}},
        {"no hard links, once the planning is cut, and the next opening once the journal's body is written",
         {{"planning-truncated", 1, "no-links"}, {"journal-body-written", 1, "no-links"}}},
    };
    std::vector<std::string> unconfined;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : entries())
            fs::remove(project.folder().file(name.toStdString()));
        writeBytes(file(), planningBytes);
        writeBytes(journal(), strangersJournal);
        bool confined = true;
        for (const Kill& kill : c.kills) {
            const QString printed = openAndKillAt(project.path(), kill.step, kill.count, kill.links);
            confined = printed != QLatin1String("unconfined");
            if (!confined)
                break;
            EXPECT_TRUE(printed.isEmpty()) << kill.step << ": " << printed.toStdString();
        }
        if (!confined) {
            unconfined.push_back(c.name);
            continue;
        }

        const auto next = std::make_shared<LoadingTest::RecordingProgress>();
        EXPECT_FALSE(Loading::load(project.path(), document, next));
        document.setClosed();
        EXPECT_EQ(putBack.toStdString(), next->getErrorMessage().toStdString());
        EXPECT_TRUE(planningBytes == bytesOf(file())) << "the planning as it was saved";
        EXPECT_TRUE(strangersJournal == bytesOf(journal())) << "the journal as it was";
        EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries()) << "no copy is left";

        std::error_code movedAway;
        fs::rename(journal(), project.folder().file("moved-journal"), movedAway);
        const auto moved = std::make_shared<LoadingTest::RecordingProgress>();
        EXPECT_TRUE(Loading::load(project.path(), document, moved)) << moved->getErrorMessage().toStdString();
        EXPECT_EQ(QString::fromStdString(head.ToString()), document.getStoredRevision());
        document.setClosed();
    }
    if (!unconfined.empty())
        GTEST_SKIP() << "no system call filter here for: " << unconfined.front();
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

// Two programs opening one planning beside another file's journal within moments of each other (two colleagues, or one
// user twice): one recovery of the planning runs at a time, the other opening waiting for it, so neither copies,
// rolls or puts back what the other is rewriting. Both say what is true, and the planning always opens as it was saved
// once the journal is moved away.
TEST_F(OpenedFile, TwoOpeningsOfOnePlanningAtOnceNeverDestroyIt)
{
    const std::string planningBytes = saveLarger(2000000);
    const std::string strangersJournal = OpenedFile::strangersJournal();
    const QString putBack = bothPutBack();
    const fs::path movedJournal = project.folder().file("moved-journal");
    RacingOpening first(project.path());
    RacingOpening second(project.path());
    constexpr int kRoundsPerTiming = 8;
    int rounds = 0;
    std::vector<std::string> faults;
    // How long after the first the second opening starts.
    for (const int delay : {0, 1, 5, 20, 50, 100, 200}) {
        for (int round = 0; round < kRoundsPerTiming; ++round) {
            ++rounds;
            for (const QString& name : entries())
                fs::remove_all(project.folder().file(name.toStdString()));
            writeBytes(file(), planningBytes);
            writeBytes(journal(), strangersJournal);

            first.go();
            if (delay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            second.go();
            const QString said[] = {first.result(), second.result()};
            std::string fault;
            for (const QString& message : said) {
                if (message != putBack)
                    fault += " an opening said: " + message.toStdString() + ";";
            }
            if (planningBytes != bytesOf(file()))
                fault += " the planning is not as it was saved;";
            if (strangersJournal != bytesOf(journal()))
                fault += " the journal is not as it was;";
            if (entries() != QStringList{"planning.vantorel", "planning.vantorel-journal"})
                fault += " the folder holds " + entries().join(QLatin1Char(' ')).toStdString() + ";";
            std::error_code movedAway;
            fs::rename(journal(), movedJournal, movedAway);
            const auto moved = std::make_shared<LoadingTest::RecordingProgress>();
            if (!Loading::load(project.path(), document, moved) ||
                document.getStoredRevision() != QString::fromStdString(head.ToString()))
                fault += " once the journal is moved away the planning does not open as saved: " +
                         moved->getErrorMessage().toStdString();
            document.setClosed();
            if (!fault.empty())
                faults.push_back("the second " + std::to_string(delay) + " ms after the first:" + fault);
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << rounds << " rounds went wrong, the first: "
                                << (faults.empty() ? std::string() : faults.front());
}

// Nothing but a regular file is taken for a copy or a journal: a pipe at such a name, which a colleague who may write
// the folder can put there, is refused at once with a cause naming it, or left alone, and so is a link; the opening
// never blocks on one.
TEST_F(OpenedFile, APipeOrLinkAtTheJournalsOrTheCopiesNamesIsRefusedAtOnceOrLeftAlone)
{
    const fs::path copy = project.folder().file(".0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0.rollback");
    const fs::path journalCopy = copy.string() + "-journal";
    const std::string planningBytes = bytesOf(file());
    const std::string ownJournal = TestSupport::interruptWrite(file()).journal;
    const auto pipeAt = [](const fs::path& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644)); };
    const struct
    {
        const char* name;
        std::function<void()> plant;
        bool planningLoads;
        // The cause for the user where the opening fails on what was planted.
        const char* cause;
    } cases[] = {
        {"a pipe at the journal's name", [&] { pipeAt(journal()); }, true,
         "%1 beside the planning is not a file that this program can use."},
        {"pipes at a copy's names beside a planning that opens",
         [&] {
             pipeAt(copy);
             pipeAt(journalCopy);
         },
         true, nullptr},
        {"pipes at a copy's names beside a planning that does not open",
         [&] {
             pipeAt(copy);
             pipeAt(journalCopy);
         },
         false, nullptr},
        {"links at a copy's names to the planning beside a planning that opens",
         [&] {
             fs::create_symlink(file(), copy);
             fs::create_symlink(file(), journalCopy);
         },
         true, nullptr},
        {"links at a copy's names to the planning beside a planning that does not open",
         [&] {
             fs::create_symlink(file(), copy);
             fs::create_symlink(file(), journalCopy);
         },
         false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : entries())
            fs::remove(project.folder().file(name.toStdString()));
        writeBytes(file(), c.planningLoads ? planningBytes : std::string("no planning"));
        c.plant();
        const QStringList planted = entries();
        const std::vector<TestSupport::EntryState> before{TestSupport::stateOf(journal()), TestSupport::stateOf(copy),
                                                          TestSupport::stateOf(journalCopy)};
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();

        const bool loaded = Loading::load(project.path(), document, caseProgress);
        document.setClosed();
        EXPECT_EQ(c.planningLoads && !c.cause, loaded);
        if (c.cause) {
            EXPECT_EQ(QString::fromLatin1(c.cause).arg(QString::fromStdString(journal().string())).toStdString(),
                      caseProgress->getErrorMessage().toStdString());
        }
        EXPECT_FALSE(caseProgress->getErrorMessage().contains(QStringLiteral(".rollback")))
            << caseProgress->getErrorMessage().toStdString();
        EXPECT_EQ(planted, entries());
        EXPECT_TRUE(before[0] == TestSupport::stateOf(journal()));
        EXPECT_TRUE(before[1] == TestSupport::stateOf(copy));
        EXPECT_TRUE(before[2] == TestSupport::stateOf(journalCopy));
    }

    // Swapped in for the planning after the opening looked at it, a pipe at its name does not hold the recovery up.
    for (const QString& name : entries())
        fs::remove(project.folder().file(name.toStdString()));
    pipeAt(file());
    writeBytes(journal(), ownJournal);
    QString error;
    EXPECT_FALSE(
        Loading::internal::JournalRecovery::prepare(project.path(), Loading::internal::RecoveryOptions(), error));
    EXPECT_EQ(QStringLiteral("%1 is not a regular file.").arg(project.path()).toStdString(), error.toStdString());
    EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries()) << "no copy is left";
}

// File access of the calling thread checked as another user's while it lives (its file system ids: the opening's
// checks all run on the calling thread); root only.
class ActingAsAnotherUser
{
public:
    ActingAsAnotherUser()
        : m_group(::setfsgid(TestSupport::anotherGroupId())), m_user(::setfsuid(TestSupport::anotherUserId()))
    {
    }
    ~ActingAsAnotherUser()
    {
        ::setfsuid(m_user);
        ::setfsgid(m_group);
    }
    ActingAsAnotherUser(const ActingAsAnotherUser&) = delete;
    ActingAsAnotherUser& operator=(const ActingAsAnotherUser&) = delete;

    // Asking with an id that cannot be set tells the current one.
    bool isActing() const
    {
        return ::setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(TestSupport::anotherUserId());
    }

private:
    int m_group;
    int m_user;
};

// An opener who may write the folder but not the planning (a colleague's, readable by all) cannot have the journal
// rolled back into it: the opening is refused before any copy is made, and the message names the journal to move
// away.
TEST_F(OpenedFile, AnOpenerWhoMayNotWriteThePlanningGetsNoCopiesAndIsToldToMoveTheJournal)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user (setfsuid)";
    interruptOwnWrite();
    TestSupport::setModeOf(project.folder().path(), 0777);
    TestSupport::setModeOf(file(), 0644);
    const ActingAsAnotherUser colleague;
    ASSERT_TRUE(colleague.isActing());
    if (!std::ifstream(file()).is_open())
        GTEST_SKIP() << "the temporary folder's parents are closed to other users";

    EXPECT_FALSE(load());
    EXPECT_EQ(
        QStringLiteral("%1 beside the planning holds an unfinished change, which opening the planning would "
                       "apply to it, and the planning %2 cannot be written: %3. Move %1 away to open the "
                       "planning.")
            .arg(QString::fromStdString(journal().string()), project.path(), Utilities::describeSystemError(EACCES))
            .toStdString(),
        progress->getErrorMessage().toStdString());
    EXPECT_EQ("planning.vantorel planning.vantorel-journal", entries().join(' ').toStdString()) << "no copy is made";
    EXPECT_TRUE(interrupted.database == bytesOf(file())) << "the planning is left as it was";
    EXPECT_TRUE(interrupted.journal == bytesOf(journal())) << "the journal is left as it was";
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
