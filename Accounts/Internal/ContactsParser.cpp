/*
 * Turns the JSON body of a contact reply into an account record through a small table that pairs
 * each required key with the field it fills and the warning for its absence. Keys are checked in
 * table order and the first missing one ends the parse, so a record comes back with all its keys
 * found or not at all.
 */
#include "Accounts/Internal/ContactsParser.h"

#include "Logger/Log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Accounts {
namespace Internal {

namespace {
const char* const ContactsParserClassName = "ContactsParser";
} // namespace

vek::optional<AccountInfo> parseMinimalContactInformation(const QByteArray& reply)
{
    // Malformed JSON gives a null document and a JSON array holds no object, so both arrive below
    // as an empty object, just like {}.
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    if (object.isEmpty()) {
        LOGGER_WARN(ContactsParserClassName, "cannot parse minimal contact, probably it is not in JSON format.");
        return vek::nullopt;
    }
    AccountInfo account;
    const struct
    {
        const char* key;
        QString* field;
        const char* missing;
    } fields[] = {{"Id", &account.userId, "missing ID in minimal contact data."},
                  {"FirstName", &account.firstName, "missing first name in minimal contact data."},
                  {"LastName", &account.lastName, "missing last name in minimal contact data."}};
    for (const auto& field : fields) {
        const auto found = object.constFind(QLatin1String(field.key));
        if (found == object.constEnd()) {
            LOGGER_WARN(ContactsParserClassName, field.missing);
            return vek::nullopt;
        }
        *field.field = found->toString();
    }
    return account;
}

} // namespace Internal
} // namespace Accounts
