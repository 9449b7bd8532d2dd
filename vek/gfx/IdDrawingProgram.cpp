#include "vek/gfx/IdDrawingProgram.h"

#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/PickingFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"

#include <stdexcept>

namespace vek {

using shaders::NoConfiguration;
using shaders::NoModifier;
using shaders::PassThroughVertexShader;
using shaders::PickingFragmentShader;
using shaders::StandardVertexShader;

class IdDrawingPrograms
{
public:
    using Transformed = ClippableDrawingProgram<StandardVertexShader, PickingFragmentShader, NoModifier>;
    using ScreenSpace = ClippableDrawingProgram<PassThroughVertexShader, PickingFragmentShader, NoModifier>;

    IdDrawingPrograms(std::shared_ptr<Device> const& ip_device,
                      shaders::ProgramBlueprint<StandardVertexShader, PickingFragmentShader, NoModifier> i_transformed,
                      shaders::ProgramBlueprint<PassThroughVertexShader, PickingFragmentShader, NoModifier> i_screen)
        : mp_transformed(Transformed::Create(ip_device, std::move(i_transformed))),
          mp_screenSpace(ScreenSpace::Create(ip_device, std::move(i_screen)))
    {
    }

    std::shared_ptr<Transformed> mp_transformed;
    std::shared_ptr<ScreenSpace> mp_screenSpace;
};

std::shared_ptr<IdDrawingProgram> IdDrawingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<IdDrawingProgram>(std::move(ip_device));
}

IdDrawingProgram::IdDrawingProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature())
{
    StandardVertexShader const transformShader{Flags<VertexAttribute>()};
    PassThroughVertexShader const screenShader{Flags<VertexAttribute>()};
    PickingFragmentShader const fragmentShader;
    auto transformed = shaders::CreateProgramBlueprint(transformShader, fragmentShader);
    auto screen = shaders::CreateProgramBlueprint(screenShader, fragmentShader);
    mp_programs = std::make_unique<IdDrawingPrograms>(GetDevice(), std::move(transformed), std::move(screen));
}

IdDrawingProgram::~IdDrawingProgram() = default;

void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, int i_object_id)
{
    PickingFragmentShader::ConfigurationType const id(i_object_id);
    mp_programs->mp_screenSpace->GetUnclippedProgram()->Run(std::move(ip_geometry), NoConfiguration(), id,
                                                             NoConfiguration());
}

void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane, int i_object_id)
{
    PickingFragmentShader::ConfigurationType const id(i_object_id);
    IdDrawingPrograms::ScreenSpace::ClippingRunner const run(mp_programs->mp_screenSpace->GetClippedProgram(),
                                                             i_plane);
    run(std::move(ip_geometry), NoConfiguration(), id, NoConfiguration());
}

void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection,
                           int i_object_id)
{
    PickingFragmentShader::ConfigurationType const id(i_object_id);
    mp_programs->mp_transformed->GetUnclippedProgram()->Run(std::move(ip_geometry), i_model_view_projection, id,
                                                             NoConfiguration());
}

void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           Matrix<float> i_model_view_projection, int i_object_id)
{
    PickingFragmentShader::ConfigurationType const id(i_object_id);
    IdDrawingPrograms::Transformed::ClippingRunner const run(mp_programs->mp_transformed->GetClippedProgram(),
                                                             i_plane);
    run(std::move(ip_geometry), i_model_view_projection, id, NoConfiguration());
}

Color IdDrawingProgram::GetColorForId(unsigned long i_id)
{
    if (i_id > 255)
        throw std::out_of_range("i_id must be between 0 and 255");
    return Color(static_cast<float>(i_id) / 255.0f, 1.0f, 1.0f, 1.0f);
}

float IdDrawingProgram::GetDepth(Pixel<KnownPixelFormat::RGBA8> const& i_pixel)
{
    return PickingFragmentShader::GetDepth(i_pixel);
}

int IdDrawingProgram::GetId(Pixel<KnownPixelFormat::RGBA8> const& i_pixel)
{
    return PickingFragmentShader::GetObjectId(i_pixel);
}

} // namespace vek
