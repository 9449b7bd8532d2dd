// The stand-in editor's main road in this process, as the program starts it: the flavour loaded by the core's
// loader from the program's folder on a copy of the small sample, an implant moved with the selected-implant tool
// in the shell's axial view, the shell's save and the file opened again.
#include "ShellUi/DocumentController.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/internal/ExitSeams.h"

#include "Actions/UndoManager.h"
#include "ImplantHandles/TranslationHandle.h"
#include "Saving/Context.h"
#include "Saving/internal/SaveContext.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/ViewWidget.h"

#include "testsupport/EventLoop.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/shell/InProcessShell.h"
#include "testsupport/shell/PlannedImplants.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Model/Document.h"
#include "Model/DocumentIndex.h"
#include "Model/Dom/Implant.h"
#include "Model/Selection/SelectionService.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

Core::ObjectsPool& objects()
{
    return Core::ObjectsPool::getInstance();
}

// What main gives the loader: the program's own flavours and its name; the small sample for the copies.
TestSupport::InProcessShell::Setup editorInProcess()
{
    return {QString(), QStringLiteral(SAMPLE_PLANNING_SMALL), QStringLiteral("VANTOREL Editor")};
}

std::shared_ptr<Model::Dom::Implant> implantWithId(Model::Document& document, const vantorel::Uuid& id)
{
    for (const auto& implant : document.getIndex().findAll<Model::Dom::Implant>()) {
        if (implant->getId() == id)
            return implant;
    }
    return nullptr;
}

// The id of the project file's head revision, empty when the file cannot be read.
std::string headRevisionOf(const QString& file)
{
    try {
        const std::shared_ptr<Saving::Context> context =
            Saving::internal::createContext(file, std::make_shared<Core::Progress>(true));
        return context->projectLog->GetHead().GetId().ToString();
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        return std::string();
    }
}

