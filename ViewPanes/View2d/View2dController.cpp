/*
 * Shows one slice of a slice set at a time under its overlays, painting through a chain of caches:
 * the filtered slice as an indexed image, an RGB copy of it, and a pixmap of the whole pane that
 * is copied to the screen while it stays valid. A new slice drops the whole chain, a brightness or
 * contrast change swaps the colour table, and zoom or pan just redraws the pixmap. A current slice
 * of -1 means that none is chosen yet; the code that needs one then picks the default. Selected or
 * navigated objects are mapped to a slice index to bring them into view.
 */
#include "ViewPanes/View2d/View2dController.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Planning.h"
#include "Model/NavigationService.h"
#include "Model/Selection/SelectionIndex.h"
#include "Model/Selection/SelectionService.h"
#include "ProjectSchema/Uuid.h"
#include "VekComponents/SliceSet.h"
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/MultiFrameTransformProvider.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/SingleFrameTransformProvider.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/Settings.h"
#include "ViewPanes/View2d/BrightnessContrastFilter.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/ViewWidget.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/math3d/Matrix.h"
#include "vek/slicing/Slice.h"

#include <QFontMetricsF>
#include <QMatrix4x4>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ViewPanes {
namespace View2d {

namespace {

constexpr double defaultMinimumZoom = 0.5;
constexpr double defaultMaximumZoom = 20.0;

const QColor& indicatorColor()
{
    static const QColor color(237, 28, 36, 255);
    return color;
}

const QFont& indicatorFont()
{
    // Built on first use instead of at load time, because a QFont needs the application object to
    // exist.
    static const QFont font(QStringLiteral("Arial"), 22, QFont::Bold);
    return font;
}

// The top of the letters' area moved below the widgets laid over the pane (the shell's presets bar) that would hide
// a letter; the area's own top when the letters would not fit in it any more.
qreal topClearOfLaidOverWidgets(const QWidget& pane, const QRectF& area, const QFontMetricsF& metrics,
                                const QString& left, const QString& right)
{
    std::vector<QRectF> covered;
    // Just direct children are taken, since a child's geometry is relative to its own parent and
    // so shares the pane's coordinates; a child that is a window is placed on the screen instead.
    for (const QWidget* child : pane.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            covered.emplace_back(child->geometry());
    }
    QRectF moved = area;
    // Each move goes below one more widget, so there are at most as many rounds as widgets.
    for (std::size_t round = 0; round <= covered.size(); ++round) {
        // Both letters are measured from the same top and move together, so they stay on one line.
        // With letters starting at 4 and a bar covering 0 to 30, the top becomes 34; a second
        // widget hit there is cleared in the next round.
        qreal top = moved.top();
        for (const auto& [text, alignment] : {std::make_pair(left, Qt::AlignLeft | Qt::AlignTop),
                                              std::make_pair(right, Qt::AlignRight | Qt::AlignTop)}) {
            if (text.isEmpty())
                continue;
            const QRectF letters = metrics.boundingRect(moved, int(alignment), text);
            for (const QRectF& widget : covered) {
                if (letters.intersects(widget))
                    top = std::max(top, widget.bottom() + 4.0);
            }
        }
        if (top == moved.top())
            break;
        moved.setTop(top);
    }
    return moved.top() + metrics.height() <= area.bottom() ? moved.top() : area.top();
}

// The precondition texts run on from the class name without a separator.
[[noreturn]] void abortOnUnfitImage(const char* what)
{
    // Widening the text character by character below works for plain ASCII, which the messages
    // passed in this file are.
    const std::string text = std::string("View2dController") + what;
    if (Logger::isEnabled(Logger::FatalLevel))
        Logger::write(Logger::FatalLevel, std::wstring(text.begin(), text.end()), __FILE__, __LINE__, __func__);
    Logger::abortProcess();
}

template <class T> const char* metaClassOf()
{
    return T::staticMetaObject.className();
}

} // namespace

View2dController::View2dController(vantorel::SliceSetType kind)
    : ViewController(nullptr), m_manipulator(std::make_unique<View2dManipulator>()),
      m_filter(std::make_unique<BrightnessContrastFilter>()), m_kind(kind),
      m_interpolation(Settings::is2dInterpolationEnabled(true))
{
    // Serves both screw classes through their common base. A finder returns a slice index, or a
    // negative number when no slice fits, which navigateToObject() takes as a reason to stay.
    const auto screwFinder = [this](std::shared_ptr<Model::Dom::Object> object) {
        const auto screw = std::static_pointer_cast<Model::Dom::Screw>(object);
        return findNearestSliceToImplant(screw->getPositionOnCurve(), screw->getPlatformPoint());
    };
    m_sliceFinders[metaClassOf<Model::Dom::FixationScrew>()] = screwFinder;
    m_sliceFinders[metaClassOf<Model::Dom::Implant>()] = screwFinder;
    m_sliceFinders[metaClassOf<Model::Dom::DistanceMeasurement2D>()] =
        [this](std::shared_ptr<Model::Dom::Object> object) {
            // A measurement lies on a slice of one kind of set, so its position means nothing on
            // the axis of another kind. It must also be found in a slice's own range; the nearest
            // slice would not show it.
            const auto measurement = std::static_pointer_cast<Model::Dom::DistanceMeasurement2D>(object);
            if (measurement->getSliceSetType() != m_kind)
                return -1;
            return findExactSlice(measurement->getPoint(0).slicePosition);
        };

    double minimumZoom = Settings::getMinimumZoom(defaultMinimumZoom);
    double maximumZoom = Settings::getMaximumZoom(defaultMaximumZoom);
    // A minimum above the maximum would pin every zoom to one value.
    if (minimumZoom > maximumZoom) {
        LOGGER_WARN("View2dController", "minimum zoom " << minimumZoom << " exceeds maximum zoom " << maximumZoom
                                                        << ", using " << defaultMinimumZoom << " and "
                                                        << defaultMaximumZoom << ".");
        minimumZoom = defaultMinimumZoom;
        maximumZoom = defaultMaximumZoom;
    }
    m_manipulator->setZoomLimits(minimumZoom, maximumZoom);

    m_overlayManager = std::make_unique<Overlay2dPresenterManager>(kind, *this);

    auto* selection = Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
    connect(&selection->getSelectionIndex(), &Model::Selection::SelectionIndex::selected, this,
            &View2dController::navigateToObject);
    auto* navigation = Core::ObjectsPool::getInstance().find<Model::NavigationService>(true);
    connect(navigation, &Model::NavigationService::navigating, this, &View2dController::navigateToObject);
    // Zoom, pan and filter changes go through methods that the panoramic pane overrides, so its
    // versions run as well.
    connect(m_manipulator.get(), &View2dManipulator::panChanged, this, [this]() { updateViewTransform(); });
    connect(m_manipulator.get(), &View2dManipulator::zoomChanged, this, [this]() { updateViewTransform(); });
    connect(m_filter.get(), &BrightnessContrastFilter::changed, this, [this]() { updateBrightnessContrast(); });
    Overlay::ObjectOverlayScene* objectScene = getObjectOverlayScene();
    connect(objectScene, &Overlay::OverlayScene::sceneUpdated, this, &View2dController::invalidateDrawBuffer);
    connect(m_overlayManager.get(), &Overlay::OverlayPresenterManager::itemAdded, objectScene,
            &Overlay::ObjectOverlayScene::addObjectItem);
    connect(m_overlayManager.get(), &Overlay::OverlayPresenterManager::itemRemoved, objectScene,
            &Overlay::ObjectOverlayScene::removeObjectItem);
    connect(getToolOverlayScene(), &Overlay::OverlayScene::sceneUpdated, this, &View2dController::invalidateDrawBuffer);
}

View2dController::~View2dController() = default;

const QVector<QRgb>& View2dController::grayTable()
{
    // Entry n is the gray n. The filter is applied to this table instead of the pixels, so a
    // brightness change costs 256 entries, whatever the image size.
    static const QVector<QRgb> table = []() {
        QVector<QRgb> entries(256);
        for (int level = 0; level < 256; ++level)
            entries[level] = qRgb(level, level, level);
        return entries;
    }();
    return table;
}

int View2dController::getCurrentSlice()
{
    // Choosing the default here can emit currentSliceChanged from within a getter. The result is
    // still -1 when there is no slice set or it is empty.
    if (m_currentSlice < 0)
        setDefaultSlice();
    return m_currentSlice;
}

void View2dController::setSliceSet(std::unique_ptr<VekComponents::SliceSet> sliceSet)
{
    m_sliceSet = std::move(sliceSet);
    // The reset matters even if the same index is chosen again: setCurrentSlice() returns early on
    // an unchanged index and would not load the new set's slice.
    m_currentSlice = -1;
    invalidateDrawableSliceImage();
    m_overlayManager->setSliceSet(m_sliceSet);
    m_overlayManager->reloadItems();
}

void View2dController::setOrientationIndicatorsText(const QString& left, const QString& right)
{
    m_leftIndicatorText = left;
    m_rightIndicatorText = right;
    invalidateDrawBuffer();
}

void View2dController::setCurrentSlice(int index)
{
    getObjectOverlayScene()->requestWaitCursorForNextFrame();
    if (!m_sliceSet || m_sliceSet->getCount() == 0)
        return;
    // Out-of-range indexes go to the nearest end: with 120 slices, 500 becomes 119 and -5 becomes
    // 0. The empty set is excluded above because its upper bound would be -1.
    const int clamped = qBound(0, index, m_sliceSet->getCount() - 1);
    if (clamped == m_currentSlice)
        return;
    m_currentSlice = clamped;
    emit currentSliceChanged();
    // Without a widget there is no pane to fit the slice into; connectView() catches up on this
    // step.
    if (getViewWidget())
        refreshSliceData();
}

void View2dController::refreshSliceData()
{
    // Needs a slice set and a chosen slice. The manipulator must know the slice's size in pixels
    // and in physical units before updateViewTransform() asks it for the slice-to-view transform.
    const vek::Slice& slice = m_sliceSet->getSlice(m_currentSlice);
    const vek::SizePixels pixels = slice.GetImage().GetSize();
    const vek::Size<double, 2>& physical = slice.GetGeometry().GetSize();
    m_manipulator->setSliceSize(QSize(static_cast<int>(pixels.GetWidth()), static_cast<int>(pixels.GetHeight())),
                                QSizeF(physical[0], physical[1]));
    invalidateDrawableSliceImage();
    updateViewTransform();
}

void View2dController::setCurrentBrightness(int value)
{
    // The value is in hundredths, so 25 sets 0.25. The redraw follows from the filter's changed
    // signal.
    m_filter->setBrightness(value / 100.0);
}

void View2dController::setCurrentContrast(int value)
{
    m_filter->setContrast(value / 100.0);
}

void View2dController::navigateToObject(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object)
        return;
    // The names are compared by address, which works because className() returns the one static
    // string of a class. A class derived from one of these with its own meta-object would not
    // match.
    const char* className = object->metaObject()->className();
    const bool screwLike =
        className == metaClassOf<Model::Dom::FixationScrew>() || className == metaClassOf<Model::Dom::Implant>();
    if (!screwLike && className != metaClassOf<Model::Dom::DistanceMeasurement2D>())
        return;
    if (!object->isVisible())
        return;
    // An object without an overlay item here is ignored, and one that the current slice already
    // shows leaves the slice as it is, so selecting it does not make the pane jump.
    Overlay::ObjectOverlayItem* item = getObjectOverlayScene()->findObjectItem(object);
    if (!item || item->isItemDrawable())
        return;
    const auto finder = m_sliceFinders.find(className);
    if (finder == m_sliceFinders.end())
        return;
    const int found = finder->second(object);
    if (found < 0)
        return;
    if (screwLike) {
        // The slice nearest to the platform point may still not cut the screw's contour. Moving
        // there would show nothing of it, so the pane stays. Measurements need no such test, as
        // their slice was matched by its range.
        auto* contour = qobject_cast<Overlay::ContourPresenter*>(item);
        if (contour && !contour->isDrawableInFrames(m_sliceSet->getFrames(found)))
            return;
    }
    setCurrentSlice(found);
}

