/*
 * Turns the cached orders and the recent order id into encrypted JSON text and back. serialize
 * writes what an order has to remember between runs; deserialize rebuilds orders from id and
 * directory, sets the stored state and keeps those whose files are still on disk. Both ask
 * getMetaFileKey for the key at the time of the call, so text written under one setting cannot be
 * read after the setting changes. Results are gathered in locals and handed out at the end, and a
 * bad element costs a warning rather than the whole file.
 */
#include "Ordering/Internal/OrdersCacheSerialization.h"

#include "Ordering/Internal/OrdersCache.h"

#include "Ordering/Order.h"

#include "Core/Settings.h"
#include "Logger/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace Ordering {
namespace Internal {

namespace {

constexpr const char* kOrdersCacheSerializationClassName = "OrdersCacheSerialization";

const QString ordering_category = QStringLiteral("Ordering");
const QString cache_key_key = QStringLiteral("CacheKey");
const QString default_cache_key = QStringLiteral("3cb6b6812617296e7c7f75728d10cd9390ac0b514b7d2fc71821440b3c6e90ed");

// These names are the stored format, shared by serialize and deserialize. After renaming one,
// existing files lose that value, which then reads as an empty string, an empty list or false.
const QString recent_order_id_key = QStringLiteral("RecentOrderId");
const QString orders_key = QStringLiteral("Orders");
const QString id_key = QStringLiteral("Id");
const QString project_file_path_key = QStringLiteral("ProjectFilePath");
const QString project_file_id_key = QStringLiteral("ProjectFileId");
const QString is_project_file_modified_key = QStringLiteral("IsProjectFileModified");
const QString is_project_file_approved_key = QStringLiteral("IsProjectFileApproved");
const QString order_status_key = QStringLiteral("OrderStatus");
const QString is_temporary_key = QStringLiteral("IsTemporary");

// The text must decode to no more bytes than Key holds, since std::copy has no bound of its own.
// The form check in getMetaFileKey lets through 64 digits, which give 32 bytes.
Utilities::Encryption::Key keyFromHex(const QString& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    Utilities::Encryption::Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// An id as a log line may show it: control characters could forge lines.
QString printable(const QString& id)
{
    // At most 200 characters are kept; an id made of a, a line break and b comes out as a?b.
    QString text = id.left(200);
    for (QChar& character : text) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f || character.category() == QChar::Other_Control)
            character = QLatin1Char('?');
    }
    return text;
}

// Why a read order is no valid one (Order::isValid), empty when it is.
QString invalidity(const Order& order)
{
    // The first failing check gives the reason, so the specific ones stand before isValid, which
    // would reject the same orders without saying why.
    if (order.getProjectFileId().isEmpty())
        return QStringLiteral("it has no project file id");
    if (!QFileInfo::exists(order.getProjectFilePath()))
        return QStringLiteral("its project file %1 is missing").arg(order.getProjectFilePath());
    if (!QFileInfo::exists(order.getOriginalProjectFilePath()))
        return QStringLiteral("its original project file %1 is missing").arg(order.getOriginalProjectFilePath());
    return order.isValid() ? QString() : QStringLiteral("it is incomplete");
}

} // namespace

Utilities::Encryption::Key getMetaFileKey()
{
    // Static, so the pattern is compiled once. The anchors matter: without them a longer value
    // that contains 64 digits would pass and decode to more than 32 bytes.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString value =
        Core::Settings::getInstance().getValue(ordering_category, cache_key_key, default_cache_key).toString();
    if (form.match(value).hasMatch())
        return keyFromHex(value);
    LOGGER_WARN(kOrdersCacheSerializationClassName,
                "the meta file key setting is not 64 hexadecimal digits, the default key is used.");
    return keyFromHex(default_cache_key);
}

