/*
 * Converts Qt's event callbacks into signals so that painting and input logic can live outside the
 * widget. Pointer handlers first map the global position through toLocal, then emit, then accept
 * the event. Receivers connected directly have finished before the handler goes on.
 */
#include "ViewPanes/ViewWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <utility>

namespace ViewPanes {

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // Qt no longer erases the background before painting, so whoever handles paint must cover the
    // whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, moves would arrive only while a button is held, and hovering would not
    // work.
    setAttribute(Qt::WA_MouseTracking);
    // Key events need focus; this policy grants it by click as well as by tabbing.
    setFocusPolicy(Qt::StrongFocus);
}

ViewWidget::~ViewWidget() = default;

void ViewWidget::setWorkspaceRectProvider(std::function<QRect()> provider)
{
    m_workspaceRectProvider = std::move(provider);
}

QRect ViewWidget::getWorkspaceRect() const
{
    return m_workspaceRectProvider ? m_workspaceRectProvider() : rect();
}

QPoint ViewWidget::toLocal(const QPointF& globalPosition) const
{
    // toPoint rounds to the nearest pixel, so 10.6 becomes 11.
    return mapFromGlobal(globalPosition.toPoint());
}

void ViewWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The painter lives on this stack frame: receivers must draw during the emit and must not keep
    // the reference.
    emit paint(painter);
    event->accept();
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized(event->size());
    event->accept();
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key(), event->modifiers());
    // Accepting stops the key from travelling on to the parent widget, whether or not a receiver
    // used it.
    event->accept();
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(toLocal(event->screenPos()), event->button(), event->buttons(), event->modifiers());
    event->accept();
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(toLocal(event->screenPos()), event->button(), event->buttons(), event->modifiers());
    event->accept();
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(toLocal(event->screenPos()), event->buttons(), event->modifiers());
    event->accept();
}

void ViewWidget::enterEvent(QEvent* event)
{
    emit mouseEnter();
    event->accept();
}

void ViewWidget::leaveEvent(QEvent* event)
{
    emit mouseLeave();
    event->accept();
}

void ViewWidget::wheelEvent(QWheelEvent* event)
{
    emit mouseWheel(toLocal(event->globalPosition()), event->angleDelta());
    event->accept();
}

} // namespace ViewPanes