// A shown translation handle of the view's tool scene and a pixel where the scene picks it.
std::pair<ImplantHandles::TranslationHandle*, QPoint>
pickableTranslationHandle(ViewPanes::Overlay::ToolOverlayScene& scene)
{
    for (ViewPanes::Overlay::OverlayItem* item : scene.getItems()) {
        auto* handle = dynamic_cast<ImplantHandles::TranslationHandle*>(item);
        if (!handle)
            continue;
        const QRectF box = handle->getActiveIcon().getPaths().front()->getTransformedPath().boundingRect();
        for (int y = static_cast<int>(box.top()); y <= static_cast<int>(box.bottom()); ++y) {
            for (int x = static_cast<int>(box.left()); x <= static_cast<int>(box.right()); ++x) {
                if (scene.pick(QPointF(x, y)) == handle)
                    return {handle, QPoint(x, y)};
            }
        }
    }
    return {nullptr, QPoint()};
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& position, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Waits for the end of the document controller's operation that the function starts; true when it succeeded.
bool finishes(ShellUi::DocumentController& controller, const std::function<void()>& start)
{
    QSignalSpy finished(&controller, &ShellUi::DocumentController::operationFinished);
    start();
    TestSupport::runEventLoopUntil([&] { return !finished.isEmpty() && !controller.isOperating(); }, 60000);
    return finished.size() == 1 && finished.at(0).at(0).toBool();
}

TEST(EditorMainRoad, AMovedImplantIsOneUndoStepThatTheShellsSaveWritesAsANewRevision)
{
    TestSupport::InProcessShell editor(editorInProcess());
    const QString copy = editor.copySample(QStringLiteral("SamplePlanningSmall.vantorel"));
    const std::string headBefore = headRevisionOf(copy);
    ASSERT_FALSE(headBefore.empty());
    ASSERT_TRUE(editor.load({"-f", "Editor", "-d", copy}));
    EXPECT_NE(objects().find(QStringLiteral("Saving::ISaver"), false), nullptr) << "the editor saves";

    ShellUi::MainWindow& window = editor.window();
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] {
            return window.getCurrentPage() == window.getDocumentPage() && !editor.documentController().isOperating();
        },
        60000));
    window.showNormal();
    window.resize(1400, 900);
    window.getAxialLayoutAction()->trigger();
    ShellUi::DocumentUiController* ui = editor.mainController().getDocumentUiController();
    ASSERT_NE(ui, nullptr);
    ViewPanes::View2d::AxialViewController* axial = ui->getAxialViewController();
    ASSERT_NE(axial, nullptr);
    ViewPanes::ViewWidget* view = axial->getViewWidget();
    ASSERT_NE(view, nullptr) << "the axial layout shows the axial view";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([view] { return view->isVisible() && view->width() > 200; }, 60000));

    Model::Document& document = editor.document();
    const std::shared_ptr<Model::Dom::Implant> implant = TestSupport::firstImplantByName(document);
    ASSERT_TRUE(implant);
    const vantorel::Uuid implantId = implant->getId();
    const vek::Matrix<double> before = implant->getTransform();
    auto* undo = objects().find<Actions::UndoManager>(true);
    ASSERT_EQ(undo->count(), 0);

    // Selected as a click on it would, then the pointer over the view: the tool shows its handles. The pointer is
    // the display's, where an earlier program may have left it anywhere: it leaves the view first, so that
    // coming over it is a change the tool sees.
    const auto movePointer = [](const QPoint& global) {
        QCursor::setPos(global);
        return TestSupport::runEventLoopUntil([global] { return QCursor::pos() == global; }, 10000);
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect overView(view->mapToGlobal(QPoint(0, 0)), view->size());
    QPoint outside = screen.bottomRight();
    for (const QPoint& corner : {screen.topLeft(), screen.topRight(), screen.bottomLeft(), screen.bottomRight()})
        outside = overView.contains(corner) ? outside : corner;
    ASSERT_FALSE(overView.contains(outside)) << "a window as large as the screen";
    ASSERT_TRUE(movePointer(outside));
    ASSERT_TRUE(objects().find<Model::Selection::SelectionService>(true)->select(implant));
    ViewPanes::Overlay::ToolOverlayScene& scene = *axial->getToolOverlayScene();
    // A point of the view that no widget over it covers (the brightness and contrast box, the presets bar).
    QPoint elsewhere;
    for (const QPoint& candidate :
         {QPoint(view->width() / 2, view->height() / 2), QPoint(view->width() / 4, view->height() / 2),
          QPoint(view->width() * 3 / 4, view->height() / 2)}) {
        ASSERT_TRUE(movePointer(view->mapToGlobal(candidate)));
        if (window.isMouseInView(view)) {
            elsewhere = candidate;
            break;
        }
    }
    ASSERT_FALSE(elsewhere.isNull()) << "no point of the view is free of the widgets over it";
    sendMouse(view, QEvent::MouseMove, elsewhere, Qt::NoButton, Qt::NoButton);
    std::pair<ImplantHandles::TranslationHandle*, QPoint> picked;
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [&] {
            picked = pickableTranslationHandle(scene);
            return picked.first != nullptr;
        },
        60000))
        << "the selected implant's tool shows a translation handle in the axial view";
    const auto [handle, onHandle] = picked;

    // A drag of two millimetres along the handle's axis, on screen.
    const vek::Vector<double, 3> onScreen =
        scene.getViewTransformProvider().getTransform(vek::Point<double, 3>(0, 0, 0)) *
        (2.0 * handle->getPrimaryAxis());
    const QPoint target =
        onHandle + QPoint(static_cast<int>(std::lround(onScreen[0])), static_cast<int>(std::lround(onScreen[1])));
    sendMouse(view, QEvent::MouseMove, onHandle, Qt::NoButton, Qt::NoButton);
    sendMouse(view, QEvent::MouseButtonPress, onHandle, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, (onHandle + target) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    {
        // The sample's guide holds the implant: moving it asks first.
        TestSupport::MessageDialogRecorder recorder(
            TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));
        sendMouse(view, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(recorder.ids(), QStringList{"RM-2"});
    }
    EXPECT_EQ(undo->count(), 1) << "one gesture, one undo step";
    const vek::Matrix<double> moved = implant->getTransform();
    EXPECT_NE(moved, before);
    EXPECT_TRUE(document.isModified());

    ASSERT_TRUE(finishes(editor.documentController(), [&] { window.getSaveAction()->trigger(); }));
    EXPECT_FALSE(document.isModified());
    const std::string headAfterSave = headRevisionOf(copy);
    EXPECT_FALSE(headAfterSave.empty());
    EXPECT_NE(headAfterSave, headBefore) << "the save wrote a new head revision";

    ASSERT_TRUE(finishes(editor.documentController(), [&] { editor.documentController().closeDocument(); }));
    ASSERT_FALSE(document.isOpened());
    ASSERT_TRUE(finishes(editor.documentController(), [&] { editor.documentController().openDocumentFromFile(copy); }));
    const std::shared_ptr<Model::Dom::Implant> reopened = implantWithId(document, implantId);
    ASSERT_TRUE(reopened);
    const vek::Matrix<double> stored = reopened->getTransform();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(stored(row, column), moved(row, column), 1e-9) << row << "," << column;
    }
    EXPECT_FALSE(document.isModified()) << "the reopened planning is unchanged";

    // Ctrl+Q: the saved planning closes without a question and the event loop is asked to end.
    bool quit = false;
    ShellUi::Internal::setQuitHook([&quit] { quit = true; });
    {
        TestSupport::MessageDialogRecorder recorder(TestSupport::ModalDialogDriver::pressEscape());
        window.getExitAction()->trigger();
        TestSupport::runEventLoopUntil([&] { return quit; }, 30000);
        EXPECT_EQ(recorder.ids(), QStringList());
    }
    ShellUi::Internal::setQuitHook(nullptr);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(document.isOpened());
}

