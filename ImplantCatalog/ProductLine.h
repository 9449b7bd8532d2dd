#pragma once

#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalogExport.h"

#include <QObject>
#include <QObjectList>
#include <QString>

#include <memory>
#include <vector>

namespace ImplantCatalog {

// One product line of a manufacturer: its implants groups, owned through shared pointers; no Qt parent.
// Threads: the thread it lives in.
class IMPLANTCATALOG_EXPORT ProductLine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(QObjectList groups READ getGroupObjects)

public:
    explicit ProductLine(const QString& name);
    ~ProductLine() override;

    const QString& getName() const { return m_name; }
    const std::vector<std::shared_ptr<ImplantsGroup>>& getImplantsGroups() const { return m_groups; }

    // Appends the group and emits implantsGroupAdded with its position, which it returns; a null group changes
    // nothing and returns -1.
    int addImplantsGroup(std::shared_ptr<ImplantsGroup> group);

    // The first group of exactly this name (case-sensitive); null when none. The position is written only when a
    // group is found.
    std::shared_ptr<ImplantsGroup> findImplantsGroup(const QString& name, int* position = nullptr) const;

    // By diameter, then shape type, then name; not stable.
    void sortGroups();

signals:
    void implantsGroupAdded(int index);

private:
    void setName(const QString& name) { m_name = name; }
    QObjectList getGroupObjects() const;

    QString m_name;
    std::vector<std::shared_ptr<ImplantsGroup>> m_groups;
};

} // namespace ImplantCatalog
