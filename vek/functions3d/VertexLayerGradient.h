#pragma once

#include "VekFunctions3DExport.h"
#include "VekMesh3D/TIIndexedLayer.h"
#include "vek/functions3d/IFunction3D.h"
#include "vek/math3d/Vector.h"

#include <memory>

namespace vek {

class FaceVertexMesh;

// A per-point layer of a mesh computed from a field: the field's gradient at each point, not normalised. It
// cannot be written.
class VEKFUNCTIONS3D_EXPORT VertexLayerGradient : public TIIndexedLayer<Vector<float, 3>>
{
public:
    // Throws std::invalid_argument for a null field, then for a null mesh.
    VertexLayerGradient(std::shared_ptr<const IFunction3D> ip_function, std::shared_ptr<const FaceVertexMesh> ip_mesh);

    Vector<float, 3> GetValueAt(std::size_t i_index) const override;
    // Both throw std::logic_error.
    void SetValueAt(std::size_t i_index, const Vector<float, 3>& i_value) override;
    void SetAll(const Vector<float, 3>& i_value) override;
    std::size_t GetSize() const override;

private:
    std::shared_ptr<const IFunction3D> mp_function;
    std::shared_ptr<const FaceVertexMesh> mp_mesh;
};

} // namespace vek
