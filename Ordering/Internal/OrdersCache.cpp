/*
 * Takes an order from download to cached entry and keeps the meta file in step.
 * createTemporaryProject reserves and locks a file, the caller fills it, and
 * commitTemporaryProject renames it into place, makes the working copy and saves. m_modified marks
 * state not yet on disk: load, save and the orders' changed signal steer it, and the destructor
 * writes what is still pending. m_refusal, set by ensureCacheDirectoryExists, empties the cache
 * and turns later file operations away through refuses.
 */
#include "Ordering/Internal/OrdersCache.h"

#include "Ordering/Order.h"

#include "Core/PathProvider.h"
#include "Logger/Log.h"
#include "Utilities/FileNames.h"
#include "Utilities/Leftovers.h"
#include "VekUtility/PrivateFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace Ordering {
namespace Internal {

namespace {

constexpr const char* kOrdersCacheClassName = "OrdersCache";

const QString meta_file_name = QStringLiteral("Orders.dat");
// The ending is one that isLeftoverName accepts, so a download abandoned by a crash can be
// collected when the cache is next opened.
const QString temporary_file_name_format = QStringLiteral("%1.tmp");
// createTemporaryProject returns a reference, so its failure value must be an object that outlives
// the call.
const QString empty_file_path;
const QString unreadable_suffix = QStringLiteral(".unreadable-");
const QString edited_suffix = QStringLiteral(".edited-");
// An id whose files would be the meta file's: "Orders" names "Orders.dat", and "Orders.dat…" names the files
// kept beside it.
const QString reserved_order_id = QStringLiteral("Orders");
// Built from meta_file_name, so it must stay below it: constants of one file are initialized from
// top to bottom. The dot limits the match: "Orders.dat.x" has this prefix, "Orders.database" does
// not.
const QString reserved_prefix = meta_file_name + QLatin1Char('.');

// Reads errno at the moment of the call, so it must come before anything that may overwrite it;
// where logging comes first, callers save errno themselves.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A name that is not yet taken: the base and the time, with a counter when a copy of this second exists.
QString freshAsideName(const QString& base)
{
    const QString stamped = base + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stamped;
    // exists() follows links and reports a dangling one as missing, so isSymLink() is asked too;
    // otherwise the later rename would replace that link. The unnumbered name counts as the first,
    // so the next ones end in "-2" and "-3".
    for (int counter = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++counter)
        name = stamped + QStringLiteral("-%1").arg(counter);
    return name;
}

// A file that cannot be opened or read counts as different. The caller then treats the working
// copy as edited and keeps it, instead of losing it on a doubt.
bool sameContent(const QString& firstPath, const QString& secondPath)
{
    QFile first(firstPath);
    QFile second(secondPath);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    // Blocks of 1,048,576 bytes bound the memory used, whatever the size of the project.
    constexpr qint64 block = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray a = first.read(block);
        // An empty read before the end is an error. Without this test, two failing reads would
        // compare equal and the loop would never finish.
        if (a.isEmpty() || a != second.read(block))
            return false;
    }
    return true;
}

// What an interrupted run of this cache leaves: the meta file's temporaries ("Orders.dat." and six letters or
// digits, as PrivateFiles::ReplaceFile names them), downloads and commit copies ("*.tmp") and the temporaries of
// QFile::copy.
bool isLeftoverName(const QString& name)
{
    // Exactly six characters must follow the dot: "Orders.dat.a1B2c3" matches, while
    // "Orders.dat.unreadable-..." does not, so a meta file kept aside is never taken for a
    // leftover.
    static const QRegularExpression temporary(QStringLiteral("^(Orders\\.dat|qt_temp)\\.[A-Za-z0-9]{6}$"));
    return name.endsWith(QLatin1String(".tmp")) || temporary.match(name).hasMatch();
}

} // namespace

OrdersCache::OrdersCache(const QString& cacheDirectoryPath, const QString& subdirectoryName)
    : m_directory(cacheDirectoryPath + QDir::separator() + subdirectoryName),
      m_metaFilePath(m_directory.absoluteFilePath(meta_file_name))
{
    if (cacheDirectoryPath.isEmpty())
        LOGGER_FATAL_ABORT(kOrdersCacheClassName, "cache directory path cannot be empty.");
    if (subdirectoryName.isEmpty())
        LOGGER_FATAL_ABORT(kOrdersCacheClassName, "cache subdirectory name cannot be empty.");
    // After a refusal the object still exists, but empty; the creator learns of it through
    // getRefusal().
    if (!ensureCacheDirectoryExists())
        return;
    removeLeftovers();
    load();
}

