#include "PlanningFixture.h"

#include "Saving/ErrorCodes.h"
#include "Saving/Saver.h"
#include "Saving/internal/SaveContext.h"

#include "Model/Dom/Implant.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/SystemErrors.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/LogCapture4cplus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace SavingTest;

// The saver with its two file steps open to tests: a chosen name for the save's folder, and a replacement that can
// be made to fail, to rename with a function of the test's, or to be followed by a step of the test's.
class TestSaver : public Saving::Saver
{
public:
    QString temporaryName;
    bool failReplacement = false;
    Utilities::RenameFunction rename;
    std::function<void(const QString& target)> afterReplacement;
    mutable QString lastTemporaryPath;

protected:
    QString createTemporaryFolderName() const override
    {
        return temporaryName.isEmpty() ? Saving::Saver::createTemporaryFolderName() : temporaryName;
    }

    bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, Replacement replacement,
                            const Utilities::RenameFunction& exchange, QString& error) const override
    {
        // Where the copy really is: the saver reaches it through its folder's descriptor.
        lastTemporaryPath = QFileInfo(temporaryPath).canonicalFilePath();
        if (failReplacement)
            return false;
        const bool replaced =
            rename ? Utilities::replaceFile(temporaryPath, targetPath, error, rename)
                   : Saving::Saver::replaceProjectFile(temporaryPath, targetPath, replacement, exchange, error);
        if (replaced && afterReplacement)
            afterReplacement(targetPath);
        return replaced;
    }
};

// A progress that cancels once the save's copy of the planning (at copy) holds any of it, and keeps the most of the
// copy that it saw whenever the save asked whether it was cancelled.
class CopyWatchingProgress : public ScriptedProgress
{
public:
    explicit CopyWatchingProgress(std::string copy) : m_copy(std::move(copy)) {}

    bool isCanceled() const override
    {
        struct stat status
        {
        };
        if (::stat(m_copy.c_str(), &status) == 0 && status.st_size > 0) {
            off_t seen = m_largestCopy.load();
            while (status.st_size > seen && !m_largestCopy.compare_exchange_weak(seen, status.st_size)) {
            }
            m_canceled = true;
        }
        return m_canceled || ScriptedProgress::isCanceled();
    }

