#pragma once

#include "Model/Dom/IObjectDataProvider.h"
#include "ProjectSchema/Mesh.h"
#include "vek/math3d/Matrix.h"

#include <cstddef>

namespace Model {
namespace Dom {

// The placement and the stored mesh records of a surface. The surface writes its live transform and, when it
// receives new geometry, new mesh records (fresh fragment ids and counts) through it.
class ISurfaceDataProvider : public IObjectDataProvider
{
public:
    virtual const vek::Matrix<double>& getTransform() const = 0;
    // The first (for most surfaces the only) mesh record.
    virtual const vantorel::Mesh& getMesh() const = 0;

    virtual void setTransform(const vek::Matrix<double>& transform) = 0;
    // Replaces mesh record i (0 the first); false when the stored object has no record i.
    virtual bool setMesh(std::size_t index, const vantorel::Mesh& mesh) = 0;
};

} // namespace Dom
} // namespace Model
