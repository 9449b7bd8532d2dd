/*
 * Turns two end points and a value into filled painter paths in view coordinates, redoing only
 * what a change calls for. An empty shape list means not generated: a moved end point empties it,
 * and getShapes or a transform change that shifts a point fills it again. generateShapes builds
 * the dots and the label, then hands over to generateDynamicShapes, which places the label, cuts
 * the lines and outlines the result. When shapes exist, a view change shifts the dots and runs
 * only that second part. Picking, depth and shape building all read the projected points cached in
 * m_viewPoints.
 */
#include "ViewPanes/Overlay/DistanceMeasurementPresenter.h"

#include "Core/Memory.h"
#include "Logger/Log.h"
#include "Model/Dom/DistanceMeasurement.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QtGlobal>

#include <cmath>

namespace ViewPanes {
namespace Overlay {

namespace {

// Closer than this to an end point picks the measurement (7.5 pixels, squared).
constexpr double pickRadiusSquared = 56.25;
constexpr double dotDiameter = 5.0;
constexpr double labelPadding = 10.0;
constexpr double labelHeight = 14.0;
// Half of labelHeight, so the ends of the label are half circles.
constexpr double labelRadius = 7.0;
// How far the label keeps from an end point before it moves aside, and how far beyond its half diagonal it moves.
constexpr double labelClearance = 7.5;
constexpr double labelShift = 5.0;

// Indexed by Shape, black for the border and the text and white for the five between; draw pairs
// brush i with shape i, so the order must follow the enum.
const std::vector<QBrush>& brushes()
{
    static const std::vector<QBrush> list = {
        QBrush(QColor(0, 0, 0, 255), Qt::SolidPattern),       QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern),
        QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern), QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern),
        QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern), QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern),
        QBrush(QColor(0, 0, 0, 255), Qt::SolidPattern)};
    return list;
}

// No shape has a pen: the lines are filled areas too, so they can be cut, joined and hit-tested
// like the dots.
const std::vector<QPen>& pens()
{
    static const std::vector<QPen> list(DistanceMeasurementPresenter::ShapeCount, QPen(Qt::NoPen));
    return list;
}

// Returns a closed area one unit wide, because a bare line has nothing to fill or to subtract
// from.
QPainterPath strokedLine(const QPointF& from, const QPointF& to)
{
    QPainterPath line(from);
    line.lineTo(to);
    QPainterPathStroker stroker;
    stroker.setWidth(1.0);
    return stroker.createStroke(line);
}

QPointF centreOf(const QPainterPath& path)
{
    return path.boundingRect().center();
}

} // namespace

// The measurement must not be null. Shapes cannot be generated here, because getPoint is still
// pure virtual while this constructor runs.
DistanceMeasurementPresenter::DistanceMeasurementPresenter(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement)
    : m_measurement(measurement)
{
    LOGGER_INFO("DistanceMeasurementPresenter", "creating for measurement " << measurement->getClassName()
                                                                            << " with name '" << measurement->getName()
                                                                            << "'");
    // A moved point reaches invalidateShapes through presentationChanged, so any other emission of
    // that signal drops the shapes as well.
    connect(measurement.get(), &Model::Dom::DistanceMeasurement::pointChanged, this,
            &DistanceMeasurementPresenter::presentationChanged);
    connect(this, &DistanceMeasurementPresenter::presentationChanged, this,
            &DistanceMeasurementPresenter::invalidateShapes);
}

DistanceMeasurementPresenter::~DistanceMeasurementPresenter() = default;

bool DistanceMeasurementPresenter::isPicked(const QPointF& position)
{
    if (ObjectOverlayItem::isPicked(position))
        return true;
    // The dots have a radius of only 2.5, so a wider circle counts as a hit: an offset of 6 and 4
    // gives 52 and picks, 6 and 5 gives 61 and does not.
    for (const vek::Point<double, 3>& point : m_viewPoints) {
        const double dx = position.x() - point[0];
        const double dy = position.y() - point[1];
        if (dx * dx + dy * dy < pickRadiusSquared)
            return true;
    }
    return false;
}

double DistanceMeasurementPresenter::getZOrder() const
{
    return (m_viewPoints[0][2] + m_viewPoints[1][2]) / 2.0;
}

