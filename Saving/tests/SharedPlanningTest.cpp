// Saves of a planning that several people or programs use: colleagues saving one file, shared folders with their
// group, long names, journals left beside a planning, file systems without modes, and a save folder moved away.
#include "PlanningFixture.h"

#include "Saving/ErrorCodes.h"
#include "Saving/Saver.h"
#include "Saving/internal/SaveContext.h"
#include "Utilities/PlanningLock.h"
#include "Utilities/SystemErrors.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/Implant.h"
#include "testsupport/FileModes.h"
#include "testsupport/InterruptedWrite.h"
#include "testsupport/PipeRelease.h"
#include "testsupport/TempDir.h"
#include "vek/math3d/Matrix.h"
#include "vek/revisions/SQLite3DerivedKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using SavingTest::PlanningFixture;
using SavingTest::ScriptedProgress;

// The saver with hooks at every try of the planning's lock (given the try's result), before its copy is made, before
// it replaces the file and after it did, on a file system that keeps no locks where asked.
class HookedSaver : public Saving::Saver
{
public:
    std::function<int(int tried)> atLock;
    std::function<void()> beforeCopy;
    std::function<void()> beforeReplace;
    std::function<void()> afterRename;
    // Where set, what puts back a file that came out of the exchange, and what keeps the save's folder.
    Utilities::RenameFunction putBack;
    Utilities::RenameFunction keepRename;
    bool withoutLocks = false;

protected:
    int lockFile(int descriptor) const override
    {
        const int tried = withoutLocks ? ENOLCK : Saving::Saver::lockFile(descriptor);
        return atLock ? atLock(tried) : tried;
    }

    QString createTemporaryFolderName() const override
    {
        if (beforeCopy)
            beforeCopy();
        return Saving::Saver::createTemporaryFolderName();
    }

    bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, Replacement replacement,
                            const Utilities::RenameFunction& exchange, QString& error) const override
    {
        if (beforeReplace)
            beforeReplace();
        const bool replaced =
            Saving::Saver::replaceProjectFile(temporaryPath, targetPath, replacement, exchange, error);
        if (replaced && afterRename)
            afterRename();
        return replaced;
    }

    int exchangeBack(const QString& from, const QString& to) const override
    {
        return putBack ? putBack(from, to) : Saving::Saver::exchangeBack(from, to);
    }

    int renameKeptFolder(const QString& from, const QString& to) const override
    {
        return keepRename ? keepRename(from, to) : Saving::Saver::renameKeptFolder(from, to);
    }
};

// A save's progress that tells when the save first asks whether it is cancelled: a save does that first while it
// waits for another save's lock.
class WaitingProgress : public ScriptedProgress
{
public:
    bool isCanceled() const override
    {
        if (!m_told.exchange(true))
            m_waiting.set_value();
        return ScriptedProgress::isCanceled();
    }
    std::future<void> waiting() { return m_waiting.get_future(); }

private:
    mutable std::atomic<bool> m_told{false};
    mutable std::promise<void> m_waiting;
};

// How many of this process's descriptors reach the file at path now, found without /proc.
int descriptorsReaching(const QString& path)
{
    struct stat file
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return -1;
    struct rlimit limit
    {
    };
    // The system gives out the lowest free numbers: what a loop keeps lies low.
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min<rlim_t>(limit.rlim_cur, 65536) : 1024;
    int count = 0;
    for (int descriptor = 0; rlim_t(descriptor) < last; ++descriptor) {
        struct stat held
        {
        };
        if (::fstat(descriptor, &held) == 0 && held.st_dev == file.st_dev && held.st_ino == file.st_ino)
            ++count;
    }
    return count;
}

std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

vek::ProjectRevisionId headOf(const QString& path)
{
    return Saving::internal::readHeadRevision(path);
}

vek::ProjectRevisionId revisionIdOf(const QString& text)
{
    return vek::ProjectRevisionId(vek::Sha256Hash(text.toStdString()));
}

QString textOf(const vek::ProjectRevisionId& id)
{
    return QString::fromStdString(id.ToString());
}

Model::Dom::Implant* implantOf(Model::Document& document)
{
    for (const std::shared_ptr<Model::Item>& item : document.getIndex()) {
        if (auto* implant = qobject_cast<Model::Dom::Implant*>(item.get()))
            return implant;
    }
    return nullptr;
}

// The planning as a colleague's program has it: read from the file by loading.
struct Colleague
{
    explicit Colleague(const QString& path)
    {
        loaded = Loading::load(path, document, std::make_shared<Core::Progress>(true));
        implant = implantOf(document);
    }
    ~Colleague() { document.setClosed(); }

    Model::Document document;
    bool loaded = false;
    Model::Dom::Implant* implant = nullptr;
};

// Two programs save one planning, the other one at a moment of this one's save: while this one holds the planning's
// lock, the other one waits for it and is then refused, since the file no longer holds what it read; a program that
// takes no lock and writes the file in place is found by the head checks. Either way the file holds the last save
// that was reported done, and a refused save keeps its edit.
TEST(SharedPlanning, TwoSaversOfOnePlanningNeverLoseAReportedSave)
{
    enum class Moment
    {
        BeforeTheCopy,
        WhileWriting,
        AfterTheRename,
    };
    enum class Other
    {
        ColleagueWaitingForTheLock,
        WriterWithoutTheLock,
    };
    const struct
    {
        const char* name;
        Moment moment;
        Other other;
        // What the first save reports: saved, refused as saved by another, or failed.
        bool firstSaved;
        bool firstSavedByAnother;
    } cases[] = {
        {"a colleague saving before the copy", Moment::BeforeTheCopy, Other::ColleagueWaitingForTheLock, true, false},
        {"a colleague saving while the save writes", Moment::WhileWriting, Other::ColleagueWaitingForTheLock, true,
         false},
        {"a colleague saving after the rename", Moment::AfterTheRename, Other::ColleagueWaitingForTheLock, true, false},
        {"a writer without the lock before the copy", Moment::BeforeTheCopy, Other::WriterWithoutTheLock, false, true},
        {"a writer without the lock while the save writes", Moment::WhileWriting, Other::WriterWithoutTheLock, false,
         true},
        {"a writer without the lock after the rename", Moment::AfterTheRename, Other::WriterWithoutTheLock, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanningFixture planning{{}};
        const QString path = planning.project.path();
        Colleague colleague(path);
        ASSERT_TRUE(colleague.loaded);
        ASSERT_NE(nullptr, colleague.implant);
        colleague.implant->setTransform(vek::Matrix<double>::Translate(0.0, 5.0, 0.0));
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));

        Saving::Saver colleagueSaver;
        const auto colleagueProgress = std::make_shared<WaitingProgress>();
        std::future<void> colleagueWaiting = colleagueProgress->waiting();
        std::thread colleagueThread;
        bool colleagueSaved = true;
        vek::optional<vek::ProjectRevisionId> written;
        bool done = false;
        const auto otherSaves = [&] {
            if (std::exchange(done, true))
                return;
            if (c.other == Other::WriterWithoutTheLock) {
                const auto context = Saving::internal::createContext(path, std::make_shared<Core::Progress>(true));
                written = context->projectLog->Commit(context->projectLog->GetHead().GetIndex()).GetId();
                return;
            }
            colleagueThread =
                std::thread([&] { colleagueSaved = colleagueSaver.save(path, colleague.document, colleagueProgress); });
            EXPECT_EQ(std::future_status::ready, colleagueWaiting.wait_for(std::chrono::minutes(2)))
                << "the colleague's save waits for the lock";
        };
        HookedSaver saver;
        const auto progress = std::make_shared<ScriptedProgress>();
        if (c.moment == Moment::BeforeTheCopy)
            saver.beforeCopy = otherSaves;
        else if (c.moment == Moment::AfterTheRename)
            saver.afterRename = otherSaves;
        else
            progress->cancelWhen([&otherSaves](qint64 value) {
                if (value > 0)
                    otherSaves();
                return false;
            });

        const bool saved = saver.save(path, planning.document, progress);
        if (colleagueThread.joinable())
            colleagueThread.join();

        ASSERT_TRUE(done) << "the other save ran";
        EXPECT_EQ(c.firstSaved, saved) << progress->getErrorMessage().toStdString();
        EXPECT_EQ(c.firstSavedByAnother, progress->getErrorCode() == Saving::SavedByAnother);
        if (c.other == Other::ColleagueWaitingForTheLock) {
            EXPECT_FALSE(colleagueSaved);
            EXPECT_EQ(Saving::SavedByAnother, colleagueProgress->getErrorCode());
            EXPECT_EQ(QStringLiteral("Someone else saved the planning %1 after it was opened here.").arg(path),
                      colleagueProgress->getErrorMessage());
            EXPECT_TRUE(colleague.implant->isModified()) << "the colleague's edit stays";
            EXPECT_EQ(planning.document.getStoredRevision(), textOf(headOf(path))) << "the file holds the save";
        } else {
            ASSERT_TRUE(written);
            EXPECT_EQ(*written, headOf(path)) << "the file holds the other program's save";
            EXPECT_TRUE(planning.implant->isModified()) << "the edit stays";
        }
    }
}

