#pragma once

#include "ViewPanesExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <memory>
#include <optional>

namespace Model {
namespace Dom {
class Scan;
}
} // namespace Model

namespace vek {
class IRegularImageBlock;
}

namespace ViewPanes {
namespace View2d {

// What a slice pane needs of the opened document (Model::Document in the objects pool): the first scan of the
// index with its image volume, the position offset of its slices (the table position of its first slice image)
// and, for the kinds that follow the jaw, the first visible panoramic curve. The one look-up of the three slice
// panes' create() functions.
// Threads: UI thread.
struct VIEWPANES_EXPORT SliceViewData
{
    std::shared_ptr<Model::Dom::Scan> scan;
    std::shared_ptr<vek::IRegularImageBlock> imageBlock;
    vek::Point<double, 3> origin;
    double positionOffset = 0.0;
    // Only looked up when asked for.
    std::shared_ptr<const vek::PolylineCurveLength<double>> curve;

    // Nothing when the document has no scan with an image volume, or, with needsCurve, no visible panoramic curve
    // that holds a curve (a null and an empty curve alike).
    static std::optional<SliceViewData> find(bool needsCurve);
};

} // namespace View2d
} // namespace ViewPanes
