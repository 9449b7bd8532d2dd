#pragma once

#include "ProjectSchema/SliceSetType.h"
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/OverlayItem.h"
#include "ViewPanes/Overlay/OverlayPresenterManager.h"
#include "ViewPanesExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Range.h"

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace ViewPanes {
namespace View2d {

class View2dController;

// The overlay presenter manager of one slice view: surfaces become their outlines in the current slice, with a
// fill style, opacity, clipping mode and priority per class; 2D distance measurements are shown only in views of
// the slice-set kind they were made in, never in the panoramic view. Every presenter it makes follows the current
// slice through its two signals, which run before the controller's other listeners hear of a slice change.
// Objects of other classes get no presenter.
// Threads: UI thread.
class VIEWPANES_EXPORT Overlay2dPresenterManager : public Overlay::OverlayPresenterManager
{
    Q_OBJECT

public:
    // Built by the controller's constructor, before the controller has a slice set.
    Overlay2dPresenterManager(vantorel::SliceSetType kind, View2dController& controller);
    ~Overlay2dPresenterManager() override;

    vantorel::SliceSetType getSliceSetType() const { return m_kind; }

    void registerSurfacePresenter(const char* className, Overlay::OverlayItem::Priority priority,
                                  Overlay::ContourPresenter::FillStyle fillStyle, double opacity,
                                  Overlay::ContourPresenter::SliceClippingMode clippingMode, bool synchronousContours);
    // A contour presenter that follows this manager's current slice; the caller takes it.
    Overlay::ContourPresenter* createSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                                                      Overlay::OverlayItem::Priority priority,
                                                      Overlay::ContourPresenter::FillStyle fillStyle, double opacity,
                                                      Overlay::ContourPresenter::SliceClippingMode clippingMode);

public slots:
    void onCurrentSliceChanged();

signals:
    void currentSlicePositionsRangeChanged(vek::Range<double> slice_positions);
    void currentSliceChanged(std::vector<vek::Frame<double>> slice_frames);

private:
    View2dController& m_controller;
    const vantorel::SliceSetType m_kind;
};

} // namespace View2d
} // namespace ViewPanes
