// What an opening over the journal of an unfinished write tells the user, and what it advises: only what is true and
// what the user can follow.
#include "ProjectFixture.h"
#include "RecordingProgress.h"
#include "TestBuilders.h"

#include "Loading/Context.h"
#include "Loading/ErrorCodes.h"
#include "Loading/Loading.h"
#include "Loading/internal/LoadProcedure.h"
#include "Loading/internal/OpeningOptions.h"

#include "Model/Document.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Utilities/SystemErrors.h"
#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/InterruptedWrite.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/StoredPlanning.h"
#include "testsupport/TempDir.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/FragmentBuilder.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string adviceBytesOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void adviceWrite(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

QString adviceShown(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Every entry in the folder and below it; not the folder's own state, whose times change with any entry made in it.
std::map<std::string, TestSupport::EntryState> adviceStatesIn(const fs::path& folder)
{
    std::map<std::string, TestSupport::EntryState> states = TestSupport::statesOf(folder);
    states.erase(folder.string());
    return states;
}

// The parts of its own that a version saves after its patient: more than a page of the database holds, so that its
// revision lies on another page than its patient.
constexpr int kVersionParts = 10;

// A planning file and the head that its own opening reads.
struct PlanningVersion
{
    std::string bytes;
    std::string head;
};

// Another version of the planning: its bytes, saved once more with the patient renamed, as a copy saved elsewhere is,
// with content of its own after the patient, as a save's large content follows the objects it changes.
PlanningVersion versionOf(const std::string& bytes, const std::string& patientName)
{
    TestSupport::TempDir scratch("vek-loading-version");
    const fs::path path = scratch.file("version.vantorel");
    adviceWrite(path, bytes);
    auto store = std::make_shared<vek::SQLite3FragmentStore>(
        path.string(), scratch.path().string() + "/", vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()),
        vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    TestSupport::ProjectFileWriter writer(store);
    writer.index() = vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store)).GetHead().GetIndex();
    vantorel::Patient patient = TestSupport::makePatient(TestSupport::idNumber(1));
    patient.Name = patientName;
    writer.addObject(patient);
    for (int part = 0; part < kVersionParts; ++part) {
        std::string content(6000, '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>(((i + 7919u * unsigned(part)) * 2654435761u + patientName.size()) >> 13);
        writer.addFragment(patientName + " part " + std::to_string(part), content, "application/octet-stream", false);
    }
    const std::string head = writer.commit().GetId().ToString();
    store.reset();
    return PlanningVersion{adviceBytesOf(path), head};
}

// The planning's bytes as another program's finished write through the planning's store changes them.
std::string changedThroughStore(const std::string& bytes, const std::function<void(vek::SQLite3FragmentStore&)>& change)
{
    TestSupport::TempDir scratch("vek-loading-changed");
    const fs::path path = scratch.file("changed.vantorel");
    adviceWrite(path, bytes);
    // Held by a shared pointer, as a store's builders need.
    auto store = std::make_shared<vek::SQLite3FragmentStore>(
        path.string(), scratch.path().string() + "/", vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()),
        vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    change(*store);
    store.reset();
    return adviceBytesOf(path);
}

// A fragment that no revision names: the planning opens as it did.
void addStrayFragment(vek::SQLite3FragmentStore& store, const std::string& mimeType, const std::string& content)
{
    vek::FragmentBuilder builder = store.AddFragment(mimeType);
    builder.GetOutputStream() << content;
    builder.Bake();
}

// The mark that earlier builds gave the copies of a planning of that file name.
std::string earlierBuildsMarkOf(const std::string& fileName)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(fileName), QCryptographicHash::Sha256)
        .toHex()
        .left(16)
        .toStdString();
}

class RecoveryAdvice : public testing::Test
{
protected:
    RecoveryAdvice()
    {
        stored.add(TestSupport::makePatient(TestSupport::idNumber(1)));
        stored.finish();
        head = project.open()->projectLog->GetHead().GetId().ToString();
        saved = adviceBytesOf(file());
    }
    ~RecoveryAdvice() override
    {
        document.setClosed();
        TestSupport::setModeOf(folder(), 0755);
    }