void View2dController::invalidateDrawBuffer()
{
    // Marks the pixmap as outdated without asking for a repaint; the next paintView() draws it
    // anew.
    m_drawBufferValid = false;
}

QImage& View2dController::getDrawableSliceImage()
{
    // Built on demand and kept until invalidateDrawableSliceImage(). Without a slice set or a
    // filtered picture the result is a null image, which drawSlice() paints as black.
    if (!m_drawableSliceImage.isNull() || !m_sliceSet)
        return m_drawableSliceImage;
    if (m_currentSlice < 0)
        setDefaultSlice();
    const VekComponents::SliceSet::Picture* picture = m_sliceSet->getFilteredImage(m_currentSlice);
    if (!picture)
        return m_drawableSliceImage;
    const vek::SizePixels size = picture->GetSize();
    QImage image(static_cast<int>(size.GetWidth()), static_cast<int>(size.GetHeight()), QImage::Format_Indexed8);
    const vek::PixelFormat format = picture->GetPixelFormat();
    // WritePixels() fills the QImage's memory directly, so a picture format needing more than one
    // byte per pixel must be stopped here before it runs past the end. QImage pads rows to four
    // bytes: a row of 510 pixels takes 512 bytes, which is why the real stride is passed along
    // too.
    if (static_cast<unsigned long>(image.bytesPerLine()) < vek::MinBitmapRowStride(format, size.GetWidth()))
        abortOnUnfitImage(
            "QImage in Indexed8 format must have sufficient row stride for filtered bitmap with UInt8 pixel format!");
    if (static_cast<unsigned long long>(image.sizeInBytes()) < vek::MinBitmapBufferLength(format, size))
        abortOnUnfitImage(
            "QImage in Indexed8 format must have sufficient buffer size for filtered bitmap with UInt8 pixel format!");
    picture->WritePixels(reinterpret_cast<char*>(image.bits()), static_cast<unsigned long>(image.sizeInBytes()),
                         static_cast<unsigned long>(image.bytesPerLine()));
    // The pixels keep the filtered gray levels; brightness and contrast live in the colour table
    // alone, which lets updateBrightnessContrast() replace it later without fetching the picture
    // again.
    image.setColorTable(m_filter->applyToGrayscale(grayTable()));
    m_drawableSliceImage = image;
    return m_drawableSliceImage;
}

