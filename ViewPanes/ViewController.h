#pragma once

#include "ViewPanesExport.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace ViewPanes {

class ViewWidget;

namespace Overlay {
class ObjectOverlayScene;
class ToolOverlayScene;
} // namespace Overlay

// Drives one pane: attaches to a view widget, paints the pane on the widget's paint signal, follows its size,
// owns the two overlay scenes drawn over the pane (model-object presenters and tool handles) and answers which
// model object lies under a point. The slice and 3D views derive from it.
//
// A widget is attached to one controller at a time: a controller that takes a widget makes the previous holder
// let go first (through the widget's controllerChanged). A widget must be detached before it is destroyed.
// Overrides of connectView, disconnectView, paintView and resizeView call the base version, which makes and
// breaks the widget connections and checks that a widget is attached (a broken precondition is fatal).
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> overlay_items READ getObjectOverlayItemsProperty)
    Q_PROPERTY(QList<QObject*> overlay_tools READ getObjectOverlayToolsProperty)

public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    virtual bool isObjectPresentedOnView(std::shared_ptr<Model::Dom::Object> object) const;
    // The object of the topmost object overlay item at the point, or null.
    virtual std::shared_ptr<Model::Dom::Object> pick(const QPoint& point) const;

    // Attaching the widget already attached does nothing; null detaches.
    void setViewWidget(ViewWidget* widget);
    ViewWidget* getViewWidget() const { return m_widget; }

    Overlay::ObjectOverlayScene* getObjectOverlayScene() const { return m_objectScene.get(); }
    Overlay::ToolOverlayScene* getToolOverlayScene() const { return m_toolScene.get(); }

    // Schedules a repaint of the attached widget; nothing when detached.
    void update();

    // Paints the pane into an RGB32 image of the widget's size and writes it as PNG; false when no widget is
    // attached or writing failed.
    Q_INVOKABLE bool exportToImage(QString png_file_name);

    QList<QObject*> getObjectOverlayItemsProperty() const;
    QList<QObject*> getObjectOverlayToolsProperty() const;

signals:
    void viewWidgetConnected(ViewWidget* new_widget);
    void viewWidgetDisconnected(ViewWidget* old_widget);

protected:
    virtual void connectView();
    virtual void disconnectView();
    virtual void paintView(QPainter& painter);
    virtual void resizeView(const QSize& size);

private slots:
    void onViewWidgetDisconnected();
    void onViewWidgetDestroyed(QObject* widget);

private:
    ViewWidget* m_widget = nullptr;
    // Declared in this order so that the tool scene goes first.
    std::unique_ptr<Overlay::ObjectOverlayScene> m_objectScene;
    std::unique_ptr<Overlay::ToolOverlayScene> m_toolScene;
};

} // namespace ViewPanes
