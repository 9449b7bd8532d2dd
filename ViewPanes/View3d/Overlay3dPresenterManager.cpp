/*
 * Decides which overlay presenters the 3D pane gets and keeps them in step with the clipping frame
 * and the camera. The constructor registers a factory per model class, and these factories read
 * m_clippingFrame and m_contoursVisible at the moment they run. Both setters therefore update that
 * state first and call reloadItems() afterwards. A frame that merely moves takes the cheaper path:
 * a signal to the presenters that already exist.
 */
#include "ViewPanes/View3d/Overlay3dPresenterManager.h"

#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Sinus.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"
#include "ViewPanes/View3d/DistanceMeasurement3DPresenter.h"

namespace ViewPanes {
namespace View3d {

namespace {

using Overlay::ContourPresenter;
using Overlay::OverlayItem;

// The class name pointer from T's own meta object. T must declare Q_OBJECT, otherwise the
// inherited staticMetaObject would register the base class instead.
template <class T> const char* overlay3dClassOf()
{
    return T::staticMetaObject.className();
}

// Below this the frame is taken as seen edge-on or from behind.
constexpr double facingThreshold = 1e-6;
constexpr double translucentOpacity = 0.25;
constexpr double opaqueOpacity = 1.0;

// Exact comparison without tolerance: the smallest change of position, axes or size counts as a
// new frame.
bool sameClippingFrame(const vek::Frame<double>& a, const vek::Frame<double>& b)
{
    return a.GetOrigin() == b.GetOrigin() && a.GetRight() == b.GetRight() && a.GetUp() == b.GetUp() &&
           a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

} // namespace

// Registers the factories only; they run later, so the state they read need not be set here.
Overlay3dPresenterManager::Overlay3dPresenterManager()
{
    LOGGER_INFO("Overlay3dPresenterManager", "created.");

    // In these plain registrations a solid fill goes with full opacity and an unfilled contour
    // with 0.25. Bone, BoneGraft and UntypedObject are not registered here.
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::Tube>(), OverlayItem::Low, ContourPresenter::SolidFill,
                             opaqueOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::Nerve>(), OverlayItem::Low, ContourPresenter::NoFill,
                             translucentOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::PlasterModel>(), OverlayItem::Low, ContourPresenter::NoFill,
                             translucentOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::Prosthesis>(), OverlayItem::Low, ContourPresenter::NoFill,
                             translucentOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::RealTooth>(), OverlayItem::Low, ContourPresenter::NoFill,
                             translucentOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::VantorelGuide>(), OverlayItem::Low,
                             ContourPresenter::SolidFill, opaqueOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::Sinus>(), OverlayItem::Low, ContourPresenter::NoFill,
                             translucentOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::SoftTissue>(), OverlayItem::Low, ContourPresenter::NoFill,
                             translucentOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::VirtualTooth>(), OverlayItem::Low,
                             ContourPresenter::SolidFill, opaqueOpacity);
    registerSurfacePresenter(overlay3dClassOf<Model::Dom::WaxUpTooth>(), OverlayItem::Low, ContourPresenter::NoFill,
                             translucentOpacity);

    // The implant family shows together: each member draws when one of its group does.
    using GroupOf = std::vector<OverlayItem*> (Overlay::OverlayPresenterManager::*)(const OverlayItem&) const;
    using FillOf = std::function<ContourPresenter::FillStyle(std::shared_ptr<Model::Dom::Object>)>;
    // Registers one family class. The inner lambda copies group, fill and opacity, since the
    // parameters are gone when it runs; it also keeps this, so it must not be called after the
    // manager is destroyed.
    const auto familyMember = [this](const char* className, GroupOf group, FillOf fill, double opacity) {
        registerPresenterFactory(
            className,
            [this, group, fill, opacity](std::shared_ptr<Model::Dom::Object> object) -> Overlay::ObjectOverlayItem* {
                // The cast is unchecked and relies on the factory being registered under a Surface
                // class. The fill is chosen from the object's state at this moment.
                ContourPresenter* presenter = createSurfacePresenter(
                    std::static_pointer_cast<Model::Dom::Surface>(object), OverlayItem::Medium, fill(object), opacity);
                // Null while the scene is not clipped; there is then no presenter to give a group
                // to.
                if (presenter)
                    presenter->setDrawableGroupProvider(
                        [this, group](const OverlayItem& item) { return (this->*group)(item); });
                return presenter;
            },
            true);
    };
    const FillOf solid = [](std::shared_ptr<Model::Dom::Object>) { return ContourPresenter::SolidFill; };
    familyMember(
        overlay3dClassOf<Model::Dom::Abutment>(), &OverlayPresenterManager::getDrawableAbutmentGroup,
        [](std::shared_ptr<Model::Dom::Object> object) {
            // An abutment that is not yet specified is hatched instead of filled; implants follow
            // the same rule below.
            return std::static_pointer_cast<Model::Dom::Abutment>(object)->isSpecified()
                       ? ContourPresenter::SolidFill
                       : ContourPresenter::HatchedFill;
        },
        opaqueOpacity);
    familyMember(overlay3dClassOf<Model::Dom::FixationScrew>(), &OverlayPresenterManager::getDrawableFixationScrewGroup,
                 solid, opaqueOpacity);
    familyMember(
        overlay3dClassOf<Model::Dom::Implant>(), &OverlayPresenterManager::getDrawableImplantGroup,
        [](std::shared_ptr<Model::Dom::Object> object) {
            return std::static_pointer_cast<Model::Dom::Implant>(object)->isSpecified() ? ContourPresenter::SolidFill
                                                                                        : ContourPresenter::HatchedFill;
        },
        opaqueOpacity);
    // The one family member drawn translucent, though with a solid fill.
    familyMember(overlay3dClassOf<Model::Dom::RestorativeSpace>(),
                 &OverlayPresenterManager::getDrawableRestorativeSpaceGroup, solid, translucentOpacity);

