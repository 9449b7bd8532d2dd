#pragma once

#include "VekMesh3D/TIIndexedLayer.h"
#include "VekMesh3DExport.h"
#include "vek/math3d/Vector.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vek {

// The extra per-point layers read with a mesh, found by name. Two-component layers carry texture coordinates;
// a file's first set is named "TexCoords1".
class VEKMESH3D_EXPORT MeshLayerContainer
{
public:
    using TwoComponentLayer = TIIndexedLayer<Vector<float, 2>>;

    // Replaces a layer of the same name. Throws std::invalid_argument for a null layer.
    void AddTwoComponentLayer(std::string const& i_name, std::shared_ptr<TwoComponentLayer> ip_layer);
    // Empty when there is none of that name.
    std::shared_ptr<TwoComponentLayer> GetTwoComponentLayer(std::string const& i_name) const;
    bool HasTwoComponentLayers() const { return !m_twoComponentLayers.empty(); }
    std::vector<std::string> GetTwoComponentLayerNames() const;

private:
    std::map<std::string, std::shared_ptr<TwoComponentLayer>> m_twoComponentLayers;
};

} // namespace vek
