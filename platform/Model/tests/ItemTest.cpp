/*
 * Checks what model items have in common: QObjects they own under a key, class names, ids, and the
 * state that tells whether an item needs saving. Ownership is observed through a small QObject
 * that raises a counter in its destructor. The revision test sends one nerve through a table of
 * steps and compares its modified state after each of them, so every row depends on the rows
 * before it.
 */
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/Patient.h"
#include "Model/Revision.h"

#include <gmock/gmock.h>

#include <QObject>

#include <memory>
#include <vector>

namespace {

// Counts its own destruction.
class Attachment : public QObject
{
public:
    explicit Attachment(int& deleted) : m_deleted(deleted) {}
    ~Attachment() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST(Item, StoringUnderAKeyDeletesTheObjectStoredThereBefore)
{
    Model::Dom::Nerve nerve(nullptr);
    int deleted = 0;
    auto first = std::make_unique<Attachment>(deleted);
    // The address is noted before the move, because the unique pointer is null once the item has
    // taken the object over.
    QObject* firstAddress = first.get();

    nerve.setAttachedObject("presenter", std::move(first));
    EXPECT_EQ(nerve.getAttachedObject("presenter"), firstAddress);

    nerve.setAttachedObject("presenter", std::make_unique<Attachment>(deleted));
    EXPECT_EQ(deleted, 1);
    // The replacement is allocated before the call that deletes the first object, so the two
    // cannot happen to share an address.
    EXPECT_NE(nerve.getAttachedObject("presenter"), firstAddress);

    nerve.setAttachedObject("other", std::make_unique<Attachment>(deleted));
    EXPECT_TRUE(nerve.removeAttachedObject("other"));
    // The second removal finds nothing under the key: it returns false and the counter stays at 2.
    EXPECT_FALSE(nerve.removeAttachedObject("other"));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(nerve.getAttachedObject("other"), nullptr);
    EXPECT_EQ(nerve.getAttachedObjects().size(), 1u);
}

TEST(Item, DeletesWhatIsAttachedWithItself)
{
    // Declared outside the block, so the counter is still there to be raised when the nerve goes
    // at the end of the block.
    int deleted = 0;
    {
        auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
        nerve->setAttachedObject("a", std::make_unique<Attachment>(deleted));
        nerve->setAttachedObject("b", std::make_unique<Attachment>(deleted));
    }
    EXPECT_EQ(deleted, 2);
}

TEST(Item, AnAttachmentGoingAwayNoLongerFindsItself)
{
    int deleted = 0;
    Model::Dom::Nerve nerve(nullptr);
    auto attachment = std::make_unique<Attachment>(deleted);
    Attachment* address = attachment.get();
    nerve.setAttachedObject("a", std::move(attachment));
    // Starts as true so that the test also fails if the signal never arrives.
    bool sawItself = true;
    // QObject emits destroyed from its own destructor. The lookup made at that moment must already
    // give null, so the item has to drop the entry before it deletes the object; otherwise a
    // listener could get a pointer to a half-destroyed one.
    QObject::connect(address, &QObject::destroyed, [&] { sawItself = nerve.getAttachedObject("a") != nullptr; });
    nerve.removeAttachedObject("a");
    EXPECT_FALSE(sawItself);
    EXPECT_EQ(deleted, 1);
}

TEST(Item, ClassNameIsTheMostDerivedMetaObjectsAndComparesByAddress)
{
    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
    const std::shared_ptr<Model::Item> item = implant;
    // Asked through a base class pointer, the item still names its most derived class, with
    // namespaces.
    EXPECT_STREQ(item->getClassName(), "Model::Dom::Implant");
    // Both sides are character pointers, so this compares addresses and not text: the name has to
    // be the very string held by the meta object. The type name below is the short form without
    // namespaces.
    EXPECT_EQ(item->getClassName(), Model::Dom::Implant::staticMetaObject.className());
    EXPECT_EQ(item->getTypeName(), "Implant");
}

TEST(Item, ObjectsMadeHereGetAnIdWhileStoredIdsAreKept)
{
    const auto made = std::make_shared<Model::Dom::Patient>(nullptr);
    // Null data means a new object, which must come with a valid id of its own; the next check
    // makes a second patient to show that ids are not shared.
    EXPECT_TRUE(made->getId().IsValid());
    EXPECT_NE(made->getId(), std::make_shared<Model::Dom::Patient>(nullptr)->getId());

    // Data that already carries an id is wrapped as it is, with no new id given.
    auto stored = std::make_shared<vantorel::Patient>();
    stored->Id = vantorel::Uuid("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(Model::Dom::Patient(stored).getId().GetValue(), "0f8fad5b-d9cb-469f-a165-70867728950e");
}

// Steps of commands and saves on one item, and whether it then counts as modified for saving.
struct RevisionStep
{
    enum Kind
    {
        Set,
        Save,
        Mark,
    } kind;
    // Read for Set only; the Save and Mark rows carry a 0 that has no effect.
    int value;
    bool modifiedAfter;
};

TEST(Revision, AnItemStaysModifiedUntilSavedEvenWhenUndoBringsTheNumberBack)
{
    // Saved at 7; undo twice (6, then 5), redo once (6), a new edit (7 again, other content).
    const std::vector<RevisionStep> steps = {
        {RevisionStep::Set, 7, true},   {RevisionStep::Save, 0, false}, {RevisionStep::Set, 6, true},
        {RevisionStep::Set, 5, true},   {RevisionStep::Set, 6, true},   {RevisionStep::Set, 7, true},
        {RevisionStep::Save, 0, false}, {RevisionStep::Mark, 0, true},  {RevisionStep::Save, 0, false},
    };
    Model::Dom::Nerve nerve(nullptr);
    EXPECT_FALSE(nerve.isModified());
    // The sixth row sets 7, the number that was saved, and the nerve must still count as modified.
    // Comparing the current number with the saved one would say unmodified there, so the revision
    // has to remember that it moved since the save.
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const RevisionStep& step = steps[index];
        if (step.kind == RevisionStep::Set)
            nerve.getRevision().set(step.value);
        else if (step.kind == RevisionStep::Save)
            nerve.getRevision().setSaved();
        else
            nerve.getRevision().markModified();
        EXPECT_EQ(nerve.isModified(), step.modifiedAfter) << "after step " << index;
    }
    // Saving and marking leave the number alone, so the 7 of the last Set is still there.
    EXPECT_EQ(nerve.getRevision().get(), 7);
}

} // namespace
