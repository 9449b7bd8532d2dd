/*
 * Builds the axial pane from the scan of the open document and picks the slice to show for a model
 * point. create() looks up the data, makes the slice set with a row order that depends on the jaw,
 * and sets the side letters; it returns no controller when the data is missing or a step throws a
 * standard exception. findNearestSlice() halves the range of slices by the z of their origins,
 * which requires heights that rise with the index.
 */
#include "ViewPanes/View2d/AxialViewController.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Planning.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "ViewPanes/View2d/SliceViewData.h"

#include <QCoreApplication>
#include <cmath>
#include <exception>

namespace ViewPanes {
namespace View2d {

std::unique_ptr<AxialViewController> AxialViewController::create()
{
    // Called from the shell's slots: nothing may escape.
    try {
        const std::optional<SliceViewData> data = SliceViewData::find(false);
        if (!data)
            return nullptr;
        auto controller = std::make_unique<AxialViewController>();
        const std::shared_ptr<Model::Dom::Planning> planning =
            Core::ObjectsPool::getInstance().find<Model::Document>(true)->getPlanning();
        // A document without a planning is treated like one that is not a maxilla: the set is not
        // reversed.
        const bool reversed = planning && planning->getJawType() == vantorel::JawType::Maxilla;
        controller->setSliceSet(VekComponents::SliceSetFactory::createAxial(data->imageBlock, data->origin,
                                                                            data->positionOffset, reversed));
        // The context is part of the key under which a translation is found, so it has to stay
        // View2dController although another class asks.
        controller->setOrientationIndicatorsText(QCoreApplication::translate("ViewPanes::View2d::View2dController", "R",
                                                                             "orientation: the patient's right side"),
                                                 QCoreApplication::translate("ViewPanes::View2d::View2dController", "L",
                                                                             "orientation: the patient's left side"));
        return controller;
    } catch (const std::exception& error) {
        LOGGER_ERROR("AxialViewController", "cannot create the view: " << error.what());
        return nullptr;
    }
}

AxialViewController::AxialViewController() : View2dController(vantorel::SliceSetType::Axial) {}

AxialViewController::~AxialViewController() = default;

int AxialViewController::findNearestSlice(const vek::Point<double, 3>& point)
{
    VekComponents::SliceSet* sliceSet = getSliceSet();
    // Returns -1 for "no slice". An empty set must leave here, because the code below reads the
    // heights of slices 0 and count - 1.
    if (!sliceSet || sliceSet->getCount() == 0)
        return -1;
    const auto heightOf = [sliceSet](int index) { return sliceSet->getFrames(index).front().GetOrigin()[2]; };
    const int count = sliceSet->getCount();
    const double z = point[2];
    // A height outside the stack gets the end slice on that side, so the halving below starts with
    // z between the two end heights.
    if (heightOf(0) > z)
        return 0;
    if (z > heightOf(count - 1))
        return count - 1;
    int lo = 0;
    int hi = count - 1;
    double distanceLo = std::fabs(heightOf(0) - z);
    double distanceHi = std::fabs(heightOf(hi) - z);
    int span = count - 1;
    // Each round keeps the half at the end nearer to z, with span equal to hi - lo. For heights 0,
    // 1, 2, 3, 4 and z = 1.2, the end distances 1.2 and 2.8 move hi to 2; then 1.2 against 0.8
    // moves lo to 1, leaving slices 1 and 2.
    while (span > 1) {
        // With a span of at least 2, half lies between 1 and span - 1, so either branch shrinks
        // the span and the loop ends.
        const int half = span / 2;
        const int mid = lo + half;
        const double distanceMid = std::fabs(heightOf(mid) - z);
        if (distanceHi > distanceLo) {
            hi = mid;
            distanceHi = distanceMid;
            span = half;
        } else {
            lo = mid;
            distanceLo = distanceMid;
            span = hi - mid;
        }
    }
    // Which of the two last candidates wins follows the stacking direction, not the distance.
    return sliceSet->getFrames(0).front().GetNormal()[2] > 0 ? lo : hi;
}

} // namespace View2d
} // namespace ViewPanes
