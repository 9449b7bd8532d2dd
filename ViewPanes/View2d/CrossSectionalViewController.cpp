/*
 * Builds the cross-sectional pane, whose slices follow the curve of the document, and finds the
 * slice that belongs to an implant. create() looks up the data, makes the slice set from the
 * curve's polyline and sets the side letters; it returns no controller when the data is missing or
 * a step throws a standard exception. An implant is looked up by its position on the curve first,
 * and by the base class's method if that gives no slice.
 */
#include "ViewPanes/View2d/CrossSectionalViewController.h"

#include "Logger/Log.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "ViewPanes/View2d/SliceViewData.h"

#include <QCoreApplication>
#include <exception>

namespace ViewPanes {
namespace View2d {

std::unique_ptr<CrossSectionalViewController> CrossSectionalViewController::create()
{
    // Called from the shell's slots: nothing may escape.
    try {
        const std::optional<SliceViewData> data = SliceViewData::find(true);
        if (!data)
            return nullptr;
        auto controller = std::make_unique<CrossSectionalViewController>();
        // Relies on find(true) delivering a curve with the data, since the curve is dereferenced
        // here.
        controller->setSliceSet(VekComponents::SliceSetFactory::createCrossSectional(
            data->imageBlock, data->origin, data->positionOffset, data->curve->GetPolyline()));
        // The disambiguation texts keep this "L" for lingual apart from the axial pane's "L" for
        // left, which uses the same context.
        controller->setOrientationIndicatorsText(
            QCoreApplication::translate("ViewPanes::View2d::View2dController", "B", "orientation: the buccal side"),
            QCoreApplication::translate("ViewPanes::View2d::View2dController", "L", "orientation: the lingual side"));
        return controller;
    } catch (const std::exception& error) {
        LOGGER_ERROR("CrossSectionalViewController", "cannot create the view: " << error.what());
        return nullptr;
    }
}

CrossSectionalViewController::CrossSectionalViewController() : View2dController(vantorel::SliceSetType::CrossSectional)
{
}

CrossSectionalViewController::~CrossSectionalViewController() = default;

int CrossSectionalViewController::findNearestSliceToImplant(double positionOnCurve,
                                                            const vek::Point<double, 3>& platformPoint)
{
    // A negative position skips the search along the curve, and a negative index from that search
    // falls through to the base class as well.
    if (positionOnCurve >= 0) {
        const int slice = findNearestSlice(positionOnCurve);
        if (slice >= 0)
            return slice;
    }
    // The class name is needed: an unqualified call would enter this override again.
    return View2dController::findNearestSliceToImplant(positionOnCurve, platformPoint);
}

} // namespace View2d
} // namespace ViewPanes
