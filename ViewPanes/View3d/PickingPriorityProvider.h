#pragma once

#include "ViewPanesExport.h"
#include "vek/gfx/scenegraph/PickingPriority.h"

#include <memory>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace ViewPanes {
namespace View3d {

// The engine picking priority of each of the 17 surface classes the 3D view shows, by exact model class: implants,
// abutments, fixation screws and restorative spaces (1) win a pick over whatever lies in front of them (0).
//
// Threads: the UI thread.
class VIEWPANES_EXPORT PickingPriorityProvider
{
public:
    // A null surface, or a class without an entry (a subclass of a listed class too), is fatal.
    static vek::scenegraph::PickingPriority getPickingPriority(std::shared_ptr<Model::Dom::Surface> surface);
};

} // namespace View3d
} // namespace ViewPanes
