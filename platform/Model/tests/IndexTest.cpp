/*
 * Checks three containers of shared objects: a general index keyed on pointer identity, a document
 * index that signals what enters and leaves it, and an object index that follows the document
 * index. The general tests mostly hold a plain struct, since signals play no part there, and judge
 * the index by its return values, size and searches. The signal tests connect first, then make
 * changes and compare the recorded texts in order. An object index is built on a reference to a
 * document index, so the document index is declared before it and outlives it.
 */
#include "Model/Index.h"
#include "Model/DocumentIndex.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/ObjectIndex.h"

#include <gmock/gmock.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace {

using Model::Dom::FixationScrew;
using Model::Dom::Implant;
using Model::Dom::Nerve;
using testing::UnorderedElementsAre;

struct Value
{
    int number = 0;
};

TEST(Index, RefusesNullAndReportsOnlyChanges)
{
    Model::Index<Value> index;
    const auto value = std::make_shared<Value>();

    // Null is refused by both calls, so the size checked below counts real entries only.
    EXPECT_FALSE(index.add(nullptr));
    EXPECT_FALSE(index.remove(nullptr));
    EXPECT_TRUE(index.add(value));
    EXPECT_FALSE(index.add(value));
    EXPECT_EQ(index.size(), 1u);
    // The same call gives true and then false: the result says whether the index changed, not
    // whether the object is absent afterwards.
    EXPECT_TRUE(index.remove(value));
    EXPECT_FALSE(index.remove(value));
    EXPECT_TRUE(index.isEmpty());
}

TEST(Index, KeysOnIdentityNotOnValue)
{
    // Both values hold number 0, so an index comparing contents would refuse the second one. Only
    // their addresses differ.
    Model::Index<Value> index;
    EXPECT_TRUE(index.add(std::make_shared<Value>()));
    EXPECT_TRUE(index.add(std::make_shared<Value>()));
    EXPECT_EQ(index.size(), 2u);
}

TEST(Index, SearchesWithPredicates)
{
    Model::Index<Value> index;
    for (int number = 1; number <= 5; ++number)
        index.add(std::make_shared<Value>(Value{number}));

    // Of the numbers 1 to 5, 2 and 4 pass, hence two results.
    const auto even = index.findAll([](const std::shared_ptr<Value>& value) { return value->number % 2 == 0; });
    EXPECT_EQ(even.size(), 2u);
    const auto three = index.findOne([](const std::shared_ptr<Value>& value) { return value->number == 3; });
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->number, 3);
    // A search without a match returns null and does not throw.
    EXPECT_EQ(index.findOne([](const std::shared_ptr<Value>&) { return false; }), nullptr);
}

TEST(Index, EmptyPredicateThrowsOnlyWhenThereIsSomethingToTest)
{
    Model::Index<Value> index;
    // Calling a std::function without a target throws std::bad_function_call. The empty index
    // never gets as far as calling it, while a single entry is enough to make both searches throw.
    const std::function<bool(std::shared_ptr<Value>)> empty;
    EXPECT_EQ(index.findOne(empty), nullptr);
    index.add(std::make_shared<Value>());
    EXPECT_THROW(index.findOne(empty), std::bad_function_call);
    EXPECT_THROW(index.findAll(empty), std::bad_function_call);
}

TEST(Index, WalksASnapshotWhileTheIndexChanges)
{
    Model::Index<Value> index;
    for (int number = 0; number < 10; ++number)
        index.add(std::make_shared<Value>(Value{number}));

    int visited = 0;
    // Each pass removes the visited value and adds one numbered 100 higher. A loop over the live
    // contents could meet the replacements or lose its place; ten visits show that it walks the
    // entries present when it began.
    for (const std::shared_ptr<Value>& value : index) {
        index.remove(value);
        // The value is still read after its removal from the index, so the sequence being walked
        // has to keep it alive.
        index.add(std::make_shared<Value>(Value{100 + value->number}));
        ++visited;
    }
    EXPECT_EQ(visited, 10);
    // Ten removals and ten additions cancel out. The second loop starts from the new contents,
    // numbered 100 to 109.
    EXPECT_EQ(index.size(), 10u);
    for (const std::shared_ptr<Value>& value : index)
        EXPECT_GE(value->number, 100);
}

TEST(Index, PredicateMayUseTheIndex)
{
    Model::Index<Value> index;
    index.add(std::make_shared<Value>(Value{1}));
    // The predicate calls back into the index that is running it, so a search must leave the index
    // usable while it tests entries.
    const auto found = index.findOne([&index](const std::shared_ptr<Value>& value) { return index.contains(value); });
    EXPECT_NE(found, nullptr);
}

