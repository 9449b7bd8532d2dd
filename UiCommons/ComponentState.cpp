/*
 * Exchanges two stored flags with a component's own, reading both before setting either, so a
 * second swap restores what the first replaced.
 */
#include "UiCommons/ComponentState.h"

#include <QAction>
#include <QWidget>

namespace UiCommons {

ComponentState::ComponentState(bool enabled, bool visible) : m_enabled(enabled), m_visible(visible) {}

void ComponentState::swap(QAction* action)
{
    const bool wasEnabled = action->isEnabled();
    const bool wasVisible = action->isVisible();
    action->setEnabled(m_enabled);
    action->setVisible(m_visible);
    m_enabled = wasEnabled;
    m_visible = wasVisible;
}

void ComponentState::swap(QWidget* widget)
{
    const bool wasEnabled = widget->isEnabled();
    // Under a parent not yet shown, isVisible() would be false, and swapping back would then hide
    // the widget explicitly.
    const bool wasVisible = !widget->isHidden();
    widget->setEnabled(m_enabled);
    widget->setHidden(!m_visible);
    m_enabled = wasEnabled;
    m_visible = wasVisible;
}

} // namespace UiCommons
