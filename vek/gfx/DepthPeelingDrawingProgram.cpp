/*
 * Draws geometry in one constant colour through one of four program variants: moved by a matrix or
 * taken as it is, and with or without a clipping plane. The constructor prepares a blueprint for
 * each of the two vertex paths and wraps it in a clippable program, from which a Run takes the
 * clipped or the unclipped form. Each Run checks the texture, binds it, and draws with a peeling
 * configuration built from that binding, so the draw has to happen while the binding object lives.
 */
#include "vek/gfx/DepthPeelingDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"
#include "vek/gfx/Internal/shaders/DepthPeelingModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"

#include <stdexcept>

namespace vek {

using shaders::ConstantFragmentShader;
using shaders::DepthPeelingModifier;
using shaders::NoConfiguration;
using shaders::PassThroughVertexShader;
using shaders::StandardVertexShader;

// Keeps the shader types out of the header, which only forward declares this class and holds it by
// pointer.
class DepthPeelingDrawingPrograms
{
public:
    using Transformed = ClippableDrawingProgram<StandardVertexShader, ConstantFragmentShader, DepthPeelingModifier>;
    using ScreenSpace = ClippableDrawingProgram<PassThroughVertexShader, ConstantFragmentShader, DepthPeelingModifier>;

    DepthPeelingDrawingPrograms(
        std::shared_ptr<Device> const& ip_device,
        shaders::ProgramBlueprint<StandardVertexShader, ConstantFragmentShader, DepthPeelingModifier> i_transformed,
        shaders::ProgramBlueprint<PassThroughVertexShader, ConstantFragmentShader, DepthPeelingModifier> i_screen)
        : mp_transformed(Transformed::Create(ip_device, std::move(i_transformed))),
          mp_screenSpace(ScreenSpace::Create(ip_device, std::move(i_screen)))
    {
    }

    // Takes the model-view-projection matrix as its vertex configuration.
    std::shared_ptr<Transformed> mp_transformed;
    // Takes NoConfiguration where the other takes a matrix.
    std::shared_ptr<ScreenSpace> mp_screenSpace;
};

namespace {

// Keeps a surface from peeling itself through depth rounding.
constexpr float c_depthOffset = 0.00002f;

Color const c_peelColor(1.0f, 0.0f, 0.0f, 1.0f);

// The reference is good only as long as the caller's pointer; each Run holds that as a by-value
// parameter until the draw is over. The test looks at the depth bit alone, so a texture that has
// other channels besides depth passes too.
ITexture2D& CheckedDepthTexture(std::shared_ptr<ITexture2D> const& ip_texture)
{
    if (!ip_texture)
        throw std::invalid_argument("ip_prev_layer_depth cannot be null");
    if ((ip_texture->GetChannelsPresent() & TextureChannel::Depth).GetBits() == 0)
        throw std::invalid_argument("ip_prev_layer_depth is not a depth texture");
    return *ip_texture;
}

// Binds the depth texture with its comparison on for the draw and hands the variant its configuration.
template <class Draw> void WithPrevLayer(Device& io_device, ITexture2D& io_texture, Draw&& i_draw)
{
    // Must outlive i_draw, as the configuration names the stage this binding chose. With a stored
    // depth of 0.5 and the offset of 0.00002, a fragment at 0.50001 is dropped and one at 0.50003
    // survives.
    ScopedTextureBinding const binding(*io_device.GetContextState(), io_texture.GetInternalTexture(),
                                       CompareFunc::Greater);
    // Both sizes go along because the used part can be smaller than the allocation: 800 used
    // texels of 1024 end at texture coordinate 0.78, not at 1.
    i_draw(DepthPeelingModifier::ConfigurationType(c_depthOffset, io_texture.GetWorkingSize(),
                                                   io_texture.GetAllocationSize(), binding.GetStage()));
}

} // namespace

std::shared_ptr<DepthPeelingDrawingProgram> DepthPeelingDrawingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<DepthPeelingDrawingProgram>(std::move(ip_device));
}

DepthPeelingDrawingProgram::DepthPeelingDrawingProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature())
{
    // Both vertex shaders get an empty attribute set, since a constant colour needs no further
    // data per vertex.
    StandardVertexShader const transformShader{Flags<VertexAttribute>()};
    PassThroughVertexShader const screenShader{Flags<VertexAttribute>()};
    ConstantFragmentShader const fragmentShader;
    DepthPeelingModifier const modifier;
    auto transformed = shaders::CreateProgramBlueprint(transformShader, fragmentShader, modifier);
    auto screen = shaders::CreateProgramBlueprint(screenShader, fragmentShader, modifier);
    // ip_device was handed to the base by move, so the device is read back through GetDevice().
    mp_programs = std::make_unique<DepthPeelingDrawingPrograms>(GetDevice(), std::move(transformed), std::move(screen));
}

// Defined here because unique_ptr needs the complete DepthPeelingDrawingPrograms to delete it.
DepthPeelingDrawingProgram::~DepthPeelingDrawingProgram() = default;

void DepthPeelingDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                     Matrix<float> i_model_view_projection,
                                     std::shared_ptr<ITexture2D> ip_prev_layer_depth)
{
    ITexture2D& texture = CheckedDepthTexture(ip_prev_layer_depth);
    // The lambda captures by reference and moves the geometry out, which works because
    // WithPrevLayer calls it exactly once, before this method returns.
    WithPrevLayer(*GetDevice(), texture, [&](DepthPeelingModifier::ConfigurationType const& i_peeling) {
        mp_programs->mp_transformed->GetUnclippedProgram()->Run(std::move(ip_geometry), i_model_view_projection,
                                                                c_peelColor, i_peeling);
    });
}

void DepthPeelingDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                     Matrix<float> i_model_view_projection,
                                     std::shared_ptr<ITexture2D> ip_prev_layer_depth)
{
    ITexture2D& texture = CheckedDepthTexture(ip_prev_layer_depth);
    // The runner is made before the texture is bound, so an exception from getting the clipped
    // program leaves the texture's binding and comparison untouched.
    DepthPeelingDrawingPrograms::Transformed::ClippingRunner const run(mp_programs->mp_transformed->GetClippedProgram(),
                                                                       i_plane);
    WithPrevLayer(*GetDevice(), texture, [&](DepthPeelingModifier::ConfigurationType const& i_peeling) {
        run(std::move(ip_geometry), i_model_view_projection, c_peelColor, i_peeling);
    });
}

void DepthPeelingDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                     std::shared_ptr<ITexture2D> ip_prev_layer_depth)
{
    ITexture2D& texture = CheckedDepthTexture(ip_prev_layer_depth);
    WithPrevLayer(*GetDevice(), texture, [&](DepthPeelingModifier::ConfigurationType const& i_peeling) {
        mp_programs->mp_screenSpace->GetUnclippedProgram()->Run(std::move(ip_geometry), NoConfiguration(), c_peelColor,
                                                                i_peeling);
    });
}

void DepthPeelingDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                     std::shared_ptr<ITexture2D> ip_prev_layer_depth)
{
    ITexture2D& texture = CheckedDepthTexture(ip_prev_layer_depth);
    // The positions are already in clip coordinates, the space of the plane, so no matrix takes
    // part.
    DepthPeelingDrawingPrograms::ScreenSpace::ClippingRunner const run(mp_programs->mp_screenSpace->GetClippedProgram(),
                                                                       i_plane);
    WithPrevLayer(*GetDevice(), texture, [&](DepthPeelingModifier::ConfigurationType const& i_peeling) {
        run(std::move(ip_geometry), NoConfiguration(), c_peelColor, i_peeling);
    });
}

} // namespace vek
