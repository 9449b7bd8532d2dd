/*
 * Keeps a row's selected and highlighted flags for the style sheet and turns mouse events into
 * signals, leaving the reaction to whoever connects to them.
 */
#include "ShellUi/SidePanel/SidePanelItemWidget.h"

#include <QStyle>

namespace ShellUi {

SidePanelItemWidget::SidePanelItemWidget(QWidget* parent) : QFrame(parent)
{
    // An explicit hide also keeps the row hidden when its parent is shown, until show is called on
    // it.
    hide();
}

SidePanelItemWidget::~SidePanelItemWidget() = default;

void SidePanelItemWidget::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // Stored before the polish, which reads the property back through isSelected.
    m_selected = selected;
    // The style sheet's property rule takes effect only on a new polish.
    style()->polish(this);
    emit selectionChanged(selected);
}

bool SidePanelItemWidget::isSelected() const
{
    return m_selected;
}

void SidePanelItemWidget::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    style()->polish(this);
    emit highlightingChanged(highlighted);
}

bool SidePanelItemWidget::isHighlighted() const
{
    return m_highlighted;
}

void SidePanelItemWidget::mousePressEvent(QMouseEvent* event)
{
    // The base handler ignores the press, so it also travels on to the parent widget.
    QFrame::mousePressEvent(event);
    emit mousePressed();
}

void SidePanelItemWidget::enterEvent(QEvent* event)
{
    QFrame::enterEvent(event);
    emit mouseEnter();
}

void SidePanelItemWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    emit mouseLeave();
}

} // namespace ShellUi
