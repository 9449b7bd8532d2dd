/*
 * Checks createProjectDelta against real project files in a temporary directory. Each test builds
 * a working copy and an original that start out identical, usually adds saves to the working copy,
 * then calls the function and inspects its return value, its log lines and the delta file. One
 * test goes further: it decrypts and inflates the delta and imports it into a copy of the
 * original, which shows that the result can be used and not merely that it exists.
 */
#include "Ordering/Internal/ProjectDeltaCreator.h"

#include "OrderingTestFiles.h"
#include "ProjectFixtures.h"

#include "VekCrypto/EncryptedInputStreamWrapper.h"
#include "VekUtility/ZlibStreamWrapper.h"
#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/ProjectRevisionImporter.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

using Ordering::Internal::createProjectDelta;
using OrderingTest::readFile;

// The same text form of a revision id that the expected log message carries, so ids can be spliced
// into it.
std::string idText(const vek::ProjectRevision& revision)
{
    return revision.GetId().GetHash().ToString();
}

// An order's three files: the download (one revision) as working copy and original, and the delta path.
struct ProjectDeltaCreatorOrderFiles
{
    TestSupport::TempDir dir{"vek-ordering-delta"};
    QString working = QString::fromStdString(dir.file("A1.dat").string());
    QString original = QString::fromStdString(dir.file("A1.dat.bak").string());
    QString delta = QString::fromStdString(dir.file("A1.dat.delta").string());
    // Members are initialised in the order they are declared: the directory, the paths, then this
    // call that writes the file. Moving it above working would pass an unconstructed path.
    vek::ProjectRevision download = OrderingTest::writeProject(working, "downloaded");

    // The copy is taken in the body, after download has written the working file, so the original
    // holds just that revision. EXPECT is used because a fatal ASSERT cannot be used in a
    // constructor.
    ProjectDeltaCreatorOrderFiles() { EXPECT_TRUE(QFile::copy(working, original)); }

    // Save i replaces the content of fragment i, so save(3) changes object-0 to object-2 and
    // leaves object-3 as downloaded. The result is ordered oldest first: front() is the first
    // revision after the download and back() is the head.
    std::vector<vek::ProjectRevision> save(int count)
    {
        std::vector<vek::ProjectRevision> saves;
        for (int i = 0; i < count; ++i)
            saves.push_back(OrderingTest::saveProject(working, "save " + std::to_string(i), i));
        return saves;
    }
};

