/*
 * Shows a fixation screw as a picture instead of an outline. The constructor parses the picture
 * once and keeps its original brushes, pens and width; updateColor then tints the picture from
 * those originals whenever the screw's colour changes. Placement is lazy: a new view transform
 * empties the shape list, and the next draw, pick or shape request finds it empty, recomputes the
 * picture's transform and refills it. An empty shape list therefore means that the picture's
 * transform is out of date too.
 */
#include "ViewPanes/View2d/PanoramicFixationScrewPresenter.h"

#include "Core/Memory.h"
#include "Logger/Log.h"
#include "Model/Dom/FixationScrew.h"
#include "UiCommons/ParseSvg.h"
#include "VekComponents/TransformWithCurve.h"

#include <QRectF>

namespace ViewPanes {
namespace View2d {

namespace {

const QString iconPath = QStringLiteral(":/Icons/PanoramicFixationScrew.svg");

// The picture's parts of these exact colours follow the screw's colour.
const QColor& predefinedBorderColor()
{
    static const QColor color = [] {
        QColor named;
        named.setNamedColor(QStringLiteral("#c8c8c8"));
        return named;
    }();
    return color;
}

const QColor& predefinedFillColor()
{
    static const QColor color = [] {
        QColor named;
        named.setNamedColor(QStringLiteral("#ffffff"));
        return named;
    }();
    return color;
}

} // namespace

PanoramicFixationScrewPresenter::PanoramicFixationScrewPresenter(std::shared_ptr<Model::Dom::FixationScrew> screw,
                                                                 const vek::PolylineCurveLength<double>& curve)
    : m_screw(screw), m_curve(curve)
{
    if (!UiCommons::parseSvgFile(iconPath, m_icon))
        LOGGER_FATAL_ABORT("PanoramicFixationScrewPresenter", "cannot parse SVG image: " << iconPath);
    // The box around all parts, in the picture's own coordinates. Its width is the divisor that
    // updateTransform uses to scale the picture to the screw's diameter.
    QRectF united;
    for (const std::unique_ptr<UiCommons::PainterPath>& path : m_icon.getPaths()) {
        united = united.united(path->getPath().boundingRect());
        // Brushes are stored in the order of the picture's paths; updateColor relies on equal
        // indices.
        m_brushes.push_back(path->getBrush());
        m_pens.push_back(path->getPen());
    }
    m_iconWidth = united.width();
    // The signal reports later changes only, so the first tint is applied by hand, after the
    // brushes have been stored.
    updateColor(screw->getColor());
    connect(screw.get(), &Model::Dom::Object::colorChanged, this, &PanoramicFixationScrewPresenter::updateColor);
}

PanoramicFixationScrewPresenter::~PanoramicFixationScrewPresenter() = default;

void PanoramicFixationScrewPresenter::updateColor(const QColor& color)
{
    const QColor& border = predefinedBorderColor();
    const std::vector<std::unique_ptr<UiCommons::PainterPath>>& paths = m_icon.getPaths();
    // Each tint starts from the parsed brush and not from the one in use. Otherwise the second
    // colour change would no longer recognise the two predefined colours, and the darkening would
    // add up.
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const QBrush& parsed = m_brushes[index];
        QBrush tinted = parsed;
        if (parsed.color() == border) {
            // Each channel is scaled by 200/255 and cut to an integer: a red of 100 becomes 78.
            // The result is opaque whatever the screw's own alpha.
            tinted.setColor(QColor(static_cast<int>(color.red() * border.redF()),
                                   static_cast<int>(color.green() * border.greenF()),
                                   static_cast<int>(color.blue() * border.blueF()), 255));
        } else if (parsed.color() == predefinedFillColor()) {
            tinted.setColor(color);
        } else {
            // Parts of other colours keep the brush they were parsed with.
            continue;
        }
        paths[index]->setBrush(tinted);
    }
}

bool PanoramicFixationScrewPresenter::isPicked(const QPointF& position)
{
    if (!isVisible())
        return false;
    // The hit test uses the picture's transform, which updateShapes sets; without this a click
    // before the first draw would be tested against an unplaced picture.
    if (m_shapes.empty())
        updateShapes();
    return m_icon.contains(position);
}

void PanoramicFixationScrewPresenter::draw(QPainter& painter)
{
    if (m_shapes.empty())
        updateShapes();
    m_icon.draw(painter);
}

double PanoramicFixationScrewPresenter::getZOrder() const
{
    return m_zOrder;
}

void PanoramicFixationScrewPresenter::setViewTransformProvider(Overlay::TransformProvider provider)
{
    ObjectOverlayItem::setViewTransformProvider(provider);
    // Marks the placement as stale; the new transform is not used until something asks for the
    // shapes.
    m_shapes.clear();
    invalidateSelectionShape();
}

std::shared_ptr<Model::Dom::Object> PanoramicFixationScrewPresenter::getObject() const
{
    return Core::getShared(m_screw);
}

const std::vector<QPainterPath>& PanoramicFixationScrewPresenter::getShapes()
{
    if (m_shapes.empty())
        updateShapes();
    return m_shapes;
}

const std::vector<QBrush>& PanoramicFixationScrewPresenter::getBrushes()
{
    return m_brushes;
}

const std::vector<QPen>& PanoramicFixationScrewPresenter::getPens()
{
    return m_pens;
}

std::vector<QBrush> PanoramicFixationScrewPresenter::getTintedBrushes() const
{
    std::vector<QBrush> brushes;
    for (const std::unique_ptr<UiCommons::PainterPath>& path : m_icon.getPaths())
        brushes.push_back(path->getBrush());
    return brushes;
}

void PanoramicFixationScrewPresenter::updateTransform()
{
    const std::shared_ptr<Model::Dom::FixationScrew> screw = Core::getShared(m_screw);
    const vek::Point<double, 3> platform = screw->getPlatformPoint();
    const vek::Matrix<double> toView = getViewTransformProvider().getTransform(platform);
    const vek::Point<double, 3> straightened = VekComponents::transformPointWithCurve(platform, m_curve);
    // A vector is mapped, not a point, to get a length in view pixels. With a diameter of 4, a
    // view of 10 pixels per unit and a picture 20 wide, the scale is 40 / 20 = 2.
    const double scale = (toView * vek::Vector<double, 3>(screw->getOcclusalDiameter(), 0, 0))[0] / m_iconWidth;
    const vek::Point<double, 3> onView = toView * straightened;
    // The scale applies first and the translation second, so the offset is in view pixels and is
    // not scaled.
    m_icon.setTransform(vek::Matrix<double>::Translate(onView[0], onView[1], 0) * vek::Matrix<double>::Scale(scale));
}

void PanoramicFixationScrewPresenter::updateShapes()
{
    // Must come first: the transformed paths collected below depend on the picture's transform.
    updateTransform();
    m_shapes.clear();
    for (const std::unique_ptr<UiCommons::PainterPath>& path : m_icon.getPaths())
        m_shapes.push_back(path->getTransformedPath());
}

} // namespace View2d
} // namespace ViewPanes
