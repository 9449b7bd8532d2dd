#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

template <class F> class ScreenAndTransformedPrograms;
namespace shaders {
class ConstantFragmentShader;
}
class IGeometryBuffer;
template <typename T> class Matrix;
template <typename T> class Plane;

// Draws geometry in one colour, in screen space (positions are clip coordinates with w 1) or transformed by a
// matrix, each optionally clipped by a plane in clip coordinates. Every variant compiles at its first draw.
// Changes no GL state but the program, its uniforms and what the geometry binds. GL thread for Run.
class VEKGFX_EXPORT ConstantDrawingProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<ConstantDrawingProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature() { return "Constant"; }

    explicit ConstantDrawingProgram(std::shared_ptr<Device> ip_device);
    ~ConstantDrawingProgram() override;

    // Each throws std::invalid_argument for a null geometry and std::runtime_error when its variant does not
    // compile.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Color i_color);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane, Color i_color);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection, Color i_color);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
             Matrix<float> i_model_view_projection, Color i_color);

private:
    std::unique_ptr<ScreenAndTransformedPrograms<shaders::ConstantFragmentShader>> mp_programs;
};

} // namespace vek
