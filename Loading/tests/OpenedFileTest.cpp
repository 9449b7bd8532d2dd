// What loading keeps of the file it read, and what it does with the journal of an unfinished write beside it.
#include "ProjectFixture.h"
#include "RecordingProgress.h"

#include "Loading/Loading.h"

#include "Model/Document.h"
#include "VekUtility/OpenedFile.h"
#include "testsupport/InterruptedWrite.h"
#include "testsupport/StoredPlanning.h"
#include "vek/revisions/SQLite3DerivedKeys.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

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
    QStringList entries() const
    {
        return QDir(QString::fromStdString(project.folder().path().string()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    LoadingTest::ProjectFixture project;
    TestSupport::PlanningWriter planning{project.writer()};
    vek::ProjectRevisionId head;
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
// opening fails, the planning and the journal are put back byte for byte, and the message names both.
TEST_F(OpenedFile, AJournalOfAnotherFileIsPutBackWithThePlanningAndBothAreNamed)
{
    LoadingTest::ProjectFixture stranger("stranger.vantorel");
    stranger.commit();
    const std::string journal = TestSupport::interruptWrite(stranger.path().toStdString()).journal;
    const fs::path journalPath = file().string() + "-journal";
    writeBytes(journalPath, journal);
    const std::string planningBytes = bytesOf(file());

    EXPECT_FALSE(load());
    EXPECT_EQ(QStringLiteral("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                             "applied to it: the change may belong to another file. Both files were put back as they "
                             "were.")
                  .arg(project.path(), QString::fromStdString(journalPath.string())),
              progress->getErrorMessage());
    EXPECT_EQ(planningBytes, bytesOf(file()));
    EXPECT_EQ(journal, bytesOf(journalPath));
    EXPECT_EQ((QStringList{"planning.vantorel", "planning.vantorel-journal"}), entries()) << "no copy is left";
    EXPECT_FALSE(document.isOpened());
}

} // namespace
