#pragma once

#include "vek/gfx/Animation.h"
#include "vek/gfx/ThreadAffineObject.h"

#include <memory>

namespace vek {
namespace view3d {

class View3D;

namespace Internal {

// The owner of a view's size and centre animators, shared with their animations. An animation writes only
// while its number is the latest of its kind and the view lives: a delayed start runs on an animator the
// view cannot stop, and queued updates may outlive the view. The animators are bound to this object rather
// than to the view, so that nothing queued touches a destroyed view.
// Threads: the view's owner thread.
struct ViewAnimations : ThreadAffineObject
{
    static std::shared_ptr<ViewAnimations> Create(View3D& io_view, AnimationClock::TimeSource i_time_source);

    View3D* p_view = nullptr;
    unsigned long sizeNumber = 0;
    unsigned long centreNumber = 0;
    std::shared_ptr<Animator> p_size;
    std::shared_ptr<Animator> p_centre;
};

} // namespace Internal
} // namespace view3d
} // namespace vek