// What the screen shows at the moment the opening ends and the document page takes over: the progress box as it
// was, not emptied, until the page's first paint replaces it (its views take long to draw their first frames).
TEST(EditorMainRoad, TheEndOfTheOpeningLeavesNoEmptyProgressBoxOnTheScreen)
{
    TestSupport::InProcessShell editor(editorInProcess());
    const QString copy = editor.copySample(QStringLiteral("SamplePlanningSmall.vantorel"));
    QImage onScreen;
    QRect labelArea;
    // Connected after the main controller's own connection, so it runs after the page switch.
    QObject::connect(&editor.loader(), &Core::FlavourLoader::loadingCompleted, &editor.loader(), [&] {
        ShellUi::DocumentController* controller = &editor.documentController();
        QObject::connect(controller, &ShellUi::DocumentController::operationFinished, controller, [&](bool) {
            if (!onScreen.isNull())
                return;
            ShellUi::MainWindow& window = editor.window();
            QLabel* label = window.getProgressWidget()->getProgressLabel();
            labelArea = QRect(label->mapTo(&window, QPoint(0, 0)), label->size());
            onScreen = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
        });
    });
    ASSERT_TRUE(editor.load({"-f", "Editor", "-d", copy}));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !onScreen.isNull(); }, 60000));
    ASSERT_EQ(editor.window().getCurrentPage(), editor.window().getDocumentPage());
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL"));
    EXPECT_TRUE(onScreen.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL/EndOfOpening.png")));
    ASSERT_TRUE(onScreen.rect().contains(labelArea));
    int textPixels = 0;
    for (int y = labelArea.top(); y <= labelArea.bottom(); ++y) {
        for (int x = labelArea.left(); x <= labelArea.right(); ++x)
            textPixels += qGray(onScreen.pixel(x, y)) < 160 ? 1 : 0;
    }
    EXPECT_GT(textPixels, 20) << "the progress box's title still shows, not an emptied box";

    // Closing the main window is the exit action: the planning closes and the event loop is asked to end.
    bool quit = false;
    ShellUi::Internal::setQuitHook([&quit] { quit = true; });
    editor.window().close();
    TestSupport::runEventLoopUntil([&] { return quit; }, 30000);
    ShellUi::Internal::setQuitHook(nullptr);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(editor.document().isOpened());
}

} // namespace
