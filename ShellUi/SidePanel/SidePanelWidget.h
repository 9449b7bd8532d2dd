#pragma once

#include "ShellUiExport.h"

#include <QFrame>
#include <QList>
#include <QSize>

#include <memory>

namespace Ui {
class SidePanelWidget;
}

namespace ShellUi {

class SidePanelGroupWidget;

// The column of the document page that lists the planning's objects in collapsible groups: a splitter bar with a
// collapse button on the left edge and the groups stacked to its right. The form brings the implants group and the
// measurements group; other modules insert groups of their own and remove them again.
//
// Dragging the bar moves the panel's left border between two limits: the expanding limit (the widest the panel
// grows, kept at a third of the main window by the window) and the collapsing limit (taken from the panel's own
// form, 245, before the main window's form raises its minimum). A drag up to 50 pixels below the collapsing limit
// leaves the border where it is; a drag further collapses the panel to the bar; a later drag back to at least the
// collapsing limit expands it at the dragged width.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT SidePanelWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QList<QWidget*> groups READ getGroupsProperty)

public:
    explicit SidePanelWidget(QWidget* parent = nullptr);
    ~SidePanelWidget() override;

    // Setting a limit re-applies the limits to the present width.
    void setCollapsingLimit(int limit);
    int getCollapsingLimit() const;
    void setExpandingLimit(int limit);
    int getExpandingLimit() const;

    // Moves the left border by offset pixels, positive to the right (the panel narrows).
    void moveBorder(int offset);
    void setCollapsed(bool collapsed);
    // The collapse button's checked state.
    bool isCollapsed() const;

    // index from 0 to the number of groups, or negative to append below everything; a null group is ignored.
    void insertGroup(SidePanelGroupWidget* group, int index, int stretch);
    // Hides the group and takes it out of the panel without deleting it.
    void removeGroup(SidePanelGroupWidget* group);
    // Removes every group, the last one first.
    void clear();

    SidePanelGroupWidget* getImplantsGroup() const;
    SidePanelGroupWidget* getMeasurementsGroup() const;
    QList<SidePanelGroupWidget*> getGroups() const;

    // Expands a collapsed group first (letting the new layout settle), then scrolls the row into view.
    void ensureVisible(SidePanelGroupWidget* group, QWidget* item);

signals:
    void resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> getGroupsProperty() const;

    std::unique_ptr<Ui::SidePanelWidget> m_form;
    QList<SidePanelGroupWidget*> m_groups;
    int m_collapsingLimit;
    int m_expandingLimit;
    int m_expandedWidth;
};

} // namespace ShellUi
