/*
 * Connects safety zones to the views that draw them and to the object index that holds them.
 * Construction registers a contour factory per view under the zone's class name and subscribes to
 * removals from the document. Showing a zone puts it in the object index if needed and then raises
 * its request count; hiding only lowers the count. When an owner leaves the document, its zones
 * are found through the provider attached to it and taken out of the index.
 */
#include "Clearance/SafetyZonePresentingManager.h"

#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/DocumentIndex.h"
#include "Model/ObjectIndex.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "VekComponents/SliceSet.h"
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View3d/Overlay3dPresenterManager.h"
#include "ViewPanes/View3d/View3dController.h"

namespace Clearance {

namespace {

constexpr double zone_contour_opacity = 0.25;

// The static cast does no checking: it relies on the factories being registered under SafetyZone's
// class name, and a zone is a Surface.
ViewPanes::Overlay::ContourPresenter* createZoneContour(const std::shared_ptr<Model::Dom::Object>& object)
{
    auto* presenter = new ViewPanes::Overlay::ContourPresenter(
        std::static_pointer_cast<Model::Dom::Surface>(object), ViewPanes::Overlay::ContourPresenter::NoFill,
        zone_contour_opacity, ViewPanes::Overlay::ContourPresenter::NoClipping);
    presenter->setPriority(ViewPanes::Overlay::OverlayItem::Low);
    return presenter;
}

} // namespace

SafetyZonePresentingManager::SafetyZonePresentingManager()
    : SafetyZonePresentingManager(
          Core::ObjectsPool::getInstance().find<ShellUi::MainController>(true)->getDocumentUiController())
{
}

SafetyZonePresentingManager::SafetyZonePresentingManager(ShellUi::DocumentUiController* uiController)
{
    // A null controller skips only the factories; the document is still required below, and
    // removals are still followed.
    if (uiController) {
        // The panoramic view shows no zones.
        if (ViewPanes::View2d::View2dController* axial = uiController->getAxialViewController())
            registerView2dPresenterFactory(*axial);
        if (ViewPanes::View2d::View2dController* crossSectional = uiController->getCrossSectionalViewController())
            registerView2dPresenterFactory(*crossSectional);
        if (ViewPanes::View3d::View3dController* view3d = uiController->getView3dController())
            registerView3dPresenterFactory(*view3d);
    }
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    connect(&document->getIndex(), &Model::DocumentIndex::removed, this, &SafetyZonePresentingManager::onObjectRemoved);
}

SafetyZonePresentingManager::~SafetyZonePresentingManager() = default;

void SafetyZonePresentingManager::registerView2dPresenterFactory(ViewPanes::View2d::View2dController& view) const
{
    // The factory keeps a reference to the view, so the view must outlive its registration. It
    // does not capture this manager.
    view.getOverlayManager()->registerPresenterFactory(
        SafetyZone::staticMetaObject.className(),
        [&view](std::shared_ptr<Model::Dom::Object> object) -> ViewPanes::Overlay::ObjectOverlayItem* {
            ViewPanes::Overlay::ContourPresenter* presenter = createZoneContour(object);
            // A view without a slice set yet gives the frames with its first slice.
            if (VekComponents::SliceSet* sliceSet = view.getSliceSet())
                presenter->setSliceFrames(sliceSet->getFrames(view.getCurrentSlice()));
            // The presenter is the receiver, so the connection ends when it is destroyed. Frames
            // for the current slice are set by hand above because the signal reports only later
            // changes.
            connect(view.getOverlayManager(), &ViewPanes::View2d::Overlay2dPresenterManager::currentSliceChanged,
                    presenter, &ViewPanes::Overlay::ContourPresenter::setSliceFrames);
            return presenter;
        },
        true);
}

void SafetyZonePresentingManager::registerView3dPresenterFactory(ViewPanes::View3d::View3dController& view) const
{
    view.getOverlayManager()->registerPresenterFactory(
        SafetyZone::staticMetaObject.className(),
        [&view](std::shared_ptr<Model::Dom::Object> object) -> ViewPanes::Overlay::ObjectOverlayItem* {
            ViewPanes::View3d::Overlay3dPresenterManager* manager = view.getOverlayManager();
            const vek::Frame<double>* frame = manager->getClippingFrame();
            // Without a clipping plane there is nothing to draw the contour on, so no presenter is
            // made. This is decided once per call: clipping turned on later does not by itself
            // create one here.
            if (!frame)
                return nullptr;
            ViewPanes::Overlay::ContourPresenter* presenter = createZoneContour(object);
            presenter->setVisible(manager->isContoursVisible());
            // The single clipping plane is passed as a list of one frame, the form in which the 2D
            // views pass the frames of a slice.
            presenter->setSliceFrames({*frame});
            connect(manager, &ViewPanes::View3d::Overlay3dPresenterManager::clippingFrameChanged, presenter,
                    &ViewPanes::Overlay::ContourPresenter::setSliceFrames);
            return presenter;
        },
        true);
}

void SafetyZonePresentingManager::showSafetyZone(std::shared_ptr<SafetyZone> zone) const
{
    if (!zone)
        return;
    auto* objectIndex = Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true);
    // Looks for this very zone by address, so repeated show requests do not add it again. The cast
    // gives null for objects of other classes, which cannot match because the zone was checked for
    // null above.
    const std::shared_ptr<Model::Dom::Object> present =
        objectIndex->findOne([&zone](const std::shared_ptr<Model::Dom::Object>& object) {
            return SafetyZone::staticMetaObject.cast(object.get()) == zone.get();
        });
    if (!present)
        objectIndex->add(zone);
    // Counting comes after the insertion: on its first request a zone enters the index still
    // hidden, and this step then shows it if its owner is visible.
    zone->incrementVisibility();
}

// The zone stays in the object index, ready for the next request. A hide without an earlier show
// aborts in decrementVisibility.
void SafetyZonePresentingManager::hideSafetyZone(std::shared_ptr<SafetyZone> zone) const
{
    if (zone)
        zone->decrementVisibility();
}

void SafetyZonePresentingManager::onObjectRemoved(std::shared_ptr<Model::Item> item)
{
    if (!item)
        return;
    // The key must be the same class name under which SafetyZoneFactory attaches the provider;
    // objects without zones have none and are left alone below.
    const auto* provider = item->getAttachedObject<SafetyZonesProvider>(
        QString::fromLatin1(SafetyZonesProvider::staticMetaObject.className()));
    if (!provider)
        return;
    auto* objectIndex = Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true);
    // Covers zones that were never shown, and can name one twice: a screw's widened zone is stored
    // for both implants and fixation screws, giving three entries for two zones. So remove is also
    // called for zones the index does not hold.
    for (const std::shared_ptr<SafetyZone>& zone : provider->getAllSafetyZones())
        objectIndex->remove(zone);
}

} // namespace Clearance
