#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"
#include "vek/gfx/TextureReferences.h"

#include <memory>
#include <string>

namespace vek {

// A Phong surface coloured by a texture at the vertices' texture coordinates.
class VEKGFX_EXPORT TexturedPhongMaterialDescription : public PhongBasedMaterialDescription
{
public:
    static constexpr char const mgp_name[] = "TexturedPhongMaterialDescription";

    static std::shared_ptr<TexturedPhongMaterialDescription> Create();

    std::string GetMaterialName() const override;

    Texture2DReferenceBase<true> const& GetTexture() const { return m_texture; }
    // Raises only when the reference differs.
    void SetTexture(Texture2DReferenceBase<true> const& i_texture);

private:
    Texture2DReferenceBase<true> m_texture;
};

} // namespace vek
