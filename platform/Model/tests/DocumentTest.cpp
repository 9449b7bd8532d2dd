/*
 * Drives a document through opening, editing, saving and closing, and compares the signals it
 * sends, in order, with expected lists. The open helper brings a document into the opened state,
 * and a journal attached afterwards records only what the test itself causes. Further checks cover
 * the planning's object references, which follow the index only while the document is open, and
 * the text cache.
 */
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/Scan.h"

#include <gmock/gmock.h>

#include <QStringList>

#include <memory>

namespace {

using Model::Document;

// Records the document's signals and its index's removals in one sequence.
class Journal
{
public:
    explicit Journal(Document& document)
    {
        // These signals share one signature without arguments, so a table can hold them; modified
        // and removed carry arguments and are connected separately.
        const std::pair<void (Document::*)(), const char*> announcements[] = {
            {&Document::opening, "opening"}, {&Document::opened, "opened"},     {&Document::closing, "closing"},
            {&Document::closed, "closed"},   {&Document::saving, "saving"},     {&Document::saved, "saved"},
            {&Document::locked, "locked"},   {&Document::unlocked, "unlocked"},
        };
        for (const auto& signal : announcements) {
            // The name is copied into the lambda, which outlives the loop.
            const QString name = signal.second;
            QObject::connect(&document, signal.first, [this, name] { events << name; });
        }
        QObject::connect(&document, &Document::modified,
                         [this](bool modified) { events << QStringLiteral("modified %1").arg(modified); });
        // Written to the same list as the document's signals, so a test can see that removals fall
        // between closing and closed.
        QObject::connect(&document.getIndex(), &Model::DocumentIndex::removed,
                         [this](const std::shared_ptr<Model::Item>&) { events << "removed"; });
    }

