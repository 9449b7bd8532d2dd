#pragma once

#include "MeasureToolsExport.h"

#include "ViewPanes/Overlay/ToolOverlayItem.h"
#include "vek/math3d/Point.h"

namespace MeasureTools {

// The handle of one end point (index 0 or 1) of a measurement being edited: a small round icon drawn at the
// point's view position, never rotated or scaled by the view, highlighted while hovered and selected while
// dragged. All handles share one icon set from the library's resources.
// Threads: UI thread only.
class MEASURETOOLS_EXPORT MeasurementPointHandle : public ViewPanes::Overlay::ToolOverlayItem
{
    Q_OBJECT
    Q_PROPERTY(int index READ getIndex CONSTANT)

public:
    explicit MeasurementPointHandle(int index);
    ~MeasurementPointHandle() override;

    // The pure translation to where the view puts the handle's origin.
    vek::Matrix<double> calculateIconsTransform() const override;

    // Places the handle at the model point.
    void updateTransform(const vek::Point<double, 3>& point);
    int getIndex() const { return m_index; }

private:
    int m_index;
};

} // namespace MeasureTools