    fs::path file() const { return project.path().toStdString(); }
    fs::path journal() const { return file().string() + "-journal"; }
    fs::path folder() const { return project.folder().path(); }
    QStringList entries() const
    {
        return QDir(adviceShown(folder()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    void clearFolder() const
    {
        TestSupport::setModeOf(folder(), 0755);
        for (const QString& name : entries())
            fs::remove_all(project.folder().file(name.toStdString()));
    }
    // The planning with its own unfinished write's journal beside it: rolled back, it opens; without the journal it
    // does not.
    void interruptOwnWrite()
    {
        adviceWrite(file(), saved);
        const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
        adviceWrite(file(), own.database);
        adviceWrite(journal(), own.journal);
        TestSupport::setModeOf(file(), 0644);
        TestSupport::setModeOf(journal(), 0644);
    }
    // The journal of an unfinished write into another planning.
    static std::string strangersJournal()
    {
        LoadingTest::ProjectFixture stranger("stranger.vantorel");
        stranger.commit();
        return TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    }
    // The head of the planning at its name as a plain opening finds it; empty where it does not open.
    static std::string openedHead(const QString& path)
    {
        Model::Document reader;
        const bool loaded = Loading::load(path, reader, std::make_shared<LoadingTest::RecordingProgress>());
        const std::string read = loaded ? reader.getStoredRevision().toStdString() : std::string();
        reader.setClosed();
        return read;
    }
    // Whether another user reaches the planning through the folders above the test's own.
    bool othersReachThePlanning() const
    {
        const TestSupport::ActingAsAnotherUser colleague;
        return colleague.isActing() && std::ifstream(file()).is_open();
    }

    // Fails the build of the planning read with the change applied, with the cause given, and builds the planning as
    // it is without it, whose document the opening builds from a copy of its own.
    Loading::internal::DocumentBuilderFactory failingWithTheChange(const QString& cause) const
    {
        return [this, cause](Model::Document& built, const QString& path, std::shared_ptr<Loading::Context> context) {
            if (path != project.path())
                return Loading::internal::createDocumentBuilder(built, path, context);
            auto builder = LoadingTest::FakeBuilder::create(context);
            builder->onBuild = [progress = context->progress, cause] {
                progress->setErrorCode(Loading::VariableSliceDistance);
                progress->setErrorMessage(cause);
                return false;
            };
            return std::shared_ptr<Loading::Builders::Builder>(builder);
        };
    }

    QString advisedAway() const
    {
        return QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                              "applied to it: the change may belong to another file. Neither file was changed; move %2 "
                              "away to open the planning.")
            .arg(project.path(), adviceShown(journal()));
    }

    LoadingTest::ProjectFixture project;
    TestSupport::PlanningWriter stored{project.writer()};
    std::string head;
    std::string saved;
    Model::Document document;
};

// A journal beside the planning that the opener may not read (a colleague's, closed to others, or one closed to
// everybody) may hold a change of the planning, and no other program is involved: the opening says that it cannot read
// it, not that another program holds the planning, and changes nothing in the folder.
TEST_F(RecoveryAdvice, AJournalTheOpenerMayNotReadIsNamedAsUnreadableAndNothingChanges)
{
    const struct
    {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        // Of a group that is none of this process's, which keeps its groups while it acts as the colleague.
        {"a colleague's journal, closed to others",
         [this] {
             ASSERT_EQ(0, ::chown(journal().c_str(), 0, TestSupport::anotherGroupId() + 1));
             TestSupport::setModeOf(journal(), 0660);
         }},
        {"the opener's own journal, closed to everybody",
         [this] {
             ASSERT_TRUE(TestSupport::giveToAnotherUser(journal()));
             TestSupport::setModeOf(journal(), 0000);
         }},
    };
    const std::string cause = "The planning %1 cannot be opened: %2 beside it, which may hold an unfinished change of "
                              "the planning, cannot be read: " +
                              Utilities::describeSystemError(EACCES).toStdString() + ".";
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, true))
            continue;
        SCOPED_TRACE(c.name);
        clearFolder();
        interruptOwnWrite();
        c.close();
        if (!othersReachThePlanning())
            GTEST_SKIP() << "the temporary folder's parents are closed to other users";
        const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();
        bool loaded = false;
        {
            const TestSupport::ActingAsAnotherUser colleague;
            loaded = Loading::load(project.path(), document, progress);
        }
        document.setClosed();

