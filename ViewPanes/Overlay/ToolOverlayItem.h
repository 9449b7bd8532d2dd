#pragma once

#include "ViewPanes/Overlay/OverlayItem.h"

#include "UiCommons/PainterPathContainer.h"
#include "vek/math3d/Matrix.h"

#include <QString>

namespace ViewPanes {
namespace Overlay {

// The SVG icons of a tool handle, one per state.
struct VIEWPANES_EXPORT ToolOverlayIcons
{
    ToolOverlayIcons(const QString& normal, const QString& highlighted, const QString& selected)
        : normal(normal), highlighted(highlighted), selected(selected)
    {
    }

    QString normal;
    QString highlighted;
    QString selected;
};

// A handle of an editing tool (an arrow that moves an implant, the end of a measurement), drawn from the icon of
// its state and placed by a model transform of its own combined with the view's transform provider. Handles
// have the Top priority; among them the larger z (the handle origin's depth in view space) is the closer.
// Threads: UI thread.
class VIEWPANES_EXPORT ToolOverlayItem : public OverlayItem
{
    Q_OBJECT

public:
    // Without icons: draws nothing and is never picked.
    ToolOverlayItem();
    // The icon files ship with the application: one that cannot be parsed is fatal.
    explicit ToolOverlayItem(const ToolOverlayIcons& icons);
    ~ToolOverlayItem() override;

    // False when hidden; otherwise whether the active icon contains the point.
    bool isPicked(const QPointF& point) override;
    // Draws the active icon, visible or not (the scene decides).
    void draw(QPainter& painter) override;
    double getZOrder() const override { return m_zOrder; }
    void setViewTransformProvider(TransformProvider provider) override;

    // Emit highlightingChanged or selectionChanged only on a change.
    virtual void setHighlighted(bool highlighted);
    virtual void setSelected(bool selected);
    // The view transform provider's transform at the model origin times the handle's transform.
    virtual vek::Matrix<double> calculateIconsTransform() const;

    bool isHighlighted() const { return m_highlighted; }
    bool isSelected() const { return m_selected; }
    // Selection wins over highlighting.
    const UiCommons::PainterPathContainer& getActiveIcon() const;

    void setTransform(const vek::Matrix<double>& transform);
    const vek::Matrix<double>& getTransform() const { return m_transform; }

signals:
    void selectionChanged(bool is_selected);
    void highlightingChanged(bool is_highlighted);

protected:
    // Places the icons and recomputes the z order from calculateIconsTransform().
    void applyTransforms();

private:
    vek::Matrix<double> m_transform;
    UiCommons::PainterPathContainer m_normalIcon;
    UiCommons::PainterPathContainer m_highlightedIcon;
    UiCommons::PainterPathContainer m_selectedIcon;
    double m_zOrder = 0.0;
    bool m_highlighted = false;
    bool m_selected = false;
};

} // namespace Overlay
} // namespace ViewPanes
