#include "Ordering/Internal/OrdersCache.h"
#include "Ordering/Internal/OrdersCacheSerialization.h"
#include "Ordering/Order.h"
#include "OrderingTestFiles.h"

#include "Core/Settings.h"
#include "Utilities/Encryption.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace {

using Ordering::Order;
using Ordering::Internal::OrdersCache;

const char* const kDefaultKeyHex = "3cb6b6812617296e7c7f75728d10cd9390ac0b514b7d2fc71821440b3c6e90ed";

Utilities::Encryption::Key defaultKey()
{
    const QByteArray bytes = QByteArray::fromHex(kDefaultKeyHex);
    Utilities::Encryption::Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

using OrderingTest::readFile;
using OrderingTest::writeFile;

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
        Core::Settings::getInstance().setFilePath(QString::fromStdString(folder.file("settings.ini").string()));
    }
    ~OrdersCacheTest() override { Core::Settings::getInstance().setFilePath(QString()); }

    // The working copy and original of an order, as a download leaves them.
    void writeOrderFiles(const QString& id, const QDir& directory)
    {
        ASSERT_TRUE(QDir().mkpath(directory.absolutePath()));
        writeFile(directory.absoluteFilePath(id + ".dat"), "planning " + id.toUtf8());
        writeFile(directory.absoluteFilePath(id + ".dat.bak"), "planning " + id.toUtf8());
    }

    void writeMetaFile(const QByteArray& plain, const Utilities::Encryption::Key& key = defaultKey())
    {
        ASSERT_TRUE(QDir().mkpath(userDirectory.absolutePath()));
        writeFile(metaFilePath, Utilities::Encryption::encrypt(plain, key));
    }

    QJsonObject readMetaFile() const
    {
        return QJsonDocument::fromJson(Utilities::Encryption::decrypt(readFile(metaFilePath), defaultKey())).object();
    }

    QStringList cachedIds(const OrdersCache& cache) const
    {
        QStringList ids;
        for (const auto& order : cache.getOrders())
            ids << order->getId();
        return ids;
    }

    TestSupport::TempDir folder;
    QString cachePath;
    QDir userDirectory;
    QString metaFilePath;
};

TEST_F(OrdersCacheTest, FirstUseCreatesTheDirectoryAndWritesAnEmptyMetaFileAtDestruction)
{
    {
        TestSupport::LogCapture4cplus log;
        OrdersCache cache(cachePath, "user1");
        EXPECT_TRUE(userDirectory.exists());
        EXPECT_TRUE(log.contains("OrdersCache: cannot open meta file for loading: " + metaFilePath.toStdString() +
                                 ", error: "));
        EXPECT_TRUE(cache.getOrders().empty());
        EXPECT_FALSE(QFile::exists(metaFilePath)) << "nothing is written before the cache goes";
    }
    const QJsonObject root = readMetaFile();
    ASSERT_TRUE(root.contains("RecentOrderId"));
    EXPECT_EQ("", root.value("RecentOrderId").toString());
    ASSERT_TRUE(root.value("Orders").isArray());
    EXPECT_TRUE(root.value("Orders").toArray().isEmpty());
}

TEST_F(OrdersCacheTest, MetaFileIsIndentedJsonUnderTheDefaultKeyAndReadsBack)
{
    writeOrderFiles("A1", userDirectory);
    writeOrderFiles("A2", userDirectory);
    Ordering::Internal::OrdersMap orders;
    for (const QString id : {"A2", "A1"}) {
        auto order = std::make_shared<Order>(id, userDirectory);
        order->setProjectFileId("B-" + id);
        order->setOrderStatus("ApprovalRequired");
        order->setProjectFileModified(id == "A1");
        order->setProjectFileApproved(id == "A2");
        order->setTemporary(true);
        orders.emplace(id, order);
    }

    const QByteArray data = Ordering::Internal::serialize("A2", orders);
    const QByteArray plain = Utilities::Encryption::decrypt(data, defaultKey());
    const QJsonDocument document = QJsonDocument::fromJson(plain);
    EXPECT_EQ(document.toJson(QJsonDocument::Indented), plain);
    const QJsonArray array = document.object().value("Orders").toArray();
    ASSERT_EQ(2, array.size());
    EXPECT_EQ("A1", array[0].toObject().value("Id").toString()) << "ascending order of id";
    EXPECT_EQ(QStringList({"Id", "IsProjectFileApproved", "IsProjectFileModified", "IsTemporary", "OrderStatus",
                           "ProjectFileId", "ProjectFilePath"}),
              array[0].toObject().keys());
    EXPECT_EQ(userDirectory.absoluteFilePath("A1.dat"), array[0].toObject().value("ProjectFilePath").toString());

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
    EXPECT_FALSE(Utilities::Encryption::decrypt(data, defaultKey()).isEmpty());
    EXPECT_TRUE(log.contains("not 64 hexadecimal digits"));
    EXPECT_FALSE(log.contains("not a key")) << "the key is never logged";
}

