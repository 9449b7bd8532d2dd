#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class EdgeFindingPrograms;
class IGeometryBuffer;
class ITexture2D;

// The edge strength of a texture along one direction: the largest second difference over red, green and blue
// between the texel one step before, at and one step after each pixel, mapped from [threshold, maximum] to
// [0, 1] in all four channels (unclamped: a fixed-point target clamps). Draws screen-space geometry with
// positions and texture coordinates; the caller binds the target. Shared through the program cache; compiles at
// its first draw. GL thread for Run.
class VEKGFX_EXPORT EdgeFindingProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<EdgeFindingProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature();

    explicit EdgeFindingProgram(std::shared_ptr<Device> ip_device);
    ~EdgeFindingProgram() override;

    // The steps are in texels of the input's allocation; the input is bound to unit 0 for the draw. Throws, before
    // anything is bound, std::invalid_argument for a null geometry, then a null input, std::logic_error when the
    // threshold is not below the maximum (a NaN passes), then std::invalid_argument for an input whose allocation
    // is empty.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_input_texture, float i_step_x,
             float i_step_y, float i_threshold, float i_max);

private:
    std::unique_ptr<EdgeFindingPrograms> mp_programs;
};

} // namespace vek
