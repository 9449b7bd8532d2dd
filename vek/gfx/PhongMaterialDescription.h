/*
 * Declares a Phong-based material that adds only its own name and a shared_ptr factory; the rest
 * of its interface is inherited.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <memory>
#include <string>

namespace vek {

// A surface of one colour.
class VEKGFX_EXPORT PhongMaterialDescription : public PhongBasedMaterialDescription
{
public:
    static constexpr char const mgp_name[] = "PhongMaterialDescription";

    static std::shared_ptr<PhongMaterialDescription> Create();

    std::string GetMaterialName() const override;
};

} // namespace vek
