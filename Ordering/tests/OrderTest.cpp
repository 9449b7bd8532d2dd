/*
 * Exercises a single order apart from any cache: how its files are named, when it counts as valid,
 * when its change signal fires, and what removal, commit and revert do on disk. The file tests
 * share a fixture with a temporary directory and set up by hand the working copy (.dat), the
 * original (.dat.bak) and the delta (.dat.delta). Failed removals and commits are provoked by a
 * directory standing where the order expects a file, which works whatever user runs the tests. The
 * tests then check the files, the order's properties, the signal count and the captured log
 * against each other.
 */
#include "Ordering/Order.h"
#include "Ordering/FileExtensions.h"
#include "OrderingTestFiles.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Ordering::Order;

using OrderingTest::readFile;
using OrderingTest::writeFile;

class OrderFiles : public testing::Test
{
protected:
    OrderFiles() : folder("vek-ordering-order"), directory(QString::fromStdString(folder.path().string())) {}

    // Must stay declared before the directory: members are initialised in declaration order, and
    // the directory is built from this folder's path.
    TestSupport::TempDir folder;
    QDir directory;
};

// The extension is passed without its dot and must match as a whole, so "vantorel.bak" and
// ".vantorel" fail although both contain the word. A null string is no match either.
TEST(FileExtensions, ComparesTheWholeBareExtensionIgnoringCase)
{
    const struct
    {
        QString extension;
        bool archive;
    } cases[] = {
        {QStringLiteral("vantorel"), true},   {QStringLiteral("Vantorel"), true},
        {QStringLiteral("VANTOREL"), true},   {QStringLiteral("vantorel.bak"), false},
        {QStringLiteral(".vantorel"), false}, {QString(), false},
    };
    // Archive and project files share one extension, so both checks must give the same answer for
    // each case.
    for (const auto& c : cases) {
        EXPECT_EQ(c.archive, Ordering::FileExtensions::isArchiveFile(c.extension)) << c.extension.toStdString();
        EXPECT_EQ(c.archive, Ordering::FileExtensions::isProjectFile(c.extension)) << c.extension.toStdString();
    }
    EXPECT_EQ("vantorel", Ordering::FileExtensions::getProjectFileExtension());
    EXPECT_EQ("vantorel", Ordering::FileExtensions::getArchiveFileExtension());
    // These three are the suffixes the path test below expects in an order's file names: A1.dat,
    // A1.dat.delta and A1.dat.bak.
    EXPECT_EQ("dat", Ordering::FileExtensions::getDataFileExtension());
    EXPECT_EQ("delta", Ordering::FileExtensions::getDeltaFileExtension());
    EXPECT_EQ("bak", Ordering::FileExtensions::getBackupFileExtension());
}

TEST(OrderStatus, ApprovalIsRequiredForTheStatusInAnyLetterCase)
{
    EXPECT_TRUE(Order::isApprovalRequired(QStringLiteral("ApprovalRequired")));
    EXPECT_TRUE(Order::isApprovalRequired(QStringLiteral("APPROVALREQUIRED")));
    EXPECT_FALSE(Order::isApprovalRequired(QString()));
    EXPECT_FALSE(Order::isApprovalRequired(QStringLiteral("Approved")));
}

// The delta and the original append their suffix to the whole name A1.dat instead of replacing its
// extension, so the three files of an order sort and match together.
TEST_F(OrderFiles, PathsExtendTheProjectFileName)
{
    const Order order(QStringLiteral("A1"), directory);
    EXPECT_EQ(directory.absoluteFilePath("A1.dat"), order.getProjectFilePath());
    EXPECT_EQ(directory.absoluteFilePath("A1.dat.delta"), order.getProjectDeltaFilePath());
    EXPECT_EQ(directory.absoluteFilePath("A1.dat.bak"), order.getOriginalProjectFilePath());
    EXPECT_TRUE(directory.entryList(QDir::Files).isEmpty()) << "construction touches no file";
}

// The conditions are met one at a time, so each false result comes from what is still missing at
// that step and the last step alone turns the answer.
TEST_F(OrderFiles, ValidityNeedsBothIdsAndTheWorkingCopyAndTheOriginal)
{
    Order order(QStringLiteral("A1"), directory);
    EXPECT_FALSE(order.isValid()) << "a new order has no project file id";
    order.setProjectFileId(QStringLiteral("B1"));
    // The id alone is not enough, as neither file exists yet.
    EXPECT_FALSE(order.isValid());
    writeFile(order.getProjectFilePath(), "planning");
    EXPECT_FALSE(order.isValid()) << "the original is missing";
    writeFile(order.getOriginalProjectFilePath(), "planning");
    EXPECT_TRUE(order.isValid()) << "the delta plays no part";

    Order unnamed(QString(), directory);
    unnamed.setProjectFileId(QStringLiteral("B1"));
    EXPECT_FALSE(unnamed.isValid());
}

