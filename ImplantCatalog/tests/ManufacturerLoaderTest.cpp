/*
 * Checks how a manufacturer tree is built from a product-line JSON file, and what is logged when
 * that fails. Each test writes a document into a temporary folder, points a ManufacturerLoader at
 * it with a manufacturer id and a product line name, calls load(), then inspects getManufacturer()
 * and the captured log. Most document variants are rows of one table, made by small edit functions
 * applied to a valid two-implant document. The remaining tests cover missing arguments, unreadable
 * files, a second load on the same loader and loading on another thread.
 */
#include "ImplantCatalog/Internal/ManufacturerLoader.h"

#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QFile>
#include <QThread>

#include <log4cplus/loglevel.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using ImplantCatalog::ImplantData;
using ImplantCatalog::Manufacturer;
using ImplantCatalog::Internal::ManufacturerLoader;
using namespace ImplantCatalogTest;

using Edit = std::function<void(QJsonObject& manufacturer, QJsonArray& implants)>;

// The standard document with two implants, changed by the edit.
QJsonObject editedDocument(const Edit& edit)
{
    // Qt's JSON classes are values, so every toObject() and toArray() below yields a separate
    // copy. A change reaches the root only if each level is inserted back into its parent, from
    // the implants up to the manufacturer.
    QJsonObject root = document(QStringLiteral("Alpha"), QJsonArray{implant(1), implant(2)});
    QJsonObject manufacturer = root.value("Manufacturer").toObject();
    QJsonArray productLines = manufacturer.value("ProductLines").toArray();
    QJsonObject productLine = productLines.at(0).toObject();
    QJsonArray implants = productLine.value("Implants").toArray();
    // Kept to detect what the edit touched. If it replaced "ProductLines", writing the implants
    // back would overwrite that replacement, so the implants array is then ignored.
    const QJsonValue before = manufacturer.value("ProductLines");
    edit(manufacturer, implants);
    // An edit of the product lines themselves stands as it is.
    if (manufacturer.value("ProductLines") == before) {
        productLine.insert("Implants", implants);
        manufacturer.insert("ProductLines", QJsonArray{productLine});
    }
    root.insert("Manufacturer", manufacturer);
    return root;
}

// Sets one key of implant n (0-based) of the document.
Edit implantTag(int index, const QString& key, const QJsonValue& value)
{
    // Captures by copy, because the returned function runs long after the arguments of this call
    // are gone. The index must exist in the document: 0 is implantId(1) and 1 is implantId(2).
    return [=](QJsonObject&, QJsonArray& implants) {
        QJsonObject changed = implants.at(index).toObject();
        // QJsonValue::Undefined stands for "no such key", which lets one helper build both the
        // wrong-value rows and the missing-key rows.
        if (value.isUndefined())
            changed.remove(key);
        else
            changed.insert(key, value);
        implants.replace(index, changed);
    };
}

// Changes one part of the version and keeps the others. Setting "Major" to 2.9 leaves Minor 1,
// Fixed 4 and Build 15 as the standard document has them.
Edit versionPart(const QString& key, const QJsonValue& value)
{
    return [=](QJsonObject& manufacturer, QJsonArray&) {
        QJsonObject version = manufacturer.value("Version").toObject();
        version.insert(key, value);
        manufacturer.insert("Version", version);
    };
}

// Picks the warnings whose text begins with the loader's prefix, in the order they were logged.
// Lines of other levels or with another prefix are dropped, so they cannot disturb the exact
// comparisons in the tests.
std::vector<std::string> loaderWarnings(const TestSupport::LogCapture4cplus& log)
{
    std::vector<std::string> warnings;
    for (const auto& line : log.lines())
        if (line.level == log4cplus::WARN_LOG_LEVEL && line.message.rfind("ManufacturerLoader: ", 0) == 0)
            warnings.push_back(line.message);
    return warnings;
}

// The implant of the document's first element, wherever it was grouped.
const ImplantData& firstImplant(const Manufacturer& manufacturer)
{
    // Searches all groups, since an edit of the diameter, shape or group name moves the implant to
    // another group. The returned reference points into the manufacturer's tree and must not be
    // used after that tree is gone.
    for (const auto& group : manufacturer.getProductLine()->getImplantsGroups())
        if (const auto found = group->findImplant(implantId(1)))
            return *found;
    // A function returning a reference has no value to give back on failure, so it throws, and
    // GoogleTest reports the exception as a failure of the running test.
    throw std::runtime_error("implant 1 not loaded");
}