// Keeps every description the save gave, in order.
class RecordingProgress : public ScriptedProgress
{
public:
    QStringList descriptions;
    void setDescription(const QString& description) override
    {
        ScriptedProgress::setDescription(description);
        descriptions << description;
    }
};

// A save's progress that tells once when the save waits for the planning's lock, or when it ended without waiting.
class NoticingProgress : public ScriptedProgress
{
public:
    void setDescription(const QString& description) override
    {
        ScriptedProgress::setDescription(description);
        if (description.startsWith(QLatin1String("Waiting for another program that holds the planning ")))
            tell(true);
    }
    void ended() { tell(false); }
    // Whether the save waited, once it waits or has ended.
    std::future<bool> waitedOrEnded() { return m_told.get_future(); }

private:
    void tell(bool waited)
    {
        if (!m_once.exchange(true))
            m_told.set_value(waited);
    }
    std::atomic<bool> m_once{false};
    std::promise<bool> m_told;
};

// Whether a user who is not this one may pass through every folder above path, as a colleague's program must.
bool othersMayReach(const fs::path& path)
{
    for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        struct stat status
        {
        };
        if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return false;
        if (folder == folder.root_path())
            break;
    }
    return true;
}

// A colleague's program saving the planning as another user, in a process of its own (SaveRaceHelper "colleague").
class ColleagueProcess
{
public:
    ColleagueProcess(const QString& path, uid_t user, gid_t group, gid_t team)
    {
        m_process.start(QStringLiteral(SAVING_RACE_HELPER), {QStringLiteral("colleague"), path, QString::number(user),
                                                             QString::number(group), QString::number(team)});
    }
    ~ColleagueProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // The next line the program prints, empty once it has ended.
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(120000))
                return m_process.canReadLine() ? nextLine() : QString();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void save() { m_process.write("save\n"); }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

