/*
 * Draws thickness by comparing each front fragment with a back-face depth texture, for geometry
 * that is either transformed by a matrix or already in clip coordinates. The Run overloads share
 * one path: check the arguments, pick the program variant, bind the depth texture, build the
 * fragment and texture-coordinate settings, and draw while the binding is in scope. The target
 * frame buffer must be pushed on the device before Run, because the check compares its working
 * size with the texture's.
 */
#include "vek/gfx/CalculateThicknessProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/CalculateThicknessFragmentShader.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsModifier.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Texture2D.h"

#include <cmath>
#include <stdexcept>

namespace vek {

using shaders::CalculateThicknessFragmentShader;
using shaders::NoConfiguration;
using shaders::PassThroughVertexShader;
using shaders::PositionToTexCoordsModifier;
using shaders::StandardVertexShader;

// Holds the two vertex paths, which share the fragment shader and the modifier. Each member is
// itself a clipped and unclipped pair, which gives four variants, one per Run overload. The header
// only forward-declares this class and so needs none of the shader includes.
class CalculateThicknessPrograms
{
public:
    using Transformed =
        ClippableDrawingProgram<StandardVertexShader, CalculateThicknessFragmentShader, PositionToTexCoordsModifier>;
    using ScreenSpace =
        ClippableDrawingProgram<PassThroughVertexShader, CalculateThicknessFragmentShader, PositionToTexCoordsModifier>;

    CalculateThicknessPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShader, CalculateThicknessFragmentShader, PositionToTexCoordsModifier>
            i_transformed,
        shaders::ProgramBlueprint<PassThroughVertexShader, CalculateThicknessFragmentShader,
                                  PositionToTexCoordsModifier>
            i_screen_space)
        : mp_transformed(Transformed::Create(ip_device, std::move(i_transformed))),
          mp_screen_space(ScreenSpace::Create(ip_device, std::move(i_screen_space)))
    {
    }

    std::shared_ptr<Transformed> mp_transformed;
    std::shared_ptr<ScreenSpace> mp_screen_space;
};

namespace {

// Returns the texture as a reference, which stays valid through the draw because the caller's
// by-value shared_ptr lives until Run returns.
Texture2D& CalculateThicknessProgramChecked(Device const& i_device, std::shared_ptr<IGeometryBuffer> const& ip_geometry,
                                            std::shared_ptr<Texture2D> const& ip_backface_depth, float i_falloff)
{
    if (!ip_geometry)
        throw std::invalid_argument("ip_geometry cannot be null");
    if (!ip_backface_depth)
        throw std::invalid_argument("ip_backface_depth cannot be null");
    // With nothing pushed there is no size to compare against.
    std::shared_ptr<IFrameBuffer> const& frameBuffer = i_device.FrameBuffers.Top();
    // TexCoords maps the clip range onto the texture's working area, so only equal sizes pair each
    // pixel with its own back-face texel.
    if (!frameBuffer || ip_backface_depth->GetWorkingSize() != frameBuffer->GetWorkingSize())
        throw std::out_of_range("ip_backface_depth working size does not match framebuffer size");
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(i_falloff > 0.0f))
        throw std::invalid_argument("i_falloff must be > 0");
    return *ip_backface_depth;
}

PositionToTexCoordsModifier::ConfigurationType TexCoords(Texture2D const& i_texture)
{
    SizePixels const working = i_texture.GetWorkingSize();
    SizePixels const allocation = i_texture.GetAllocationSize();
    // The allocation may be larger than the part in use, so the ratio keeps lookups inside the
    // working area. A working width of 800 in an allocation of 1024 gives sx = 0.390625.
    float const sx = 0.5f * static_cast<float>(working.GetWidth()) / static_cast<float>(allocation.GetWidth());
    float const sy = 0.5f * static_cast<float>(working.GetHeight()) / static_cast<float>(allocation.GetHeight());
    // Scale and offset are the same pair, since p * s + s takes -1 to 0 and 1 to 2s. In the
    // example above x = 1 lands on 0.78125, the right edge of the used area.
    return {{sx, sy}, {sx, sy}};
}

// Binds the back-face depth for the draw, raw depth values rather than comparisons.
template <class Draw>
void WithBackfaceDepth(Device& io_device, Texture2D& io_texture, Matrix<float> const& i_projection_inverse,
                       float i_falloff, Draw&& i_draw)
{
    // The binding lasts until this function returns, so i_draw has to draw at once rather than
    // keep its arguments for later. The stage reported here is the one the fragment shader is told
    // to sample.
    ScopedTextureBinding const binding(*io_device.GetContextState(), io_texture.GetInternalTexture());
    i_draw(CalculateThicknessFragmentShader::ConfigurationType(i_falloff, i_projection_inverse, binding.GetStage()),
           TexCoords(io_texture));
}

} // namespace