OrdersCache::~OrdersCache()
{
    // During destruction a virtual call no longer reaches a derived class, so this save uses
    // replaceMetaFile of this class even when a subclass overrides it.
    if (m_modified)
        save();
    removeTemporaryFiles();
    // Orders are shared and may outlive the cache, so their signals are cut while the cache is
    // still whole.
    for (const auto& entry : m_orders)
        disconnectOrder(*entry.second);
}

bool OrdersCache::ensureCacheDirectoryExists()
{
    // The folder is not checked a second time after a refusal, even if it has been repaired since;
    // that takes a new cache object.
    if (m_refusal)
        return false;
    // Orders hold patients' plannings: the folders down to the user's own, and every file in it, are the user's
    // alone, also where an earlier run left them wider.
    Core::PathProvider::Refusal refusal;
    if (Core::PathProvider::makePrivateDirectory(m_directory.absolutePath(), Core::PathProvider::Narrowing::ContentsToo,
                                                 &refusal))
        return true;
    LOGGER_WARN(kOrdersCacheClassName,
                "cannot use the cache directory, no order is kept or opened there: " << refusal.describe() << '.');
    m_refusal = refusal;
    // Another user may now decide where its paths lead: what the cache knew of it is dropped, with nothing
    // touched there.
    for (const auto& entry : m_orders)
        disconnectOrder(*entry.second);
    m_orders.clear();
    m_temporaryProjects.clear();
    m_recentOrderId.clear();
    // Nothing is left to write, and the destructor would otherwise call save() only to log the
    // refusal again.
    m_modified = false;
    return false;
}

const std::optional<Core::PathProvider::Refusal>& OrdersCache::getRefusal() const
{
    return m_refusal;
}

// The operation text completes the log line "cannot ...", so it is passed as a verb phrase.
bool OrdersCache::refuses(const char* operation) const
{
    if (!m_refusal)
        return false;
    LOGGER_WARN(kOrdersCacheClassName, "cannot " << operation << ", the cache directory was refused.");
    return true;
}

// Replaces the orders in memory with those on disk; calling it again drops order changes that were
// not saved.
void OrdersCache::load()
{
    if (refuses("load the meta file"))
        return;
    for (const auto& entry : m_orders)
        disconnectOrder(*entry.second);
    m_orders.clear();
    // Set before anything can fail, so that each early return below leaves the state marked as
    // unsaved and the destructor tries to write a meta file. Only a complete load resets it.
    m_modified = true;

    // Another user's meta file, or their link at its name, would choose the orders: such a file is never read.
    std::string bytes;
    std::string removed;
    const bool read = vek::PrivateFiles::ReadFile(QFile::encodeName(m_metaFilePath).toStdString(), bytes, &removed);
    // Copied at once, because the logging below may change errno before it is examined.
    const int error = errno;
    if (!removed.empty())
        LOGGER_WARN(kOrdersCacheClassName,
                    "the meta file is not used: " << QFile::decodeName(QByteArray::fromStdString(removed)) << '.');
    if (!read) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot open meta file for loading: "
                                               << m_metaFilePath
                                               << ", error: " << QString::fromLocal8Bit(std::strerror(error)));
        // ENOENT only means that there is no meta file yet, as in a new directory, so there is
        // nothing to preserve. After another error a file may exist, and it must not be
        // overwritten by the next save.
        if (error != ENOENT)
            keepMetaFileAside();
        return;
    }
    const QByteArray data = QByteArray::fromStdString(bytes);
    if (!deserialize(data, m_directory, m_recentOrderId, m_orders)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot deserialize meta file: " << m_metaFilePath);
        keepMetaFileAside();
        return;
    }
    for (const auto& entry : m_orders)
        connectOrder(*entry.second);
    m_modified = false;
}

void OrdersCache::save()
{
    if (refuses("save the meta file"))
        return;
    // What was not written must be tried again by the next save or the destructor.
    m_modified = true;
    // Nothing resets m_metaFileKept, so for the rest of this object's life changes stay in memory
    // and m_modified stays true.
    if (m_metaFileKept) {
        LOGGER_WARN(kOrdersCacheClassName, "meta file is not saved, the unreadable one is kept: " << m_metaFilePath);
        return;
    }
    if (!replaceMetaFile(serialize(m_recentOrderId, m_orders))) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot write meta file: " << m_metaFilePath << ", error: " << systemError());
        return;
    }
    m_modified = false;
}

