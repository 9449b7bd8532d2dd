/*
 * Reads and writes one category of the settings store, with a built-in default for each read. The
 * last user name and the sample account's password are kept enciphered under keys generated from
 * integer seeds, which are settings too, so a value can be read back only under the seed it was
 * written with. Reading deciphers the bytes, cuts them at the first zero byte and decodes the
 * rest.
 */
#include "Accounts/Settings.h"

#include "Core/Settings.h"
#include "Utilities/Encryption.h"

#include <QByteArray>
#include <QVariant>

namespace Accounts {

namespace {

const QString accounts_category = QStringLiteral("Accounts");
const QString token_validation_timeout_key = QStringLiteral("TokenValidationTimeout");
const QString authorization_retries_count_key = QStringLiteral("AuthorizationRetriesCount");
const QString last_username_key = QStringLiteral("LastUsername");
const QString last_username_seed_key = QStringLiteral("LastUsernameKeySeed");
const QString demo_username_key = QStringLiteral("DemoUsername");
const QString demo_password_key = QStringLiteral("DemoPassword");
const QString demo_password_seed_key = QStringLiteral("DemoPasswordKeySeed");

// Where the settings hold no seed, these are in force for stored user names and the built-in
// password. Changing one would leave the values enciphered under it unreadable.
const unsigned int default_last_username_seed = 0x2F6B81D4u;
const unsigned int default_demo_password_seed = 0x5A3C9E17u;
const char* const default_demo_username = "sample.account@example.com";
// The sample account's password, enciphered under the key of default_demo_password_seed.
const char* const default_demo_password = "9lr3lZ157C9v55LPthQ0YjnIubDn46vSsmsZL8EWgubXv/amtVi0LgFyK3yz";

QVariant value(const QString& key, const QVariant& defaultValue)
{
    return Core::Settings::getInstance().getValue(accounts_category, key, defaultValue);
}

// The default applies only when the seed is unset; a stored value that is no number reads as 0
// through toUInt.
Utilities::Encryption::Key keyOf(const QString& seedKey, unsigned int defaultSeed)
{
    return Utilities::Encryption::generateRandomKey(value(seedKey, defaultSeed).toUInt());
}

// The text up to the first zero byte.
QByteArray untilZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

int Settings::getTokenValidationTimeout()
{
    return value(token_validation_timeout_key, 30000).toInt();
}

int Settings::getAuthorizationRetriesCount()
{
    return value(authorization_retries_count_key, -1).toInt();
}

QString Settings::getLastUsername()
{
    const QByteArray stored = value(last_username_key, QByteArray()).toByteArray();
    // Nothing was stored, or setLastUsername cleared the name by storing empty bytes; neither is
    // worth deciphering.
    if (stored.isEmpty())
        return QString();
    const QByteArray plain =
        Utilities::Encryption::decrypt(stored, keyOf(last_username_seed_key, default_last_username_seed));
    if (plain.isEmpty())
        return QString();
    return QString::fromUtf8(untilZero(plain));
}

void Settings::setLastUsername(const QString& username)
{
    QByteArray stored;
    if (!username.isEmpty())
        stored = Utilities::Encryption::encrypt(username.toUtf8(),
                                                keyOf(last_username_seed_key, default_last_username_seed));
    Core::Settings::getInstance().setValue(accounts_category, last_username_key, stored, true);
}

bool isDemoUsername(const QString& username)
{
    // Without the emptiness check, an empty setting would make an empty user name count as the
    // sample account.
    const QString& demo = getDemoUsername();
    return !demo.isEmpty() && username.compare(demo, Qt::CaseInsensitive) == 0;
}

const QString& getDemoUsername()
{
    // The static keeps the returned reference valid, but every call overwrites it, including the
    // one made by isDemoUsername. Copy the value if it must outlast a change of the setting.
    static QString username;
    username = value(demo_username_key, QString::fromUtf8(default_demo_username)).toString();
    return username;
}

QString getDemoPassword()
{
    // The built-in default is Base64 text and is decoded here, while a stored setting is taken as
    // the enciphered bytes themselves.
    const QByteArray enciphered = value(demo_password_key, QByteArray::fromBase64(default_demo_password)).toByteArray();
    const QByteArray plain =
        Utilities::Encryption::decrypt(enciphered, keyOf(demo_password_seed_key, default_demo_password_seed));
    return QString::fromLatin1(untilZero(plain));
}

} // namespace Accounts
