/*
 * Checks the catalogue tree from the manufacturer down to the single implant: sort order, lookups,
 * signals and the Qt properties through which the tree is read by name. The trees are built in
 * memory, so no catalogue file or network is involved. Signals are counted with QSignalSpy, which
 * records just what is emitted after it is created; where a spy is set up therefore decides what
 * its count means. Lookups are given a position preset to an odd value, so that an unwanted write
 * shows.
 */
#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ImplantCatalog::ImplantData;
using ImplantCatalog::ImplantsGroup;
using ImplantCatalog::Manufacturer;
using ImplantCatalog::ProductLine;

// Written in lower case without braces, which is the form the lookup test expects back whichever
// spelling it asks with.
const char* const StoredId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Sets just the values that sorting, lookup and isChangeable() depend on; colour, shape and the
// rest are fixed. The default arguments give an implant with neither mesh link nor parts, which is
// enough for the sorting and lookup tests.
std::shared_ptr<ImplantData> makeImplant(const std::string& id, double catalogLength, double totalLength,
                                         const QString& meshUrl = QString(), int partCount = 0)
{
    vantorel::ImplantLibraryModel library;
    library.Id = vantorel::Uuid(id);
    library.CatalogLength = catalogLength;
    vantorel::ScrewParametricModel parametric;
    parametric.TotalLength = totalLength;
    // The parts stay default-constructed, because the tests that use them depend on their number
    // and not on their dimensions.
    parametric.Parts.resize(static_cast<std::size_t>(partCount));
    return std::make_shared<ImplantData>(library, parametric, QColor(1, 2, 3), ImplantData::Straight, meshUrl,
                                         QString(), false);
}

// Copies the names in their current order, so that one comparison covers the whole sequence and a
// failure prints it.
std::vector<QString> groupNames(const ProductLine& productLine)
{
    std::vector<QString> names;
    for (const auto& group : productLine.getImplantsGroups())
        names.push_back(group->getName());
    return names;
}

// The groups go in as wide, tapered, straight, beta, Zeta. The two of diameter 3.5 come first,
// with Straight before Tapered; the other three tie on diameter and shape, so the names decide,
// and "Z" sorts before "b" by code unit.
TEST(CatalogueModel, GroupsSortByDiameterThenShapeThenNameWithCapitalsFirst)
{
    ProductLine productLine(QStringLiteral("Alpha"));
    productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("wide", 4.0, ImplantData::Straight));
    productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("tapered", 3.5, ImplantData::Tapered));
    productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("straight", 3.5, ImplantData::Straight));
    // Equal up to rounding counts as the same diameter, so the name decides.
    productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("beta", 4.0 + 1e-14, ImplantData::Straight));
    productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("Zeta", 4.0, ImplantData::Straight));
    // Created after the groups are added, so the count covers the sort alone: reordering must not
    // look like an addition.
    QSignalSpy added(&productLine, &ProductLine::implantsGroupAdded);

    productLine.sortGroups();

    EXPECT_EQ((std::vector<QString>{"straight", "tapered", "Zeta", "beta", "wide"}), groupNames(productLine));
    EXPECT_EQ(0, added.count());
}

// The two implants of catalogue length 8 come before the one of length 10 and are ordered by total
// length, 9 before 9.5. They are added in the reverse of the expected order, so a sort that did
// nothing would fail.
TEST(CatalogueModel, ImplantsSortByCatalogueLengthThenTotalLength)
{
    ImplantsGroup group(QStringLiteral("g"), 4.0, ImplantData::Tapered);
    group.addImplant(makeImplant("10000000-0000-0000-0000-000000000001", 10, 11));
    group.addImplant(makeImplant("10000000-0000-0000-0000-000000000002", 8, 9.5));
    group.addImplant(makeImplant("10000000-0000-0000-0000-000000000003", 8, 9));

    group.sortImplants();

    std::vector<double> order;
    for (const auto& implant : group.getImplants())
        order.push_back(implant->getScrewParametricModel().TotalLength);
    EXPECT_EQ((std::vector<double>{9, 9.5, 11}), order);
}