bool OrdersCache::replaceMetaFile(const QByteArray& data)
{
    // Replaced whole once every byte is on disk; never written through a link at its name.
    std::string removed;
    const bool written =
        vek::PrivateFiles::ReplaceFile(QFile::encodeName(m_metaFilePath).toStdString(), data.toStdString(), &removed);
    const int error = errno;
    if (!removed.empty())
        LOGGER_WARN(kOrdersCacheClassName,
                    "the meta file is not used: " << QFile::decodeName(QByteArray::fromStdString(removed)) << '.');
    // save() builds its message from errno after this returns, so the value of the failed write is
    // put back over whatever the logging left.
    errno = error;
    return written;
}

const QString& OrdersCache::getRecentOrderId() const
{
    return m_recentOrderId;
}

void OrdersCache::setRecentOrderId(const QString& orderId)
{
    // An unchanged id returns early, which spares rewriting the whole meta file. A new id is
    // stored without checking that such an order is cached.
    if (m_recentOrderId == orderId)
        return;
    m_recentOrderId = orderId;
    save();
}

// Null for an unknown id. The order is shared with the cache: when it emits changed, the cache is
// marked for saving.
std::shared_ptr<Order> OrdersCache::getOrder(const QString& orderId) const
{
    const auto found = m_orders.find(orderId);
    return found == m_orders.end() ? nullptr : found->second;
}

// The vector is a snapshot with shared ownership, so a caller may remove orders while walking
// through it.
std::vector<std::shared_ptr<Order>> OrdersCache::getOrders() const
{
    std::vector<std::shared_ptr<Order>> orders;
    orders.reserve(m_orders.size());
    for (const auto& entry : m_orders)
        orders.push_back(entry.second);
    return orders;
}

bool OrdersCache::isUsableOrderId(const QString& orderId)
{
    if (!Utilities::FileNames::isSafeComponent(orderId))
        return false;
    // Here "orders" fails the first comparison and "ORDERS.DAT.x" the prefix test, while "Orders2"
    // passes all three.
    return orderId.compare(reserved_order_id, Qt::CaseInsensitive) != 0 &&
           orderId.compare(meta_file_name, Qt::CaseInsensitive) != 0 &&
           !orderId.startsWith(reserved_prefix, Qt::CaseInsensitive);
}

// The returned reference points into the map entry. Copy it if it is needed after the download is
// committed, removed or cleaned up, or after the directory is refused, since each of these erases
// the entry.
const QString& OrdersCache::createTemporaryProject(const QString& orderId)
{
    if (m_temporaryProjects.count(orderId) != 0)
        return empty_file_path;
    if (!isUsableOrderId(orderId)) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot create temporary project for order " << orderId << ", its id names no order file.");
        return empty_file_path;
    }
    if (!ensureCacheDirectoryExists()) {
        refuses("create a temporary project");
        return empty_file_path;
    }
    const QString path = m_directory.absoluteFilePath(temporary_file_name_format.arg(orderId));
    const std::string encodedPath = QFile::encodeName(path).toStdString();
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // Another instance downloading the same order holds its file.
        const vek::FileLock stale = vek::FileLock::TryLock(encodedPath);
        // Only a regular file whose lock cannot be taken counts as another instance's download. A
        // link goes on to unlink, which removes the link itself and not its target.
        if (!stale.IsHeld() && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) {
            LOGGER_WARN(kOrdersCacheClassName, "cannot create temporary project for order "
                                                   << orderId << ", another instance is downloading it.");
            return empty_file_path;
        }
        // The stale lock, when held, lasts to the end of this block, so the old file is removed
        // while still locked.
        if (::unlink(encodedPath.c_str()) != 0) {
            LOGGER_WARN(kOrdersCacheClassName,
                        "cannot remove old temporary project file for order " << orderId << ": " << systemError());
            return empty_file_path;
        }
    }
    // The download goes into this file and becomes the order's project files, which keep its mode.
    vek::FileLock lock = vek::FileLock::CreateExclusive(encodedPath, 0600);
    if (!lock.IsHeld()) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot create temporary project file for order "
                                               << orderId << ": "
                                               << QString::fromLocal8Bit(std::strerror(lock.GetError())));
        return empty_file_path;
    }
    // Only an odd umask takes the owner's own bits.
    vek::PrivateFiles::Restrict(lock.GetDescriptor());
    // The lock moves into the map and stays with the entry. Map nodes do not move when others are
    // inserted, so the returned path stays valid while further downloads start.
    return m_temporaryProjects.emplace(orderId, TemporaryProject{path, std::move(lock)}).first->second.path;
}

