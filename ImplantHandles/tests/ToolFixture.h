#pragma once

#include "Fixture.h"

#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "ImplantHandles/Handle.h"
#include "ImplantHandles/SelectedImplantEditingTool.h"
#include "ShellUi/MainWindow.h"
#include "UsageTrace/UsageTrace.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/ViewController.h"
#include "ViewPanes/ViewWidget.h"
#include "testsupport/EventLoop.h"
#include "testsupport/TempDir.h"
#include "vek/math3d/GetNormalized.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <set>

namespace ImplantHandlesTest {

// A view controller whose presenting of objects the test decides.
class TestViewController : public ViewPanes::ViewController
{
public:
    bool isObjectPresentedOnView(std::shared_ptr<Model::Dom::Object>) const override { return presents; }
    bool presents = true;
};

// An orthographic view at 10 pixels per millimetre that looks along the depth direction, the model point at
// the view pixel (200, 200). Looking down (0, 0, -1), model x runs to the right and model y up the screen.
inline ViewPanes::Overlay::TransformProvider viewAlong(const Vector& depth, const Point& centre)
{
    const Vector d = vek::GetNormalized(depth);
    const Vector helper = std::abs(d[2]) < 0.9 ? Vector(0, 0, 1) : Vector(0, 1, 0);
    const Vector right = vek::GetNormalized(vek::Cross(d, helper));
    const Vector down = vek::Cross(d, right);
    const Matrix viewToModel(centre - 20.0 * right - 20.0 * down, 0.1 * right, 0.1 * down, 0.1 * d);
    return ViewPanes::Overlay::SimpleTransformProvider::create(viewToModel.GetInverse());
}

// The tool's surroundings: the model and the actions (ModelFixture), settings and a cache folder of the test's
// own, the main window shown on Qt's offscreen screen and published in the objects pool, and a view controller
// attached to its left view. The mouse starts over the right view, outside the tool's view.
class ToolFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        Core::Settings::getInstance().setFilePath(QString::fromStdString(m_dir.file("settings.ini").string()));
        Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(m_dir.file("cache").string()));
        window = std::make_unique<ShellUi::MainWindow>();
        Core::ObjectsPool::getInstance().add(window.get(), QStringLiteral("ShellUi::MainWindow"), false);
        window->switchToPage(window->getDocumentPage());
        window->showNormal();
        window->resize(1400, 900);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return window->getLeftViewWidget()->height() > 300; }));
        controller.setViewWidget(window->getLeftViewWidget());
        moveMouseOutOfTheView();
    }

    void TearDown() override
    {
        controller.setViewWidget(nullptr);
        Core::ObjectsPool::getInstance().erase(window.get());
        window.reset();
        Core::PathProvider::setCacheDirectoryPath(QString());
        Core::Settings::getInstance().setFilePath(QString());
        ModelFixture::TearDown();
    }

    ViewPanes::ViewWidget* view() const { return window->getLeftViewWidget(); }
    ViewPanes::Overlay::ToolOverlayScene& scene() { return *controller.getToolOverlayScene(); }

    // Puts the cursor there and lets the application see a mouse move, as a user's move would.
    void moveMouseTo(QWidget* widget, const QPoint& position)
    {
        QCursor::setPos(widget->mapToGlobal(position));
        QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    void moveMouseIntoTheView(const QPoint& position = QPoint(200, 200)) { moveMouseTo(view(), position); }
    void moveMouseOutOfTheView() { moveMouseTo(window->getRightViewWidget(), QPoint(100, 100)); }

    std::set<int> shownGroups(const ImplantHandles::SelectedImplantEditingTool& tool) const
    {
        std::set<int> shown;
        const auto& items = controller.getToolOverlayScene()->getItems();
        for (const auto& group : tool.getGroups()) {
            for (const auto& handle : group->handles) {
                if (std::find(items.begin(), items.end(), handle.get()) != items.end())
                    shown.insert(group->type);
            }
        }
        return shown;
    }

    // A view pixel on the handle's icon where the scene picks that handle.
    QPoint pointOn(ImplantHandles::Handle& handle)
    {
        const QRectF box = handle.getActiveIcon().getPaths().front()->getTransformedPath().boundingRect();
        for (int y = static_cast<int>(box.top()); y <= static_cast<int>(box.bottom()) + 1; ++y) {
            for (int x = static_cast<int>(box.left()); x <= static_cast<int>(box.right()) + 1; ++x) {
                if (scene().pick(QPointF(x, y)) == &handle)
                    return QPoint(x, y);
            }
        }
        ADD_FAILURE() << "the handle cannot be picked";
        return QPoint(-1000, -1000);
    }

    TestSupport::TempDir m_dir{"implant-handles"};
    std::unique_ptr<ShellUi::MainWindow> window;
    TestViewController controller;
};

} // namespace ImplantHandlesTest
