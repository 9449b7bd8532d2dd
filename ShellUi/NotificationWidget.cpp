/*
 * Builds a notification bar from its form and hands it to the main window's stack or takes it off
 * again, finding the window in the objects pool at each call. Showing with a time starts a
 * one-shot timer that ends in the same removal as a direct call. Sizing is a separate step:
 * fitInto chooses between one line and wrapped text, while limitHeight makes the text scroll.
 */
#include "ShellUi/NotificationWidget.h"

#include "ShellUi/MainWindow.h"

#include "ui_NotificationWidget.h"

#include "UiCommons/WrappingLabel.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"

#include <QMetaEnum>
#include <QTimer>

namespace ShellUi {

namespace {

MainWindow* mainWindow()
{
    return Core::ObjectsPool::getInstance().find<MainWindow>(true);
}

} // namespace

NotificationWidget::NotificationWidget(const QString& text, Type type) : m_form(new Ui_NotificationWidget)
{
    LOGGER_DEBUG("NotificationWidget", "creating.");
    m_form->setupUi(this);
    connect(m_form->hide_button, &QToolButton::clicked, this, &QWidget::hide);
    m_form->text_label->setText(text);
    const QMetaEnum kinds = QMetaEnum::fromType<Type>();
    // The enum's own name, lowercased, becomes the property's name and the enumerator's name its
    // value: warning gives type = "warning". Renaming either changes what the bar's colour is
    // picked by.
    setProperty(QByteArray(kinds.name()).toLower().constData(), QString::fromLatin1(kinds.valueToKey(type)));
    adjustSize();
}

NotificationWidget::~NotificationWidget()
{
    LOGGER_DEBUG("NotificationWidget", "destructing.");
}

std::shared_ptr<NotificationWidget> NotificationWidget::showNotification(const QString& text, Type type, int time)
{
    auto notification = std::make_shared<NotificationWidget>(text, type);
    showNotification(notification, time);
    return notification;
}

void NotificationWidget::showNotification(const std::shared_ptr<NotificationWidget>& notification, int time)
{
    if (!notification)
        return;
    LOGGER_INFO("NotificationWidget", "show: " << notification->m_form->text_label->text());
    mainWindow()->appendNotificationWidget(notification);
    // With 0 or a negative time no timer starts, and the notification stays on the stack until a
    // call removes it.
    if (time >= 1) {
        // The notification is the timer's context, so the timer dies with it; the weak pointer never keeps it.
        std::weak_ptr<NotificationWidget> weak = notification;
        QTimer::singleShot(time, notification.get(), [weak] {
            if (auto alive = weak.lock())
                removeNotification(alive);
        });
    }
}

void NotificationWidget::removeNotification(const std::shared_ptr<NotificationWidget>& notification)
{
    mainWindow()->removeNotificationWidget(notification);
}

void NotificationWidget::fitInto(int width)
{
    // Measured unwrapped: a wrapping label's own size hint would break even a short text over several lines.
    m_form->text_label->setWordWrap(false);
    const QSize oneLine = sizeHint();
    // For a page width of 400, a hint of 300 keeps the bar 300 wide; a hint of 650 gives a bar 400
    // wide with wrapped text, its height computed for that width.
    if (oneLine.width() <= width) {
        resize(oneLine);
        return;
    }
    m_form->text_label->setWordWrap(true);
    resize(width, heightForWidth(width));
}

void NotificationWidget::limitHeight(int limit)
{
    m_form->text_label->setScrollable(true);
    setMaximumHeight(limit);
}

QWidget* NotificationWidget::getTextLabelProperty() const
{
    return m_form->text_label;
}

QWidget* NotificationWidget::getHideButtonProperty() const
{
    return m_form->hide_button;
}

} // namespace ShellUi