bool OrdersCache::removeTemporaryProject(const QString& orderId)
{
    if (refuses("remove a temporary project"))
        return false;
    const auto found = m_temporaryProjects.find(orderId);
    if (found == m_temporaryProjects.end()) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot remove temporary project for order " << orderId << ", it is missing.");
        return false;
    }
    // A file that is already gone counts as removed. When deletion fails the entry stays, so the
    // call can be repeated or left to cleanup().
    if (QFileInfo::exists(found->second.path) && !QFile::remove(found->second.path)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove temporary project files for order " << orderId);
        return false;
    }
    m_temporaryProjects.erase(found);
    return true;
}

std::shared_ptr<Order> OrdersCache::commitTemporaryProject(const QString& orderId, const QString& projectFileId)
{
    if (refuses("commit a project"))
        return nullptr;
    const auto temporary = m_temporaryProjects.find(orderId);
    if (temporary == m_temporaryProjects.end()) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot commit project for order " << orderId << ", temporary project is missing.");
        return nullptr;
    }
    // A cached order is not replaced: it must be removed first. The pending download stays
    // untouched, so the commit can then be repeated.
    if (m_orders.count(orderId) != 0) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot commit project for order " << orderId << ", it is already cached.");
        return nullptr;
    }

    auto order = std::make_shared<Order>(orderId, m_directory);
    // Must come before removeProjectFiles, which would otherwise delete a working copy that still
    // holds edits.
    if (!keepEditedWorkingCopyAside(*order)) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot commit project for order " << orderId << ", its edited working copy cannot be kept.");
        return nullptr;
    }
    // Old files must be gone before the copy below, since QFile::copy does not overwrite an
    // existing target.
    if (!order->removeProjectFiles()) {
        LOGGER_WARN(kOrdersCacheClassName,
                    "cannot commit project for order " << orderId << ", failed removing of old files");
        return nullptr;
    }
    const QString& temporaryPath = temporary->second.path;
    // Renaming avoids copying the download a first time and takes it away from its temporary name.
    // If it fails, the temporary file and its entry are still there.
    if (::rename(QFile::encodeName(temporaryPath).constData(),
                 QFile::encodeName(order->getOriginalProjectFilePath()).constData()) != 0) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot commit project for order "
                                               << orderId << ", failed renaming from " << temporaryPath << " to "
                                               << order->getOriginalProjectFilePath() << ": " << systemError());
        return nullptr;
    }
    if (!QFile::copy(order->getOriginalProjectFilePath(), order->getProjectFilePath())) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot commit project for order " << orderId << ", failed copying from "
                                                                              << order->getOriginalProjectFilePath()
                                                                              << " to " << order->getProjectFilePath());
        // The original is already in place here, so it is deleted as well; otherwise half an order
        // would stay behind without an entry.
        order->removeProjectFiles();
        return nullptr;
    }

    // Complete before the meta file lists it: an entry without its project file id makes no valid order.
    order->setProjectFileId(projectFileId);
    m_orders.emplace(orderId, order);
    connectOrder(*order);
    m_temporaryProjects.erase(temporary);
    // A failed save does not fail the commit: the order is returned, and m_modified stays true so
    // that a later save tries again.
    save();
    return order;
}

bool OrdersCache::remove(const QString& orderId)
{
    if (refuses("remove an order"))
        return false;
    const auto found = m_orders.find(orderId);
    if (found == m_orders.end()) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove order " << orderId << ", it is not cached.");
        return false;
    }
    // Keeps the order alive after it is erased from the map; with the saved recent id it is what
    // the failure branch needs to restore the entry.
    const std::shared_ptr<Order> order = found->second;
    const QString recentOrderId = m_recentOrderId;
    disconnectOrder(*order);
    m_orders.erase(found);
    if (m_recentOrderId == orderId)
        m_recentOrderId.clear();
    save();
    if (!order->removeProjectFiles()) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove files for order " << orderId);
        m_orders.emplace(orderId, order);
        connectOrder(*order);
        m_recentOrderId = recentOrderId;
        // The meta file was already written without the order, so it is written again to list it.
        save();
        return false;
    }
    return true;
}

