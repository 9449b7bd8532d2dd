#pragma once

#include "ViewPanesExport.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

class QPainter;

namespace ViewPanes {

// The widget of one pane. It draws nothing itself: every paint, resize, key, mouse, enter/leave and wheel event it
// receives becomes a signal, which the pane's controller (paint, resize) and the shell's tool routing (input) take
// up. Mouse and wheel positions are the event's global position mapped into the widget, so that a pane under a
// laid-over widget reports the point under the pointer in its own coordinates.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ViewWidget(QWidget* parent = nullptr);
    ~ViewWidget() override;

    // The part of the pane that laid-over widgets leave free; an empty function falls back to rect().
    void setWorkspaceRectProvider(std::function<QRect()> provider);
    QRect getWorkspaceRect() const;

signals:
    // Emitted by the controller that takes this widget, so that the one holding it lets go.
    void controllerChanged();
    void paint(QPainter& painter);
    void resized(QSize size);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void mousePressed(QPoint local_position, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers);
    void mouseMoved(QPoint local_position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void mouseReleased(QPoint local_position, Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers);
    void mouseEnter();
    void mouseLeave();
    // angle_delta in eighths of a degree, as Qt gives it.
    void mouseWheel(QPoint local_position, QPoint angle_delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPoint toLocal(const QPointF& globalPosition) const;

    std::function<QRect()> m_workspaceRectProvider;
};

} // namespace ViewPanes
