/*
 * Keeps the panel's width and its list of groups in step with the form. Drags of the splitter, and
 * new limits as a drag of zero, pass through moveBorder, while clicks on the collapse button go to
 * setCollapsed. Both leave the outcome in the button's checked state, which is the record of being
 * collapsed. They share the last expanded width, so the button reopens the panel as wide as it
 * was.
 */
#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelSplitter.h"

#include "ui_SidePanelWidget.h"

#include "Logger/Log.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>

namespace ShellUi {

namespace {

// How far below the collapsing limit a drag may go before the panel collapses.
const int collapse_dead_zone = 50;

} // namespace

SidePanelWidget::SidePanelWidget(QWidget* parent) : QFrame(parent), m_form(std::make_unique<Ui::SidePanelWidget>())
{
    LOGGER_DEBUG("SidePanelWidget", "creating.");
    m_form->setupUi(this);
    // Read before the main window's form gives the panel its own minimum: the limits are the panel's.
    m_collapsingLimit = minimumWidth();
    // setFixedWidth overwrites the minimum and maximum width later, so the form's values must be
    // saved before the first border move.
    m_expandingLimit = maximumWidth();
    m_expandedWidth = width();
    connect(m_form->splitter, &SidePanelSplitter::dragged, this, &SidePanelWidget::moveBorder);
    // setChecked emits toggled but not clicked, so the setChecked calls below do not come back
    // into setCollapsed.
    connect(m_form->collapse_button, &QToolButton::clicked, this, &SidePanelWidget::setCollapsed);
    m_groups = {m_form->implants_group, m_form->measurements_group};
}

SidePanelWidget::~SidePanelWidget() = default;

void SidePanelWidget::setCollapsingLimit(int limit)
{
    m_collapsingLimit = limit;
    moveBorder(0);
}

int SidePanelWidget::getCollapsingLimit() const
{
    return m_collapsingLimit;
}

void SidePanelWidget::setExpandingLimit(int limit)
{
    m_expandingLimit = limit;
    moveBorder(0);
}

int SidePanelWidget::getExpandingLimit() const
{
    return m_expandingLimit;
}

void SidePanelWidget::moveBorder(int offset)
{
    // With a limit of 245 and a width of 300, an offset of 40 asks for 260 and gets it. 80 asks
    // for 220, and 220 + 50 is not below 245, so nothing changes. 120 asks for 180, and 230 is
    // below 245, so the panel collapses.
    const int wanted = width() - offset;
    if (wanted >= m_collapsingLimit) {
        m_expandedWidth = std::min(wanted, m_expandingLimit);
        setFixedWidth(m_expandedWidth);
        if (isCollapsed()) {
            m_form->collapse_button->setChecked(false);
            m_form->contents->show();
            setFixedWidth(m_expandedWidth);
        }
    } else if (wanted + collapse_dead_zone < m_collapsingLimit) {
        m_form->collapse_button->setChecked(true);
        m_form->contents->hide();
        setFixedWidth(m_form->splitter->width());
    }
}

void SidePanelWidget::setCollapsed(bool collapsed)
{
    m_form->collapse_button->setChecked(collapsed);
    m_form->contents->setVisible(!collapsed);
    setFixedWidth(collapsed ? m_form->splitter->width() : m_expandedWidth);
}

bool SidePanelWidget::isCollapsed() const
{
    return m_form->collapse_button->isChecked();
}

void SidePanelWidget::insertGroup(SidePanelGroupWidget* group, int index, int stretch)
{
    if (!group)
        return;
    if (index < 0) {
        m_groups.append(group);
        m_form->verticalLayout->addWidget(group, stretch);
    } else {
        // One index serves both list and layout, so the two must hold the groups in the same
        // order.
        m_groups.insert(index, group);
        m_form->verticalLayout->insertWidget(index, group, stretch);
    }
}

void SidePanelWidget::removeGroup(SidePanelGroupWidget* group)
{
    if (!group)
        return;
    m_groups.removeOne(group);
    group->hide();
    // Leaves the group without a Qt parent to delete it: the caller must delete it or insert it
    // again.
    group->setParent(nullptr);
}

void SidePanelWidget::clear()
{
    // Ends because insertGroup keeps null out of the list; on null, removeGroup would return
    // without shortening it.
    while (!m_groups.isEmpty())
        removeGroup(m_groups.last());
}

SidePanelGroupWidget* SidePanelWidget::getImplantsGroup() const
{
    return m_form->implants_group;
}

SidePanelGroupWidget* SidePanelWidget::getMeasurementsGroup() const
{
    return m_form->measurements_group;
}

QList<SidePanelGroupWidget*> SidePanelWidget::getGroups() const
{
    return m_groups;
}

void SidePanelWidget::ensureVisible(SidePanelGroupWidget* group, QWidget* item)
{
    if (!group)
        return;
    if (!group->isExpanded()) {
        group->setExpanded(true);
        // Handles pending events in the middle of this call, so other slots may run before it
        // returns.
        QCoreApplication::processEvents();
    }
    group->ensureVisible(item);
}

void SidePanelWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    for (SidePanelGroupWidget* group : m_groups)
        group->updateGeometry();
    emit resized(event->size());
}

QList<QWidget*> SidePanelWidget::getGroupsProperty() const
{
    QList<QWidget*> groups;
    for (SidePanelGroupWidget* group : m_groups)
        groups.append(group);
    return groups;
}

} // namespace ShellUi
