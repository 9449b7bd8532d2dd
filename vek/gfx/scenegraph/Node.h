#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Event.h"
#include "vek/gfx/ThreadAffineObject.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <memory>

namespace vek {

class UserClipPlanes;

namespace treequencer {
class IVisitor;
}

namespace scenegraph {

class Subtree;

// A node of the scene graph: a local transform into its parent's coordinates, optional clip planes for itself
// and everything below, and an event raised on the node and every ancestor, carrying the changed node,
// whenever anything visible below it changes. Nodes are made by the Create functions of their types, owned by
// shared pointers from the root down, and never copied. A change on a node that no shared pointer owns throws
// std::bad_weak_ptr.
// Threads: bound to the creating thread; no operation checks the caller, and handlers run on the caller's
// thread before the changing operation returns.
class VEKGFX_EXPORT Node : public std::enable_shared_from_this<Node>, public ThreadAffineObject
{
public:
    using VisualsChangedEvent = Event<Node, std::shared_ptr<Node> const&>;

    ~Node() override;

    virtual void Accept(treequencer::IVisitor& io_visitor) = 0;
    // In the node's own coordinates, without its own transform; negative size is empty.
    virtual Rect<float, 3> GetBounds() const = 0;

    // Moves the node under the given subtree, null detaching it; the old and the new parent raise.
    void SetParent(std::shared_ptr<Subtree> ip_parent);
    // Null when there is none or it no longer exists.
    std::shared_ptr<Subtree> GetParent() const;

    Matrix<float> GetTransform() const { return m_transform; }
    // Raises unless the matrix shares the node's own storage (the node's matrix or an unchanged copy of it).
    void SetTransform(Matrix<float> const& i_transform);

    void SetUserClipPlanes(std::shared_ptr<UserClipPlanes> ip_user_clip_planes);
    std::shared_ptr<UserClipPlanes> GetUserClipPlanes() const { return mp_userClipPlanes; }

    VisualsChangedEvent& SubtreeVisualsChangedEvent() { return m_subtreeVisualsChanged; }

protected:
    Node();

    void OnVisualsChanged();
    void NotifyParentChildVisualsChanged();
    void OnUserClipPlanesChanged(UserClipPlanes const&);

private:
    std::weak_ptr<Subtree> mp_parent;
    Matrix<float> m_transform;
    VisualsChangedEvent m_subtreeVisualsChanged;
    std::shared_ptr<UserClipPlanes> mp_userClipPlanes;
    // Last, so that it is destroyed first and no handler runs on a half-destroyed node.
    EventListener<Node> m_listener;
};

} // namespace scenegraph
} // namespace vek
