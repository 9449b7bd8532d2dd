/*
 * Checks how a controller attaches to a view widget, takes it over from another controller and
 * lets it go, and how painting, resizing, exporting and picking work through it. Recording
 * controllers write their hook calls and signals into one shared log, so a test can compare the
 * exact order across two controllers. Widgets are kept by the tests and only lent to controllers.
 * A widget must be detached before it is destroyed, or the process ends with a fatal message.
 */
#include "ViewPanes/ViewController.h"

#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/TestOverlayItems.h"
#include "testsupport/TempDir.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ViewPanes::ViewController;
using ViewPanes::ViewWidget;

// Writes every hook call and signal into a shared log, and paints itself red.
class RecordingController : public ViewController
{
public:
    // The log is held by reference and has to outlive the controller.
    RecordingController(QString name, QStringList& log) : m_name(std::move(name)), m_log(log)
    {
        connect(this, &ViewController::viewWidgetConnected,
                [this](ViewWidget* widget) { m_log << m_name + " connected " + widget->objectName(); });
        // Detach a recording controller before it is destroyed. The base destructor still emits
        // this signal for an attached widget, and the lambda would then read m_name after its
        // lifetime has ended.
        connect(this, &ViewController::viewWidgetDisconnected,
                [this](ViewWidget* widget) { m_log << m_name + " disconnected " + widget->objectName(); });
    }

    int paints = 0;
    QSize lastSize;

    // Public here, so that the death tests can break the preconditions.
    void connectView() override
    {
        // Logged before the base call, so that whatever the base sets off appears after it in the
        // log.
        m_log << m_name + " connectView";
        ViewController::connectView();
    }
    void disconnectView() override
    {
        m_log << m_name + " disconnectView";
        ViewController::disconnectView();
    }
    void paintView(QPainter& painter) override
    {
        // The base call comes first because it holds the fatal check for a missing widget; the
        // lines below already use the widget.
        ViewController::paintView(painter);
        ++paints;
        painter.fillRect(QRect(QPoint(0, 0), getViewWidget()->size()), Qt::red);
        // Painted over the red, so the top left corner can be told from the rest of an exported
        // picture.
        painter.fillRect(QRect(0, 0, 4, 4), Qt::green);
    }
    void resizeView(const QSize& size) override
    {
        ViewController::resizeView(size);
        lastSize = size;
    }

private:
    QString m_name;
    QStringList& m_log;
};

// A widget with a name for the log and a fixed size of 64 x 48, which the images in the tests
// match.
struct Widget
{
    explicit Widget(const QString& name)
    {
        widget.setObjectName(name);
        widget.resize(64, 48);
    }
    ViewWidget widget;
};

TEST(ViewControllerTest, AttachingTheAttachedWidgetAgainDoesNothing)
{
    QStringList log;
    Widget w("W");
    RecordingController a("A", log);
    a.setViewWidget(&w.widget);
    EXPECT_EQ(QStringList({"A connectView", "A connected W"}), log);
    EXPECT_EQ(&w.widget, a.getViewWidget());
    EXPECT_TRUE(a.getObjectOverlayScene()->isWaitCursorRequested());
    log.clear();
    // The log stays empty, so the widget is not released and connected a second time.
    a.setViewWidget(&w.widget);
    EXPECT_TRUE(log.isEmpty());
    a.setViewWidget(nullptr);
}

TEST(ViewControllerTest, DetachingEmitsTheOldWidgetOnceAndOnlyWhenAttached)
{
    QStringList log;
    Widget w("W");
    RecordingController a("A", log);
    // Detaching with nothing attached calls no hook and sends no signal.
    a.setViewWidget(nullptr);
    EXPECT_TRUE(log.isEmpty());
    a.setViewWidget(&w.widget);
    log.clear();
    a.setViewWidget(nullptr);
    EXPECT_EQ(QStringList({"A disconnectView", "A disconnected W"}), log);
    EXPECT_EQ(nullptr, a.getViewWidget());
    w.widget.repaint();
    EXPECT_EQ(0, a.paints) << "the widget's signals no longer reach the controller";
}

TEST(ViewControllerTest, ATakenWidgetLeavesItsHolderBeforeTheNewOneConnects)
{
    QStringList log;
    Widget w("W");
    Widget other("V");
    RecordingController a("A", log);
    RecordingController b("B", log);
    a.setViewWidget(&w.widget);
    b.setViewWidget(&other.widget);
    log.clear();

    // B first lets go of its own widget V, then A loses W, and only then does B connect to W. At
    // no point do two controllers hold the same widget.
    b.setViewWidget(&w.widget);
    EXPECT_EQ(QStringList({"B disconnectView", "B disconnected V", "A disconnectView", "A disconnected W",
                           "B connectView", "B connected W"}),
              log);
    EXPECT_EQ(nullptr, a.getViewWidget());
    EXPECT_EQ(&w.widget, b.getViewWidget());

    QImage image(64, 48, QImage::Format_RGB32);
    // Rendering into an image paints the widget without showing it, and only the new holder may
    // get the call.
    w.widget.render(&image);
    EXPECT_EQ(0, a.paints);
    EXPECT_EQ(1, b.paints);
    b.setViewWidget(nullptr);
}

TEST(ViewControllerTest, PaintAndResizeOfTheWidgetReachTheController)
{
    QStringList log;
    Widget w("W");
    RecordingController a("A", log);
    a.setViewWidget(&w.widget);
    QImage image(64, 48, QImage::Format_RGB32);
    // Blue beforehand, so that a red pixel can only come from the controller's painting.
    image.fill(Qt::blue);
    w.widget.render(&image);
    EXPECT_EQ(1, a.paints);
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(40, 30));
    // Shown first, because Qt holds back the resize event of a hidden widget until it is shown.
    w.widget.show();
    w.widget.resize(80, 50);
    EXPECT_EQ(QSize(80, 50), a.lastSize);
    a.setViewWidget(nullptr);
}