void View2dController::invalidateDrawableSliceImage()
{
    // The indexed image, its RGB copy and the pane's pixmap each derive from the one before, so
    // they are dropped together.
    m_drawableSliceImage = QImage();
    m_drawnSliceImage = QImage();
    m_drawBufferValid = false;
}

bool View2dController::isObjectPresentedOnView(std::shared_ptr<Model::Dom::Object> object) const
{
    Overlay::ObjectOverlayItem* item = getObjectOverlayScene()->findObjectItem(object);
    return item && item->isDrawable();
}

QObject* View2dController::getManipulatorProperty() const
{
    return m_manipulator.get();
}

int View2dController::findExactSlice(double position)
{
    if (!m_sliceSet)
        return -1;
    for (int index = 0; index < m_sliceSet->getCount(); ++index) {
        const std::pair<double, double> range = m_sliceSet->getPositionsRange(index);
        // The upper end is excluded so that a position on a shared border has one owner: with
        // ranges 10 to 10.5 and 10.5 to 11, 10.5 belongs to the second. The end of the last range
        // belongs to no slice.
        if (range.first <= position && position < range.second)
            return index;
    }
    return -1;
}

int View2dController::findNearestSlice(double position)
{
    if (!m_sliceSet || m_sliceSet->getCount() == 0)
        return -1;
    double previous = std::fabs(position - m_sliceSet->getPosition(0));
    for (int index = 1; index < m_sliceSet->getCount(); ++index) {
        const double distance = std::fabs(position - m_sliceSet->getPosition(index));
        // Relies on the positions running in one direction, so that the distance shrinks and then
        // grows. For positions 0, 1, 2, 3 and a target of 1.4 the distances are 1.4, 0.4, 0.6, and
        // the rise at index 2 yields 1. At 1.5 slices 1 and 2 tie and the later one wins. If the
        // distance does not grow, the last slice is the answer.
        if (distance > previous)
            return index - 1;
        previous = distance;
    }
    return m_sliceSet->getCount() - 1;
}

