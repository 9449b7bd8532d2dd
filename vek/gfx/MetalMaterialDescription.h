#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <memory>
#include <string>

namespace vek {

// A Phong surface that also reflects its surroundings.
class VEKGFX_EXPORT MetalMaterialDescription : public PhongBasedMaterialDescription
{
public:
    static constexpr char const mgp_name[] = "MetalMaterialDescription";

    static std::shared_ptr<MetalMaterialDescription> Create();

    std::string GetMaterialName() const override;

    Color const& GetReflectionColor() const { return m_reflectionColor; }
    // Stored with alpha 1, raising as the Phong colours do.
    void SetReflectionColor(Color const& i_color);
    EnvironmentMap const& GetEnvironmentMap() const { return m_environmentMap; }
    // Raises only when the map differs.
    void SetEnvironmentMap(EnvironmentMap const& i_environment_map);

private:
    Color m_reflectionColor{0.3f, 0.3f, 0.3f, 1.0f};
    EnvironmentMap m_environmentMap;
};

} // namespace vek
