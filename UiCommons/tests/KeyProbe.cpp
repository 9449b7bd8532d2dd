// A program for the tests only: shows a message box on the X display and writes, a line at a time on its standard
// output, what happens to it: "active box" (or "active window") once the box (or the window) has the keyboard,
// "press <key>" or "release <key>" for each key event that reaches it, with " flagged" when Qt flags it as a repeat
// and " at <time stamp>", and "answer <button>" once the box is answered; then it ends with code 0.
//
//   UiCommonsKeyProbe box      the box alone: Save (the default), Don't save, Cancel (the escape button)
//   UiCommonsKeyProbe window   a window that opens that box at a press of Return, Enter, Space or Escape, as a
//                              menu's Return opens one
//   UiCommonsKeyProbe boxes N  that box N times, each shown again after its answer, for a test of many strokes
#include "UiCommons/MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString nameOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("Return");
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    default:
        return QString::number(key, 16);
    }
}

bool isAnsweringKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Escape;
}

// Writes each key event once, as it reaches the application's window, before any widget sees it.
class KeyLog : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            say(QStringLiteral("%1 %2%3 at %4")
                    .arg(event->type() == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release"),
                         nameOf(key->key()), key->isAutoRepeat() ? QStringLiteral(" flagged") : QString())
                    .arg(key->timestamp()));
        }
        return QObject::eventFilter(watched, event);
    }
};

// Says "active <what>" once the window is active and, for a window with buttons, has given one of them the focus: the
// keys typed from then on go where a person's would.
void sayWhenActive(QWidget& window, const QString& what, bool focusesAWidget)
{
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, what, focusesAWidget, poll] {
        const QWidget* focused = QApplication::focusWidget();
        if (window.isActiveWindow() && (!focusesAWidget || (focused && focused->window() == &window))) {
            poll->stop();
            say(QStringLiteral("active ") + what);
        }
    });
    poll->start(10);
}

void askAndSayTheAnswer(QWidget* parent)
{
    UiCommons::MessageDialog box(QStringLiteral("Key probe"), QStringLiteral("Save the changes?"),
                                 QMessageBox::Question, parent);
    QPushButton* save = box.addButton(QStringLiteral("Save"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Don't save"), QMessageBox::NoRole);
    box.setEscapeButton(box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    box.setDefaultButton(save);
    sayWhenActive(box, QStringLiteral("box"), true);
    box.exec();
    say(QStringLiteral("answer ") + (box.clickedButton() ? box.clickedButton()->text() : QStringLiteral("none")));
}

class Window : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!isAnsweringKey(event->key()) || event->isAutoRepeat() || m_asked) {
            QWidget::keyPressEvent(event);
            return;
        }
        m_asked = true;
        askAndSayTheAnswer(this);
        QCoreApplication::exit(0);
    }

private:
    bool m_asked = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    KeyLog log;
    application.installEventFilter(&log);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("box")) {
        askAndSayTheAnswer(nullptr);
        return 0;
    }
    bool counted = false;
    const int boxes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt(&counted) : 0;
    if (mode == QLatin1String("boxes") && counted && boxes > 0) {
        for (int shown = 0; shown < boxes; ++shown)
            askAndSayTheAnswer(nullptr);
        return 0;
    }
    if (mode != QLatin1String("window")) {
        std::fprintf(stderr, "usage: UiCommonsKeyProbe box|window|boxes N\n");
        return 2;
    }
    Window window;
    window.setWindowTitle(QStringLiteral("Key probe window"));
    window.resize(400, 300);
    sayWhenActive(window, QStringLiteral("window"), false);
    window.show();
    // Without a window manager nothing else gives the window the keyboard.
    window.activateWindow();
    return application.exec();
}
