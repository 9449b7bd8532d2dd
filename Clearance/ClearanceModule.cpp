/*
 * Builds the collision display when the document opens and takes it down when it closes, driven by
 * two document signals connected in onStart. The collisions index is the hub: the detector and the
 * highlighting receive it, and its added and removed signals feed the side panel and the
 * highlighting. Opening connects these listeners and sets which views may highlight before it
 * loads the detector. onStop cuts the document signals, and the destructor drops whatever is still
 * built.
 */
#include "Clearance/ClearanceModule.h"

#include "Clearance/CollisionPresenterManager.h"
#include "Clearance/CollisionsDetector.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZonePresentingManager.h"
#include "Clearance/SidePanelCollisionsController.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View3d/Overlay3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/View3dController.h"

#include <array>

namespace {

Model::Document* clearanceDocument()
{
    return Core::ObjectsPool::getInstance().find<Model::Document>(true);
}

} // namespace

// Defined here, like the destructor, because the header just forward-declares the types the
// unique_ptr fields own, and deleting them needs their full definitions.
ClearanceModule::ClearanceModule() = default;

// The reverse order of the fields: the highlighting hides zones through the presenting manager, and the side
// panel's rows hold collisions of the index.
ClearanceModule::~ClearanceModule()
{
    // After a close the fields are already empty, and resetting an empty pointer does nothing.
    m_safetyZonePresenting.reset();
    m_sidePanelList.reset();
    m_collisionHighlighting.reset();
    m_detector.reset();
    m_collisionsIndex.reset();
}

void ClearanceModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ClearanceModule", "starting.");
    Model::Document* document = clearanceDocument();
    // Nothing is built at start, so this must run before the document opens; an opened signal sent
    // earlier is not made up for.
    connect(document, &Model::Document::opened, this, &ClearanceModule::onDocumentOpened);
    connect(document, &Model::Document::closed, this, &ClearanceModule::onDocumentClosed);
    LOGGER_INFO("ClearanceModule", "started.");
    finished(true);
}

void ClearanceModule::onRestart(Core::FinishedFunction finished)
{
    // The connections from onStart stay in place. Connecting again here would run each slot twice
    // per signal.
    LOGGER_INFO("ClearanceModule", "restarting.");
    LOGGER_INFO("ClearanceModule", "restarted.");
    finished(true);
}

void ClearanceModule::onStop()
{
    LOGGER_INFO("ClearanceModule", "stopping.");
    // The null signal and slot match all connections from the document to this module. Objects
    // built for a document that is still open then stay until the destructor, since closed no
    // longer arrives.
    disconnect(clearanceDocument(), nullptr, this, nullptr);
    LOGGER_INFO("ClearanceModule", "stopped.");
}

void ClearanceModule::onDocumentOpened()
{
    auto& pool = Core::ObjectsPool::getInstance();
    m_collisionsIndex = std::make_shared<Clearance::CollisionsIndex>();
    m_detector = std::make_unique<Clearance::CollisionsDetector>(m_collisionsIndex);

    ShellUi::MainWindow* mainWindow = pool.find<ShellUi::MainWindow>(true);
    m_sidePanelList = std::make_unique<Clearance::SidePanelCollisionsController>(mainWindow->getSidePanel());
    // Qt calls slots in the order they were connected, so the side panel hears of a collision
    // before the highlighting does. Qt also drops a connection when either end is deleted, so
    // closing needs no disconnect.
    connect(m_collisionsIndex.get(), &Clearance::CollisionsIndex::added, m_sidePanelList.get(),
            &Clearance::SidePanelCollisionsController::onCollisionAdded);
    connect(m_collisionsIndex.get(), &Clearance::CollisionsIndex::removed, m_sidePanelList.get(),
            &Clearance::SidePanelCollisionsController::onCollisionRemoved);

    m_safetyZonePresenting = std::make_shared<Clearance::SafetyZonePresentingManager>();
    m_collisionHighlighting =
        std::make_unique<Clearance::CollisionPresenterManager>(m_collisionsIndex, m_safetyZonePresenting);
    connect(m_collisionsIndex.get(), &Clearance::CollisionsIndex::added, m_collisionHighlighting.get(),
            &Clearance::CollisionPresenterManager::onCollisionAdded);
    connect(m_collisionsIndex.get(), &Clearance::CollisionsIndex::removed, m_collisionHighlighting.get(),
            &Clearance::CollisionPresenterManager::onCollisionRemoved);

    ShellUi::DocumentUiController* uiController = pool.find<ShellUi::MainController>(true)->getDocumentUiController();
    // Without a document UI controller the index, detector and side panel still work; just the
    // view settings are skipped.
    if (uiController) {
        connect(uiController, &ShellUi::DocumentUiController::viewConnected, m_collisionHighlighting.get(),
                &Clearance::CollisionPresenterManager::updateCollisionsHighlighting);
        // The slice views show the zones' contours instead.
        const std::array<ViewPanes::View2d::View2dController*, 2> sliceViews = {
            uiController->getAxialViewController(), uiController->getCrossSectionalViewController()};
        // Either slice view may be null and is then passed over.
        for (ViewPanes::View2d::View2dController* view : sliceViews)
            if (view)
                m_collisionHighlighting->setVisibleCollisionHighlightingEnabled(*view->getOverlayManager(), false);
        if (ViewPanes::View3d::View3dController* view3d = uiController->getView3dController()) {
            // The overlay of the 3D view stays off whether or not the view is clipped; the scene's
            // own presenters follow the clipping state.
            m_collisionHighlighting->setVisibleCollisionHighlightingEnabled(*view3d->getOverlayManager(), false);
            // While the 3D view is clipped, the cut shows the zones' contours and the halos would hide them.
            connect(view3d, &ViewPanes::View3d::View3dController::clippingActivated, m_collisionHighlighting.get(),
                    [this, view3d](bool active) {
                        // The highlighting is the connection's context object, so the connection
                        // ends with it. unique_ptr::reset empties the pointer before deleting, so
                        // this check covers a signal that arrives during the deletion.
                        if (m_collisionHighlighting)
                            m_collisionHighlighting->setVisibleCollisionHighlightingEnabled(
                                *view3d->getScene3dPresenterManager(), !active);
                    });
            // The signal reports later switches, so the present state is applied once here: an
            // active clipping gives false, otherwise true.
            m_collisionHighlighting->setVisibleCollisionHighlightingEnabled(*view3d->getScene3dPresenterManager(),
                                                                            !view3d->isClippingActive());
        }
    }

    // Kept last so that collisions added during the load reach listeners that are already
    // connected, with the views already configured.
    m_detector->reload();
}

void ClearanceModule::onDocumentClosed()
{
    // The index and the presenting manager are shared pointers, so reset gives up the module's
    // reference and the object lives on while another holder keeps one. If nothing was built,
    // these resets do nothing.
    m_collisionsIndex.reset();
    m_detector.reset();
    m_collisionHighlighting.reset();
    m_sidePanelList.reset();
    m_safetyZonePresenting.reset();
}