int View2dController::findNearestSlice(const vek::Point<double, 3>& point)
{
    if (!m_sliceSet)
        return -1;
    // Two winners are tracked: the slice with the nearest plane, and the nearest one whose
    // rectangle also contains the point's projection. A slice may consist of several frames, each
    // tested on its own. Equal distances keep the lower index.
    int nearestPlane = -1;
    int nearestInside = -1;
    double bestPlane = std::numeric_limits<double>::max();
    double bestInside = std::numeric_limits<double>::max();
    for (int index = 0; index < m_sliceSet->getCount(); ++index) {
        for (const vek::Frame<double>& frame : m_sliceSet->getFrames(index)) {
            const vek::Vector<double, 3>& normal = frame.GetNormal();
            // The signed distance to the plane, given a normal of length one; stepping back by it
            // along the normal gives the foot point on the plane.
            const double offset = vek::Dot(normal, point - frame.GetOrigin());
            const vek::Point<double, 3> projection = point - offset * normal;
            const double squared = vek::GetSquaredLength(point - projection);
            if (squared < bestPlane) {
                bestPlane = squared;
                nearestPlane = index;
            }
            const vek::Matrix<double> frameToWorld(frame.GetOrigin(), frame.GetRight(), frame.GetUp(), normal);
            // The inverse turns the foot point into the frame's own coordinates, measured from its
            // origin along right and up, so being inside means lying between zero and the frame's
            // width and height.
            const vek::Point<double, 3> local = frameToWorld.GetInverse() * projection;
            if (local[0] >= 0 && local[0] < frame.GetWidth() && local[1] >= 0 && local[1] < frame.GetHeight() &&
                squared < bestInside) {
                bestInside = squared;
                nearestInside = index;
            }
        }
    }
    // Containing the point beats being closer: a plane 1 away whose rectangle misses the point
    // loses to a slice 5 away that covers it. The bare plane distance decides when no rectangle
    // does.
    return nearestInside >= 0 ? nearestInside : nearestPlane;
}

