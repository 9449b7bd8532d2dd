/*
 * Links a node to its parent and carries change reports upwards: a new transform, other clip
 * planes or an event from those planes leads to OnVisualsChanged, which raises on the node and
 * then hands it to the parent subtree.
 */
#include "vek/gfx/scenegraph/Node.h"

#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/scenegraph/Subtree.h"

#include <utility>

namespace vek {
namespace scenegraph {

Node::Node() : m_listener(this) {}

Node::~Node() = default;

void Node::SetParent(std::shared_ptr<Subtree> ip_parent)
{
    std::shared_ptr<Subtree> const p_current = GetParent();
    if (p_current == ip_parent)
        return;
    // Taken before any change: it throws for an unowned node with the links still intact, and it
    // keeps the node alive once the old parent lets go of it.
    std::shared_ptr<Node> const p_self = shared_from_this();
    if (p_current)
        p_current->RemoveChild(p_self);
    mp_parent = ip_parent;
    if (ip_parent)
        ip_parent->AddChild(p_self);
}

std::shared_ptr<Subtree> Node::GetParent() const
{
    return mp_parent.lock();
}

void Node::SetTransform(Matrix<float> const& i_transform)
{
    if (i_transform.GetMatrix() == m_transform.GetMatrix())
        return;
    m_transform = i_transform;
    OnVisualsChanged();
}

void Node::SetUserClipPlanes(std::shared_ptr<UserClipPlanes> ip_user_clip_planes)
{
    if (ip_user_clip_planes == mp_userClipPlanes)
        return;
    // Must precede the assignment, as the old event is reached through the old pointer.
    if (mp_userClipPlanes)
        m_listener.StopListening(mp_userClipPlanes->ClipPlanesChangedEvent());
    mp_userClipPlanes = std::move(ip_user_clip_planes);
    if (mp_userClipPlanes)
        m_listener.StartListening(mp_userClipPlanes->ClipPlanesChangedEvent(), &Node::OnUserClipPlanesChanged);
    OnVisualsChanged();
}

void Node::OnVisualsChanged()
{
    m_subtreeVisualsChanged.Raise(*this, shared_from_this());
    NotifyParentChildVisualsChanged();
}

void Node::NotifyParentChildVisualsChanged()
{
    if (std::shared_ptr<Subtree> const p_parent = GetParent())
        p_parent->OnDescendantVisualsChanged(shared_from_this());
}

void Node::OnUserClipPlanesChanged(UserClipPlanes const&)
{
    OnVisualsChanged();
}

} // namespace scenegraph
} // namespace vek
