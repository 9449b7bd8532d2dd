#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class CalculateThicknessPrograms;
class IGeometryBuffer;
class Texture2D;
template <typename T> class Matrix;
template <typename T> class Plane;

// Writes, for every covered pixel, the view-space distance between the drawn front fragment and the back face
// whose window depth the back-face texture holds, over the falloff and clamped to [0, 1], into all four
// channels. The back-face texture must match the current frame buffer's working size. Screen space (clip
// coordinates, w 1; the identity stands in for the projection inverse) or transformed, each optionally clipped
// by a plane in clip coordinates; every variant compiles at its first draw. The caller sets depth test,
// blending, culling and colour mask. The texture is bound to unit 0, depth comparison off. GL thread for Run.
class VEKGFX_EXPORT CalculateThicknessProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<CalculateThicknessProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature() { return "CalculateThickness"; }

    explicit CalculateThicknessProgram(std::shared_ptr<Device> ip_device);
    ~CalculateThicknessProgram() override;

    // Each throws, before anything is bound and in this order: std::invalid_argument for a null geometry or a
    // null texture, std::out_of_range when no frame buffer is pushed or its working size differs from the
    // texture's (two empty sizes are equal), std::invalid_argument for a falloff not above 0.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection,
             Matrix<float> i_projection_inverse, std::shared_ptr<Texture2D> ip_backface_depth, float i_falloff);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_clip_plane,
             Matrix<float> i_model_view_projection, Matrix<float> i_projection_inverse,
             std::shared_ptr<Texture2D> ip_backface_depth, float i_falloff);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<Texture2D> ip_backface_depth,
             float i_falloff);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_clip_plane,
             std::shared_ptr<Texture2D> ip_backface_depth, float i_falloff);

private:
    std::unique_ptr<CalculateThicknessPrograms> mp_programs;
};

} // namespace vek
