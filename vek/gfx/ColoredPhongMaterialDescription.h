#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <memory>
#include <string>

namespace vek {

// Its program adds each vertex's colour to the ambient term.
class VEKGFX_EXPORT ColoredPhongMaterialDescription : public PhongBasedMaterialDescription
{
public:
    static constexpr char const mgp_name[] = "ColoredPhongMaterialDescription";

    static std::shared_ptr<ColoredPhongMaterialDescription> Create();

    std::string GetMaterialName() const override;
};

} // namespace vek
