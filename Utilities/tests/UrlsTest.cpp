/*
 * Checks how path segments and query items are added to a URL, and that the handler's slot passes
 * its URL on to a function. Results are compared in encoded form, since only that shows whether a
 * character such as & or ? is data or a delimiter.
 */
#include "Utilities/Urls.h"
#include "Utilities/UrlHandler.h"

#include <QMetaObject>

#include <gtest/gtest.h>

using Utilities::Urls;

TEST(Urls, AppendPathJoinsWithExactlyOneSlash)
{
    // A slash is dropped only where both sides bring one: /api// and /orders give /api//orders,
    // keeping the base's own double slash. An empty segment adds nothing, not even a slash, and a
    // query in the base stays behind the longer path.
    const struct
    {
        const char* base;
        const char* segment;
        const char* encoded;
    } cases[] = {
        {"https://host/api", "orders", "https://host/api/orders"},
        {"https://host/api/", "/orders", "https://host/api/orders"},
        {"https://host/api/", "orders", "https://host/api/orders"},
        {"https://host/api", "/orders", "https://host/api/orders"},
        {"https://host", "orders", "https://host/orders"},
        {"https://host/api//", "/orders", "https://host/api//orders"},
        {"https://host/api", "", "https://host/api"},
        {"https://host/api", "v2/orders/42", "https://host/api/v2/orders/42"},
        {"https://host/api?x=1", "orders", "https://host/api/orders?x=1"},
        // Characters that would end the path are kept inside it.
        {"https://host/api", "a b?c#d", "https://host/api/a%20b%3Fc%23d"},
        {"https://host/a%20b", "c", "https://host/a%20b/c"},
    };
    for (const auto& c : cases) {
        const QUrl base(QString::fromUtf8(c.base));
        const QUrl joined = Urls::createWithAppendedPath(base, QString::fromUtf8(c.segment));
        EXPECT_EQ(joined.toEncoded().toStdString(), c.encoded) << c.base << " + " << c.segment;
        EXPECT_EQ(base, QUrl(QString::fromUtf8(c.base))) << "the base stays as it was";
    }

    QUrl url(QStringLiteral("https://host/api"));
    // The URL is changed in place and returned by reference, so calls can be chained.
    EXPECT_EQ(&Urls::appendPath(url, QStringLiteral("orders")), &url);
    EXPECT_EQ(url.toEncoded(), QByteArray("https://host/api/orders"));
}

TEST(Urls, QueryValuesReachTheWireLiterally)
{
    QUrl url(QStringLiteral("https://host/api/status"));
    Urls::appendQueryItem(url, QStringLiteral("orderId"), QStringLiteral("a b&c=d/e"));
    // A bare + is read as a space by many servers, hence %2B; the last character, U+00E4, becomes
    // its two UTF-8 bytes C3 A4. The next call repeats a key, which adds a second item and
    // replaces nothing.
    Urls::appendQueryItem(url, QStringLiteral("note"), QStringLiteral("100%+\u00e4"));
    Urls::appendQueryItem(url, QStringLiteral("orderId"), QStringLiteral("second"));
    EXPECT_EQ(url.toEncoded(),
              QByteArray("https://host/api/status?orderId=a%20b%26c%3Dd%2Fe&note=100%25%2B%C3%A4&orderId=second"));

    QUrl unchanged(QStringLiteral("https://host/api?x=1"));
    // An item with an empty key is dropped, and the query stays as it was.
    Urls::appendQueryItem(unchanged, QString(), QStringLiteral("ignored"));
    EXPECT_EQ(unchanged.toEncoded(), QByteArray("https://host/api?x=1"));
}

TEST(Urls, AppendingKeepsEarlierEncodedItems)
{
    QUrl url(QStringLiteral("https://host/api"));
    Urls::appendQueryItem(url, QStringLiteral("first"), QStringLiteral("x&y"));
    // If this call decoded the existing query, x%26y would fall apart into first=x and a separate
    // item y.
    Urls::appendQueryItem(url, QStringLiteral("second"), QStringLiteral("z"));
    EXPECT_EQ(url.toEncoded(), QByteArray("https://host/api?first=x%26y&second=z"));
}

TEST(Urls, BuildEncodedQuerySortsKeysAndEncodesValues)
{
    QMap<QString, QString> items;
    // Inserted out of order on purpose: QMap iterates by key, so a comes first.
    items.insert(QStringLiteral("b"), QStringLiteral("2"));
    items.insert(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(Urls::buildEncodedQuery(items), QStringLiteral("a=1&b=2"));

    items.insert(QStringLiteral("c"), QStringLiteral("x y/%"));
    EXPECT_EQ(Urls::buildEncodedQuery(items), QStringLiteral("a=1&b=2&c=x%20y%2F%25"));
    EXPECT_TRUE(Urls::buildEncodedQuery({}).isEmpty());
}

TEST(UrlHandler, ProcessUrlSlotCallsTheFunction)
{
    QUrl received;
    Utilities::UrlHandler handler([&received](const QUrl& url) { received = url; });
    const QUrl link(QStringLiteral("myvantorel://open/1234"));
    // The slot is found by its name and argument type at run time, so renaming it would fail here
    // and not at compile time. The direct connection runs it before invokeMethod returns, so
    // received is already set.
    ASSERT_TRUE(QMetaObject::invokeMethod(&handler, "processUrl", Qt::DirectConnection, Q_ARG(QUrl, link)));
    EXPECT_EQ(received, link);
}
