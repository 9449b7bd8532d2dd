#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class DepthPeelingDrawingPrograms;
class IGeometryBuffer;
class ITexture2D;
template <typename T> class Matrix;
template <typename T> class Plane;

// Draws one layer of depth peeling: only fragments more than a small offset behind the previous layer's depth
// (a depth texture laid out like the target, used part at texel (0, 0)) survive, and write opaque red. Screen
// space (clip coordinates, w 1) or transformed, each optionally clipped by a plane in clip coordinates; every
// variant compiles at its first draw. The caller sets depth test, colour mask, blending and culling.
// The depth texture is bound to unit 0 for the call and keeps its comparison (greater) afterwards.
// GL thread for Run.
class VEKGFX_EXPORT DepthPeelingDrawingProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<DepthPeelingDrawingProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature() { return "DepthPeeling"; }

    explicit DepthPeelingDrawingProgram(std::shared_ptr<Device> ip_device);
    ~DepthPeelingDrawingProgram() override;

    // Each throws std::invalid_argument for a null or non-depth texture (before anything is bound) and for a
    // null geometry, and std::runtime_error when its variant does not compile.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> i_model_view_projection,
             std::shared_ptr<ITexture2D> ip_prev_layer_depth);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
             Matrix<float> i_model_view_projection, std::shared_ptr<ITexture2D> ip_prev_layer_depth);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_prev_layer_depth);
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, Plane<float> const& i_plane,
             std::shared_ptr<ITexture2D> ip_prev_layer_depth);

private:
    std::unique_ptr<DepthPeelingDrawingPrograms> mp_programs;
};

} // namespace vek
