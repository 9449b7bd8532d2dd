// A program for the tests only: shows a message box on the X display and writes, a line at a time on its standard
// output, what happens to it: "active box" (or "active window") once the box (or the window) has the keyboard,
// "press <key>" or "release <key>" for each key event that reaches it, with " flagged" when Qt flags it as a repeat
// and " at <time stamp>", and "answer <button>" once the box is answered; then it ends with code 0.
//
//   UiCommonsKeyProbe box      the box alone: Save (the default), Don't save, Cancel (the escape button)
//   UiCommonsKeyProbe window   a window that opens that box at a press of Return, Enter, Space or Escape, as a
//                              menu's Return opens one
//   UiCommonsKeyProbe boxes N  that box N times, each shown again after its answer, for a test of many strokes
//   UiCommonsKeyProbe name     a box titled "Name probe" with a long file name below its text (Retry, the default, and
//                              Cancel) that writes, before "active box", where the name's text shows in the box
//                              ("text <x> <y> <width> <height>") and its selection colours when the text has the focus
//                              and when not ("highlight <#rrggbb> <#rrggbb>"); then "selection <characters>" at each
//                              change of the text's selection, "focus <widget>" at each change of the focus, "inactive
//                              box" when the box loses the keyboard and "menu <x> <y> <width> <height>" when a menu
//                              shows, in the box's coordinates
#include "UiCommons/MessageDialog.h"
#include "UiCommons/WrappingLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QTextCursor>
#include <QTextEdit>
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

QString placeOf(const QRect& area)
{
    return QStringLiteral("%1 %2 %3 %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

QString nameOfWidget(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("none");
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Writes what becomes of the name box: its losing the keyboard, and a menu showing over it.
class NameBoxLog : public QObject
{
public:
    explicit NameBoxLog(QWidget& box) : m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_box && event->type() == QEvent::WindowDeactivate)
            say(QStringLiteral("inactive box"));
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched))
                say(QStringLiteral("menu ") +
                    placeOf(QRect(m_box.mapFromGlobal(menu->geometry().topLeft()), menu->size())));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_box;
};

void showANameAndSayItsSelection()
{
    UiCommons::MessageDialog box(QStringLiteral("Name probe"), QStringLiteral("The planning cannot be opened now."),
                                 QMessageBox::Warning);
    box.setInformativeText(
        QStringLiteral("The planning Patient_1970-01-01_Oberkiefer_Implantatplanung_Regio_14_bis_24_mit_Sinuslift_und_"
                       "Knochenaufbau_Fassung_B12_nach_Rueckfrage.vantorel is open in another program."));
    box.setDefaultButton(box.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole));
    box.setEscapeButton(box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    NameBoxLog log(box);
    box.installEventFilter(&log);
    qApp->installEventFilter(&log);
    QObject::connect(qApp, &QApplication::focusChanged, &box,
                     [](QWidget*, QWidget* now) { say(QStringLiteral("focus ") + nameOfWidget(now)); });
    // The stand-in for the message box's label comes with the first show.
    QTimer::singleShot(0, &box, [&box] {
        UiCommons::WrappingLabel* text = nullptr;
        for (auto* label : box.findChildren<UiCommons::WrappingLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            if (label->isVisible())
                text = label;
        }
        if (!text) {
            say(QStringLiteral("no text"));
            return;
        }
        QObject::connect(text, &QTextEdit::selectionChanged, &box,
                         [text] { say(QStringLiteral("selection %1").arg(text->textCursor().selectedText().size())); });
        const QWidget* viewport = text->viewport();
        say(QStringLiteral("text ") + placeOf(QRect(viewport->mapTo(&box, QPoint(0, 0)), viewport->size())));
        say(QStringLiteral("highlight %1 %2")
                .arg(text->palette().color(QPalette::Active, QPalette::Highlight).name(),
                     text->palette().color(QPalette::Inactive, QPalette::Highlight).name()));
        sayWhenActive(box, QStringLiteral("box"), true);
    });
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
    if (mode == QLatin1String("name")) {
        showANameAndSayItsSelection();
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
        std::fprintf(stderr, "usage: UiCommonsKeyProbe box|window|name|boxes N\n");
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
