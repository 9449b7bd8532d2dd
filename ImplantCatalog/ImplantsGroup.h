#pragma once

#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalogExport.h"

#include <QObject>
#include <QObjectList>
#include <QPixmap>
#include <QString>

#include <memory>
#include <vector>

namespace ImplantCatalog {

// Implants of one diameter and shape within a product line, with the group's preview picture. Owns its implants
// through shared pointers; no Qt parent. Threads: the thread it lives in.
class IMPLANTCATALOG_EXPORT ImplantsGroup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(QObjectList implants READ getImplantObjects)

public:
    ImplantsGroup(const QString& name, double diameter, ImplantData::ShapeType shapeType);
    ~ImplantsGroup() override;

    const QString& getName() const { return m_name; }
    double getDiameter() const { return m_diameter; }
    ImplantData::ShapeType getShapeType() const { return m_shapeType; }
    const QPixmap& getImage() const { return m_image; }
    const std::vector<std::shared_ptr<ImplantData>>& getImplants() const { return m_implants; }

    // Emits imageChanged() every time, also for the same picture.
    void setImage(const QPixmap& image);

    // Appends the implant and emits implantAdded with its position, which it returns; a null implant changes
    // nothing and returns -1.
    int addImplant(std::shared_ptr<ImplantData> implant);

    // The first implant whose id equals the text once braces are dropped and letters lower-cased; null when none.
    // The position is written only when an implant is found.
    std::shared_ptr<ImplantData> findImplant(const QString& id, int* position = nullptr) const;

    // By catalogue length, then total length; not stable.
    void sortImplants();

signals:
    void implantAdded(int index);
    void imageChanged();

private:
    void setName(const QString& name) { m_name = name; }
    QObjectList getImplantObjects() const;

    QString m_name;
    double m_diameter;
    ImplantData::ShapeType m_shapeType;
    QPixmap m_image;
    std::vector<std::shared_ptr<ImplantData>> m_implants;
};

} // namespace ImplantCatalog
