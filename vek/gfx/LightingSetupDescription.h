#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/Event.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vek {

// The directional lights of a scene, in the order added. Every material program is built for one number of
// lights. Not locked: not to be changed while a drawing program reads it; the event is raised on the thread
// that adds.
class VEKGFX_EXPORT LightingSetupDescription
{
public:
    static std::shared_ptr<LightingSetupDescription> Create();

    LightingSetupDescription() = default;
    LightingSetupDescription(LightingSetupDescription const&) = delete;
    LightingSetupDescription& operator=(LightingSetupDescription const&) = delete;

    // Appends a copy and raises the setup-changed event.
    void AddLightsource(DirectionalLightsource const& i_light);
    // Throws std::out_of_range for an index at or beyond the count.
    DirectionalLightsource const& GetLightsource(std::size_t i_index) const;
    std::size_t GetNumberOfLightsources() const { return m_lights.size(); }
    Event<LightingSetupDescription>& SetupChangedEvent() { return m_setupChanged; }

private:
    std::vector<DirectionalLightsource> m_lights;
    Event<LightingSetupDescription> m_setupChanged;
};

} // namespace vek