TEST(Index, FindAllOfAClassMatchesTheExactClassOnly)
{
    Model::Index<Model::Item> index;
    const auto implant = std::make_shared<Implant>(nullptr);
    const auto fixation = std::make_shared<FixationScrew>(nullptr);
    const auto nerve = std::make_shared<Nerve>(nullptr);
    index.add(implant);
    index.add(fixation);
    index.add(nerve);

    EXPECT_THAT(index.findAll<Implant>(), UnorderedElementsAre(implant));
    EXPECT_THAT(index.findAll<FixationScrew>(), UnorderedElementsAre(fixation));
    // Every entry is a Model::Item, yet asking for a base class finds nothing: an entry has to be
    // of the requested class itself, and being derived from it is not enough.
    EXPECT_TRUE(index.findAll<Model::Dom::Screw>().empty());
    EXPECT_TRUE(index.findAll<Model::Dom::Surface>().empty());
    EXPECT_TRUE(index.findAll<Model::Item>().empty());
}

// Writes the signals of a document index down as texts, in order of arrival. The connected lambdas
// hold the address of the recorder, so it has to stay where it was built for as long as signals
// may come.
class Recorder
{
public:
    explicit Recorder(Model::DocumentIndex& index)
    {
        QObject::connect(&index, &Model::DocumentIndex::added, [this](const std::shared_ptr<Model::Item>& item) {
            events << QStringLiteral("added ") + QString::fromStdString(item->getId().GetValue());
        });
        QObject::connect(&index, &Model::DocumentIndex::removed, [this](const std::shared_ptr<Model::Item>& item) {
            events << QStringLiteral("removed ") + QString::fromStdString(item->getId().GetValue());
        });
    }

    QStringList events;
};

TEST(DocumentIndex, AnnouncesEachChangeOnce)
{
    Model::DocumentIndex index;
    Recorder recorder(index);
    const auto implant = std::make_shared<Implant>(nullptr);
    const QString id = QString::fromStdString(implant->getId().GetValue());

    // Five calls make two changes. The repeated add, the null and the repeated remove return false
    // and must leave no event behind.
    EXPECT_TRUE(index.add(implant));
    EXPECT_FALSE(index.add(implant));
    EXPECT_FALSE(index.add(nullptr));
    EXPECT_TRUE(index.remove(implant));
    EXPECT_FALSE(index.remove(implant));

    EXPECT_EQ(recorder.events, QStringList({"added " + id, "removed " + id}));
}

TEST(DocumentIndex, ClearAnnouncesEveryRemoval)
{
    Model::DocumentIndex index;
    index.add(std::make_shared<Implant>(nullptr));
    index.add(std::make_shared<Nerve>(nullptr));
    // Connected after both additions, so the list can hold nothing but what clear causes.
    Recorder recorder(index);

    index.clear();

    EXPECT_TRUE(index.isEmpty());
    EXPECT_EQ(recorder.events.size(), 2);
    EXPECT_TRUE(recorder.events.filter(QStringLiteral("removed ")).size() == 2);
}

TEST(ObjectIndex, FollowsTheDocumentIndexAndHoldsObjectsOfItsOwn)
{
    Model::DocumentIndex documentIndex;
    const auto before = std::make_shared<Nerve>(nullptr);
    // Added before the object index exists, so the object index can contain it only by taking over
    // what the document index already holds.
    documentIndex.add(before);

    Model::ObjectIndex objectIndex(documentIndex);
    QStringList events;
    // Connected after construction, so taking over the first nerve leaves no event in the list.
    QObject::connect(&objectIndex, &Model::ObjectIndex::added,
                     [&events](const std::shared_ptr<Model::Dom::Object>&) { events << "added"; });
    QObject::connect(&objectIndex, &Model::ObjectIndex::removed,
                     [&events](const std::shared_ptr<Model::Dom::Object>&) { events << "removed"; });
    EXPECT_TRUE(objectIndex.contains(std::shared_ptr<Model::Dom::Object>(before)));

    const auto implant = std::make_shared<Implant>(nullptr);
    documentIndex.add(implant);
    EXPECT_TRUE(objectIndex.contains(std::shared_ptr<Model::Dom::Object>(implant)));

    // Objects travel one way: what is added to the object index directly stays there and does not
    // reach the document index.
    const auto shownOnly = std::make_shared<Nerve>(nullptr);
    EXPECT_TRUE(objectIndex.add(shownOnly));
    EXPECT_FALSE(documentIndex.contains(std::shared_ptr<Model::Item>(shownOnly)));

    documentIndex.remove(implant);
    EXPECT_FALSE(objectIndex.contains(std::shared_ptr<Model::Dom::Object>(implant)));
    // The removal from the document index has already taken the implant out here, so there is
    // nothing left to remove and no second event.
    EXPECT_FALSE(objectIndex.remove(implant));

    // The two additions are the implant and the nerve held only here; the one removal is the
    // implant's.
    EXPECT_EQ(events, QStringList({"added", "added", "removed"}));
}

} // namespace
