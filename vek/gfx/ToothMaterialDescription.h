#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/MaterialDescription.h"

#include <memory>
#include <string>

namespace vek {

// A surface of one colour, named "Tooth".
class VEKGFX_EXPORT ToothMaterialDescription : public MaterialDescription
{
public:
    static std::shared_ptr<ToothMaterialDescription> Create();

    std::string GetMaterialName() const override;

    Color const& GetColor() const { return m_color; }
    // Stored with alpha 1; raises unless red, green and blue equal the stored ones (alpha is not looked at).
    void SetColor(Color const& i_color);

private:
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace vek
