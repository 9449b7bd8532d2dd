#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GLSLVersion.h"

#include <string>
#include <vector>

namespace vek {

// The numbers of a separable Gaussian blur of a radius in texels that reads two neighbouring texels with one
// bilinear fetch: tap weights at offsets 0 to r, merged pairwise, and the distances between successive merged
// sample positions. The weights are not renormalised (they sum to about 0.9); callers scale the blurred sum.
// Every error is std::out_of_range. Stateless, so any thread may call.
class VEKGFX_EXPORT GaussianBlurHelper
{
public:
    GaussianBlurHelper() = delete;

    // (r + 0.5) * 0.6.
    static float GetSigmaFromRadius(int i_radius);
    // (r + 1) / 2: the merged samples on each side of the centre.
    static int GetOptimizedRadius(int i_radius);
    // r + 1 values of the normal density at offsets 0 to r.
    static std::vector<float> GetTapWeights(int i_radius, float i_sigma);
    // Replaces the tap weights by the merged weights (the centre, then one per pair, then an unpaired last
    // texel alone) and returns the step from each merged sample to the one before it, the first from the centre.
    static std::vector<float> GetSampleStepMultipliersAndOptimize(std::vector<float>& io_tap_weights);

    // A vertex shader that computes the 2u + 1 tap positions from the uniforms SampleStep and
    // SampleStepMultipliers, and the fragment function GetGaussianBlurSample() that sums them with the uniforms
    // TapWeights and ScaleFactor from SourceTexture. Both write for the GLSL version of the device context
    // current on the calling thread, whatever the version given; the vertex shader needs one the shader
    // writer supports. A radius below 1 is refused.
    static std::string GetVertexShaderSource(GLSLVersion const& i_version, int i_radius);
    static std::string GetGaussianBlurSampleFunctionSource(GLSLVersion const& i_version, int i_radius);
};

} // namespace vek
