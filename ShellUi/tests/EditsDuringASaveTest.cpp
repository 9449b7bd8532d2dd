/*
 * Edits a planning through real clicks and window actions while a save is held halfway, then
 * compares what the document in memory, the file read back from disk and the question asked on
 * closing say about that edit. The free functions reduce a document to a sorted list of strings,
 * so that two documents can be compared; the fixture loads the shell and finds the side panel's
 * rows. One shell serves the whole table, so each round has to run in order: open a copy, start
 * the save, edit, release the saver, close.
 */
#include "ShellHarness.h"
#include "TestSavers.h"

#include "ShellUi/DocumentController.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelMeasurementWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "Actions/UndoManager.h"
#include "Loading/Loading.h"
#include "Saving/Saver.h"

#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Model/Document.h"
#include "Model/DocumentIndex.h"
#include "Model/Dom/DistanceMeasurement.h"
#include "Model/Dom/Object.h"
#include "Model/Dom/Screw.h"

#include "testsupport/EventLoop.h"
#include "testsupport/MessageDialogRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace EditsDuringASave {
namespace {

using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

using ShellUiTest::PausedSaver;

// What a save must keep of the objects the controls edit (the side panel's: screws and measurements; the view
// presets show and hide the others outside the planning's changes): which are there, and which are shown.
QStringList objectsOf(const Model::Document& document)
{
    // An entry is the item's id and its visibility, so hiding the item with id A turns "A shown"
    // into "A hidden", while removing it drops the entry.
    QStringList objects;
    for (const std::shared_ptr<Model::Item>& item : document.getIndex()) {
        const auto* object = qobject_cast<const Model::Dom::Object*>(item.get());
        // qobject_cast passes null through, so an index item that is not an Object fails both
        // tests and is left out.
        if (qobject_cast<const Model::Dom::Screw*>(object) ||
            qobject_cast<const Model::Dom::DistanceMeasurement*>(object)) {
            objects << QString::fromStdString(item->getId().GetValue()) +
                           (object->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
        }
    }
    // The order of the index must not count as a difference between the open document and the one
    // read back from the file.
    objects.sort();
    return objects;
}

QStringList objectsInFile(const QString& path)
{
    Model::Document read;
    // ASSERT works only in functions returning void, so a failed load is recorded here and the
    // function still returns a list.
    EXPECT_TRUE(Loading::load(path, read, std::make_shared<Core::Progress>(true)));
    const QStringList objects = objectsOf(read);
    read.setClosed();
    return objects;
}

// An action the window offers now, as the user's key or button triggers it.
void trigger(QAction* action)
{
    // An action that is disabled during the save fails the case; the refusal under test is one
    // that comes after the user could trigger it.
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    action->trigger();
}

void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    // The remove button's request arrives queued.
    QCoreApplication::processEvents();
}

class EditsDuringASaveTest : public testing::Test
{
public:
    EditsDuringASaveTest()
    {
        // This has to come before load(): the save under test goes to the PausedSaver that each
        // round makes for itself.
        ShellUiTest::ShellHarness::setSaverInFlavour(false);
        EXPECT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
    }

    ShellUi::MainWindow& window() { return shell.window(); }
    Model::Document& document() { return shell.document(); }
    ShellUi::SidePanelGroupWidget& implants() { return *window().getSidePanel()->getImplantsGroup(); }
    ShellUi::SidePanelGroupWidget& measurements() { return *window().getSidePanel()->getMeasurementsGroup(); }
    static Actions::UndoManager& undoManager()
    {
        // The result is dereferenced at once, so the pool must already hold an undo manager when a
        // test calls this.
        return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true);
    }

    template <class Row> static Row* firstRow(ShellUi::SidePanelGroupWidget& group)
    {
        // Rows of another type are skipped, and a group without a matching row gives null.
        for (QWidget* widget : group.getItems()) {
            if (auto* row = qobject_cast<Row*>(widget))
                return row;
        }
        return nullptr;
    }

    // Every row's visibility button, and each group's, shows its objects as they are.
    template <class Row> static void expectButtonsShowTheObjects(ShellUi::SidePanelGroupWidget& group)
    {
        // An empty group counts as not shown. With one row shown and one hidden the result is
        // false too, so the group's button must then be unchecked.
        bool allShown = !group.getItems().isEmpty();
        for (QWidget* widget : group.getItems()) {
            auto* row = qobject_cast<Row*>(widget);
            ASSERT_NE(row, nullptr);
            const auto* object = qobject_cast<const Model::Dom::Object*>(row->getObject());
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(row->getVisibilityButton()->isChecked(), object->isVisible()) << object->getName().toStdString();
            allShown = allShown && object->isVisible();
        }
        EXPECT_EQ(group.getVisibilityButton()->isChecked(), allShown) << group.getTitle().toStdString();
    }

    ShellUiTest::ShellHarness shell;
};

