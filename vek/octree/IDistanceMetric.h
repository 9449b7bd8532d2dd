#pragma once

#include "VekOctreeExport.h"

namespace vek {
namespace octree {

class IndexStack;

// A metric of octree cells, by which walks visit cells in order.
class VEKOCTREE_EXPORT IDistanceMetric
{
public:
    virtual ~IDistanceMetric();
    virtual double Calculate(const IndexStack& i_cell) const = 0;
};

} // namespace octree
} // namespace vek