        EXPECT_FALSE(loaded);
        EXPECT_EQ(QString::fromStdString(cause).arg(project.path(), adviceShown(journal())).toStdString(),
                  progress->getErrorMessage().toStdString());
        EXPECT_EQ(Loading::Refused, progress->getErrorCode());
        EXPECT_TRUE(before == adviceStatesIn(folder())) << "nothing in the folder changes";
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// An opening that waits for the planning's lock looks for the journal again once it has the lock: where the program
// that held it recovered the planning meanwhile, the opening opens the planning as it is now, also for a reader who
// could not recover it. Once the wait is over, the progress no longer says that it waits.
TEST_F(RecoveryAdvice, AnOpeningThatWaitedForTheLockLooksAgainAndStopsSayingThatItWaits)
{
    const QString waiting = QStringLiteral("Waiting for another program that holds the planning %1 (for example while "
                                           "opening or saving it)...")
                                .arg(project.path());
    const QString reading = QStringLiteral("Reading the planning...");
    const struct
    {
        const char* name;
        // A reader of a planning in a folder that only root may write: it cannot recover the planning itself.
        bool reader;
        bool recoveredMeanwhile;
    } cases[] = {
        {"a reader, while the holder recovers the planning", true, true},
        {"the owner, while the holder leaves it as it is", false, false},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, c.reader))
            continue;
        SCOPED_TRACE(c.name);
        clearFolder();
        interruptOwnWrite();
        if (c.reader && !othersReachThePlanning())
            GTEST_SKIP() << "the temporary folder's parents are closed to other users";
        const int holder = ::open(file().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_LE(0, holder);
        ASSERT_EQ(0, ::flock(holder, LOCK_EX | LOCK_NB));
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();
        Loading::internal::OpeningOptions options;
        options.lockPatience = std::chrono::seconds(60);
        bool locked = false;
        QString describedWhenLocked;
        options.step = [&](Loading::internal::RecoveryStep step) {
            if (step != Loading::internal::RecoveryStep::Locked)
                return;
            locked = true;
            describedWhenLocked = progress->getDescription();
        };
        std::future<bool> opening = std::async(std::launch::async, [&] {
            std::unique_ptr<TestSupport::ActingAsAnotherUser> colleague;
            if (c.reader)
                colleague = std::make_unique<TestSupport::ActingAsAnotherUser>();
            return Loading::internal::load(project.path(), document, progress,
                                           &Loading::internal::createDocumentBuilder, options);
        });
        while (progress->getDescription() != waiting &&
               opening.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        }
        EXPECT_EQ(waiting.toStdString(), progress->getDescription().toStdString());
        if (c.recoveredMeanwhile) {
            // As a recovering program ends: the recovered planning takes the name, then the journal goes.
            const fs::path recovered = project.folder().file("recovered");
            adviceWrite(recovered, saved);
            TestSupport::setModeOf(recovered, 0644);
            fs::rename(recovered, file());
            fs::remove(journal());
        }
        ::close(holder);
        const bool loaded = opening.get();
        const std::string read = document.getStoredRevision().toStdString();
        document.setClosed();

        EXPECT_TRUE(loaded) << progress->getErrorMessage().toStdString();
        EXPECT_EQ(head, read);
        EXPECT_EQ(QStringList{"planning.vantorel"}, entries());
        EXPECT_EQ(!c.recoveredMeanwhile, locked) << "a recovery goes on only where the journal is still there";
        if (locked) {
            EXPECT_EQ(reading.toStdString(), describedWhenLocked.toStdString());
        }
        EXPECT_EQ(reading.toStdString(), progress->getDescription().toStdString());
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// The planning's name that another program changes while the opening takes the lock: a planning moved away is said to
// be gone, with no advice about the journal; another planning put at the name is neither recovered nor replaced, and
// the opening says what happened. Nothing is copied, and the journal stays; also where the file system keeps no locks.
TEST_F(RecoveryAdvice, APlanningMovedOrReplacedWhileTheOpeningTookTheLockIsNotRecovered)
{
    LoadingTest::ProjectFixture other("other.vantorel");
    other.commit();
    const std::string othersBytes = adviceBytesOf(other.path().toStdString());
    const fs::path moved = project.folder().file("moved.vantorel");
    const fs::path incoming = project.folder().file("incoming.vantorel");
    const struct
    {
        const char* name;
        std::function<void()> stage;
        QString cause;
    } cases[] = {
        {"moved away", [&] { fs::rename(file(), moved); },
         QStringLiteral("The file %1 does not exist.").arg(project.path())},
        {"another planning renamed onto its name", [&] { fs::rename(incoming, file()); },
         QStringLiteral("The planning %1 was replaced by another program while it opened. Open it again.")
             .arg(project.path())},
    };
    for (const auto& c : cases) {
        for (const bool locks : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (locks ? "" : ", on a file system that keeps no locks"));
            clearFolder();
            interruptOwnWrite();
            adviceWrite(incoming, othersBytes);
            const TestSupport::EntryState planningBefore = TestSupport::stateOf(file());
            const TestSupport::EntryState incomingBefore = TestSupport::stateOf(incoming);
            const TestSupport::EntryState journalBefore = TestSupport::stateOf(journal());
            std::vector<Loading::internal::RecoveryStep> steps;
            Loading::internal::OpeningOptions options;
            if (!locks)
                options.lockFile = [](int) { return ENOLCK; };
            options.step = [&](Loading::internal::RecoveryStep step) {
                steps.push_back(step);
                if (step == Loading::internal::RecoveryStep::Locked)
                    c.stage();
            };
            const auto progress = std::make_shared<LoadingTest::RecordingProgress>();

            EXPECT_FALSE(Loading::internal::load(project.path(), document, progress,
                                                 &Loading::internal::createDocumentBuilder, options));
            document.setClosed();
            EXPECT_EQ(c.cause.toStdString(), progress->getErrorMessage().toStdString());
            EXPECT_EQ(Loading::Refused, progress->getErrorCode());
            EXPECT_EQ(std::vector<Loading::internal::RecoveryStep>{Loading::internal::RecoveryStep::Locked}, steps)
                << "nothing is copied";
            EXPECT_TRUE(journalBefore == TestSupport::stateOf(journal())) << "the journal stays";
            if (fs::exists(moved)) {
                EXPECT_TRUE(planningBefore == TestSupport::stateOf(moved)) << "the planning moved is as it was";
            } else {
                EXPECT_TRUE(incomingBefore == TestSupport::stateOf(file())) << "the other planning stays at the name";
                EXPECT_EQ(othersBytes, adviceBytesOf(file()));
            }
        }
    }
}

// A document that cannot be built from a planning whose journal rolled back into a copy that opens fails with the
// build's own code and cause: the journal is not blamed, and it is advised away only where the planning opens without
// it. The planning and its journal stay as they were.
TEST_F(RecoveryAdvice, ABuildThatFailsAfterTheRollKeepsTheBuildersCodeAndCause)
{
    const QString builderCause = QStringLiteral("The slices of the scan are not evenly spaced.");
    const Loading::internal::DocumentBuilderFactory failing = failingWithTheChange(builderCause);
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    const QString shownJournal = adviceShown(journal());
    const struct
    {
        const char* name;
        // The planning's bytes beside its own journal.
        std::string planning;
        QString kept;
    } cases[] = {
        {"a planning that does not open without its journal", own.database,
         QStringLiteral("The planning was read with the unfinished change that %1 beside it holds applied to it; "
                        "neither file was changed.")
             .arg(shownJournal)},
        {"a planning that opens without its journal", saved,
         QStringLiteral("The planning was read with the unfinished change that %1 beside it holds applied to it; "
                        "neither file was changed. Without that change the planning opens: move %1 away to open it "
                        "so.")
             .arg(shownJournal)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        adviceWrite(file(), c.planning);
        adviceWrite(journal(), own.journal);
        const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();

        EXPECT_FALSE(Loading::internal::load(project.path(), document, progress, failing));
        document.setClosed();
        EXPECT_EQ(Loading::VariableSliceDistance, progress->getErrorCode());
        EXPECT_EQ((builderCause + QLatin1Char(' ') + c.kept).toStdString(), progress->getErrorMessage().toStdString());
        EXPECT_TRUE(before == adviceStatesIn(folder())) << "both files stay as they were, and nothing is left";
    }
}

// A journal is rolled back into the version of the planning whose write left it; beside another version that differs
// from it in pages the journal does not hold (a sibling saved elsewhere from the same parent, a later or an earlier
// save of the same planning) the opening refuses the planning, changes neither file and advises moving the journal
// away, which, followed, opens the version at the name. The planning's own journal still recovers it, also where the
// write had grown the file.
TEST_F(RecoveryAdvice, AJournalIsRolledBackOnlyIntoTheVersionWhoseWriteLeftIt)
{
    const PlanningVersion parent{saved, head};
    const PlanningVersion first = versionOf(saved, "First Version");
    const PlanningVersion second = versionOf(saved, "Second Version");
    const PlanningVersion later = versionOf(first.bytes, "Later Version");
    // The writes that die: every content row rewritten (the file grown too, or not), or only the version's patient,
    // which lies in the rows before its large content and its revision.
    const std::string everyBlob = "UPDATE Blob SET data = zeroblob(length(data));";
    const std::string grown =
        everyBlob + "INSERT OR REPLACE INTO Property(key, value) VALUES('interrupted', hex(zeroblob(400000)));";
    const std::string patientOnly =
        "UPDATE Blob SET data = zeroblob(length(data)) WHERE rowid = (SELECT max(rowid) - " +
        std::to_string(kVersionParts + 1) + " FROM Blob);";
    const struct
    {
        const char* name;
        // Whose write left the journal, and what it did.
        const PlanningVersion* writtenOn;
        const std::string* write;
        // The version at the planning's name; none: the planning as its own write left it.
        const PlanningVersion* atTheName;
        int mode;
    } cases[] = {
        {"its own journal, of a write that grew the file", &parent, &grown, nullptr, 0644},
        {"its own journal, of a write in place", &parent, &everyBlob, nullptr, 0644},
        {"a version's own journal, of a write of one object", &first, &patientOnly, nullptr, 0644},
        {"a sibling's journal", &first, &everyBlob, &second, 0644},
        {"a sibling's journal, of a write that grew it", &first, &grown, &second, 0644},
        {"a sibling's journal, of a write of one object", &first, &patientOnly, &second, 0644},
        // Not told that it is read-only: the change never applies to it.
        {"a sibling's journal beside a read-only version", &first, &patientOnly, &second, 0444},
        {"the journal of the version before a later save", &first, &everyBlob, &later, 0644},
        {"the journal of a later save, beside the earlier one", &first, &everyBlob, &parent, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        adviceWrite(file(), c.writtenOn->bytes);
        const TestSupport::InterruptedWrite write = TestSupport::interruptWrite(file(), *c.write);
        adviceWrite(file(), c.atTheName ? c.atTheName->bytes : write.database);
        adviceWrite(journal(), write.journal);
        TestSupport::setModeOf(file(), c.mode);
        TestSupport::setModeOf(journal(), 0644);
        const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();

        const bool loaded = Loading::load(project.path(), document, progress);
        const std::string read = document.getStoredRevision().toStdString();
        document.setClosed();
        if (!c.atTheName) {
            EXPECT_TRUE(loaded) << progress->getErrorMessage().toStdString();
            EXPECT_EQ(c.writtenOn->head, read) << "the parent, as it was before the write";
            EXPECT_EQ(QStringList{"planning.vantorel"}, entries());
            EXPECT_EQ(c.writtenOn->head, openedHead(project.path()));
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(advisedAway().toStdString(), progress->getErrorMessage().toStdString());
        EXPECT_EQ(Loading::Refused, progress->getErrorCode());
        EXPECT_TRUE(before == adviceStatesIn(folder())) << "neither file is changed, nothing is left";
        fs::rename(journal(), project.folder().file("moved-journal"));
        EXPECT_EQ(c.atTheName->head, openedHead(project.path())) << "with the journal moved away";
    }
}

// A journal rolled into another version restores the pages that its write touched and leaves that version's others:
// the copy is refused wherever its rows disagree, in any one table, by a row that its index lacks or an entry without
// its row, or by a fragment whose content the restored pages took away, and the planning and its journal stay as they
// were. Beside the file of its write the same kind of journal recovers it. Beside a version whose every changed page it
// covers, it rolls that version back into their common parent, which agrees with itself: no check of the two files
// tells that from the planning's own write, and the version's change is gone.
TEST_F(RecoveryAdvice, ARolledCopyIsRefusedWhereverItsRowsDisagree)
{
    // The parent of every version: the planning with a fragment and a property that nothing reads.
    const std::string parent = changedThroughStore(saved, [](vek::SQLite3FragmentStore& store) {
        addStrayFragment(store, "text/plain", "shared content");
        store.SetProperty("note", "parent");
    });
    const auto sameContentAgain = [](vek::SQLite3FragmentStore& store) {
        addStrayFragment(store, "text/other", "shared content");
    };
    const std::string fragmentIndex = "The rows of table 'Fragment' disagree with index 'sqlite_autoindex_Fragment_1'.";
    const std::string propertyIndex = "The rows of table 'Property' disagree with index 'sqlite_autoindex_Property_1'.";
    const struct
    {
        const char* name;
        // The version at the planning's name, changed from the parent; none: the parent as the write left it.
        std::function<void(vek::SQLite3FragmentStore&)> version;
        // The write on the parent that left the journal.
        std::string write;
        // Why the rolled copy is refused; empty where it is recovered.
        std::string disagreement;
    } cases[] = {
        {"the journal of its own write", nullptr, "UPDATE Property SET value = value;", ""},
        {"a fragment's row that its index lacks", sameContentAgain, "REINDEX sqlite_autoindex_Fragment_1;",
         fragmentIndex},
        {"a fragment's index entry without its row", sameContentAgain, "UPDATE Fragment SET mime_type = mime_type;",
         fragmentIndex},
        // Replaced, the property takes a new row.
        {"a property's row that its index leads elsewhere",
         [](vek::SQLite3FragmentStore& store) { store.SetProperty("note", "parent"); },
         "UPDATE Property SET value = value;", propertyIndex},
        {"a property's index entry without its row",
         [](vek::SQLite3FragmentStore& store) { store.SetProperty("another note", "version"); },
         "UPDATE Property SET value = value;", propertyIndex},
        {"a fragment whose content the journal took away",
         [](vek::SQLite3FragmentStore& store) { addStrayFragment(store, "text/plain", "the version's content"); },
         "INSERT INTO Blob(id, data) VALUES('0', NULL);", "Fragments name content that table 'Blob' does not hold."},
        {"a version whose every changed page the journal covers",
         [](vek::SQLite3FragmentStore& store) { store.SetProperty("note", "version"); },
         "UPDATE Property SET value = value; REINDEX sqlite_autoindex_Property_1;", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        adviceWrite(file(), parent);
        const TestSupport::InterruptedWrite write = TestSupport::interruptWrite(file(), c.write);
        adviceWrite(file(), c.version ? changedThroughStore(parent, c.version) : write.database);
        adviceWrite(journal(), write.journal);
        const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();
        TestSupport::LogCapture4cplus log;

        const bool loaded = Loading::load(project.path(), document, progress);
        const std::string read = document.getStoredRevision().toStdString();
        document.setClosed();
        if (c.disagreement.empty()) {
            EXPECT_TRUE(loaded) << progress->getErrorMessage().toStdString();
            EXPECT_EQ(head, read);
            EXPECT_EQ(QStringList{"planning.vantorel"}, entries());
            const vek::SQLite3FragmentStore recovered(file().string(), folder().string() + "/",
                                                      vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()),
                                                      vek::SQLite3FragmentStore::OpenMode::ReadOnly);
            EXPECT_EQ("parent", recovered.GetProperty("note", "")) << "the parent, as it was before the write";
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(advisedAway().toStdString(), progress->getErrorMessage().toStdString());
        EXPECT_EQ(Loading::Refused, progress->getErrorCode());
        EXPECT_TRUE(log.contains("does not open whole: " + c.disagreement)) << "refused for its rows, not its origin";
        EXPECT_TRUE(before == adviceStatesIn(folder())) << "neither file is changed, nothing is left";
    }
}

// Another version put at the planning's name while a recovery built its document: the recovery puts it back and says
// that the planning was replaced; followed, the advice to open it again finds that version beside a journal that is
// not its own, which it refuses, changing neither file.
TEST_F(RecoveryAdvice, OpeningAgainAfterAnotherVersionTookTheNameDoesNotRollTheJournalIntoIt)
{
    const PlanningVersion first = versionOf(saved, "First Version");
    const PlanningVersion second = versionOf(saved, "Second Version");
    adviceWrite(file(), first.bytes);
    const TestSupport::InterruptedWrite write = TestSupport::interruptWrite(
        file(), "UPDATE Blob SET data = zeroblob(length(data)) WHERE rowid = (SELECT max(rowid) - " +
                    std::to_string(kVersionParts + 1) + " FROM Blob);");
    adviceWrite(file(), write.database);
    adviceWrite(journal(), write.journal);
    const fs::path incoming = project.folder().file("incoming.vantorel");
    adviceWrite(incoming, second.bytes);
    Loading::internal::OpeningOptions options;
    options.step = [&](Loading::internal::RecoveryStep step) {
        if (step == Loading::internal::RecoveryStep::Built)
            fs::rename(incoming, file());
    };
    const auto progress = std::make_shared<LoadingTest::RecordingProgress>();

    EXPECT_FALSE(Loading::internal::load(project.path(), document, progress, &Loading::internal::createDocumentBuilder,
                                         options));
    document.setClosed();
    EXPECT_EQ(QStringLiteral("The planning %1 was replaced by another program while it opened. Open it again.")
                  .arg(project.path())
                  .toStdString(),
              progress->getErrorMessage().toStdString());
    EXPECT_EQ(second.bytes, adviceBytesOf(file())) << "the other version is back at the name";

    const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
    const auto again = std::make_shared<LoadingTest::RecordingProgress>();
    EXPECT_FALSE(Loading::load(project.path(), document, again));
    document.setClosed();
    EXPECT_EQ(advisedAway().toStdString(), again->getErrorMessage().toStdString());
    EXPECT_TRUE(before == adviceStatesIn(folder())) << "neither file is changed, nothing is left";
    fs::rename(journal(), project.folder().file("moved-journal"));
    EXPECT_EQ(second.head, openedHead(project.path())) << "with the journal moved away";
}

// Another file's journal beside the planning: the opening advises moving it away only where the planning's document
// builds without it, also for a planning made read-only (whose cause is not that it is read-only: the change never
// applies to it), and that advice, followed, opens the planning. Where the planning does not open either way (its
// head reads, but a write cut short left its data unreadable), or its own journal was cut short, the opening does not
// advise moving the journal away, and moving it away does not open the planning.
TEST_F(RecoveryAdvice, TheJournalIsAdvisedAwayOnlyWhereThePlanningOpensWithoutIt)
{
    const std::string strangers = strangersJournal();
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    // The objects' documents written over and the file grown by a table of the write's own: the revisions, so the
    // head, are untouched.
    const std::string dataCutShort =
        TestSupport::interruptWrite(file(), "UPDATE Blob SET data = zeroblob(length(data)) WHERE id IN (SELECT "
                                            "blob_id FROM Fragment WHERE mime_type = 'application/xml'); CREATE "
                                            "TABLE Scratch(x); INSERT INTO Scratch VALUES(zeroblob(800000));")
            .database;
    // The own journal cut short after its header: it puts back none of the pages that the write changed.
    const std::string journalCutShort = own.journal.substr(0, 512);
    const QString neither =
        QStringLiteral("The planning %1 cannot be opened, neither with the unfinished change that %2 "
                       "beside it holds applied to it nor without it. Neither file was changed.")
            .arg(project.path(), adviceShown(journal()));
    const struct
    {
        const char* name;
        std::string planning;
        int mode;
        std::string journal;
        bool opensWithoutJournal;
        // The whole cause, or where the build's own cause comes first, its end.
        QString cause;
    } cases[] = {
        {"a planning that opens without it", saved, 0644, strangers, true, advisedAway()},
        {"a read-only planning that opens without it", saved, 0444, strangers, true, advisedAway()},
        {"a planning that does not open without its own journal", own.database, 0644, strangers, false, neither},
        {"a planning whose head reads and whose data does not", dataCutShort, 0644, strangers, false, neither},
        {"its own journal cut short", own.database, 0644, journalCutShort, false, neither},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        adviceWrite(file(), c.planning);
        adviceWrite(journal(), c.journal);
        TestSupport::setModeOf(file(), c.mode);
        const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();

        EXPECT_FALSE(Loading::load(project.path(), document, progress));
        document.setClosed();
        const std::string cause = progress->getErrorMessage().toStdString();
        const std::string expected = c.cause.toStdString();
        ASSERT_LE(expected.size(), cause.size()) << cause;
        EXPECT_EQ(expected, cause.substr(cause.size() - expected.size()));
        EXPECT_TRUE(before == adviceStatesIn(folder())) << "neither file is changed, nothing is left";

        fs::rename(journal(), project.folder().file("moved-journal"));
        EXPECT_EQ(c.opensWithoutJournal ? head : std::string(), openedHead(project.path()))
            << "with the journal moved away";
    }
}

// Where the copy of the planning alone cannot be made (a disk that fills up once the recovery has begun), the opening
// cannot tell whether the planning opens without the journal: it says what it knows and advises nothing, the same for
// a planning that opens without the journal and for one that does not, and leaves both files as they were.
TEST_F(RecoveryAdvice, WhereItCannotBeToldWhetherThePlanningOpensWithoutTheJournalMovingItIsNotAdvised)
{
    const std::string strangers = strangersJournal();
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(file());
    const PlanningVersion first = versionOf(saved, "First Version");
    const PlanningVersion second = versionOf(saved, "Second Version");
    adviceWrite(file(), first.bytes);
    const std::string firstsJournal =
        TestSupport::interruptWrite(file(), "UPDATE Blob SET data = zeroblob(length(data));").journal;
    const QString builderCause = QStringLiteral("The slices of the scan are not evenly spaced.");
    const Loading::internal::DocumentBuilderFactory failing = failingWithTheChange(builderCause);
    const QString mayBeAnothers =
        QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to "
                       "it: the change may belong to another file. Neither file was changed.")
            .arg(project.path(), adviceShown(journal()));
    using Step = Loading::internal::RecoveryStep;
    const struct
    {
        const char* name;
        std::string planning;
        std::string journal;
        // Where the disk fills up: before anything is copied, or once the journal rolled into its copy.
        Step fullFrom;
        bool buildFails;
        QString cause;
    } cases[] = {
        {"another file's journal beside a planning that opens without it", saved, strangers, Step::FolderMade, false,
         mayBeAnothers},
        {"another file's journal beside a planning that does not open without it", own.database, strangers,
         Step::FolderMade, false, mayBeAnothers},
        {"another version's journal", second.bytes, firstsJournal, Step::Rolled, false, mayBeAnothers},
        {"a build that fails with the change applied", saved, own.journal, Step::Rolled, true,
         builderCause + QLatin1Char(' ') +
             QStringLiteral("The planning was read with the unfinished change that %1 beside it holds applied to it; "
                            "neither file was changed.")
                 .arg(adviceShown(journal()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        adviceWrite(file(), c.planning);
        adviceWrite(journal(), c.journal);
        const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
        std::unique_ptr<TestSupport::FileSizeLimit> full;
        Loading::internal::OpeningOptions options;
        options.step = [&full, &c](Step step) {
            if (step == c.fullFrom)
                full = std::make_unique<TestSupport::FileSizeLimit>(4096);
        };
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();

        const bool loaded = Loading::internal::load(
            project.path(), document, progress,
            c.buildFails ? failing
                         : Loading::internal::DocumentBuilderFactory(&Loading::internal::createDocumentBuilder),
            options);
        const bool filledUp = full != nullptr;
        full.reset();
        document.setClosed();
        EXPECT_TRUE(filledUp) << "the disk filled up";
        EXPECT_FALSE(loaded);
        EXPECT_EQ(c.cause.toStdString(), progress->getErrorMessage().toStdString());
        EXPECT_TRUE(before == adviceStatesIn(folder())) << "neither file is changed, nothing is left";
    }
}

// The advice to move another file's journal away goes to who may: the opener where the folder lets them, also the
// owner of a sticky folder whoever owns the journal; in another's sticky folder, only the journal's owner, named by
// their user, who, asked, moves it away, and then the planning opens.
TEST_F(RecoveryAdvice, TheJournalIsAdvisedAwayToWhoMayMoveIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users (chown)";
    using TestSupport::Colleague;
    const std::string strangers = strangersJournal();
    const QString ownerOnly =
        QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to "
                       "it: the change may belong to another file. Neither file was changed; only %3, its owner, can "
                       "move %2 away: ask them to, then open the planning.")
            .arg(project.path(), adviceShown(journal()),
                 QString::fromStdString(TestSupport::anotherUserName(Colleague::Second)));
    const struct
    {
        const char* name;
        bool ownsTheFolder;
        // The journal's owner (none: root), who moves it away.
        bool colleaguesJournal;
        QString cause;
    } cases[] = {
        {"the owner of a sticky folder", true, false, advisedAway()},
        {"a colleague's journal in another's sticky folder", false, true, ownerOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        adviceWrite(file(), saved);
        adviceWrite(journal(), strangers);
        TestSupport::setModeOf(file(), 0644);
        TestSupport::setModeOf(journal(), 0644);
        ASSERT_TRUE(TestSupport::giveToAnotherUser(file()));
        if (c.colleaguesJournal) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(journal(), Colleague::Second));
        }
        if (c.ownsTheFolder) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(folder()));
        } else {
            ASSERT_EQ(0, ::chown(folder().c_str(), ::getuid(), ::getgid()));
        }
        TestSupport::setModeOf(folder(), 01777);
        if (!othersReachThePlanning())
            GTEST_SKIP() << "the temporary folder's parents are closed to other users";
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();
        {
            const TestSupport::ActingAsAnotherUser opener;
            EXPECT_FALSE(Loading::load(project.path(), document, progress));
        }
        document.setClosed();
        EXPECT_EQ(c.cause.toStdString(), progress->getErrorMessage().toStdString());

        {
            std::unique_ptr<TestSupport::ActingAsAnotherUser> mover;
            if (c.colleaguesJournal)
                mover = std::make_unique<TestSupport::ActingAsAnotherUser>(Colleague::Second);
            else
                mover = std::make_unique<TestSupport::ActingAsAnotherUser>();
            std::error_code error;
            fs::rename(journal(), project.folder().file("moved-journal"), error);
            EXPECT_FALSE(error) << error.message();
        }
        const TestSupport::ActingAsAnotherUser opener;
        EXPECT_EQ(head, openedHead(project.path())) << "with the journal moved away";
    }
    TestSupport::setModeOf(folder(), 0755);
    clearFolder();
}

// A colleague's journal of the planning's own unfinished write, in a shared folder whose sticky bit keeps others from
// removing it: the opener who owns the planning recovers it, and the journal stays. The opening succeeds and tells
// that no save can replace the planning while the journal lies beside it, and whom to ask to remove it.
TEST_F(RecoveryAdvice, AJournalThatCannotBeRemovedAfterTheRecoveryIsLeftToItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the planning to another user (chown)";
    interruptOwnWrite();
    ASSERT_TRUE(TestSupport::giveToAnotherUser(file()));
    TestSupport::setModeOf(folder(), 01777);
    if (!othersReachThePlanning())
        GTEST_SKIP() << "the temporary folder's parents are closed to other users";
    const TestSupport::EntryState journalBefore = TestSupport::stateOf(journal());
    const passwd* root = ::getpwuid(0);
    ASSERT_TRUE(root && root->pw_name);
    const auto progress = std::make_shared<LoadingTest::RecordingProgress>();
    bool loaded = false;
    {
        const TestSupport::ActingAsAnotherUser owner;
        loaded = Loading::load(project.path(), document, progress);
    }
    const std::string read = document.getStoredRevision().toStdString();
    document.setClosed();
    TestSupport::setModeOf(folder(), 0755);

    EXPECT_TRUE(loaded) << progress->getErrorMessage().toStdString();
    EXPECT_EQ(head, read) << "the planning is recovered";
    EXPECT_EQ(0, progress->getErrorCode());
    EXPECT_EQ(QStringLiteral("The planning %1 was opened with the unfinished change that %2 beside it held applied to "
                             "it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it: "
                             "ask %4, its owner, to remove it.")
                  .arg(project.path(), adviceShown(journal()), Utilities::describeSystemError(EPERM),
                       QString::fromLocal8Bit(root->pw_name))
                  .toStdString(),
              progress->getErrorMessage().toStdString());
    EXPECT_TRUE(journalBefore == TestSupport::stateOf(journal())) << "the journal stays";
    EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries());
    struct stat planning
    {
    };
    ASSERT_EQ(0, ::stat(file().c_str(), &planning));
    EXPECT_EQ(TestSupport::anotherUserId(), planning.st_uid) << "the planning stays its owner's";
    fs::remove(journal());
    EXPECT_EQ(head, openedHead(project.path())) << "the planning at its name is the recovered one";
}

// Copies that recoveries of earlier builds kept beside the planning are named when an opening fails, also those
// marked with the name of the link that the user opened, and each by what it holds: a journal's copy as the
// unfinished change, never as the planning as it was.
TEST_F(RecoveryAdvice, CopiesThatEarlierBuildsKeptAreNamedByTheNameOpenedAndByWhatTheyHold)
{
    TestSupport::TempDir elsewhere("vek-loading-advice");
    struct stat status
    {
    };
    ASSERT_EQ(0, ::stat(file().c_str(), &status));
    char inode[17];
    std::snprintf(inode, sizeof inode, "%016llx", static_cast<unsigned long long>(status.st_ino));
    // Marked with a file name only: the inode is not the planning's.
    const auto copyMarked = [this](const std::string& fileName, const std::string& inodeMark, const char* uuid,
                                   const char* suffix) {
        return project.folder().file("." + earlierBuildsMarkOf(fileName) + "." + inodeMark + "." + uuid + suffix);
    };
    const std::string otherInode = "00000000000000ff";
    const fs::path outside = elsewhere.file("link.vantorel");
    const fs::path beside = project.folder().file("link.vantorel");
    const fs::path byLink =
        copyMarked("link.vantorel", otherInode, "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", ".rollback");
    const fs::path byLinkJournal =
        copyMarked("link.vantorel", otherInode, "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", ".rollback-journal");
    const fs::path journalByName =
        copyMarked("planning.vantorel", otherInode, "1f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", ".rollback-journal");
    const fs::path journalByInode =
        copyMarked("old name.vantorel", inode, "2f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", ".rollback-journal");
    const fs::path anothers =
        copyMarked("another.vantorel", otherInode, "3f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", ".rollback");
    const QString pair = QStringLiteral(" An earlier opening kept the planning as it was in %1 and the unfinished "
                                        "change that lay beside it in %2.")
                             .arg(adviceShown(byLink), adviceShown(byLinkJournal));
    const QString journalOnly =
        QStringLiteral(" An earlier opening kept the unfinished change that lay beside the planning in %1.");
    const struct
    {
        const char* name;
        fs::path opened;
        std::vector<fs::path> copies;
        QString named;
    } cases[] = {
        {"copies marked with the name of a link from another folder", outside, {byLink, byLinkJournal, anothers}, pair},
        {"copies marked with the name of a link beside the planning", beside, {byLink, byLinkJournal, anothers}, pair},
        {"a journal's copy marked with the planning's name",
         file(),
         {journalByName, anothers},
         journalOnly.arg(adviceShown(journalByName))},
        {"a journal's copy marked with the planning's file",
         file(),
         {journalByInode, anothers},
         journalOnly.arg(adviceShown(journalByInode))},
    };
    fs::create_symlink(file(), outside);
    fs::create_symlink("planning.vantorel", beside);
    // Written in place, as earlier builds left it: the same file, whose inode the copies may carry.
    {
        std::fstream planning(file(), std::ios::binary | std::ios::in | std::ios::out);
        planning.seekp(0);
        planning << std::string(4096, 'x');
    }
    fs::resize_file(file(), 4096);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& entry : entries()) {
            if (entry.startsWith(QLatin1Char('.')))
                fs::remove(project.folder().file(entry.toStdString()));
        }
        for (const fs::path& copy : c.copies)
            adviceWrite(copy, saved);
        const std::map<std::string, TestSupport::EntryState> before = adviceStatesIn(folder());
        const auto progress = std::make_shared<LoadingTest::RecordingProgress>();

        EXPECT_FALSE(Loading::load(adviceShown(c.opened), document, progress));
        document.setClosed();
        EXPECT_EQ((QStringLiteral("The file %1 is not a planning file, or it was encrypted with another key.")
                       .arg(adviceShown(c.opened)) +
                   c.named)
                      .toStdString(),
                  progress->getErrorMessage().toStdString());
        EXPECT_TRUE(before == adviceStatesIn(folder())) << "the copies are neither removed nor changed";
    }
}

} // namespace
