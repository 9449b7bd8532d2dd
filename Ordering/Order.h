#pragma once

#include "Ordering/OrderInfo.h"
#include "OrderingExport.h"

#include <QDir>
#include <QObject>
#include <QString>

namespace Ordering {

// One order of the signed-in user as the orders cache keeps it: its ids, the status the service last reported,
// its three local files (working copy "<id>.dat", original "<id>.dat.bak", delta "<id>.dat.delta", fixed at
// construction) and the flags the document workflow sets. Every change of state emits changed() once.
// Threads: the GUI thread only.
class ORDERING_EXPORT Order : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ getId)
    Q_PROPERTY(QString status READ getOrderStatus)
    Q_PROPERTY(QString project_file_id READ getProjectFileId)
    Q_PROPERTY(QString project_file_path READ getProjectFilePath)
    Q_PROPERTY(bool is_project_file_modified READ isProjectFileModified)
    Q_PROPERTY(bool is_project_file_approved READ isProjectFileApproved)
    Q_PROPERTY(bool is_temporary READ isTemporary)
    Q_PROPERTY(QString finish_approval_url READ getFinishApprovalUrl)

public:
    // Touches no file.
    Order(const QString& id, const QDir& directory);
    ~Order() override;

    const QString& getId() const;
    const QString& getProjectFileId() const;
    const QString& getProjectFilePath() const;
    const QString& getProjectDeltaFilePath() const;
    const QString& getOriginalProjectFilePath() const;
    const QString& getOrderStatus() const;
    const OrderInfo& getOrderInfo() const;
    const QString& getFinishApprovalUrl() const;
    bool isProjectFileModified() const;
    bool isProjectFileApproved() const;
    bool isTemporary() const;

    void setProjectFileId(const QString& projectFileId);
    void setProjectFileModified(bool modified);
    void setProjectFileApproved(bool approved);
    // A status equal ignoring letter case keeps the stored text and emits nothing.
    void setOrderStatus(const QString& status);
    // Always assigns and emits.
    void setOrderInfo(const OrderInfo& orderInfo);
    void setFinishApprovalUrl(const QString& url);
    void setTemporary(bool temporary);

    // Id, project file id, working copy and original all present; the delta plays no part.
    bool isValid() const;

    // Makes the uploaded working copy the original of the blob with the given id. The original is replaced by
    // one rename of a complete copy, so a failure leaves it as it was.
    bool commitProjectFile(const QString& projectFileId);
    // Restores the working copy from the original.
    bool revertProjectFile();
    // Deletes working copy, original and delta, stopping at the first failure; true when all are gone.
    bool removeProjectFiles();

    static bool isApprovalRequired(const QString& status);

signals:
    void changed();

private:
    QString m_id;
    QString m_projectFileId;
    QString m_projectFilePath;
    QString m_projectDeltaFilePath;
    QString m_originalProjectFilePath;
    bool m_projectFileModified = false;
    bool m_projectFileApproved = false;
    QString m_orderStatus;
    OrderInfo m_orderInfo;
    QString m_finishApprovalUrl;
    bool m_temporary = false;
};

} // namespace Ordering
