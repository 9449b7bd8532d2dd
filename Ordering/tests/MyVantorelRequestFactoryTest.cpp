/*
 * Checks the requests built by the factory without sending them: method, address, headers and body
 * are read back from the returned Network::Request. The factory keeps only the server address and
 * token between the calls shown; for uploads, progress lives in the device's read position, so
 * repeated calls walk through the data. The hexadecimal form that keys take in commit bodies is
 * tested separately at the end.
 */
#include "Ordering/Internal/MyVantorelRequestFactory.h"
#include "Ordering/Internal/Hex.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Ordering::Internal::MyVantorelRequestFactory;

// Bytes 0 to 31, all different, so a wrong order or a lost leading zero shows in the text: byte 10
// must give 0a.
std::array<unsigned char, 32> countingKey()
{
    std::array<unsigned char, 32> key{};
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<unsigned char>(i);
    return key;
}

QString urlOf(const Network::Request& request)
{
    // Full encoding keeps %20 visible; the default form of QUrl would show it as a space.
    return request.getNetworkRequest().url().toString(QUrl::FullyEncoded);
}

QJsonDocument bodyOf(const Network::Request& request)
{
    // A body that is not valid JSON gives a null document with an empty object, so comparisons
    // with expected fields fail.
    return QJsonDocument::fromJson(request.getBody());
}

TEST(MyVantorelRequestFactory, ServiceUrlsGetExactlyOneSlashBeforeApi)
{
    for (const char* server : {"http://h/base", "http://h/base/"}) {
        // The braces matter: with round ones this line would declare a function instead of a
        // factory.
        const MyVantorelRequestFactory factory{QUrl(server)};
        SCOPED_TRACE(server);
        const Network::Request status = factory.createOrderStatusRequest("A B");
        EXPECT_EQ("http://h/base/Api/Approval/GetStatus?orderId=A%20B", urlOf(status));
        EXPECT_EQ(Network::Request::Get, status.getMethod());
        EXPECT_EQ("http://h/base/Api/Approval/GetPlanningId?orderId=A1", urlOf(factory.createPlanningIdRequest("A1")));
        EXPECT_EQ("http://h/base/Api/Blob/B7?caseId=A1", urlOf(factory.createBlobRequest("A1", "B7")));
        const Network::Request newBlobId = factory.createNewBlobIdRequest();
        EXPECT_EQ("http://h/base/Api/Blob/NewName", urlOf(newBlobId));
        EXPECT_FALSE(newBlobId.getNetworkRequest().url().hasQuery());
    }
}

TEST(MyVantorelRequestFactory, TheTokenAndANewServerUrlApplyToLaterRequests)
{
    MyVantorelRequestFactory factory{QUrl("http://h/base")};
    // Built before both setters run, to show that a finished request keeps its state and that no
    // Authorization header is sent without a token.
    const Network::Request before = factory.createNewBlobIdRequest();
    factory.setAccessToken("T1");
    factory.setServerUrl(QUrl("https://other/"));
    const Network::Request after = factory.createNewBlobIdRequest();
    EXPECT_FALSE(before.getNetworkRequest().hasRawHeader("Authorization"));
    EXPECT_EQ("Bearer T1", after.getNetworkRequest().rawHeader("Authorization"));
    EXPECT_EQ("https://other/Api/Blob/NewName", urlOf(after));
}

TEST(MyVantorelRequestFactory, CommitBodies)
{
    const MyVantorelRequestFactory factory{QUrl("http://h")};

    const Network::Request blob = factory.createBlobCommitRequest("A1", "B7", "A1.vantorel", "Project");
    EXPECT_EQ("http://h/Api/Blob/Commit?caseId=A1&fileType=Project", urlOf(blob));
    EXPECT_EQ(Network::Request::Post, blob.getMethod());
    EXPECT_EQ("application/json", blob.getNetworkRequest().header(QNetworkRequest::ContentTypeHeader).toString());
    // Compared byte for byte, including the indentation. The commit body is an array even for a
    // single blob.
    EXPECT_EQ(QJsonDocument(QJsonArray{QJsonObject{{"Id", "B7"}, {"Name", "A1.vantorel"}}}).toJson(), blob.getBody());

    const Network::Request delta =
        factory.createDeltaCommitRequest("A1", "B1", "D2", "A1.vantorel", "Project", countingKey());
    EXPECT_EQ("http://h/Api/Blob/CommitDelta?caseId=A1&fileType=Project", urlOf(delta));
    const QString keyText = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
    // The one key passed in is expected under both ProjectKey and DeltaKey.
    EXPECT_EQ(QJsonObject({{"BaseProjectBlobId", "B1"},
                           {"ProjectKey", keyText},
                           {"DeltaBlobId", "D2"},
                           {"DeltaKey", keyText},
                           {"UpdatedProjectFilename", "A1.vantorel"}}),
              bodyOf(delta).object());
    EXPECT_EQ(bodyOf(delta).toJson(), delta.getBody()) << "indented JSON";
}

