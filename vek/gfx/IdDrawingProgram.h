#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/DrawingProgram.h"
#include "vek/gfx/Pixel.h"

#include <memory>
#include <string>

namespace vek {

template <class F> class ScreenAndTransformedPrograms;
namespace shaders {
class PickingFragmentShader;
}
class IGeometryBuffer;
template <typename T> class Matrix;
template <typename T> class Plane;

// Draws pickable geometry into an RGBA8 buffer: red holds the object id, alpha, blue and green the window depth
// as 24 bits, most significant first. Screen space (clip coordinates, w 1) or transformed, each optionally
// clipped by a plane in clip coordinates; every variant compiles at its first draw. Frame buffer, depth test,
// depth range and clearing are the caller's. GL thread for Run.
class VEKGFX_EXPORT IdDrawingProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<IdDrawingProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature() { return "Id"; }

    explicit IdDrawingProgram(std::shared_ptr<Device> ip_device);
    ~IdDrawingProgram() override;

    // Each throws std::out_of_range for an id outside 0 to 255 (checked first), std::invalid_argument for a null
    // geometry and std::runtime_error when its variant does not compile.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, int i_object_id);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane, int i_object_id);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection, int i_object_id);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
             Matrix<float> i_model_view_projection, int i_object_id);

    // The clear colour of a picking buffer: the id at depth 1.0. Throws std::out_of_range above 255.
    static Color GetColorForId(unsigned long i_id);
    // The window depth of a picking pixel, D / (2^24 - 1).
    static float GetDepth(Pixel<KnownPixelFormat::RGBA8> const& i_pixel);
    static int GetId(Pixel<KnownPixelFormat::RGBA8> const& i_pixel);

private:
    std::unique_ptr<ScreenAndTransformedPrograms<shaders::PickingFragmentShader>> mp_programs;
};

} // namespace vek
