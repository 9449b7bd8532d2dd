#pragma once

#include "vek/gfx/Color.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/LightingSetupDescription.h"

#include <cstddef>
#include <memory>

namespace VekGfxTests {

// A setup of white lights placed towards +z (shining along -z, onto faces that face +z), for tests that need
// only a light count.
inline std::shared_ptr<vek::LightingSetupDescription> Lights(std::size_t i_count)
{
    auto setup = vek::LightingSetupDescription::Create();
    for (std::size_t i = 0; i < i_count; ++i)
        setup->AddLightsource(
            vek::DirectionalLightsource(vek::Color(1, 1, 1, 1), vek::Vector<float, 3>(0.0f, 0.0f, 1.0f)));
    return setup;
}

} // namespace VekGfxTests
