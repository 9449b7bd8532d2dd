#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "Logger/Log.h"

namespace ShellUi {

namespace {

// The panel's own width bounds; the main window's form gives it a larger minimum later, which the limits ignore.
const int panel_minimum_width = 245;

} // namespace

SidePanelWidget::SidePanelWidget(QWidget* parent) : QFrame(parent)
{
    LOGGER_DEBUG("SidePanelWidget", "creating.");
    setMinimumWidth(panel_minimum_width);
    m_collapsingLimit = minimumWidth();
    m_expandingLimit = maximumWidth();
}

SidePanelWidget::~SidePanelWidget() = default;

void SidePanelWidget::setCollapsingLimit(int limit)
{
    m_collapsingLimit = limit;
}

int SidePanelWidget::getCollapsingLimit() const
{
    return m_collapsingLimit;
}

void SidePanelWidget::setExpandingLimit(int limit)
{
    m_expandingLimit = limit;
}

int SidePanelWidget::getExpandingLimit() const
{
    return m_expandingLimit;
}

} // namespace ShellUi
