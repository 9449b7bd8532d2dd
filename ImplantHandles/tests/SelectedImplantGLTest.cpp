#include "SampleFixture.h"

#include "ImplantHandles/ImplantHandlesModule.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Selection/SelectionService.h"
#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/views/PublishedTaskManager.h"

#include <QDir>
#include <QPainter>

namespace ImplantHandlesTest {
namespace {

using ImplantHandles::Handle;
using Tool = ImplantHandles::SelectedImplantEditingTool;

// The selected object's tool, created through the views' factory when the selection changes, and the view's
// input handed to it: what the shell's tools controller does for a view.
class SelectionToolRouter : public QObject
{
public:
    SelectionToolRouter(ViewPanes::ViewController& controller, ViewPanes::ObjectToolFactory& factory)
        : m_controller(controller), m_factory(factory)
    {
        auto* selection = Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
        connect(selection, &Model::Selection::SelectionService::selected, this,
                [this](std::shared_ptr<Model::Dom::Object> object) {
                    tool = m_factory.createTool(object, m_controller, ViewPanes::ObjectToolFactory::Selection);
                });
        connect(selection, &Model::Selection::SelectionService::deselected, this,
                [this](std::shared_ptr<Model::Dom::Object>) { tool.reset(); });
        ViewPanes::ViewWidget* view = controller.getViewWidget();
        connect(view, &ViewPanes::ViewWidget::mousePressed, this,
                [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers m) {
                    if (tool)
                        tool->onMousePressed(p, b, bs, m);
                });
        connect(view, &ViewPanes::ViewWidget::mouseReleased, this,
                [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers m) {
                    if (tool)
                        tool->onMouseReleased(p, b, bs, m);
                });
        connect(view, &ViewPanes::ViewWidget::mouseMoved, this,
                [this](QPoint p, Qt::MouseButtons bs, Qt::KeyboardModifiers m) {
                    if (tool)
                        tool->onMouseMoved(p, bs, m);
                });
        connect(view, &ViewPanes::ViewWidget::mouseEnter, this, [this] {
            if (tool)
                tool->onMouseEnter();
        });
        connect(view, &ViewPanes::ViewWidget::mouseLeave, this, [this] {
            if (tool)
                tool->onMouseLeave();
        });
    }

    std::unique_ptr<ViewPanes::ObjectTool> tool;

private:
    ViewPanes::ViewController& m_controller;
    ViewPanes::ObjectToolFactory& m_factory;
};

// The sample in the axial slice view of the shown main window, as the application shows it, with the views'
// services, the tool factory and the implant-handles module started.
class SelectedImplantGLTest : public SampleFixture
{
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        for (QObject* service : std::initializer_list<QObject*>{&filter, &cursors, &slicer, &factory})
            Core::ObjectsPool::getInstance().add(service, QString::fromLatin1(service->metaObject()->className()),
                                                 false);
        ViewPanes::Cursors::initialize();
        controller.setViewWidget(nullptr);
        axial = ViewPanes::View2d::AxialViewController::create();
        ASSERT_TRUE(axial);
        axial->setViewWidget(view());
        bool started = false;
        module.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
    }
    void TearDown() override
    {
        router.reset();
        module.onStop();
        if (axial)
            axial->setViewWidget(nullptr);
        axial.reset();
        for (QObject* service : std::initializer_list<QObject*>{&factory, &slicer, &cursors, &filter})
            Core::ObjectsPool::getInstance().erase(service);
        SampleFixture::TearDown();
    }

    ViewPanes::Overlay::ToolOverlayScene& sliceScene() { return *axial->getToolOverlayScene(); }

    QImage grabView(const char* name)
    {
        const QImage image = view()->grab().toImage();
        const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/ImplantHandlesGL-") + QLatin1String(name) + ".png"));
        return image;
    }

    void send(QEvent::Type type, const QPoint& position, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, position, view()->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }

    // A pixel well inside the handle's icon where the view's scene picks it.
    QPoint inside(Handle& handle)
    {
        const QPainterPath path = handle.getActiveIcon().getPaths().front()->getTransformedPath();
        const QRectF box = path.boundingRect();
        for (int y = static_cast<int>(box.top()); y <= static_cast<int>(box.bottom()); ++y) {
            for (int x = static_cast<int>(box.left()); x <= static_cast<int>(box.right()); ++x) {
                if (path.contains(QRectF(x - 2.5, y - 2.5, 5, 5)) && sliceScene().pick(QPointF(x, y)) == &handle)
                    return QPoint(x, y);
            }
        }
        ADD_FAILURE() << "no pixel well inside the icon";
        return QPoint(0, 0);
    }

