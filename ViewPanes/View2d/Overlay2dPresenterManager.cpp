/*
 * Turns document objects into the overlay items of one slice view. The constructor registers a
 * factory per object class with the base manager, in three groups: plain surfaces, the implant
 * family and 2D distance measurements. A factory gives its new item the controller's current slice
 * if there is a slice set, then connects it to this manager's signals for later slices. The
 * manager itself listens to the controller and passes each slice change on as slice frames and as
 * a range of slice positions.
 */
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"

#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement2D.h"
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
#include "VekComponents/SliceSet.h"
#include "ViewPanes/View2d/DistanceMeasurement2DPresenter.h"
#include "ViewPanes/View2d/View2dController.h"

namespace ViewPanes {
namespace View2d {

namespace {

using Overlay::ContourPresenter;
using Overlay::OverlayItem;

// Shared by the plain surfaces and the implant family.
constexpr double surfaceOpacity = 0.25;

// The name Qt's meta-object holds, namespaces included, such as Model::Dom::Tube. It is the
// registration key, so T needs its own Q_OBJECT: without one the name would be that of its base
// class.
template <class T> const char* classOf()
{
    return T::staticMetaObject.className();
}

vek::Range<double> rangeOf(const std::pair<double, double>& range)
{
    return vek::Range<double>(range.first, range.second);
}

} // namespace

Overlay2dPresenterManager::Overlay2dPresenterManager(vantorel::SliceSetType kind, View2dController& controller)
    : m_controller(controller), m_kind(kind)
{
    LOGGER_INFO("Overlay2dPresenterManager", "created.");

    // Shorthand for what the plain surfaces have in common: low priority, the shared opacity and
    // contours that are not synchronous. What differs per class is the fill and how the outline is
    // treated at the edge of the slice frames.
    const auto lowSurface = [this](const char* className, ContourPresenter::FillStyle fillStyle,
                                   ContourPresenter::SliceClippingMode clippingMode) {
        registerSurfacePresenter(className, OverlayItem::Low, fillStyle, surfaceOpacity, clippingMode, false);
    };
    lowSurface(classOf<Model::Dom::Tube>(), ContourPresenter::NoFill, ContourPresenter::ClipToSliceFrames);
    lowSurface(classOf<Model::Dom::Nerve>(), ContourPresenter::SolidFill, ContourPresenter::ClipToSliceFrames);
    lowSurface(classOf<Model::Dom::PlasterModel>(), ContourPresenter::NoFill, ContourPresenter::ClipToSliceFrames);
    lowSurface(classOf<Model::Dom::Prosthesis>(), ContourPresenter::NoFill, ContourPresenter::ClipToSliceFrames);
    // The three tooth classes are hidden outside the slice frames instead of being clipped to
    // them, as the implant family is.
    lowSurface(classOf<Model::Dom::RealTooth>(), ContourPresenter::NoFill, ContourPresenter::HideOutsideSliceFrames);
    lowSurface(classOf<Model::Dom::VantorelGuide>(), ContourPresenter::NoFill, ContourPresenter::ClipToSliceFrames);
    lowSurface(classOf<Model::Dom::Sinus>(), ContourPresenter::NoFill, ContourPresenter::ClipToSliceFrames);
    lowSurface(classOf<Model::Dom::SoftTissue>(), ContourPresenter::NoFill, ContourPresenter::ClipToSliceFrames);
    lowSurface(classOf<Model::Dom::VirtualTooth>(), ContourPresenter::NoFill, ContourPresenter::HideOutsideSliceFrames);
    lowSurface(classOf<Model::Dom::WaxUpTooth>(), ContourPresenter::NoFill, ContourPresenter::HideOutsideSliceFrames);

    // The implant family: drawn together when one of them shows, outlines computed when drawn.
    using GroupOf = std::vector<OverlayItem*> (Overlay::OverlayPresenterManager::*)(const OverlayItem&) const;
    // Registers one class of the family. The group argument is a pointer to the base manager's
    // method that finds the items drawn together with a given one, and fill picks the style from
    // the object. Both are captured by value, because the factory runs long after this constructor
    // has returned.
    const auto familyMember =
        [this](const char* className, GroupOf group,
               std::function<ContourPresenter::FillStyle(std::shared_ptr<Model::Dom::Object>)> fill) {
            // The fill is evaluated here, once per object, when its presenter is made.
            registerPresenterFactory(
                className,
                [this, group, fill](std::shared_ptr<Model::Dom::Object> object) -> Overlay::ObjectOverlayItem* {
                    ContourPresenter* presenter = createSurfacePresenter(
                        std::static_pointer_cast<Model::Dom::Surface>(object), OverlayItem::Medium, fill(object),
                        surfaceOpacity, ContourPresenter::HideOutsideSliceFrames);
                    // The group is looked up through this manager whenever the presenter asks for
                    // it, so it can include items made after this one.
                    presenter->setDrawableGroupProvider(
                        [this, group](const OverlayItem& item) { return (this->*group)(item); });
                    return presenter;
                },
                true);
        };
    const auto solid = [](std::shared_ptr<Model::Dom::Object>) { return ContourPresenter::SolidFill; };
    // An abutment that is not specified is hatched, which tells it from a specified one at the
    // same opacity; implants follow the same rule.
    familyMember(classOf<Model::Dom::Abutment>(), &OverlayPresenterManager::getDrawableAbutmentGroup,
                 [](std::shared_ptr<Model::Dom::Object> object) {
                     return std::static_pointer_cast<Model::Dom::Abutment>(object)->isSpecified()
                                ? ContourPresenter::SolidFill
                                : ContourPresenter::HatchedFill;
                 });
    familyMember(classOf<Model::Dom::FixationScrew>(), &OverlayPresenterManager::getDrawableFixationScrewGroup, solid);
    familyMember(classOf<Model::Dom::Implant>(), &OverlayPresenterManager::getDrawableImplantGroup,
                 [](std::shared_ptr<Model::Dom::Object> object) {
                     return std::static_pointer_cast<Model::Dom::Implant>(object)->isSpecified()
                                ? ContourPresenter::SolidFill
                                : ContourPresenter::HatchedFill;
                 });
    familyMember(classOf<Model::Dom::RestorativeSpace>(), &OverlayPresenterManager::getDrawableRestorativeSpaceGroup,
                 solid);

    // The static cast in the factory is unchecked and relies on the class name it is registered
    // under. A null result means that the object gets no item in this view.
    registerPresenterFactory(
        classOf<Model::Dom::DistanceMeasurement2D>(),
        [this](std::shared_ptr<Model::Dom::Object> object) -> Overlay::ObjectOverlayItem* {
            const auto measurement = std::static_pointer_cast<Model::Dom::DistanceMeasurement2D>(object);
            // Shown only in views of the kind it was made in, never in the panoramic view.
            if (measurement->getSliceSetType() != m_kind || m_kind == vantorel::SliceSetType::PanoramicXray)
                return nullptr;
            auto* presenter = new DistanceMeasurement2DPresenter(measurement);
            presenter->setPriority(OverlayItem::High);
            // The signal connected below reports later changes only. Without this first range a
            // measurement made on another slice would stay visible until the user moved, since a
            // new presenter starts out shown.
            if (VekComponents::SliceSet* sliceSet = m_controller.getSliceSet())
                presenter->setSlicePositionsRange(rangeOf(sliceSet->getPositionsRange(m_controller.getCurrentSlice())));
            // The presenter is the receiver, so Qt drops the connection when it is destroyed and
            // this manager need not keep track of it.
            connect(this, &Overlay2dPresenterManager::currentSlicePositionsRangeChanged, presenter,
                    &DistanceMeasurement2DPresenter::setSlicePositionsRange);
            return presenter;
        },
        false);

    // Qt calls directly connected slots in the order of connection. Connecting here, while the
    // controller is still being constructed, puts the presenters' update ahead of listeners that
    // connect later, which then find the overlay on the new slice.
    connect(&controller, &View2dController::currentSliceChanged, this,
            &Overlay2dPresenterManager::onCurrentSliceChanged);
}

Overlay2dPresenterManager::~Overlay2dPresenterManager() = default;

void Overlay2dPresenterManager::registerSurfacePresenter(const char* className, OverlayItem::Priority priority,
                                                         ContourPresenter::FillStyle fillStyle, double opacity,
                                                         ContourPresenter::SliceClippingMode clippingMode,
                                                         bool synchronousContours)
{
    // Everything is captured by value, the class name excepted, which the factory does not need.
    // The class registered must derive from Surface, as the cast is not checked.
    registerPresenterFactory(
        className,
        [=](std::shared_ptr<Model::Dom::Object> object) -> Overlay::ObjectOverlayItem* {
            return createSurfacePresenter(std::static_pointer_cast<Model::Dom::Surface>(object), priority, fillStyle,
                                          opacity, clippingMode);
        },
        synchronousContours);
}

// Used by the factories of the plain surfaces and of the implant family. It sets the frames of the
// current slice directly and leaves later ones to the signal, so a presenter made in mid-session
// is right at once.
ContourPresenter* Overlay2dPresenterManager::createSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                                                                    OverlayItem::Priority priority,
                                                                    ContourPresenter::FillStyle fillStyle,
                                                                    double opacity,
                                                                    ContourPresenter::SliceClippingMode clippingMode)
{
    auto* presenter = new ContourPresenter(surface, fillStyle, opacity, clippingMode);
    presenter->setPriority(priority);
    // An object that enters the document before the controller has its slice set waits for the first slice.
    if (VekComponents::SliceSet* sliceSet = m_controller.getSliceSet())
        presenter->setSliceFrames(sliceSet->getFrames(m_controller.getCurrentSlice()));
    connect(this, &Overlay2dPresenterManager::currentSliceChanged, presenter, &ContourPresenter::setSliceFrames);
    return presenter;
}

// Also does nothing without a slice set, in which case the presenters keep the slice they had.
// Contour presenters take the frames and distance measurements the positions range, both read for
// the same slice index.
void Overlay2dPresenterManager::onCurrentSliceChanged()
{
    VekComponents::SliceSet* sliceSet = m_controller.getSliceSet();
    if (!sliceSet)
        return;
    const int current = m_controller.getCurrentSlice();
    emit currentSliceChanged(sliceSet->getFrames(current));
    emit currentSlicePositionsRangeChanged(rangeOf(sliceSet->getPositionsRange(current)));
}

} // namespace View2d
} // namespace ViewPanes