TEST(OrderChanges, SettersEmitOnlyWhenTheValueChanges)
{
    // No file operation is called here, so the shared temporary directory of the system serves and
    // the plain test needs no folder of its own.
    Order order(QStringLiteral("A1"), QDir::temp());
    QSignalSpy changed(&order, &Order::changed);

    order.setOrderStatus(QStringLiteral("ApprovalRequired"));
    EXPECT_EQ(1, changed.count());
    // The status is compared ignoring case, so this call is no change: no signal, and the stored
    // spelling is not replaced by the new one.
    order.setOrderStatus(QStringLiteral("approvalrequired"));
    EXPECT_EQ(1, changed.count());
    EXPECT_EQ("ApprovalRequired", order.getOrderStatus()) << "a status equal ignoring case keeps the stored text";
    order.setOrderStatus(QStringLiteral("Approved"));
    EXPECT_EQ(2, changed.count());
    EXPECT_EQ("Approved", order.getOrderStatus());

    changed.clear();
    // Both calls pass equal default values and still count two signals, unlike the setters around
    // them, which compare first.
    order.setOrderInfo(Ordering::OrderInfo{});
    order.setOrderInfo(Ordering::OrderInfo{});
    EXPECT_EQ(2, changed.count()) << "order information always emits";

    changed.clear();
    // A new order is not temporary, so the first call is a change, the second changes it back and
    // the third repeats the value: two signals from three calls.
    order.setTemporary(true);
    order.setTemporary(false);
    order.setTemporary(false);
    EXPECT_EQ(2, changed.count());
    EXPECT_FALSE(order.isTemporary());

    changed.clear();
    // Four setters are called twice each with the same value; the repeats stay silent, which
    // leaves four signals from eight calls.
    order.setProjectFileId(QStringLiteral("B1"));
    order.setProjectFileId(QStringLiteral("B1"));
    order.setProjectFileModified(true);
    order.setProjectFileModified(true);
    order.setProjectFileApproved(true);
    order.setProjectFileApproved(true);
    order.setFinishApprovalUrl(QStringLiteral("http://h/finish"));
    order.setFinishApprovalUrl(QStringLiteral("http://h/finish"));
    EXPECT_EQ(4, changed.count());
}

TEST_F(OrderFiles, RemovingFilesThatDoNotExistSucceeds)
{
    // Nothing is on disk yet. A missing file counts as removed, so removal can be repeated after
    // it was cut short.
    Order order(QStringLiteral("A1"), directory);
    EXPECT_TRUE(order.removeProjectFiles());

    writeFile(order.getProjectFilePath(), "w");
    writeFile(order.getOriginalProjectFilePath(), "o");
    writeFile(order.getProjectDeltaFilePath(), "d");
    EXPECT_TRUE(order.removeProjectFiles());
    EXPECT_TRUE(directory.entryList(QDir::Files).isEmpty());
}

TEST_F(OrderFiles, RemovalStopsAtTheFirstFileThatCannotBeRemoved)
{
    Order order(QStringLiteral("A1"), directory);
    // A directory cannot be removed as a file, so the removal fails at the original. The working
    // copy is absent, which is no failure, and the delta still being there afterwards shows that
    // it comes after the original.
    ASSERT_TRUE(directory.mkpath(order.getOriginalProjectFilePath()));
    writeFile(order.getProjectDeltaFilePath(), "d");
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(order.removeProjectFiles());
    EXPECT_TRUE(log.contains("Order: cannot remove file " + order.getOriginalProjectFilePath().toStdString()));
    EXPECT_TRUE(QFile::exists(order.getProjectDeltaFilePath())) << "later files are not tried";
}

