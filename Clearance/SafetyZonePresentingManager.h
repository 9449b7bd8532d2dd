#pragma once

#include "ClearanceExport.h"

#include <QObject>

#include <memory>

namespace Model {
class Item;
}

namespace ShellUi {
class DocumentUiController;
}

namespace ViewPanes {
namespace View2d {
class View2dController;
}
namespace View3d {
class View3dController;
}
} // namespace ViewPanes

namespace Clearance {

class SafetyZone;

// Makes safety zones drawable and shows or hides them on request: the axial and cross-sectional views (and the
// clipped 3D view) draw a zone as its red contour on the current slice. A zone enters the object index the first
// time it is shown, so that the views make its presenters, and stays there until its owner leaves the document;
// show and hide requests are counted on the zone, which is visible while one is outstanding and its owner is
// visible. The panoramic view gets no contours.
//
// The document and the object index must be in the objects pool.
//
// Threads: GUI thread only.
class CLEARANCE_EXPORT SafetyZonePresentingManager : public QObject
{
    Q_OBJECT

public:
    // Registers the contour factories in the views of the shell's document UI controller (the main controller
    // must be in the objects pool).
    SafetyZonePresentingManager();
    // Registers them in the views of that UI controller; null registers in none.
    explicit SafetyZonePresentingManager(ShellUi::DocumentUiController* uiController);
    ~SafetyZonePresentingManager() override;

    // Replaces the zone factory registered in the view before; the factory uses that view only.
    void registerView2dPresenterFactory(ViewPanes::View2d::View2dController& view) const;
    // The 3D view presents a zone only while it is clipped when the zone is asked for, on the clipping plane.
    void registerView3dPresenterFactory(ViewPanes::View3d::View3dController& view) const;

    // One show or hide request; a null zone is skipped.
    void showSafetyZone(std::shared_ptr<SafetyZone> zone) const;
    void hideSafetyZone(std::shared_ptr<SafetyZone> zone) const;

public slots:
    // Takes the zones of an object that leaves the document out of the object index.
    void onObjectRemoved(std::shared_ptr<Model::Item> item);
};

} // namespace Clearance