// Every control of the document page that edits the planning, used while a save runs (the saver stopped after it
// read the document, before the file is replaced): the edit is refused, or, where it went in, the planning stays
// modified after the save and closing asks about it. Never is an edit counted saved that the file lacks.
TEST_F(EditsDuringASaveTest, NoEditMadeWhileTheSaveRunsIsCountedSavedWithoutBeingInTheFile)
{
    // A null before means the round needs no preparation; edit is called unconditionally and must
    // be set.
    struct Case
    {
        const char* control;
        // Done before the save, as the user left the planning.
        std::function<void(EditsDuringASaveTest&)> before;
        std::function<void(EditsDuringASaveTest&)> edit;
    };
    const auto hideFirstImplant = [](EditsDuringASaveTest& t) {
        click(firstRow<ShellUi::SidePanelImplantWidget>(t.implants())->getVisibilityButton());
    };
    const auto selectFirstMeasurement = [](EditsDuringASaveTest& t) {
        click(firstRow<ShellUi::SidePanelMeasurementWidget>(t.measurements()));
    };
    const Case cases[] = {
        {"an implant's show/hide button", nullptr, hideFirstImplant},
        {"the implants group's show/hide button", nullptr,
         [](EditsDuringASaveTest& t) { click(t.implants().getVisibilityButton()); }},
        {"a measurement's show/hide button", nullptr,
         [](EditsDuringASaveTest& t) {
             click(firstRow<ShellUi::SidePanelMeasurementWidget>(t.measurements())->getVisibilityButton());
         }},
        {"the measurements group's show/hide button", nullptr,
         [](EditsDuringASaveTest& t) { click(t.measurements().getVisibilityButton()); }},
        {"a measurement's remove button", nullptr,
         [](EditsDuringASaveTest& t) {
             click(firstRow<ShellUi::SidePanelMeasurementWidget>(t.measurements())->getRemoveButton());
         }},
        {"Delete with a measurement selected", selectFirstMeasurement,
         [](EditsDuringASaveTest& t) { trigger(t.window().getDeleteObjectAction()); }},
        {"Undo", hideFirstImplant, [](EditsDuringASaveTest& t) { trigger(t.window().getUndoAction()); }},
        {"Redo",
         [hideFirstImplant](EditsDuringASaveTest& t) {
             // Hiding and then undoing leaves the implant shown, with one step for Redo to apply
             // again.
             hideFirstImplant(t);
             trigger(t.window().getUndoAction());
         },
         [](EditsDuringASaveTest& t) { trigger(t.window().getRedoAction()); }},
    };
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The save replaces the file, so each round works on a copy of its own: edited-1, edited-2
        // and so on.
        const QString path = shell.copySample(QStringLiteral("edited-%1.vantorel").arg(++round));
        ASSERT_TRUE(shell.openDocument(path));
        // The edits dereference the result of firstRow() unchecked, so a sample without such a row
        // has to stop the test here.
        ASSERT_NE(firstRow<ShellUi::SidePanelImplantWidget>(implants()), nullptr);
        ASSERT_NE(firstRow<ShellUi::SidePanelMeasurementWidget>(measurements()), nullptr);
        if (c.before)
            c.before(*this);
        // Some rounds have changed nothing yet. Starting each save from a modified planning lets
        // the flag read afterwards show whether the save cleared it.
        document().setModified(true);

        PausedSaver saver;
        // Made after the opening has ended, so the first recorded signal is the end of the save.
        QSignalSpy finished(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
        trigger(window().getSaveAction());
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return saver.isPaused(); }, 60000));
        // The save's page comes up after half a second; until then the user has the document page.
        ASSERT_TRUE(
            TestSupport::runEventLoopUntil([&] { return window().getCurrentPage() == window().getProgressPage(); }));
        // Waiting for the progress page before leaving it keeps it from coming up in the middle of
        // the edit or between the two pictures.
        window().switchToPage(window().getDocumentPage());
        ASSERT_TRUE(document().isLocked());

        const QStringList before = objectsOf(document());
        // Undoing a step can move the index and leave the count as it was, so both are kept.
        const int steps = undoManager().count();
        const int index = undoManager().index();
        QWidget& panel = *window().getSidePanel();
        const QImage panelBefore = panel.grab().toImage();
        c.edit(*this);
        // Either outcome is allowed. This flag records which one happened, and the checks after
        // the save depend on it.
        const bool wentIn = objectsOf(document()) != before;
        if (!wentIn) {
            EXPECT_EQ(undoManager().count(), steps) << "nothing recorded";
            EXPECT_EQ(undoManager().index(), index);
            const QImage panelAfter = panel.grab().toImage();
            panelAfter.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiEditDuringASave-%1.png").arg(round));
            // A checkable button can flip on a click although the edit behind it was refused;
            // comparing the pixels catches that.
            EXPECT_TRUE(panelAfter == panelBefore) << "the side panel looks as before the click";
        }
        expectButtonsShowTheObjects<ShellUi::SidePanelImplantWidget>(implants());
        expectButtonsShowTheObjects<ShellUi::SidePanelMeasurementWidget>(measurements());

        saver.release();
        // The signal carries the save's result, and the controller must also be idle before the
        // document is closed.
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [&] { return !finished.isEmpty() && !shell.documentController().isOperating(); }, 60000));
        EXPECT_TRUE(finished.at(0).at(0).toBool()) << "the save succeeded";
        const QStringList inDocument = objectsOf(document());
        const QStringList inFile = objectsInFile(path);
        // For an implant A whose hiding went in, the document says "A hidden" and the file "A
        // shown": they differ, as wentIn demands. After a refused edit the two lists must be
        // equal.
        EXPECT_EQ(inDocument != inFile, wentIn) << "the file holds the planning as it was when the save read it";
        EXPECT_EQ(document().isModified(), wentIn) << "an edit the file lacks stays a change";

        MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Don't save")));
        ASSERT_TRUE(shell.closeDocument());
        // With nothing unsaved no dialog comes, so the joined ids are an empty string.
        EXPECT_EQ(recorder.ids().join(QLatin1Char(' ')).toStdString(), wentIn ? "WM-1" : "")
            << "closing asks about what is unsaved";
    }
}

} // namespace
} // namespace EditsDuringASave
