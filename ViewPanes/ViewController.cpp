/*
 * Links one view widget to the two overlay scenes and to the painting hooks of derived panes.
 * setViewWidget moves the controller between widgets: the old one is disconnected and announced
 * first, then the new one is taken, connected and announced. While attached, the widget's paint
 * and resize signals reach the virtual hooks, and changes in either scene come back through update
 * as repaint requests. All of it hangs on m_widget, which is null while detached.
 */
#include "ViewPanes/ViewController.h"

#include "Logger/Log.h"
#include "Model/Dom/Object.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/ViewWidget.h"

#include <QImage>
#include <QPainter>

namespace ViewPanes {

namespace {

// Upcasts a scene's typed items one by one, since a QList of derived pointers does not convert to
// the QList<QObject*> the properties expose.
template <class Scene> QList<QObject*> itemsOf(const Scene& scene)
{
    QList<QObject*> items;
    for (auto* item : scene.getItems())
        items.append(item);
    return items;
}

} // namespace

ViewController::ViewController(QObject* parent)
    : QObject(parent), m_objectScene(std::make_unique<Overlay::ObjectOverlayScene>()),
      m_toolScene(std::make_unique<Overlay::ToolOverlayScene>())
{
    connect(m_objectScene.get(), &Overlay::OverlayScene::sceneUpdated, this, &ViewController::update);
    connect(m_toolScene.get(), &Overlay::OverlayScene::sceneUpdated, this, &ViewController::update);
}

ViewController::~ViewController()
{
    if (m_widget) {
        // Only the base version: the derived parts are gone already.
        ViewController::disconnectView();
        // Sent before the scenes are reset, so listeners can still reach both through the getters.
        emit viewWidgetDisconnected(m_widget);
        m_widget = nullptr;
    }
    m_toolScene.reset();
    m_objectScene.reset();
}

bool ViewController::isObjectPresentedOnView(std::shared_ptr<Model::Dom::Object>) const
{
    return true;
}

std::shared_ptr<Model::Dom::Object> ViewController::pick(const QPoint& point) const
{
    // An empty spot and an item that is no ObjectOverlayItem both come out of the cast as null,
    // and so give no object.
    auto* item = qobject_cast<Overlay::ObjectOverlayItem*>(m_objectScene->pick(QPointF(point)));
    return item ? item->getObject() : nullptr;
}

void ViewController::setViewWidget(ViewWidget* widget)
{
    // Without this check, attaching the same widget again would detach and reconnect it and emit
    // both signals.
    if (widget == m_widget)
        return;
    if (m_widget) {
        disconnectView();
        // m_widget still names the old widget here, so getViewWidget agrees with the signal's
        // argument.
        emit viewWidgetDisconnected(m_widget);
    }
    m_widget = widget;
    if (m_widget) {
        // The present holder hears this and lets go; this controller is not connected yet.
        emit m_widget->controllerChanged();
        connectView();
        emit viewWidgetConnected(m_widget);
    }
}

void ViewController::connectView()
{
    if (!m_widget)
        LOGGER_FATAL_ABORT("ViewController", "try connect to null view widget!");
    m_objectScene->requestWaitCursorForNextFrame();
    connect(m_widget, &ViewWidget::paint, this, &ViewController::paintView);
    connect(m_widget, &ViewWidget::resized, this, &ViewController::resizeView);
    connect(m_widget, &ViewWidget::controllerChanged, this, &ViewController::onViewWidgetDisconnected);
    connect(m_widget, &QObject::destroyed, this, &ViewController::onViewWidgetDestroyed);
    m_widget->setFocus(Qt::OtherFocusReason);
    m_widget->update();
}

void ViewController::disconnectView()
{
    if (!m_widget)
        LOGGER_FATAL_ABORT("ViewController", "try disconnect from null view widget!");
    // Drops every connection from the widget to this controller, including the one to destroyed; a
    // detached widget can therefore be deleted without reaching the abort in
    // onViewWidgetDestroyed.
    QObject::disconnect(m_widget, nullptr, this, nullptr);
    m_widget->clearFocus();
}

void ViewController::paintView(QPainter&)
{
    if (!m_widget)
        LOGGER_FATAL_ABORT("ViewController", "try to paint on null view widget!");
}

void ViewController::resizeView(const QSize&)
{
    if (!m_widget)
        LOGGER_FATAL_ABORT("ViewController", "try to resize with null view widget!");
}

void ViewController::onViewWidgetDisconnected()
{
    // The slot runs when another controller takes the widget; m_widget is cleared last because
    // disconnectView aborts on null and the signal needs the pointer.
    if (!m_widget)
        return;
    disconnectView();
    emit viewWidgetDisconnected(m_widget);
    m_widget = nullptr;
}

void ViewController::onViewWidgetDestroyed(QObject*)
{
    LOGGER_FATAL_ABORT("ViewController", "view widget was deleted but not disconnected from the controller!");
}

void ViewController::update()
{
    // Scenes can report changes while no widget is attached, so null is a normal case here.
    if (m_widget)
        m_widget->update();
}

bool ViewController::exportToImage(QString png_file_name)
{
    if (!m_widget)
        return false;
    QImage image(m_widget->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // The call is virtual, so a derived pane draws into the image just as it draws on screen.
    paintView(painter);
    // The painter has to finish with the image before it is saved; the -1 below selects Qt's
    // default quality setting.
    painter.end();
    return image.save(png_file_name, "PNG", -1);
}

QList<QObject*> ViewController::getObjectOverlayItemsProperty() const
{
    return itemsOf(*m_objectScene);
}

QList<QObject*> ViewController::getObjectOverlayToolsProperty() const
{
    return itemsOf(*m_toolScene);
}

} // namespace ViewPanes