// Two colleagues' saves of one planning, the second started while the first stands just before it replaces the
// file, for each way a save once went on without the planning's lock: a colleague who may replace the planning in a
// team folder but not write it (the default umask makes it 0644, and each save makes it the saver's), a reader's
// record lock on the planning, and a file system that keeps no locks. Where the lock can be had the second save
// waits for it and is then refused; where none can, the first save finds at the copy's name a file other than the one
// it examined, puts it back and is refused. Either way every save reported done is in the file's history, and a
// refused one keeps its edit.
TEST(SharedPlanning, NoReportedSaveIsLostWhereASaverOnceWentWithoutTheLock)
{
    enum class Way
    {
        ColleagueWhoMayNotWriteTheFile,
        ReadersRecordLock,
        FileSystemWithoutLocks,
    };
    const struct
    {
        const char* name;
        Way way;
        bool needsRoot;
        // Whether the first and the second save are reported done.
        bool firstSaved;
        bool secondSaved;
    } cases[] = {
        {"a colleague who may replace the planning but not write it", Way::ColleagueWhoMayNotWriteTheFile, true, true,
         false},
        {"a reader's record lock on the planning", Way::ReadersRecordLock, false, true, false},
        {"a file system that keeps no locks", Way::FileSystemWithoutLocks, false, false, true},
    };
    TestSupport::RootOnlyCases rootOnly;
    std::vector<std::string> unreachable;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        const TestSupport::ScopedUmask umask(022);
        PlanningFixture planning{{}};
        const QString path = planning.project.path();
        const fs::path file = path.toStdString();
        const gid_t team = TestSupport::anotherGroupId() + 1;
        if (c.way == Way::ColleagueWhoMayNotWriteTheFile && !othersMayReach(planning.project.folder().path())) {
            unreachable.push_back(c.name);
            continue;
        }
        if (c.way == Way::ColleagueWhoMayNotWriteTheFile) {
            const fs::path folder = planning.project.folder().path();
            ASSERT_EQ(0, ::chown(folder.c_str(), static_cast<uid_t>(-1), team));
            TestSupport::setModeOf(folder, 02775);
            ASSERT_EQ(0, ::chown(file.c_str(), static_cast<uid_t>(-1), team));
            TestSupport::setModeOf(file, 0644);
        }
        int reader = -1;
        if (c.way == Way::ReadersRecordLock) {
            reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            struct flock request
            {
            };
            request.l_type = F_RDLCK;
            request.l_whence = SEEK_SET;
            request.l_start = 0x40000000LL + 0x1000LL;
            request.l_len = 1;
            ASSERT_EQ(0, ::fcntl(reader, F_OFD_SETLK, &request));
        }

        // The second saver: a colleague's program of another user, or one in this process.
        std::unique_ptr<ColleagueProcess> process;
        std::unique_ptr<Colleague> colleague;
        if (c.way == Way::ColleagueWhoMayNotWriteTheFile) {
            process = std::make_unique<ColleagueProcess>(path, TestSupport::anotherUserId(),
                                                         TestSupport::anotherGroupId(), team);
            ASSERT_EQ(QStringLiteral("loaded"), process->nextLine()) << process->errors().toStdString();
        } else {
            colleague = std::make_unique<Colleague>(path);
            ASSERT_TRUE(colleague->loaded);
            colleague->implant->setTransform(vek::Matrix<double>::Translate(0.0, 0.0, 7.0));
        }
        HookedSaver secondSaver;
        secondSaver.withoutLocks = c.way == Way::FileSystemWithoutLocks;
        const auto secondProgress = std::make_shared<NoticingProgress>();
        std::thread second;
        bool secondSaved = false;
        QString secondResult;
        bool secondWaited = false;
        HookedSaver first;
        first.withoutLocks = c.way == Way::FileSystemWithoutLocks;
        bool secondStarted = false;
        first.beforeReplace = [&] {
            if (std::exchange(secondStarted, true))
                return;
            if (process) {
                process->save();
                secondResult = process->nextLine();
                secondWaited = secondResult == QLatin1String("waiting");
                return;
            }
            std::future<bool> told = secondProgress->waitedOrEnded();
            second = std::thread([&] {
                secondSaved = secondSaver.save(path, colleague->document, secondProgress);
                secondProgress->ended();
            });
            ASSERT_EQ(std::future_status::ready, told.wait_for(std::chrono::minutes(2)));
            secondWaited = told.get();
        };
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
        const auto firstProgress = std::make_shared<ScriptedProgress>();

        const bool firstSaved = first.save(path, planning.document, firstProgress);
        QStringList reported;
        if (process) {
            if (secondWaited)
                secondResult = process->nextLine();
            secondSaved = secondResult.startsWith(QLatin1String("saved "));
            if (secondSaved)
                reported << secondResult.mid(6);
            else
                EXPECT_EQ(QStringLiteral("refused %1 Someone else saved the planning %2 after it was opened here.")
                              .arg(Saving::SavedByAnother)
                              .arg(path),
                          secondResult)
                    << process->errors().toStdString();
        } else {
            if (second.joinable())
                second.join();
            if (secondSaved)
                reported << colleague->document.getStoredRevision();
            else
                EXPECT_EQ(Saving::SavedByAnother, secondProgress->getErrorCode());
            EXPECT_EQ(!secondSaved, colleague->implant->isModified()) << "a refused save keeps its edit";
        }
        if (firstSaved)
            reported << planning.document.getStoredRevision();
        else
            EXPECT_EQ(Saving::SavedByAnother, firstProgress->getErrorCode())
                << firstProgress->getErrorMessage().toStdString();
        if (reader >= 0)
            ::close(reader);

        EXPECT_EQ(c.firstSaved, firstSaved) << firstProgress->getErrorMessage().toStdString();
        EXPECT_EQ(c.secondSaved, secondSaved);
        EXPECT_EQ(!c.secondSaved, secondWaited) << "the second save waits for the first one's lock where it can";
        EXPECT_EQ(!firstSaved, planning.implant->isModified()) << "a refused save keeps its edit";
        for (const QString& revision : reported) {
            EXPECT_TRUE(Saving::internal::readStoredState(path, nullptr, revisionIdOf(revision)).holdsBase)
                << "the save reported done as " << revision.toStdString() << " is in the file's history";
        }
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
    if (!unreachable.empty())
        GTEST_SKIP() << "the temporary folder's parents are closed to other users: " << unreachable.front();
}

// A planning moved away, deleted or replaced at its path while it is open: the file read stays the source of what
// did not change. Moved or deleted, it saves at its path; replaced by a rename with another planning or an older
// copy, the save asks first (that file is discarded), replaced by a later revision as after any save of someone
// else's; overwritten in place, its unchanged parts are gone and the save says so, replacing or not. The edit stays
// wherever the save is refused.
TEST(SharedPlanning, APlanningMovedDeletedOrReplacedWhileOpenSavesFromTheFileRead)
{
    enum class Change
    {
        MovedAway,
        MovedAwayThenOverwritten,
        Deleted,
        AnotherPlanningRenamedThere,
        AnOlderCopyRenamedThere,
        ALaterRevisionSavedThere,
        OverwrittenWithAnOlderCopy,
        OverwrittenWithAnotherPlanning,
    };
    // What the save does: saved, or refused with the code; 0 where it is not tried.
    constexpr int kSaved = -1;
    constexpr int kNotTried = 0;
    const struct
    {
        const char* name;
        Change change;
        int asRead;
        int anyway;
        // Whether the saved revision's parent is the other file's head rather than the revision read.
        bool parentIsTheOthers;
    } cases[] = {
        {"moved away", Change::MovedAway, kSaved, kNotTried, false},
        {"moved away and then overwritten where it went with an older copy", Change::MovedAwayThenOverwritten,
         Saving::SourceOverwritten, Saving::SourceOverwritten, false},
        {"deleted", Change::Deleted, kSaved, kNotTried, false},
        {"replaced by another planning renamed to its name", Change::AnotherPlanningRenamedThere,
         Saving::AnotherFileAtPath, kSaved, false},
        {"replaced by an older copy renamed to its name", Change::AnOlderCopyRenamedThere, Saving::AnotherFileAtPath,
         kSaved, false},
        {"replaced by a colleague's later save", Change::ALaterRevisionSavedThere, Saving::SavedByAnother, kSaved,
         true},
        {"overwritten in place with an older copy", Change::OverwrittenWithAnOlderCopy, Saving::SourceOverwritten,
         Saving::SourceOverwritten, false},
        {"overwritten in place with another planning", Change::OverwrittenWithAnotherPlanning,
         Saving::SourceOverwritten, Saving::SourceOverwritten, false},
    };
    SavingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanningFixture planning{{}};
        const QString path = planning.project.path();
        const fs::path file = path.toStdString();
        const fs::path older = planning.project.folder().file("older.vantorel");
        const fs::path aside = planning.project.folder().file("aside.vantorel");
        fs::copy_file(file, older);
        Saving::Saver saver;
        planning.implant->setTransform(vek::Matrix<double>::Translate(0.5, 0.0, 0.0));
        ASSERT_TRUE(saver.save(path, planning.document, std::make_shared<ScriptedProgress>()));
        const vek::ProjectRevisionId read = revisionIdOf(planning.document.getStoredRevision());

        switch (c.change) {
        case Change::MovedAway:
            fs::rename(file, aside);
            break;
        case Change::MovedAwayThenOverwritten:
            fs::rename(file, aside);
            writeAll(aside, readAll(older));
            break;
        case Change::Deleted:
            fs::remove(file);
            break;
        case Change::AnotherPlanningRenamedThere:
            fs::copy_file(stranger.path().toStdString(), aside);
            fs::rename(aside, file);
            break;
        case Change::AnOlderCopyRenamedThere:
            fs::rename(older, file);
            break;
        case Change::ALaterRevisionSavedThere: {
            Colleague colleague(path);
            ASSERT_TRUE(colleague.loaded);
            colleague.implant->setTransform(vek::Matrix<double>::Translate(0.0, 5.0, 0.0));
            ASSERT_TRUE(Saving::Saver().save(path, colleague.document, std::make_shared<ScriptedProgress>()));
            break;
        }
        case Change::OverwrittenWithAnOlderCopy:
            writeAll(file, readAll(older));
            break;
        case Change::OverwrittenWithAnotherPlanning:
            writeAll(file, readAll(stranger.path().toStdString()));
            break;
        }
        // The head of the planning that the save finds at its path, as that file has it.
        vek::optional<vek::ProjectRevisionId> others;
        if (fs::exists(file)) {
            try {
                others = headOf(path);
            } catch (const std::exception&) {
            }
        }
        const std::string before = fs::exists(file) ? readAll(file) : std::string();
        const std::string movedBefore = fs::exists(aside) ? readAll(aside) : std::string();
        const vek::Matrix<double> edit = vek::Matrix<double>::Translate(1.0, 0.0, 0.0);
        planning.implant->setTransform(edit);

        for (const auto& attempt : {std::make_pair(Saving::ISaver::Replacing::WhatWasRead, c.asRead),
                                    std::make_pair(Saving::ISaver::Replacing::Anyway, c.anyway)}) {
            if (attempt.second == kNotTried)
                continue;
            SCOPED_TRACE(attempt.first == Saving::ISaver::Replacing::Anyway ? "replacing anyway" : "as read");
            const auto progress = std::make_shared<ScriptedProgress>();
            const bool saved = saver.save(path, planning.document, progress, attempt.first);
            ASSERT_EQ(attempt.second == kSaved, saved) << progress->getErrorMessage().toStdString();
            if (saved)
                break;
            EXPECT_EQ(attempt.second, progress->getErrorCode());
            if (attempt.second == Saving::AnotherFileAtPath) {
                EXPECT_EQ(QStringLiteral("The file %1 is no longer the planning that was opened here: it is another "
                                         "planning, an older copy of it, or no planning at all.")
                              .arg(path),
                          progress->getErrorMessage());
            }
            if (attempt.second == Saving::SourceOverwritten) {
                EXPECT_EQ(QStringLiteral("The planning %1 cannot be saved: its file was overwritten after it was "
                                         "opened here, and the parts of the planning that did not change are gone "
                                         "from it.")
                              .arg(path),
                          progress->getErrorMessage());
            }
            EXPECT_TRUE(planning.implant->isModified()) << "the edit stays";
            EXPECT_EQ(before, readAll(file)) << "the file is left as it is";
        }
        if (c.asRead != kSaved && c.anyway != kSaved)
            continue;
        const vek::ProjectRevision head = planning.project.open()->projectLog->GetHead();
        EXPECT_EQ(planning.document.getStoredRevision(), textOf(head.GetId()));
        ASSERT_TRUE(head.GetParentId());
        if (c.parentIsTheOthers) {
            ASSERT_TRUE(others);
            EXPECT_EQ(*others, *head.GetParentId()) << "built on the planning at the path";
        } else {
            EXPECT_EQ(read, *head.GetParentId()) << "built on the file read";
        }
        Colleague reread(path);
        ASSERT_TRUE(reread.loaded);
        EXPECT_EQ(edit, reread.implant->getTransform()) << "the planning as this window has it";
        EXPECT_EQ(movedBefore, fs::exists(aside) ? readAll(aside) : std::string()) << "the moved file stays as it was";
    }
}