    QStringList events;
};

// The single reference has a fresh id that matches no object in the tests, which gives the
// reference counts a known start of 1.
std::shared_ptr<Model::Dom::Planning> makePlanning()
{
    auto data = std::make_shared<vantorel::Planning>();
    data->ObjectReferences.insert(vantorel::ObjectReference(vantorel::Uuid::Generate(), "Bone"));
    return std::make_shared<Model::Dom::Planning>(data);
}

// Repeats the order of a load: the planning and the items go in between setOpening and
// setOpened(true), so the items count as loaded and not as edits.
void open(Document& document, const std::vector<std::shared_ptr<Model::Item>>& items)
{
    document.setOpening();
    document.setPlanning(makePlanning());
    for (const auto& item : items)
        document.getIndex().add(item);
    document.setPath("/plannings/a.vantorel");
    document.setOpened(true);
}

TEST(Document, ClosingAnnouncesClosingThenEveryRemovalThenClosed)
{
    Document document;
    open(document, {std::make_shared<Model::Dom::Implant>(nullptr), std::make_shared<Model::Dom::Nerve>(nullptr),
                    std::make_shared<Model::Dom::Scan>(nullptr)});
    // Set before the journal is attached, so the list shows only the fall back to 0 that closing
    // causes.
    document.setModified(true);
    Journal journal(document);

    document.setClosing();
    document.setClosed();

    // Three items give three removals, and the modified flag drops after them but before closed.
    EXPECT_EQ(journal.events, QStringList({"closing", "removed", "removed", "removed", "modified 0", "closed"}));
    EXPECT_FALSE(document.isOpened());
    EXPECT_TRUE(document.getIndex().isEmpty());
    EXPECT_EQ(document.getPlanning(), nullptr);
    EXPECT_TRUE(document.getPath().isEmpty());
}

TEST(Document, AFailedOpeningLeavesNothingBehind)
{
    Document document;
    Journal journal(document);
    document.setOpening();
    document.setPlanning(makePlanning());
    // The case data, the cache and the index are each given something, so that the checks below
    // can tell that each was emptied.
    document.getCaseData().PlanningId = vantorel::Uuid::Generate();
    document.getCache().setValue("GuideSafeCompatible", "true");
    document.getIndex().add(std::make_shared<Model::Dom::Nerve>(nullptr));

    document.setOpened(false);

    // Neither opened nor closed is announced, and modified stays silent because the flag was never
    // raised.
    EXPECT_EQ(journal.events, QStringList({"opening", "removed"}));
    EXPECT_FALSE(document.isOpened());
    EXPECT_TRUE(document.getIndex().isEmpty());
    EXPECT_EQ(document.getPlanning(), nullptr);
    EXPECT_FALSE(document.getCaseData().PlanningId.IsValid());
    EXPECT_TRUE(document.getCache().getData().empty());
}

TEST(Document, SavingLocksEditingUntilSaved)
{
    Document document;
    // A document that was never opened refuses edits.
    EXPECT_FALSE(document.tryEdit());
    open(document, {});
    EXPECT_TRUE(document.tryEdit());
    Journal journal(document);

    document.setSaving();
    EXPECT_TRUE(document.isLocked());
    EXPECT_FALSE(document.tryEdit());
    EXPECT_FALSE(document.isEditable());
    // A failed save must release the lock too, or editing would stay blocked.
    document.setSaved(false);
    EXPECT_TRUE(document.tryEdit());

    document.setModified(true);
    document.setSaving();
    document.setSaved(false);
    EXPECT_TRUE(document.isModified()) << "a failed save changes nothing";
    // Drops the entries of the two failed saves, so the list below covers the successful one
    // alone.
    journal.events.clear();
    document.setSaving();
    document.setSaved(true);
    EXPECT_FALSE(document.isModified()) << "what was saved is no change any more";
    // The lock is released before the modified flag falls, and saved comes last.
    EXPECT_EQ(journal.events, QStringList({"saving", "locked", "unlocked", "modified 0", "saved"}));
}

TEST(Document, ModifiedFlagAnnouncesChangesOnly)
{
    Document document;
    Journal journal(document);
    document.setModified(true);
    // Repeats the current value, so three calls leave two entries.
    document.setModified(true);
    document.setModified(false);
    EXPECT_EQ(journal.events, QStringList({"modified 1", "modified 0"}));
}

TEST(Document, PlanningReferencesFollowTheIndexOnceOpened)
{
    Document document;
    const auto loadedNerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    open(document, {loadedNerve});
    // This shared pointer keeps the planning alive after closing, when the document has let go of
    // it.
    const auto planning = document.getPlanning();
    // Loading brings the references with the planning; adding the loaded objects changes nothing.
    EXPECT_FALSE(planning->isModified());
    // The one reference is the one from makePlanning; the nerve was added before setOpened and
    // brought none.
    EXPECT_EQ(planning->getObjectReferences().size(), 1u);

    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
    document.getIndex().add(implant);
    // A reference is looked up by id and type name together, so both must match what the document
    // inserted.
    const vantorel::ObjectReference implantReference(implant->getId(), "Implant");
    EXPECT_EQ(planning->getObjectReferences().count(implantReference), 1u);
    EXPECT_TRUE(planning->isModified());

    // Clears the planning's modified state, so the check further down can only see the changes
    // made after this save.
    document.setSaving();
    document.setSaved(true);
    EXPECT_FALSE(planning->isModified());

    const auto measurement = std::make_shared<Model::Dom::DistanceMeasurement3D>(nullptr);
    document.getIndex().add(measurement);
    // The type name ends in a lower-case d, unlike the class name.
    EXPECT_EQ(
        planning->getObjectReferences().count(vantorel::ObjectReference(measurement->getId(), "DistanceMeasurement3d")),
        1u);
    document.getIndex().remove(implant);
    EXPECT_EQ(planning->getObjectReferences().count(implantReference), 0u);
    EXPECT_TRUE(planning->isModified());

    document.setClosing();
    document.setClosed();
    // One reference from makePlanning plus the implant and the measurement, less the removed
    // implant, makes 2. Closing empties the index, but those removals must not reach the
    // references, or the planning would lose them.
    EXPECT_EQ(planning->getObjectReferences().size(), 2u) << "closing leaves the references alone";
}

TEST(DocumentCache, KeepsTextsByKey)
{
    Model::DocumentCache cache;
    // A missing key yields the fallback passed by the caller.
    EXPECT_EQ(cache.getValue("GuideSafeCompatible", "unknown"), "unknown");
    cache.setValue("GuideSafeCompatible", "true");
    cache.setValue("A", "1");
    EXPECT_EQ(cache.getValue("GuideSafeCompatible"), "true");
    // The map sorts by key, so the order of the two setValue calls does not matter.
    EXPECT_EQ(cache.getData(), (std::map<QString, QString>{{"A", "1"}, {"GuideSafeCompatible", "true"}}));
    EXPECT_FALSE(Model::DocumentCache::getPropertyName().isEmpty());
    EXPECT_NE(Model::DocumentCache::getRevisionIdKey(), Model::DocumentCache::getCacheKey());
}

} // namespace
