/*
 * Stores the edge highlight settings and raises the change event only when a setter really alters
 * something.
 */
#include "vek/gfx/EdgeHighlightedPhongMaterialDescription.h"

#include <cstring>

namespace vek {

std::shared_ptr<EdgeHighlightedPhongMaterialDescription> EdgeHighlightedPhongMaterialDescription::Create()
{
    return std::make_shared<EdgeHighlightedPhongMaterialDescription>();
}

std::string EdgeHighlightedPhongMaterialDescription::GetMaterialName() const
{
    return "EdgeHighlightedPhong";
}

void EdgeHighlightedPhongMaterialDescription::SetEdgeHighlightTerm(float i_red, float i_green, float i_blue,
                                                                   float i_alpha)
{
    float const term[4] = {i_red, i_green, i_blue, i_alpha};
    // Compared by bytes, so setting a NaN with the same bits again is no change, unlike in the
    // power setter.
    if (std::memcmp(term, m_edgeHighlightTerm, sizeof(term)) == 0)
        return;
    // Stored before raising, so a handler that reads the term gets the new one.
    std::memcpy(m_edgeHighlightTerm, term, sizeof(term));
    RaisePropertiesChangedEvent();
}

void EdgeHighlightedPhongMaterialDescription::SetEdgeHighlightFactorPower(float i_power)
{
    // Here -0.0 equals 0.0, so the stored zero keeps its sign and nothing is raised.
    if (i_power == m_edgeHighlightFactorPower)
        return;
    m_edgeHighlightFactorPower = i_power;
    RaisePropertiesChangedEvent();
}

} // namespace vek
