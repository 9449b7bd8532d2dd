/*
 * Writes one statement that rescales the finished fragment colour in place.
 */
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"

#include <ostream>

namespace vek {
namespace shaders {

void MaterialAlphaModifier::InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // Scale 0.5 and opacity 0.25 turn (1, 1, 1, 1) into (0.5, 0.5, 0.5, 0.25).
    o_stream << "VEK_FRAG_COLOR *= vec4(vec3(MaterialOutputScale), MaterialOpacity);";
}

} // namespace shaders
} // namespace vek
