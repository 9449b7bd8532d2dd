#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/MaterialDescription.h"

namespace vek {

// A material lit by the Phong model. Colours are stored with alpha 1; a colour setter raises the event unless
// the argument equals the stored colour in all four channels, so an argument whose alpha is not 1 always raises.
class VEKGFX_EXPORT PhongBasedMaterialDescription : public MaterialDescription
{
public:
    Color const& GetAmbientColor() const { return m_ambientColor; }
    void SetAmbientColor(Color const& i_color);
    Color const& GetDiffuseColor() const { return m_diffuseColor; }
    void SetDiffuseColor(Color const& i_color);
    Color const& GetSpecularColor() const { return m_specularColor; }
    void SetSpecularColor(Color const& i_color);
    float GetSmoothness() const { return m_smoothness; }
    // Clamped to [0, 1], a value that is not a number stores 1; raises only when the stored value changes.
    void SetSmoothness(float i_smoothness);

protected:
    PhongBasedMaterialDescription() = default;

    // Stores the colour with alpha 1 and raises unless i_color equals the stored colour.
    void SetOpaqueColor(Color& io_stored, Color const& i_color);

private:
    Color m_ambientColor{0.25f, 0.25f, 0.25f, 1.0f};
    Color m_diffuseColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color m_specularColor{0.25f, 0.25f, 0.25f, 1.0f};
    float m_smoothness = 0.5f;
};

} // namespace vek
