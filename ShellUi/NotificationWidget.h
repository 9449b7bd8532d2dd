#pragma once

#include "ShellUiExport.h"

#include <QFrame>

#include <memory>

class Ui_NotificationWidget;

namespace ShellUi {

// A small transient bar with a line of text and a hide button, shown at the bottom-left corner of the document
// page; a text longer than the page is wide wraps (a run longer than a line, such as a name, anywhere). The text is
// plain: a name or a path in it shows as it is, its white space included, never read as markup. Notifications
// are shared: whoever holds the last shared pointer destroys the widget. The main window keeps the shown ones in a
// stack and shows only the most recent; while on the stack a notification is a child of the document page, off it it
// has no parent. The document's notice is one laid out in the page instead (MainWindow::showDocumentNotice).
//
// The hide button only hides the bar; it stays on the stack until it is removed or pushed again.
// Threads: GUI thread; the main window must be in the objects pool whenever one is shown or removed.
class SHELLUI_EXPORT NotificationWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QWidget* label READ getTextLabelProperty)
    Q_PROPERTY(QWidget* button READ getHideButtonProperty)

public:
    // The kind picks the bar's colour through the dynamic property "type".
    enum Type
    {
        information,
        success,
        warning,
        process
    };
    Q_ENUM(Type)

    NotificationWidget(const QString& text, Type type);
    ~NotificationWidget() override;

    // Creates a notification and shows it as below.
    static std::shared_ptr<NotificationWidget> showNotification(const QString& text, Type type, int time);
    // Pushes the notification on the main window's stack; with a time of 1 or more it is removed after that many
    // milliseconds (unless it was destroyed first). A null notification is ignored.
    static void showNotification(const std::shared_ptr<NotificationWidget>& notification, int time);
    // Takes the notification off the main window's stack; the one below it shows again.
    static void removeNotification(const std::shared_ptr<NotificationWidget>& notification);

    // Takes its size within a page of the given width: one line as long as its text where that fits, else the
    // page's width with the text wrapped over as many lines as it needs, so that the whole text and the hide button
    // show.
    void fitInto(int width);
    // Laid out in a page instead (the document's notice): no higher than the limit, its text scrolling within it where
    // it needs more room.
    void limitHeight(int limit);

    QWidget* getTextLabelProperty() const;
    QWidget* getHideButtonProperty() const;

private:
    std::unique_ptr<Ui_NotificationWidget> m_form;
};

} // namespace ShellUi
