#pragma once

#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalogExport.h"
#include "ProjectSchema/Version.h"

#include <QObject>
#include <QString>

#include <memory>

namespace ImplantCatalog {

// The root of one product line's catalogue tree: the manufacturer's id, name and catalogue version, and the one
// product line read for it. No Qt parent; the tree lives as long as somebody holds the manufacturer.
// Threads: the thread it lives in.
class IMPLANTCATALOG_EXPORT Manufacturer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ getId WRITE setId)
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(QObject* product_line READ getProductLineObject)

public:
    Manufacturer(const QString& id, const QString& name, const vantorel::Version& version);
    ~Manufacturer() override;

    const QString& getId() const { return m_id; }
    const QString& getName() const { return m_name; }
    const vantorel::Version& getVersion() const { return m_version; }
    std::shared_ptr<ProductLine> getProductLine() const { return m_productLine; }

    // Emits productLineChanged() every time, also for the same product line.
    void setProductLine(std::shared_ptr<ProductLine> productLine);

signals:
    void productLineChanged();

private:
    void setId(const QString& id) { m_id = id; }
    void setName(const QString& name) { m_name = name; }
    QObject* getProductLineObject() const { return m_productLine.get(); }

    QString m_id;
    QString m_name;
    vantorel::Version m_version;
    std::shared_ptr<ProductLine> m_productLine;
};

} // namespace ImplantCatalog