// A deleted planning is written at its path again only while nothing is there: a file that someone puts there while
// the save runs stays, and the save is refused with its edit kept.
TEST(SharedPlanning, ADeletedPlanningSavedAgainReplacesNothingPutAtItsPathMeanwhile)
{
    PlanningFixture planning{{}};
    const QString path = planning.project.path();
    const fs::path file = path.toStdString();
    SavingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    const std::string theirs = readAll(stranger.path().toStdString());
    fs::remove(file);
    HookedSaver saver;
    saver.beforeReplace = [&] { writeAll(file, theirs); };
    planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
    const auto progress = std::make_shared<ScriptedProgress>();

    EXPECT_FALSE(saver.save(path, planning.document, progress));
    EXPECT_EQ(Saving::SavedByAnother, progress->getErrorCode());
    EXPECT_EQ(theirs, readAll(file));
    EXPECT_TRUE(planning.implant->isModified());
}

// Another save's file that this save's exchange brought out and that cannot go back is kept in a folder of its own,
// which the cause names, and which no later save or opening removes; where it can be neither put back nor kept apart,
// the cause says where it lies and that it is not safe there, and does not call it kept.
TEST(SharedPlanning, AnotherSavesFileThatCannotGoBackIsKeptAndNamed)
{
    SavingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    const std::string theirs = readAll(stranger.path().toStdString());
    for (const bool keepable : {true, false}) {
        SCOPED_TRACE(keepable ? "kept" : "neither put back nor kept");
        PlanningFixture planning{{}};
        const QString path = planning.project.path();
        const fs::path file = path.toStdString();
        const fs::path folder = planning.project.folder().path();
        HookedSaver saver;
        saver.beforeReplace = [&] {
            writeAll(folder / "theirs", theirs);
            fs::rename(folder / "theirs", file);
        };
        saver.putBack = [](const QString&, const QString&) { return EIO; };
        if (!keepable)
            saver.keepRename = [](const QString&, const QString&) { return EROFS; };
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
        const auto progress = std::make_shared<ScriptedProgress>();

        EXPECT_FALSE(saver.save(path, planning.document, progress));
        EXPECT_EQ(Saving::SavedByAnother, progress->getErrorCode());
        const QRegularExpression shape(keepable ? QStringLiteral("^\\.[0-9a-f-]{36}\\.kept$")
                                                : QStringLiteral("^\\.[0-9a-f-]{36}\\.saving$"));
        const QStringList folders = QDir(QString::fromStdString(folder.string()))
                                        .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                                        .filter(shape);
        ASSERT_EQ(1, folders.size());
        const fs::path theirsNow = folder / folders.front().toStdString() / "planning.vantorel";
        EXPECT_EQ(theirs, readAll(theirsNow)) << "their file lies there";
        const QString shownTheirs = QString::fromStdString(theirsNow.string());
        EXPECT_EQ((keepable
                       ? QStringLiteral("Someone else saved the planning %1 after it was opened here, and the file "
                                        "they saved cannot be put back: %2. That file is kept as %3; the name %1 "
                                        "now leads to the planning as it was saved here.")
                             .arg(path, Utilities::describeSystemError(EIO), shownTheirs)
                       : QStringLiteral("Someone else saved the planning %1 after it was opened here, and the file "
                                        "they saved can be neither put back (%2) nor kept apart (%3): it lies in "
                                        "%4, and the name %1 now leads to the planning as it was saved here. Move "
                                        "that file elsewhere before a planning in its folder is opened or saved "
                                        "again, which would remove it.")
                             .arg(path, Utilities::describeSystemError(EIO), Utilities::describeSystemError(EROFS),
                                  shownTheirs))
                      .toStdString(),
                  progress->getErrorMessage().toStdString());
        if (!keepable)
            continue;
        // Later saves and openings beside it.
        ASSERT_TRUE(Saving::Saver().save(path, planning.document, std::make_shared<ScriptedProgress>(),
                                         Saving::ISaver::Replacing::Anyway));
        Colleague reread(path);
        EXPECT_TRUE(reread.loaded);
        EXPECT_EQ(theirs, readAll(theirsNow)) << "no later save or opening removes it";
    }
}

