#include "vek/gfx/ConstantDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"

namespace vek {

using shaders::ConstantFragmentShader;
using shaders::NoConfiguration;
using shaders::NoModifier;
using shaders::PassThroughVertexShader;
using shaders::StandardVertexShader;

// The four variants: transformed and screen space, each unclipped and clipped.
class ConstantDrawingPrograms
{
public:
    using Transformed = ClippableDrawingProgram<StandardVertexShader, ConstantFragmentShader, NoModifier>;
    using ScreenSpace = ClippableDrawingProgram<PassThroughVertexShader, ConstantFragmentShader, NoModifier>;

    ConstantDrawingPrograms(std::shared_ptr<Device> const& ip_device,
                            shaders::ProgramBlueprint<StandardVertexShader, ConstantFragmentShader, NoModifier> i_transformed,
                            shaders::ProgramBlueprint<PassThroughVertexShader, ConstantFragmentShader, NoModifier> i_screen)
        : mp_transformed(Transformed::Create(ip_device, std::move(i_transformed))),
          mp_screenSpace(ScreenSpace::Create(ip_device, std::move(i_screen)))
    {
    }

    std::shared_ptr<Transformed> mp_transformed;
    std::shared_ptr<ScreenSpace> mp_screenSpace;
};

std::shared_ptr<ConstantDrawingProgram> ConstantDrawingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<ConstantDrawingProgram>(std::move(ip_device));
}

ConstantDrawingProgram::ConstantDrawingProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature())
{
    PassThroughVertexShader const screenShader{Flags<VertexAttribute>()};
    StandardVertexShader const transformShader{Flags<VertexAttribute>()};
    ConstantFragmentShader const fragmentShader;
    auto transformed = shaders::CreateProgramBlueprint(transformShader, fragmentShader);
    auto screen = shaders::CreateProgramBlueprint(screenShader, fragmentShader);
    mp_programs = std::make_unique<ConstantDrawingPrograms>(GetDevice(), std::move(transformed), std::move(screen));
}

ConstantDrawingProgram::~ConstantDrawingProgram() = default;

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Color i_color)
{
    mp_programs->mp_screenSpace->GetUnclippedProgram()->Run(std::move(ip_geometry), NoConfiguration(), i_color,
                                                             NoConfiguration());
}

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                 Color i_color)
{
    ConstantDrawingPrograms::ScreenSpace::ClippingRunner const run(mp_programs->mp_screenSpace->GetClippedProgram(),
                                                                   i_plane);
    run(std::move(ip_geometry), NoConfiguration(), i_color, NoConfiguration());
}

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection,
                                 Color i_color)
{
    mp_programs->mp_transformed->GetUnclippedProgram()->Run(std::move(ip_geometry), i_model_view_projection, i_color,
                                                             NoConfiguration());
}

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                 Matrix<float> i_model_view_projection, Color i_color)
{
    ConstantDrawingPrograms::Transformed::ClippingRunner const run(mp_programs->mp_transformed->GetClippedProgram(),
                                                                   i_plane);
    run(std::move(ip_geometry), i_model_view_projection, i_color, NoConfiguration());
}

} // namespace vek
