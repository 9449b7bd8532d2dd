/*
 * Exercises the orders cache against real files: the encrypted meta file Orders.dat, the working
 * copy and original of each order, and the temporary files of downloads. A typical test lays out a
 * user directory, opens a cache on it, which loads the meta file, acts on it and reads the disk
 * back, often after the destructor has written pending changes. Inner braces mark the cache's life
 * and matter to the result. Trouble is provoked by links and files given to another user, a file
 * size limit, an overridden commit and a helper process killed at a chosen commit.
 */
#include "Ordering/Internal/OrdersCache.h"
#include "Ordering/Internal/OrdersCacheSerialization.h"
#include "Ordering/Order.h"
#include "OrderingTestFiles.h"

#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "Utilities/Encryption.h"
#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Ordering::Order;
using Ordering::Internal::OrdersCache;

// Must equal the key the cache falls back on when no usable CacheKey is set, because the tests
// encrypt what the cache reads and decrypt what it writes.
const char* const kDefaultKeyHex = "3cb6b6812617296e7c7f75728d10cd9390ac0b514b7d2fc71821440b3c6e90ed";

Utilities::Encryption::Key defaultKey()
{
    // The 64 digits give 32 bytes. The copy below checks no bounds, so the key type must have room
    // for all of them.
    const QByteArray bytes = QByteArray::fromHex(kDefaultKeyHex);
    Utilities::Encryption::Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

using OrderingTest::readFile;
using OrderingTest::writeFile;

// One element of the meta file's "Orders" array, with the seven keys that the serialization
// writes. The directory goes into the stored path alone, which lets a test store a path that
// differs from where the files are.
QJsonObject orderObject(const QString& id, const QString& directory, const QString& projectFileId = "B1")
{
    return QJsonObject{{"Id", id},
                       {"ProjectFilePath", QDir(directory).absoluteFilePath(id + ".dat")},
                       {"ProjectFileId", projectFileId},
                       {"IsProjectFileModified", true},
                       {"IsProjectFileApproved", false},
                       {"OrderStatus", "ApprovalRequired"},
                       {"IsTemporary", false}};
}

class OrdersCacheTest : public testing::Test
{
protected:
    OrdersCacheTest()
        : folder("vek-ordering-cache"), cachePath(QString::fromStdString(folder.file("Orders").string())),
          userDirectory(cachePath + "/user1"), metaFilePath(userDirectory.absoluteFilePath("Orders.dat"))
    {
        // A settings file of the test's own, so that the cache key does not depend on settings
        // found on the machine and the default key applies unless a test sets another value.
        Core::Settings::getInstance().setFilePath(QString::fromStdString(folder.file("settings.ini").string()));
    }
    // The settings are one object for the whole process, so the path is reset for the tests that
    // follow.
    ~OrdersCacheTest() override { Core::Settings::getInstance().setFilePath(QString()); }

    // The working copy and original of an order, as a download leaves them.
    void writeOrderFiles(const QString& id, const QDir& directory)
    {
        // Tests call this before a cache has created the directory, or for a directory no cache
        // creates.
        ASSERT_TRUE(QDir().mkpath(directory.absolutePath()));
        // Both files get the same content, so the working copy counts as unedited until a test
        // overwrites it.
        writeFile(directory.absoluteFilePath(id + ".dat"), "planning " + id.toUtf8());
        writeFile(directory.absoluteFilePath(id + ".dat.bak"), "planning " + id.toUtf8());
    }

    // Two kept orders with their files, A1 the recent one.
    void keepOrdersA1AndA2()
    {
        writeOrderFiles("A1", userDirectory);
        writeOrderFiles("A2", userDirectory);
        writeMetaFile(
            QJsonDocument(QJsonObject{{"RecentOrderId", "A1"},
                                      {"Orders", QJsonArray{orderObject("A1", userDirectory.absolutePath()),
                                                            orderObject("A2", userDirectory.absolutePath())}}})
                .toJson());
    }

    void writeMetaFile(const QByteArray& plain, const Utilities::Encryption::Key& key = defaultKey())
    {
        // Needed because tests write the meta file before the first cache opens the directory.
        ASSERT_TRUE(QDir().mkpath(userDirectory.absolutePath()));
        writeFile(metaFilePath, Utilities::Encryption::encrypt(plain, key));
    }

    // Reads what is on disk, not what a cache holds in memory, so calling it while a cache lives
    // shows whether a change was written at once or still waits.
    QJsonObject readMetaFile() const
    {
        return QJsonDocument::fromJson(Utilities::Encryption::decrypt(readFile(metaFilePath), defaultKey())).object();
    }

    // Keeps the order in which the cache lists its orders; the tests compare the result with lists
    // in ascending order of id.
    QStringList cachedIds(const OrdersCache& cache) const
    {
        QStringList ids;
        for (const auto& order : cache.getOrders())
            ids << order->getId();
        return ids;
    }

    // The order of these members matters: the cache path is built from the folder, the user
    // directory from the cache path and the meta file path from the user directory, and members
    // are initialised as declared.
    TestSupport::TempDir folder;
    QString cachePath;
    QDir userDirectory;
    QString metaFilePath;
};

TEST_F(OrdersCacheTest, FirstUseCreatesTheDirectoryAndWritesAnEmptyMetaFileAtDestruction)
{
    {
        // The capture starts before the cache because the warning is logged while the constructor
        // loads. A missing meta file is no obstacle: the cache starts empty.
        TestSupport::LogCapture4cplus log;
        OrdersCache cache(cachePath, "user1");
        EXPECT_TRUE(userDirectory.exists());
        EXPECT_TRUE(log.contains("OrdersCache: cannot open meta file for loading: " + metaFilePath.toStdString() +
                                 ", error: "));
        EXPECT_TRUE(cache.getOrders().empty());
        EXPECT_FALSE(QFile::exists(metaFilePath)) << "nothing is written before the cache goes";
    }
    const QJsonObject root = readMetaFile();
    // Checked first because a key missing from a Qt JSON object also reads as an empty string, so
    // the next line alone would pass on a broken file.
    ASSERT_TRUE(root.contains("RecentOrderId"));
    EXPECT_EQ("", root.value("RecentOrderId").toString());
    ASSERT_TRUE(root.value("Orders").isArray());
    EXPECT_TRUE(root.value("Orders").toArray().isEmpty());
}

TEST_F(OrdersCacheTest, MetaFileIsIndentedJsonUnderTheDefaultKeyAndReadsBack)
{
    // The files are needed for reading back: an entry whose working copy or original is missing is
    // skipped by the deserialization.
    writeOrderFiles("A1", userDirectory);
    writeOrderFiles("A2", userDirectory);
    Ordering::Internal::OrdersMap orders;
    // Inserted with A2 first, so that A1 coming first in the JSON shows the sorting and not the
    // order of insertion.
    for (const QString id : {"A2", "A1"}) {
        auto order = std::make_shared<Order>(id, userDirectory);
        order->setProjectFileId("B-" + id);
        order->setOrderStatus("ApprovalRequired");
        // The two flags are opposite within each order and between the orders: A1 is modified and
        // not approved, A2 the reverse. Mixed up or constant fields would show in the comparison
        // below.
        order->setProjectFileModified(id == "A1");
        order->setProjectFileApproved(id == "A2");
        order->setTemporary(true);
        orders.emplace(id, order);
    }

    const QByteArray data = Ordering::Internal::serialize("A2", orders);
    const QByteArray plain = Utilities::Encryption::decrypt(data, defaultKey());
    const QJsonDocument document = QJsonDocument::fromJson(plain);
    // Printing the parsed document indented gives the same bytes again, which proves the layout
    // without spelling it out.
    EXPECT_EQ(document.toJson(QJsonDocument::Indented), plain);
    const QJsonArray array = document.object().value("Orders").toArray();
    ASSERT_EQ(2, array.size());
    EXPECT_EQ("A1", array[0].toObject().value("Id").toString()) << "ascending order of id";
    // Qt returns the keys of an object sorted, so this list is alphabetical and fixes which keys
    // exist, not where they stand in the file.
    EXPECT_EQ(QStringList({"Id", "IsProjectFileApproved", "IsProjectFileModified", "IsTemporary", "OrderStatus",
                           "ProjectFileId", "ProjectFilePath"}),
              array[0].toObject().keys());
    EXPECT_EQ(userDirectory.absoluteFilePath("A1.dat"), array[0].toObject().value("ProjectFilePath").toString());

    // Starts with a value that is not in the data, so the check below shows that the
    // deserialization really set it.
    QString recent = "unchanged";
    Ordering::Internal::OrdersMap read;
    ASSERT_TRUE(Ordering::Internal::deserialize(data, userDirectory, recent, read));
    EXPECT_EQ("A2", recent);
    ASSERT_EQ(2u, read.size());
    for (const auto& entry : orders) {
        const Order& expected = *entry.second;
        const Order& actual = *read.at(entry.first);
        EXPECT_EQ(expected.getId(), actual.getId());
        EXPECT_EQ(expected.getProjectFileId(), actual.getProjectFileId());
        EXPECT_EQ(expected.getProjectFilePath(), actual.getProjectFilePath());
        EXPECT_EQ(expected.getOrderStatus(), actual.getOrderStatus());
        EXPECT_EQ(expected.isProjectFileModified(), actual.isProjectFileModified());
        EXPECT_EQ(expected.isProjectFileApproved(), actual.isProjectFileApproved());
        EXPECT_EQ(expected.isTemporary(), actual.isTemporary());
    }
}

TEST_F(OrdersCacheTest, AMalformedKeySettingFallsBackToTheDefault)
{
    Core::Settings::getInstance().setValue("Ordering", "CacheKey", "not a key", true);
    TestSupport::LogCapture4cplus log;
    const QByteArray data = Ordering::Internal::serialize("A1", {});
    // Decryption under the default key gives text, so the malformed setting was passed over and
    // did not stop the writing.
    EXPECT_FALSE(Utilities::Encryption::decrypt(data, defaultKey()).isEmpty());
    EXPECT_TRUE(log.contains("not 64 hexadecimal digits"));
    EXPECT_FALSE(log.contains("not a key")) << "the key is never logged";
}

// A meta file that cannot be read at all is never overwritten: it is kept aside and a new one is written.
TEST_F(OrdersCacheTest, AnUnreadableMetaFileIsKeptAsideAndLoadsNoOrder)
{
    // The order has all its files, so it is the meta file alone that keeps it from loading in the
    // cases below.
    writeOrderFiles("A1", userDirectory);
    const QJsonObject good = orderObject("A1", userDirectory.absolutePath());
    Utilities::Encryption::Key otherKey = defaultKey();
    // One changed bit is enough to make a different key of the right length.
    otherKey[0] ^= 1;
    // The first two cases decrypt and parse but hold no usable root object; an object without any
    // keys counts as such. The other three yield no JSON at all, whether through a wrong key,
    // wrong text or no bytes, and share the second warning.
    const struct
    {
        const char* name;
        QByteArray stored; // as on disk
        std::string warning;
    } cases[] = {
        {"top-level array", Utilities::Encryption::encrypt(QJsonDocument(QJsonArray{good}).toJson(), defaultKey()),
         "OrdersCacheSerialization: cannot read root object from document, format is invalid."},
        {"empty object", Utilities::Encryption::encrypt("{}", defaultKey()),
         "OrdersCacheSerialization: cannot read root object from document, format is invalid."},
        {"another key",
         Utilities::Encryption::encrypt(QJsonDocument(QJsonObject{{"Orders", QJsonArray{good}}}).toJson(), otherKey),
         "OrdersCacheSerialization: cannot deserialize orders from raw data, format is invalid."},
        {"not json", Utilities::Encryption::encrypt("Orders", defaultKey()),
         "OrdersCacheSerialization: cannot deserialize orders from raw data, format is invalid."},
        {"empty file, as a full disk left it", QByteArray(),
         "OrdersCacheSerialization: cannot deserialize orders from raw data, format is invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory. The pattern matches the meta file and the copies kept
        // aside by earlier cases, so the count of one further down belongs to this case.
        for (const QString& name : userDirectory.entryList({"Orders.dat*"}, QDir::Files))
            ASSERT_TRUE(userDirectory.remove(name));
        ASSERT_TRUE(QDir().mkpath(userDirectory.absolutePath()));
        writeFile(metaFilePath, c.stored);
        {
            TestSupport::LogCapture4cplus log;
            OrdersCache cache(cachePath, "user1");
            EXPECT_TRUE(log.contains(c.warning));
            EXPECT_TRUE(log.contains("OrdersCache: cannot deserialize meta file: " + metaFilePath.toStdString()));
            EXPECT_TRUE(log.contains("OrdersCache: the unreadable meta file is kept as " + metaFilePath.toStdString() +
                                     ".unreadable-"));
            EXPECT_TRUE(cache.getOrders().empty());
            EXPECT_EQ("", cache.getRecentOrderId());
        }
        const QStringList aside = userDirectory.entryList({"Orders.dat.unreadable-*"}, QDir::Files);
        ASSERT_EQ(1, aside.size());
        // The empty file is told apart from a missing one here, because readFile gives a marker
        // text when there is nothing to open.
        EXPECT_EQ(c.stored, readFile(userDirectory.absoluteFilePath(aside[0]))) << "kept unchanged";
        // Written by the destructor of the cache above, under the default key.
        EXPECT_TRUE(readMetaFile().value("Orders").toArray().isEmpty()) << "a new meta file is written";
    }
    EXPECT_TRUE(QFile::exists(userDirectory.absoluteFilePath("A1.dat.bak"))) << "no order file is touched";
}

// One broken entry must not cost the other orders: it is skipped and named, the others load.
TEST_F(OrdersCacheTest, ABadOrderIsSkippedWithItsIdAndReasonAndTheOthersLoad)
{
    // A1 is the good order of every case. A3 has its files too, so its entry can be rejected for
    // the empty project file id alone.
    writeOrderFiles("A1", userDirectory);
    writeOrderFiles("A3", userDirectory);
    // This also writes Orders.dat, the path of the meta file, which each case then replaces by its
    // own meta file. With Orders.dat.bak beside it the id "Orders" lacks no file, so the id itself
    // must be what rules it out.
    writeOrderFiles("Orders", userDirectory);
    const QString directory = userDirectory.absolutePath();
    QJsonObject noWorkingCopy = orderObject("A4", directory);
    // A4 gets an original but no working copy and A5 the reverse, so each of the two files is
    // missing once.
    writeFile(userDirectory.absoluteFilePath("A4.dat.bak"), "original");
    writeFile(userDirectory.absoluteFilePath("A5.dat"), "working copy");
    // Each element breaks one rule, and the warning must give the reason and, where there is one,
    // the id. The last id holds a line break, which the log shows as a question mark, so that an
    // id cannot start a log line that looks like the cache's own.
    const struct
    {
        const char* name;
        QJsonValue element;
        std::string warning;
    } cases[] = {
        {"empty project file id", orderObject("A3", directory, ""),
         "cannot deserialize order info of order A3: it has no project file id; it is skipped."},
        {"working copy missing", noWorkingCopy,
         "cannot deserialize order info of order A4: its project file " +
             userDirectory.absoluteFilePath("A4.dat").toStdString() + " is missing; it is skipped."},
        {"original missing", orderObject("A5", directory),
         "cannot deserialize order info of order A5: its original project file " +
             userDirectory.absoluteFilePath("A5.dat.bak").toStdString() + " is missing; it is skipped."},
        {"element is no object", 7, "cannot read order info object 1 from array, format is invalid; it is skipped."},
        {"id leaves the directory", orderObject("../x", directory),
         "cannot deserialize order info of order ../x: its id names no order file; it is skipped."},
        {"id holds a separator", orderObject("a/b", directory),
         "cannot deserialize order info of order a/b: its id names no order file; it is skipped."},
        {"id is the parent", orderObject("..", directory),
         "cannot deserialize order info of order ..: its id names no order file; it is skipped."},
        {"id names the meta file", orderObject("Orders", directory),
         "cannot deserialize order info of order Orders: its id names no order file; it is skipped."},
        {"id with a line break", orderObject("x\nOrdersCache: forged", directory),
         "cannot deserialize order info of order x?OrdersCache: forged: its id names no order file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad element comes second, after the good order. The warning that has no id to give
        // therefore names it as object 1, counting from zero.
        writeMetaFile(QJsonDocument(QJsonObject{{"RecentOrderId", "A1"},
                                                {"Orders", QJsonArray{orderObject("A1", directory), c.element}}})
                          .toJson());
        TestSupport::LogCapture4cplus log;
        OrdersCache cache(cachePath, "user1");
        EXPECT_TRUE(log.contains("OrdersCacheSerialization: " + c.warning));
        // A skipped entry does not make the file unreadable, so nothing is kept aside, as the
        // check after the loop confirms for all cases together.
        EXPECT_FALSE(log.contains("cannot deserialize meta file"));
        EXPECT_EQ(QStringList({"A1"}), cachedIds(cache));
        EXPECT_EQ("A1", cache.getRecentOrderId());
    }
    EXPECT_TRUE(userDirectory.entryList({"Orders.dat.unreadable-*"}, QDir::Files).isEmpty());
}

TEST_F(OrdersCacheTest, TheFirstOfTwoOrdersWithOneIdIsLoaded)
{
    writeOrderFiles("A1", userDirectory);
    // Has the same id and the same files as the first, and differs in the project file id alone,
    // so B1 further down shows which one was kept.
    QJsonObject second = orderObject("A1", userDirectory.absolutePath(), "B2");
    writeMetaFile(
        QJsonDocument(QJsonObject{{"RecentOrderId", "A1"},
                                  {"Orders", QJsonArray{orderObject("A1", userDirectory.absolutePath()), second}}})
            .toJson());
    OrdersCache cache(cachePath, "user1");
    ASSERT_EQ(QStringList({"A1"}), cachedIds(cache));
    EXPECT_EQ("B1", cache.getOrder("A1")->getProjectFileId());
    EXPECT_EQ("A1", cache.getRecentOrderId());
}

// The meta file can be forged; a stored path must not move an order's files out of the cache's directory.
TEST_F(OrdersCacheTest, AnOrderIsAlwaysLookedForInTheCachesDirectory)
{
    const QDir elsewhere(QString::fromStdString(folder.file("elsewhere").string()));
    // At first the files exist in the other directory alone, where the stored path points. Were
    // the path followed, the order would load.
    writeOrderFiles("A1", elsewhere);
    writeMetaFile(
        QJsonDocument(QJsonObject{{"Orders", QJsonArray{orderObject("A1", elsewhere.absolutePath())}}}).toJson());
    {
        OrdersCache cache(cachePath, "user1");
        EXPECT_TRUE(cache.getOrders().empty()) << "the files in the other directory are not this cache's";
    }

    // Now both directories hold the files while the stored path still points to the other one. The
    // order loads with a path in the cache's own directory.
    writeOrderFiles("A1", userDirectory);
    writeMetaFile(
        QJsonDocument(QJsonObject{{"Orders", QJsonArray{orderObject("A1", elsewhere.absolutePath())}}}).toJson());
    OrdersCache cache(cachePath, "user1");
    ASSERT_EQ(QStringList({"A1"}), cachedIds(cache));
    EXPECT_EQ(userDirectory.absoluteFilePath("A1.dat"), cache.getOrder("A1")->getProjectFilePath());
    // Removal deletes by the order's own path, so the files in the other directory must survive
    // it.
    ASSERT_TRUE(cache.remove("A1"));
    EXPECT_TRUE(QFile::exists(elsewhere.absoluteFilePath("A1.dat.bak")));
}

TEST_F(OrdersCacheTest, ACommittedDownloadBecomesACachedOrder)
{
    OrdersCache cache(cachePath, "user1");
    const QString path = cache.createTemporaryProject("A1");
    EXPECT_EQ(userDirectory.absoluteFilePath("A1.tmp"), path);
    // The first download is still pending, and a second for the same id would write to the same
    // file. The empty path tells the caller that it may not start.
    EXPECT_EQ("", cache.createTemporaryProject("A1")) << "one download per order";
    writeFile(path, "downloaded planning");

    // The commit turns A1.tmp into the working copy and the original and lists the order in the
    // meta file.
    const std::shared_ptr<Order> order = cache.commitTemporaryProject("A1", "B1");
    ASSERT_NE(nullptr, order);
    EXPECT_TRUE(order->isValid());
    // A1.tmp is gone, and Orders.dat exists although the cache still lives: a commit is written at
    // once and does not wait for the destructor.
    EXPECT_EQ(QStringList({"A1.dat", "A1.dat.bak", "Orders.dat"}), userDirectory.entryList(QDir::Files, QDir::Name));
    EXPECT_EQ("downloaded planning", readFile(order->getProjectFilePath()));
    EXPECT_EQ("downloaded planning", readFile(order->getOriginalProjectFilePath()));
    const QJsonArray listed = readMetaFile().value("Orders").toArray();
    ASSERT_EQ(1, listed.size());
    EXPECT_EQ("A1", listed[0].toObject().value("Id").toString());
    EXPECT_EQ("B1", listed[0].toObject().value("ProjectFileId").toString()) << "listed complete";
    EXPECT_EQ(order, cache.getOrder("A1"));

    // The commit ended the first download, so the same id can be downloaded again although the
    // order is cached. It is the second commit that is refused; a newer planning needs the cached
    // order removed first.
    const QString again = cache.createTemporaryProject("A1");
    writeFile(again, "second download");
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(nullptr, cache.commitTemporaryProject("A1", "B2"));
    EXPECT_TRUE(log.contains("OrdersCache: cannot commit project for order A1, it is already cached."));
    EXPECT_EQ("second download", readFile(again)) << "the temporary project stays";
    // After a refused commit the temporary project is still pending, so it is up to the caller to
    // remove it. A second removal finds nothing pending and returns false.
    EXPECT_TRUE(cache.removeTemporaryProject("A1"));
    EXPECT_FALSE(QFile::exists(again));
    EXPECT_FALSE(cache.removeTemporaryProject("A1"));
}

// The data directory a test chose, for the guard's life.
struct ChosenDataDirectory
{
    explicit ChosenDataDirectory(const QString& path) { Core::PathProvider::setDataDirectoryPath(path); }
    ~ChosenDataDirectory() { Core::PathProvider::setDataDirectoryPath(QString()); }
    // A copy's destructor would reset the path while the first guard still lives.
    ChosenDataDirectory(const ChosenDataDirectory&) = delete;
    ChosenDataDirectory& operator=(const ChosenDataDirectory&) = delete;
};

// Orders hold patients' plannings: under the usual umask the folders down to the user's, the download and every
// file the cache keeps are the user's alone, and a cache that an earlier run left wider is narrowed when it opens.
TEST_F(OrdersCacheTest, TheCacheIsTheUsersAloneAndAWiderOneIsNarrowed)
{
    // Under this mask a file is usually created as 0644 and a folder as 0755, so narrower modes
    // found below come from the program and not from the environment.
    const TestSupport::ScopedUmask umask(022);
    const std::filesystem::path data = folder.file("data");
    const ChosenDataDirectory dataDirectory(QString::fromStdString(data.string()));
    const QString orders = Core::PathProvider::getDataDirectoryPath("Orders");
    const std::filesystem::path user = data / "Orders" / "user1";
    {
        OrdersCache cache(orders, "user1");
        const QString download = cache.createTemporaryProject("A1");
        // Checked right after creation and before any content is written, so a planning is not
        // readable by others even for the time of the download.
        EXPECT_EQ(0600, TestSupport::modeOf(QFile::encodeName(download).toStdString()));
        writeFile(download, "downloaded planning");
        ASSERT_NE(nullptr, cache.commitTemporaryProject("A1", "B1"));
    }
    // Checked after the cache is gone so that everything written up to its destruction is
    // included.
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(data));
    for (const char* name : {"A1.dat", "A1.dat.bak", "Orders.dat"})
        EXPECT_EQ(0600, TestSupport::modeOf(user / name)) << name;

    // Recreates what an earlier run could have left: folders that others can enter and files that
    // they can read, this time with a delta among them.
    for (const std::filesystem::path& folderOfTheCache : {data, data / "Orders", user})
        TestSupport::setModeOf(folderOfTheCache, 0755);
    std::ofstream(user / "A1.dat.delta") << "delta";
    for (const char* name : {"A1.dat", "A1.dat.bak", "A1.dat.delta", "Orders.dat"})
        TestSupport::setModeOf(user / name, 0644);
    {
        OrdersCache cache(orders, "user1");
        // Opening is enough to narrow the files, and it still loads the order.
        EXPECT_EQ(QStringList{"A1"}, cachedIds(cache));
    }
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(data));
}

// A cache whose directory was refused read the orders of the folder a link led to and wrote its meta file there.
// Refused when it opens, it lists nothing of what the folder holds and makes, reads, writes and removes nothing
// there, not even files shaped as an interrupted run's leftovers; the refusal holds for the cache's life, even once
// a usable folder is back.
TEST_F(OrdersCacheTest, ARefusedDirectoryIsNeitherReadNorWrittenForTheCachesLife)
{
    keepOrdersA1AndA2();
    // Old enough to go as leftovers from a usable directory.
    for (const QString name : {"A3.tmp", "Orders.dat.Xy12Ab"}) {
        writeFile(userDirectory.absoluteFilePath(name), "left");
        std::filesystem::last_write_time(QFile::encodeName(userDirectory.absoluteFilePath(name)).toStdString(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
    }
    const std::filesystem::path user = QFile::encodeName(userDirectory.absolutePath()).toStdString();
    const std::filesystem::path elsewhere = folder.file("elsewhere");
    // The real folder moves away and a link to it takes its place, so a cache that followed the
    // link would find two complete orders and a valid meta file.
    std::filesystem::rename(user, elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, user);
    // The user's own link to a folder of the user's would be followed: another user's is the plant.
    if (!TestSupport::giveToAnotherUser(user))
        GTEST_SKIP() << "needs root to give a link to another user";
    // Taken after the preparation and compared after the cache is gone, so any change the cache
    // made there in its life or at its end shows.
    const auto planted = TestSupport::statesOf(elsewhere);
    {
        OrdersCache cache(cachePath, "user1");
        ASSERT_TRUE(cache.getRefusal());
        EXPECT_EQ(userDirectory.absolutePath(), cache.getRefusal()->folder);
        // ELOOP is the error that systems give when a path must not lead through a symbolic link
        // and does.
        EXPECT_EQ(ELOOP, cache.getRefusal()->error);
        EXPECT_TRUE(cache.getOrders().empty());
        EXPECT_EQ("", cache.getRecentOrderId());
        EXPECT_EQ("", cache.createTemporaryProject("A3"));
        // With a usable directory a new recent id is written at once; here it must not reach the
        // disk.
        cache.setRecentOrderId("A2");
        EXPECT_FALSE(cache.removeFile("A1.dat"));

        // Removes the link and not the folder it leads to, then puts a usable folder in its place.
        // Checking the directory again must still fail, because a cache refused once stays
        // refused.
        std::filesystem::remove(user);
        std::filesystem::create_directory(user);
        EXPECT_FALSE(cache.ensureCacheDirectoryExists());
        EXPECT_EQ("", cache.createTemporaryProject("A3"));
        // An explicit save and then the destructor, the two remaining ways to write, must both
        // leave the new folder empty.
        cache.save();
    }
    EXPECT_EQ(TestSupport::statesOf(elsewhere), planted);
    EXPECT_TRUE(std::filesystem::is_empty(user));
}

// The directory checked again before a download: refused then, the cache drops the orders it listed and writes no
// meta file through the link, not even the changes it still held.
TEST_F(OrdersCacheTest, ADirectoryRefusedLaterDropsItsOrdersAndWritesNothingMore)
{
    keepOrdersA1AndA2();
    const std::filesystem::path user = QFile::encodeName(userDirectory.absolutePath()).toStdString();
    const std::filesystem::path elsewhere = folder.file("elsewhere");
    std::filesystem::create_directories(elsewhere);
    {
        OrdersCache cache(cachePath, "user1");
        ASSERT_EQ(QStringList({"A1", "A2"}), cachedIds(cache));
        // A pending change: it marks the cache modified but waits for the destructor, which by
        // then would have to write through the link.
        cache.getOrder("A2")->setOrderStatus("Approved");
        // Swaps the directory while the cache is open, so its constructor found nothing to refuse.
        std::filesystem::rename(user, folder.file("kept"));
        std::filesystem::create_directory_symlink(elsewhere, user);
        if (!TestSupport::giveToAnotherUser(user))
            GTEST_SKIP() << "needs root to give a link to another user";

        // Asking for a temporary project is what checks the directory again. It fails and drops
        // the orders already loaded, A1 and A2.
        EXPECT_EQ("", cache.createTemporaryProject("A3"));
        ASSERT_TRUE(cache.getRefusal());
        EXPECT_EQ(ELOOP, cache.getRefusal()->error);
        EXPECT_TRUE(cache.getOrders().empty());
        EXPECT_FALSE(cache.getOrder("A1"));
    }
    // Checked after the destructor, which held the changed status of A2 and must have discarded
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// Whoever writes the meta file chooses the orders the user reviews: one that another user planted where an earlier
// run left the cache open to everybody (their file, their link to a meta file of the user's, the user's link to
// their file, their folder) is never read nor written through; it goes, named in the log, and the cache writes a
// meta file of the user's own. The user's own link to a file of the user's is followed.
TEST_F(OrdersCacheTest, AMetaFilePlantedByAnotherUserIsNeitherReadNorWrittenThrough)
{
    // The first case is the one that is allowed and logs no removal. In the others the place
    // marker in the expected line is filled with the meta file's path further down.
    const struct
    {
        const char* name;
        TestSupport::FilePlant plant;
        // The log line that names the removal.
        std::string removed;
    } cases[] = {
        {"the user's link to the user's file", TestSupport::FilePlant::OwnLinkToOwnFile, ""},
        {"another user's link to the user's file", TestSupport::FilePlant::AnotherUsersLinkToOwnFile,
         "PathProvider: in the program's folder '%1', a symbolic link of another user's, was removed."},
        {"the user's link to another user's file", TestSupport::FilePlant::OwnLinkToAnotherUsersFile,
         "OrdersCache: the meta file is not used: '%1', a symbolic link that leads to no file of this user's, was "
         "removed."},
        {"another user's file", TestSupport::FilePlant::AnotherUsersFile,
         "PathProvider: in the program's folder '%1', a file of another user's, was removed."},
        {"another user's folder", TestSupport::FilePlant::AnotherUsersFolder,
         "PathProvider: in the program's folder '%1', a folder of another user's, was removed."},
    };
    const std::filesystem::path data = folder.file("data");
    const ChosenDataDirectory dataDirectory(QString::fromStdString(data.string()));
    const QString orders = Core::PathProvider::getDataDirectoryPath("Orders");
    const std::filesystem::path user = data / "Orders" / "user1";
    const std::filesystem::path meta = user / "Orders.dat";
    // Lies outside the data directory, so the cache can reach it through a planted link alone.
    const std::filesystem::path target = folder.file("elsewhere/Orders.dat");
    // A valid meta file that lists the order P1, whose files are in the cache.
    const QByteArray planted = Utilities::Encryption::encrypt(
        QJsonDocument(QJsonObject{{"RecentOrderId", "P1"},
                                  {"Orders", QJsonArray{orderObject("P1", QString::fromStdString(user.string()))}}})
            .toJson(),
        defaultKey());
    // Collects the cases that need root and cannot run, so that the others still do and the skip
    // is reported once after the loop.
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, TestSupport::plantNeedsRoot(c.plant)))
            continue;
        SCOPED_TRACE(c.name);
        // Each case may remove or replace what was planted, so the data folder and the link's
        // target are built anew every time.
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(target.parent_path());
        // The files of P1 must exist. Without them the entry would be skipped anyway, and an empty
        // cache would not prove that the planted meta file went unread.
        writeOrderFiles("P1", QDir(QString::fromStdString(user.string())));
        // The state an earlier run could have left, in which any user may create entries in the
        // directory.
        TestSupport::setModeOf(user, 0777);
        std::filesystem::create_directories(target.parent_path());
        writeFile(QString::fromStdString(target.string()), planted);
        TestSupport::setModeOf(target, 0644);
        ASSERT_TRUE(TestSupport::plantAt(meta, c.plant, target, planted.toStdString()));
        // Taken after planting and before the cache opens, to show that the cache did not change
        // the file a link leads to.
        const TestSupport::EntryState targetBefore = TestSupport::stateOf(target);

        TestSupport::LogCapture4cplus log;
        {
            OrdersCache cache(orders, "user1");
            EXPECT_EQ(c.plant == TestSupport::FilePlant::OwnLinkToOwnFile ? QStringList{"P1"} : QStringList(),
                      cachedIds(cache))
                << "only the user's own meta file is read";
            // A value the planted file does not hold, so it marks the meta file as written by this
            // cache. P2 need not be a cached order.
            cache.setRecentOrderId("P2");
        }
        const QJsonObject written =
            QJsonDocument::fromJson(
                Utilities::Encryption::decrypt(readFile(QString::fromStdString(meta.string())), defaultKey()))
                .object();
        EXPECT_EQ("P2", written.value("RecentOrderId").toString());
        // Here the cache writes through the link: the link stays, and the file it leads to gets
        // the new content and is narrowed from 0644 to 0600.
        if (c.plant == TestSupport::FilePlant::OwnLinkToOwnFile) {
            EXPECT_TRUE(std::filesystem::is_symlink(meta));
            EXPECT_EQ(0600, TestSupport::modeOf(target));
            continue;
        }
        EXPECT_TRUE(
            log.contains(QString::fromStdString(c.removed).arg(QString::fromStdString(meta.string())).toStdString()));
        EXPECT_EQ(targetBefore, TestSupport::stateOf(target)) << "what a link leads to is left as it was";
        struct stat status
        {
        };
        // Looks at the entry itself and does not follow a link, so a link left in place would fail
        // the check for a regular file.
        ASSERT_EQ(0, ::lstat(meta.c_str(), &status));
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(::geteuid(), status.st_uid);
        EXPECT_EQ(0600u, status.st_mode & 07777);
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

TEST_F(OrdersCacheTest, IdsThatNameNoOrderFileGetNoTemporaryProject)
{
    OrdersCache cache(cachePath, "user1");
    // The last ones would make the meta file, or a file kept beside it, an order's file.
    for (const QString id : {"", ".", "..", "../x", "a/b", "Orders", "orders", "ORDERS", "Orders.dat", "orders.DAT",
                             "Orders.dat.unreadable-20261214-120000", "Orders.dat.AbC123"}) {
        // The first ids are empty or would lead out of the directory; "Orders" is refused in any
        // letter case because its working copy would be Orders.dat itself.
        EXPECT_FALSE(OrdersCache::isUsableOrderId(id)) << id.toStdString();
        EXPECT_EQ("", cache.createTemporaryProject(id)) << id.toStdString();
    }
    // Near misses that must stay usable: Orders1 begins like Orders, and Orders.data like
    // Orders.dat, so testing for a mere prefix would refuse too much.
    for (const QString id : {"A1", "Orders1", "MyOrders", "Orders.data", "0d5e4f3a-1b2c-4d3e-8f90-a1b2c3d4e5f6"})
        EXPECT_TRUE(OrdersCache::isUsableOrderId(id)) << id.toStdString();
    // Removing by name is bound to the directory as well: a name that leads out of it is refused.
    EXPECT_FALSE(cache.removeFile("../Orders.dat"));
}

TEST_F(OrdersCacheTest, PendingDownloadsAreDeletedByCleanupAndDestruction)
{
    QString second;
    {
        OrdersCache cache(cachePath, "user1");
        // Written but not committed, so the download still counts as pending when the cleanup
        // runs.
        writeFile(cache.createTemporaryProject("A1"), "partial");
        cache.cleanup();
        EXPECT_FALSE(QFile::exists(userDirectory.absoluteFilePath("A1.tmp")));
        // A second request for a pending id gives an empty path, so getting a path here shows that
        // the cleanup dropped the entry as well as the file.
        second = cache.createTemporaryProject("A1");
        EXPECT_FALSE(second.isEmpty()) << "cleanup forgets the pending download";
        writeFile(second, "partial");
    }
    // The destructor deletes the second download without a call to the cleanup by the test.
    EXPECT_FALSE(QFile::exists(second));
}

TEST_F(OrdersCacheTest, WhatIsWrittenAtOnceAndWhatWaitsForDestruction)
{
    keepOrdersA1AndA2();
    const QByteArray original = readFile(metaFilePath);
    {
        OrdersCache cache(cachePath, "user1");
        ASSERT_EQ(QStringList({"A1", "A2"}), cachedIds(cache));
        // A1 is the recent order already, so this is no change. The status below is one, but it is
        // left for the destructor.
        cache.setRecentOrderId("A1");
        cache.getOrder("A2")->setOrderStatus("Approved");
        EXPECT_EQ(original, readFile(metaFilePath)) << "an equal recent id and a status change write nothing";
    }
    const QJsonObject afterDestruction = readMetaFile();
    // The orders are listed in ascending order of id, so element 1 is A2.
    EXPECT_EQ("Approved", afterDestruction.value("Orders").toArray()[1].toObject().value("OrderStatus").toString());

    OrdersCache cache(cachePath, "user1");
    // Unlike a status change, a removal is written at once. A1 was also the recent order, so the
    // recent id is cleared in memory and in the file.
    ASSERT_TRUE(cache.remove("A1"));
    EXPECT_EQ("", cache.getRecentOrderId());
    const QJsonObject afterRemoval = readMetaFile();
    EXPECT_EQ("", afterRemoval.value("RecentOrderId").toString());
    EXPECT_EQ(1, afterRemoval.value("Orders").toArray().size());
    EXPECT_FALSE(QFile::exists(userDirectory.absoluteFilePath("A1.dat")));
    // The order is no longer cached, so there is nothing to remove.
    EXPECT_FALSE(cache.remove("A1"));
}

// Replaces the last step of writing the meta file by a failure that a test can switch off. In C++
// a call made from the base class's destructor does not reach this override, so it acts during the
// object's life alone.
class FailingCommitCache : public OrdersCache
{
public:
    using OrdersCache::OrdersCache;
    bool failCommit = true;

protected:
    bool replaceMetaFile(const QByteArray& data) override
    {
        if (!failCommit)
            return OrdersCache::replaceMetaFile(data);
        // The cache's log line ends with an error text, so the simulated failure leaves an error
        // number as a real one would.
        errno = EIO;
        return false;
    }
};

TEST_F(OrdersCacheTest, AFailedMetaWriteKeepsThePreviousFileAndTheCacheModified)
{
    {
        OrdersCache cache(cachePath, "user1");
        // Writes a first valid meta file, against which the failed write below is compared.
        cache.setRecentOrderId("A1");
    }
    const QByteArray previous = readFile(metaFilePath);
    {
        FailingCommitCache cache(cachePath, "user1");
        TestSupport::LogCapture4cplus log;
        // Tries to write at once and fails. The new id stays in memory and the cache stays
        // modified, so a later write can make up for it.
        cache.setRecentOrderId("A2");
        EXPECT_TRUE(log.contains("OrdersCache: cannot write meta file: " + metaFilePath.toStdString() + ", error: "));
        EXPECT_EQ(previous, readFile(metaFilePath));
        // Hidden files are included, so a temporary file left by the failed write would be found.
        EXPECT_EQ(QStringList({"Orders.dat"}), userDirectory.entryList(QDir::Files | QDir::Hidden));
        cache.failCommit = false;
    }
    EXPECT_EQ("A2", readMetaFile().value("RecentOrderId").toString()) << "the destructor writes what failed";
}

// A full disk once turned the meta file into an empty one without a word.
TEST_F(OrdersCacheTest, AFullDiskKeepsThePreviousMetaFileAndSaysWhy)
{
    keepOrdersA1AndA2();
    const QByteArray previous = readFile(metaFilePath);
    {
        OrdersCache cache(cachePath, "user1");
        TestSupport::LogCapture4cplus log;
        {
            // The limit is too small for the meta file, so the write breaks off as on a full disk.
            // The inner braces lift it again before the log and the files are checked and the
            // destructor writes.
            TestSupport::FileSizeLimit full(16);
            cache.setRecentOrderId("A2");
        }
        EXPECT_TRUE(log.contains("OrdersCache: cannot write meta file: " + metaFilePath.toStdString() +
                                 ", error: File too large"));
        // The previous file survives because new content goes to a temporary file first and takes
        // the meta file's place when it is complete.
        EXPECT_EQ(previous, readFile(metaFilePath));
        EXPECT_EQ(QStringList({"A1.dat", "A1.dat.bak", "A2.dat", "A2.dat.bak", "Orders.dat"}),
                  userDirectory.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            << "no temporary is left";
    }
    EXPECT_EQ("A2", readMetaFile().value("RecentOrderId").toString()) << "the destructor writes what failed";
    // The write that makes up for the failure holds both orders and not just the new recent id.
    EXPECT_EQ(2, readMetaFile().value("Orders").toArray().size());
}

// A retrieval replaced an edited working copy of an order the cache had forgotten by the download.
TEST_F(OrdersCacheTest, AnEditedWorkingCopyIsKeptAsideInsteadOfBeingReplaced)
{
    // No meta file is written here, so the cache does not know these orders although their files
    // exist. A1's working copy differs from its original and A2's equals it.
    writeOrderFiles("A1", userDirectory);
    writeFile(userDirectory.absoluteFilePath("A1.dat"), "edited planning");
    writeOrderFiles("A2", userDirectory);
    OrdersCache cache(cachePath, "user1");
    TestSupport::LogCapture4cplus log;
    for (const QString id : {"A1", "A2"}) {
        // Both ids go through the same download and commit. Edits are recognised by comparing the
        // working copy found on disk with its original, which is why A1 alone is kept aside.
        writeFile(cache.createTemporaryProject(id), "download of " + id.toUtf8());
        ASSERT_NE(nullptr, cache.commitTemporaryProject(id, "B1"));
        EXPECT_EQ("download of " + id.toUtf8(), readFile(userDirectory.absoluteFilePath(id + ".dat")));
    }
    const QStringList kept = userDirectory.entryList({"*.edited-*"}, QDir::Files);
    ASSERT_EQ(1, kept.size()) << "an unchanged working copy is no edit";
    EXPECT_TRUE(kept[0].startsWith("A1.dat.edited-"));
    EXPECT_EQ("edited planning", readFile(userDirectory.absoluteFilePath(kept[0])));
    EXPECT_TRUE(log.contains("OrdersCache: the working copy of order A1 holds edits, it is kept as " +
                             userDirectory.absoluteFilePath(kept[0]).toStdString()));

    // A cached order flagged modified, as before its removal for a newer planning.
    const std::shared_ptr<Order> order = cache.getOrder("A2");
    // The content still equals the original here, so it is the flag that makes the cache keep the
    // file.
    order->setProjectFileModified(true);
    // Must come before the removal, which deletes the working copy.
    ASSERT_TRUE(cache.keepEditedWorkingCopyAside(*order));
    ASSERT_TRUE(cache.remove("A2"));
    const QStringList keptA2 = userDirectory.entryList({"A2.dat.edited-*"}, QDir::Files);
    ASSERT_EQ(1, keptA2.size());
    EXPECT_EQ("download of A2", readFile(userDirectory.absoluteFilePath(keptA2[0])));
}

TEST_F(OrdersCacheTest, AnOrderWhoseFilesCannotBeRemovedStaysListed)
{
    keepOrdersA1AndA2();
    // A directory that is not empty stands where the delta would be, so the removal of the order's
    // files fails there.
    ASSERT_TRUE(QDir().mkpath(userDirectory.absoluteFilePath("A1.dat.delta/inside")));
    OrdersCache cache(cachePath, "user1");
    EXPECT_FALSE(cache.remove("A1"));
    EXPECT_EQ(QStringList({"A1", "A2"}), cachedIds(cache));
    // Neither the list nor the recent id changes before the files are gone, so the failed removal
    // can be tried again.
    EXPECT_EQ("A1", cache.getRecentOrderId());
    EXPECT_EQ(2, readMetaFile().value("Orders").toArray().size());
    EXPECT_EQ("A1", readMetaFile().value("RecentOrderId").toString());
}

// Another process holding the lock on a file, as another instance writing it does, until destroyed.
class LockingProcess
{
public:
    explicit LockingProcess(const QString& path)
    {
        // The flock tool takes the lock or gives up at once, then runs the command while holding
        // it. The echo reports success, and cat waits for input, which keeps the lock until the
        // destructor closes the channel.
        m_process.start("flock", {"--exclusive", "--nonblock", path, "-c", "echo locked; cat"});
        // Waits up to ten seconds for the report. If the lock is taken or the tool cannot start,
        // no such line comes and locked() stays false.
        m_locked = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "locked";
    }
    ~LockingProcess()
    {
        // Ends the input of cat, so the command finishes and the lock goes with it. The kill is
        // for a process that does not end by itself.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    bool locked() const { return m_locked; }

private:
    QProcess m_process;
    bool m_locked = false;
};

class OrdersCacheKillTest : public OrdersCacheTest
{
protected:
    // These ids differ from those the helper uses (D1 and N1 to N3), so its churn should leave
    // them alone.
    const QStringList keptIds{"K1", "K2", "K3"};

    // Three orders an earlier run kept.
    void keepThreeOrders()
    {
        // Starts from an empty directory, so nothing from an earlier kill is left over when the
        // test calls this in a loop.
        QDir(userDirectory.absolutePath()).removeRecursively();
        OrdersCache cache(cachePath, "user1");
        for (const QString& id : keptIds) {
            writeFile(cache.createTemporaryProject(id), "kept " + id.toUtf8());
            ASSERT_NE(nullptr, cache.commitTemporaryProject(id, "blob-" + id));
        }
    }

    // Runs the churn of retrievals and removals in another process and kills it at the meta file commit.
    void killAtCommit(const QString& when, int commit)
    {
        QProcess helper;
        // The helper gets the same settings file as the test, so both processes use the same key
        // for the meta file.
        helper.start(
            ORDERS_CACHE_CRASH_HELPER,
            {cachePath, QString::fromStdString(folder.file("settings.ini").string()), when, QString::number(commit)});
        ASSERT_TRUE(helper.waitForStarted(10000));
        QByteArray output;
        // The output may arrive in pieces, so it is collected until the word is complete. The loop
        // also ends when the helper exits or stays silent for thirty seconds, and the check below
        // then shows its output.
        while (!output.contains("stopped") && helper.waitForReadyRead(30000))
            output += helper.readAllStandardOutput();
        ASSERT_TRUE(output.contains("stopped")) << output.toStdString() << helper.readAllStandardError().toStdString();
        // The helper cannot react to this, so no destructor runs and the disk stays as it was at
        // the chosen commit.
        helper.kill();
        ASSERT_TRUE(helper.waitForFinished(10000));
    }
};

// kill -9 at each meta file commit of a retrieve and remove churn: the kept orders are always there afterwards,
// and every meta file the run left lists only complete orders.
TEST_F(OrdersCacheKillTest, KilledAtAnyMetaFileCommitTheKeptOrdersSurvive)
{
    for (const QString when : {"before", "after"}) {
        // The helper writes the meta file three times for each of its three orders: when it
        // commits the download, sets the recent id and removes the order. N1 takes commits 1 to 3,
        // N2 4 to 6 and N3 7 to 9.
        for (int commit = 1; commit <= 9; ++commit) {
            SCOPED_TRACE(when.toStdString() + " commit " + std::to_string(commit));
            keepThreeOrders();
            killAtCommit(when, commit);
            TestSupport::LogCapture4cplus log;
            OrdersCache cache(cachePath, "user1");
            // Neither the whole file nor a single entry may be rejected: both messages contain
            // these words.
            EXPECT_FALSE(log.contains("cannot deserialize")) << "an incomplete entry was written";
            for (const QString& id : keptIds) {
                ASSERT_NE(nullptr, cache.getOrder(id)) << id.toStdString();
                EXPECT_TRUE(cache.getOrder(id)->isValid());
                EXPECT_EQ("blob-" + id, cache.getOrder(id)->getProjectFileId());
            }
            // Covers orders of the helper that were listed when it was killed, such as N1 after
            // commit 1. They may remain, but must be complete.
            for (const auto& order : cache.getOrders())
                EXPECT_TRUE(order->isValid()) << order->getId().toStdString();
        }
    }
}

TEST_F(OrdersCacheKillTest, WhatAKilledRunLeftIsRemovedWhenTheCacheOpensUnlessSomeoneHoldsIt)
{
    keepThreeOrders();
    // Killed during a download, before its meta file is written.
    killAtCommit("before", 1);
    QStringList left = {"D1.tmp"};
    ASSERT_TRUE(QFile::exists(userDirectory.absoluteFilePath("D1.tmp")));
    // What other interrupted runs leave: a commit copy of an original, a copy's temporary, and the meta file's
    // temporary where the file system has no unnamed temporary files.
    for (const QString name : {"K1.dat.bak.tmp", "qt_temp.Ab12Cd", "Orders.dat.Xy12Ab"}) {
        writeFile(userDirectory.absoluteFilePath(name), "left");
        left << name;
    }
    // Sets a file's time back by ten minutes. A leftover must have some age before it is removed,
    // since a fresh one may belong to an instance that is still running.
    const auto age = [this](const QString& name) {
        const auto path = std::filesystem::path(userDirectory.absoluteFilePath(name).toStdString());
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
    };
    for (const QString& name : left)
        age(name);
    // Another instance's download it holds, and one it has just created.
    writeFile(userDirectory.absoluteFilePath("B1.tmp"), "downloading");
    // Aged like the leftovers, so its age does not protect it and the lock must. B2.tmp below is
    // the reverse: not locked, but fresh.
    age("B1.tmp");
    writeFile(userDirectory.absoluteFilePath("B2.tmp"), "just created");
    writeFile(userDirectory.absoluteFilePath("Orders.dat.unreadable-20261214-120000"), "kept aside");
    // Also old, and its name begins like the meta file's temporary, yet it must stay because it
    // holds data that was kept on purpose.
    age("Orders.dat.unreadable-20261214-120000");
    LockingProcess otherInstance(userDirectory.absoluteFilePath("B1.tmp"));
    // Without the lock the check that B1.tmp survives would test nothing.
    ASSERT_TRUE(otherInstance.locked());

    TestSupport::LogCapture4cplus log;
    // The removal of leftovers happens in the constructor, so the results are checked with no
    // further call.
    OrdersCache cache(cachePath, "user1");

    for (const QString& name : left) {
        EXPECT_FALSE(QFile::exists(userDirectory.absoluteFilePath(name))) << name.toStdString();
        EXPECT_TRUE(log.contains("OrdersCache: removed the leftover of an interrupted run: " +
                                 userDirectory.absoluteFilePath(name).toStdString()));
    }
    for (const QString name : {"B1.tmp", "B2.tmp", "Orders.dat.unreadable-20261214-120000", "K1.dat", "K1.dat.bak"})
        EXPECT_TRUE(QFile::exists(userDirectory.absoluteFilePath(name))) << name.toStdString();
    // Cleaning up between the files of kept orders must not cost any of them.
    EXPECT_EQ(keptIds, cachedIds(cache));
}

using OrdersCacheDeathTest = OrdersCacheTest;

// Each statement runs in a child process, which is expected to end with the given message. The
// suite has its own name because googletest runs suites whose names end in DeathTest before the
// others.
TEST_F(OrdersCacheDeathTest, EmptyArgumentsAreFatal)
{
    EXPECT_DEATH(OrdersCache("", "user1"), "cache directory path cannot be empty.");
    EXPECT_DEATH(OrdersCache(cachePath, ""), "cache subdirectory name cannot be empty.");
}

} // namespace
