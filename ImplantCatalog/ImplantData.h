#pragma once

#include "ImplantCatalogExport.h"
#include "ProjectSchema/ImplantLibraryModel.h"
#include "ProjectSchema/ScrewParametricModel.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

namespace ImplantCatalog {

// One implant of the implant library: the catalogue reference and parametric shape a planning stores for it, with
// its display colour, body shape and the links to its mesh file and preview picture. No Qt parent: its lifetime
// follows the shared pointers that hold it. Threads: the thread it lives in.
class IMPLANTCATALOG_EXPORT ImplantData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ getIdText)
    Q_PROPERTY(QString name READ getNameText)
    Q_PROPERTY(QString product_line_name READ getProductLineText)
    Q_PROPERTY(QString manufacturer_name READ getManufacturerText)
    Q_PROPERTY(QString manufacturer_id READ getManufacturerIdText)
    Q_PROPERTY(QString manufacturer_version READ getManufacturerVersionText)
    Q_PROPERTY(double catalog_length READ getCatalogLength)
    Q_PROPERTY(double collar_length READ getCollarLength)
    Q_PROPERTY(double total_length READ getTotalLength)
    Q_PROPERTY(double apical_diameter READ getApicalDiameter)
    Q_PROPERTY(double occlusal_diameter READ getOcclusalDiameter)
    Q_PROPERTY(bool is_one_piece READ isOnePiece)
    Q_PROPERTY(QString color READ getColorText)
    Q_PROPERTY(QString shape_type READ getShapeTypeText)
    Q_PROPERTY(bool is_safe_compatible READ isSafeCompatible WRITE setSafeCompatible)
    Q_PROPERTY(QString mesh_file_url READ getMeshFileUrlText)
    Q_PROPERTY(QString preview_file_url READ getPreviewFileUrlText)

public:
    // Int as its type: any value outside the list is a valid value, which the shape's text names "Tapered".
    enum ShapeType : int
    {
        Unspecified = 0,
        Straight = 1,
        Tapered = 2
    };

    // The links are parsed in tolerant mode; an empty text gives an empty URL.
    ImplantData(const vantorel::ImplantLibraryModel& libraryModel,
                const vantorel::ScrewParametricModel& parametricModel, QColor color, ShapeType shapeType,
                const QString& meshFileUrl, const QString& previewFileUrl, bool safeCompatible);
    ~ImplantData() override;

    const vantorel::ImplantLibraryModel& getImplantLibraryModel() const { return m_libraryModel; }
    const vantorel::ScrewParametricModel& getScrewParametricModel() const { return m_parametricModel; }
    QColor getColor() const { return m_color; }
    ShapeType getShapeType() const { return m_shapeType; }
    const QUrl& getMeshFileUrl() const { return m_meshFileUrl; }
    const QUrl& getPreviewFileUrl() const { return m_previewFileUrl; }

    // Only an implant with a mesh link and a parametric shape of at least one part can enter a planning.
    bool isChangeable() const;
    bool isSafeCompatible() const { return m_safeCompatible; }

private:
    QString getIdText() const;
    QString getNameText() const;
    QString getProductLineText() const;
    QString getManufacturerText() const;
    QString getManufacturerIdText() const;
    QString getManufacturerVersionText() const;
    double getCatalogLength() const { return m_libraryModel.CatalogLength; }
    double getCollarLength() const { return m_libraryModel.CollarLength; }
    double getTotalLength() const { return m_parametricModel.TotalLength; }
    double getApicalDiameter() const { return m_parametricModel.ApicalDiameter; }
    double getOcclusalDiameter() const { return m_parametricModel.OcclusalDiameter; }
    bool isOnePiece() const { return m_libraryModel.OnePiece; }
    QString getColorText() const;
    QString getShapeTypeText() const;
    void setSafeCompatible(bool safeCompatible) { m_safeCompatible = safeCompatible; }
    QString getMeshFileUrlText() const { return m_meshFileUrl.toString(); }
    QString getPreviewFileUrlText() const { return m_previewFileUrl.toString(); }

    vantorel::ImplantLibraryModel m_libraryModel;
    vantorel::ScrewParametricModel m_parametricModel;
    QColor m_color;
    ShapeType m_shapeType;
    QUrl m_meshFileUrl;
    QUrl m_previewFileUrl;
    bool m_safeCompatible;
};

} // namespace ImplantCatalog
