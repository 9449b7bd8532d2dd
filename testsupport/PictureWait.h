#pragma once

#include <QImage>

#include <functional>

class QWidget;

namespace TestSupport {

// The one wait of the tests that read what a widget or the screen shows. A window paints from its event loop some
// time after it shows, takes a new size or text, or gets a click or a key; exposure, one round of events or the first
// frame do not mean that the paint is there, and a busy machine keeps it waiting. So a test takes pictures, running the
// event loop between them, until one shows what the test asserts and the next is the same, and then judges that one.
//
// Returns that picture; at the time limit, the last one taken (null when the grab gave none), so that the test's own
// assertion fails on what was shown. Threads: the user-interface thread, with a Qt application.
QImage grabUntil(const std::function<QImage()>& grab, const std::function<bool(const QImage& picture)>& condition,
                 int timeoutMs = 10000);

// The widget's area as the window system shows it: taken from the screen, not painted anew for the picture
// (QWidget::grab paints the widget itself, which says nothing of what reached the screen). In RGB32.
QImage screenPictureOf(const QWidget& widget);

// grabUntil over screenPictureOf.
QImage grabScreenUntil(const QWidget& widget, const std::function<bool(const QImage& picture)>& condition,
                       int timeoutMs = 10000);

// grabUntil over QWidget::grab, for a widget shown offscreen or one whose layout and text settle from the event loop.
// In RGB32.
QImage grabWidgetUntil(QWidget& widget, const std::function<bool(const QImage& picture)>& condition,
                       int timeoutMs = 10000);

} // namespace TestSupport