int View2dController::findNearestSliceToImplant(double, const vek::Point<double, 3>& platformPoint)
{
    // The position on the curve is left unused; the platform point in space decides alone.
    return findNearestSlice(platformPoint);
}

void View2dController::setDefaultSlice()
{
    if (!m_sliceSet)
        return;
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    const std::shared_ptr<Model::Dom::Planning> planning = document->getPlanning();
    // Without a planning the document is treated like one for the upper jaw. The lower jaw takes
    // the implant with the lowest platform, otherwise the highest one is taken.
    const bool mandible = planning && planning->getJawType() == vantorel::JawType::Mandible;

    std::shared_ptr<Model::Dom::Implant> chosen;
    // The starting value is the worst possible height for the jaw, so the first implant replaces
    // it.
    double best = mandible ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    for (const std::shared_ptr<Model::Item>& item : document->getIndex()) {
        if (item->getClassName() != metaClassOf<Model::Dom::Implant>())
            continue;
        auto implant = std::static_pointer_cast<Model::Dom::Implant>(item);
        const double height = implant->getPlatformPoint()[2];
        // The index's order differs from run to run: equal heights go to the smaller id, so a file always opens
        // at the same slice.
        const bool tie = chosen && height == best;
        // For platform heights 12, 9 and 12, the lower jaw picks 9; otherwise the two at 12 tie
        // and the smaller id wins. A tie requires an implant already chosen, so getId() is not
        // called on a null pointer.
        if (tie ? implant->getId() < chosen->getId() : (mandible ? best > height : !(height < best))) {
            best = height;
            chosen = implant;
        }
    }
    if (chosen) {
        const int index = findNearestSliceToImplant(chosen->getPositionOnCurve(), chosen->getPlatformPoint());
        if (index >= 0) {
            setCurrentSlice(index);
            return;
        }
    }
    // Without a usable implant the middle slice is taken: 121 slices give 61 - 1 = 60, 120 give 59
    // and a single one gives 0. An empty set is turned away by setCurrentSlice().
    setCurrentSlice(qRound(m_sliceSet->getCount() * 0.5) - 1);
}

void View2dController::connectView()
{
    ViewController::connectView();
    // A slice chosen before there was a widget has not reached the manipulator yet, as
    // setCurrentSlice() skipped that step; a default chosen now goes through it as usual.
    if (m_currentSlice < 0)
        setDefaultSlice();
    else if (m_sliceSet)
        refreshSliceData();
    resizeView(getViewWidget()->size());
    m_overlayManager->reloadItems();
}

