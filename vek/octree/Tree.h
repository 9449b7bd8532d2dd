#pragma once

#include "vek/octree/Node.h"

namespace vek {
namespace octree {

// An octree over the unit cube; it owns every node through its root.
template <typename T> class Tree
{
public:
    explicit Tree(const T& i_root_data) : m_root(i_root_data) {}

    Node<T>& GetRoot() { return m_root; }
    const Node<T>& GetRoot() const { return m_root; }

private:
    Node<T> m_root;
};

} // namespace octree
} // namespace vek