// The wanted implant is stored second, so a correct position is 1 and cannot be mistaken for a
// zero left by default.
TEST(CatalogueModel, FindImplantNormalisesTheIdAndLeavesThePositionAloneWhenNothingMatches)
{
    ImplantsGroup group(QStringLiteral("g"), 4.0, ImplantData::Tapered);
    group.addImplant(makeImplant("20000000-0000-0000-0000-000000000000", 8, 9));
    group.addImplant(makeImplant(StoredId, 10, 11));

    const QString stored = QString::fromLatin1(StoredId);
    // Plain, upper case and in braces: three spellings of one id, which must lead to the same
    // implant.
    for (const QString& asked : {stored, stored.toUpper(), QLatin1Char('{') + stored + QLatin1Char('}')}) {
        // Neither a valid index nor the usual -1, so a lookup that writes a position without a
        // match would be noticed.
        int position = -7;
        const auto found = group.findImplant(asked, &position);
        ASSERT_TRUE(found) << asked.toStdString();
        EXPECT_EQ(StoredId, found->getImplantLibraryModel().Id.GetValue());
        EXPECT_EQ(1, position);
    }
    int position = -7;
    EXPECT_FALSE(group.findImplant(QStringLiteral("30000000-0000-0000-0000-000000000000"), &position));
    EXPECT_EQ(-7, position);
    // The position is optional; a null pointer must not keep the implant from being found.
    EXPECT_TRUE(group.findImplant(stored, nullptr));
}

// "alpha 4s" differs from the stored "Alpha 4S" in case alone and must not match. The failed
// lookup leaves the preset 9 in place, then the exact name overwrites it with 1.
TEST(CatalogueModel, FindImplantsGroupIsCaseSensitiveAndLeavesThePositionAlone)
{
    ProductLine productLine(QStringLiteral("Alpha"));
    productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("Alpha 3.5S", 3.5, ImplantData::Straight));
    productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("Alpha 4S", 4.0, ImplantData::Straight));

    int position = 9;
    EXPECT_FALSE(productLine.findImplantsGroup(QStringLiteral("alpha 4s"), &position));
    EXPECT_EQ(9, position);
    const auto found = productLine.findImplantsGroup(QStringLiteral("Alpha 4S"), &position);
    ASSERT_TRUE(found);
    EXPECT_EQ(1, position);
    EXPECT_TRUE(productLine.findImplantsGroup(QStringLiteral("Alpha 4S"), nullptr));
}

// Both levels of the tree follow the same contract: a null child returns -1 and emits nothing, and
// a real child returns the position that the signal carries as its first argument.
TEST(CatalogueModel, NullAddsAreRefusedWithoutSignalAndRealOnesReportTheirPosition)
{
    ImplantsGroup group(QStringLiteral("g"), 4.0, ImplantData::Tapered);
    QSignalSpy implantAdded(&group, &ImplantsGroup::implantAdded);
    EXPECT_EQ(-1, group.addImplant(nullptr));
    EXPECT_EQ(0, implantAdded.count());
    EXPECT_EQ(0, group.addImplant(makeImplant(StoredId, 8, 9)));
    ASSERT_EQ(1, implantAdded.count());
    EXPECT_EQ(0, implantAdded.at(0).at(0).toInt());
    // The same id a second time is appended like any other implant and gets position 1; adding
    // does not look for duplicates.
    EXPECT_EQ(1, group.addImplant(makeImplant(StoredId, 8, 9)));
    EXPECT_EQ(1, implantAdded.at(1).at(0).toInt());

    ProductLine productLine(QStringLiteral("Alpha"));
    QSignalSpy groupAdded(&productLine, &ProductLine::implantsGroupAdded);
    EXPECT_EQ(-1, productLine.addImplantsGroup(nullptr));
    EXPECT_EQ(0, groupAdded.count());
    EXPECT_EQ(0, productLine.addImplantsGroup(std::make_shared<ImplantsGroup>("g", 4.0, ImplantData::Straight)));
    ASSERT_EQ(1, groupAdded.count());
    EXPECT_EQ(0, groupAdded.at(0).at(0).toInt());
}

