#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/scenegraph/Node.h"

#include <memory>
#include <vector>

namespace vek {
namespace scenegraph {

// A node that owns its children, in insertion order and without duplicates. Its bounds are the union of its
// children's bounds, each transformed by the child's transform.
class VEKGFX_EXPORT Subtree : public Node
{
public:
    using Children = std::vector<std::shared_ptr<Node>>;
    using const_iterator = Children::const_iterator;

    static std::shared_ptr<Subtree> Create();

    // Keep the child list only: Node::SetParent keeps the child's side, and is their one caller. Both raise,
    // also when the list is unchanged; a null child throws std::invalid_argument.
    void AddChild(std::shared_ptr<Node> ip_new_child);
    void RemoveChild(std::shared_ptr<Node> ip_child);

    // The given node, a child or below, changed: raises here and passes it on to the parent.
    void OnDescendantVisualsChanged(std::shared_ptr<Node> const& ip_changed);

    const_iterator begin() const { return m_children.begin(); }
    const_iterator end() const { return m_children.end(); }

    void Accept(treequencer::IVisitor& io_visitor) override;
    Rect<float, 3> GetBounds() const override;

protected:
    Subtree() = default;

private:
    Children m_children;
};

} // namespace scenegraph
} // namespace vek
