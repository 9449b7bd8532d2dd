/*
 * Brings material values into their permitted form, stores them and then raises the
 * properties-changed event, so handlers read the new value. It serves the common base and the
 * Phong-based materials, whose setters skip the event when the value they compare is unchanged.
 */
#include "vek/gfx/MaterialDescription.h"

#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

float ClampToUnit(float i_value, float i_notANumber)
{
    // Needed because comparisons with NaN are false: std::min(1.0f, NaN) returns 1.0f, so NaN
    // would silently become 1.
    if (std::isnan(i_value))
        return i_notANumber;
    return std::max(0.0f, std::min(1.0f, i_value));
}

} // namespace

MaterialDescription::~MaterialDescription() = default;

void MaterialDescription::SetOpacity(float i_opacity)
{
    m_opacity = ClampToUnit(i_opacity, 0.0f);
    RaisePropertiesChangedEvent();
}

void MaterialDescription::SetOutputScale(float i_output_scale)
{
    m_outputScale = ClampToUnit(i_output_scale, 0.0f);
    RaisePropertiesChangedEvent();
}

void MaterialDescription::RaisePropertiesChangedEvent()
{
    m_propertiesChanged.Raise(*this);
}

void PhongBasedMaterialDescription::SetAmbientColor(Color const& i_color)
{
    SetOpaqueColor(m_ambientColor, i_color);
}

void PhongBasedMaterialDescription::SetDiffuseColor(Color const& i_color)
{
    SetOpaqueColor(m_diffuseColor, i_color);
}

void PhongBasedMaterialDescription::SetSpecularColor(Color const& i_color)
{
    SetOpaqueColor(m_specularColor, i_color);
}

void PhongBasedMaterialDescription::SetSmoothness(float i_smoothness)
{
    // Clamped before the comparison, so setting 1.5 when 1 is stored raises nothing. NaN counts as
    // 1 here, not 0 as for opacity.
    float const smoothness = ClampToUnit(i_smoothness, 1.0f);
    if (smoothness == m_smoothness)
        return;
    m_smoothness = smoothness;
    RaisePropertiesChangedEvent();
}

void PhongBasedMaterialDescription::SetOpaqueColor(Color& io_stored, Color const& i_color)
{
    // Must come before the assignment, which overwrites the old colour. The stored alpha is 1
    // whatever the caller passes.
    bool const changed = i_color != io_stored;
    io_stored = Color(i_color.red, i_color.green, i_color.blue, 1.0f);
    if (changed)
        RaisePropertiesChangedEvent();
}

} // namespace vek
