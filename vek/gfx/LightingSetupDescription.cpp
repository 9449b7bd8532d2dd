/*
 * Keeps the lights in a growing vector and announces each addition.
 */
#include "vek/gfx/LightingSetupDescription.h"

namespace vek {

std::shared_ptr<LightingSetupDescription> LightingSetupDescription::Create()
{
    return std::make_shared<LightingSetupDescription>();
}

void LightingSetupDescription::AddLightsource(DirectionalLightsource const& i_light)
{
    m_lights.push_back(i_light);
    // Raised after the append, so a handler already sees the new light in the count.
    m_setupChanged.Raise(*this);
}

DirectionalLightsource const& LightingSetupDescription::GetLightsource(std::size_t i_index) const
{
    // The reference points into the vector and may dangle after the next AddLightsource.
    return m_lights.at(i_index);
}

} // namespace vek