// The three cases are link and part, link without part, and parts without link; just the first may
// be changeable.
TEST(CatalogueModel, ChangeableNeedsBothAMeshLinkAndAPart)
{
    const QString mesh = QStringLiteral("https://files.example/a.wqm");
    EXPECT_TRUE(makeImplant(StoredId, 8, 9, mesh, 1)->isChangeable());
    EXPECT_FALSE(makeImplant(StoredId, 8, 9, mesh, 0)->isChangeable());
    EXPECT_FALSE(makeImplant(StoredId, 8, 9, QString(), 2)->isChangeable());
}

// Reads the values by property name, as a caller without the C++ type would, so renaming a
// property breaks this test. The numbers differ from one another, which exposes a property wired
// to the wrong field.
TEST(CatalogueModel, ImplantPropertiesGiveTheCatalogueValues)
{
    vantorel::ImplantLibraryModel library;
    library.Id = vantorel::Uuid(StoredId);
    library.ManufacturerId = vantorel::Uuid("40000000-0000-0000-0000-00000000000a");
    library.ManufacturerVersion = vantorel::Version(1, 2, 3, 4);
    library.Manufacturer = "Maker";
    library.ProductLine = "Alpha";
    library.ProductNumber = "A-4.0x10";
    library.CatalogLength = 10;
    library.CollarLength = 1.5;
    library.OnePiece = true;
    vantorel::ScrewParametricModel parametric;
    parametric.ApicalDiameter = 3.2;
    parametric.OcclusalDiameter = 4.0;
    parametric.TotalLength = 11.5;
    // QColor takes red, green, blue, alpha, whereas the property's text puts alpha first: (0x0a,
    // 0xb0, 0xff, 0x80) becomes "#800ab0ff". One link holds a plain space and the other "%20";
    // both are expected back with a plain space.
    ImplantData implant(library, parametric, QColor(0x0a, 0xb0, 0xff, 0x80), ImplantData::Straight,
                        QStringLiteral("https://files.example/mesh a.wqm"),
                        QStringLiteral("https://files.example/p%20b.png"), true);

    EXPECT_EQ(QString::fromLatin1(StoredId), implant.property("id").toString());
    EXPECT_EQ("A-4.0x10", implant.property("name").toString());
    EXPECT_EQ("Alpha", implant.property("product_line_name").toString());
    EXPECT_EQ("Maker", implant.property("manufacturer_name").toString());
    EXPECT_EQ("40000000-0000-0000-0000-00000000000a", implant.property("manufacturer_id").toString());
    EXPECT_EQ("1.2.3.4", implant.property("manufacturer_version").toString());
    EXPECT_DOUBLE_EQ(10, implant.property("catalog_length").toDouble());
    EXPECT_DOUBLE_EQ(1.5, implant.property("collar_length").toDouble());
    EXPECT_DOUBLE_EQ(11.5, implant.property("total_length").toDouble());
    EXPECT_DOUBLE_EQ(3.2, implant.property("apical_diameter").toDouble());
    EXPECT_DOUBLE_EQ(4.0, implant.property("occlusal_diameter").toDouble());
    EXPECT_TRUE(implant.property("is_one_piece").toBool());
    EXPECT_EQ("#800ab0ff", implant.property("color").toString());
    EXPECT_EQ("Straight", implant.property("shape_type").toString());
    EXPECT_EQ("https://files.example/mesh a.wqm", implant.property("mesh_file_url").toString());
    EXPECT_EQ("https://files.example/p b.png", implant.property("preview_file_url").toString());

    EXPECT_TRUE(implant.property("is_safe_compatible").toBool());
    // setProperty() returns true just for a declared, writable property, so the result itself
    // shows that the flag can be written, and further down that the colour cannot.
    EXPECT_TRUE(implant.setProperty("is_safe_compatible", false));
    EXPECT_FALSE(implant.isSafeCompatible());
    EXPECT_FALSE(implant.setProperty("color", QStringLiteral("#ffffffff")));

    // The version is optional; without one the property must give an empty text, which the loop
    // below checks for each shape.
    library.ManufacturerVersion.reset();
    const struct
    {
        int shape;
        // 7 and -1 lie outside the named shapes and still read as "Tapered", so the conversion
        // must have a fallback and not fail on an unknown number.
        const char* text;
    } shapes[] = {{0, "Unspecified"}, {1, "Straight"}, {2, "Tapered"}, {7, "Tapered"}, {-1, "Tapered"}};
    for (const auto& shape : shapes) {
        ImplantData other(library, parametric, QColor(), static_cast<ImplantData::ShapeType>(shape.shape), QString(),
                          QString(), false);
        EXPECT_EQ(shape.text, other.property("shape_type").toString()) << shape.shape;
        EXPECT_TRUE(other.property("manufacturer_version").toString().isEmpty());
    }
}

