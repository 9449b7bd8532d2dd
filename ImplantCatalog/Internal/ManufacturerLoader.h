#pragma once

#include "ImplantCatalogExport.h"

#include <QColor>
#include <QString>

#include <memory>

class QJsonObject;
class QJsonValue;
class QThread;

namespace ImplantCatalog {

class Manufacturer;
class ProductLine;
class ImplantData;

namespace Internal {

// Reads one product-line document of the implant library into a catalogue tree: all or nothing, a single
// malformed implant fails the whole load. The document names the manufacturer's name, version and product lines
// (only the first is read); the manufacturer id is the one given here.
//
// Threads: construct on the thread that will use the tree (or name it); load() may run on any thread, and at its
// end moves the whole tree to that owning thread. Nothing else may touch the loader while load() runs.
class IMPLANTCATALOG_EXPORT ManufacturerLoader
{
public:
    enum TagSeverity
    {
        Optional = 0,
        Required = 1
    };

    // A null thread stands for the constructing thread.
    ManufacturerLoader(const QString& filePath, const QString& manufacturerId, const QString& productLineName,
                       QThread* owningThread = nullptr);
    ~ManufacturerLoader();

    ManufacturerLoader(const ManufacturerLoader&) = delete;
    ManufacturerLoader& operator=(const ManufacturerLoader&) = delete;

    // True when the whole tree was built; every load first drops the previous result.
    bool load();
    // The tree of the last successful load, or null.
    std::shared_ptr<Manufacturer> getManufacturer() const { return m_manufacturer; }
    void ensureManufacturerInValidThread();

    // The typed lookups of every tag. Each returns true on success; a failed lookup leaves the output as it was,
    // except the text lookup, which stores the text it found (empty for a value that is not a string).
    static bool getObjectValue(const QJsonObject& object, const QString& key, QJsonValue& value, TagSeverity severity);
    static bool getObjectValue(const QJsonObject& object, const QString& key, QString& value, TagSeverity severity);
    // Numbers, booleans and colours are always required.
    static bool getObjectValue(const QJsonObject& object, const QString& key, double& value,
                               TagSeverity severity = Required);
    static bool getObjectValue(const QJsonObject& object, const QString& key, bool& value, TagSeverity severity);
    static bool getObjectValue(const QJsonObject& object, const QString& key, QColor& value,
                               TagSeverity severity = Required);

private:
    bool loadProductLine(Manufacturer& manufacturer, const QJsonObject& manufacturerObject) const;
    std::shared_ptr<ImplantData> loadImplant(const Manufacturer& manufacturer, const QString& productLineName,
                                             const QJsonObject& implantObject) const;

    QString m_filePath;
    QString m_manufacturerId;
    QString m_productLineName;
    QThread* m_owningThread;
    std::shared_ptr<Manufacturer> m_manufacturer;
};

} // namespace Internal
} // namespace ImplantCatalog
