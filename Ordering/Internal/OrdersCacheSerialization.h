#pragma once

#include "OrderingExport.h"

#include "Utilities/Encryption.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

class QDir;

namespace Ordering {

class Order;

namespace Internal {

using OrdersMap = std::map<QString, std::shared_ptr<Order>>;

// The meta file's key: setting "CacheKey" of group "Ordering", 64 hexadecimal digits, with one fixed default
// shared by every installation. A value of another form falls back to the default with a warning. The key only
// obfuscates the file: anyone with the library has the default, so the file is no protection against a reader or
// a forger with access to the user's data folder. Never logged.
ORDERING_EXPORT Utilities::Encryption::Key getMetaFileKey();

// The encrypted meta file: Qt's indented JSON of the recent order id and one object per order, in map order.
ORDERING_EXPORT QByteArray serialize(const QString& recentOrderId, const OrdersMap& orders);

// Reads a meta file, constructing every order in directory whatever directory the file names, and replaces both
// outputs only on success. A file that cannot be decrypted or parsed fails; a bad element (no object, an id that
// names no order file of the cache, an invalid order) is skipped with a warning that names it and why, so that
// one broken entry never costs the others.
ORDERING_EXPORT bool deserialize(const QByteArray& data, const QDir& directory, QString& recentOrderId,
                                 OrdersMap& orders);

} // namespace Internal
} // namespace Ordering
