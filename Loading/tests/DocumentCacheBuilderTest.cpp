/*
 * Checks when a cache stored as a property of the project is taken into the document's cache. The
 * property names a revision, and it counts only if that is the parent of the head. The fixture
 * makes two commits, sets the property, opens the project and runs the builder on a cache that
 * already has an entry. A cache that does not fit still lets the build succeed, with an info line;
 * a property that cannot be read makes it fail with a warning.
 */
#include "ProjectFixture.h"

#include "Loading/Builders/DocumentCacheBuilder.h"
#include "Loading/Builders/Registry.h"

#include "Model/DocumentCache.h"
#include "testsupport/LogCapture4cplus.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/MemoryFragmentStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using Loading::Builders::DocumentCacheBuilder;

namespace {

// Builds the stored form: an object with the revision's id under one key and the values under
// another. The keys come from Model::DocumentCache, so the test follows a change of their names.
std::string cacheProperty(const QString& revisionId, const QJsonObject& values)
{
    QJsonObject stored;
    stored.insert(Model::DocumentCache::getRevisionIdKey(), revisionId);
    stored.insert(Model::DocumentCache::getCacheKey(), values);
    return QJsonDocument(stored).toJson().toStdString();
}

const std::string kPropertyName = Model::DocumentCache::getPropertyName().toStdString();

class DocumentCacheBuilding : public testing::Test
{
protected:
    // Two revisions: the cache belongs to the head when it names the first one, the head's parent.
    void SetUp() override
    {
        firstRevisionId = QString::fromStdString(project.writer().commit().GetId().ToString());
        project.writer().addFragment("later", "later", "text/plain", false);
        headId = QString::fromStdString(project.writer().commit().GetId().ToString());
        // There before the build, so each test can tell merging from replacing: it has to survive
        // in both outcomes.
        cache.setValue("kept", "as it was");
    }

    // Sets the property after both commits, so the head stays the second revision whatever is
    // stored. Each call opens a new context but fills the same cache member.
    bool build(const std::string& stored)
    {
        project.writer().store()->SetProperty(kPropertyName, stored);
        auto context = project.open();
        return DocumentCacheBuilder::create(cache, context)->build();
    }

    // Filtered by the builder's name, since the capture already runs during set-up and while the
    // project is opened.
    std::vector<TestSupport::CapturedLogLine> cacheLines() const { return log.find("DocumentCacheBuilder"); }

    LoadingTest::ProjectFixture project;
    QString firstRevisionId;
    QString headId;
    Model::DocumentCache cache;
    TestSupport::LogCapture4cplus log;
};

TEST_F(DocumentCacheBuilding, RestoresTheCacheWrittenWithTheHead)
{
    QJsonObject values;
    values.insert("guide/safe", "true");
    // A number, where the cache holds strings: the key is restored with an empty value, as
    // expected below, and the load does not fail.
    values.insert("count", 3);
    ASSERT_TRUE(build(cacheProperty(firstRevisionId, values)));
    EXPECT_EQ(cache.getData(),
              (std::map<QString, QString>{{"count", ""}, {"guide/safe", "true"}, {"kept", "as it was"}}));
    EXPECT_TRUE(cacheLines().empty());
}

// Anything but a cache of the head's parent leaves the document's cache alone, with one info line.
TEST_F(DocumentCacheBuilding, IgnoresACacheThatIsNotTheHeads)
{
    QJsonObject values;
    values.insert("guide/safe", "true");
    // Among these are a cache that names the head itself instead of its parent, text that does not
    // parse, and valid JSON that is an array and no object.
    for (const std::string& stored :
         {std::string(), cacheProperty(headId, values), std::string("{not json"), std::string("[1, 2]")}) {
        SCOPED_TRACE(stored);
        // Drops the lines of the round before, so that the count of 1 below holds for each input
        // by itself.
        log.clear();
        EXPECT_TRUE(build(stored));
        EXPECT_EQ(cache.getData(), (std::map<QString, QString>{{"kept", "as it was"}}));
        const auto lines = cacheLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, "DocumentCacheBuilder: cannot load document cache");
        // The level of an info line: a cache that does not fit is no fault of the project.
        EXPECT_EQ(lines[0].level, 20000);
    }
}

TEST(DocumentCacheBuilder, HeadWithoutParentHasNoCache)
{
    auto context = std::make_shared<Loading::Context>();
    context->fragmentStore = vek::MemoryFragmentStore::Create();
    // Made directly on a memory store, without the fixture, whose two commits would give the head
    // a parent. The assertion below makes sure that this precondition holds.
    context->projectLog = std::make_unique<vek::ProjectLog>(
        vek::ProjectLog::OpenOrCreate(vek::FragmentBasedProjectRevisionStore::Create(context->fragmentStore)));
    ASSERT_FALSE(context->projectLog->GetHead().GetParentId());
    // The stored cache names no revision. That must not be taken as a match for a head that has no
    // parent.
    context->fragmentStore->SetProperty(kPropertyName, cacheProperty(QString(), QJsonObject()));
    Model::DocumentCache cache;
    TestSupport::LogCapture4cplus log;
    EXPECT_TRUE(DocumentCacheBuilder::create(cache, context)->build());
    EXPECT_TRUE(log.contains("DocumentCacheBuilder: cannot load document cache"));
}

// Works as a memory store except for reading properties, which throws as a damaged database would.
// This separates a failed read from a property that is merely unusable.
class UnreadableProperties : public vek::MemoryFragmentStore
{
public:
    std::string GetProperty(const std::string&, const std::string&) const override
    {
        throw std::runtime_error("database disk image is malformed");
    }
};

TEST(DocumentCacheBuilder, PropertyThatCannotBeReadFailsWithAWarning)
{
    auto context = std::make_shared<Loading::Context>();
    // No project log is set in this context: the failed read of the property is what has to end
    // the build.
    context->fragmentStore = std::make_shared<UnreadableProperties>();
    Model::DocumentCache cache;
    TestSupport::LogCapture4cplus log;
    // False here, while a cache that does not fit gives true: only a failure to read the store is
    // passed on to the caller.
    EXPECT_FALSE(DocumentCacheBuilder::create(cache, context)->build());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message,
              "DocumentCacheBuilder: cannot load document cache - database disk image is malformed");
    EXPECT_EQ(log.lines()[0].level, 30000);
}

} // namespace