// A planning opened through a link of the user's saves at that path: the save replaces the entry there, as a rename
// does, and does not take the link for someone else's file.
TEST(SharedPlanning, APlanningOpenedThroughALinkSavesAtItsPath)
{
    PlanningFixture planning{{}};
    const QString link = QString::fromStdString(planning.project.folder().file("link.vantorel").string());
    fs::create_symlink(planning.project.path().toStdString(), link.toStdString());
    planning.document.setPath(link);
    planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
    const auto progress = std::make_shared<ScriptedProgress>();

    ASSERT_TRUE(Saving::Saver().save(link, planning.document, progress)) << progress->getErrorMessage().toStdString();
    EXPECT_EQ(planning.document.getStoredRevision(), textOf(headOf(link)));
}

// The save after someone else's, when the user chose to replace it anyway: the file holds the user's planning as the
// window shows it, also where the other save changed an object this window did not, and the other save stays in
// the file's history as its parent.
TEST(SharedPlanning, ReplacingAnotherSaveAnywayKeepsItAsTheParent)
{
    PlanningFixture planning{{}};
    const QString path = planning.project.path();
    const vek::Matrix<double> graftAsRead = planning.boneGraft->getTransform();
    {
        Colleague colleague(path);
        ASSERT_TRUE(colleague.loaded);
        colleague.implant->setTransform(vek::Matrix<double>::Translate(0.0, 5.0, 0.0));
        for (const std::shared_ptr<Model::Item>& item : colleague.document.getIndex()) {
            if (auto* graft = qobject_cast<Model::Dom::BoneGraft*>(item.get()))
                graft->setTransform(vek::Matrix<double>::Translate(0.0, 0.0, 3.0));
        }
        Saving::Saver colleagueSaver;
        ASSERT_TRUE(colleagueSaver.save(path, colleague.document, std::make_shared<ScriptedProgress>()));
    }
    const vek::ProjectRevisionId colleagues = headOf(path);
    {
        Colleague reread(path);
        ASSERT_TRUE(reread.loaded);
        for (const std::shared_ptr<Model::Item>& item : reread.document.getIndex()) {
            if (auto* graft = qobject_cast<Model::Dom::BoneGraft*>(item.get())) {
                ASSERT_NE(graftAsRead, graft->getTransform()) << "the colleague moved the bone graft";
            }
        }
    }
    const vek::Matrix<double> moved = vek::Matrix<double>::Translate(1.0, 0.0, 0.0);
    planning.implant->setTransform(moved);
    Saving::Saver saver;

    auto progress = std::make_shared<ScriptedProgress>();
    ASSERT_FALSE(saver.save(path, planning.document, progress));
    EXPECT_EQ(Saving::SavedByAnother, progress->getErrorCode());
    EXPECT_EQ(colleagues, headOf(path)) << "the file is left as it is";

    progress = std::make_shared<ScriptedProgress>();
    ASSERT_TRUE(saver.save(path, planning.document, progress, Saving::ISaver::Replacing::Anyway))
        << progress->getErrorMessage().toStdString();
    const vek::ProjectRevision head = planning.project.open()->projectLog->GetHead();
    ASSERT_TRUE(head.GetParentId());
    EXPECT_EQ(colleagues, *head.GetParentId());
    Colleague reread(path);
    ASSERT_TRUE(reread.loaded);
    EXPECT_EQ(moved, reread.implant->getTransform()) << "the planning as this window has it";
    for (const std::shared_ptr<Model::Item>& item : reread.document.getIndex()) {
        if (auto* graft = qobject_cast<Model::Dom::BoneGraft*>(item.get())) {
            EXPECT_EQ(graftAsRead, graft->getTransform()) << "the bone graft where this window has it";
        }
    }

    planning.implant->setTransform(vek::Matrix<double>::Translate(2.0, 0.0, 0.0));
    EXPECT_TRUE(saver.save(path, planning.document, std::make_shared<ScriptedProgress>()))
        << "the next save builds on the one that replaced";
}

// What holds a save up at the planning's lock: another save's lock, or a reader's flock, makes it wait and, past its
// patience, fail naming the planning, its edit kept; a reader's record locks, which the database takes and anyone who
// may read the file can take on any byte, hold no save up.
TEST(SharedPlanning, WhatHoldsASaveUpAtThePlanningsLock)
{
    class ImpatientSaver : public Saving::Saver
    {
    protected:
        std::chrono::milliseconds lockPatience() const override { return std::chrono::milliseconds(0); }
    };
    enum class Holder
    {
        AnotherSave,
        ReadersFlock,
        ReadersRecordLock,
    };
    const struct
    {
        const char* name;
        Holder holder;
        bool saved;
    } cases[] = {
        {"another save's lock", Holder::AnotherSave, false},
        {"a reader's shared flock", Holder::ReadersFlock, false},
        {"a reader's record lock on a byte beyond the database's", Holder::ReadersRecordLock, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanningFixture planning{{}};
        const QString path = planning.project.path();
        const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        if (c.holder == Holder::ReadersRecordLock) {
            struct flock request
            {
            };
            request.l_type = F_RDLCK;
            request.l_whence = SEEK_SET;
            request.l_start = 0x40000000LL + 0x1000LL;
            request.l_len = 1;
            ASSERT_EQ(0, ::fcntl(holder, F_OFD_SETLK, &request));
        } else {
            ASSERT_EQ(0, ::flock(holder, c.holder == Holder::AnotherSave ? LOCK_EX : LOCK_SH));
        }
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
        const auto progress = std::make_shared<ScriptedProgress>();

        EXPECT_EQ(c.saved, ImpatientSaver().save(path, planning.document, progress))
            << progress->getErrorMessage().toStdString();
        if (!c.saved) {
            EXPECT_EQ(QStringLiteral("Another program holds the planning %1 (for example while saving it). Try again "
                                     "when it has released it.")
                          .arg(path),
                      progress->getErrorMessage());
            EXPECT_TRUE(planning.implant->isModified());
        }
        ::close(holder);
    }
}

// A save that waits for another's lock says so, naming the planning, and the user can stop waiting: the save stops
// trying the lock at once and ends without a failure to show, and the edit stays.
TEST(SharedPlanning, ASaveWaitingForAnothersLockSaysSoAndStopsWhenCancelled)
{
    class CancellingProgress : public RecordingProgress
    {
    public:
        void setDescription(const QString& description) override
        {
            RecordingProgress::setDescription(description);
            if (description.startsWith(QLatin1String("Waiting")))
                setCanceled(true);
        }
    };
    PlanningFixture planning{{}};
    const QString path = planning.project.path();
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));
    planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
    const std::string before = readAll(path.toStdString());
    const auto progress = std::make_shared<CancellingProgress>();
    HookedSaver saver;
    int tries = 0;
    // A save that went on waiting after the cancel is let through well before its patience, as if the file system
    // kept no locks: the tries tell it.
    saver.atLock = [&tries](int tried) { return ++tries > 50 ? ENOLCK : tried; };

    EXPECT_FALSE(saver.save(path, planning.document, progress));
    ::close(holder);
    EXPECT_EQ(2, tries) << "the try before the wait was told, and one after the cancel";
    EXPECT_EQ((QStringList{QStringLiteral("Writing document file..."),
                           QStringLiteral("Waiting for another program that holds the planning %1 (for example while "
                                          "saving it)...")
                               .arg(path)})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              progress->descriptions.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(progress->getErrorMessage().isEmpty());
    EXPECT_TRUE(planning.implant->isModified());
    EXPECT_EQ(before, readAll(path.toStdString()));
}

