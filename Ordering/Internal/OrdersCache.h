#pragma once

#include "Ordering/Internal/OrdersCacheSerialization.h"
#include "OrderingExport.h"

#include "Core/PathProvider.h"
#include "VekUtility/FileLock.h"

#include <QDir>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Ordering {

class Order;

namespace Internal {

// The orders of one signed-in user kept across runs: a directory of its own ("<cache>/<user id>") with the
// encrypted meta file "Orders.dat", each order's files, and "<id>.tmp" for a download in progress. The meta file
// is replaced whole by one rename once every byte of it is on disk, so a failed write leaves the previous one,
// and it lists only complete orders. A meta file that cannot be read is kept aside as
// "Orders.dat.unreadable-<time>" instead of being overwritten; an order of it that cannot be read is skipped with
// a warning. Orders are always looked for in this directory, whatever the meta file says. Opening the cache
// removes what interrupted runs left (meta file temporaries, "*.tmp", Qt's copy temporaries) when no live
// instance holds them and nobody wrote them for a few minutes (Utilities::removeLeftoverFile). An edited working copy
// is never deleted to make room for a download: it is kept as "<id>.dat.edited-<time>".
//
// The folders down to the user's directory are checked when the cache opens and before each download
// (Core::PathProvider::makePrivateDirectory). A refusal is final: from then on the cache holds no order, reads and
// writes nothing there, and every operation that would fails.
//
// The meta file is read and replaced as vek::PrivateFiles reads and replaces the program's files: another user's
// meta file, or their link at its name, never chooses the orders. Threads: created, used and destroyed on the GUI
// thread.
class ORDERING_EXPORT OrdersCache : public QObject
{
public:
    // Empty arguments are a broken precondition: fatal.
    OrdersCache(const QString& cacheDirectoryPath, const QString& subdirectoryName);
    ~OrdersCache() override;

    // Makes the user's directory or checks it again; false once it was refused.
    bool ensureCacheDirectoryExists();
    // Which folder was refused and why; empty while the directory is usable.
    const std::optional<Core::PathProvider::Refusal>& getRefusal() const;
    void load();
    void save();

    const QString& getRecentOrderId() const;
    // A new id is written to the meta file at once.
    void setRecentOrderId(const QString& orderId);

    std::shared_ptr<Order> getOrder(const QString& orderId) const;
    // Ascending order of id.
    std::vector<std::shared_ptr<Order>> getOrders() const;

    // Whether the id may name an order's files here: a single file name that cannot name the cache's own files
    // (the meta file and what is kept beside it), whatever the letter case.
    static bool isUsableOrderId(const QString& orderId);

    // Where the order's project is to be downloaded, a new file locked by this cache; empty when one is already
    // pending for the order, when a stale file cannot be removed or another instance downloads into it, or when
    // the id is not usable.
    const QString& createTemporaryProject(const QString& orderId);
    bool removeTemporaryProject(const QString& orderId);
    // Turns the downloaded project into a cached order with that project file id (no status yet) and writes the
    // meta file; null on failure. A working copy left by an order the cache forgot is kept aside when it holds
    // edits.
    std::shared_ptr<Order> commitTemporaryProject(const QString& orderId, const QString& projectFileId);
    // Writes the meta file without the order before its files are deleted, so that no meta file lists an order
    // whose files are gone; when they cannot be deleted the order is cached again.
    bool remove(const QString& orderId);
    // Renames the order's working copy to "<id>.dat.edited-<time>" when it holds edits (the modified flag, or
    // content other than the original's) and logs where; false only when such a copy cannot be moved.
    bool keepEditedWorkingCopyAside(const Order& order);

    void onOrderChanged();
    // Deletes every pending download's file and forgets them.
    void cleanup();
    // True when no such file is in the directory, else whether it was removed.
    bool removeFile(const QString& fileName);

protected:
    // Replaces the meta file with the data; false with errno set when it cannot. Tests replace it to inject a
    // failure or to stop there.
    virtual bool replaceMetaFile(const QByteArray& data);

private:
    // True, with a line in the log, when the directory was refused and the operation must not touch it.
    bool refuses(const char* operation) const;
    void connectOrder(const Order& order);
    void disconnectOrder(const Order& order);
    void removeTemporaryFiles();
    void removeLeftovers();
    void keepMetaFileAside();

    struct TemporaryProject
    {
        QString path;
        vek::FileLock lock;
    };

    QDir m_directory;
    std::optional<Core::PathProvider::Refusal> m_refusal;
    QString m_metaFilePath;
    bool m_modified = false;
    // An unreadable meta file that could not be moved aside: it is never overwritten.
    bool m_metaFileKept = false;
    QString m_recentOrderId;
    std::map<QString, TemporaryProject> m_temporaryProjects;
    OrdersMap m_orders;
};

} // namespace Internal
} // namespace Ordering