    off_t largestCopy() const { return m_largestCopy.load(); }

private:
    std::string m_copy;
    mutable std::atomic<bool> m_canceled{false};
    mutable std::atomic<off_t> m_largestCopy{0};
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const TestSupport::TempDir& folder)
{
    return QDir(QString::fromStdString(folder.path().string()))
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

class Saver : public testing::Test
{
protected:
    Saver() : original(contentOf(planning.project.path()))
    {
        planning.implant->setTransform(vek::Matrix<double>::Translate(1.0, 0.0, 0.0));
    }

    bool save(const QString& path) { return saver.save(path, planning.document, progress); }

    // The save failed and left everything as it was.
    void expectNothingChanged()
    {
        EXPECT_EQ(original, contentOf(planning.project.path())) << "the project file is unchanged";
        EXPECT_EQ(QStringList{"planning.vantorel"}, filesIn(planning.project.folder())) << "no copy is left";
        EXPECT_EQ(planning.project.path(), planning.document.getPath());
        EXPECT_FALSE(planning.document.isLocked());
        EXPECT_TRUE(planning.implant->isModified());
        EXPECT_TRUE(planning.document.getCaseData().ModificationHistory.HistoryItems.empty())
            << "the history is as the file has it";
    }

    PlanningFixture planning{{}};
    QByteArray original;
    TestSaver saver;
    std::shared_ptr<ScriptedProgress> progress = std::make_shared<ScriptedProgress>();
};

TEST_F(Saver, ASavedDocumentReplacesItsFileAndIsMarkedSaved)
{
    QSignalSpy saved(&planning.document, &Model::Document::saved);
    const vek::ProjectRevision before = planning.project.open()->projectLog->GetHead();

    ASSERT_TRUE(save(planning.project.path()));

    EXPECT_EQ(QStringList{"planning.vantorel"}, filesIn(planning.project.folder())) << "no hidden copy is left";
    const vek::ProjectRevision after = planning.project.open()->projectLog->GetHead();
    ASSERT_TRUE(after.GetParentId());
    EXPECT_EQ(before.GetId(), *after.GetParentId());
    EXPECT_EQ(1, saved.count());
    EXPECT_FALSE(planning.document.isLocked());
    EXPECT_FALSE(planning.implant->isModified());
    EXPECT_EQ(1u, planning.document.getCaseData().ModificationHistory.HistoryItems.size());
    EXPECT_EQ(QStringLiteral("Writing document file..."), progress->getDescription());
}

TEST_F(Saver, AFailedSaveLeavesTheFileAndRemovesTheCopy)
{
    auto spoiled = makeTetrahedron();
    spoiled->AddPoint(vek::Point<float, 3>(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f));
    ASSERT_TRUE(planning.implant->setMeshes({spoiled}, false, {}, true));
    QSignalSpy saved(&planning.document, &Model::Document::saved);

    EXPECT_FALSE(save(planning.project.path()));
    expectNothingChanged();
    EXPECT_EQ(0, saved.count());
}

TEST_F(Saver, ACancelledSaveLeavesTheFile)
{
    progress->setCanceled(true);
    EXPECT_FALSE(save(planning.project.path()));
    expectNothingChanged();
}

// A large planning takes a while to copy: a cancel during the copy stops it between two of its chunks rather than
// once the whole planning is copied, and the save ends cancelled, without a message, leaving the file as it was.
TEST_F(Saver, ACancelDuringTheCopyStopsItBetweenItsChunks)
{
    // Bytes that no compression shrinks, many times the copy's chunk of a megabyte.
    std::mt19937 random(27);
    std::string padding(12 << 20, '\0');
    for (char& byte : padding)
        byte = static_cast<char>(random());
    planning.project.writer().addFragment("padding", padding, "application/octet-stream", false);
    planning.document.setStoredRevision(QString::fromStdString(planning.project.writer().commit().GetId().ToString()));
    original = contentOf(planning.project.path());
    ASSERT_GT(original.size(), int(padding.size()));
    const QString folderName = QStringLiteral(".0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.saving");
    saver.temporaryName = folderName;
    const auto watching = std::make_shared<CopyWatchingProgress>(
        planning.project.folder().file(folderName.toStdString() + "/planning.vantorel").string());
    progress = watching;

    EXPECT_FALSE(save(planning.project.path()));
    EXPECT_TRUE(progress->isCanceled());
    EXPECT_EQ(QString(), progress->getErrorMessage());
    EXPECT_GT(watching->largestCopy(), 0) << "the cancel came during the copy";
    EXPECT_LT(watching->largestCopy(), original.size() / 4)
        << "the copy stopped at the next chunk, not at the end of the planning";
    expectNothingChanged();
}

TEST_F(Saver, AFailedReplacementLeavesTheFileAndLosesNothing)
{
    saver.failReplacement = true;
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(save(planning.project.path()));
    EXPECT_FALSE(log.contains("cannot rename")) << "no rename was tried";
    expectNothingChanged();
}

// A save says it succeeded only when the file at its path holds what it saved: a rename that reports success but
// leaves the old file or moves the copy elsewhere, or the old planning written back into the renamed file, fails
// the save with a message naming the planning, and the edit stays unsaved in the document.
TEST_F(Saver, ASaveSucceedsOnlyWhenTheFileAtItsPathHoldsWhatItSaved)
{
    const QString target = planning.project.path();
    const QString elsewhere = target + QStringLiteral(".elsewhere");
    const struct
    {
        const char* name;
        Utilities::RenameFunction rename;
        std::function<void(const QString&)> after;
    } cases[] = {
        {"a rename that does nothing", [](const QString&, const QString&) { return 0; }, nullptr},
        {"a rename to another name",
         [&elsewhere](const QString& from, const QString&) { return Utilities::renameFile(from, elsewhere); }, nullptr},
        {"the old planning written back into the renamed file", nullptr,
         [this](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(original);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saver.rename = c.rename;
        saver.afterReplacement = c.after;
        progress = std::make_shared<ScriptedProgress>();
        QSignalSpy saved(&planning.document, &Model::Document::saved);

        EXPECT_FALSE(save(target));
        EXPECT_EQ(QStringLiteral("The file %1 does not hold the saved planning.").arg(target),
                  progress->getErrorMessage());
        EXPECT_EQ(0, saved.count());
        QFile::remove(elsewhere);
        expectNothingChanged();
    }
}

// In a folder that others can write, what they put at the names of the planning's side files is never followed or
// written, nothing of theirs is taken or removed, and the save's own files live in a folder that only its user can
// enter. The planning holds the edit; where the file cannot be read back past what lies beside it, the save says
// so, naming that file. The links are the test's own, so that a kernel that refuses to follow another user's link
// in a shared folder cannot stand in for the program.
TEST_F(Saver, ASaveInAFolderOthersCanWriteKeepsItsFilesOutOfTheirReach)
{
    namespace fs = std::filesystem;
    const TestSupport::ScopedUmask umask(002);
    const fs::path shared = planning.project.folder().path();
    TestSupport::setModeOf(shared, 01777);
    TestSupport::TempDir elsewhere("vek-saving-user");
    std::ofstream(elsewhere.file("file")) << "the user's data";
    std::ofstream(elsewhere.file("empty")).close();
    const std::string base = planning.project.path().toStdString();
    const auto link = [&](const char* suffix, const char* target) {
        fs::create_symlink(elsewhere.file(target), base + suffix);
    };
    const auto theirFile = [&](const char* suffix) {
        std::ofstream(base + suffix).close();
        TestSupport::giveToAnotherUser(base + suffix);
    };
    const auto theirFolder = [&](const char* suffix) {
        fs::create_directory(base + suffix);
        std::ofstream(base + suffix + "/theirs") << "their data";
        TestSupport::giveToAnotherUser(base + suffix + "/theirs");
        TestSupport::giveToAnotherUser(base + suffix);
    };
    struct Case
    {
        const char* name;
        std::function<void()> plant;
        bool needsRoot;
        // The side file that stops the reading back, if any.
        const char* refused;
    };
    const Case cases[] = {
        {"nothing", [] {}, false, nullptr},
        {"links to the user's files at every side file's name",
         [&] { link("-journal", "empty"), link("-wal", "file"), link("-shm", "empty"); }, false, "-journal"},
        {"a link at the log's name", [&] { link("-wal", "empty"); }, false, "-wal"},
        {"a link at the shared-memory file's name", [&] { link("-shm", "file"); }, false, "-shm"},
        {"another user's files at every side file's name",
         [&] { theirFile("-journal"), theirFile("-wal"), theirFile("-shm"); }, true, nullptr},
        {"another user's folder at the journal's name", [&] { theirFolder("-journal"); }, true, "-journal"},
    };
    // What a name may lead to, for comparison: the entry itself and what lies below it.
    const auto describe = [](const fs::path& root) {
        std::vector<std::string> lines;
        for (const std::string& line : TestSupport::listModes(root)) {
            const fs::path path = line.substr(line.find(' ') + 1);
            struct stat status
            {
            };
            ::lstat(path.c_str(), &status);
            std::ifstream file(path);
            lines.push_back(line + " owner " + std::to_string(status.st_uid) + " inode " +
                            std::to_string(status.st_ino) + " bytes " +
                            (fs::is_regular_file(fs::symlink_status(path))
                                 ? std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())
                                 : std::string()));
        }
        return lines;
    };
    vek::ProjectRevisionId previous = planning.project.open()->projectLog->GetHead().GetId();
    TestSupport::RootOnlyCases rootOnly;
    double offset = 1.0;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        c.plant();
        std::vector<std::vector<std::string>> plants;
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            plants.push_back(describe(base + suffix));
        const std::vector<std::string> userFiles = describe(elsewhere.path());
        planning.implant->setTransform(vek::Matrix<double>::Translate(offset++, 0.0, 0.0));
        progress = std::make_shared<ScriptedProgress>();
        // Looked at while the save runs: every folder of a save there, with its mode and owner.
        std::vector<std::string> seen;
        progress->cancelWhen([&shared, &seen](qint64) {
            for (const auto& entry : fs::directory_iterator(shared)) {
                const std::string name = entry.path().filename().string();
                struct stat status
                {
                };
                if (name.size() > 7 && name.compare(name.size() - 7, 7, ".saving") == 0 &&
                    ::lstat(entry.path().c_str(), &status) == 0)
                    seen.push_back(std::to_string(status.st_mode & 0170777) + " " + std::to_string(status.st_uid));
            }
            return false;
        });

        const bool saved = save(planning.project.path());
        if (c.refused) {
            // Refused before anything is written: the file cannot be checked past what lies beside it.
            EXPECT_FALSE(saved);
            EXPECT_TRUE(progress->getErrorMessage().startsWith(QString::fromStdString(base + c.refused + " ")))
                << progress->getErrorMessage().toStdString();
            EXPECT_TRUE(planning.implant->isModified());
        } else {
            EXPECT_TRUE(saved) << progress->getErrorMessage().toStdString();
            ASSERT_FALSE(seen.empty());
        }
        EXPECT_EQ(
            std::vector<std::string>(seen.size(), std::to_string(S_IFDIR | 0700) + " " + std::to_string(::geteuid())),
            seen)
            << "a folder of its user's alone";
        std::vector<std::vector<std::string>> plantsAfter;
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            plantsAfter.push_back(describe(base + suffix));
        EXPECT_EQ(plants, plantsAfter);
        EXPECT_EQ(userFiles, describe(elsewhere.path()));
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            fs::remove_all(base + suffix);
        EXPECT_EQ(QStringList{"planning.vantorel"}, filesIn(planning.project.folder()));
        const vek::ProjectRevision head = planning.project.open()->projectLog->GetHead();
        if (c.refused) {
            EXPECT_EQ(previous, head.GetId()) << "the file is as it was";
            continue;
        }
        ASSERT_TRUE(head.GetParentId());
        EXPECT_EQ(previous, *head.GetParentId()) << "the file holds the edit";
        previous = head.GetId();
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

TEST_F(Saver, ATargetThatCannotBeReplacedIsLeftAlone)
{
    const QString target = QString::fromStdString(planning.project.folder().file("occupied").string());
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(QFile::copy(planning.project.path(), target + "/inside.vantorel"));

    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(save(target));
    EXPECT_TRUE(log.contains("Saving: " + target.toStdString() + " cannot be replaced: it is a folder."));
    EXPECT_TRUE(log.contains("Saving: cannot rename temporary file to project file"));
    EXPECT_EQ(original, contentOf(target + "/inside.vantorel"));
    EXPECT_EQ(original, contentOf(planning.project.path()));
    EXPECT_EQ(planning.project.path(), planning.document.getPath());
}

// Whatever lies at the save's folder's name, a leftover or what another user put there, is neither used, followed
// nor removed, and the save fails.
TEST_F(Saver, WhatLiesAtTheFoldersNameIsNeitherUsedNorRemoved)
{
    TestSupport::TempDir elsewhere("vek-saving-elsewhere");
    std::filesystem::create_directory(elsewhere.file("folder"));
    const QString name = QStringLiteral(".0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.saving");
    const std::filesystem::path planted = planning.project.folder().file(name.toStdString());
    struct Case
    {
        const char* name;
        std::function<void()> plant;
        bool needsRoot;
    };
    const auto file = [&planted] { std::ofstream(planted) << "someone else's"; };
    const auto folder = [&planted] {
        std::filesystem::create_directory(planted);
        std::ofstream(planted / "theirs") << "someone else's";
    };
    const Case cases[] = {
        {"a file left over", file, false},
        {"a link to a folder of the user's",
         [&] { std::filesystem::create_symlink(elsewhere.file("folder"), planted); }, false},
        {"a link to a name where nothing is", [&] { std::filesystem::create_symlink(elsewhere.file("none"), planted); },
         false},
        {"another user's file", [&] { file(), TestSupport::giveToAnotherUser(planted); }, true},
        {"another user's folder",
         [&] { folder(), TestSupport::giveToAnotherUser(planted), TestSupport::giveToAnotherUser(planted / "theirs"); },
         true},
    };
    saver.temporaryName = name;
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        c.plant();
        const std::vector<std::string> before = TestSupport::listModes(planning.project.folder().path());
        TestSupport::LogCapture4cplus log;
        progress = std::make_shared<ScriptedProgress>();

        EXPECT_FALSE(save(planning.project.path()));
        EXPECT_TRUE(log.contains("Saving: cannot create the save's folder " + planted.string() + ": File exists"));
        EXPECT_EQ(QStringLiteral("The folder %1 cannot be written: %2.")
                      .arg(QString::fromStdString(planning.project.folder().path().string()),
                           Utilities::describeSystemError(EEXIST)),
                  progress->getErrorMessage());
        EXPECT_EQ(before, TestSupport::listModes(planning.project.folder().path()));
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere.file("folder")));
        EXPECT_FALSE(std::filesystem::exists(elsewhere.file("none")));
        EXPECT_EQ(original, contentOf(planning.project.path()));
        EXPECT_TRUE(planning.implant->isModified());
        std::filesystem::remove_all(planted);
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

TEST_F(Saver, ACopyThatCannotBeCreatedFailsTheSave)
{
    // A name in a folder that does not exist fails like a folder that refuses new files.
    saver.temporaryName = QStringLiteral("missing/.copy.saving");
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(save(planning.project.path()));
    const QString folder = QString::fromStdString(planning.project.folder().file("missing/.copy.saving").string());
    EXPECT_TRUE(log.contains("Saving: cannot create the save's folder " + folder.toStdString() +
                             ": No such file or directory"));
    EXPECT_EQ("The folder " + planning.project.folder().path().string() + " cannot be written: no such file or folder.",
              progress->getErrorMessage().toStdString())
        << "the message names the folder that refuses the save";
    expectNothingChanged();
}

// A full disk fails the save wherever the write stops (the file size limit fails writes as a full disk does, with
// EFBIG from the system, which the store reports as a "disk I/O error" carrying that reason): the file stays as it
// was and the reason reaches the progress, for the user, naming the planning.
TEST_F(Saver, AFullDiskFailsTheSaveAndLeavesTheSystemsReasonForTheUser)
{
    // A mesh of many points, so that the new revision needs room beyond the file's present size.
    auto grown = makeTetrahedron();
    for (int i = 0; i < 20000; ++i)
        grown->AddPoint(vek::Point<float, 3>(float(i), 1.0f, 2.0f));
    ASSERT_TRUE(planning.implant->setMeshes({grown}, false, {}, true));
    const auto size = static_cast<rlim_t>(QFileInfo(planning.project.path()).size());
    // The copy is nothing the user knows: where a file is named, it is the planning.
    const QString named = QStringLiteral("%1 cannot be written: the file would be larger than the system allows.")
                              .arg(planning.project.path());
    const struct
    {
        const char* name;
        rlim_t limit;
        QString reason;
    } cases[] = {
        {"the copy of the project does not fit", size / 2, named},
        {"the new revision does not fit", size + 1024,
         QStringLiteral("The planning %1 cannot be saved: the file would be larger than the system allows.")
             .arg(planning.project.path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        progress = std::make_shared<ScriptedProgress>();
        bool saved = true;
        {
            TestSupport::FileSizeLimit full(c.limit);
            saved = save(planning.project.path());
        }
        EXPECT_FALSE(saved);
        expectNothingChanged();
        EXPECT_TRUE(progress->getErrorMessage().contains(c.reason)) << progress->getErrorMessage().toStdString();
        EXPECT_FALSE(progress->getErrorMessage().contains(QStringLiteral(".saving")))
            << progress->getErrorMessage().toStdString();
    }
}

TEST_F(Saver, AReadOnlyFolderFailsTheSaveAndKeepsTheFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the missing-folder case covers this path";
    const auto folder = planning.project.folder().path();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    const bool saved = save(planning.project.path());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_FALSE(saved);
    expectNothingChanged();
}

TEST_F(Saver, SavingUnderAnotherNameKeepsThePreviousFile)
{
    TestSupport::TempDir elsewhere("vek-saving-target");
    const QString target = QString::fromStdString(elsewhere.file("copy.vantorel").string());
    // The copy is made beside the target, so the project's own folder may refuse new files.
    const auto projectFolder = planning.project.folder().path();
    std::filesystem::permissions(projectFolder,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);

    const bool saved = save(target);
    std::filesystem::permissions(projectFolder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(saved);
    EXPECT_EQ(QFileInfo(target).absolutePath(),
              QFileInfo(QFileInfo(saver.lastTemporaryPath).absolutePath()).absolutePath());
    EXPECT_EQ(original, contentOf(planning.project.path()));
    EXPECT_EQ(target, planning.document.getPath());
    EXPECT_EQ(QStringList{"planning.vantorel"}, filesIn(planning.project.folder()));
    EXPECT_EQ(QStringList{"copy.vantorel"}, filesIn(elsewhere));
    const auto context = Saving::internal::createContext(target, progress);
    EXPECT_TRUE(context->projectLog->GetHead().GetParentId());
}

TEST_F(Saver, ASaveRemovesWhatInterruptedSavesLeftBesideTheProject)
{
    const std::vector<std::string> leftovers = {".0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.vantorel",
                                                ".0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.vantorel-journal",
                                                "." + std::string(64, 'e')};
    for (const std::string& name : leftovers) {
        QFile file(QString::fromStdString(planning.project.folder().file(name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left over");
        file.close();
    }
    TestSupport::LogCapture4cplus log;
    ASSERT_TRUE(save(planning.project.path()));
    EXPECT_EQ(QStringList{"planning.vantorel"}, filesIn(planning.project.folder()));
    EXPECT_EQ(3u, log.find("Saving: removed the leftover of an interrupted save: ").size());
}

TEST_F(Saver, AReadOnlyProjectFileIsRefusedBeforeAnythingIsWritten)
{
    const std::string path = planning.project.path().toStdString();
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
    TestSupport::LogCapture4cplus log;
    const bool saved = save(planning.project.path());
    ::chmod(path.c_str(), 0644);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.contains("Saving: cannot save: project file " + path + " is read-only"));
    EXPECT_TRUE(saver.lastTemporaryPath.isEmpty()) << "no copy was made";
    expectNothingChanged();
}

TEST_F(Saver, TheSavedFileKeepsThePermissionBitsOfTheFileItReplaces)
{
    const std::string path = planning.project.path().toStdString();
    ASSERT_EQ(0, ::chmod(path.c_str(), 0604));
    ASSERT_TRUE(save(planning.project.path()));
    struct stat status
    {
    };
    ASSERT_EQ(0, ::stat(path.c_str(), &status));
    EXPECT_EQ(0604u, status.st_mode & 07777);
    EXPECT_NE(original, contentOf(planning.project.path()));
}

TEST_F(Saver, AReadOnlyProjectSavedUnderAnotherNameGivesAFileItsOwnerCanWrite)
{
    const std::string path = planning.project.path().toStdString();
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
    TestSupport::TempDir elsewhere("vek-saving-target");
    const std::string target = elsewhere.file("copy.vantorel").string();
    const bool saved = save(QString::fromStdString(target));
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(saved);
    struct stat status
    {
    };
    ASSERT_EQ(0, ::stat(target.c_str(), &status));
    EXPECT_EQ(0644u, status.st_mode & 07777);
    EXPECT_EQ(original, contentOf(planning.project.path()));
}

// A document whose file is neither at its path nor held open has nothing to take its unchanged parts from.
TEST_F(Saver, ADocumentWithoutProjectFileCannotBeSaved)
{
    const QString gone = QString::fromStdString(planning.project.folder().file("gone.vantorel").string());
    planning.document.setPath(gone);
    planning.document.setSourceFile(nullptr);
    EXPECT_FALSE(save(gone));
    EXPECT_EQ(Saving::SourceOverwritten, progress->getErrorCode());
    EXPECT_EQ(QStringLiteral("The planning %1 cannot be saved: the file it was opened from is gone, and the parts of "
                             "the planning that did not change went with it.")
                  .arg(gone),
              progress->getErrorMessage());
    EXPECT_EQ(QStringList{"planning.vantorel"}, filesIn(planning.project.folder()));
}

TEST_F(Saver, ANullProgressIsRefusedBeforeAnythingHappens)
{
    QSignalSpy locked(&planning.document, &Model::Document::locked);
    EXPECT_FALSE(saver.save(planning.project.path(), planning.document, nullptr));
    EXPECT_EQ(0, locked.count());
    EXPECT_EQ(original, contentOf(planning.project.path()));
}

} // namespace
