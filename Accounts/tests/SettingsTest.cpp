/*
 * Checks the Accounts settings accessors against the values held in the Core settings store. The
 * tests write through one side and read through the other, which shows defaults, conversions and
 * the stored form of the last username. The demo account is compared with the sample credentials
 * of the loopback service. The fixture sets up a service and its settings anew for each test.
 */
#include "Accounts/Settings.h"

#include "Core/Settings.h"

#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <gmock/gmock.h>

namespace {

const QString Group = QStringLiteral("Accounts");

class AccountsSettings : public testing::Test
{
protected:
    // Writes below the typed accessors, so a test can plant values that they would not produce,
    // such as text for an integer.
    void set(const QString& key, const QVariant& value)
    {
        Core::Settings::getInstance().setValue(Group, key, value, true);
    }
    QVariant stored(const QString& key) const { return Core::Settings::getInstance().getValue(Group, key); }

    TestSupport::LoopbackService service;
    // Built from service, so it must be declared after it.
    TestSupport::ServiceSettings settings{service};
};

TEST_F(AccountsSettings, IntegersReadTheirDefaultsAndTextReadsZero)
{
    EXPECT_EQ(Accounts::Settings::getTokenValidationTimeout(), 30000);
    EXPECT_EQ(Accounts::Settings::getAuthorizationRetriesCount(), -1);
    set(QStringLiteral("AuthorizationRetriesCount"), QStringLiteral("abc"));
    set(QStringLiteral("TokenValidationTimeout"), 250);
    // The default of -1 stands in only for an absent value. Text that is no number, here "abc",
    // reads as 0.
    EXPECT_EQ(Accounts::Settings::getAuthorizationRetriesCount(), 0);
    EXPECT_EQ(Accounts::Settings::getTokenValidationTimeout(), 250);
}

TEST_F(AccountsSettings, LastUsernameIsStoredEnciphered)
{
    const QString name = QStringLiteral("dr.ökan@example.org");
    Accounts::Settings::setLastUsername(name);
    const QByteArray bytes = stored(QStringLiteral("LastUsername")).toByteArray();
    // Without this check an empty value would pass the next one, since it does not contain the
    // name either.
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains(name.toUtf8()));
    EXPECT_EQ(Accounts::Settings::getLastUsername(), name);

    Accounts::Settings::setLastUsername(QString());
    // An empty name is stored as empty bytes, not as an enciphered empty string.
    EXPECT_TRUE(stored(QStringLiteral("LastUsername")).toByteArray().isEmpty());
    EXPECT_EQ(Accounts::Settings::getLastUsername(), QString());
}

TEST_F(AccountsSettings, UndecipherableLastUsernameReadsEmpty)
{
    Accounts::Settings::setLastUsername(QStringLiteral("someone@example.org"));
    QByteArray bytes = stored(QStringLiteral("LastUsername")).toByteArray();
    // Flips one bit of the last byte and keeps the length, so only the content is damaged.
    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x01);
    // The two values stand for enciphered data that was altered and for text that was never
    // enciphered. Both must read as empty.
    for (const QByteArray& broken : {bytes, QByteArrayLiteral("plain text")}) {
        set(QStringLiteral("LastUsername"), broken);
        EXPECT_EQ(Accounts::Settings::getLastUsername(), QString());
    }
}

TEST_F(AccountsSettings, SampleUsernameMatchesInAnyLetterCaseOnly)
{
    const QString sample = QString::fromUtf8(TestSupport::ServiceDefaults::SampleUsername);
    EXPECT_EQ(Accounts::getDemoUsername(), sample);
    const struct
    {
        QString text;
        bool expected;
    } cases[] = {{sample, true},
                 {sample.toUpper(), true},
                 {QStringLiteral("Sample.Account@Example.COM"), true},
                 {sample + QLatin1Char(' '), false},
                 {QString::fromUtf8(TestSupport::ServiceDefaults::Username), false},
                 {QString(), false}};
    for (const auto& test : cases)
        EXPECT_EQ(Accounts::isDemoUsername(test.text), test.expected) << test.text.toStdString();

    set(QStringLiteral("DemoUsername"), QString());
    // With an empty demo name nothing matches, not even an empty username, although the two
    // strings are equal.
    EXPECT_FALSE(Accounts::isDemoUsername(QString()));
    EXPECT_FALSE(Accounts::isDemoUsername(sample));
}

TEST_F(AccountsSettings, SamplePasswordDeciphersToTheOneTheIdentityServiceKnows)
{
    // Comparing inside EXPECT_TRUE keeps both passwords out of the failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(Accounts::getDemoPassword() == QString::fromUtf8(TestSupport::ServiceDefaults::SamplePassword));
}

} // namespace
