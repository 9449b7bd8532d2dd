/*
 * Runs the actions against a real document and undo manager and checks the outcome of perform,
 * undo and redo. The editing tests often change an object between building an action and
 * performing it, which shows when the old value was read and whether the first redo was skipped.
 * One test repeats the kinds of edit while a save locks the document, and the last one covers the
 * isSupported queries, including the one that asks the user.
 */
#include "Actions/ChangeAction.h"
#include "Actions/DeleteAction.h"
#include "Actions/NewAction.h"
#include "Actions/SetMeasurementPointAction.h"
#include "Actions/SetTransformAction.h"
#include "Actions/SetVisibilityAction.h"
#include "Environment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ActionsTest::Environment;
using Point = vek::Point<double, 3>;

// Each test starts with the document taken through opening to opened, after the base class has set
// up its environment. The undo stack has to be empty at that moment, since the undo manager aborts
// when a document opens over existing commands.
class ActionsFixture : public Environment
{
protected:
    void SetUp() override
    {
        Environment::SetUp();
        document().setOpening();
        document().setOpened(true);
    }
    static QString undoText() { return undoManager().undoText(); }
};
using ActionsSupport = ActionsFixture;
using ActionsEditing = ActionsFixture;

TEST_F(ActionsEditing, VisibilityActionsBuildCommandsOnlyForObjectsThatChange)
{
    // The object is hidden directly, not through an action, so the undo history is still empty
    // when the first action is built.
    const auto hidden = addNerve("Hidden");
    hidden->setVisible(false);
    // Hiding a hidden object leaves the action without a command, so perform returns false and the
    // count stays 0.
    Actions::SetVisibilityAction hideHidden(hidden, false);
    EXPECT_FALSE(hideHidden.perform());
    EXPECT_EQ(undoManager().count(), 0);

    const std::vector<std::shared_ptr<Model::Dom::Object>> group = {addNerve("A"), hidden, nullptr, addNerve("B")};
    Actions::SetVisibilityAction hideGroup(group.begin(), group.end(), false);
    ASSERT_TRUE(hideGroup.perform());
    EXPECT_EQ(undoManager().count(), 1);
    EXPECT_EQ(undoText(), QStringLiteral("hide objects"));
    // Of the four entries, the hidden one and the null are left out, so the parent has two
    // children: A and B.
    EXPECT_EQ(undoManager().command(0)->childCount(), 2);
    EXPECT_FALSE(group[0]->isVisible());
    // The first perform handed the command to the undo stack, so the action no longer has one.
    EXPECT_FALSE(hideGroup.perform()) << "a second perform has nothing to push";

    Actions::SetVisibilityAction again(group.begin(), group.end(), false);
    EXPECT_FALSE(again.perform()) << "all hidden already";
    // Undo shows A and B again but leaves the third object hidden, because it was never part of
    // the command.
    undoManager().undo();
    EXPECT_TRUE(group[0]->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    Actions::SetVisibilityAction show(hidden, true);
    // setText returns the action, so the call can be chained; the given text replaces the
    // command's own in the history.
    show.setText(QStringLiteral("show it")).perform();
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_EQ(undoText(), QStringLiteral("show it"));
}

TEST_F(ActionsEditing, AddingSeveralObjectsIsOneUndoEntry)
{
    // Three unrelated classes are used because the creation is registered once, for their common
    // base Object. make only builds an object, while add also puts it into the document.
    const std::vector<std::shared_ptr<Model::Dom::Object>> objects = {
        make<Model::Dom::Nerve, vantorel::Nerve>("N1"), make<Model::Dom::Implant, vantorel::Implant>("I1"),
        make<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("M1")};
    EXPECT_TRUE(Actions::NewAction::isSupported(objects[0]));
    Actions::NewAction action(objects);
    ASSERT_TRUE(action.perform());
    EXPECT_EQ(undoText(), QStringLiteral("add objects"));
    // The creation is still registered for the class; it is the search of the document's index
    // that turns the answer to false.
    EXPECT_FALSE(Actions::NewAction::isSupported(objects[0])) << "already in the document";
    // One undo must take out all three objects and one redo must bring them back, as they are
    // children of one command.
    undoManager().undo();
    for (const auto& object : objects)
        EXPECT_FALSE(inDocument(object));
    undoManager().redo();
    for (const auto& object : objects)
        EXPECT_TRUE(inDocument(object));

    // A single object has no parent command, so the entry shows the text of its own command, which
    // names the object.
    Actions::NewAction single(make<Model::Dom::Nerve, vantorel::Nerve>("N2"));
    single.perform();
    EXPECT_EQ(undoText(), QStringLiteral("add \"N2\""));
}

TEST_F(ActionsEditing, MeasurementPointFormsReadOrTrustTheOldPoint)
{
    const auto measurement = add<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("M");
    // The x values 0, 3 and 6 differ so that each check can tell which of the three points is in
    // place.
    const Model::Dom::PointOnSlice original{Point(0, 0, 0), 2.0};
    const Model::Dom::PointOnSlice dragged{Point(3, 0, 0), 2.0};
    const Model::Dom::PointOnSlice moved{Point(6, 0, 0), 2.0};
    measurement->setPoint(1, original);

    // The old point is read here as x = 0. The point is then moved to 3, perform sets it to 6, and
    // undo goes back to 0, not to 3.
    Actions::SetMeasurementPointAction oneForm(measurement, 1, moved);
    measurement->setPoint(1, dragged); // after construction: the old point was read already
    oneForm.perform();
    EXPECT_EQ(measurement->getPoint(1), moved);
    undoManager().undo();
    EXPECT_EQ(measurement->getPoint(1), original);

    // The caller dragged the point live; pushing must not move it again.
    measurement->setPoint(1, dragged);
    // The new point is 6 although the measurement stands at 3, which makes a skipped redo visible:
    // perform leaves 3, undo sets 0, and the redo after it does set 6.
    Actions::SetMeasurementPointAction twoForm(measurement, 1, original, moved);
    twoForm.perform();
    EXPECT_EQ(measurement->getPoint(1), dragged);
    undoManager().undo();
    EXPECT_EQ(measurement->getPoint(1), original);
    undoManager().redo();
    EXPECT_EQ(measurement->getPoint(1), moved);

    const auto spatial = addMeasurement3D("S", nullptr, nullptr);
    // The 3D constructor shares its template with the 2D one, so a single move is enough to check
    // its wiring.
    Actions::SetMeasurementPointAction spatialForm(spatial, 0, Model::Dom::PointOnObject{Point(4, 4, 4), {}});
    spatialForm.perform();
    EXPECT_EQ(spatial->getPoint(0).position, Point(4, 4, 4));
}

TEST_F(ActionsEditing, TransformActions)
{
    const auto nerve = addNerve("Nerve");
    const auto shifted = vek::Matrix<double>::Translate(2, 0, 0);
    // The old transform is read here, while the nerve is still at the identity. The shift by 7
    // that follows is overwritten by perform with the shift by 2, and undo returns to the
    // identity.
    Actions::SetTransformAction surfaceMove(std::shared_ptr<Model::Dom::Surface>(nerve), shifted);
    nerve->setTransform(vek::Matrix<double>::Translate(7, 0, 0));
    surfaceMove.perform();
    EXPECT_EQ(nerve->getTransform(), shifted);
    undoManager().undo();
    EXPECT_EQ(nerve->getTransform(), vek::Matrix<double>()) << "the old transform was read at construction";

    // The nerve is at the identity although the action names shifted as the new transform. If the
    // first redo ran, perform would move it by 2.
    Actions::SetTransformAction dragged(std::shared_ptr<Model::Dom::Surface>(nerve), vek::Matrix<double>(), shifted);
    dragged.perform();
    EXPECT_EQ(nerve->getTransform(), vek::Matrix<double>()) << "two transforms: already applied";

    const std::shared_ptr<Model::Dom::Screw> screw = addImplant("I");
    // With false as the last argument perform applies the move itself, so both the transform and
    // the position, from 1 to 2, must have changed afterwards.
    Actions::SetTransformAction screwMove(screw, vek::Matrix<double>(), shifted, 1.0, 2.0, false);
    screwMove.perform();
    EXPECT_EQ(screw->getTransform(), shifted);
    EXPECT_EQ(screw->getPositionOnCurve(), 2.0);

    const auto back = vek::Matrix<double>::Translate(-1, 0, 0);
    // Built as a move still to be made, but entered through addToUndoStack: the screw must stay at
    // the shift by 2 and not jump to -1. The command is then used up, so the perform at the end
    // returns false.
    Actions::SetTransformAction recorded(screw, shifted, back, 2.0, 3.0, false);
    recorded.setText(QStringLiteral("move implant")).addToUndoStack();
    EXPECT_EQ(screw->getTransform(), shifted) << "addToUndoStack sets the flag whatever the constructor got";
    EXPECT_EQ(undoText(), QStringLiteral("move implant"));
    EXPECT_FALSE(recorded.perform());
}

TEST_F(ActionsEditing, DeleteAndChangeActions)
{
    const auto implant = addImplant("I");
    // The space belongs to the implant, so deleting the implant must take it out as well, although
    // the action is given the implant alone.
    const auto space = addRestorativeSpace("S", implant);
    Actions::DeleteAction deletion(implant);
    deletion.perform();
    EXPECT_FALSE(inDocument(space));
    EXPECT_EQ(undoText(), QStringLiteral("delete implant \"I\""));
    // The change below needs the implant back in the document as the object to be replaced.
    undoManager().undo();

    const auto replacement = make<Model::Dom::Implant, vantorel::Implant>("J");
    // The third argument is the restorative space that comes in with the replacement screw.
    Actions::ChangeAction change(std::shared_ptr<Model::Dom::Screw>(implant),
                                 std::shared_ptr<Model::Dom::Screw>(replacement),
                                 make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("T"));
    change.perform();
    EXPECT_FALSE(inDocument(implant));
    EXPECT_TRUE(inDocument(replacement));
    EXPECT_EQ(undoText(), QStringLiteral("change \"I\""));

    // A fatal call ends the process, so EXPECT_DEATH runs each constructor in a child process and
    // matches the message against what that child writes to stderr.
    EXPECT_DEATH(Actions::ChangeAction(std::shared_ptr<Model::Dom::Object>(implant), nullptr),
                 "ChangeAction: null new object received!");
    EXPECT_DEATH(Actions::DeleteAction(nullptr), "DeleteAction: null object received!");
    EXPECT_DEATH(Actions::NewAction(std::vector<std::shared_ptr<Model::Dom::Object>>()),
                 "NewAction: empty objects collection received!");
}

// While a save locks the document (it reads it on its thread and marks every item saved at its end), every kind of
// action is refused: nothing in the document changes, no child command runs (the guide a moved screw would delete),
// nothing enters the history. Once the save is over the same action goes in.
TEST_F(ActionsEditing, NoActionEntersTheDocumentWhileASaveLocksIt)
{
    const auto implant = addImplant("I");
    const auto space = addRestorativeSpace("S", implant);
    // The guide makes the screw cases the hard ones: moving this implant also deletes the guide,
    // so a refused move must leave the guide in place too.
    addGuide("G", {implant});
    const auto nerve = addNerve("N");
    const auto other = addNerve("O");
    const auto measurement = add<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("M");
    const auto shifted = vek::Matrix<double>::Translate(2, 0, 0);
    const std::shared_ptr<Model::Dom::Screw> screw = implant;
    // An edit builds its action anew on every call, so the same entry can run once during the save
    // and once after it. The lambdas refer to the locals above, which outlive the array.
    struct Case
    {
        const char* action;
        std::function<bool()> edit;
    };
    const Case cases[] = {
        {"show/hide", [&] { return Actions::SetVisibilityAction(nerve, false).perform(); }},
        {"show/hide of a group",
         [&] {
             const std::vector<std::shared_ptr<Model::Dom::Object>> both = {nerve, other};
             return Actions::SetVisibilityAction(both.begin(), both.end(), false).perform();
         }},
        {"delete", [&] { return Actions::DeleteAction(measurement).perform(); }},
        {"new", [&] { return Actions::NewAction(make<Model::Dom::Nerve, vantorel::Nerve>("New")).perform(); }},
        {"change",
         [&] {
             return Actions::ChangeAction(screw, make<Model::Dom::Implant, vantorel::Implant>("J"),
                                          make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("T"))
                 .perform();
         }},
        {"move",
         [&] { return Actions::SetTransformAction(std::shared_ptr<Model::Dom::Surface>(nerve), shifted).perform(); }},
        {"move of a screw a guide holds",
         [&] { return Actions::SetTransformAction(screw, vek::Matrix<double>(), shifted, 1.0, 2.0, false).perform(); }},
        {"a screw's move made live, recorded",
         [&] {
             // Both transforms are the identity and the flag is true, as for a move the caller has
             // already made. Recording it passes through the same push, so the lock must refuse it
             // as well.
             return Actions::SetTransformAction(screw, vek::Matrix<double>(), vek::Matrix<double>(), 1.0, 2.0, true)
                 .addToUndoStack();
         }},
        {"a measurement point",
         [&] {
             return Actions::SetMeasurementPointAction(measurement, 1, Model::Dom::PointOnSlice{Point(6, 0, 0), 2.0})
                 .perform();
         }},
    };
    // Each object as far as an action changes it, and whether its revision counts it changed.
    const auto objects = [] {
        // Builds one text line for each item, so that two states of the document can be compared
        // as plain vectors. Element (0, 3) of the transform is the shift along x: a surface moved
        // by 2 gets " at 2.000000". A measurement adds the x of the point at index 1, the one the
        // measurement case moves.
        std::vector<std::string> described;
        for (const std::shared_ptr<Model::Item>& item : document().getIndex()) {
            std::string line = nameOf(item) + (item->isModified() ? " modified" : "");
            if (const auto* object = qobject_cast<const Model::Dom::Object*>(item.get()))
                line += object->isVisible() ? " shown" : " hidden";
            if (const auto* surface = qobject_cast<const Model::Dom::Surface*>(item.get()))
                line += " at " + std::to_string(surface->getTransform()(0, 3));
            if (const auto* distance = qobject_cast<const Model::Dom::DistanceMeasurement2D*>(item.get()))
                line += " to " + std::to_string(distance->getPoint(1).position[0]);
            described.push_back(line);
        }
        // Sorted so that the order in which the index returns its items does not matter to the
        // comparison.
        std::sort(described.begin(), described.end());
        return described;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The previous case changed items and undid the change, which can leave them marked as
        // modified. Resetting them all means that a " modified" in the second listing comes from
        // this case.
        for (const std::shared_ptr<Model::Item>& item : document().getIndex())
            item->getRevision().setSaved();
        // This locks the document. The listing is taken after it, so only the edit lies between
        // the two states compared.
        document().setSaving();
        const std::vector<std::string> before = objects();
        // A new capture for each case: the refusal message must come from this edit and not from
        // an earlier one.
        TestSupport::LogCapture4cplus log;
        EXPECT_FALSE(c.edit());
        EXPECT_EQ(objects(), before);
        EXPECT_EQ(undoManager().count(), 0);
        EXPECT_FALSE(document().isModified());
        EXPECT_TRUE(log.contains("UndoManager: the document is being saved;"));
        // Ends the save and with it the lock. The same edit must now go in, which proves that the
        // lock alone was the reason for the refusal.
        document().setSaved(true);

        EXPECT_TRUE(c.edit()) << "after the save";
        EXPECT_EQ(undoManager().count(), 1);
        EXPECT_TRUE(document().isModified());
        // Undo puts the objects back for the next case; clear then drops the command still waiting
        // for redo, since the next case expects a count of 0.
        undoManager().undo();
        undoManager().clear();
    }
    // The change case and the screw moves have been done and undone by now, and the restorative
    // space must have come through them.
    EXPECT_TRUE(inDocument(space));
}

TEST_F(ActionsSupport, SupportTests)
{
    const auto implant = addImplant("I");
    const auto nerve = addNerve("Nerve");
    // The answers are computed while the array is filled, so the row for moving a screw is
    // evaluated before the guide is added further down.
    struct Case
    {
        const char* what;
        bool actual;
        bool expected;
    };
    const Case cases[] = {
        {"delete an implant", Actions::DeleteAction::isSupported(implant), true},
        {"delete a surface class without its own registration", Actions::DeleteAction::isSupported(nerve), false},
        {"delete null", Actions::DeleteAction::isSupported(nullptr), false},
        {"add an object not yet in the document",
         Actions::NewAction::isSupported(make<Model::Dom::Nerve, vantorel::Nerve>("New")), true},
        {"add an object in the document", Actions::NewAction::isSupported(nerve), false},
        {"move a 2D point",
         Actions::SetMeasurementPointAction::isSupported(
             make<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("M2")),
         true},
        {"move a 3D point",
         Actions::SetMeasurementPointAction::isSupported(
             make<Model::Dom::DistanceMeasurement3D, vantorel::DistanceMeasurement3d>("M3")),
         true},
        {"move a surface", Actions::SetTransformAction::isSupported(std::shared_ptr<Model::Dom::Surface>(nerve)), true},
        {"move a screw no guide holds",
         Actions::SetTransformAction::isSupported(std::shared_ptr<Model::Dom::Screw>(implant)), true},
        {"show an object", Actions::SetVisibilityAction::isSupported(nerve), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    // From here on a guide holds the implant, so the same query that gave true in the table has to
    // ask the user.
    addGuide("G", {implant});
    // The driver must exist before the query: the dialog is modal and would wait for a click. It
    // presses the button with the reject role, which makes the answer false.
    TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickRole(QMessageBox::RejectRole));
    EXPECT_FALSE(Actions::SetTransformAction::isSupported(std::shared_ptr<Model::Dom::Screw>(implant)));
    // Exactly one dialog shows that the false comes from the user's refusal and not from a missing
    // registration, which would have asked nothing.
    EXPECT_EQ(driver.shownCount(), 1);
}

} // namespace
