#pragma once

#include "ClearanceExport.h"

#include <memory>

namespace Model {
class Item;
}

namespace Clearance {

// Builds the safety zones of the objects that have them, by their most derived class only: two zones for an
// implant or a fixation screw (its bare outline revolved about its axis, for nerves; the outline widened by 1.5
// sideways, for other screws), one for a nerve (the surface at its radius plus 2 around its centre line, for
// screws). The zones go into a new SafetyZonesProvider attached to the object, replacing any earlier one.
//
// Threads: GUI thread.
class CLEARANCE_EXPORT SafetyZoneFactory
{
public:
    // A null item is a broken invariant for both.
    static bool isSafetyZoneAvailable(std::shared_ptr<Model::Item> item);
    // False, with a warning and nothing attached, when the item has no zones or its data give none (a nerve with
    // fewer than two distinct points, a screw whose outline encloses nothing, a zone too large for the scan).
    static bool createSafetyZone(std::shared_ptr<Model::Item> item);
};

} // namespace Clearance
