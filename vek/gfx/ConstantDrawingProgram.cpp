/*
 * Forwards each Run overload to one ScreenAndTransformedPrograms object built around the constant
 * fragment shader. The arguments pick the variant: passing a matrix selects the transformed
 * overload, and a null plane pointer stands for no clipping.
 */
#include "vek/gfx/ConstantDrawingProgram.h"

#include "vek/gfx/Internal/ScreenAndTransformedPrograms.h"
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"

namespace vek {

std::shared_ptr<ConstantDrawingProgram> ConstantDrawingProgram::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<ConstantDrawingProgram>(std::move(ip_device));
}

// The base is initialised first and takes ip_device by move, so the programs must get the device
// from GetDevice(); ip_device may already be empty.
ConstantDrawingProgram::ConstantDrawingProgram(std::shared_ptr<Device> ip_device)
    : DrawingProgram(std::move(ip_device), GetProgramSignature()),
      mp_programs(std::make_unique<ScreenAndTransformedPrograms<shaders::ConstantFragmentShader>>(GetDevice()))
{
}

// Defined here because unique_ptr needs the complete ScreenAndTransformedPrograms type to delete
// it, and the header only forward-declares that template.
ConstantDrawingProgram::~ConstantDrawingProgram() = default;

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Color i_color)
{
    mp_programs->Run(std::move(ip_geometry), nullptr, i_color);
}

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                 Color i_color)
{
    mp_programs->Run(std::move(ip_geometry), &i_plane, i_color);
}

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection,
                                 Color i_color)
{
    mp_programs->Run(std::move(ip_geometry), nullptr, i_model_view_projection, i_color);
}

void ConstantDrawingProgram::Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
                                 Matrix<float> i_model_view_projection, Color i_color)
{
    mp_programs->Run(std::move(ip_geometry), &i_plane, i_model_view_projection, i_color);
}

} // namespace vek
