/*
 * Tests a cache that listens to a document's index and records, as "true" or "false" text in the
 * document's own cache, whether the guide that last entered has safe tubes alone. Each test builds
 * a fresh document, attaches the cache, lets items enter the index and then reads the recorded
 * text back, or reads it through the cache's own queries. The order matters: text already stored
 * is set directly under the key, and where recording is tested the cache must exist before the
 * guides enter.
 */
#include "ImplantCatalog/Internal/VantorelGuideCache.h"

#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ImplantCatalog::Internal::VantorelGuideCache;
using TubeType = vantorel::Tube::TubeType;

// The tests read and write the document's cache directly under this key, so it has to match the
// one the tested class uses.
const QString Key = QStringLiteral("GuideSafeCompatible");

// A guide with one tube per type, in order; the tubes are kept alive by the returned holder.
struct Guide
{
    std::shared_ptr<Model::Dom::VantorelGuide> guide;
    std::vector<std::shared_ptr<Model::Dom::Tube>> tubes;
};

// The link is made from the tube's side with setVantorelGuide. The caller has to keep the returned
// holder for as long as the tubes should count.
Guide makeGuide(const std::vector<TubeType>& types)
{
    Guide made;
    auto data = std::make_shared<vantorel::VantorelGuide>();
    data->Id = vantorel::Uuid::Generate();
    made.guide = std::make_shared<Model::Dom::VantorelGuide>(data);
    for (TubeType type : types) {
        auto tubeData = std::make_shared<vantorel::Tube>();
        tubeData->Id = vantorel::Uuid::Generate();
        tubeData->Type = type;
        auto tube = std::make_shared<Model::Dom::Tube>(tubeData);
        tube->setVantorelGuide(made.guide);
        made.tubes.push_back(tube);
    }
    return made;
}

TEST(VantorelGuideCache, EachGuideThatEntersTheIndexRecordsWhetherAllItsTubesAreSafe)
{
    struct Case
    {
        const char* what;
        QString stored; // before the guides enter
        std::vector<std::vector<TubeType>> guides;
        QString expected;
    };
    // The inner braces are guides: {{}} is one guide without tubes, not an empty list of guides.
    const std::vector<Case> cases = {
        {"three safe tubes", {}, {{TubeType::Safe, TubeType::Safe, TubeType::Safe}}, "true"},
        {"a regular second tube", {}, {{TubeType::Safe, TubeType::Regular, TubeType::Safe}}, "false"},
        {"a fixation tube alone", {}, {{TubeType::Fixation}}, "false"},
        {"a dummy tube alone", {}, {{TubeType::Dummy}}, "false"},
        {"no tubes write nothing", {}, {{}}, ""},
        {"no tubes keep a stored true", "true", {{}}, "true"},
        {"the second guide, with a regular tube, decides", {}, {{TubeType::Safe}, {TubeType::Regular}}, "false"},
        {"a safe guide overwrites a stored false", "false", {{TubeType::Safe}}, "true"},
    };
    for (const Case& c : cases) {
        Model::Document document;
        // An empty text means that no entry is written at all, so these cases start from a missing
        // key.
        if (!c.stored.isEmpty())
            document.getCache().setValue(Key, c.stored);
        VantorelGuideCache cache(&document, nullptr);
        std::vector<Guide> guides;
        for (const auto& types : c.guides) {
            // Guides stay in the vector until the check below, so their tubes are still alive when
            // the index reports them.
            guides.push_back(makeGuide(types));
            document.getIndex().add(guides.back().guide);
        }
        EXPECT_EQ(document.getCache().getValue(Key), c.expected) << c.what;
    }
}

TEST(VantorelGuideCache, TubesThatAreGoneArePassedOver)
{
    Model::Document document;
    VantorelGuideCache cache(&document, nullptr);
    Guide guide = makeGuide({TubeType::Regular, TubeType::Safe});
    // Drops the regular tube before the guide enters. Only the safe one is left to judge, so
    // "true" is expected where both tubes together would give "false".
    guide.tubes[0].reset();
    document.getIndex().add(guide.guide);
    EXPECT_EQ(document.getCache().getValue(Key), QStringLiteral("true"));
}

TEST(VantorelGuideCache, OtherItemsAreIgnored)
{
    Model::Document document;
    VantorelGuideCache cache(&document, nullptr);
    auto data = std::make_shared<vantorel::Implant>();
    data->Id = vantorel::Uuid::Generate();
    document.getIndex().add(std::make_shared<Model::Dom::Implant>(data));
    EXPECT_FALSE(cache.isSafeCompatible().has_value());
    // Beyond the missing answer, nothing may have been written under another key either.
    EXPECT_TRUE(document.getCache().getData().empty());
}

TEST(VantorelGuideCache, ReadingAndRemovalFollowTheRecordedTextAndTheGuidesInTheIndex)
{
    struct Case
    {
        const char* what;
        QString stored;
        bool guideInIndex;
        bool present;
        bool value;
        bool removed;
    };
    // Removed means that a text is recorded but no guide is in the index; whether that text is
    // true or false plays no part.
    const Case cases[] = {
        {"nothing recorded, no guide", {}, false, false, false, false},
        {"recorded true, guide deleted", "true", false, true, true, true},
        {"recorded false, guide deleted", "false", false, true, false, true},
        {"capitals read as false", "TRUE", false, true, false, true},
        {"any other text reads as false", "yes", false, true, false, true},
        {"recorded true, guide present", "true", true, true, true, false},
        {"nothing recorded, guide present", {}, true, false, false, false},
    };
    for (const Case& c : cases) {
        Model::Document document;
        // A guide without tubes records nothing by itself, so the stored column alone decides what
        // is read.
        Guide guide = makeGuide({});
        if (c.guideInIndex)
            document.getIndex().add(guide.guide);
        VantorelGuideCache cache(&document, nullptr);
        if (!c.stored.isEmpty())
            document.getCache().setValue(Key, c.stored);
        const vek::optional<bool> answer = cache.isSafeCompatible();
        EXPECT_EQ(answer.has_value(), c.present) << c.what;
        // A missing answer already fails the check above if one was expected; it must not be
        // dereferenced.
        if (answer) {
            EXPECT_EQ(*answer, c.value) << c.what;
        }
        EXPECT_EQ(cache.isRemoved(), c.removed) << c.what;
    }
}

} // namespace
