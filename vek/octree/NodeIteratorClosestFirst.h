#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/octree/IDistanceMetric.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vek {
namespace octree {

// Visits the nodes of an octree in ascending order of a cell metric, skipping every cell whose metric exceeds a
// maximum that the caller may lower while iterating (branch and bound). The current node is the one of the
// smallest metric not yet visited; equal metrics leave in heap order. Each iterator keeps its own state.
template <typename TStepper> class NodeIteratorClosestFirst
{
public:
    struct StepperDistancePair
    {
        TStepper Stepper;
        double Metric;
    };

    // The end iterator.
    NodeIteratorClosestFirst() = default;

    // The start is visited whatever its metric. Throws std::invalid_argument for a null metric.
    NodeIteratorClosestFirst(const TStepper& i_start, std::shared_ptr<const IDistanceMetric> ip_metric,
                             double i_maximum_metric)
        : mp_metric(std::move(ip_metric)), m_maximum(i_maximum_metric)
    {
        if (!mp_metric) {
            throw std::invalid_argument("ip_distance_metric cannot be a null pointer");
        }
        m_heap.push_back(StepperDistancePair{i_start, mp_metric->Calculate(i_start.GetIndexStack())});
    }

    bool IsEnd() const { return m_heap.empty(); }
    const TStepper& operator*() const { return m_heap.front().Stepper; }
    const TStepper* operator->() const { return &m_heap.front().Stepper; }
    double GetMetric() const { return m_heap.front().Metric; }
    double GetMaximumDistanceMetric() const { return m_maximum; }

    NodeIteratorClosestFirst& operator++()
    {
        if (m_heap.empty()) {
            return *this;
        }
        if (m_heap.front().Metric > m_maximum) {
            m_heap.clear();
            return *this;
        }
        std::pop_heap(m_heap.begin(), m_heap.end(), Farther);
        const StepperDistancePair visited = std::move(m_heap.back());
        m_heap.pop_back();
        if (!visited.Stepper.IsLeaf()) {
            for (std::uint32_t child = 0; child < 8; ++child) {
                TStepper stepper = visited.Stepper;
                stepper.GoToChild(CubeElementIds::Vertex(child));
                const double metric = mp_metric->Calculate(stepper.GetIndexStack());
                if (metric <= m_maximum) {
                    m_heap.push_back(StepperDistancePair{std::move(stepper), metric});
                    std::push_heap(m_heap.begin(), m_heap.end(), Farther);
                }
            }
        }
        // A cell queued before the maximum was lowered may lie beyond it: then so does everything left.
        if (!m_heap.empty() && m_heap.front().Metric > m_maximum) {
            m_heap.clear();
        }
        return *this;
    }

    // Lowers the maximum; cells beyond it are no longer visited. Throws std::invalid_argument unless the new
    // maximum is strictly smaller.
    void ReduceMaximumDistanceMetric(double i_maximum_metric)
    {
        if (!(i_maximum_metric < m_maximum)) {
            throw std::invalid_argument("The current maximum distance metric is already smaller than or equal to the "
                                        "given maximum distance metric.");
        }
        m_maximum = i_maximum_metric;
        if (!m_heap.empty() && m_heap.front().Metric > m_maximum) {
            m_heap.clear();
        }
    }

    // Equal when both are at their end, or stand on the same cell.
    bool operator==(const NodeIteratorClosestFirst& i_other) const
    {
        if (IsEnd() || i_other.IsEnd()) {
            return IsEnd() == i_other.IsEnd();
        }
        return (**this).GetIndexStack() == (*i_other).GetIndexStack();
    }
    bool operator!=(const NodeIteratorClosestFirst& i_other) const { return !(*this == i_other); }

private:
    // Orders the heap with the smallest metric at its front.
    static bool Farther(const StepperDistancePair& i_left, const StepperDistancePair& i_right)
    {
        return i_left.Metric > i_right.Metric;
    }

    std::shared_ptr<const IDistanceMetric> mp_metric;
    double m_maximum = std::numeric_limits<double>::infinity();
    std::vector<StepperDistancePair> m_heap;
};

template <typename TStepper> class NodeIterableClosestFirst
{
public:
    NodeIterableClosestFirst(TStepper i_start, std::shared_ptr<const IDistanceMetric> ip_metric,
                             double i_maximum_metric)
        : m_start(std::move(i_start)), mp_metric(std::move(ip_metric)), m_maximum(i_maximum_metric)
    {
    }

    NodeIteratorClosestFirst<TStepper> begin() const
    {
        return NodeIteratorClosestFirst<TStepper>(m_start, mp_metric, m_maximum);
    }
    NodeIteratorClosestFirst<TStepper> end() const { return NodeIteratorClosestFirst<TStepper>(); }

private:
    TStepper m_start;
    std::shared_ptr<const IDistanceMetric> mp_metric;
    double m_maximum;
};

} // namespace octree
} // namespace vek
