/*
 * Stores layers in a map keyed by name; a lookup shares ownership of the stored layer instead of
 * copying it.
 */
#include "VekMesh3D/MeshLayerContainer.h"

#include <stdexcept>

namespace vek {

void MeshLayerContainer::AddTwoComponentLayer(std::string const& i_name, std::shared_ptr<TwoComponentLayer> ip_layer)
{
    // With null refused here, a null lookup result can only mean an unknown name.
    if (!ip_layer)
        throw std::invalid_argument("ip_layer cannot be null");
    m_twoComponentLayers[i_name] = std::move(ip_layer);
}

std::shared_ptr<MeshLayerContainer::TwoComponentLayer>
MeshLayerContainer::GetTwoComponentLayer(std::string const& i_name) const
{
    auto const found = m_twoComponentLayers.find(i_name);
    return found == m_twoComponentLayers.end() ? nullptr : found->second;
}

std::vector<std::string> MeshLayerContainer::GetTwoComponentLayerNames() const
{
    std::vector<std::string> names;
    // The map iterates by key, so names come out sorted, not in insertion order.
    for (auto const& entry : m_twoComponentLayers)
        names.push_back(entry.first);
    return names;
}

} // namespace vek
