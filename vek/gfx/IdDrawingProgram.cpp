/*
 * Draws geometry tagged with an object id and converts between ids, colours and picking pixels.
 * The Run overloads all end in one shared program set, where a null plane pointer stands for no
 * clipping and the overloads without a matrix draw in screen space. Pixels are decoded by the same
 * shader class that draws them.
 */
#include "vek/gfx/IdDrawingProgram.h"

#include "vek/gfx/Internal/ScreenAndTransformedPrograms.h"
#include "vek/gfx/Internal/shaders/PickingFragmentShader.h"

#include <stdexcept>

namespace vek {

std::shared_ptr<IdDrawingProgram> IdDrawingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<IdDrawingProgram>(std::move(ip_device));
}

// The base class receives the device first and ip_device is moved from by then, so the program set
// takes its device from GetDevice().
IdDrawingProgram::IdDrawingProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature()),
      mp_programs(std::make_unique<ScreenAndTransformedPrograms<shaders::PickingFragmentShader>>(GetDevice()))
{
}

// Defined here because deleting through the unique_ptr needs the complete program set type, which
// the header only declares.
IdDrawingProgram::~IdDrawingProgram() = default;

// Each builds the id's value first: it checks the id's range.
void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, int i_object_id)
{
    shaders::PickingFragmentShader::ConfigurationType const id(i_object_id);
    mp_programs->Run(std::move(ip_geometry), nullptr, id);
}

void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane, int i_object_id)
{
    shaders::PickingFragmentShader::ConfigurationType const id(i_object_id);
    mp_programs->Run(std::move(ip_geometry), &i_plane, id);
}

void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection,
                           int i_object_id)
{
    shaders::PickingFragmentShader::ConfigurationType const id(i_object_id);
    mp_programs->Run(std::move(ip_geometry), nullptr, i_model_view_projection, id);
}

void IdDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                           Matrix<float> i_model_view_projection, int i_object_id)
{
    shaders::PickingFragmentShader::ConfigurationType const id(i_object_id);
    mp_programs->Run(std::move(ip_geometry), &i_plane, i_model_view_projection, id);
}

Color IdDrawingProgram::GetColorForId(unsigned long i_id)
{
    if (i_id > 255)
        throw std::out_of_range("i_id must be between 0 and 255");
    // Id 51 gives red 0.2, which an 8-bit channel stores as 51 again. The three ones become depth
    // bytes of 255, so D is 2^24 - 1 and the depth 1.0.
    return Color(static_cast<float>(i_id) / 255.0f, 1.0f, 1.0f, 1.0f);
}

float IdDrawingProgram::GetDepth(Pixel<KnownPixelFormat::RGBA8> const& i_pixel)
{
    return shaders::PickingFragmentShader::GetDepth(i_pixel);
}

int IdDrawingProgram::GetId(Pixel<KnownPixelFormat::RGBA8> const& i_pixel)
{
    return shaders::PickingFragmentShader::GetObjectId(i_pixel);
}

} // namespace vek