TEST_F(OrdersCacheTest, ABrokenMetaFileLoadsNoOrder)
{
    writeOrderFiles("A1", userDirectory);
    const QString directory = userDirectory.absolutePath();
    const QJsonObject good = orderObject("A1", directory);
    const auto document = [](const QJsonArray& orders) {
        return QJsonDocument(QJsonObject{{"RecentOrderId", "A1"}, {"Orders", orders}}).toJson();
    };
    Utilities::Encryption::Key otherKey = defaultKey();
    otherKey[0] ^= 1;
    const struct
    {
        const char* name;
        QByteArray plain;
        Utilities::Encryption::Key key;
        std::string warning;
    } cases[] = {
        {"empty project file id", document({good, orderObject("A1", directory, "")}), defaultKey(),
         "OrdersCacheSerialization: cannot deserialize order info."},
        {"top-level array", QJsonDocument(QJsonArray{good}).toJson(), defaultKey(),
         "OrdersCacheSerialization: cannot read root object from document, format is invalid."},
        {"empty object", "{}", defaultKey(),
         "OrdersCacheSerialization: cannot read root object from document, format is invalid."},
        {"element is no object", document({good, 7}), defaultKey(),
         "OrdersCacheSerialization: cannot read order info object from array, format is invalid."},
        {"another key", document({good}), otherKey,
         "OrdersCacheSerialization: cannot deserialize orders from raw data, format is invalid."},
        {"not json", "Orders", defaultKey(),
         "OrdersCacheSerialization: cannot deserialize orders from raw data, format is invalid."},
        {"id leaves the directory", document({good, orderObject("../x", directory)}), defaultKey(),
         "OrdersCacheSerialization: cannot deserialize order info."},
        {"id holds a separator", document({good, orderObject("a/b", directory)}), defaultKey(),
         "OrdersCacheSerialization: cannot deserialize order info."},
        {"id is the parent", document({good, orderObject("..", directory)}), defaultKey(),
         "OrdersCacheSerialization: cannot deserialize order info."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeMetaFile(c.plain, c.key);
        TestSupport::LogCapture4cplus log;
        OrdersCache cache(cachePath, "user1");
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_TRUE(log.contains("OrdersCache: cannot deserialize meta file: " + metaFilePath.toStdString()));
        EXPECT_TRUE(cache.getOrders().empty());
        EXPECT_EQ("", cache.getRecentOrderId());
    }
    EXPECT_TRUE(QFile::exists(userDirectory.absoluteFilePath("A1.dat.bak"))) << "no order file is touched";
}

TEST_F(OrdersCacheTest, TheFirstOfTwoOrdersWithOneIdIsLoaded)
{
    writeOrderFiles("A1", userDirectory);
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
    writeOrderFiles("A1", elsewhere);
    writeMetaFile(
        QJsonDocument(QJsonObject{{"Orders", QJsonArray{orderObject("A1", elsewhere.absolutePath())}}}).toJson());
    {
        OrdersCache cache(cachePath, "user1");
        EXPECT_TRUE(cache.getOrders().empty()) << "the files in the other directory are not this cache's";
    }

    writeOrderFiles("A1", userDirectory);
    writeMetaFile(
        QJsonDocument(QJsonObject{{"Orders", QJsonArray{orderObject("A1", elsewhere.absolutePath())}}}).toJson());
    OrdersCache cache(cachePath, "user1");
    ASSERT_EQ(QStringList({"A1"}), cachedIds(cache));
    EXPECT_EQ(userDirectory.absoluteFilePath("A1.dat"), cache.getOrder("A1")->getProjectFilePath());
    ASSERT_TRUE(cache.remove("A1"));
    EXPECT_TRUE(QFile::exists(elsewhere.absoluteFilePath("A1.dat.bak")));
}

TEST_F(OrdersCacheTest, ACommittedDownloadBecomesACachedOrder)
{
    OrdersCache cache(cachePath, "user1");
    const QString path = cache.createTemporaryProject("A1");
    EXPECT_EQ(userDirectory.absoluteFilePath("A1.tmp"), path);
    EXPECT_EQ("", cache.createTemporaryProject("A1")) << "one download per order";
    writeFile(path, "downloaded planning");

    const std::shared_ptr<Order> order = cache.commitTemporaryProject("A1");
    ASSERT_NE(nullptr, order);
    EXPECT_EQ(QStringList({"A1.dat", "A1.dat.bak", "Orders.dat"}), userDirectory.entryList(QDir::Files, QDir::Name));
    EXPECT_EQ("downloaded planning", readFile(order->getProjectFilePath()));
    EXPECT_EQ("downloaded planning", readFile(order->getOriginalProjectFilePath()));
    const QJsonArray listed = readMetaFile().value("Orders").toArray();
    ASSERT_EQ(1, listed.size());
    EXPECT_EQ("A1", listed[0].toObject().value("Id").toString());
    EXPECT_EQ(order, cache.getOrder("A1"));

    const QString again = cache.createTemporaryProject("A1");
    writeFile(again, "second download");
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(nullptr, cache.commitTemporaryProject("A1"));
    EXPECT_TRUE(log.contains("OrdersCache: cannot commit project for order A1, it is already cached."));
    EXPECT_EQ("second download", readFile(again)) << "the temporary project stays";
    EXPECT_TRUE(cache.removeTemporaryProject("A1"));
    EXPECT_FALSE(QFile::exists(again));
    EXPECT_FALSE(cache.removeTemporaryProject("A1"));
}

TEST_F(OrdersCacheTest, IdsThatAreNoFileNameGetNoTemporaryProject)
{
    OrdersCache cache(cachePath, "user1");
    for (const QString id : {"", ".", "..", "../x", "a/b"})
        EXPECT_EQ("", cache.createTemporaryProject(id)) << id.toStdString();
    EXPECT_FALSE(cache.removeFile("../Orders.dat"));
}

TEST_F(OrdersCacheTest, PendingDownloadsAreDeletedByCleanupAndDestruction)
{
    QString second;
    {
        OrdersCache cache(cachePath, "user1");
        writeFile(cache.createTemporaryProject("A1"), "partial");
        cache.cleanup();
        EXPECT_FALSE(QFile::exists(userDirectory.absoluteFilePath("A1.tmp")));
        second = cache.createTemporaryProject("A1");
        EXPECT_FALSE(second.isEmpty()) << "cleanup forgets the pending download";
        writeFile(second, "partial");
    }
    EXPECT_FALSE(QFile::exists(second));
}

TEST_F(OrdersCacheTest, WhatIsWrittenAtOnceAndWhatWaitsForDestruction)
{
    writeOrderFiles("A1", userDirectory);
    writeOrderFiles("A2", userDirectory);
    writeMetaFile(QJsonDocument(QJsonObject{{"RecentOrderId", "A1"},
                                            {"Orders", QJsonArray{orderObject("A1", userDirectory.absolutePath()),
                                                                  orderObject("A2", userDirectory.absolutePath())}}})
                      .toJson());
    const QByteArray original = readFile(metaFilePath);
    {
        OrdersCache cache(cachePath, "user1");
        ASSERT_EQ(QStringList({"A1", "A2"}), cachedIds(cache));
        cache.setRecentOrderId("A1");
        cache.getOrder("A2")->setOrderStatus("Approved");
        EXPECT_EQ(original, readFile(metaFilePath)) << "an equal recent id and a status change write nothing";
    }
    const QJsonObject afterDestruction = readMetaFile();
    EXPECT_EQ("Approved", afterDestruction.value("Orders").toArray()[1].toObject().value("OrderStatus").toString());

    OrdersCache cache(cachePath, "user1");
    ASSERT_TRUE(cache.remove("A1"));
    EXPECT_EQ("", cache.getRecentOrderId());
    const QJsonObject afterRemoval = readMetaFile();
    EXPECT_EQ("", afterRemoval.value("RecentOrderId").toString());
    EXPECT_EQ(1, afterRemoval.value("Orders").toArray().size());
    EXPECT_FALSE(QFile::exists(userDirectory.absoluteFilePath("A1.dat")));
    EXPECT_FALSE(cache.remove("A1"));
}

class FailingCommitCache : public OrdersCache
{
public:
    using OrdersCache::OrdersCache;
    bool failCommit = true;

protected:
    bool commitMetaFile(QSaveFile& file) override
    {
        if (!failCommit)
            return OrdersCache::commitMetaFile(file);
        file.cancelWriting();
        return file.commit();
    }
};

TEST_F(OrdersCacheTest, AFailedMetaWriteKeepsThePreviousFileAndTheCacheModified)
{
    {
        OrdersCache cache(cachePath, "user1");
        cache.setRecentOrderId("A1");
    }
    const QByteArray previous = readFile(metaFilePath);
    {
        FailingCommitCache cache(cachePath, "user1");
        TestSupport::LogCapture4cplus log;
        cache.setRecentOrderId("A2");
        EXPECT_TRUE(log.contains("OrdersCache: cannot write meta file: " + metaFilePath.toStdString() + ", error: "));
        EXPECT_EQ(previous, readFile(metaFilePath));
        EXPECT_EQ(QStringList({"Orders.dat"}), userDirectory.entryList(QDir::Files | QDir::Hidden));
        cache.failCommit = false;
    }
    EXPECT_EQ("A2", readMetaFile().value("RecentOrderId").toString()) << "the destructor writes what failed";
}

using OrdersCacheDeathTest = OrdersCacheTest;

TEST_F(OrdersCacheDeathTest, EmptyArgumentsAreFatal)
{
    EXPECT_DEATH(OrdersCache("", "user1"), "cache directory path cannot be empty.");
    EXPECT_DEATH(OrdersCache(cachePath, ""), "cache subdirectory name cannot be empty.");
}

} // namespace
