#pragma once

#include "vek/math3d/CubeElement.h"
#include "vek/math3d/CubeElementIds.h"
#include "vek/octree/IndexStack.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace vek {
namespace octree {

// A cursor in an octree: the path from its own root (any node of a tree, with that node's address) down to the
// current node, and the current node's address in the whole tree. A plain value: a copy can wander off while the
// original stays put. It owns nothing; the tree must outlive it, and a path through children that a later
// Subdivide replaced is stale. TNode is Node<T> or, read-only, Node<T> const.
template <typename TNode> class Stepper
{
public:
    using NodeType = TNode;

    explicit Stepper(TNode& i_root, const IndexStack& i_index_stack = IndexStack())
        : mp_root(&i_root), m_index_stack(i_index_stack)
    {
        // The deepest descent an address can express, so walking down never reallocates.
        m_path.reserve(static_cast<std::size_t>(32 - i_index_stack.GetLevel()));
    }

    // The read-only stepper of a mutable one: same root, path and address.
    template <typename TOther, typename = std::enable_if_t<!std::is_same<TOther, TNode>::value &&
                                                           std::is_same<const TOther, TNode>::value>>
    Stepper(const Stepper<TOther>& i_other)
        : mp_root(&i_other.GetRoot()), m_path(i_other.GetPath().begin(), i_other.GetPath().end()),
          m_index_stack(i_other.GetIndexStack())
    {
        m_path.reserve(static_cast<std::size_t>(32 - (m_index_stack.GetLevel() - m_path.size())));
    }

    TNode& GetRoot() const { return *mp_root; }
    const std::vector<TNode*>& GetPath() const { return m_path; }
    TNode& GetNode() const { return m_path.empty() ? *mp_root : *m_path.back(); }
    bool IsLeaf() const { return GetNode().IsLeaf(); }
    const IndexStack& GetIndexStack() const { return m_index_stack; }

    // Steps into the child at the vertex; does nothing on a leaf.
    void GoToChild(CubeElementIds::Vertex i_vertex)
    {
        TNode& node = GetNode();
        if (node.IsLeaf()) {
            return;
        }
        m_path.push_back(&node.GetChildren()[i_vertex]);
        m_index_stack.PushBottom(IndexStack(i_vertex));
    }

    // The next child of the same parent; false on the stepper's root and on child 7.
    bool GoToNextSibling()
    {
        if (m_path.empty()) {
            return false;
        }
        const std::uint32_t bottom = m_index_stack.GetIndexBottom();
        if (bottom == 7) {
            return false;
        }
        TNode& parent = m_path.size() == 1 ? *mp_root : *m_path[m_path.size() - 2];
        const auto next = CubeElementIds::Vertex(bottom + 1);
        TNode* sibling = &parent.GetChildren()[next];
        m_index_stack.PopBottom(1);
        m_index_stack.PushBottom(IndexStack(next));
        m_path.back() = sibling;
        return true;
    }

    // The next node in depth-first pre-order that is not below the current one; false when there is none below
    // the stepper's root.
    bool GoToRight()
    {
        if (m_path.empty()) {
            return false;
        }
        IndexStack copy = m_index_stack;
        std::size_t lastChildren = 0;
        while (copy.GetIndexBottom() == 7) {
            copy.PopBottom(1);
            ++lastChildren;
            if (copy.GetLevel() == 0) {
                return false;
            }
        }
        if (lastChildren > m_path.size()) {
            return false;
        }
        m_path.resize(m_path.size() - lastChildren);
        m_index_stack.PopBottom(lastChildren);
        return GoToNextSibling();
    }

    // To the node of the same level that shares the element with the current cell. False, and unmoved, when the
    // neighbour lies outside the unit cube or its common ancestor above the stepper's root; false on the coarser
    // leaf that covers the neighbour when the tree ends above its level. The cube itself (56) stays put.
    bool GoToNeighbor(CubeElement<3> i_element)
    {
        IndexStack way = m_index_stack;
        if (!way.Step(i_element)) {
            return false;
        }
        const std::uint32_t up = m_index_stack.GetNumberOfDifferentBottomLevels(way);
        way.PopTop(way.GetLevel() - up);
        if (m_path.size() < up) {
            return false;
        }
        m_path.resize(m_path.size() - up);
        m_index_stack.PopBottom(up);
        while (way.GetLevel() > 0) {
            if (IsLeaf()) {
                break;
            }
            GoToChild(way.GetIndexTop());
            way.PopTop(1);
        }
        return way.GetLevel() == 0;
    }

private:
    TNode* mp_root;
    std::vector<TNode*> m_path;
    IndexStack m_index_stack;
};

} // namespace octree
} // namespace vek
