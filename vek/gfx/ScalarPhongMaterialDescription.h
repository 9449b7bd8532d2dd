#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"
#include "vek/gfx/TextureReferences.h"

#include <memory>
#include <string>

namespace vek {

// A Phong surface coloured per vertex from a one-row colour ramp, sampled at (scalar + offset) * scale.
class VEKGFX_EXPORT ScalarPhongMaterialDescription : public PhongBasedMaterialDescription
{
public:
    static constexpr char const mgp_name[] = "ScalarPhongMaterialDescription";

    static std::shared_ptr<ScalarPhongMaterialDescription> Create();

    std::string GetMaterialName() const override;

    Texture2DReferenceBase<true> const& GetTexture1D() const { return m_texture1D; }
    // Raises only when the reference differs.
    void SetTexture1D(Texture2DReferenceBase<true> const& i_texture);
    // Offset and scale are read at every run and raise nothing.
    float GetScalarOffset() const { return m_scalarOffset; }
    void SetScalarOffset(float i_offset) { m_scalarOffset = i_offset; }
    float GetScalarScale() const { return m_scalarScale; }
    void SetScalarScale(float i_scale) { m_scalarScale = i_scale; }

private:
    Texture2DReferenceBase<true> m_texture1D;
    float m_scalarOffset = 0.0f;
    float m_scalarScale = 1.0f;
};

} // namespace vek