TEST(MyVantorelRequestFactory, ApproveAndDenyCarryTheGivenObject)
{
    const MyVantorelRequestFactory factory{QUrl("http://h")};
    const QJsonObject body{{"Implants", QJsonArray{"I1", "I2"}}};
    const Network::Request approve = factory.createPlanningApproveRequest("A1", body);
    const Network::Request deny = factory.createPlanningDenyRequest("A1", QJsonObject{{"Implants", QJsonArray()}});
    EXPECT_EQ("http://h/Api/Approval/Approve?orderId=A1", urlOf(approve));
    EXPECT_EQ("http://h/Api/Approval/Deny?orderId=A1", urlOf(deny));
    EXPECT_EQ(body, bodyOf(approve).object());
    // An empty list must stay in the body as an empty array.
    EXPECT_EQ(QJsonDocument(QJsonObject{{"Implants", QJsonArray()}}).toJson(), deny.getBody());
    EXPECT_EQ(Network::Request::Post, deny.getMethod());
}

TEST(MyVantorelRequestFactory, ChunksCoverTheDeviceInOrder)
{
    // Covers the edges of the chunk size 2097152: an exact fit gives one chunk and no empty one
    // after it, one byte more gives a second chunk whose range starts and ends at 2097152, and an
    // empty device gives none.
    const struct
    {
        qint64 size;
        std::vector<std::string> ranges;
    } cases[] = {
        {5000000, {"bytes 0-2097151/5000000", "bytes 2097152-4194303/5000000", "bytes 4194304-4999999/5000000"}},
        {2097152, {"bytes 0-2097151/2097152"}},
        {2097153, {"bytes 0-2097151/2097153", "bytes 2097152-2097152/2097153"}},
        {0, {}},
    };
    const MyVantorelRequestFactory factory{QUrl("http://h")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray data(static_cast<int>(c.size), 'x');
        QBuffer device(&data);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        std::vector<std::string> ranges;
        // Each call reads on from the device's current position and returns an empty optional at
        // the end, which stops the loop.
        while (const auto request = factory.createBlobUploadRequest("A1", "B7", &device, "A1.dat.delta", 2097152)) {
            ranges.push_back(request->getNetworkRequest().rawHeader("Content-Range").toStdString());
            EXPECT_EQ(Network::Request::Put, request->getMethod());
            EXPECT_EQ("http://h/Api/Blob/B7?caseId=A1", urlOf(*request));
            ASSERT_NE(nullptr, request->getMultiPart());
            // Ends the test if the factory keeps producing chunks, which would otherwise loop
            // forever.
            ASSERT_LE(ranges.size(), c.ranges.size() + 1);
        }
        EXPECT_EQ(c.ranges, ranges);
        // The position must be at the end, so no byte was left unread.
        EXPECT_EQ(c.size, device.pos());
    }
}

TEST(MyVantorelRequestFactory, AChunkSizeOfZeroSendsNothingAndANegativeOneTheRest)
{
    const MyVantorelRequestFactory factory{QUrl("http://h")};
    QByteArray data(10, 'x');
    QBuffer device(&data);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_FALSE(factory.createBlobUploadRequest("A1", "B7", &device, "A1.dat", 0));
    // Starting at 4 shows that the range follows the device position: the remaining six of ten
    // bytes are 4 to 9.
    ASSERT_TRUE(device.seek(4));
    const auto rest = factory.createBlobUploadRequest("A1", "B7", &device, "A1.dat", -1);
    ASSERT_TRUE(rest);
    EXPECT_EQ("bytes 4-9/10", rest->getNetworkRequest().rawHeader("Content-Range"));
}

TEST(Hex, KeysAndBytesAreLowerCaseTwoDigitsPerByte)
{
    EXPECT_EQ("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", vek::to_hex(countingKey()));
    std::array<unsigned char, 32> high{};
    // 0xAB has letters in both digits and its high bit set, so upper case or a sign extension
    // would show.
    high.fill(0xAB);
    EXPECT_EQ(std::string(32, 'a').size() * 2, vek::to_hex(high).size());
    EXPECT_EQ("abab", vek::to_hex(high).substr(0, 4));

    // The operator is brought in by name because QByteArray lies outside that namespace, so
    // argument lookup would not find it.
    std::wostringstream stream;
    using Ordering::Internal::operator<<;
    // The length is given because the first byte is zero and would otherwise end the literal at
    // once.
    stream << QByteArray("\x00\x0f\xf0", 3);
    EXPECT_EQ(L"000ff0", stream.str());
}

} // namespace
