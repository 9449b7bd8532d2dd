/*
 * Collects what a slice pane needs from the opened document, and returns either a record with the
 * scan, its volume and the requested curve, or nothing, so callers need not check for a
 * half-filled one.
 */
#include "ViewPanes/View2d/SliceViewData.h"

#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Scan.h"
#include "vek/imaging/IRegularImageBlock.h"

namespace ViewPanes {
namespace View2d {

std::optional<SliceViewData> SliceViewData::find(bool needsCurve)
{
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    SliceViewData data;
    for (const std::shared_ptr<Model::Item>& item : document->getIndex()) {
        // The class name test is what entitles the static cast below it.
        if (item->getClassName() == Model::Dom::Scan::staticMetaObject.className()) {
            data.scan = std::static_pointer_cast<Model::Dom::Scan>(item);
            break;
        }
    }
    if (!data.scan)
        return std::nullopt;
    data.imageBlock = data.scan->getImageBlock();
    if (!data.imageBlock)
        return std::nullopt;
    data.origin = data.scan->getPhysicalOrigin();
    const auto& images = data.scan->getData().SliceImages;
    data.positionOffset = images.empty() ? 0.0 : images.front().TablePosition;

    if (needsCurve) {
        for (const std::shared_ptr<Model::Dom::PanoramicCurve>& curve :
             document->getIndex().findAll<Model::Dom::PanoramicCurve>()) {
            if (curve->isVisible()) {
                data.curve = curve->getCurve();
                break;
            }
        }
        // The search ends at the first visible curve, so a null or one-point curve there means no
        // result, even if a later visible curve would do.
        if (!data.curve || data.curve->GetPointSequence().size() < 2)
            return std::nullopt;
    }
    return data;
}

} // namespace View2d
} // namespace ViewPanes
