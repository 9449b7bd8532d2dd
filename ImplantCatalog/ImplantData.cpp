/*
 * Holds what the library knows of one implant and turns it into the texts its Qt properties show.
 * A getter builds its text anew at each call from members that stay as the constructor set them,
 * apart from the safe-compatible flag.
 */
#include "ImplantCatalog/ImplantData.h"

namespace ImplantCatalog {

namespace {

QString fromUtf8(const std::string& text)
{
    // The length is passed along, so a null character inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString hexByte(int value)
{
    // Two digits at least, padded with a zero, in lower case: 10 gives "0a" and 255 gives "ff".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

} // namespace

ImplantData::ImplantData(const vantorel::ImplantLibraryModel& libraryModel,
                         const vantorel::ScrewParametricModel& parametricModel, QColor color, ShapeType shapeType,
                         const QString& meshFileUrl, const QString& previewFileUrl, bool safeCompatible)
    : m_libraryModel(libraryModel), m_parametricModel(parametricModel), m_color(color), m_shapeType(shapeType),
      m_meshFileUrl(meshFileUrl, QUrl::TolerantMode), m_previewFileUrl(previewFileUrl, QUrl::TolerantMode),
      m_safeCompatible(safeCompatible)
{
}

ImplantData::~ImplantData() = default;

bool ImplantData::isChangeable() const
{
    return !m_meshFileUrl.isEmpty() && !m_parametricModel.Parts.empty();
}

QString ImplantData::getIdText() const
{
    return fromUtf8(m_libraryModel.Id.GetValue());
}

QString ImplantData::getNameText() const
{
    return fromUtf8(m_libraryModel.ProductNumber);
}

QString ImplantData::getProductLineText() const
{
    return fromUtf8(m_libraryModel.ProductLine);
}

QString ImplantData::getManufacturerText() const
{
    return fromUtf8(m_libraryModel.Manufacturer);
}

QString ImplantData::getManufacturerIdText() const
{
    return fromUtf8(m_libraryModel.ManufacturerId.GetValue());
}

QString ImplantData::getManufacturerVersionText() const
{
    // The version is optional; without one the property is a null string.
    if (!m_libraryModel.ManufacturerVersion)
        return QString();
    return fromUtf8(m_libraryModel.ManufacturerVersion->ToString());
}

QString ImplantData::getColorText() const
{
    // Alpha comes first, as in Qt's #AARRGGBB form: opaque red gives "#ffff0000".
    return QLatin1Char('#') + hexByte(m_color.alpha()) + hexByte(m_color.red()) + hexByte(m_color.green()) +
           hexByte(m_color.blue());
}

QString ImplantData::getShapeTypeText() const
{
    switch (m_shapeType) {
    case Unspecified:
        return QStringLiteral("Unspecified");
    case Straight:
        return QStringLiteral("Straight");
    default:
        return QStringLiteral("Tapered");
    }
}

} // namespace ImplantCatalog