// Keeps the order in which the product line lists its groups, because the tests compare that order
// as well as the names.
std::vector<QString> groupNames(const Manufacturer& manufacturer)
{
    std::vector<QString> names;
    for (const auto& group : manufacturer.getProductLine()->getImplantsGroups())
        names.push_back(group->getName());
    return names;
}

// GoogleTest builds a new fixture for each test, so every test gets its own folder and no file
// carries over from one test to the next.
class ManufacturerLoaderTest : public testing::Test
{
protected:
    // Every call writes the same file name and truncates it, so a later call replaces the earlier
    // document under an unchanged path. The local QFile closes when the function returns, which
    // flushes the bytes before a loader opens the file.
    QString write(const QByteArray& bytes)
    {
        const QString path = QString::fromStdString(folder.file("Alpha.json").string());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    TestSupport::TempDir folder{"vek-implant-loader"};
};

// Table of documents with their expected outcome. A failing row must leave no manufacturer behind
// and log exactly its listed warnings, while a loading row must log none and pass its own check.
TEST_F(ManufacturerLoaderTest, DocumentsLoadWhollyOrNotAtAll)
{
    const struct Case
    {
        const char* name;
        Edit edit;
        bool loads;
        // The complete list in logging order. Failures often log twice, first for the tag at fault
        // and then for the step that gave up because of it, so both texts belong in the row.
        std::vector<std::string> warnings;
        // Runs only if a manufacturer was loaded, so rows that expect a failure pass nullptr.
        std::function<void(const Manufacturer&)> check;
        QJsonObject whole = {}; // the document itself, when the edit cannot make it
    } cases[] = {
        {"complete document",
         [](QJsonObject&, QJsonArray&) {},
         true,
         {},
         [](const Manufacturer& manufacturer) {
             EXPECT_EQ(QString::fromLatin1(ManufacturerId), manufacturer.getId());
             EXPECT_EQ("Maker", manufacturer.getName());
             // The text joins Major 3, Minor 1, Fixed 4 and Build 15 of the document in that
             // order.
             EXPECT_EQ("3.1.4.15", manufacturer.getVersion().ToString());
             const ImplantData& implant = firstImplant(manufacturer);
             const auto& library = implant.getImplantLibraryModel();
             EXPECT_EQ(implantId(1).toStdString(), library.Id.GetValue());
             EXPECT_EQ(ManufacturerId, library.ManufacturerId.GetValue());
             // Guards the dereference on the next line. An ASSERT inside this lambda leaves only
             // the lambda, so the remaining rows of the table still run.
             ASSERT_TRUE(library.ManufacturerVersion);
             EXPECT_EQ("3.1.4.15", library.ManufacturerVersion->ToString());
             EXPECT_EQ("Maker", library.Manufacturer);
             EXPECT_EQ("Alpha", library.ProductLine);
             EXPECT_EQ("A-1", library.ProductNumber);
             EXPECT_DOUBLE_EQ(10, library.CatalogLength);
             EXPECT_DOUBLE_EQ(1, library.CollarLength);
             // The standard implant says "TwoStage", which reads as not one-piece.
             EXPECT_FALSE(library.OnePiece);
             const auto& parametric = implant.getScrewParametricModel();
             EXPECT_DOUBLE_EQ(11, parametric.TotalLength);
             EXPECT_DOUBLE_EQ(4, parametric.OcclusalDiameter);
             EXPECT_DOUBLE_EQ(3.2, parametric.ApicalDiameter);
             ASSERT_EQ(1u, parametric.Parts.size());
             EXPECT_DOUBLE_EQ(11, parametric.Parts[0].Length);
             EXPECT_EQ(QColor(12, 200, 7), implant.getColor());
             EXPECT_EQ(ImplantData::Straight, implant.getShapeType());
             EXPECT_TRUE(implant.isSafeCompatible());
             EXPECT_EQ(QUrl("https://files.example/1.wqm"), implant.getMeshFileUrl());
             EXPECT_EQ(QUrl("https://files.example/1.png"), implant.getPreviewFileUrl());
             EXPECT_TRUE(implant.isChangeable());
         }},
        {"manufacturer as an array",
         [](QJsonObject&, QJsonArray&) {},
         false,
         {"ManufacturerLoader: cannot find Manufacturer object!"},
         nullptr,
         QJsonObject{{"Manufacturer", QJsonArray{1, 2}}}},
        {"manufacturer without a name",
         [](QJsonObject& manufacturer, QJsonArray&) { manufacturer.remove("Name"); },
         false,
         {"ManufacturerLoader: cannot find \"Name\"", "ManufacturerLoader: cannot find Name object!"},
         nullptr},
        {"version missing",
         [](QJsonObject& manufacturer, QJsonArray&) { manufacturer.remove("Version"); },
         false,
         {"ManufacturerLoader: cannot find \"Version\"", "ManufacturerLoader: cannot find Version object!"},
         nullptr},
        {"version part as a string",
         versionPart("Minor", "2"),
         false,
         {"ManufacturerLoader: : \"Minor\" tag contains invalid double value:2",
          "ManufacturerLoader: cannot find Version part object!"},
         nullptr},
        {"version parts truncated toward zero",
         [](QJsonObject& manufacturer, QJsonArray& implants) {
             // Both edits apply, since the second reads the version object the first one left.
             // Truncation turns 2.9 into 2 and -1.5 into -1, where rounding to nearest would give
             // 3 for the first and rounding down would give -2 for the second.
             versionPart("Major", 2.9)(manufacturer, implants);
             versionPart("Build", -1.5)(manufacturer, implants);
         },
         true,
         {},
         [](const Manufacturer& manufacturer) {
             EXPECT_EQ(2, manufacturer.getVersion().GetMajor());
             EXPECT_EQ(-1, manufacturer.getVersion().GetBuild());
         }},
        {"three product lines",
         [](QJsonObject& manufacturer, QJsonArray&) {
             // Only the line named "Alpha" is asked for. "Gamma" has no "Implants" key at all, and
             // the load is still expected to succeed without a warning.
             QJsonArray lines = manufacturer.value("ProductLines").toArray();
             lines.append(QJsonObject{{"Name", "Beta"}, {"Implants", QJsonArray{implant(5)}}});
             lines.append(QJsonObject{{"Name", "Gamma"}});
             manufacturer.insert("ProductLines", lines);
         },
         true,
         {},
         [](const Manufacturer& manufacturer) {
             EXPECT_EQ("Alpha", manufacturer.getProductLine()->getName());
             // Implants 1 and 2 share diameter 4.0 and the straight shape, so both fall into the
             // first group. Implant 5 belongs to "Beta" and must not appear there.
             EXPECT_TRUE(manufacturer.getProductLine()->getImplantsGroups().at(0)->findImplant(implantId(2)));
             EXPECT_FALSE(manufacturer.getProductLine()->getImplantsGroups().at(0)->findImplant(implantId(5)));
         }},
        {"no product lines",
         [](QJsonObject& manufacturer, QJsonArray&) { manufacturer.insert("ProductLines", QJsonArray()); },
         false,
         {"ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"product line without a name",
         [](QJsonObject& manufacturer, QJsonArray&) {
             // The empty name is reported first, then the search for "Alpha" finds nothing, and
             // finally the product line as a whole fails, which gives three warnings.
             manufacturer.insert("ProductLines", QJsonArray{QJsonObject{{"Name", ""}}});
         },
         false,
         {"ManufacturerLoader: \"Name\" object is empty", "ManufacturerLoader: cannot find product line: Alpha",
          "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"one stage written as OneStage",
         implantTag(0, "IsOnePiece", "OneStage"),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             EXPECT_TRUE(manufacturer.getProductLine()
                             ->getImplantsGroups()
                             .at(0)
                             ->findImplant(implantId(1))
                             ->getImplantLibraryModel()
                             .OnePiece);
         }},
        {"one stage written with a space",
         implantTag(0, "IsOnePiece", "one stage"),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             // Text other than the recognised spelling is no error: "one stage" with a space loads
             // silently as not one-piece. Only the empty text of the next row makes the load fail.
             EXPECT_FALSE(manufacturer.getProductLine()
                              ->getImplantsGroups()
                              .at(0)
                              ->findImplant(implantId(1))
                              ->getImplantLibraryModel()
                              .OnePiece);
         }},
        {"empty one-piece text",
         implantTag(1, "IsOnePiece", ""),
         false,
         {"ManufacturerLoader: \"IsOnePiece\" object is empty", "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"shape without IsStraight",
         implantTag(0, "IsStraight", QJsonValue::Undefined),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             // Implant 1 lost its shape and gets the suffix U, while implant 2 is still straight
             // and gets S. The same diameter therefore yields two groups, with the unspecified one
             // first.
             EXPECT_EQ((std::vector<QString>{"Alpha 4U", "Alpha 4S"}), groupNames(manufacturer));
             EXPECT_EQ(ImplantData::Unspecified, firstImplant(manufacturer).getShapeType());
         }},
        {"IsStraight as a string",
         implantTag(0, "IsStraight", "true"),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             // A string is not accepted as a boolean, yet it only leaves the shape unspecified. A
             // string in "CatalogLength", by contrast, fails the whole load.
             EXPECT_EQ(ImplantData::Unspecified, firstImplant(manufacturer).getShapeType());
         }},
        {"colour with blanks",
         implantTag(0, "Color", "12 200 7"),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             EXPECT_EQ(QColor(12, 200, 7), firstImplant(manufacturer).getColor());
         }},
        {"colour written as rgb()",
         implantTag(0, "Color", "rgb(12;200;7)"),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             EXPECT_EQ(QColor(12, 200, 7), firstImplant(manufacturer).getColor());
         }},
        {"colour channel above 255",
         implantTag(1, "Color", "255,255,256"),
         false,
         {"ManufacturerLoader: : \"Color\" tag contains invalid color value: 255,255,256",
          "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"colour of two channels",
         implantTag(0, "Color", "10,20"),
         false,
         {"ManufacturerLoader: : \"Color\" tag contains invalid color value: 10,20",
          "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"colour of four channels",
         implantTag(0, "Color", "10,20,30,40"),
         false,
         {"ManufacturerLoader: : \"Color\" tag contains invalid color value: 10,20,30,40",
          "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"colour as a number",
         implantTag(0, "Color", 1234),
         false,
         {"ManufacturerLoader: : \"Color\" tag contains invalid color value: ",
          "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"length as a string",
         implantTag(0, "CatalogLength", "10"),
         false,
         {"ManufacturerLoader: : \"CatalogLength\" tag contains invalid double value:10",
          "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"safe solutions missing",
         implantTag(0, "HasSafeSolutions", QJsonValue::Undefined),
         false,
         {"ManufacturerLoader: cannot find \"HasSafeSolutions\"", "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"part without a length",
         implantTag(0, "Parts", QJsonArray{QJsonObject{{"ApicalDiameter", 1}, {"OcclusalDiameter", 2}}}),
         false,
         {"ManufacturerLoader: cannot find \"Length\"", "ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"implant id that is no identifier",
         implantTag(1, "Uuid", "not-an-id"),
         false,
         {"ManufacturerLoader: failed to load product line!"},
         nullptr},
        {"implant id in braces and capitals",
         implantTag(0, "Uuid", "{" + implantId(1).toUpper() + "}"),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             // The braces of the document's text are gone from the stored id, and the lookup by
             // plain id in firstImplant() relies on that too.
             EXPECT_EQ(implantId(1).toStdString(), firstImplant(manufacturer).getImplantLibraryModel().Id.GetValue());
         }},
        {"two implants of one group name",
         [](QJsonObject& manufacturer, QJsonArray& implants) {
             implantTag(0, "GroupName", "Shared")(manufacturer, implants);
             implantTag(1, "GroupName", "Shared")(manufacturer, implants);
             implantTag(1, "OcclusalDiameter", 5.5)(manufacturer, implants);
         },
         true,
         {},
         [](const Manufacturer& manufacturer) {
             const auto& groups = manufacturer.getProductLine()->getImplantsGroups();
             ASSERT_EQ(1u, groups.size());
             EXPECT_EQ("Shared", groups[0]->getName());
             // The shared group reports 4.0, the first implant's diameter, although its second
             // implant has 5.5. An explicit group name thus keeps implants of different diameters
             // together.
             EXPECT_DOUBLE_EQ(4.0, groups[0]->getDiameter());
             EXPECT_EQ(2u, groups[0]->getImplants().size());
         }},
        {"generated group names",
         [](QJsonObject&, QJsonArray& implants) {
             implants = QJsonArray();
             // Read together with the diameters by index: implant 1 is 4.5 and straight (4.5S), 2
             // is 4.5 and not straight (4.5T), 3 is 4.5 without a shape (4.5U), 4 is 4.0 and
             // straight (4S).
             const QJsonValue straight[] = {true, false, QJsonValue::Undefined, true};
             const double diameters[] = {4.5, 4.5, 4.5, 4.0};
             for (int n = 0; n < 4; ++n) {
                 QJsonObject one = implant(n + 1);
                 one.insert("OcclusalDiameter", diameters[n]);
                 if (straight[n].isUndefined())
                     one.remove("IsStraight");
                 else
                     one.insert("IsStraight", straight[n]);
                 implants.append(one);
             }
         },
         true,
         {},
         [](const Manufacturer& manufacturer) {
             // The order is not that of the document. The smaller diameter comes first, and within
             // 4.5 the order is U, S, T, so implant 4 leads and implant 3 precedes implant 1.
             EXPECT_EQ((std::vector<QString>{"Alpha 4S", "Alpha 4.5U", "Alpha 4.5S", "Alpha 4.5T"}),
                       groupNames(manufacturer));
         }},
        {"no mesh link",
         implantTag(0, "CloudWqmFile", QJsonValue::Undefined),
         true,
         {},
         [](const Manufacturer& manufacturer) {
             EXPECT_TRUE(firstImplant(manufacturer).getMeshFileUrl().isEmpty());
             // The mesh link is optional for loading, but without it the implant no longer counts
             // as changeable.
             EXPECT_FALSE(firstImplant(manufacturer).isChangeable());
         }},
        {"empty implants",
         [](QJsonObject&, QJsonArray& implants) { implants = QJsonArray(); },
         true,
         {},
         [](const Manufacturer& manufacturer) {
             // An empty list is a valid product line with no groups, unlike an empty
             // "ProductLines" array, which fails.
             ASSERT_TRUE(manufacturer.getProductLine());
             EXPECT_TRUE(manufacturer.getProductLine()->getImplantsGroups().empty());
         }},
    };

    for (const Case& row : cases) {
        // Adds the row's name to any failure message below, as all rows share the same lines.
        SCOPED_TRACE(row.name);
        const QJsonObject root = row.whole.isEmpty() ? editedDocument(row.edit) : row.whole;
        const QString path = write(bytes(root));
        // A new capture for each row, started before the load, keeps the warnings of earlier rows
        // out of the comparison.
        TestSupport::LogCapture4cplus log;
        ManufacturerLoader loader(path, ManufacturerId, QStringLiteral("Alpha"));
        EXPECT_EQ(row.loads, loader.load());
        EXPECT_EQ(row.warnings, loaderWarnings(log));
        EXPECT_EQ(row.loads, loader.getManufacturer() != nullptr);
        if (row.check && loader.getManufacturer())
            row.check(*loader.getManufacturer());
    }
}

TEST_F(ManufacturerLoaderTest, MissingInputsFailWithoutReadingTheFile)
{
    // The file is valid and matches the product line, so the rows that pass its path can fail only
    // because of the id or product line they leave out.
    const QString path = write(bytes(document(QStringLiteral("Alpha"), QJsonArray{implant(1)})));
    const struct
    {
        QString path;
        QString id;
        QString productLine;
    } cases[] = {{QString(), ManufacturerId, "Alpha"}, {path, QString(), "Alpha"}, {path, ManufacturerId, QString()}};
    for (const auto& row : cases) {
        TestSupport::LogCapture4cplus log;
        ManufacturerLoader loader(row.path, row.id, row.productLine);
        EXPECT_FALSE(loader.load());
        EXPECT_FALSE(loader.getManufacturer());
        // A missing argument is refused silently, unlike a missing file, which logs a warning.
        EXPECT_TRUE(loaderWarnings(log).empty());
        EXPECT_FALSE(log.contains("loaded manufacturer"));
    }
}

TEST_F(ManufacturerLoaderTest, ManufacturerIdThatIsNoIdentifierFailsTheFirstImplant)
{
    const QString path = write(bytes(document(QStringLiteral("Alpha"), QJsonArray{implant(1)})));
    TestSupport::LogCapture4cplus log;
    // The id comes from the caller and is not part of the document, so a valid document still
    // fails once an implant needs it.
    ManufacturerLoader loader(path, QStringLiteral("../maker"), QStringLiteral("Alpha"));
    EXPECT_FALSE(loader.load());
    EXPECT_EQ(std::vector<std::string>{"ManufacturerLoader: failed to load product line!"}, loaderWarnings(log));

    // Without implants nothing asks for the id.
    const QString empty = write(bytes(document(QStringLiteral("Alpha"), QJsonArray())));
    ManufacturerLoader emptyLoader(empty, QStringLiteral("../maker"), QStringLiteral("Alpha"));
    EXPECT_TRUE(emptyLoader.load());
}

TEST_F(ManufacturerLoaderTest, UnreadableFilesFailWithTheirWarning)
{
    TestSupport::LogCapture4cplus log;
    ManufacturerLoader missing(QString::fromStdString(folder.file("none.json").string()), ManufacturerId, "Alpha");
    EXPECT_FALSE(missing.load());
    // ASSERT, because the next line indexes the first warning and must not run on an empty list.
    ASSERT_EQ(1u, loaderWarnings(log).size());
    // rfind with position 0 matches only at the start of the text, so the rest of the message is
    // left open.
    EXPECT_EQ(0u, loaderWarnings(log)[0].rfind("ManufacturerLoader: cannot open manufacturer file: ", 0));

    // Without this, the warning about the missing file would still be counted in the check for the
    // broken one.
    log.clear();
    ManufacturerLoader broken(write("{\"Manufacturer\": {"), ManufacturerId, "Alpha");
    EXPECT_FALSE(broken.load());
    ASSERT_EQ(1u, loaderWarnings(log).size());
    EXPECT_EQ(0u, loaderWarnings(log)[0].rfind("ManufacturerLoader: failed to parse JSON file, error: ", 0));
}

TEST_F(ManufacturerLoaderTest, FailedLoadDropsTheEarlierResult)
{
    const QString path = write(bytes(document(QStringLiteral("Alpha"), QJsonArray{implant(1)})));
    ManufacturerLoader loader(path, ManufacturerId, QStringLiteral("Alpha"));
    // Must succeed first, otherwise the null manufacturer at the end would prove nothing about
    // dropping an earlier result.
    ASSERT_TRUE(loader.load());
    // Overwrites the file the loader already points to. An empty array is valid JSON but holds no
    // manufacturer object, so the second load() has to fail after reading the file again.
    write("[]");
    EXPECT_FALSE(loader.load());
    EXPECT_FALSE(loader.getManufacturer());
}

// A QObject belongs to the thread that creates it, so a tree built on a worker would stay tied to
// a thread that has ended, where its queued signals are never delivered. The loader is constructed
// here and only load() runs on the worker, and the objects must end up in this thread.
TEST_F(ManufacturerLoaderTest, TreeLoadedOnAWorkerLivesInTheOwningThread)
{
    const QString path = write(bytes(document(QStringLiteral("Alpha"), QJsonArray{implant(1), implant(2)})));
    ManufacturerLoader loader(path, ManufacturerId, QStringLiteral("Alpha"));
    QThread* worker = nullptr;
    bool loaded = false;
    // A plain thread, whose join the thread sanitizer sees.
    std::thread loading([&loader, &worker, &loaded] {
        worker = QThread::currentThread();
        loaded = loader.load();
    });
    // After the join, worker and loaded can be read without a lock, since the other thread has
    // finished writing them.
    loading.join();
    ASSERT_TRUE(loaded);
    // Confirms that the load really ran elsewhere; otherwise the thread checks below would pass
    // trivially. The pointer is only compared, never dereferenced.
    ASSERT_NE(QThread::currentThread(), worker);

    const auto manufacturer = loader.getManufacturer();
    EXPECT_EQ(QThread::currentThread(), manufacturer->thread());
    EXPECT_EQ(QThread::currentThread(), manufacturer->getProductLine()->thread());
    // Every level is checked on its own, because moving a QObject to another thread takes along
    // only its QObject children, not objects it merely holds through pointers.
    for (const auto& group : manufacturer->getProductLine()->getImplantsGroups()) {
        EXPECT_EQ(QThread::currentThread(), group->thread());
        for (const auto& implant : group->getImplants())
            EXPECT_EQ(QThread::currentThread(), implant->thread());
    }
}

} // namespace
