#pragma once

#include <QString>

namespace Accounts {

// The signed-in user as the contact service knows them.
struct AccountInfo
{
    QString userId;
    QString firstName;
    QString lastName;
};

} // namespace Accounts
