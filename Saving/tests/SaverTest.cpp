#include "PlanningFixture.h"

#include "Saving/Saver.h"
#include "Saving/internal/SaveContext.h"

#include "Model/Dom/Implant.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/LogCapture4cplus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace SavingTest;

// The saver with its two file steps open to tests: a chosen name for the save's folder, and a replacement that can
// be made to fail.
class TestSaver : public Saving::Saver
{
public:
    QString temporaryName;
    bool failReplacement = false;
    mutable QString lastTemporaryPath;

protected:
    QString createTemporaryFolderName() const override
    {
        return temporaryName.isEmpty() ? Saving::Saver::createTemporaryFolderName() : temporaryName;
    }

    bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, QString& error) const override
    {
        lastTemporaryPath = temporaryPath;
        return !failReplacement && Saving::Saver::replaceProjectFile(temporaryPath, targetPath, error);
    }
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const TestSupport::TempDir& folder)
{
    return QDir(QString::fromStdString(folder.path().string())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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

TEST_F(Saver, AFailedReplacementLeavesTheFileAndLosesNothing)
{
    saver.failReplacement = true;
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(save(planning.project.path()));
    EXPECT_FALSE(log.contains("cannot rename")) << "no rename was tried";
    expectNothingChanged();
}

TEST_F(Saver, ATargetThatCannotBeReplacedIsLeftAlone)
{
    const QString target = QString::fromStdString(planning.project.folder().file("occupied").string());
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(QFile::copy(planning.project.path(), target + "/inside.vantorel"));

    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(save(target));
    EXPECT_TRUE(log.contains("Saving: cannot rename " + saver.lastTemporaryPath.toStdString() + " to " +
                             target.toStdString() + ": Is a directory"));
    EXPECT_TRUE(log.contains("Saving: cannot rename temporary file to project file"));
    EXPECT_EQ(original, contentOf(target + "/inside.vantorel"));
    EXPECT_EQ(original, contentOf(planning.project.path()));
    EXPECT_EQ(planning.project.path(), planning.document.getPath());
}

TEST_F(Saver, ALeftoverFileUnderTheFoldersNameIsNeitherUsedNorRemoved)
{
    saver.temporaryName = QStringLiteral(".leftover.saving");
    const QString leftover = QString::fromStdString(planning.project.folder().file(".leftover.saving").string());
    {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    TestSupport::LogCapture4cplus log;

    EXPECT_FALSE(save(planning.project.path()));
    EXPECT_TRUE(log.contains("Saving: cannot create the save's folder " + leftover.toStdString() + ": File exists"));
    EXPECT_EQ(QByteArray("someone else's"), contentOf(leftover));
    EXPECT_EQ(original, contentOf(planning.project.path()));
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
    EXPECT_EQ("cannot write " + planning.project.path().toStdString() + ": No such file or directory",
              progress->getErrorMessage().toStdString())
        << "the message names the planning";
    expectNothingChanged();
}

// A full disk fails the save wherever the write stops (the file size limit fails writes as a full disk does, with
// "File too large" from the system, which the store reports as a "disk I/O error"): the file stays as it was and
// the reason reaches the progress, for the user.
TEST_F(Saver, AFullDiskFailsTheSaveAndLeavesTheSystemsReasonForTheUser)
{
    // A mesh of many points, so that the new revision needs room beyond the file's present size.
    auto grown = makeTetrahedron();
    for (int i = 0; i < 20000; ++i)
        grown->AddPoint(vek::Point<float, 3>(float(i), 1.0f, 2.0f));
    ASSERT_TRUE(planning.implant->setMeshes({grown}, false, {}, true));
    const auto size = static_cast<rlim_t>(QFileInfo(planning.project.path()).size());
    const struct
    {
        const char* name;
        rlim_t limit;
        const char* reason;
    } cases[] = {
        {"the copy of the project does not fit", size / 2, "File too large"},
        {"the new revision does not fit", size + 1024, "(disk I/O error)"},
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
        EXPECT_TRUE(progress->getErrorMessage().contains(QString::fromLatin1(c.reason)))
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

TEST_F(Saver, ADocumentWithoutProjectFileCannotBeSaved)
{
    planning.document.setPath(QString::fromStdString(planning.project.folder().file("gone.vantorel").string()));
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(save(planning.document.getPath()));
    EXPECT_TRUE(log.contains("Saving: project file does not exist, temporary file will be created from scratch"));
    EXPECT_TRUE(log.contains("Saving: cannot create saving context: No valid head revision defined."));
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