// A save held up a while by another's lock waits with its own patience, which is longer, and then saves: it says once
// that it waits, says what it does again as soon as it holds the lock, and keeps no descriptor of the tries it gave
// up.
TEST(SharedPlanning, ASaveHeldUpAWhileByAnothersLockSaysSoOnceAndThenSaves)
{
    PlanningFixture planning{{}};
    const QString path = planning.project.path();
    int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));
    planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
    const auto progress = std::make_shared<RecordingProgress>();
    HookedSaver saver;
    // About half a second of tries, every one refused, before the holder lets go.
    constexpr int kRefusedTries = 25;
    int tries = 0;
    int reachingAtSecondTry = -1;
    int reachingAtLastRefusal = -1;
    saver.atLock = [&](int tried) {
        ++tries;
        if (tries == 2)
            reachingAtSecondTry = descriptorsReaching(path);
        if (tries == kRefusedTries) {
            reachingAtLastRefusal = descriptorsReaching(path);
            ::close(holder);
            holder = -1;
        }
        return tried;
    };
    QString whileReplacing;
    saver.beforeReplace = [&] { whileReplacing = progress->getDescription(); };

    EXPECT_TRUE(saver.save(path, planning.document, progress)) << progress->getErrorMessage().toStdString();
    if (holder >= 0)
        ::close(holder);
    EXPECT_EQ(kRefusedTries + 1, tries);
    const QString writing = QStringLiteral("Writing document file...");
    EXPECT_EQ((QStringList{writing,
                           QStringLiteral("Waiting for another program that holds the planning %1 (for example while "
                                          "saving it)...")
                               .arg(path),
                           writing})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              progress->descriptions.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(writing.toStdString(), whileReplacing.toStdString());
    EXPECT_EQ(reachingAtSecondTry, reachingAtLastRefusal) << "descriptors of the planning held after its tries";
    EXPECT_EQ(planning.document.getStoredRevision(), textOf(headOf(path)));
}

// The saved file keeps the replaced file's owner and group where the saver may give them, and a save in a shared
// folder whose setgid bit gives new files its group gives the new file that group too.
TEST(SharedPlanning, ASaveKeepsTheOwnerAndGroupOfTheFileAndOfASharedFolder)
{
    // A group of this user's that is not its own, for a folder shared with it; root may use any.
    gid_t shared = TestSupport::anotherGroupId();
    if (::geteuid() != 0) {
        std::vector<gid_t> groups(64);
        const int count = ::getgroups(int(groups.size()), groups.data());
        shared = static_cast<gid_t>(-1);
        for (int i = 0; i < count; ++i) {
            if (groups[i] != ::getegid())
                shared = groups[i];
        }
        if (shared == static_cast<gid_t>(-1))
            GTEST_SKIP() << "this user belongs to no group but its own; root runs this";
    }
    const struct
    {
        const char* name;
        bool needsRoot;
        // The planning's owner and group before the save, and whether the save goes to a new name.
        bool anotherOwner;
        bool saveAs;
        int mode;
        int folderMode;
        // Saved by a colleague of another user in the group, whose program cannot give the file to its owner.
        bool byColleague;
    } cases[] = {
        {"a planning of the shared folder's group", false, false, false, 0664, 02775, false},
        {"a new planning in the shared folder", false, false, true, 0664, 02775, false},
        {"another user's planning saved by root", true, true, false, 0600, 02775, false},
        {"the user's own planning of the team's group in a folder without the setgid bit", false, false, false, 0664,
         0775, false},
        {"another user's planning saved by a colleague in its group, in a folder without the setgid bit", true, false,
         false, 0660, 0775, true},
    };
    TestSupport::RootOnlyCases rootOnly;
    std::vector<std::string> unreachable;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        const TestSupport::ScopedUmask umask(002);
        PlanningFixture planning{{}};
        const fs::path folder = planning.project.folder().path();
        const fs::path file = planning.project.path().toStdString();
        ASSERT_EQ(0, ::chown(folder.c_str(), static_cast<uid_t>(-1), shared));
        TestSupport::setModeOf(folder, c.folderMode);
        const uid_t owner = c.anotherOwner ? TestSupport::anotherUserId() : ::geteuid();
        ASSERT_EQ(0, ::chown(file.c_str(), owner, shared));
        TestSupport::setModeOf(file, c.mode);
        const fs::path target = c.saveAs ? folder / "new.vantorel" : file;
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));

        if (c.byColleague && !othersMayReach(folder)) {
            unreachable.push_back(c.name);
            continue;
        }
        if (c.byColleague) {
            // The colleague's own group is not the team's: a copy of theirs starts in their own.
            ColleagueProcess colleague(QString::fromStdString(file.string()), TestSupport::anotherUserId(), shared + 1,
                                       shared);
            ASSERT_EQ(QStringLiteral("loaded"), colleague.nextLine()) << colleague.errors().toStdString();
            colleague.save();
            ASSERT_TRUE(colleague.nextLine().startsWith(QLatin1String("saved "))) << colleague.errors().toStdString();
        } else {
            const auto progress = std::make_shared<ScriptedProgress>();
            ASSERT_TRUE(Saving::Saver().save(QString::fromStdString(target.string()), planning.document, progress))
                << progress->getErrorMessage().toStdString();
        }
        struct stat status
        {
        };
        ASSERT_EQ(0, ::stat(target.c_str(), &status));
        EXPECT_EQ(c.byColleague ? TestSupport::anotherUserId() : owner, status.st_uid);
        EXPECT_EQ(shared, status.st_gid) << "the team keeps the planning";
        EXPECT_EQ(c.mode, int(status.st_mode & 07777));
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
    if (!unreachable.empty())
        GTEST_SKIP() << "the temporary folder's parents are closed to other users: " << unreachable.front();
}