std::shared_ptr<CalculateThicknessProgram> CalculateThicknessProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<CalculateThicknessProgram>(std::move(ip_device));
}

CalculateThicknessProgram::CalculateThicknessProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature())
{
    // Empty attribute flags: neither vertex shader asks for extra inputs such as normals or vertex
    // colours.
    StandardVertexShader const transformShader{Flags<VertexAttribute>()};
    PassThroughVertexShader const screenShader{Flags<VertexAttribute>()};
    CalculateThicknessFragmentShader const fragmentShader;
    PositionToTexCoordsModifier const modifier;
    // ip_device was moved into the base, so the body has to go through GetDevice().
    mp_programs = std::make_unique<CalculateThicknessPrograms>(
        GetDevice(), shaders::CreateProgramBlueprint(transformShader, fragmentShader, modifier),
        shaders::CreateProgramBlueprint(screenShader, fragmentShader, modifier));
}

// Defined here because destroying the unique_ptr needs the complete CalculateThicknessPrograms
// type, which the header only declares.
CalculateThicknessProgram::~CalculateThicknessProgram() = default;

void CalculateThicknessProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection,
                                    Matrix<float> i_projection_inverse, std::shared_ptr<Texture2D> ip_backface_depth,
                                    float i_falloff)
{
    Texture2D& texture = CalculateThicknessProgramChecked(*GetDevice(), ip_geometry, ip_backface_depth, i_falloff);
    WithBackfaceDepth(*GetDevice(), texture, i_projection_inverse, i_falloff,
                      [&](auto const& i_fragment, auto const& i_modifier) {
                          // Moving ip_geometry inside the lambda works only because
                          // WithBackfaceDepth calls it exactly once.
                          mp_programs->mp_transformed->GetUnclippedProgram()->Run(
                              std::move(ip_geometry), i_model_view_projection, i_fragment, i_modifier);
                      });
}

void CalculateThicknessProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_clip_plane,
                                    Matrix<float> i_model_view_projection, Matrix<float> i_projection_inverse,
                                    std::shared_ptr<Texture2D> ip_backface_depth, float i_falloff)
{
    Texture2D& texture = CalculateThicknessProgramChecked(*GetDevice(), ip_geometry, ip_backface_depth, i_falloff);
    // Taking the clipped variant compiles nothing yet; that waits for the runner's first draw, so
    // callers that never clip do not pay for it.
    CalculateThicknessPrograms::Transformed::ClippingRunner const run(mp_programs->mp_transformed->GetClippedProgram(),
                                                                      i_clip_plane);
    WithBackfaceDepth(*GetDevice(), texture, i_projection_inverse, i_falloff,
                      [&](auto const& i_fragment, auto const& i_modifier) {
                          run(std::move(ip_geometry), i_model_view_projection, i_fragment, i_modifier);
                      });
}

void CalculateThicknessProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                    std::shared_ptr<Texture2D> ip_backface_depth, float i_falloff)
{
    Texture2D& texture = CalculateThicknessProgramChecked(*GetDevice(), ip_geometry, ip_backface_depth, i_falloff);
    // The default matrix is the identity, so depths are not unprojected and the falloff is
    // measured in clip units rather than view-space ones.
    WithBackfaceDepth(*GetDevice(), texture, Matrix<float>(), i_falloff,
                      [&](auto const& i_fragment, auto const& i_modifier) {
                          // NoConfiguration fills the slot where the transformed path passes its
                          // matrix, as the pass-through vertex shader takes no settings.
                          mp_programs->mp_screen_space->GetUnclippedProgram()->Run(
                              std::move(ip_geometry), NoConfiguration(), i_fragment, i_modifier);
                      });
}

void CalculateThicknessProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_clip_plane,
                                    std::shared_ptr<Texture2D> ip_backface_depth, float i_falloff)
{
    Texture2D& texture = CalculateThicknessProgramChecked(*GetDevice(), ip_geometry, ip_backface_depth, i_falloff);
    // As in the transformed pair, the clipped overload differs from its plain twin only by this
    // runner, which adds the plane to the modifier settings. A change to the checks or the binding
    // should be made to all four overloads alike.
    CalculateThicknessPrograms::ScreenSpace::ClippingRunner const run(mp_programs->mp_screen_space->GetClippedProgram(),
                                                                      i_clip_plane);
    WithBackfaceDepth(*GetDevice(), texture, Matrix<float>(), i_falloff,
                      [&](auto const& i_fragment, auto const& i_modifier) {
                          run(std::move(ip_geometry), NoConfiguration(), i_fragment, i_modifier);
                      });
}

} // namespace vek
