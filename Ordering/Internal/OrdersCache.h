#pragma once

#include "Ordering/Internal/OrdersCacheSerialization.h"
#include "OrderingExport.h"

#include <QDir>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QSaveFile;

namespace Ordering {

class Order;

namespace Internal {

// The orders of one signed-in user kept across runs: a directory of its own ("<cache>/<user id>") with the
// encrypted meta file "Orders.dat", each order's files, and "<id>.tmp" for a download in progress. The meta file
// is replaced whole by one rename, so a failed write leaves the previous one. Orders are always looked for in
// this directory, whatever the meta file says.
// Threads: created, used and destroyed on the GUI thread.
class ORDERING_EXPORT OrdersCache : public QObject
{
public:
    // Empty arguments are a broken precondition: fatal.
    OrdersCache(const QString& cacheDirectoryPath, const QString& subdirectoryName);
    ~OrdersCache() override;

    void ensureCacheDirectoryExists() const;
    void load();
    void save();

    const QString& getRecentOrderId() const;
    // A new id is written to the meta file at once.
    void setRecentOrderId(const QString& orderId);

    std::shared_ptr<Order> getOrder(const QString& orderId) const;
    // Ascending order of id.
    std::vector<std::shared_ptr<Order>> getOrders() const;

    // Where the order's project is to be downloaded; empty when one is already pending for the order, when a
    // stale file cannot be removed, or when the id is not a single file name.
    const QString& createTemporaryProject(const QString& orderId);
    bool removeTemporaryProject(const QString& orderId);
    // Turns the downloaded project into a cached order (no project file id or status yet); null on failure.
    std::shared_ptr<Order> commitTemporaryProject(const QString& orderId);
    bool remove(const QString& orderId);

    void onOrderChanged();
    // Deletes every pending download's file and forgets them.
    void cleanup();
    // True when no such file is in the directory, else whether it was removed.
    bool removeFile(const QString& fileName);

protected:
    // Makes the written meta file the current one; tests replace it to inject a failure.
    virtual bool commitMetaFile(QSaveFile& file);

private:
    void connectOrder(const Order& order);
    void disconnectOrder(const Order& order);
    void removeTemporaryFiles();

    QDir m_directory;
    QString m_metaFilePath;
    bool m_modified = false;
    QString m_recentOrderId;
    std::map<QString, QString> m_temporaryProjects;
    OrdersMap m_orders;
};

} // namespace Internal
} // namespace Ordering