bool OrdersCache::keepEditedWorkingCopyAside(const Order& order)
{
    if (refuses("keep a working copy aside"))
        return false;
    const QString& workingCopy = order.getProjectFilePath();
    // Without a regular file there is nothing to preserve, which counts as success.
    if (!QFileInfo(workingCopy).isFile())
        return true;
    // Either sign is enough: the flag, or content that differs although the flag is not set. The
    // flag is tested first because it spares reading both files.
    if (!order.isProjectFileModified() && sameContent(workingCopy, order.getOriginalProjectFilePath()))
        return true;
    const QString aside = freshAsideName(workingCopy + edited_suffix);
    // A rename keeps the edits and frees the working copy's name in one step, so the caller can
    // put a new file there.
    if (::rename(QFile::encodeName(workingCopy).constData(), QFile::encodeName(aside).constData()) != 0) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot keep the edited working copy of order "
                                               << order.getId() << " as " << aside << ": " << systemError());
        return false;
    }
    LOGGER_WARN(kOrdersCacheClassName,
                "the working copy of order " << order.getId() << " holds edits, it is kept as " << aside);
    return true;
}

void OrdersCache::onOrderChanged()
{
    // Only marks the change; it reaches the disk with the next save or in the destructor.
    m_modified = true;
}

void OrdersCache::cleanup()
{
    // Needs no refusal check, because a refusal has already emptied the map of pending downloads.
    removeTemporaryFiles();
}

bool OrdersCache::removeFile(const QString& fileName)
{
    if (refuses("remove a file"))
        return false;
    if (!Utilities::FileNames::isSafeComponent(fileName)) {
        LOGGER_WARN(kOrdersCacheClassName, "cannot remove file " << fileName << ", it is no file name.");
        return false;
    }
    const QString path = m_directory.absoluteFilePath(fileName);
    // Only the file goes: the lists of orders and pending downloads are not updated, so a caller
    // should not name a file that one of them still uses.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void OrdersCache::connectOrder(const Order& order)
{
    connect(&order, &Order::changed, this, &OrdersCache::onOrderChanged);
}

void OrdersCache::disconnectOrder(const Order& order)
{
    // The null signal and slot cut every connection from this order to the cache, while other
    // listeners of the order keep theirs.
    disconnect(&order, nullptr, this, nullptr);
}

void OrdersCache::removeTemporaryFiles()
{
    for (const auto& entry : m_temporaryProjects) {
        // Files are deleted while their locks are still held, and the entries are cleared
        // afterwards. A failed deletion is ignored here, since the name ends in ".tmp" and the
        // next opening looks for it again.
        if (QFileInfo::exists(entry.second.path))
            QFile::remove(entry.second.path);
    }
    m_temporaryProjects.clear();
}

void OrdersCache::removeLeftovers()
{
    // Hidden and System widen the listing to dot files and, on Unix, to broken links. The names
    // are collected first, so deleting does not disturb the walk.
    const QStringList names = m_directory.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (!isLeftoverName(name))
            continue;
        const QString path = m_directory.absoluteFilePath(name);
        if (Utilities::removeLeftoverFile(path))
            LOGGER_INFO(kOrdersCacheClassName, "removed the leftover of an interrupted run: " << path);
    }
}

void OrdersCache::keepMetaFileAside()
{
    const QString aside = freshAsideName(m_metaFilePath + unreadable_suffix);
    if (::rename(QFile::encodeName(m_metaFilePath).constData(), QFile::encodeName(aside).constData()) != 0) {
        // The unreadable file still occupies the meta file's name, so this flag makes save() leave
        // it alone. After a successful rename the name is free and saving goes on normally.
        m_metaFileKept = true;
        LOGGER_WARN(kOrdersCacheClassName, "cannot keep the unreadable meta file aside as "
                                               << aside << ": " << systemError() << ", it will not be overwritten.");
        return;
    }
    LOGGER_WARN(kOrdersCacheClassName,
                "the unreadable meta file is kept as " << aside << ", a new one will be written.");
}

} // namespace Internal
} // namespace Ordering