TEST(ViewControllerTest, ExportWritesWhatThePanePaintsAndFailsWithoutAWidget)
{
    TestSupport::TempDir dir;
    const QString path = QString::fromStdString((dir.path() / "pane.png").string());
    QStringList log;
    Widget w("W");
    RecordingController a("A", log);
    // Without a widget there is nothing to export: the call returns false and leaves no file
    // behind.
    EXPECT_FALSE(a.exportToImage(path));
    EXPECT_FALSE(QFileInfo::exists(path));

    a.setViewWidget(&w.widget);
    ASSERT_TRUE(a.exportToImage(path));
    const QImage written(path);
    ASSERT_EQ(QSize(64, 48), written.size());
    EXPECT_EQ(QColor(Qt::green).rgb(), written.pixel(1, 1));
    EXPECT_EQ(QColor(Qt::red).rgb(), written.pixel(60, 40));
    // The folder "missing" does not exist and is not created, so writing fails and the result is
    // false.
    EXPECT_FALSE(a.exportToImage(QString::fromStdString((dir.path() / "missing" / "pane.png").string())));
    a.setViewWidget(nullptr);
}

TEST(ViewControllerTest, DestroyingAnAttachedControllerLetsTheWidgetGo)
{
    QStringList log;
    Widget w("W");
    {
        // A plain controller with an outside listener, destroyed at the end of this block while
        // still attached. Destruction alone has to send the signal.
        ViewController controller;
        QObject::connect(&controller, &ViewController::viewWidgetDisconnected,
                         [&log](ViewWidget* widget) { log << "disconnected " + widget->objectName(); });
        controller.setViewWidget(&w.widget);
    }
    EXPECT_EQ(QStringList({"disconnected W"}), log);
    // The widget may be destroyed now without the fatal check.
    RecordingController b("B", log);
    // A second controller can take the widget without trouble, which shows that the destroyed one
    // is no longer its holder.
    b.setViewWidget(&w.widget);
    b.setViewWidget(nullptr);
}

TEST(ViewControllerTest, PickAnswersTheObjectOfTheTopmostObjectItem)
{
    using ViewPanesTests::TestItem;
    using ViewPanesTests::TestObjectItem;
    ViewController controller;
    const auto back = ViewPanesTests::makeObject("00000000-0000-0000-0000-000000000001");
    const auto front = ViewPanesTests::makeObject("00000000-0000-0000-0000-000000000002");
    TestObjectItem backItem(back, 1.0, QRectF(0, 0, 20, 20));
    TestObjectItem frontItem(front, 2.0, QRectF(10, 10, 20, 20));
    TestItem plain(3.0, QRectF(40, 40, 10, 10));
    controller.getObjectOverlayScene()->addObjectItem(&backItem);
    controller.getObjectOverlayScene()->addObjectItem(&frontItem);
    controller.getObjectOverlayScene()->addItem(&plain);

    EXPECT_EQ(back, controller.pick(QPoint(5, 5)));
    // The point lies in both rectangles, 0 to 20 and 10 to 30, and the item at z 2.0 wins over the
    // one at 1.0.
    EXPECT_EQ(front, controller.pick(QPoint(15, 15)));
    EXPECT_EQ(nullptr, controller.pick(QPoint(45, 45))) << "an item that presents no object";
    EXPECT_EQ(nullptr, controller.pick(QPoint(100, 100)));
    EXPECT_TRUE(controller.isObjectPresentedOnView(back));

    const QList<QObject*> items = controller.property("overlay_items").value<QList<QObject*>>();
    // The property lists the items front to back: z 3.0, 2.0, 1.0.
    EXPECT_EQ((QList<QObject*>{&plain, &frontItem, &backItem}), items);
    EXPECT_TRUE(controller.property("overlay_tools").value<QList<QObject*>>().isEmpty());
    // The items are destroyed before the controller, as locals go in reverse order, so they are
    // taken out while they still exist.
    controller.getObjectOverlayScene()->removeItem(&plain);
    controller.getObjectOverlayScene()->removeObjectItem(&frontItem);
    controller.getObjectOverlayScene()->removeObjectItem(&backItem);
}

using ViewControllerDeathTest = ::testing::Test;

TEST(ViewControllerDeathTest, BrokenPreconditionsAreFatal)
{
    QStringList log;
    // Each block runs in a child process, so what it writes to the log does not reach this one.
    EXPECT_DEATH(
        {
            RecordingController a("A", log);
            a.connectView();
        },
        "try connect to null view widget!");
    EXPECT_DEATH(
        {
            RecordingController a("A", log);
            a.disconnectView();
        },
        "try disconnect from null view widget!");
    EXPECT_DEATH(
        {
            RecordingController a("A", log);
            QImage image(4, 4, QImage::Format_RGB32);
            QPainter painter(&image);
            a.paintView(painter);
        },
        "ViewController: try to paint on null view widget!");
    EXPECT_DEATH(
        {
            RecordingController a("A", log);
            a.resizeView(QSize(1, 1));
        },
        "ViewController: try to resize with null view widget!");
    EXPECT_DEATH(
        {
            ViewController controller;
            auto widget = std::make_unique<ViewWidget>();
            controller.setViewWidget(widget.get());
            widget.reset();
        },
        "ViewController: view widget was deleted but not disconnected from the controller!");
}

} // namespace
