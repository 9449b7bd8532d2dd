#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Event.h"

#include <string>

namespace vek {

// How a surface looks, independent of the renderer: the program library picks a drawing program by the
// dynamic type, and the program reads the values at every run. Every setter of a property that drawing
// depends on raises the properties-changed event, on the setter's thread. Not locked: not to be changed while
// a drawing program reads it.
class VEKGFX_EXPORT MaterialDescription
{
public:
    MaterialDescription(MaterialDescription const&) = delete;
    MaterialDescription& operator=(MaterialDescription const&) = delete;
    virtual ~MaterialDescription();

    virtual std::string GetMaterialName() const = 0;

    // The alpha the material's shaders write.
    float GetOpacity() const { return m_opacity; }
    // Clamped to [0, 1], a value that is not a number stores 0; raises the event even when nothing changed.
    void SetOpacity(float i_opacity);
    // A factor on the red, green and blue the material's shaders write.
    float GetOutputScale() const { return m_outputScale; }
    // As SetOpacity.
    void SetOutputScale(float i_output_scale);

    Event<MaterialDescription>& GetPropertiesChangedEvent() { return m_propertiesChanged; }
    void RaisePropertiesChangedEvent();

protected:
    MaterialDescription() = default;

private:
    Event<MaterialDescription> m_propertiesChanged;
    float m_opacity = 1.0f;
    float m_outputScale = 1.0f;
};

} // namespace vek
