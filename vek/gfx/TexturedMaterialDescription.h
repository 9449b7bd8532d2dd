#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/TextureReferences.h"
#include "vek/math3d/Matrix.h"

#include <memory>
#include <string>

namespace vek {

// An unlit surface coloured by a texture, at coordinates the model-to-texture transform gives for each position.
class VEKGFX_EXPORT TexturedMaterialDescription : public MaterialDescription
{
public:
    static std::shared_ptr<TexturedMaterialDescription> Create();

    std::string GetMaterialName() const override;

    Texture2DReferenceBase<true> const& GetTexture() const { return m_texture; }
    // Raises only when the reference differs.
    void SetTexture(Texture2DReferenceBase<true> const& i_texture);
    Matrix<float> const& GetModelToTextureTransform() const { return m_modelToTexture; }
    // Raises only when the matrix differs.
    void SetModelToTextureTransform(Matrix<float> const& i_transform);

private:
    Texture2DReferenceBase<true> m_texture;
    Matrix<float> m_modelToTexture;
};

} // namespace vek