    registerPresenterFactory(
        overlay3dClassOf<Model::Dom::DistanceMeasurement3D>(),
        [this](std::shared_ptr<Model::Dom::Object> object) -> Overlay::ObjectOverlayItem* {
            // Measurements float in space: a cut scene has nothing to place them against.
            if (m_clippingFrame)
                return nullptr;
            auto* presenter =
                new DistanceMeasurement3DPresenter(std::static_pointer_cast<Model::Dom::DistanceMeasurement3D>(object));
            // Measurements get High, the implant family Medium and the other surfaces Low.
            presenter->setPriority(OverlayItem::High);
            return presenter;
        },
        false);
}

Overlay3dPresenterManager::~Overlay3dPresenterManager() = default;

// Keeps the contours' visibility in step with the camera. Turning the camera while it stays on the
// same side of the frame changes nothing and costs no reload; crossing the edge-on position makes
// the presenters anew.
void Overlay3dPresenterManager::setViewTransform(const vek::Matrix<double>& transform)
{
    if (transform == m_viewTransform)
        return;
    // Stored even without a clipping frame, because setClippingFrame() judges the next frame by
    // it.
    m_viewTransform = transform;
    if (!m_clippingFrame)
        return;
    const bool visible = isBackfaceFrame(*m_clippingFrame);
    if (visible == m_contoursVisible)
        return;
    m_contoursVisible = visible;
    // The presenters take their visibility when made.
    reloadItems();
}

// Takes the z axis of view space back through the inverse view transform and compares it with the
// frame's normal. A frame seen exactly edge-on gives 0 and one facing the other way a negative
// value; both fail the threshold.
bool Overlay3dPresenterManager::isBackfaceFrame(const vek::Frame<double>& frame) const
{
    // Dividing by the length below removes any scale in the view transform, so that zooming does
    // not shift the result against the threshold.
    const vek::Vector<double, 3> direction = m_viewTransform.GetInverse() * vek::Vector<double, 3>(0.0, 0.0, 1.0);
    return vek::Dot(direction / vek::GetLength(direction), frame.GetNormal()) > facingThreshold;
}

// Three outcomes for a frame: the first one, or one that flips the visibility, reloads the
// presenters; one that differs is announced by the signal; one that is equal and seen from the
// same side does neither. Null reloads if a frame was set and never signals.
void Overlay3dPresenterManager::setClippingFrame(const vek::Frame<double>* frame)
{
    // Starts as "clipping begins or ends" and is also set below when the visibility flips, so it
    // ends up meaning that a reload is needed.
    bool changedPresence = static_cast<bool>(m_clippingFrame) != (frame != nullptr);
    bool frameDiffers = false;
    // The new frame is copied before the old one is released, so a caller may pass the pointer it
    // got from getClippingFrame().
    std::unique_ptr<vek::Frame<double>> copy;
    if (frame) {
        const bool wasVisible = m_contoursVisible;
        m_contoursVisible = isBackfaceFrame(*frame);
        frameDiffers = !m_clippingFrame || !sameClippingFrame(*m_clippingFrame, *frame);
        copy = std::make_unique<vek::Frame<double>>(*frame);
        if (m_contoursVisible != wasVisible)
            changedPresence = true;
    }
    // Must precede reloadItems(): the factories test and read this member, and with the old value
    // they would make presenters for the wrong state.
    m_clippingFrame = std::move(copy);
    if (changedPresence)
        reloadItems();
    // Comes after the reload and sends a copy of the frame in a list of one, the form
    // setSliceFrames() takes.
    if (m_clippingFrame && frameDiffers)
        emit clippingFrameChanged({*m_clippingFrame});
}

// Wraps createSurfacePresenter() in a factory with a fixed priority, fill and opacity; everything
// is captured by value because the factory outlives this call.
void Overlay3dPresenterManager::registerSurfacePresenter(const char* className, OverlayItem::Priority priority,
                                                         ContourPresenter::FillStyle fillStyle, double opacity)
{
    registerPresenterFactory(
        className,
        [=](std::shared_ptr<Model::Dom::Object> object) -> Overlay::ObjectOverlayItem* {
            return createSurfacePresenter(std::static_pointer_cast<Model::Dom::Surface>(object), priority, fillStyle,
                                          opacity);
        },
        false);
}

// Common to the plain surfaces and the implant family. Returns null while the scene is not
// clipped, since there is no plane to cut the surface with.
ContourPresenter* Overlay3dPresenterManager::createSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                                                                    OverlayItem::Priority priority,
                                                                    ContourPresenter::FillStyle fillStyle,
                                                                    double opacity)
{
    if (!m_clippingFrame)
        return nullptr;
    auto* presenter = new ContourPresenter(std::move(surface), fillStyle, opacity, ContourPresenter::NoClipping);
    presenter->setVisible(m_contoursVisible);
    presenter->setPriority(priority);
    // Gives the presenter its first frame directly; the signal only brings later ones.
    presenter->setSliceFrames({*m_clippingFrame});
    // Qt drops this connection when either side is destroyed, so a reload leaves no stale
    // receivers.
    connect(this, &Overlay3dPresenterManager::clippingFrameChanged, presenter, &ContourPresenter::setSliceFrames);
    return presenter;
}

} // namespace View3d
} // namespace ViewPanes