void DistanceMeasurementPresenter::setViewTransformProvider(TransformProvider provider)
{
    ObjectOverlayItem::setViewTransformProvider(provider);
    const vek::Point<double, 3> before[2] = {m_viewPoints[0], m_viewPoints[1]};
    // Runs before the early return, so getZOrder follows a change of depth even when no shape has
    // to change.
    computeViewPoints();
    // Exact comparison of x and y; the depth does not count.
    if (m_viewPoints[0][0] == before[0][0] && m_viewPoints[0][1] == before[0][1] &&
        m_viewPoints[1][0] == before[1][0] && m_viewPoints[1][1] == before[1][1])
        return;
    const QPointF moves[2] = {QPointF(m_viewPoints[0][0] - before[0][0], m_viewPoints[0][1] - before[0][1]),
                              QPointF(m_viewPoints[1][0] - before[1][0], m_viewPoints[1][1] - before[1][1])};
    if (m_shapes.empty()) {
        generateShapes();
        return;
    }
    // A dot keeps its size in every view, so shifting it is enough; the label is placed afresh by
    // generateDynamicShapes.
    m_shapes[FirstDot].translate(moves[0]);
    m_shapes[SecondDot].translate(moves[1]);
    generateDynamicShapes();
    invalidateSelectionShape();
}

std::shared_ptr<Model::Dom::Object> DistanceMeasurementPresenter::getObject() const
{
    return Core::getShared(m_measurement);
}

const std::vector<QPainterPath>& DistanceMeasurementPresenter::getShapes()
{
    if (m_shapes.empty())
        generateShapes();
    return m_shapes;
}

const std::vector<QBrush>& DistanceMeasurementPresenter::getBrushes()
{
    return brushes();
}

const std::vector<QPen>& DistanceMeasurementPresenter::getPens()
{
    return pens();
}

void DistanceMeasurementPresenter::invalidateShapes()
{
    m_shapes.clear();
    invalidateSelectionShape();
}

void DistanceMeasurementPresenter::computeViewPoints()
{
    const TransformProvider provider = getViewTransformProvider();
    for (int index = 0; index < 2; ++index) {
        const vek::Point<double, 3> point = getPoint(index);
        // The transform is asked for per point, since a provider of several frames may map the two
        // ends through different frames.
        m_viewPoints[index] = provider.getTransform(point) * point;
    }
}

void DistanceMeasurementPresenter::generateShapes()
{
    // The cached points may predate a move of an end point, so they are projected again before
    // anything is built on them.
    computeViewPoints();
    m_shapes.assign(ShapeCount, QPainterPath());
    const QPointF first(m_viewPoints[0][0], m_viewPoints[0][1]);
    const QPointF second(m_viewPoints[1][0], m_viewPoints[1][1]);
    m_shapes[FirstDot].addEllipse(
        QRectF(first.x() - dotDiameter / 2, first.y() - dotDiameter / 2, dotDiameter, dotDiameter));
    m_shapes[SecondDot] = m_shapes[FirstDot].translated(second - first);

    const std::shared_ptr<Model::Dom::DistanceMeasurement> measurement = Core::getShared(m_measurement);
    // Fixed notation with the measurement's own number of decimals: 12.5 at precision 2 reads
    // 12.50.
    const QString text = QString("%1").arg(measurement->getValue(), 0, 'f', measurement->getPrecision(), QChar(' '));
    QFont font;
    font.setPixelSize(11);
    QPainterPath& label = m_shapes[LabelText];
    label.addText(QPointF(0, 0), font, text);
    // Text is laid out from its baseline, so its bounds start above the origin; this brings their
    // top left corner to (0, 0).
    label.translate(-label.boundingRect().topLeft());

    const QRectF textRect = label.boundingRect();
    // The padding is split between both sides: text 20 wide gets a box of 30 by 14.
    QRectF box(0, 0, textRect.width() + labelPadding, labelHeight);
    box.moveCenter(textRect.center());
    m_shapes[LabelBox].addRoundedRect(box, labelRadius, labelRadius, Qt::AbsoluteSize);

    const QPointF offset = (first + second) / 2.0 - textRect.center();
    m_shapes[LabelBox].translate(offset);
    m_shapes[LabelText].translate(offset);

    generateDynamicShapes();
    invalidateSelectionShape();
}

