#pragma once

#include "VekGfxExport.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vek {

class GLSLVersion;

// Named GLSL functions a shader stage can ask for. The values fix the order in which a stage's functions are
// written, smallest first.
enum class GLSLUtilityFunction : std::uint32_t
{
    LambertianDiffuseReflection = 0,
    OrenNayarDiffuseReflection = 1,
    PerlinNoise3D = 2,
    PhongSpecularReflection = 3,
    GetViewSpaceDepthFromBufferDepth = 4,
    // Written as "GetGradientCentralDifferences".
    GetGradientCentralDifference = 5,
};

// The utility functions and the texture lookups of every supported GLSL version. Stateless; any thread.
struct VEKGFX_EXPORT GLSLUtils
{
    // Throws std::invalid_argument for a value outside the enumeration; nothing is written then.
    static void WriteUtilityFunction(GLSLUtilityFunction i_function, std::ostream& o_stream,
                                     GLSLVersion const& i_version);

    // float LambertianDiffuseReflection(vec3 lightVector, vec3 normal)
    static void WriteLambertianDiffuseReflection(std::ostream& o_stream, GLSLVersion const& i_version);
    // float OrenNayarDiffuseReflection(vec3 lightVector, vec3 normal, vec3 view, float squaredSigma)
    static void WriteOrenNayarDiffuseReflection(std::ostream& o_stream, GLSLVersion const& i_version);
    // float PerlinNoise3D(vec3 P), gradient noise without textures, with its helpers.
    static void WritePerlinNoise3D(std::ostream& o_stream, GLSLVersion const& i_version);
    // float PhongSpecularReflection(vec3 lightVector, vec3 reflectedViewDir, float specularPower)
    static void WritePhongSpecularReflection(std::ostream& o_stream, GLSLVersion const& i_version);
    // float GetViewSpaceDepthFromBufferDepth(float i_buffer_depth, mat4 i_proj_inv)
    static void WriteGetViewSpaceDepthFromBufferDepth(std::ostream& o_stream, GLSLVersion const& i_version);
    // highp vec3 GetGradientCentralDifferences(sampler3D sampler, highp vec3 position, highp float step)
    static void WriteGetGradientCentralDifference(std::ostream& o_stream, GLSLVersion const& i_version);

    // Versions that name their lookups after the sampler kind (texture2D, textureCube, texture3D, shadow2DProjEXT):
    // desktop below 1.30 and ES up to major version 2.
    static bool IsOldStyle(GLSLVersion const& i_version);

    // The colour at the coordinates, as an expression; single channel spreads red over red, green and blue with
    // alpha 1.
    static std::string GetColorTexture2D(std::string const& i_sampler, std::string const& i_coordinates,
                                         bool i_single_channel, GLSLVersion const& i_version);
    static std::string GetColorCubeMap(std::string const& i_sampler, std::string const& i_coordinates,
                                       bool i_single_channel, GLSLVersion const& i_version);
    static std::string GetColorTexture3D(std::string const& i_sampler, std::string const& i_coordinates,
                                         GLSLVersion const& i_version);
};

} // namespace vek
