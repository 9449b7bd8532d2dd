/*
 * Keeps one icon per state under a single shared transform, so drawing and picking both work on
 * the icon that getActiveIcon() chooses. A new view provider or a new model transform ends in
 * applyTransforms(), which places the three icons together; a change of state therefore only
 * switches the icon and needs no new placement. State changes are announced by signals, which
 * ToolOverlayScene passes on as sceneUpdated.
 */
#include "ViewPanes/Overlay/ToolOverlayItem.h"

#include "UiCommons/ParseSvg.h"

#include <Logger/Log.h>

namespace ViewPanes {
namespace Overlay {
namespace {

void parseIcon(const QString& path, UiCommons::PainterPathContainer& icon, const char* state)
{
    if (!UiCommons::parseSvgFile(path, icon))
        LOGGER_FATAL_ABORT("ToolOverlayItem", "cannot parse SVG icon file for " << state << " state: " << path);
}

} // namespace

ToolOverlayItem::ToolOverlayItem()
{
    setPriority(Top);
}

ToolOverlayItem::ToolOverlayItem(const ToolOverlayIcons& icons)
{
    setPriority(Top);
    parseIcon(icons.normal, m_normalIcon, "normal");
    parseIcon(icons.highlighted, m_highlightedIcon, "highlighted");
    parseIcon(icons.selected, m_selectedIcon, "selected");
}

ToolOverlayItem::~ToolOverlayItem() = default;

bool ToolOverlayItem::isPicked(const QPointF& point)
{
    return isVisible() && getActiveIcon().contains(point);
}

void ToolOverlayItem::draw(QPainter& painter)
{
    getActiveIcon().draw(painter);
}

void ToolOverlayItem::setViewTransformProvider(TransformProvider provider)
{
    // The base call comes first because applyTransforms() reads the provider back through
    // getViewTransformProvider().
    OverlayItem::setViewTransformProvider(std::move(provider));
    applyTransforms();
}

void ToolOverlayItem::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    // Stored before the signal goes out, so a slot that redraws at once already gets the new icon.
    m_highlighted = highlighted;
    emit highlightingChanged(highlighted);
}

void ToolOverlayItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectionChanged(selected);
}

vek::Matrix<double> ToolOverlayItem::calculateIconsTransform() const
{
    // The right factor acts first: m_transform places the icon in the model, then the provider's
    // matrix takes it into the view.
    return getViewTransformProvider().getTransform(vek::Point<double, 3>(0.0, 0.0, 0.0)) * m_transform;
}

const UiCommons::PainterPathContainer& ToolOverlayItem::getActiveIcon() const
{
    if (m_selected)
        return m_selectedIcon;
    if (m_highlighted)
        return m_highlightedIcon;
    return m_normalIcon;
}

void ToolOverlayItem::setTransform(const vek::Matrix<double>& transform)
{
    m_transform = transform;
    applyTransforms();
}

void ToolOverlayItem::applyTransforms()
{
    const vek::Matrix<double> transform = calculateIconsTransform();
    m_normalIcon.setTransform(transform);
    m_highlightedIcon.setTransform(transform);
    m_selectedIcon.setTransform(transform);
    // The depth is the third coordinate of the icon's own origin after mapping; if transform is a
    // plain translation by (5, 6, 7), the z order is 7.
    m_zOrder = (transform * vek::Point<double, 3>(0.0, 0.0, 0.0))[2];
}

} // namespace Overlay
} // namespace ViewPanes
