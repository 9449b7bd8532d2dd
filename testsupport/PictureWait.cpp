#include "testsupport/PictureWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace TestSupport {

namespace {

// Lets the event loop run for a moment: posted layouts, paints and the window system's answers come in.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

QImage grabUntil(const std::function<QImage()>& grab, const std::function<bool(const QImage& picture)>& condition,
                 int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QImage met;
    for (;;) {
        const QImage picture = grab();
        // A picture taken while the window paints can meet the condition on its way to another one.
        if (!met.isNull() && picture == met)
            return picture;
        met = !picture.isNull() && condition(picture) ? picture : QImage();
        if (deadline.hasExpired())
            return picture;
        runEventsFor(met.isNull() ? 20 : 50);
    }
}

QImage screenPictureOf(const QWidget& widget)
{
    const QWidget* window = widget.window();
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->screen())
        return QImage();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    return handle->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage grabScreenUntil(const QWidget& widget, const std::function<bool(const QImage& picture)>& condition,
                       int timeoutMs)
{
    return grabUntil([&widget] { return screenPictureOf(widget); }, condition, timeoutMs);
}

QImage grabWidgetUntil(QWidget& widget, const std::function<bool(const QImage& picture)>& condition, int timeoutMs)
{
    return grabUntil([&widget] { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }, condition,
                     timeoutMs);
}

} // namespace TestSupport
