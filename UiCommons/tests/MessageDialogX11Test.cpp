#include "UiCommons/MessageDialog.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UiCommons/WrappingLabel.h"

#include "testsupport/EventLoop.h"
#include "testsupport/PictureWait.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QProcess>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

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

// A mouse event at the point of the shown text as the window system delivers it: to the widget that took the button's
// press (a text view's viewport), wherever the point lies, as long as the button is down.
void sendMouse(QWidget& receiver, const QWidget& shown, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint local = receiver.mapFrom(&shown, at);
    QMouseEvent event(type, local, receiver.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&receiver, &event);
}

// Drags the mouse over the whole text, from its first line's start to past its last line's end, beyond the text's right
// edge: a drag that ends on the last letter of a line as wide as the text takes it only from its middle on.
void selectAllWithTheMouse(QWidget& shown)
{
    const QRect text = shown.contentsRect();
    const int halfLine = shown.fontMetrics().height() / 2;
    const QPoint start = text.topLeft() + QPoint(1, halfLine);
    const QPoint end = text.bottomRight() + QPoint(halfLine, -halfLine);
    QWidget& receiver = shown.childAt(start) ? *shown.childAt(start) : shown;
    sendMouse(receiver, shown, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(receiver, shown, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(receiver, shown, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    sendMouse(receiver, shown, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

// What another program reads from the display's selection ("primary", "clipboard"): the bytes xclip writes, while this
// program's event loop serves them; empty where it read nothing.
QByteArray readByAnotherProgram(const char* selection)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QLatin1String(selection)});
    if (!xclip.waitForStarted(10000))
        return QByteArray();
    if (!TestSupport::runEventLoopUntil([&xclip] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        xclip.waitForFinished(5000);
        return QByteArray();
    }
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return QByteArray();
    return xclip.readAllStandardOutput();
}

// The colour most pixels of the picture have.
QRgb commonestColour(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    QRgb commonest = 0;
    int most = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() > most) {
            most = count.value();
            commonest = count.key();
        }
    }
    return commonest;
}

// The first and the last column of the picture with ink: a pixel nearer the text's grey than the background's. (-1, -1)
// without ink.
std::pair<int, int> inkColumns(const QImage& picture, QRgb text, QRgb background)
{
    const int threshold = (qGray(text) + qGray(background)) / 2;
    std::pair<int, int> columns(-1, -1);
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if ((qGray(picture.pixel(x, y)) < threshold) == (qGray(text) < threshold)) {
                if (columns.first < 0)
                    columns.first = x;
                columns.second = x;
                break;
            }
        }
    }
    return columns;
}

// The text drawn as it is on the background, laid out as the label lays out its own: font, width, wrapping, tabs,
// colours.
QImage drawnAsItIs(const UiCommons::WrappingLabel& label, const QString& text, QRgb background)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label.document()->defaultFont());
    document.setDefaultTextOption(label.document()->defaultTextOption());
    document.setPlainText(text);
    document.setTextWidth(label.viewport()->width());
    QImage picture(label.viewport()->size(), QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = label.palette();
    document.documentLayout()->draw(&painter, context);
    return picture;
}

// Where a picture of the label's text has ink (first and last column), and where the text as it is would put it on the
// picture's background.
struct InkOfText
{
    std::pair<int, int> shown;
    std::pair<int, int> asItIs;

    InkOfText(const QImage& picture, const UiCommons::WrappingLabel& label, const QString& text)
    {
        const QRgb ink = label.palette().color(QPalette::Text).rgb();
        const QRgb background = commonestColour(picture);
        shown = inkColumns(picture, ink, background);
        asItIs = inkColumns(drawnAsItIs(label, text, background), ink, background);
    }

    bool agrees() const
    {
        return std::abs(shown.first - asItIs.first) <= 1 && std::abs(shown.second - asItIs.second) <= 1;
    }
};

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