void View2dController::paintView(QPainter& painter)
{
    ViewController::paintView(painter);
    // The pixmap is redrawn just when something invalidated it; other repaints, such as after
    // being uncovered, copy it. The drawing order is the stacking order: slice, objects, tools,
    // then the letters on top.
    if (!m_drawBufferValid && !m_drawBuffer.isNull()) {
        QPainter bufferPainter(&m_drawBuffer);
        drawSlice(bufferPainter);
        getObjectOverlayScene()->draw(bufferPainter);
        getToolOverlayScene()->draw(bufferPainter);
        drawIndicators(bufferPainter, m_manipulator->getViewSliceRect());
        // The painter must let go of the pixmap before it is drawn onto the widget.
        bufferPainter.end();
        // Set after drawing, because drawSlice() may have to choose the default slice, which
        // clears the flag on the way.
        m_drawBufferValid = true;
    }
    painter.drawPixmap(0, 0, m_drawBuffer);
}

void View2dController::resizeView(const QSize& size)
{
    ViewController::resizeView(size);
    if (m_drawBuffer.size() != size) {
        // A new pixmap has undefined content, so it must be drawn in full before it is shown.
        m_drawBufferValid = false;
        m_drawBuffer = QPixmap(size);
    }
    // The manipulator has to know the workspace and the new size first, since
    // updateViewTransform() builds on the transform it derives from them.
    m_manipulator->setPreferredViewRect(getViewWidget()->getWorkspaceRect());
    m_manipulator->setViewSize(size);
    updateViewTransform();
}

void View2dController::drawSlice(QPainter& painter)
{
    QImage& image = getDrawableSliceImage();
    const int width = getViewWidget()->width();
    const int height = getViewWidget()->height();
    // Just the part of the slice inside the pane is drawn, which keeps the work bounded by the
    // pane's size at high zoom.
    const QRectF visible = m_manipulator->getViewSliceRect().intersected(QRectF(0, 0, width, height));
    const QBrush black(Qt::black, Qt::SolidPattern);
    if (visible.isEmpty() || image.isNull()) {
        painter.fillRect(QRect(0, 0, width, height), black);
        return;
    }

    const vek::Matrix<float> sliceToView(m_manipulator->getSliceToViewTransform());
    // QMatrix4x4 reads its values row by row, hence the transpose of the column-ordered array. The
    // inverse leads from the pane back to image pixels: at zoom 2 with the slice starting at x =
    // -100, pane column 0 shows image column 50.
    const QMatrix4x4 viewToSlice = QMatrix4x4(sliceToView.GetAsPtr()).transposed().inverted();
    const QPointF sourceTopLeft = viewToSlice.map(visible.topLeft());
    const QPointF sourceBottomRight = viewToSlice.map(visible.topLeft() + QPointF(visible.width(), visible.height()));
    const QRectF source(sourceTopLeft, sourceBottomRight);

    // The target snaps to whole pixels while the source rectangle keeps its fractions. The black
    // bands are computed from the same rounded numbers, so no undrawn gap is left between them and
    // the image.
    const int left = qRound(visible.x());
    const int top = qRound(visible.y());
    const int targetWidth = qRound(visible.width());
    const int targetHeight = qRound(visible.height());
    // The right and bottom bands start on the target's last column and row, which the image then covers.
    if (top > 0)
        painter.fillRect(QRect(QPoint(0, 0), QPoint(width - 1, top - 1)), black);
    if (left > 0)
        painter.fillRect(QRect(QPoint(0, top), QPoint(left - 1, top + targetHeight - 1)), black);
    if (left + targetWidth - 1 < width - 1)
        painter.fillRect(QRect(QPoint(left + targetWidth - 1, top), QPoint(width - 1, top + targetHeight - 1)), black);
    if (top + targetHeight - 1 < height - 1)
        painter.fillRect(QRect(QPoint(0, top + targetHeight - 1), QPoint(width - 1, height - 1)), black);

    // The cache key changes with the image's content, colour table included, so the RGB copy is
    // renewed after a new slice or a brightness change and reused while zooming or panning.
    if (m_drawnSliceImage.isNull() || m_drawnSliceImageKey != image.cacheKey()) {
        m_drawnSliceImage = image.convertToFormat(QImage::Format_RGB32);
        m_drawnSliceImageKey = image.cacheKey();
    }
    // Saving the state keeps the smoothing hint away from the overlays, which are drawn next with
    // the same painter.
    painter.save();
    if (m_interpolation)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(left, top, targetWidth, targetHeight), m_drawnSliceImage, source);
    painter.restore();
}