// The revision stream inside the delta file: decrypted with the project key, then inflated.
std::string readRevisionStream(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    // The streams are chained by pulling: reading from inflated draws on decrypted, which draws on
    // file. All three must therefore live until the string is filled.
    vek::EncryptedInputStreamWrapper decrypted(file, vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()));
    vek::ZlibStreamWrapper::InputStream inflated = vek::ZlibStreamWrapper::Decompress(decrypted);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string stream((std::istreambuf_iterator<char>(inflated)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(inflated.bad());
    return stream;
}

TEST(ProjectDeltaCreator, NoSaveSinceTheDownloadWritesNoDelta)
{
    ProjectDeltaCreatorOrderFiles files;
    TestSupport::LogCapture4cplus log;
    // Both files still hold the same single revision, so there is nothing to send. This counts as
    // false, just like a failure, and only the log tells the two apart.
    EXPECT_FALSE(createProjectDelta(files.working, files.original, files.delta));
    EXPECT_TRUE(log.contains("ProjectDeltaCreator: no revisions to create project delta from."));
    EXPECT_FALSE(QFile::exists(files.delta));
}

TEST(ProjectDeltaCreator, SuccessNamesTheFirstNewRevisionAndTheHead)
{
    // With one save the first new revision and the head are the same, so the message names one id
    // twice. With three they differ, which would expose a mix-up of the two or the use of the
    // download as the start.
    for (const int saveCount : {1, 3}) {
        SCOPED_TRACE(saveCount);
        ProjectDeltaCreatorOrderFiles files;
        const std::vector<vek::ProjectRevision> saves = files.save(saveCount);
        // Taken after the saves, so a later difference can only come from creating the delta.
        const QByteArray workingBefore = readFile(files.working);
        const QByteArray originalBefore = readFile(files.original);
        TestSupport::LogCapture4cplus log;

        ASSERT_TRUE(createProjectDelta(files.working, files.original, files.delta));

        EXPECT_TRUE(log.contains("ProjectDeltaCreator: delta from revision " + idText(saves.front()) + " to revision " +
                                 idText(saves.back()) + " saved to " + files.delta.toStdString()));
        EXPECT_TRUE(
            log.contains("ProjectDeltaCreator: opening project log, path: '" + files.original.toStdString() + "'..."));
        EXPECT_EQ(workingBefore, readFile(files.working));
        EXPECT_EQ(originalBefore, readFile(files.original));
    }
}

// The delta holds the patient's planning: the user's alone under the usual umask, also where an earlier one stood.
TEST(ProjectDeltaCreator, TheDeltaIsTheUsersAlone)
{
    // Under this mask a file created with the usual 0666 ends up as 0644, so a mode of 0600 must
    // have been asked for explicitly.
    const TestSupport::ScopedUmask umask(022);
    for (const bool earlierDelta : {false, true}) {
        SCOPED_TRACE(earlierDelta ? "over an earlier delta" : "a new delta");
        ProjectDeltaCreatorOrderFiles files;
        files.save(1);
        const std::string delta = QFile::encodeName(files.delta).toStdString();
        if (earlierDelta) {
            // The temporary stream is closed at the end of the statement, so the file is there
            // when its mode is set.
            std::ofstream(delta) << "earlier";
            // Opening an existing file for writing keeps its mode, so 0644 would survive if the
            // creator relied on the mode given at creation.
            TestSupport::setModeOf(delta, 0644);
        }
        ASSERT_TRUE(createProjectDelta(files.working, files.original, files.delta));
        EXPECT_EQ(0600, TestSupport::modeOf(delta));
    }
}

TEST(ProjectDeltaCreator, DeltaImportedIntoTheOriginalGivesTheWorkingCopysHead)
{
    ProjectDeltaCreatorOrderFiles files;
    const std::vector<vek::ProjectRevision> saves = files.save(3);
    ASSERT_TRUE(createProjectDelta(files.working, files.original, files.delta));

    const std::string stream = readRevisionStream(files.delta);
    ASSERT_GE(stream.size(), 4u);
    // The length is passed because the literal contains a zero byte. Without it the string would
    // end after three characters.
    EXPECT_EQ(std::string("VRS\0", 4), stream.substr(0, 4));

    const QString receiver = QString::fromStdString(files.dir.file("receiver.dat").string());
    // The receiver starts from the download alone, as the side that has not seen the saves.
    ASSERT_TRUE(QFile::copy(files.original, receiver));
    const auto receiverStore = OrderingTest::openStore(receiver);
    vek::ProjectRevisionImporter importer(vek::FragmentBasedProjectRevisionStore::Create(receiverStore));
    std::istringstream input(stream);
    ASSERT_EQ(vek::ProjectRevisionImporter::Success, importer.Import(input));
    // Exactly the three saves arrive; the download, which the receiver already has, is not among
    // them.
    ASSERT_EQ(3u, importer.GetImportedRevisions().size());
    EXPECT_EQ(saves.front().GetId(), importer.GetImportedRevisions().front().GetId());
    EXPECT_EQ(saves.back().GetId(), importer.GetImportedRevisions().back().GetId());
    // The head's index names unchanged fragments too: object-3 has to be there from the download,
    // the other three from the delta. Checking each entry shows that the head is complete in the
    // receiver.
    for (const auto& entry : saves.back().GetIndex()) {
        EXPECT_TRUE(receiverStore->HasFragmentWithId(entry.second)) << entry.first;
    }
}

TEST(ProjectDeltaCreator, FailuresAreReportedAndNeverCountAsWritten)
{
    const struct
    {
        const char* name;
        std::function<void(ProjectDeltaCreatorOrderFiles&)> prepare;
        // Left empty when the case uses the usual files.delta.
        std::function<QString(const ProjectDeltaCreatorOrderFiles&)> deltaPath;
        std::string message; // the line begins with it
        // Refers to files.delta, even in the cases that pass another path.
        bool deltaFileWritten;
    } cases[] = {
        {"working copy branched off before the download",
         [](ProjectDeltaCreatorOrderFiles& files) {
             // A head of its own history: the original's head stays in the store, but no longer below the head.
             const auto store = OrderingTest::openStore(files.working);
             const auto revisions = vek::FragmentBasedProjectRevisionStore::Create(store);
             // Starting at the null revision gives the new commits no link to the download. The
             // last one reuses the download's index, so the contents match and only the ancestry
             // differs.
             vek::ProjectLog log(revisions->GetRevisionById(vek::NullRevisionId), revisions);
             log.Commit(vek::FragmentIndex());
             log.Commit(files.download.GetIndex());
         },
         nullptr, "ProjectDeltaCreator: cannot find base revision in the project file.", false},
        {"original of another project",
         [](ProjectDeltaCreatorOrderFiles& files) {
             // The save gives the working copy something new, so the case cannot end early for
             // lack of revisions.
             files.save(1);
             QFile::remove(files.original);
             OrderingTest::writeProject(files.original, "another project");
         },
         nullptr, "ProjectDeltaCreator: cannot create project delta, error: ", false},
        {"missing original",
         [](ProjectDeltaCreatorOrderFiles& files) {
             files.save(1);
             QFile::remove(files.original);
         },
         nullptr, "ProjectDeltaCreator: cannot create project delta, error: ", false},
        {"delta in a missing directory", [](ProjectDeltaCreatorOrderFiles& files) { files.save(1); },
         [](const ProjectDeltaCreatorOrderFiles& files) {
             // Nobody creates the directory "gone", so opening the file for writing has to fail.
             return QString::fromStdString(files.dir.file("gone/A1.dat.delta").string());
         },
         "ProjectDeltaCreator: cannot open project delta file for writing: ", false},
        // A small delta fits the buffering layers: only closing them shows that nothing reached the device.
        {"device full while the layers close", [](ProjectDeltaCreatorOrderFiles& files) { files.save(1); },
         [](const ProjectDeltaCreatorOrderFiles&) { return QStringLiteral("/dev/full"); },
         "ProjectDeltaCreator: cannot export project delta to file, error: output error", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDeltaCreatorOrderFiles files;
        c.prepare(files);
        const QString deltaPath = c.deltaPath ? c.deltaPath(files) : files.delta;
        TestSupport::LogCapture4cplus log;

        EXPECT_FALSE(createProjectDelta(files.working, files.original, deltaPath));

        const auto lines = log.find(c.message);
        // Fatal, because the next lines read lines[0].
        ASSERT_EQ(1u, lines.size());
        // Searching backwards from position 0 can match only at the start, so the result is 0 if
        // the line begins with the message and npos otherwise.
        EXPECT_EQ(0u, lines[0].message.rfind(c.message, 0));
        // Here the text after the prefix is known, namely the path, so the whole line is compared.
        // The other messages are checked by their beginning.
        if (c.message.find("for writing") != std::string::npos) {
            EXPECT_EQ(c.message + deltaPath.toStdString(), lines[0].message);
        }
        EXPECT_FALSE(log.contains("saved to"));
        EXPECT_EQ(c.deltaFileWritten, QFile::exists(files.delta));
    }
}

} // namespace
