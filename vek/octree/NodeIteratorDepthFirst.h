#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/octree/IIteratorStrategy.h"

#include <memory>
#include <optional>
#include <utility>

namespace vek {
namespace octree {

// Depth-first pre-order from a stepper's node, children in corner order, then on to the nodes right of it, never
// leaving the subtree of the stepper's root. Dereferencing gives the stepper of the current node.
template <typename TStepper> class NodeIteratorDepthFirst
{
public:
    // The end iterator.
    NodeIteratorDepthFirst() = default;

    // At its end at once when the strategy rejects the start.
    NodeIteratorDepthFirst(TStepper i_stepper, std::shared_ptr<const IIteratorStrategy<TStepper>> ip_strategy)
        : m_stepper(std::move(i_stepper)), mp_strategy(std::move(ip_strategy)),
          m_is_end(!mp_strategy->Accepts(*m_stepper))
    {
    }

    const TStepper& operator*() const { return *m_stepper; }
    const TStepper* operator->() const { return &*m_stepper; }

    NodeIteratorDepthFirst& operator++()
    {
        if (m_is_end) {
            return *this;
        }
        if (!m_stepper->IsLeaf()) {
            m_stepper->GoToChild(CubeElementIds::Vertex(0));
            if (mp_strategy->Accepts(*m_stepper)) {
                return *this;
            }
        }
        while (m_stepper->GoToRight()) {
            if (mp_strategy->Accepts(*m_stepper)) {
                return *this;
            }
        }
        m_is_end = true;
        return *this;
    }

    bool operator==(const NodeIteratorDepthFirst& i_other) const
    {
        if (m_is_end || i_other.m_is_end) {
            return m_is_end == i_other.m_is_end;
        }
        return m_stepper->GetIndexStack() == i_other.m_stepper->GetIndexStack();
    }
    bool operator!=(const NodeIteratorDepthFirst& i_other) const { return !(*this == i_other); }

private:
    std::optional<TStepper> m_stepper;
    std::shared_ptr<const IIteratorStrategy<TStepper>> mp_strategy;
    bool m_is_end = true;
};

template <typename TStepper> class NodeIterableDepthFirst
{
public:
    NodeIterableDepthFirst(TStepper i_stepper, std::shared_ptr<const IIteratorStrategy<TStepper>> ip_strategy)
        : m_stepper(std::move(i_stepper)), mp_strategy(std::move(ip_strategy))
    {
    }

    NodeIteratorDepthFirst<TStepper> begin() const { return NodeIteratorDepthFirst<TStepper>(m_stepper, mp_strategy); }
    NodeIteratorDepthFirst<TStepper> end() const { return NodeIteratorDepthFirst<TStepper>(); }

private:
    TStepper m_stepper;
    std::shared_ptr<const IIteratorStrategy<TStepper>> mp_strategy;
};

} // namespace octree
} // namespace vek
