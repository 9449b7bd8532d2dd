/*
 * Keeps a list of child nodes, reports changes to it and merges the children's boxes on request. A
 * change travels upwards: a subtree raises its own event first, then calls its parent, until there
 * is none. Bounds are gathered downwards, as a child that is itself a subtree merges its own
 * children.
 */
#include "vek/gfx/scenegraph/Subtree.h"

#include "vek/gfx/treequencer/IVisitor.h"

#include <algorithm>
#include <stdexcept>

namespace vek {
namespace scenegraph {

namespace {

struct CreatableSubtree : Subtree
{
};

} // namespace

std::shared_ptr<Subtree> Subtree::Create()
{
    return std::make_shared<CreatableSubtree>();
}

void Subtree::AddChild(std::shared_ptr<Node> ip_new_child)
{
    if (!ip_new_child)
        throw std::invalid_argument("ip_new_child cannot be null");
    if (std::find(m_children.begin(), m_children.end(), ip_new_child) == m_children.end())
        m_children.push_back(std::move(ip_new_child));
    OnVisualsChanged();
}

void Subtree::RemoveChild(std::shared_ptr<Node> ip_child)
{
    if (!ip_child)
        throw std::invalid_argument("ip_child cannot be null");
    auto const found = std::find(m_children.begin(), m_children.end(), ip_child);
    if (found != m_children.end())
        m_children.erase(found);
    OnVisualsChanged();
}

void Subtree::OnDescendantVisualsChanged(std::shared_ptr<Node> const& ip_changed)
{
    SubtreeVisualsChangedEvent().Raise(*this, ip_changed);
    if (std::shared_ptr<Subtree> const p_parent = GetParent())
        p_parent->OnDescendantVisualsChanged(ip_changed);
}

void Subtree::Accept(treequencer::IVisitor& io_visitor)
{
    io_visitor.Visit(*this);
}

Rect<float, 3> Subtree::GetBounds() const
{
    Rect<float, 3> bounds;
    for (std::shared_ptr<Node> const& p_child : m_children) {
        // A copy, moved into this node's space: a child box from 0 to 1 in x with a translation of
        // 5 adds 5 to 6. This node's own transform is not applied here.
        Rect<float, 3> childBounds = p_child->GetBounds();
        childBounds.Transform(p_child->GetTransform());
        bounds += childBounds;
    }
    return bounds;
}

} // namespace scenegraph
} // namespace vek
