#pragma once

#include "ClearanceExport.h"

#include "Core/Module.h"

#include <memory>

namespace Clearance {
class CollisionPresenterManager;
class CollisionsDetector;
class CollisionsIndex;
class SafetyZonePresentingManager;
class SidePanelCollisionsController;
} // namespace Clearance

// The clearance module: while a planning is open, it keeps the planning's collisions (index and detector), lists
// them in the side panel, shows the colliding safety zones' contours and highlights the colliding objects in the
// views. All of it is made when the document reports itself opened and deleted when it reports itself closed;
// nothing is published. The document, the main window and the main controller must be in the objects pool (their
// modules start earlier).
//
// Threads: GUI thread only.
class CLEARANCE_EXPORT ClearanceModule : public Core::Module
{
    Q_OBJECT

public:
    ClearanceModule();
    ~ClearanceModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;

public slots:
    void onDocumentOpened();
    void onDocumentClosed();

private:
    std::shared_ptr<Clearance::CollisionsIndex> m_collisionsIndex;
    std::unique_ptr<Clearance::CollisionsDetector> m_detector;
    std::unique_ptr<Clearance::CollisionPresenterManager> m_collisionHighlighting;
    std::unique_ptr<Clearance::SidePanelCollisionsController> m_sidePanelList;
    std::shared_ptr<Clearance::SafetyZonePresentingManager> m_safetyZonePresenting;
};