    TestSupport::PublishedTaskManager tasks;
    ViewPanes::HighlightableObjectsFilter filter;
    ViewPanes::CursorsCache cursors;
    VekComponents::GeometrySlicer slicer;
    ViewPanes::ObjectToolFactory factory;
    std::unique_ptr<ViewPanes::View2d::AxialViewController> axial;
    ImplantHandlesModule module;
    std::unique_ptr<SelectionToolRouter> router;
};

TEST_F(SelectedImplantGLTest, SelectingShowsTheHandlesAndADragIsOneUndoStepThatGivesUpTheGuide)
{
    std::shared_ptr<Model::Dom::VantorelGuide> guide;
    for (const auto& item : document().getIndex()) {
        if (auto found = std::dynamic_pointer_cast<Model::Dom::VantorelGuide>(item))
            guide = found;
    }
    ASSERT_TRUE(guide);
    router = std::make_unique<SelectionToolRouter>(*axial, factory);
    Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true)->select(implant);
    auto* tool = qobject_cast<Tool*>(router->tool.get());
    ASSERT_TRUE(tool);
    EXPECT_TRUE(sliceScene().getItems().empty()) << "the pointer is elsewhere";

    // The real pointer enters the view over the slice, away from the handles.
    // A window of another test on the same display may lie over this one: the move is also sent, not only made.
    moveMouseTo(view(), QPoint(100, 500));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return !sliceScene().getItems().empty(); }));
    Handle& mesial = *tool->getGroups()[Tool::MesioDistalTranslationAxial]->handles.front();
    const QPoint onMesial = inside(mesial);
    const QPoint onBuccal = inside(*tool->getGroups()[Tool::BuccoLingualTranslationAxial]->handles.front());
    const QImage shown = grabView("HandlesShown");
    EXPECT_EQ(shown.pixel(onMesial), qRgb(0x20, 0x60, 0xe0));
    EXPECT_EQ(shown.pixel(onBuccal), qRgb(0xe0, 0x20, 0x20));
    EXPECT_EQ(qRed(shown.pixel(100, 500)), qBlue(shown.pixel(100, 500))) << "the grey slice";

    // Onto the handle: highlighted.
    moveMouseTo(view(), onMesial);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&mesial] { return mesial.isHighlighted(); }));
    EXPECT_EQ(grabView("HandleHighlighted").pixel(onMesial), qRgb(0x9a, 0xc0, 0xff));

    const Matrix before = implant->getTransform();
    const double positionBefore = implant->getPositionOnCurve();
    const Vector onScreen =
        sliceScene().getViewTransformProvider().getTransform(Point(0, 0, 0)) * (2.0 * mesial.getPrimaryAxis());
    const QPoint target =
        onMesial + QPoint(static_cast<int>(std::lround(onScreen[0])), static_cast<int>(std::lround(onScreen[1])));
    send(QEvent::MouseButtonPress, onMesial, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(tool->isDragging());
    send(QEvent::MouseMove, (onMesial + target) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(vek::GetLength(implant->getPlatformPoint() - before * Point(0, 0, 0)), 2.0, 0.15);
    const QImage dragged = grabView("HandleDragged");
    EXPECT_EQ(dragged.pixel(inside(mesial)), qRgb(0xff, 0xff, 0xff)) << "the dragged handle, selected";
    EXPECT_EQ(qRed(dragged.pixel(onBuccal)), qBlue(dragged.pixel(onBuccal))) << "only the dragged handle's group";

    {
        TestSupport::ModalDialogDriver driver(
            TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));
        send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(driver.shownCount(), 1) << "the guide question";
    }
    EXPECT_FALSE(tool->isDragging());
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("translate \"%1\"").arg(implant->getName()));
    EXPECT_FALSE(inDocument(guide)) << "given up with the move";

    undoStack().undo();
    EXPECT_EQ(implant->getTransform(), before);
    EXPECT_EQ(implant->getPositionOnCurve(), positionBefore);
    EXPECT_TRUE(inDocument(guide));
    EXPECT_TRUE(inDocument(implant));
}

} // namespace
} // namespace ImplantHandlesTest