TEST_F(OrderFiles, CommitMakesTheWorkingCopyTheOriginal)
{
    Order order(QStringLiteral("A1"), directory);
    writeFile(order.getProjectFilePath(), "edited planning");
    writeFile(order.getOriginalProjectFilePath(), "downloaded planning");
    order.setProjectFileId(QStringLiteral("B1"));
    order.setProjectFileModified(true);
    // Created after the setters so that their signals are not counted. The commit changes both the
    // id and the modified flag but must emit once.
    QSignalSpy changed(&order, &Order::changed);

    ASSERT_TRUE(order.commitProjectFile(QStringLiteral("B7")));
    EXPECT_EQ("edited planning", readFile(order.getOriginalProjectFilePath()));
    EXPECT_EQ("edited planning", readFile(order.getProjectFilePath()));
    EXPECT_EQ("B7", order.getProjectFileId());
    EXPECT_FALSE(order.isProjectFileModified());
    EXPECT_EQ(1, changed.count());
    // Hidden files are listed too, so a temporary copy left by the commit would break the
    // comparison.
    EXPECT_EQ(QStringList({"A1.dat", "A1.dat.bak"}), directory.entryList(QDir::Files | QDir::Hidden, QDir::Name));
}

// A failed copy or replacement never costs the original: a retried approval still needs it.
TEST_F(OrderFiles, AFailedCommitKeepsTheOriginal)
{
    // A commit first copies the working copy to A1.dat.bak.tmp and then puts that copy in the
    // place of A1.dat.bak. Each case blocks one of these two steps.
    const struct
    {
        const char* name;
        QString blocked; // a directory stands here
    } cases[] = {
        {"temporary copy cannot be made", QStringLiteral("A1.dat.bak.tmp")},
        {"original cannot be replaced", QStringLiteral("A1.dat.bak")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case instead of the fixture's, so that the directory blocking the
        // first case is not in the way of the second.
        TestSupport::TempDir caseFolder("vek-ordering-commit");
        const QDir caseDirectory(QString::fromStdString(caseFolder.path().string()));
        Order order(QStringLiteral("A1"), caseDirectory);
        writeFile(order.getProjectFilePath(), "edited planning");
        // In the second case the original's own path is the blocking directory, so no file can be
        // written there.
        if (c.blocked != QLatin1String("A1.dat.bak"))
            writeFile(order.getOriginalProjectFilePath(), "downloaded planning");
        ASSERT_TRUE(caseDirectory.mkpath(caseDirectory.absoluteFilePath(c.blocked)));
        order.setProjectFileId(QStringLiteral("B1"));
        order.setProjectFileModified(true);
        QSignalSpy changed(&order, &Order::changed);
        TestSupport::LogCapture4cplus log;

        EXPECT_FALSE(order.commitProjectFile(QStringLiteral("B7")));
        EXPECT_TRUE(log.contains("Order: cannot commit project file " + order.getProjectFilePath().toStdString()));
        // A failed commit leaves the properties alone as well: the id stays B1 and the order stays
        // modified, so it can be committed again later.
        EXPECT_EQ(0, changed.count());
        EXPECT_EQ("B1", order.getProjectFileId());
        EXPECT_TRUE(order.isProjectFileModified());
        EXPECT_EQ("edited planning", readFile(order.getProjectFilePath()));
        if (c.blocked != QLatin1String("A1.dat.bak")) {
            EXPECT_EQ("downloaded planning", readFile(order.getOriginalProjectFilePath()));
        } else {
            // The blocking directory is still in place, and the copy that was already made by then
            // has been cleaned up.
            EXPECT_TRUE(QFileInfo(order.getOriginalProjectFilePath()).isDir());
            EXPECT_FALSE(QFile::exists(order.getOriginalProjectFilePath() + ".tmp")) << "the copy is removed";
        }
    }
}

TEST_F(OrderFiles, RevertRestoresTheWorkingCopyFromTheOriginal)
{
    Order order(QStringLiteral("A1"), directory);
    writeFile(order.getProjectFilePath(), "edited planning");
    writeFile(order.getOriginalProjectFilePath(), "downloaded planning");
    // Both flags are set so that the test can tell them apart: a revert clears the modified flag
    // and leaves the approval as it was.
    order.setProjectFileModified(true);
    order.setProjectFileApproved(true);
    QSignalSpy changed(&order, &Order::changed);

    ASSERT_TRUE(order.revertProjectFile());
    EXPECT_EQ("downloaded planning", readFile(order.getProjectFilePath()));
    EXPECT_FALSE(order.isProjectFileModified());
    EXPECT_TRUE(order.isProjectFileApproved());
    EXPECT_EQ(1, changed.count());

    // With the original gone there is nothing to restore from, so the revert reports failure and
    // names the working copy in the log.
    ASSERT_TRUE(QFile::remove(order.getOriginalProjectFilePath()));
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(order.revertProjectFile());
    EXPECT_TRUE(log.contains("Order: cannot revert project file " + order.getProjectFilePath().toStdString()));
}

} // namespace