// Every name the system takes for a planning saves, in place and under another such name: the save's own files have
// short names of their own. (A planning gets such a name by a rename: the database could not have made it there, its
// journal's name being longer still.)
TEST(SharedPlanning, EveryNameTheSystemAcceptsSaves)
{
    const std::string japanese = "\xE8\xA8\x88\xE7\x94\xBB"; // two characters of three bytes
    const struct
    {
        const char* name;
        std::string fileName;
    } cases[] = {
        {"248 bytes", std::string(239, 'p') + ".vantorel"},
        {"252 bytes", std::string(243, 'p') + ".vantorel"},
        {"255 bytes", std::string(246, 'p') + ".vantorel"},
        {"83 Japanese characters, 249 bytes",
         [&] {
             std::string name;
             for (int i = 0; i < 41; ++i)
                 name += japanese;
             return name + "\xE8\xA8\x88";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.fileName.size(), 255u);
        PlanningFixture planning{{}};
        const QString path = QString::fromStdString(planning.project.folder().file(c.fileName).string());
        ASSERT_TRUE(QFile::rename(planning.project.path(), path));
        planning.document.setPath(path);
        Saving::Saver saver;
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
        auto progress = std::make_shared<ScriptedProgress>();
        EXPECT_TRUE(saver.save(path, planning.document, progress)) << progress->getErrorMessage().toStdString();
        EXPECT_EQ(planning.document.getStoredRevision(), textOf(headOf(path)));

        std::string other = c.fileName;
        other[0] = 'q';
        const QString elsewhere = QString::fromStdString(planning.project.folder().file(other).string());
        planning.implant->setTransform(vek::Matrix<double>::Translate(2.0, 0.0, 0.0));
        progress = std::make_shared<ScriptedProgress>();
        EXPECT_TRUE(saver.save(elsewhere, planning.document, progress)) << progress->getErrorMessage().toStdString();
        EXPECT_EQ(planning.document.getStoredRevision(), textOf(headOf(elsewhere)));
    }
}

// The journal of an unfinished write of another file, beside the planning: a save never lets it be rolled into the
// file it puts there. A save over the planning or over another file with such a journal is refused before anything
// is written, naming the journal; one that appears only after the rename fails the check, which writes nothing:
// the saved file stays as it was saved, and the journal as it was.
TEST(SharedPlanning, AJournalOfAnotherFileBesideTheTargetIsNeverRolledIntoIt)
{
    enum class Target
    {
        ThePlanning,
        AnotherPlanning,
        ThePlanningAfterTheRename,
    };
    const struct
    {
        const char* name;
        Target target;
    } cases[] = {
        {"beside the planning saved in place", Target::ThePlanning},
        {"beside another planning saved over", Target::AnotherPlanning},
        {"beside the planning once it is renamed", Target::ThePlanningAfterTheRename},
    };
    SavingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    const std::string foreign = TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanningFixture planning{{}};
        fs::path target = planning.project.path().toStdString();
        if (c.target == Target::AnotherPlanning) {
            target = planning.project.folder().file("other.vantorel");
            fs::copy_file(planning.project.path().toStdString(), target);
        }
        const fs::path journal = target.string() + "-journal";
        const std::string before = readAll(target);
        HookedSaver saver;
        if (c.target == Target::ThePlanningAfterTheRename)
            saver.afterRename = [&] { writeAll(journal, foreign); };
        else
            writeAll(journal, foreign);
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
        const auto progress = std::make_shared<ScriptedProgress>();

        EXPECT_FALSE(saver.save(QString::fromStdString(target.string()), planning.document, progress));
        EXPECT_EQ(QStringLiteral("%1 beside the planning %2 holds an unfinished change, which opening the planning "
                                 "would apply to it. Move that file away, then save again.")
                      .arg(QString::fromStdString(journal.string()), QString::fromStdString(target.string())),
                  progress->getErrorMessage());
        EXPECT_EQ(foreign, readAll(journal)) << "the journal is as it was";
        EXPECT_TRUE(planning.implant->isModified());
        if (c.target == Target::ThePlanningAfterTheRename) {
            fs::remove(journal);
            const vek::ProjectRevision head = planning.project.open()->projectLog->GetHead();
            EXPECT_TRUE(head.GetParentId()) << "the saved file is whole, not rolled back";
        } else {
            EXPECT_EQ(before, readAll(target)) << "the target is as it was";
        }
    }
}

// A file system that keeps no modes or owners (FAT through FUSE refuses every change with ENOSYS) does not stop a
// save: the save runs in a process of its own where every such change fails so.
TEST(SharedPlanning, AFileSystemWithoutModesOrOwnersDoesNotStopASave)
{
    PlanningFixture planning{{}};
    const QString target = QString::fromStdString(planning.project.folder().file("usb.vantorel").string());
    ASSERT_TRUE(QFile::copy(planning.project.path(), target));
    TestSupport::TempDir temporary("vek-instance");
    QProcess save;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary.path().string()));
    save.setProcessEnvironment(environment);
    save.start(QStringLiteral(SAVING_RACE_HELPER), {QStringLiteral("save-without-modes"), target});
    ASSERT_TRUE(save.waitForFinished(120000));
    ASSERT_EQ(0, save.exitCode()) << save.readAllStandardError().toStdString();
    const QString printed = QString::fromUtf8(save.readAllStandardOutput()).trimmed();
    if (printed == QLatin1String("unconfined"))
        GTEST_SKIP() << "this system does not let a process refuse itself calls (seccomp)";
    EXPECT_EQ(QStringLiteral("1 0"), printed)
        << "saved once, failed none: " << save.readAllStandardError().toStdString();
    EXPECT_TRUE(planning.project.open()); // the source is untouched and still opens
    EXPECT_NO_THROW(headOf(target));
}

