#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <memory>
#include <string>

namespace vek {

// A Phong surface that is tinted towards its silhouettes: the term is added with the weight
// (1 - |view-space normal z|) to the power of the factor power.
class VEKGFX_EXPORT EdgeHighlightedPhongMaterialDescription : public PhongBasedMaterialDescription
{
public:
    static std::shared_ptr<EdgeHighlightedPhongMaterialDescription> Create();

    std::string GetMaterialName() const override;

    // Red, green, blue, alpha. Raises unless the four floats are bytewise the stored ones, so -0.0 for 0.0
    // raises.
    void SetEdgeHighlightTerm(float i_red, float i_green, float i_blue, float i_alpha);
    float GetEdgeHighlightTermRed() const { return m_edgeHighlightTerm[0]; }
    float GetEdgeHighlightTermGreen() const { return m_edgeHighlightTerm[1]; }
    float GetEdgeHighlightTermBlue() const { return m_edgeHighlightTerm[2]; }
    float GetEdgeHighlightTermAlpha() const { return m_edgeHighlightTerm[3]; }
    float const (&GetEdgeHighlightTerm() const)[4] { return m_edgeHighlightTerm; }

    // Raises unless the value compares equal to the stored one, so NaN raises every time.
    void SetEdgeHighlightFactorPower(float i_power);
    float GetEdgeHighlightFactorPower() const { return m_edgeHighlightFactorPower; }

private:
    float m_edgeHighlightTerm[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    float m_edgeHighlightFactorPower = 2.0f;
};

} // namespace vek