void DistanceMeasurementPresenter::generateDynamicShapes()
{
    if (m_shapes.empty())
        return;
    // Must come first: the distance line below is cut by the label and the leader line at their
    // new places.
    generateLabelLine();

    QPainterPath line =
        strokedLine(QPointF(m_viewPoints[0][0], m_viewPoints[0][1]), QPointF(m_viewPoints[1][0], m_viewPoints[1][1]));
    // Cutting the line by the other shapes keeps the white areas from overlapping and leaves a gap
    // where the label lies on it.
    for (const int cut : {FirstDot, SecondDot, LeaderLine, LabelBox, LabelText})
        line -= m_shapes[cut];
    m_shapes[DistanceLine] = line;

    // Winding fill and simplified merge the shapes into one outline, so the border runs round the
    // whole and not round each part. The loop starts after Border to leave the old border out.
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (int index = FirstDot; index < ShapeCount; ++index)
        outline.addPath(m_shapes[index]);
    generateBorder(m_shapes[Border], outline.simplified(), 1.0, Qt::SolidLine);
}

void DistanceMeasurementPresenter::generateLabelLine()
{
    const double x0 = m_viewPoints[0][0];
    const double y0 = m_viewPoints[0][1];
    const double x1 = m_viewPoints[1][0];
    const double y1 = m_viewPoints[1][1];
    const QPointF middle((x0 + x1) / 2.0, (y0 + y1) / 2.0);

    // The label returns to the middle on every run, so the test below does not depend on where the
    // last run left it.
    const QPointF toMiddle = middle - centreOf(m_shapes[LabelBox]);
    m_shapes[LabelBox].translate(toMiddle);
    m_shapes[LabelText].translate(toMiddle);
    const QRectF box = m_shapes[LabelBox].boundingRect();

    // Testing one end point is enough: the box is centred on the middle, and the two ends lie
    // symmetrically about it.
    const QRectF clearance = box.adjusted(-labelClearance, -labelClearance, labelClearance, labelClearance);
    if (!clearance.contains(QPointF(x0, y0))) {
        m_shapes[LeaderLine] = QPainterPath();
        return;
    }

    // Half the diagonal clears the middle in whatever direction the label moves. A box of 30 by 14
    // gives about 16.6 + 5 = 21.6.
    const double distance =
        std::sqrt(box.width() / 2 * box.width() / 2 + box.height() / 2 * box.height() / 2) + labelShift;
    QPointF target;
    // A vertical line, or two coinciding points, sends the label to the right; a horizontal one
    // sends it up, which also keeps the division below away from zero.
    if (qFuzzyCompare(x0, x1)) {
        target = QPointF(middle.x() + distance, middle.y());
    } else if (qFuzzyCompare(y0, y1)) {
        target = QPointF(middle.x(), middle.y() - distance);
    } else {
        // Along the perpendicular of the line, to the side of smaller y.
        const QPointF left = x1 > x0 ? QPointF(x0, y0) : QPointF(x1, y1);
        // Slope of the perpendicular. For (0, 0) and (6, 8) the middle is (3, 4) and the slope -3
        // / 4 = -0.75; a distance of 20 gives x = 3 + 20 / 1.25 = 19 and y = 4 - 12 = -8.
        const double slope = (left.x() - middle.x()) / (middle.y() - left.y());
        // The sign makes the step in x times the slope negative, whichever way the line leans.
        const double signedDistance = ((x1 > x0) != (y1 > y0)) ? -distance : distance;
        const double x = middle.x() + signedDistance / std::sqrt(slope * slope + 1);
        target = QPointF(x, middle.y() + (x - middle.x()) * slope);
    }
    const QPointF toTarget = target - centreOf(m_shapes[LabelBox]);
    m_shapes[LabelBox].translate(toTarget);
    m_shapes[LabelText].translate(toTarget);

    // box was copied before the label moved aside, so its centre is still the measurement's
    // middle.
    QPainterPath leader = strokedLine(box.center(), centreOf(m_shapes[LabelBox]));
    for (const int cut : {FirstDot, SecondDot, DistanceLine, LabelBox, LabelText})
        leader -= m_shapes[cut];
    m_shapes[LeaderLine] = leader;
}

} // namespace Overlay
} // namespace ViewPanes