// Where the file system can neither exchange two files nor keep locks, a save renames its copy over the planning only
// while the name still leads to the file it examined: another program's save that took the name just before stays
// there, and the save says that someone else saved the planning, not that it failed.
TEST(SharedPlanning, ASaveWithoutExchangeOrLocksTellsOfAnotherSaveThatTookTheNameBeforeItsRename)
{
    PlanningFixture planning{{}};
    const QString path = planning.project.path();
    QProcess race;
    race.start(QStringLiteral(SAVING_RACE_HELPER), {QStringLiteral("race-at-the-rename"), path});
    ASSERT_TRUE(race.waitForFinished(120000));
    ASSERT_EQ(0, race.exitCode()) << race.readAllStandardError().toStdString();
    const QStringList printed = QString::fromUtf8(race.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    if (printed == QStringList{QStringLiteral("unconfined")})
        GTEST_SKIP() << "this system does not let a process refuse itself calls (seccomp)";
    ASSERT_EQ(3, printed.size()) << printed.join(QLatin1Char('\n')).toStdString();
    const QString secondSaved = QStringLiteral("second saved ");
    ASSERT_TRUE(printed[0].startsWith(secondSaved)) << printed[0].toStdString();
    EXPECT_EQ(QStringLiteral("first refused %1 Someone else saved the planning %2 after it was opened here.")
                  .arg(Saving::SavedByAnother)
                  .arg(path)
                  .toStdString(),
              printed[1].toStdString());
    EXPECT_EQ(QStringLiteral("head ") + printed[0].mid(secondSaved.size()), printed[2])
        << "the other save stays at the planning's name";
}

// The save's copy and journal go into the save's own folder even when someone moves that folder away while the save
// runs and puts a folder of theirs at its name: nothing reaches theirs, and the planning holds the save.
TEST(SharedPlanning, TheSavesFilesStayInItsOwnFolderWhateverIsPutAtItsName)
{
    PlanningFixture planning{{}};
    const fs::path folder = planning.project.folder().path();
    const QString name = QStringLiteral(".0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.saving");
    const fs::path theirs = folder / name.toStdString();
    const fs::path moved = folder / "moved-away";
    bool swapped = false;
    const auto progress = std::make_shared<ScriptedProgress>();
    progress->cancelWhen([&](qint64 value) {
        if (value > 0 && !swapped) {
            swapped = true;
            fs::rename(theirs, moved);
            fs::create_directory(theirs);
        }
        return false;
    });
    class NamedSaver : public Saving::Saver
    {
    public:
        explicit NamedSaver(QString name) : m_name(std::move(name)) {}

    protected:
        QString createTemporaryFolderName() const override { return m_name; }

    private:
        QString m_name;
    } saver(name);
    planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));

    EXPECT_TRUE(saver.save(planning.project.path(), planning.document, progress))
        << progress->getErrorMessage().toStdString();
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(fs::is_empty(theirs)) << "nothing of the save went into the folder put at its name";
    EXPECT_EQ(planning.document.getStoredRevision(), textOf(headOf(planning.project.path())));
}

// A document read from its file keeps the page keys its opening derived: a save derives none, neither for its copy
// and its check nor for the reading back; a file with another salt at the path still fails the reading back.
TEST(SharedPlanning, ASaveDerivesNoKeyForTheFileItWasReadFrom)
{
    PlanningFixture fixture{{}};
    const QString path = fixture.project.path();
    Colleague reader(path);
    ASSERT_TRUE(reader.loaded);
    ASSERT_TRUE(reader.document.getStoreKeys());
    reader.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
    HookedSaver saver;

    const std::uint64_t beforeSave = vek::SQLite3DerivedKeys::GetDerivationCount();
    ASSERT_TRUE(saver.save(path, reader.document, std::make_shared<ScriptedProgress>()));
    EXPECT_EQ(beforeSave, vek::SQLite3DerivedKeys::GetDerivationCount()) << "the save";
    const std::uint64_t beforeReading = vek::SQLite3DerivedKeys::GetDerivationCount();
    EXPECT_EQ(reader.document.getStoredRevision(),
              textOf(Saving::internal::readHeadRevision(path, reader.document.getStoreKeys())));
    EXPECT_EQ(beforeReading, vek::SQLite3DerivedKeys::GetDerivationCount()) << "the reading back";

    SavingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    saver.afterRename = [&] {
        fs::copy_file(stranger.path().toStdString(), path.toStdString(), fs::copy_options::overwrite_existing);
    };
    reader.implant->setTransform(vek::Matrix<double>::Translate(2.0, 0.0, 0.0));
    const auto progress = std::make_shared<ScriptedProgress>();
    EXPECT_FALSE(saver.save(path, reader.document, progress));
    EXPECT_EQ(QStringLiteral("The file %1 does not hold the saved planning.").arg(path), progress->getErrorMessage());
}

// A pipe at the planning's name, put there before the save or while it runs, fails the save at once, naming the
// planning, and the edit stays: no step of the save waits for a writer to come to the pipe.
TEST(SharedPlanning, APipeAtThePlanningsNameFailsTheSaveAtOnceAndKeepsTheEdit)
{
    enum class Moment
    {
        BeforeTheSave,
        OnceTheLockIsHeld,
        BeforeTheCopy,
        AfterTheRename,
    };
    enum class Way
    {
        // mkfifo .f && mv .f planning.vantorel
        RenamedOverIt,
        MadeWhereItWasDeleted,
    };
    const struct
    {
        const char* name;
        Moment moment;
        Way way;
        bool underAnotherName;
    } cases[] = {
        {"a pipe renamed over the planning", Moment::BeforeTheSave, Way::RenamedOverIt, false},
        {"a pipe made where the planning was deleted", Moment::BeforeTheSave, Way::MadeWhereItWasDeleted, false},
        {"a pipe at the name the planning is saved under", Moment::BeforeTheSave, Way::MadeWhereItWasDeleted, true},
        {"a pipe renamed over the planning once the save holds its lock", Moment::OnceTheLockIsHeld, Way::RenamedOverIt,
         false},
        {"a pipe renamed over the planning before the save's copy", Moment::BeforeTheCopy, Way::RenamedOverIt, false},
        {"a pipe renamed over the saved planning", Moment::AfterTheRename, Way::RenamedOverIt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanningFixture planning{{}};
        const fs::path folder = planning.project.folder().path();
        const QString target =
            c.underAnotherName ? QString::fromStdString((folder / "other.vantorel").string()) : planning.project.path();
        const fs::path pipe = target.toStdString();
        bool planted = false;
        const auto plant = [&] {
            planted = true;
            if (c.way == Way::RenamedOverIt) {
                const fs::path made = folder / ".f";
                EXPECT_EQ(0, ::mkfifo(made.c_str(), 0644));
                fs::rename(made, pipe);
            } else {
                fs::remove(pipe);
                EXPECT_EQ(0, ::mkfifo(pipe.c_str(), 0644));
            }
        };
        HookedSaver saver;
        switch (c.moment) {
        case Moment::BeforeTheSave:
            plant();
            break;
        case Moment::OnceTheLockIsHeld:
            saver.atLock = [&](int tried) {
                if (tried == 0 && !planted)
                    plant();
                return tried;
            };
            break;
        case Moment::BeforeTheCopy:
            saver.beforeCopy = plant;
            break;
        case Moment::AfterTheRename:
            saver.afterRename = plant;
            break;
        }
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
        planning.document.setModified(true);
        const QString readFrom = planning.document.getPath();
        const auto progress = std::make_shared<ScriptedProgress>();

        bool saved = true;
        EXPECT_TRUE(TestSupport::endsWithoutPipeRelease({pipe}, [&] {
            saved = saver.save(target, planning.document, progress);
        })) << "the save waited on the pipe";
        ASSERT_TRUE(planted);
        EXPECT_FALSE(saved);
        EXPECT_EQ(QStringLiteral("The planning %1 is not a file that this program can use.").arg(target).toStdString(),
                  progress->getErrorMessage().toStdString());
        EXPECT_TRUE(planning.implant->isModified()) << "the edit stays";
        EXPECT_TRUE(planning.document.isModified());
        EXPECT_FALSE(planning.document.isLocked());
        EXPECT_EQ(readFrom.toStdString(), planning.document.getPath().toStdString());
    }
}

} // namespace
