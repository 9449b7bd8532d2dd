/*
 * Loads a sample planning into a document, lets a detector take it in through reload, and counts
 * by class which items then carry zones. The detector lives in an inner scope, so it is gone
 * before the document is closed and leaves the objects pool.
 */
#include "Clearance/CollisionsDetector.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <map>

namespace ClearanceTest {
namespace {

// The small generated sample, loaded into the model as the application loads a planning: every implant, fixation
// screw and nerve gets its zones, and nothing else does.
TEST(SampleIntegration, ReloadGivesZonesToTheScrewsAndNervesOnly)
{
    TestSupport::TempDir folder("clearance-sample");
    const std::filesystem::path copy = folder.file("planning.vantorel");
    // Loading works on a copy in a temporary folder, which leaves the sample itself as it is.
    std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);

    Model::Document document;
    auto& pool = Core::ObjectsPool::getInstance();
    pool.add(&document, QString::fromLatin1(Model::Document::staticMetaObject.className()), false);
    auto progress = std::make_shared<Core::Progress>(true);
    ASSERT_TRUE(Loading::load(QString::fromStdString(copy.string()), document, progress));

    const auto index = std::make_shared<Clearance::CollisionsIndex>();
    {
        Clearance::CollisionsDetector detector(index);
        // The document was filled before the detector existed, so its content has to be taken in
        // explicitly.
        detector.reload();

        std::map<std::string, int> withZones;
        std::map<std::string, int> without;
        for (const std::shared_ptr<Model::Item>& item : document.getIndex()) {
            const bool zoned =
                item->getAttachedObject<Clearance::SafetyZonesProvider>("Clearance::SafetyZonesProvider") != nullptr;
            (zoned ? withZones : without)[item->getClassName()] += 1;
        }
        EXPECT_EQ(3, withZones["Model::Dom::Implant"]);
        EXPECT_EQ(1, withZones["Model::Dom::FixationScrew"]);
        EXPECT_EQ(2, withZones["Model::Dom::Nerve"]);
        // operator[] adds missing keys, so the three lookups above guarantee three entries; a size
        // of 3 then means that no other class got zones.
        EXPECT_EQ(3u, withZones.size());
        EXPECT_EQ(0,
                  without["Model::Dom::Implant"] + without["Model::Dom::FixationScrew"] + without["Model::Dom::Nerve"]);
        EXPECT_FALSE(without.empty());
    }
    document.setClosing();
    document.setClosed();
    // The document is a local variable, so the pool must let go of its address before it is
    // destroyed.
    pool.erase(&document);
}

} // namespace
} // namespace ClearanceTest
