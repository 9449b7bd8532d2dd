/*
 * Holds the state of one order and carries out the file work on its working copy, original and
 * delta. The paths are derived once from the id. Setters compare before they assign, so that
 * listeners hear changed for real changes, with setOrderInfo as the exception. commitProjectFile
 * brings the working copy's content into the original, revertProjectFile goes the other way, and
 * both update the fields after the files have succeeded. Validity is read from disk at the time of
 * the call rather than remembered.
 */
#include "Ordering/Order.h"

#include "Ordering/FileExtensions.h"

#include "Logger/Log.h"
#include "Utilities/FileReplacement.h"
#include "VekUtility/FileLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Ordering {

namespace {

constexpr const char* kOrderClassName = "Order";

const QString file_name_format = QStringLiteral("%1.%2");
const QString approval_required_order_status = QStringLiteral("ApprovalRequired");
// Beside the original, so that the rename that replaces it stays on one file system.
const QString commit_copy_suffix = QStringLiteral(".tmp");

// A file that is not there counts as removed, so a removal that stopped halfway can simply be
// repeated.
bool removeFileIfExists(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    if (QFile::remove(path))
        return true;
    LOGGER_WARN(kOrderClassName, "cannot remove file " << path);
    return false;
}

// Copies source to a fresh file beside target and renames it over target; target is untouched on failure. The
// copy is locked from its creation, so that the leftover clean-up of another instance leaves it alone.
bool replaceByCopy(const QString& source, const QString& target, QString& error)
{
    const QString copy = target + commit_copy_suffix;
    const QByteArray encoded = QFile::encodeName(copy);
    // exists follows symbolic links and reports a dangling one as absent, hence the separate
    // isSymLink test. unlink removes the link itself and leaves its target alone.
    if ((QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) && ::unlink(encoded.constData()) != 0) {
        error = QStringLiteral("cannot remove %1: %2").arg(copy, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The lock object lives to the end of the function, so it spans both the copying and the
    // rename.
    const vek::FileLock lock = vek::FileLock::CreateExclusive(encoded.toStdString(), 0666);
    if (!lock.IsHeld()) {
        error =
            QStringLiteral("cannot create %1: %2").arg(copy, QString::fromLocal8Bit(std::strerror(lock.GetError())));
        return false;
    }
    // A failed copy stops the expression, so an incomplete file is not renamed over target. Either
    // failure removes the copy again.
    if (!Utilities::copyInto(source, lock.GetDescriptor(), copy, error) ||
        !Utilities::replaceFile(copy, target, error)) {
        ::unlink(encoded.constData());
        return false;
    }
    return true;
}

} // namespace

// Members are initialised in the order of their declaration, and m_projectFilePath is declared
// before the two paths derived from it; moving it below them in the class would read an unset
// string. The two-argument arg replaces both places in one pass, so an id that contains %2 keeps
// it. The id is not checked here.
Order::Order(const QString& id, const QDir& directory)
    : m_id(id),
      m_projectFilePath(directory.absoluteFilePath(file_name_format.arg(id, FileExtensions::getDataFileExtension()))),
      m_projectDeltaFilePath(directory.absoluteFilePath(
          file_name_format.arg(QFileInfo(m_projectFilePath).fileName(), FileExtensions::getDeltaFileExtension()))),
      m_originalProjectFilePath(directory.absoluteFilePath(
          file_name_format.arg(QFileInfo(m_projectFilePath).fileName(), FileExtensions::getBackupFileExtension())))
{
}

Order::~Order() = default;

const QString& Order::getId() const
{
    return m_id;
}

const QString& Order::getProjectFileId() const
{
    return m_projectFileId;
}

const QString& Order::getProjectFilePath() const
{
    return m_projectFilePath;
}

const QString& Order::getProjectDeltaFilePath() const
{
    return m_projectDeltaFilePath;
}

const QString& Order::getOriginalProjectFilePath() const
{
    return m_originalProjectFilePath;
}

const QString& Order::getOrderStatus() const
{
    return m_orderStatus;
}

const OrderInfo& Order::getOrderInfo() const
{
    return m_orderInfo;
}

const QString& Order::getFinishApprovalUrl() const
{
    return m_finishApprovalUrl;
}

bool Order::isProjectFileModified() const
{
    return m_projectFileModified;
}

bool Order::isProjectFileApproved() const
{
    return m_projectFileApproved;
}

bool Order::isTemporary() const
{
    return m_temporary;
}

void Order::setProjectFileId(const QString& projectFileId)
{
    if (m_projectFileId == projectFileId)
        return;
    m_projectFileId = projectFileId;
    emit changed();
}

void Order::setProjectFileModified(bool modified)
{
    if (m_projectFileModified == modified)
        return;
    m_projectFileModified = modified;
    emit changed();
}

void Order::setProjectFileApproved(bool approved)
{
    if (m_projectFileApproved == approved)
        return;
    m_projectFileApproved = approved;
    emit changed();
}

void Order::setOrderStatus(const QString& status)
{
    if (m_orderStatus.compare(status, Qt::CaseInsensitive) == 0)
        return;
    m_orderStatus = status;
    emit changed();
}

void Order::setOrderInfo(const OrderInfo& orderInfo)
{
    // OrderInfo has no comparison operator, so there is no test for an unchanged value.
    m_orderInfo = orderInfo;
    emit changed();
}

void Order::setFinishApprovalUrl(const QString& url)
{
    if (m_finishApprovalUrl == url)
        return;
    m_finishApprovalUrl = url;
    emit changed();
}

void Order::setTemporary(bool temporary)
{
    if (m_temporary == temporary)
        return;
    m_temporary = temporary;
    emit changed();
}

bool Order::isValid() const
{
    // The files are looked up on each call, so the answer can change without a changed signal.
    return !m_id.isEmpty() && !m_projectFileId.isEmpty() && QFileInfo::exists(m_projectFilePath) &&
           QFileInfo::exists(m_originalProjectFilePath);
}

bool Order::commitProjectFile(const QString& projectFileId)
{
    QString error;
    // The id and the flag below describe the original, so they change after its replacement. On
    // failure a modified order stays modified and can be uploaded again.
    if (!replaceByCopy(m_projectFilePath, m_originalProjectFilePath, error)) {
        LOGGER_WARN(kOrderClassName,
                    "cannot commit project file " << m_projectFilePath << " of order " << m_id << ": " << error);
        return false;
    }
    // Set directly instead of through the setters, which could emit changed twice, the first time
    // with the new id and the old flag.
    m_projectFileId = projectFileId;
    m_projectFileModified = false;
    emit changed();
    return true;
}

bool Order::revertProjectFile()
{
    // QFile::copy refuses to overwrite, so the working copy has to go first. When the copy then
    // fails there is no working copy, and isValid returns false until one is back.
    if (!removeFileIfExists(m_projectFilePath) || !QFile::copy(m_originalProjectFilePath, m_projectFilePath)) {
        LOGGER_WARN(kOrderClassName, "cannot revert project file " << m_projectFilePath);
        return false;
    }
    m_projectFileModified = false;
    emit changed();
    return true;
}

bool Order::removeProjectFiles()
{
    // The working copy goes first: from then on isValid is false, even when a later removal fails.
    return removeFileIfExists(m_projectFilePath) && removeFileIfExists(m_originalProjectFilePath) &&
           removeFileIfExists(m_projectDeltaFilePath);
}

bool Order::isApprovalRequired(const QString& status)
{
    // An empty status or one with another text needs no approval.
    return status.compare(approval_required_order_status, Qt::CaseInsensitive) == 0;
}

} // namespace Ordering
