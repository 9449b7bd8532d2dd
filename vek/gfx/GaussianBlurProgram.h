#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class GaussianBlurPrograms;
class IGeometryBuffer;
class ITexture2D;

// One pass of a separable Gaussian blur of a radius in texels along one direction, normalised so that scale 1.0
// keeps a uniform image. Pairs of taps are merged into one linear fetch, so the source should filter linearly.
// Draws screen-space geometry with positions and texture coordinates; the caller binds the target and sets
// blending. Both variants compile at their first draw. GL thread for Run.
class VEKGFX_EXPORT GaussianBlurProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device or a radius below 1.
    static std::shared_ptr<GaussianBlurProgram> Create(std::shared_ptr<Device> ip_device, int i_radius);
    static std::string GetProgramSignature(int i_radius);

    GaussianBlurProgram(std::shared_ptr<Device> ip_device, int i_radius);
    ~GaussianBlurProgram() override;

    int GetRadius() const { return m_radius; }

    // The steps are in texels of the source's allocation. The source is bound to unit 0.
    // Throws std::invalid_argument for a null source, an empty source allocation or a null geometry.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_source, float i_step_x,
             float i_step_y, float i_scale);
    // As Run, with the output alpha taken from the red channel of the weights at the pixel itself. The weights
    // are bound to unit 0, the source to unit 1. Also throws std::invalid_argument for null weights and
    // std::out_of_range when the allocation sizes differ or the working sizes differ while either is non-empty.
    void RunWeighted(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_source,
                     std::shared_ptr<ITexture2D> ip_weights, float i_step_x, float i_step_y, float i_scale);

private:
    int m_radius;
    std::unique_ptr<GaussianBlurPrograms> mp_programs;
};

} // namespace vek
