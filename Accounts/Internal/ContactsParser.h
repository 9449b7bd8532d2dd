#pragma once

#include "AccountsExport.h"

#include "Accounts/AccountInfo.h"

#include "VekUtility/Optional.h"

#include <QByteArray>

namespace Accounts {
namespace Internal {

// The record of a minimal contact reply {"Id", "FirstName", "LastName"}; none, with a warning, when the reply is
// no JSON object or lacks one of the keys. A value that is not a string reads as empty.
ACCOUNTS_EXPORT vek::optional<AccountInfo> parseMinimalContactInformation(const QByteArray& reply);

} // namespace Internal
} // namespace Accounts
