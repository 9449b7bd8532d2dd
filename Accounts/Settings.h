#pragma once

#include "AccountsExport.h"

#include <QString>

namespace Accounts {

// The settings of group "Accounts", read and written through Core::Settings. Writes reach the file at once.
// Threads: any thread (the settings store is thread-safe).
class ACCOUNTS_EXPORT Settings
{
public:
    Settings() = delete;

    // Milliseconds between two validations of a valid access token; 30000 when unset.
    static int getTokenValidationTimeout();
    // Failed attempts a sign-in accepts before its callers get the error; -1 (no limit) when unset.
    static int getAuthorizationRetriesCount();
    // The user name of the last successful sign-in; empty when none is stored or it cannot be deciphered.
    static QString getLastUsername();
    // Stores the name enciphered; an empty name is stored as an empty byte array.
    static void setLastUsername(const QString& username);
};

// The sample account. Its user name, enciphered password and the seeds of the two keys are settings of the group
// whose defaults are built in; none of them is ever logged. An empty sample user name matches no text.
// Threads: GUI thread (getDemoUsername hands out a reference to a value it keeps).
ACCOUNTS_EXPORT bool isDemoUsername(const QString& username);
ACCOUNTS_EXPORT const QString& getDemoUsername();
ACCOUNTS_EXPORT QString getDemoPassword();

} // namespace Accounts
