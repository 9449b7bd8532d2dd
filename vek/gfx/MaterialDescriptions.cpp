/*
 * Implements the concrete materials: each has a factory for a shared instance, a fixed name and,
 * where it has properties of its own, setters that announce a change. Those setters go through one
 * of the two helpers below or, for the metal's reflection colour, through the Phong base. The
 * closing namespace works separately from the material objects and derives ambient, diffuse and
 * specular values from a single tooth colour.
 */
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/ToothMaterialConversion.h"
#include "vek/gfx/ToothMaterialDescription.h"

namespace vek {

namespace {

// Assigns and raises only when the value differs.
template <class T> void SetIfChanged(MaterialDescription& io_material, T& io_stored, T const& i_value)
{
    // What counts as equal is decided by the type's own operator==. Returning here also ends the
    // recursion when a handler sets the same value again.
    if (io_stored == i_value)
        return;
    io_stored = i_value;
    // Raised after the store, so a handler that reads the material back gets the new value.
    io_material.RaisePropertiesChangedEvent();
}

// Plaster and tooth look at red, green and blue only.
void SetColorIgnoringAlpha(MaterialDescription& io_material, Color& io_stored, Color const& i_color)
{
    // Setting the stored colour again with an alpha of 0.2 therefore raises nothing. A component
    // that is NaN never compares equal, so it raises the event on every call.
    bool const changed =
        i_color.red != io_stored.red || i_color.green != io_stored.green || i_color.blue != io_stored.blue;
    // Runs even without a change and fixes the alpha at 1. The comparison has to come first, while
    // the old colour is still there.
    io_stored = Color(i_color.red, i_color.green, i_color.blue, 1.0f);
    if (changed)
        io_material.RaisePropertiesChangedEvent();
}

} // namespace

std::shared_ptr<PhongMaterialDescription> PhongMaterialDescription::Create()
{
    // Descriptions cannot be copied, so everyone who uses this material shares the one instance
    // and its event.
    return std::make_shared<PhongMaterialDescription>();
}

std::string PhongMaterialDescription::GetMaterialName() const
{
    return mgp_name;
}

std::shared_ptr<ColoredPhongMaterialDescription> ColoredPhongMaterialDescription::Create()
{
    return std::make_shared<ColoredPhongMaterialDescription>();
}

std::string ColoredPhongMaterialDescription::GetMaterialName() const
{
    return mgp_name;
}

std::shared_ptr<MetalMaterialDescription> MetalMaterialDescription::Create()
{
    return std::make_shared<MetalMaterialDescription>();
}

std::string MetalMaterialDescription::GetMaterialName() const
{
    return mgp_name;
}

void MetalMaterialDescription::SetReflectionColor(Color const& i_color)
{
    // Inherited from the Phong base, so the reflection colour follows the same rule as the
    // ambient, diffuse and specular ones: alpha is stored as 1.
    SetOpaqueColor(m_reflectionColor, i_color);
}

void MetalMaterialDescription::SetEnvironmentMap(EnvironmentMap const& i_environment_map)
{
    SetIfChanged(*this, m_environmentMap, i_environment_map);
}

std::shared_ptr<ScalarPhongMaterialDescription> ScalarPhongMaterialDescription::Create()
{
    return std::make_shared<ScalarPhongMaterialDescription>();
}

std::string ScalarPhongMaterialDescription::GetMaterialName() const
{
    return mgp_name;
}

void ScalarPhongMaterialDescription::SetTexture1D(Texture2DReferenceBase<true> const& i_texture)
{
    // The texture reference is what gets compared. Drawing new content into the texture already
    // set does not pass through here and raises no event from this setter.
    SetIfChanged(*this, m_texture1D, i_texture);
}

std::shared_ptr<TexturedPhongMaterialDescription> TexturedPhongMaterialDescription::Create()
{
    return std::make_shared<TexturedPhongMaterialDescription>();
}

std::string TexturedPhongMaterialDescription::GetMaterialName() const
{
    return mgp_name;
}

void TexturedPhongMaterialDescription::SetTexture(Texture2DReferenceBase<true> const& i_texture)
{
    SetIfChanged(*this, m_texture, i_texture);
}

std::shared_ptr<PlasterMaterialDescription> PlasterMaterialDescription::Create()
{
    return std::make_shared<PlasterMaterialDescription>();
}

std::string PlasterMaterialDescription::GetMaterialName() const
{
    return "Plaster";
}

void PlasterMaterialDescription::SetColor(Color const& i_color)
{
    SetColorIgnoringAlpha(*this, m_color, i_color);
}

std::shared_ptr<ToothMaterialDescription> ToothMaterialDescription::Create()
{
    return std::make_shared<ToothMaterialDescription>();
}

std::string ToothMaterialDescription::GetMaterialName() const
{
    return "Tooth";
}

void ToothMaterialDescription::SetColor(Color const& i_color)
{
    SetColorIgnoringAlpha(*this, m_color, i_color);
}

std::shared_ptr<TexturedMaterialDescription> TexturedMaterialDescription::Create()
{
    return std::make_shared<TexturedMaterialDescription>();
}

std::string TexturedMaterialDescription::GetMaterialName() const
{
    return "TexturedMaterial";
}

void TexturedMaterialDescription::SetTexture(Texture2DReferenceBase<true> const& i_texture)
{
    SetIfChanged(*this, m_texture, i_texture);
}

void TexturedMaterialDescription::SetModelToTextureTransform(Matrix<float> const& i_transform)
{
    // Texture and transform are set separately, so changing both raises two events, and a handler
    // of the first still sees the old value of the other.
    SetIfChanged(*this, m_modelToTexture, i_transform);
}

namespace ToothMaterialConversion {

Color GetAmbientColor(Color const& i_color)
{
    // Together with the diffuse factor of 0.6 this passes on 0.95 of the colour: a red of 0.8
    // gives 0.28 here and 0.48 there. Nothing is clamped, and the alpha of the input is dropped.
    return Color(0.35f * i_color.red, 0.35f * i_color.green, 0.35f * i_color.blue, 1.0f);
}

Color GetDiffuseColor(Color const& i_color)
{
    return Color(0.6f * i_color.red, 0.6f * i_color.green, 0.6f * i_color.blue, 1.0f);
}

Color GetSpecularColor(Color const&)
{
    // The colour is ignored, so light and dark teeth get the same faint grey highlight.
    return Color(0.1f, 0.1f, 0.1f, 1.0f);
}

float GetSpecularPower(Color const&)
{
    // Also independent of the colour. As a Phong exponent, 16 takes a cosine of 0.9 down to about
    // 0.19; a larger value would narrow the highlight.
    return 16.0f;
}

} // namespace ToothMaterialConversion

} // namespace vek
