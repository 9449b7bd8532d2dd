#pragma once

#include "ProjectSchema/SliceSetType.h"
#include "ViewPanes/ViewController.h"
#include "ViewPanesExport.h"
#include "vek/math3d/Point.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QVector>

#include <functional>
#include <map>
#include <memory>

namespace VekComponents {
class SliceSet;
}

namespace ViewPanes {
namespace View2d {

class BrightnessContrastFilter;
class Overlay2dPresenterManager;
class View2dManipulator;

// The common controller of the slice panes (axial, cross-sectional, panoramic): shows one slice of a slice set as
// its 8-bit picture through the grey table of the brightness/contrast filter, placed by the manipulator's zoom and
// pan, with the object overlays, the tool handles and two orientation letters over it. It chooses a default slice
// (the one through the implant with the lowest platform point in a mandible, the highest otherwise, the smaller id
// among equal heights, else the middle one) and jumps to the slice that shows an implant, fixation screw or 2D
// measurement when it is selected or navigated to.
//
// Two caches keep repaints cheap: the 8-bit picture with its colour table (a brightness change recomputes 256
// entries) and the finished pane in a draw buffer (an unchanged repaint is one pixmap copy).
//
// The document, the selection service and the navigation service must be in the objects pool while a controller
// exists.
// Threads: UI thread only.
class VIEWPANES_EXPORT View2dController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject* manipulator READ getManipulatorProperty)
    Q_PROPERTY(int current_slice READ getCurrentSlice WRITE setCurrentSlice)

public:
    explicit View2dController(vantorel::SliceSetType kind);
    ~View2dController() override;

    View2dManipulator* getViewManipulator() const { return m_manipulator.get(); }
    Overlay2dPresenterManager* getOverlayManager() const { return m_overlayManager.get(); }
    BrightnessContrastFilter* getBrightnessContrastFilter() const { return m_filter.get(); }
    // Valid until the next setSliceSet.
    VekComponents::SliceSet* getSliceSet() const { return m_sliceSet.get(); }
    vantorel::SliceSetType getSliceSetType() const { return m_kind; }

    // Chooses the default slice first while none is chosen.
    int getCurrentSlice();
    void setSliceSet(std::unique_ptr<VekComponents::SliceSet> sliceSet);
    void setOrientationIndicatorsText(const QString& left, const QString& right);

    // The current slice's picture with the current grey table; built on first use after a slice change.
    QImage& getDrawableSliceImage();
    void invalidateDrawableSliceImage();

    bool isObjectPresentedOnView(std::shared_ptr<Model::Dom::Object> object) const override;
    QObject* getManipulatorProperty() const;

    // The first slice whose positions range [start, end) holds the position; -1 when none does.
    virtual int findExactSlice(double position);
    // Walking from slice 0 while the distance to the slice position shrinks; -1 for an empty set.
    virtual int findNearestSlice(double position);
    // The slice whose frame holds the point's projection nearest to it, else the one whose plane is nearest.
    virtual int findNearestSlice(const vek::Point<double, 3>& point);
    virtual int findNearestSliceToImplant(double positionOnCurve, const vek::Point<double, 3>& platformPoint);

public slots:
    // Clamped into the set; asks for a wait cursor even when nothing changes.
    void setCurrentSlice(int index);
    // Sliders from -100 to 100.
    void setCurrentBrightness(int value);
    void setCurrentContrast(int value);
    void navigateToObject(std::shared_ptr<Model::Dom::Object> object);
    // The next paint redraws the pane; no repaint is scheduled.
    void invalidateDrawBuffer();

signals:
    void currentSliceChanged();

protected:
    void connectView() override;
    void paintView(QPainter& painter) override;
    void resizeView(const QSize& size) override;

    virtual void drawSlice(QPainter& painter);
    // The letters at the slice's top corners, inside the pane and below the widgets laid over its top.
    virtual void drawIndicators(QPainter& painter, const QRectF& sliceRect);
    virtual void setDefaultSlice();
    virtual void updateViewTransform();
    virtual void updateBrightnessContrast();

    // The grey table: entry i is qRgb(i, i, i).
    static const QVector<QRgb>& grayTable();

private:
    void refreshSliceData();

    std::unique_ptr<View2dManipulator> m_manipulator;
    std::unique_ptr<BrightnessContrastFilter> m_filter;
    std::unique_ptr<Overlay2dPresenterManager> m_overlayManager;
    std::shared_ptr<VekComponents::SliceSet> m_sliceSet;
    const vantorel::SliceSetType m_kind;
    int m_currentSlice = -1;
    QImage m_drawableSliceImage;
    // The drawable image in RGB32, made again when that image or its colour table changes (its cache key): the
    // raster engine scales an indexed image several times slower than this conversion and the scaled draw together.
    QImage m_drawnSliceImage;
    qint64 m_drawnSliceImageKey = 0;
    QPixmap m_drawBuffer;
    bool m_drawBufferValid = false;
    bool m_interpolation;
    QString m_leftIndicatorText;
    QString m_rightIndicatorText;
    std::map<const char*, std::function<int(std::shared_ptr<Model::Dom::Object>)>, std::less<const char*>>
        m_sliceFinders;
};

} // namespace View2d
} // namespace ViewPanes
