#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vek {
namespace octree {

// An octree node: its data and either no children or eight, child i covering the octant at corner i (bit 0 high
// x, bit 1 high y, bit 2 high z). Nodes know neither their level nor their parent; a Stepper does. Copies are
// deep. The eight children live in one block, released from child 7 down to child 0.
template <typename T> class Node
{
public:
    using DataType = T;
    using Children = std::array<Node, 8>;

    Node() = default;
    explicit Node(T i_data) : m_data(std::move(i_data)) {}

    Node(const Node& i_other)
        : m_children(i_other.m_children ? std::make_unique<Children>(*i_other.m_children) : nullptr),
          m_data(i_other.m_data)
    {
    }
    Node(Node&&) noexcept = default;
    Node& operator=(const Node& i_other)
    {
        Node copy(i_other);
        *this = std::move(copy);
        return *this;
    }
    Node& operator=(Node&&) noexcept = default;
    ~Node() = default;

    // Gives the node eight new leaves holding the data in child order; former children go with their subtrees.
    void Subdivide(std::array<T, 8> i_children_data)
    {
        m_children = MakeChildren(i_children_data, std::make_index_sequence<8>());
    }

    bool IsLeaf() const { return !m_children; }

    // Throws std::logic_error on a leaf.
    Children& GetChildren()
    {
        if (!m_children) {
            throw std::logic_error("Tried to get the children of a leaf node");
        }
        return *m_children;
    }
    const Children& GetChildren() const { return const_cast<Node*>(this)->GetChildren(); }

    T& GetData() { return m_data; }
    const T& GetData() const { return m_data; }

private:
    template <std::size_t... I>
    static std::unique_ptr<Children> MakeChildren(std::array<T, 8>& io_data, std::index_sequence<I...>)
    {
        return std::unique_ptr<Children>(new Children{{Node(std::move(io_data[I]))...}});
    }

    // std::array destroys its elements from the last to the first.
    std::unique_ptr<Children> m_children;
    T m_data{};
};

} // namespace octree
} // namespace vek
