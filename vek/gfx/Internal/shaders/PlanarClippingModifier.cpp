/*
 * Clips geometry against a plane in two steps. The vertex stage computes a signed distance from
 * gl_Position and the ClipPlane uniform, and the fragment stage discards where the interpolated
 * value is negative. The distance is linear in gl_Position, so interpolating it across a triangle
 * gives the value for each fragment's own point.
 */
#include "vek/gfx/Internal/shaders/PlanarClippingModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class PlanarClippingConfigurator : public ProgramConfigurator<PlanarClippingModifier::ConfigurationType>
{
public:
    explicit PlanarClippingConfigurator(GLProgram const& i_program) : m_clipPlane(i_program, "ClipPlane") {}

    void Push(PlanarClippingModifier::ConfigurationType const& i_configuration) override
    {
        Plane<float> const& plane = i_configuration.plane;
        // D is negated so that the dot product yields a x + b y + c z - d w. For the plane (1, 0,
        // 0) with d = 0.5, the point (0.2, 0, 0, 1) gives 0.2 - 0.5 = -0.3 and is discarded.
        m_clipPlane = renderdata::Vec4<float>{plane.GetA(), plane.GetB(), plane.GetC(), -plane.GetD()};
    }

private:
    ProgramUniform<renderdata::Vec4<float>> m_clipPlane;
};

} // namespace

PlanarClippingModifier::PlanarClippingModifier()
    : m_clipPlane(VariableDefinition(
          VariableType(PrimitiveType::Float, CompoundType::Vector, 4, 0, PrecisionHint::High), "ClipPlane")),
      m_distance(VariableDefinition(VariableType(PrimitiveType::Float, CompoundType::None, 0, 0, PrecisionHint::High),
                                    "ClippingPlaneDistance"))
{
    m_vertexUniforms.Add(m_clipPlane.GetReferencedVariable());
    m_varyings.Add(m_distance.GetReferencedVariable());
}

void PlanarClippingModifier::InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // Reads gl_Position, so it has to run after the body has written it.
    o_stream << m_distance.GetReferenceCode() << " = dot(gl_Position, " << m_clipPlane.GetReferenceCode() << ");";
}

void PlanarClippingModifier::InjectPreFragmentShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // Placed ahead of the fragment body, so clipped fragments leave before any shading is done.
    o_stream << "if (" << m_distance.GetReferenceCode() << " < 0.0) discard;";
}

std::unique_ptr<ProgramConfigurator<PlanarClippingModifier::ConfigurationType>>
PlanarClippingModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<PlanarClippingConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
