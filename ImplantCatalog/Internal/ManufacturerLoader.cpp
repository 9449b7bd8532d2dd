/*
 * Parses a product-line JSON document and builds from it a manufacturer holding one product line,
 * whose implants are sorted into groups. Control runs from load to loadProductLine and, for each
 * implant entry, to loadImplant; all three fetch required tags through the getObjectValue
 * overloads, and a false or null result travels back up and ends the load. The tree grows in a
 * local pointer and is stored in the loader once complete, so a failed load leaves no partial tree
 * behind. The move to the owning thread comes last, on the thread that built the objects.
 */
#include "ImplantCatalog/Internal/ManufacturerLoader.h"

#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "Logger/Log.h"
#include "ProjectSchema/ImplantLibraryModel.h"
#include "ProjectSchema/ScrewParametricModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QThread>

#include <cmath>
#include <exception>
#include <limits>

namespace ImplantCatalog {
namespace Internal {

namespace {

const char* const kManufacturerLoaderClassName = "ManufacturerLoader";

QString quoted(const QString& key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Toward zero, held inside the 32-bit range so that no value makes the conversion undefined.
int truncated(double value)
{
    // For example 3.9 gives 3, -3.9 gives -3, and 1e12 gives 2147483647.
    const double whole = std::trunc(value);
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

// Three runs of digits anywhere in the text, each 0 to 255; anything else stays invalid.
QColor parseColor(const QString& text)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    // Each character that is not a digit separates, and empty pieces are dropped: "rgb(255, 128,
    // 0)" gives 255, 128 and 0. A hexadecimal "#FF8000" leaves the single piece "8000" and is
    // refused, as is a text with a fourth number such as an alpha value.
    const QStringList pieces = text.split(nonDigit, Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return QColor();
    int channels[3];
    for (int index = 0; index < 3; ++index) {
        const int channel = pieces[index].toInt(nullptr, 10);
        if (channel < 0 || channel > 255)
            return QColor();
        channels[index] = channel;
    }
    return QColor(channels[0], channels[1], channels[2], 255);
}

// The last character of a group name made up in loadProductLine; "U" covers Unspecified.
QString shapeLetter(ImplantData::ShapeType shapeType)
{
    switch (shapeType) {
    case ImplantData::Straight:
        return QStringLiteral("S");
    case ImplantData::Tapered:
        return QStringLiteral("T");
    default:
        return QStringLiteral("U");
    }
}

} // namespace

// The current thread is taken here and not in load, because load may run on a worker thread, which
// would then wrongly become the owner of the tree.
ManufacturerLoader::ManufacturerLoader(const QString& filePath, const QString& manufacturerId,
                                       const QString& productLineName, QThread* owningThread)
    : m_filePath(filePath), m_manufacturerId(manufacturerId), m_productLineName(productLineName),
      m_owningThread(owningThread ? owningThread : QThread::currentThread())
{
}

ManufacturerLoader::~ManufacturerLoader() = default;

// Works through the document from the outside in and returns at the first thing that is missing or
// malformed. Until the final steps the result lives in a local pointer, so each early return
// leaves getManufacturer giving null.
bool ManufacturerLoader::load()
{
    LOGGER_INFO(kManufacturerLoaderClassName,
                "loading manufacturer: " << m_manufacturerId << ", product line: " << m_productLineName);
    m_manufacturer.reset();
    if (m_filePath.isEmpty() || m_manufacturerId.isEmpty() || m_productLineName.isEmpty())
        return false;
    // The block covers the whole build, so a standard exception thrown while reading or building
    // becomes a plain false for the caller.
    try {
        QFile file(m_filePath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            LOGGER_WARN(kManufacturerLoaderClassName, "cannot open manufacturer file: " << m_filePath);
            return false;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        file.close();
        if (parseError.error != QJsonParseError::NoError) {
            LOGGER_WARN(kManufacturerLoaderClassName, "failed to parse JSON file, error: " << parseError.errorString());
            return false;
        }

        // A document whose top level is an array yields an empty object here, and so fails at the
        // Manufacturer lookup.
        const QJsonObject root = document.object();
        QJsonValue manufacturerValue;
        if (!getObjectValue(root, QStringLiteral("Manufacturer"), manufacturerValue, Required) ||
            !manufacturerValue.isObject()) {
            LOGGER_WARN(kManufacturerLoaderClassName, "cannot find Manufacturer object!");
            return false;
        }
        const QJsonObject manufacturerObject = manufacturerValue.toObject();

        QString name;
        if (!getObjectValue(manufacturerObject, QStringLiteral("Name"), name, Required)) {
            LOGGER_WARN(kManufacturerLoaderClassName, "cannot find Name object!");
            return false;
        }
        QJsonValue versionValue;
        if (!getObjectValue(manufacturerObject, QStringLiteral("Version"), versionValue, Required)) {
            LOGGER_WARN(kManufacturerLoaderClassName, "cannot find Version object!");
            return false;
        }
        // A Version that is not an object becomes an empty one, which then fails at its first
        // part.
        const QJsonObject versionObject = versionValue.toObject();
        // JSON numbers arrive as doubles, so the parts are read as such and truncated afterwards:
        // a Major of 2.7 counts as 2. All four parts must be present; a missing Build is not taken
        // as 0.
        double parts[4] = {0.0, 0.0, 0.0, 0.0};
        const QString partKeys[4] = {QStringLiteral("Major"), QStringLiteral("Minor"), QStringLiteral("Fixed"),
                                     QStringLiteral("Build")};
        for (int index = 0; index < 4; ++index) {
            if (!getObjectValue(versionObject, partKeys[index], parts[index])) {
                LOGGER_WARN(kManufacturerLoaderClassName, "cannot find Version part object!");
                return false;
            }
        }
        const vantorel::Version version(truncated(parts[0]), truncated(parts[1]), truncated(parts[2]),
                                        truncated(parts[3]));
        LOGGER_DEBUG(kManufacturerLoaderClassName, "manufacturer name: " << name);
        auto manufacturer = std::make_shared<Manufacturer>(m_manufacturerId, name, version);

        if (!loadProductLine(*manufacturer, manufacturerObject)) {
            LOGGER_WARN(kManufacturerLoaderClassName, "failed to load product line!");
            return false;
        }
        LOGGER_INFO(kManufacturerLoaderClassName,
                    "loaded manufacturer: " << name << ", version: " << version.ToString());
        // Stored first because the thread move below works on the member. From here on the objects
        // may belong to another thread, so nothing in this function touches them after the move.
        m_manufacturer = std::move(manufacturer);
        ensureManufacturerInValidThread();
        return true;
    } catch (const std::exception& exception) {
        LOGGER_ERROR(kManufacturerLoaderClassName, "exception thrown: " << exception.what());
        // Needed although load began with a reset: an exception during the thread move would
        // arrive after the member was set.
        m_manufacturer.reset();
        return false;
    }
}

// Fills the given manufacturer with the first product line of the document. On failure the
// manufacturer may already hold a half-filled product line; that is harmless because load then
// drops it.
bool ManufacturerLoader::loadProductLine(Manufacturer& manufacturer, const QJsonObject& manufacturerObject) const
{
    // A missing tag or one that is not an array reads as an empty array and fails here.
    const QJsonArray productLines = manufacturerObject.value(QStringLiteral("ProductLines")).toArray();
    if (productLines.isEmpty())
        return false;
    const QJsonObject productLineObject = productLines.first().toObject();
    if (productLineObject.isEmpty())
        return false;

    QString name;
    if (!getObjectValue(productLineObject, QStringLiteral("Name"), name, Required)) {
        // The name given to the loader appears in log lines and in load's empty check; the tree
        // takes its name from the document.
        LOGGER_WARN(kManufacturerLoaderClassName, "cannot find product line: " << m_productLineName);
        return false;
    }
    LOGGER_DEBUG(kManufacturerLoaderClassName, "product line name: " << name);
    auto productLine = std::make_shared<ProductLine>(name);
    manufacturer.setProductLine(productLine);

    // Unlike an empty ProductLines, a missing or empty Implants array is accepted: the result is a
    // product line without groups.
    const QJsonArray implants = productLineObject.value(QStringLiteral("Implants")).toArray();
    for (const QJsonValue& implantValue : implants) {
        // An entry that is not an object becomes an empty object, which loadImplant refuses for
        // its missing Uuid.
        const QJsonObject implantObject = implantValue.toObject();
        std::shared_ptr<ImplantData> implant = loadImplant(manufacturer, name, implantObject);
        if (!implant)
            return false;

        QString groupName = implantObject.value(QStringLiteral("GroupName")).toString();
        const double diameter = implant->getScrewParametricModel().OcclusalDiameter;
        // Implants without a group name are grouped by diameter and shape. With product line
        // "Alpha", diameter 4.10 and a tapered shape the name is "Alpha 4.1T", since the 'g'
        // format drops trailing zeros.
        if (groupName.isEmpty())
            groupName =
                QStringLiteral("%1 %2%3").arg(name).arg(diameter, 0, 'g', 6).arg(shapeLetter(implant->getShapeType()));
        std::shared_ptr<ImplantsGroup> group = productLine->findImplantsGroup(groupName);
        if (!group) {
            // The first implant with a given group name sets the group's diameter and shape; later
            // ones with that name join the existing group without changing either.
            group = std::make_shared<ImplantsGroup>(groupName, diameter, implant->getShapeType());
            productLine->addImplantsGroup(group);
        }
        // The pointer is given away here, so the diameter and shape have to be read from the
        // implant before this line.
        group->addImplant(std::move(implant));
    }

    // Groups and implants were added in document order, so sorting waits until the last one is in
    // place.
    productLine->sortGroups();
    for (const auto& group : productLine->getImplantsGroups())
        group->sortImplants();
    return true;
}

// Builds one implant from its JSON object, or returns null, which makes loadProductLine give up
// the whole document. The manufacturer passed in must already carry its name and version, as both
// are copied into the library model.
std::shared_ptr<ImplantData> ManufacturerLoader::loadImplant(const Manufacturer& manufacturer,
                                                             const QString& productLineName,
                                                             const QJsonObject& implantObject) const
{
    vantorel::ImplantLibraryModel libraryModel;
    vantorel::ScrewParametricModel parametricModel;
    QColor color;
    QString uuid;
    QString name;
    QString onePiece;
    bool safeSolutions = false;
    // The chain stops at the first tag that fails, so the log names that one and not any later
    // ones. IsOnePiece is read as text despite its name, while HasSafeSolutions must be a real
    // JSON boolean.
    if (!getObjectValue(implantObject, QStringLiteral("Uuid"), uuid, Required) ||
        !getObjectValue(implantObject, QStringLiteral("Name"), name, Required) ||
        !getObjectValue(implantObject, QStringLiteral("CatalogLength"), libraryModel.CatalogLength) ||
        !getObjectValue(implantObject, QStringLiteral("CollarLength"), libraryModel.CollarLength) ||
        !getObjectValue(implantObject, QStringLiteral("TotalLength"), parametricModel.TotalLength) ||
        !getObjectValue(implantObject, QStringLiteral("OcclusalDiameter"), parametricModel.OcclusalDiameter) ||
        !getObjectValue(implantObject, QStringLiteral("ApicalDiameter"), parametricModel.ApicalDiameter) ||
        !getObjectValue(implantObject, QStringLiteral("Color"), color) ||
        !getObjectValue(implantObject, QStringLiteral("IsOnePiece"), onePiece, Required) ||
        !getObjectValue(implantObject, QStringLiteral("HasSafeSolutions"), safeSolutions, Required))
        return nullptr;

    QString meshFile;
    QString previewFile;
    bool straight = false;
    // The results are ignored on purpose: an implant without a mesh or preview file is still valid
    // and carries an empty text instead.
    getObjectValue(implantObject, QStringLiteral("CloudWqmFile"), meshFile, Optional);
    getObjectValue(implantObject, QStringLiteral("CloudPreviewFile"), previewFile, Optional);
    // Three outcomes from one optional tag: true is Straight, false is Tapered, and a missing or
    // non-boolean value is Unspecified. Testing the flag alone would turn a missing tag into
    // Tapered.
    const ImplantData::ShapeType shapeType =
        getObjectValue(implantObject, QStringLiteral("IsStraight"), straight, Optional)
            ? (straight ? ImplantData::Straight : ImplantData::Tapered)
            : ImplantData::Unspecified;

    libraryModel.Id = vantorel::Uuid(toUtf8(uuid));
    // Having a non-empty Uuid text was enough for the lookup above; here it must also parse as
    // one.
    if (!libraryModel.Id.IsValid())
        return nullptr;
    libraryModel.ManufacturerId = vantorel::Uuid(toUtf8(m_manufacturerId));
    if (!libraryModel.ManufacturerId.IsValid())
        return nullptr;
    libraryModel.ManufacturerVersion = manufacturer.getVersion();
    libraryModel.Manufacturer = toUtf8(manufacturer.getName());
    libraryModel.ProductLine = toUtf8(productLineName);
    libraryModel.ProductNumber = toUtf8(name);
    // The comparison ignores case: "OneStage" counts as one-piece, any other text, even "true",
    // does not.
    libraryModel.OnePiece = onePiece.toLower() == QLatin1String("onestage");

    const QJsonValue partsValue = implantObject.value(QStringLiteral("Parts"));
    // Parts may be absent, and a value that is not an array reads as no parts. A part that is
    // listed, however, needs all three numbers, or the whole implant is refused. Parts keep their
    // document order.
    if (!partsValue.isUndefined()) {
        for (const QJsonValue& partValue : partsValue.toArray()) {
            const QJsonObject partObject = partValue.toObject();
            vantorel::ScrewParametricModel::Part part;
            if (!getObjectValue(partObject, QStringLiteral("ApicalDiameter"), part.ApicalDiameter) ||
                !getObjectValue(partObject, QStringLiteral("OcclusalDiameter"), part.OcclusalDiameter) ||
                !getObjectValue(partObject, QStringLiteral("Length"), part.Length))
                return nullptr;
            parametricModel.Parts.push_back(part);
        }
    }

    return std::make_shared<ImplantData>(libraryModel, parametricModel, color, shapeType, meshFile, previewFile,
                                         safeSolutions);
}

// Hands the tree to the owning thread. Qt lets a live object be moved from its current thread
// only, so this must be called on the thread that built the tree.
void ManufacturerLoader::ensureManufacturerInValidThread()
{
    // The manufacturer's thread stands for that of the whole tree, so a tree already in place
    // costs one comparison.
    if (!m_manufacturer || m_manufacturer->thread() == m_owningThread)
        return;
    m_manufacturer->moveToThread(m_owningThread);
    const std::shared_ptr<ProductLine> productLine = m_manufacturer->getProductLine();
    if (!productLine)
        return;
    // The objects are held by shared pointers, and moveToThread takes along just an object's own
    // QObject children, so every level is moved explicitly.
    productLine->moveToThread(m_owningThread);
    for (const auto& group : productLine->getImplantsGroups()) {
        group->moveToThread(m_owningThread);
        for (const auto& implant : group->getImplants())
            implant->moveToThread(m_owningThread);
    }
}

// The basic lookup under the typed overloads, which is why a missing required tag is logged here
// and not again in them. A tag holding JSON null counts as found; the typed overloads then refuse
// it.
bool ManufacturerLoader::getObjectValue(const QJsonObject& object, const QString& key, QJsonValue& value,
                                        TagSeverity severity)
{
    const auto found = object.constFind(key);
    if (found == object.constEnd()) {
        if (severity == Required)
            LOGGER_WARN(kManufacturerLoaderClassName, "cannot find " << quoted(key));
        return false;
    }
    value = found.value();
    return true;
}

bool ManufacturerLoader::getObjectValue(const QJsonObject& object, const QString& key, QString& value,
                                        TagSeverity severity)
{
    QJsonValue found;
    if (!getObjectValue(object, key, found, severity))
        return false;
    // toString gives an empty text for a value that is not a string, so a number such as 42 is
    // refused like an empty text.
    value = found.toString();
    if (!value.isEmpty())
        return true;
    if (severity == Required)
        LOGGER_WARN(kManufacturerLoaderClassName, quoted(key) << " object is empty");
    return false;
}

bool ManufacturerLoader::getObjectValue(const QJsonObject& object, const QString& key, double& value,
                                        TagSeverity severity)
{
    QJsonValue found;
    if (!getObjectValue(object, key, found, severity))
        return false;
    // A number written as text, such as "4.5", is refused. The log shows the offending value if it
    // was text; for other types that place stays empty.
    if (!found.isDouble()) {
        LOGGER_WARN(kManufacturerLoaderClassName,
                    ": " << quoted(key) << " tag contains invalid double value:" << found.toString());
        return false;
    }
    value = found.toDouble();
    return true;
}

bool ManufacturerLoader::getObjectValue(const QJsonObject& object, const QString& key, bool& value,
                                        TagSeverity severity)
{
    QJsonValue found;
    if (!getObjectValue(object, key, found, severity))
        return false;
    if (!found.isBool()) {
        // A wrong type is logged for required tags alone, so an optional one like IsStraight falls
        // back silently.
        if (severity == Required)
            LOGGER_WARN(kManufacturerLoaderClassName,
                        ": " << quoted(key) << " tag contains invalid bool value:" << found.toString());
        return false;
    }
    value = found.toBool();
    return true;
}

bool ManufacturerLoader::getObjectValue(const QJsonObject& object, const QString& key, QColor& value,
                                        TagSeverity severity)
{
    QJsonValue found;
    if (!getObjectValue(object, key, found, severity))
        return false;
    // Parsed into a local first, so a bad colour leaves the caller's value alone. A tag that is
    // not text parses as an empty string and is refused as well.
    const QColor color = parseColor(found.toString());
    if (!color.isValid()) {
        LOGGER_WARN(kManufacturerLoaderClassName,
                    ": " << quoted(key) << " tag contains invalid color value: " << found.toString());
        return false;
    }
    value = color;
    return true;
}

} // namespace Internal
} // namespace ImplantCatalog