void View2dController::drawIndicators(QPainter& painter, const QRectF& sliceRect)
{
    // The letters stick to the corners of the slice's visible part, so they stay in sight when
    // zooming pushes the slice's own corners out of the pane. The margin is 8 at the sides and 4
    // above and below: 400 by 300 leaves 384 by 292.
    const QRectF inside = sliceRect.intersected(QRectF(0, 0, getViewWidget()->width(), getViewWidget()->height()));
    QRectF area(inside.x() + 8, inside.y() + 4, inside.width() - 16, inside.height() - 8);
    painter.save();
    painter.setPen(indicatorColor());
    painter.setFont(indicatorFont());
    // Measured for the device being painted on, so that the letter sizes tested against the
    // widgets match those drawn.
    area.setTop(topClearOfLaidOverWidgets(*getViewWidget(), area, QFontMetricsF(indicatorFont(), painter.device()),
                                          m_leftIndicatorText, m_rightIndicatorText));
    painter.drawText(area, m_leftIndicatorText, QTextOption(Qt::AlignLeft | Qt::AlignTop));
    painter.drawText(area, m_rightIndicatorText, QTextOption(Qt::AlignRight | Qt::AlignTop));
    painter.restore();
}

void View2dController::updateViewTransform()
{
    if (!m_sliceSet || m_sliceSet->getCount() == 0)
        return;
    // With a widget present, choosing the default comes back into this method through
    // refreshSliceData(). The index is set by then, so the nested call runs through and the
    // recursion ends.
    if (m_currentSlice < 0)
        setDefaultSlice();
    const std::vector<vek::Frame<double>>& frames = m_sliceSet->getFrames(m_currentSlice);
    if (frames.empty())
        return;
    const vek::Slice& slice = m_sliceSet->getSlice(m_currentSlice);
    const double pixelWidth = static_cast<double>(slice.GetImage().GetSize().GetWidth());
    const double pixelHeight = static_cast<double>(slice.GetImage().GetSize().GetHeight());
    // Used below to go from physical units to pixels. For a slice of 100 by 50 with 400 by 200
    // pixels the factors are 4 and -4: y = 0 lands on 0 + 200 = 200, the bottom edge, and y = 50
    // on -200 + 200 = 0, the top.
    const vek::Size<double, 2>& physical = slice.GetGeometry().GetSize();
    // Frame coordinates (y up) to image pixels (rows down), then to the pane.
    const vek::Matrix<double> frameToView =
        m_manipulator->getSliceToViewTransform() * vek::Matrix<double>::Translate(0.0, pixelHeight, 0.0) *
        vek::Matrix<double>::Scale(pixelWidth / physical[0], -pixelHeight / physical[1], 1.0);
    // A flat slice has one frame, while one made of several pieces needs the provider that knows
    // each of them.
    const Overlay::TransformProvider provider =
        frames.size() <= 1
            ? Overlay::SingleFrameTransformProvider::create(frames[0], frameToView, vek::Matrix<double>())
            : Overlay::MultiFrameTransformProvider::create(frames, frameToView, vek::Matrix<double>());
    // Both scenes get the same provider, so tool drawings and objects stay aligned with each other
    // and with the slice.
    getObjectOverlayScene()->setViewTransformProvider(provider);
    getToolOverlayScene()->setViewTransformProvider(provider);
    invalidateDrawBuffer();
}

void View2dController::updateBrightnessContrast()
{
    // The reference leads to the cached image itself, so the new table takes effect in place; the
    // changed cache key then makes drawSlice() renew its RGB copy.
    QImage& image = getDrawableSliceImage();
    if (!image.isNull())
        image.setColorTable(m_filter->applyToGrayscale(grayTable()));
    invalidateDrawBuffer();
    // Invalidating alone does not cause a paint, so one is requested here.
    update();
}

} // namespace View2d
} // namespace ViewPanes