// Follows the object pointers from manufacturer to implant and compares addresses, so the
// properties must hand out the objects themselves and not copies.
TEST(CatalogueModel, TreePropertiesListTheChildObjectsInOrder)
{
    auto productLine = std::make_shared<ProductLine>(QStringLiteral("Alpha"));
    auto group = std::make_shared<ImplantsGroup>(QStringLiteral("g"), 4.0, ImplantData::Tapered);
    const auto implant = makeImplant(StoredId, 8, 9);
    group->addImplant(implant);
    productLine->addImplantsGroup(group);
    Manufacturer manufacturer(QStringLiteral("m-id"), QStringLiteral("Maker"), vantorel::Version(1, 0, 0, 0));

    // Before setProductLine() the property holds a null pointer; a reader of the tree has to
    // expect that.
    EXPECT_EQ(nullptr, manufacturer.property("product_line").value<QObject*>());
    manufacturer.setProductLine(productLine);
    EXPECT_EQ(productLine.get(), manufacturer.property("product_line").value<QObject*>());
    EXPECT_EQ(QObjectList{group.get()}, productLine->property("groups").value<QObjectList>());
    EXPECT_EQ(QObjectList{implant.get()}, group->property("implants").value<QObjectList>());

    // The setters for the names of manufacturer and product line are private, so the property
    // system is the way in from outside the class.
    EXPECT_TRUE(manufacturer.setProperty("name", QStringLiteral("Other")));
    EXPECT_EQ("Other", manufacturer.getName());
    EXPECT_TRUE(productLine->setProperty("name", QStringLiteral("Beta")));
    EXPECT_EQ("Beta", productLine->getName());
    EXPECT_TRUE(group->setProperty("name", QStringLiteral("h")));
    EXPECT_EQ("h", group->getName());
}

// The setters do not compare old with new, so two identical calls give two signals. A listener
// must therefore cope with a change that changed nothing.
TEST(CatalogueModel, SettersSignalEvenForTheSameValue)
{
    Manufacturer manufacturer(QStringLiteral("m-id"), QStringLiteral("Maker"), vantorel::Version(1, 0, 0, 0));
    auto productLine = std::make_shared<ProductLine>(QStringLiteral("Alpha"));
    QSignalSpy productLineChanged(&manufacturer, &Manufacturer::productLineChanged);
    manufacturer.setProductLine(productLine);
    manufacturer.setProductLine(productLine);
    EXPECT_EQ(2, productLineChanged.count());

    ImplantsGroup group(QStringLiteral("g"), 4.0, ImplantData::Tapered);
    QSignalSpy imageChanged(&group, &ImplantsGroup::imageChanged);
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    group.setImage(picture);
    group.setImage(picture);
    EXPECT_EQ(2, imageChanged.count());
    EXPECT_EQ(QSize(4, 4), group.getImage().size());
}

} // namespace
