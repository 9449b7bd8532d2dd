#include "UiCommons/MessageDialog.h"

#include "testsupport/EventLoop.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

using UiCommons::MessageDialog;

namespace {

// A planning's name without a break opportunity, longer than the widest box of a full-HD screen (1000 pixels).
const QString longName = QStringLiteral(
    "Patient_1970-01-01_Oberkiefer_Implantatplanung_Regio_14_bis_24_mit_Sinuslift_und_Knochenaufbau_Fassung_B12_"
    "nach_Rueckfrage_beim_Labor_und_zweiter_Durchsicht_durch_die_Kollegin_in_der_Praxis_am_Markt.vantorel");

// What the box shows of a text: the visible widget of the message box's name for it.
QWidget* shownText(const MessageDialog& dialog, const char* objectName)
{
    for (QWidget* widget : dialog.findChildren<QWidget*>(QString::fromLatin1(objectName), Qt::FindDirectChildrenOnly)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// A mouse event as the window system delivers it to the widget under the point (a text view's viewport).
void sendMouse(QWidget& shown, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget* receiver = shown.childAt(at) ? shown.childAt(at) : &shown;
    const QPoint local = receiver->mapFrom(&shown, at);
    QMouseEvent event(type, local, receiver->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

// Drags the mouse over the whole text, from its first line's start to past its last line's end.
void selectAllWithTheMouse(QWidget& shown)
{
    const QRect text = shown.contentsRect();
    const int halfLine = shown.fontMetrics().height() / 2;
    const QPoint start = text.topLeft() + QPoint(1, halfLine);
    const QPoint end = text.bottomRight() - QPoint(1, halfLine);
    sendMouse(shown, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(shown, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(shown, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    sendMouse(shown, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

} // namespace

// A long name that a box shows, selected with the mouse, is the name as it is in X's primary selection (what a middle
// click pastes elsewhere) and, copied, on the clipboard: no break the box's lines need goes with it, and a character of
// the name's own that breaks nothing visible (a zero-width space) stays.
TEST(MessageDialogOnX11, ANameSelectedWithTheMouseIsTheNameAsItIs)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection()) << "not on X: " << QGuiApplication::platformName().toStdString();
    const QString ownBreak = longName.left(60) + QChar(0x200b) + longName.mid(60);
    const struct
    {
        const char* what;
        QString text;
        QString cause;
        // The text the name is alone in.
        const char* objectName;
        QString name;
    } cases[] = {
        {"the name as the text", longName, QString(), "qt_msgbox_label", longName},
        {"the name below the text, as the cause", QStringLiteral("The planning cannot be opened now."), longName,
         "qt_msgbox_informativelabel", longName},
        {"a name with a zero-width space of its own", QStringLiteral("The planning cannot be opened now."), ownBreak,
         "qt_msgbox_informativelabel", ownBreak},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageDialog dialog(QStringLiteral("Title"), c.text, c.cause, QMessageBox::Warning, QMessageBox::Ok,
                             QMessageBox::Ok);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        QWidget* shown = shownText(dialog, c.objectName);
        ASSERT_TRUE(shown);
        clipboard->clear(QClipboard::Selection);
        clipboard->clear(QClipboard::Clipboard);

        selectAllWithTheMouse(*shown);
        EXPECT_EQ(clipboard->text(QClipboard::Selection).toStdString(), c.name.toStdString());
        QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(QClipboard::Clipboard).toStdString(), c.name.toStdString());
        dialog.hide();
    }
}

// Whatever another program puts on the clipboard while a box shows a long name stays its own: its text (a zero-width
// space in it included) and its other formats, HTML among them; this program does not take the clipboard over.
TEST(MessageDialogOnX11, WhatAnotherProgramCopiesWhileABoxShowsIsLeftAlone)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("The planning cannot be opened now."),
                         Qt::convertFromPlainText(QStringLiteral("The planning %1 is open elsewhere.").arg(longName)),
                         QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();

    // As a web page gives it: a zero-width space that offers a break in a long word.
    const QString text = QStringLiteral("Sinus\u200blift, Regio 14");
    const QString html = QStringLiteral("<p><b>Sinus&#8203;lift</b>, Regio 14</p>");
    int changes = 0;
    QObject::connect(clipboard, &QClipboard::changed, &dialog,
                     [&changes](QClipboard::Mode mode) { changes += mode == QClipboard::Clipboard ? 1 : 0; });
    QProcess owner;
    owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    owner.start(QStringLiteral(UICOMMONS_CLIPBOARD_OWNER), {QString::fromLatin1(QUrl::toPercentEncoding(text)),
                                                            QString::fromLatin1(QUrl::toPercentEncoding(html))});
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&owner] { return owner.canReadLine(); }, 30000))
        << "the other program did not take the clipboard";
    ASSERT_EQ(owner.readLine().trimmed(), QByteArray("owned"));
    // The news of the other owner reaches this program as an event, and whatever answers it has answered.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&changes] { return changes > 0; }, 30000));
    QCoreApplication::processEvents();

    EXPECT_FALSE(clipboard->ownsClipboard());
    EXPECT_EQ(changes, 1) << "nobody but the other program changed the clipboard";
    const QMimeData* data = clipboard->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text().toStdString(), text.toStdString());
    EXPECT_TRUE(data->hasHtml());
    EXPECT_EQ(data->html().toStdString(), html.toStdString());
    owner.kill();
    owner.waitForFinished();
}
