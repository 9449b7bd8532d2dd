#include "Ordering/Internal/OrdersCache.h"

#include "Ordering/Order.h"

#include "Logger/Log.h"
#include "Utilities/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Ordering {
namespace Internal {

namespace {

constexpr const char* kOrdersCacheClassName = "OrdersCache";

const QString meta_file_name = QStringLiteral("Orders.dat");
const QString temporary_file_name_format = QStringLiteral("%1.tmp");
const QString empty_file_path;

} // namespace

OrdersCache::OrdersCache(const QString& cacheDirectoryPath, const QString& subdirectoryName)
    : m_directory(cacheDirectoryPath + QDir::separator() + subdirectoryName),
      m_metaFilePath(m_directory.absoluteFilePath(meta_file_name))
{
    if (cacheDirectoryPath.isEmpty())
        LOGGER_FATAL_ABORT(kOrdersCacheClassName, "cache directory path cannot be empty.");
    if (subdirectoryName.isEmpty())
        LOGGER_FATAL_ABORT(kOrdersCacheClassName, "cache subdirectory name cannot be empty.");
    ensureCacheDirectoryExists();
    load();
}

OrdersCache::~OrdersCache()
{
    if (m_modified)
        save();
    removeTemporaryFiles();
    for (const auto& entry : m_orders)
        disconnectOrder(*entry.second);
}

void OrdersCache::ensureCacheDirectoryExists() const
{
    if (m_directory.exists())
        return;
    if (!QDir().mkpath(m_directory.absolutePath()))
        LOGGER_WARN(kOrdersCacheClassName, "cannot create cache directory.");
}

void OrdersCache::load()
{
    for (const auto& entry : m_orders)
        disconnectOrder(*entry.second);
    m_orders.clear();
    m_modified = true;

    QFile file(m_metaFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot open meta file for loading: " << m_metaFilePath << ", error: " << file.errorString());
        return;
    }
    if (!deserialize(file.readAll(), m_directory, m_recentOrderId, m_orders)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot deserialize meta file: " << m_metaFilePath);
        return;
    }
    for (const auto& entry : m_orders)
        connectOrder(*entry.second);
    m_modified = false;
}

void OrdersCache::save()
{
    QSaveFile file(m_metaFilePath);
    if (!file.open(QIODevice::WriteOnly)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot open meta file for saving: " << m_metaFilePath);
        m_modified = true;
        return;
    }
    if (file.write(serialize(m_recentOrderId, m_orders)) < 0 || !commitMetaFile(file)) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot write meta file: " << m_metaFilePath << ", error: " << file.errorString());
        // What was not written must be tried again by the next save or the destructor.
        m_modified = true;
        return;
    }
    m_modified = false;
}

bool OrdersCache::commitMetaFile(QSaveFile& file)
{
    return file.commit();
}

const QString& OrdersCache::getRecentOrderId() const
{
    return m_recentOrderId;
}

void OrdersCache::setRecentOrderId(const QString& orderId)
{
    if (m_recentOrderId == orderId)
        return;
    m_recentOrderId = orderId;
    save();
}

std::shared_ptr<Order> OrdersCache::getOrder(const QString& orderId) const
{
    const auto found = m_orders.find(orderId);
    return found == m_orders.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<Order>> OrdersCache::getOrders() const
{
    std::vector<std::shared_ptr<Order>> orders;
    orders.reserve(m_orders.size());
    for (const auto& entry : m_orders)
        orders.push_back(entry.second);
    return orders;
}

const QString& OrdersCache::createTemporaryProject(const QString& orderId)
{
    if (m_temporaryProjects.count(orderId) != 0)
        return empty_file_path;
    if (!Utilities::FileNames::isSafeComponent(orderId)) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot create temporary project for order " << orderId << ", it is no file name.");
        return empty_file_path;
    }
    ensureCacheDirectoryExists();
    const QString& path =
        m_temporaryProjects.emplace(orderId, m_directory.absoluteFilePath(temporary_file_name_format.arg(orderId)))
            .first->second;
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove old temporary project file for order " << orderId);
        // Not pending: a later retrieval may try again once the file is gone.
        m_temporaryProjects.erase(orderId);
        return empty_file_path;
    }
    return path;
}

bool OrdersCache::removeTemporaryProject(const QString& orderId)
{
    const auto found = m_temporaryProjects.find(orderId);
    if (found == m_temporaryProjects.end()) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot remove temporary project for order " << orderId << ", it is missing.");
        return false;
    }
    if (QFileInfo::exists(found->second) && !QFile::remove(found->second)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove temporary project files for order " << orderId);
        return false;
    }
    m_temporaryProjects.erase(found);
    return true;
}

std::shared_ptr<Order> OrdersCache::commitTemporaryProject(const QString& orderId)
{
    const auto temporary = m_temporaryProjects.find(orderId);
    if (temporary == m_temporaryProjects.end()) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot commit project for order " << orderId << ", temporary project is missing.");
        return nullptr;
    }
    if (m_orders.count(orderId) != 0) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot commit project for order " << orderId << ", it is already cached.");
        return nullptr;
    }

    auto order = std::make_shared<Order>(orderId, m_directory);
    if (!order->removeProjectFiles()) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot commit project for order " << orderId << ", failed removing of old files");
        return nullptr;
    }
    if (!QFile::rename(temporary->second, order->getOriginalProjectFilePath())) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot commit project for order " << orderId << ", failed renaming from "
                                                                              << temporary->second << " to "
                                                                              << order->getOriginalProjectFilePath());
        return nullptr;
    }
    if (!QFile::copy(order->getOriginalProjectFilePath(), order->getProjectFilePath())) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot commit project for order " << orderId << ", failed copying from "
                                                                              << order->getOriginalProjectFilePath()
                                                                              << " to " << order->getProjectFilePath());
        order->removeProjectFiles();
        return nullptr;
    }

    m_orders.emplace(orderId, order);
    connectOrder(*order);
    m_temporaryProjects.erase(temporary);
    save();
    return order;
}

bool OrdersCache::remove(const QString& orderId)
{
    const auto found = m_orders.find(orderId);
    if (found == m_orders.end()) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove order " << orderId << ", it is not cached.");
        return false;
    }
    if (!found->second->removeProjectFiles()) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove files for order " << orderId);
        return false;
    }
    disconnectOrder(*found->second);
    m_orders.erase(found);
    if (m_recentOrderId == orderId)
        m_recentOrderId.clear();
    save();
    return true;
}

void OrdersCache::onOrderChanged()
{
    m_modified = true;
}

void OrdersCache::cleanup()
{
    removeTemporaryFiles();
}

bool OrdersCache::removeFile(const QString& fileName)
{
    if (!Utilities::FileNames::isSafeComponent(fileName)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove file " << fileName << ", it is no file name.");
        return false;
    }
    const QString path = m_directory.absoluteFilePath(fileName);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void OrdersCache::connectOrder(const Order& order)
{
    connect(&order, &Order::changed, this, &OrdersCache::onOrderChanged);
}

void OrdersCache::disconnectOrder(const Order& order)
{
    disconnect(&order, nullptr, this, nullptr);
}

void OrdersCache::removeTemporaryFiles()
{
    for (const auto& entry : m_temporaryProjects) {
        if (QFileInfo::exists(entry.second))
            QFile::remove(entry.second);
    }
    m_temporaryProjects.clear();
}

} // namespace Internal
} // namespace Ordering