QByteArray serialize(const QString& recentOrderId, const OrdersMap& orders)
{
    QJsonArray array;
    for (const auto& entry : orders) {
        // Entries must hold an order, as the pointer is dereferenced unchecked. Order info and the
        // finish approval address are not written, so a reloaded order starts with both empty.
        const Order& order = *entry.second;
        QJsonObject object;
        object.insert(id_key, order.getId());
        // deserialize does not read this value back; it derives the path from id and directory.
        object.insert(project_file_path_key, order.getProjectFilePath());
        object.insert(project_file_id_key, order.getProjectFileId());
        object.insert(is_project_file_modified_key, order.isProjectFileModified());
        object.insert(is_project_file_approved_key, order.isProjectFileApproved());
        object.insert(order_status_key, order.getOrderStatus());
        object.insert(is_temporary_key, order.isTemporary());
        array.append(object);
    }
    QJsonObject root;
    root.insert(recent_order_id_key, recentOrderId);
    root.insert(orders_key, array);
    return Utilities::Encryption::encrypt(QJsonDocument(root).toJson(), getMetaFileKey());
}

bool deserialize(const QByteArray& data, const QDir& directory, QString& recentOrderId, OrdersMap& orders)
{
    const QJsonDocument document = QJsonDocument::fromJson(Utilities::Encryption::decrypt(data, getMetaFileKey()));
    // Empty input and text that does not parse both end here as a null document.
    if (document.isNull()) {
        LOGGER_WARN(kOrdersCacheSerializationClassName, "cannot deserialize orders from raw data, format is invalid.");
        return false;
    }
    const QJsonObject root = document.object();
    // A document whose top level is an array gives an empty object too, so this test covers both
    // cases.
    if (root.isEmpty()) {
        LOGGER_WARN(kOrdersCacheSerializationClassName, "cannot read root object from document, format is invalid.");
        return false;
    }

    const QString readRecentOrderId = root.value(recent_order_id_key).toString();
    OrdersMap readOrders;
    // A missing or mistyped list reads as an empty array, so such a file succeeds with no orders.
    const QJsonArray elements = root.value(orders_key).toArray();
    for (int index = 0; index < elements.size(); ++index) {
        const QJsonObject object = elements[index].toObject();
        // toObject gives an empty object for an element of another type, such as a number.
        if (object.isEmpty()) {
            LOGGER_WARN(kOrdersCacheSerializationClassName,
                        "cannot read order info object " << index << " from array, format is invalid; it is skipped.");
            continue;
        }
        // The id names the order's files: only a plain file name may; the stored path is never followed.
        const QString id = object.value(id_key).toString();
        if (!OrdersCache::isUsableOrderId(id)) {
            LOGGER_WARN(kOrdersCacheSerializationClassName, "cannot deserialize order info of order "
                                                                << printable(id)
                                                                << ": its id names no order file; "
                                                                   "it is skipped.");
            continue;
        }
        auto order = std::make_shared<Order>(id, directory);
        order->setProjectFileId(object.value(project_file_id_key).toString());
        order->setProjectFileModified(object.value(is_project_file_modified_key).toBool());
        order->setProjectFileApproved(object.value(is_project_file_approved_key).toBool());
        order->setOrderStatus(object.value(order_status_key).toString());
        order->setTemporary(object.value(is_temporary_key).toBool());
        // Asked after the project file id has been set, because an order without one is invalid.
        const QString fault = invalidity(*order);
        if (!fault.isEmpty()) {
            LOGGER_WARN(kOrdersCacheSerializationClassName,
                        "cannot deserialize order info of order " << id << ": " << fault << "; it is skipped.");
            continue;
        }
        // emplace keeps the first entry, so when two elements share an id the later one is dropped
        // without a warning.
        readOrders.emplace(id, std::move(order));
    }

    // The outputs are assigned together here; an early return above leaves both as the caller
    // passed them.
    recentOrderId = readRecentOrderId;
    orders = std::move(readOrders);
    return true;
}

} // namespace Internal
} // namespace Ordering
