/*
 * Builds complete catalogue trees from short descriptions. A test fills ImplantSpec values, by
 * hand or with numberedImplants(), and makeManufacturer() turns the nested lists into groups of
 * implants below one product line. The positions in those lists become the group and implant
 * indexes, so a test can predict them, and the returned manufacturer keeps the whole tree alive.
 */
#pragma once

#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ProjectSchema/Uuid.h"

#include <QColor>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// Catalogue trees built in memory, for the tests of the change dialog and the change flow.
namespace ImplantCatalogTest {

// What a test may vary about an implant. Each field but the product number has a usable default,
// so a test names just the values it is about.
struct ImplantSpec
{
    std::string productNumber;
    double catalogLength = 10.0;
    bool safeCompatible = false;
    // An implant without a mesh link cannot enter a planning.
    QString meshUrl = QStringLiteral("https://files.example/implant.wqm");
    QString previewUrl = QStringLiteral("https://files.example/implant.png");
    double totalLength = 11.0;
    double occlusalDiameter = 4.0;
    // Generated anew for each spec made from the defaults; copying a spec copies its id as well,
    // and the two implants then share it.
    std::string id = vantorel::Uuid::Generate().GetValue();
};

// Turns a spec into an implant whose link and shape agree with each other; maker, colour and
// collar length are fixed, as a spec does not describe them.
inline std::shared_ptr<ImplantCatalog::ImplantData> makeImplant(const ImplantSpec& spec,
                                                                const std::string& productLine = "Line",
                                                                const std::string& manufacturerId = std::string())
{
    vantorel::ImplantLibraryModel library;
    library.Id = vantorel::Uuid(spec.id);
    library.ManufacturerId = vantorel::Uuid(manufacturerId);
    library.Manufacturer = "Maker";
    library.ProductLine = productLine;
    library.ProductNumber = spec.productNumber;
    library.CatalogLength = spec.catalogLength;
    library.CollarLength = 1.0;
    vantorel::ScrewParametricModel shape;
    // Keeps the tip narrower than the top whatever the spec says: 4.0 gives 3.2.
    shape.ApicalDiameter = spec.occlusalDiameter * 0.8;
    shape.OcclusalDiameter = spec.occlusalDiameter;
    shape.TotalLength = spec.totalLength;
    // One part spanning the full length. Without a part the implant would not count as changeable,
    // even with a mesh link.
    vantorel::ScrewParametricModel::Part part;
    part.ApicalDiameter = shape.ApicalDiameter;
    part.OcclusalDiameter = shape.OcclusalDiameter;
    part.Length = spec.totalLength;
    shape.Parts.push_back(part);
    return std::make_shared<ImplantCatalog::ImplantData>(library, shape, QColor(30, 140, 220),
                                                         ImplantCatalog::ImplantData::Straight, spec.meshUrl,
                                                         spec.previewUrl, spec.safeCompatible);
}

// Groups named "G0", "G1", … with the given implants.
inline std::shared_ptr<ImplantCatalog::Manufacturer>
makeManufacturer(const std::vector<std::vector<ImplantSpec>>& groups, const QString& productLineName = "Line",
                 const QString& manufacturerId = QStringLiteral("6b1d3a52-3f0c-4c7e-9a4e-1d2b3c4d5e6f"))
{
    auto manufacturer = std::make_shared<ImplantCatalog::Manufacturer>(manufacturerId, QStringLiteral("Maker"),
                                                                       vantorel::Version(1, 0, 0, 0));
    auto productLine = std::make_shared<ImplantCatalog::ProductLine>(productLineName);
    for (std::size_t position = 0; position < groups.size(); ++position) {
        // The diameter grows with the position, G0 3.0, G1 4.0, G2 5.0, so the groups are already
        // in sorted order and a sort by diameter would leave their indexes alone.
        auto group = std::make_shared<ImplantCatalog::ImplantsGroup>(QStringLiteral("G%1").arg(position),
                                                                     3.0 + static_cast<double>(position),
                                                                     ImplantCatalog::ImplantData::Straight);
        for (const ImplantSpec& spec : groups[position])
            group->addImplant(makeImplant(spec, productLineName.toStdString(), manufacturerId.toStdString()));
        productLine->addImplantsGroup(group);
    }
    // Set after the groups are filled, so a listener to the change would find the complete product
    // line.
    manufacturer->setProductLine(productLine);
    return manufacturer;
}

// A group of n implants numbered "P1" … "Pn", lengths 8, 9, 10, ….
inline std::vector<ImplantSpec> numberedImplants(int count, bool safeCompatible = false)
{
    std::vector<ImplantSpec> implants;
    for (int n = 1; n <= count; ++n) {
        ImplantSpec spec;
        spec.productNumber = "P" + std::to_string(n);
        spec.catalogLength = 7.0 + n;
        spec.safeCompatible = safeCompatible;
        implants.push_back(spec);
    }
    return implants;
}

} // namespace ImplantCatalogTest