// A name's white space shows in a box as it is, in the cause below the text (made from plain text by the template) and
// in the text itself: runs of spaces, a leading and a trailing space, a tab and a no-break space are drawn where the
// name as it is puts them (on the X server's screen, not where collapsed white space would put them), and the text
// selected with the mouse (X's primary selection) and copied with Ctrl+C is, as another program reads it, the text
// byte for byte.
TEST(MessageDialogOnX11, ANamesWhiteSpaceShowsAndIsSelectedAndCopiedAsItIs)
{
    const QString sentence = QStringLiteral("The file %1 does not exist.");
    const struct
    {
        const char* what;
        QString text;
        QString cause;
        // The label the name shows in.
        const char* objectName;
        // Collapsed to one space, the white space would move the ink.
        bool collapsingMoves;
    } cases[] = {
        {"two spaces in a row", QString(), sentence.arg(QStringLiteral("Regio 14  Kopie.vantorel")),
         "qt_msgbox_informativelabel", true},
        {"three spaces in a row", QString(), sentence.arg(QStringLiteral("Regio 14   Kopie.vantorel")),
         "qt_msgbox_informativelabel", true},
        {"a leading space", QString(), sentence.arg(QStringLiteral(" Regio 14.vantorel")), "qt_msgbox_informativelabel",
         true},
        {"a trailing space", QString(), sentence.arg(QStringLiteral("Regio 14.vantorel ")),
         "qt_msgbox_informativelabel", true},
        {"a tab", QString(), sentence.arg(QStringLiteral("Regio 14\tKopie.vantorel")), "qt_msgbox_informativelabel",
         true},
        {"a no-break space", QString(), sentence.arg(QStringLiteral("Regio\u00a014 Kopie.vantorel")),
         "qt_msgbox_informativelabel", false},
        {"the name alone, with a leading and a trailing space", QString(),
         QStringLiteral(" Regio 14  Kopie\u00a02.vantorel "), "qt_msgbox_informativelabel", true},
        {"the box's own text, plain", sentence.arg(QStringLiteral("Regio 14  Kopie\u00a02\t.vantorel")), QString(),
         "qt_msgbox_label", false},
    };
    const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR "/UiCommonsX11");
    QDir().mkpath(folder);
    QClipboard* clipboard = QGuiApplication::clipboard();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        UiCommons::MessageDialogTemplate message;
        message.icon = QMessageBox::Warning;
        message.title = QStringLiteral("Title");
        // Longer than a cause: the box is as wide as this line, and the cause stays on one line.
        message.text = c.text.isEmpty()
                           ? QStringLiteral("The planning cannot be opened: the file that was named is not there.")
                           : c.text;
        message.buttons[0] = {QStringLiteral("OK"), QMessageBox::AcceptRole, true, true, {}};
        const UiCommons::MessageDialogTemplate withCause = message.withCause(c.cause);
        const std::unique_ptr<MessageDialog> dialog(withCause.createDialog());
        if (withCause.beforeExec) {
            ASSERT_TRUE(withCause.beforeExec(*dialog));
        }
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        auto* shown = qobject_cast<UiCommons::WrappingLabel*>(shownText(*dialog, c.objectName));
        ASSERT_TRUE(shown);
        const QString name = c.cause.isEmpty() ? c.text : c.cause;

        // The X server shows the label's paint some time after the box is exposed.
        const QImage picture = TestSupport::grabScreenUntil(
            *shown->viewport(), [&](const QImage& shot) { return InkOfText(shot, *shown, name).agrees(); });
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/WhiteSpace%1.png").arg(number)));
        const QRgb text = shown->palette().color(QPalette::Text).rgb();
        const QRgb background = commonestColour(picture);
        const InkOfText ink(picture, *shown, name);
        const std::pair<int, int> asItIs = ink.asItIs;
        EXPECT_LE(std::abs(ink.shown.first - asItIs.first), 1)
            << ink.shown.first << " shown, " << asItIs.first << " as it is";
        EXPECT_LE(std::abs(ink.shown.second - asItIs.second), 1)
            << ink.shown.second << " shown, " << asItIs.second << " as it is";
        if (c.collapsingMoves) {
            QTextDocument collapsing;
            collapsing.setHtml(Qt::convertFromPlainText(name, Qt::WhiteSpaceNormal));
            const std::pair<int, int> collapsed =
                inkColumns(drawnAsItIs(*shown, collapsing.toRawText(), background), text, background);
            EXPECT_GE(std::abs(collapsed.first - asItIs.first) + std::abs(collapsed.second - asItIs.second), 3)
                << "the case tells the name from its collapsed form";
        }

        clipboard->clear(QClipboard::Selection);
        clipboard->clear(QClipboard::Clipboard);
        selectAllWithTheMouse(*shown);
        EXPECT_EQ(readByAnotherProgram("primary").toStdString(), name.toUtf8().toStdString())
            << "the mouse's selection";
        QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(readByAnotherProgram("clipboard").toStdString(), name.toUtf8().toStdString()) << "the copy";
        dialog->hide();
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
