#pragma once

#include "ClearanceExport.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace ShellUi {
class SidePanelGroupWidget;
class SidePanelWidget;
} // namespace ShellUi

namespace Clearance {

class Collision;

// The side panel's "Collisions" group while a planning is open: one row per collision of the collisions index,
// labelled by the two objects whose zones collide and sorted by label. A row's visibility button shows or hides
// its collision, the mouse over a row hovers it and a press selects it; the group's own button shows or hides all
// of them. The group goes first in the panel and leaves it with the controller.
//
// The panel and the group are guarded: when the main window has gone first, there is nothing left to remove.
//
// Threads: GUI thread only.
class CLEARANCE_EXPORT SidePanelCollisionsController : public QObject
{
    Q_OBJECT

public:
    explicit SidePanelCollisionsController(ShellUi::SidePanelWidget* sidePanel);
    ~SidePanelCollisionsController() override;

public slots:
    // A collision whose zones or their objects have gone is a broken invariant.
    void onCollisionAdded(std::shared_ptr<Clearance::Collision> collision);
    void onCollisionRemoved(std::shared_ptr<Clearance::Collision> collision);
    // Checks or unchecks every row's visibility button.
    void setCollisionsGroupVisibility(bool visible);
    // The group's button is checked exactly when every row's is (also when there is no row).
    void updateCollisionsGroupVisibility();

private:
    QPointer<ShellUi::SidePanelGroupWidget> m_group;
    QPointer<ShellUi::SidePanelWidget> m_sidePanel;
};

} // namespace Clearance
