/*
 * Produces GLSL source text of two kinds: complete helper functions written to a stream, and
 * texture lookup expressions returned as strings. WriteUtilityFunction picks a writer from a table
 * by enumeration value. The lookups ask IsOldStyle which function name the version knows, and the
 * gradient writer builds its body around one of them. Nothing records what has been written, so
 * the caller must write each function at most once per shader, ahead of the code that calls it.
 */
#include "vek/gfx/Internal/shaders/GLSLUtils.h"

#include "vek/gfx/GLSLVersion.h"

#include <ostream>
#include <stdexcept>

namespace vek {

namespace {

// Builds the lookup from the inside out, wrapped in parentheses so that it can stand in a larger
// expression. For sampler s and coordinates c a modern version yields " (texture(s, c))", and with
// i_single_channel " (vec4(vec3 (texture(s, c).r), 1.0))". The two i_single_channel branches open
// and close the same brackets and must be changed together.
std::string ColorLookup(char const* ip_oldFunction, std::string const& i_sampler, std::string const& i_coordinates,
                        bool i_single_channel, GLSLVersion const& i_version)
{
    std::string expression;
    if (i_single_channel)
        expression += " (vec4(vec3";
    expression += GLSLUtils::IsOldStyle(i_version) ? std::string(" (") + ip_oldFunction : std::string(" (texture");
    expression += "(" + i_sampler + ", " + i_coordinates + ")";
    if (i_single_channel)
        expression += ".r), 1.0)";
    expression += ")";
    return expression;
}

using Writer = void (*)(std::ostream&, GLSLVersion const&);

// Indexed by the numeric value of GLSLUtilityFunction, so the entries must stand in the order of
// the enumeration. A new enumerator needs its writer at the matching position; without one,
// WriteUtilityFunction throws for it.
Writer const c_writers[] = {
    &GLSLUtils::WriteLambertianDiffuseReflection,
    &GLSLUtils::WriteOrenNayarDiffuseReflection,
    &GLSLUtils::WritePerlinNoise3D,
    &GLSLUtils::WritePhongSpecularReflection,
    &GLSLUtils::WriteGetViewSpaceDepthFromBufferDepth,
    &GLSLUtils::WriteGetGradientCentralDifference,
};

} // namespace

void GLSLUtils::WriteUtilityFunction(GLSLUtilityFunction i_function, std::ostream& o_stream,
                                     GLSLVersion const& i_version)
{
    // The enumeration's underlying type is unsigned, so the upper bound is the only check needed
    // before indexing. It comes before the call, which keeps the stream untouched when the value
    // is rejected.
    auto const index = static_cast<std::uint32_t>(i_function);
    if (index >= sizeof(c_writers) / sizeof(c_writers[0]))
        throw std::invalid_argument("unexpected value for i_function");
    c_writers[index](o_stream, i_version);
}

void GLSLUtils::WriteLambertianDiffuseReflection(std::ostream& o_stream, GLSLVersion const&)
{
    // The result is the cosine of the angle between the vectors only if both have unit length, and
    // lightVector has to point towards the light. Surfaces facing away have a negative dot
    // product, which max turns into 0 instead of subtracting light.
    o_stream << "float LambertianDiffuseReflection(vec3 lightVector, vec3 normal)\n"
                "{\n"
                "  return max(0.0, dot(lightVector, normal));\n"
                "}\n";
}

void GLSLUtils::WriteOrenNayarDiffuseReflection(std::ostream& o_stream, GLSLVersion const&)
{
    // Roughness enters through squaredSigma alone: at 0, a is 1 and b is 0, so a lit surface gets
    // the plain cosine as in LambertianDiffuseReflection. planar_r and planar_i are view and light
    // projected into the surface plane, and their normalised dot product is the cosine of the
    // azimuth between them. The max calls inside the square roots guard against rounding: a cosine
    // slightly above 1 would otherwise give the root of a negative number. All three vectors need
    // unit length.
    o_stream << "float OrenNayarDiffuseReflection(vec3 lightVector, vec3 normal, vec3 view, float squaredSigma)\n"
                "{\n"
                "  float lightDotNormal = dot(lightVector, normal);\n"
                "  float viewDotNormal = dot(view, normal);\n"
                "  float a = 1.0 - 0.5 * squaredSigma / (squaredSigma + 0.33);\n"
                "  float b = 0.45 * squaredSigma / (squaredSigma + 0.09);\n"
                "  float cos_theta_i = lightDotNormal;\n"
                "  float sin_theta_i = sqrt(max(0.0, 1.0 - cos_theta_i * cos_theta_i));\n"
                "  float cos_theta_r = max(0.00001, viewDotNormal);\n"
                "  float sin_theta_r = sqrt(max(0.0, 1.0 - cos_theta_r * cos_theta_r));\n"
                "  vec3 planar_r = view - normal * viewDotNormal;\n"
                "  vec3 planar_i = lightVector - normal * lightDotNormal;\n"
                // Head-on light or view leaves a projection empty; 0/0 would hand NaN to drivers that keep it.
                "  float projections = length(planar_r) * length(planar_i);\n"
                "  float cos_delta_phi = projections > 0.0 ? max(0.0, dot(planar_r, planar_i) / projections) : 0.0;\n"
                "  float cos_beta = min(cos_theta_i, cos_theta_r);\n"
                "  float b_factor = cos_delta_phi * sin_theta_i * sin_theta_r / cos_beta;\n"
                "  return clamp(cos_theta_i * (a + b * b_factor), 0.0, 1.0);\n"
                "}\n";
}

// Hashes the eight corners of the lattice cell around P into gradients, takes the dot product of
// each gradient with the offset from its corner, and blends the eight values along z, then y, then
// x. The corner indices are reduced modulo 289, so the pattern repeats every 289 units on each
// axis; in cell 288 the upper corner wraps to 0. At integer positions the offset and the blend
// weights are 0, and so is the noise.
void GLSLUtils::WritePerlinNoise3D(std::ostream& o_stream, GLSLVersion const&)
{
    // The reduction to 289 also keeps the hash exact in 32-bit floats: permute gets at most 288 +
    // 288 = 576, and (576 * 34 + 1) * 576 = 11280960 is below 2^24. Components x, y, z, w of the
    // packed vectors hold corners 000, 100, 010, 110, whereas norm0 and norm1 hold 000, 010, 100,
    // 110, so the swizzles of the two groups differ on purpose. fade maps 0 to 0, 0.5 to 0.5 and 1
    // to 1 with zero slope at both ends, which hides the cell borders.
    o_stream << "vec3 mod289(vec3 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }\n"
                "vec4 mod289(vec4 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }\n"
                "vec4 permute(vec4 x) { return mod289(((x * 34.0) + 1.0) * x); }\n"
                "vec4 taylorInvSqrt(vec4 r) { return 1.79284291400159 - 0.85373472095314 * r; }\n"
                "vec3 fade(vec3 t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }\n"
                "float PerlinNoise3D(vec3 P)\n"
                "{\n"
                "  vec3 Pi0 = mod289(floor(P));\n"
                "  vec3 Pi1 = mod289(floor(P) + vec3(1.0));\n"
                "  vec3 Pf0 = fract(P);\n"
                "  vec3 Pf1 = Pf0 - vec3(1.0);\n"
                "  vec4 ix = vec4(Pi0.x, Pi1.x, Pi0.x, Pi1.x);\n"
                "  vec4 iy = vec4(Pi0.yy, Pi1.yy);\n"
                "  vec4 iz0 = Pi0.zzzz;\n"
                "  vec4 iz1 = Pi1.zzzz;\n"
                "  vec4 ixy = permute(permute(ix) + iy);\n"
                "  vec4 ixy0 = permute(ixy + iz0);\n"
                "  vec4 ixy1 = permute(ixy + iz1);\n"
                "  vec4 gx0 = ixy0 * (1.0 / 7.0);\n"
                "  vec4 gy0 = fract(floor(gx0) * (1.0 / 7.0)) - 0.5;\n"
                "  gx0 = fract(gx0);\n"
                "  vec4 gz0 = vec4(0.5) - abs(gx0) - abs(gy0);\n"
                "  vec4 sz0 = step(gz0, vec4(0.0));\n"
                "  gx0 -= sz0 * (step(0.0, gx0) - 0.5);\n"
                "  gy0 -= sz0 * (step(0.0, gy0) - 0.5);\n"
                "  vec4 gx1 = ixy1 * (1.0 / 7.0);\n"
                "  vec4 gy1 = fract(floor(gx1) * (1.0 / 7.0)) - 0.5;\n"
                "  gx1 = fract(gx1);\n"
                "  vec4 gz1 = vec4(0.5) - abs(gx1) - abs(gy1);\n"
                "  vec4 sz1 = step(gz1, vec4(0.0));\n"
                "  gx1 -= sz1 * (step(0.0, gx1) - 0.5);\n"
                "  gy1 -= sz1 * (step(0.0, gy1) - 0.5);\n"
                "  vec3 g000 = vec3(gx0.x, gy0.x, gz0.x);\n"
                "  vec3 g100 = vec3(gx0.y, gy0.y, gz0.y);\n"
                "  vec3 g010 = vec3(gx0.z, gy0.z, gz0.z);\n"
                "  vec3 g110 = vec3(gx0.w, gy0.w, gz0.w);\n"
                "  vec3 g001 = vec3(gx1.x, gy1.x, gz1.x);\n"
                "  vec3 g101 = vec3(gx1.y, gy1.y, gz1.y);\n"
                "  vec3 g011 = vec3(gx1.z, gy1.z, gz1.z);\n"
                "  vec3 g111 = vec3(gx1.w, gy1.w, gz1.w);\n"
                "  vec4 norm0 = taylorInvSqrt(vec4(dot(g000, g000), dot(g010, g010), dot(g100, g100), "
                "dot(g110, g110)));\n"
                "  g000 *= norm0.x;\n"
                "  g010 *= norm0.y;\n"
                "  g100 *= norm0.z;\n"
                "  g110 *= norm0.w;\n"
                "  vec4 norm1 = taylorInvSqrt(vec4(dot(g001, g001), dot(g011, g011), dot(g101, g101), "
                "dot(g111, g111)));\n"
                "  g001 *= norm1.x;\n"
                "  g011 *= norm1.y;\n"
                "  g101 *= norm1.z;\n"
                "  g111 *= norm1.w;\n"
                "  float n000 = dot(g000, Pf0);\n"
                "  float n100 = dot(g100, vec3(Pf1.x, Pf0.yz));\n"
                "  float n010 = dot(g010, vec3(Pf0.x, Pf1.y, Pf0.z));\n"
                "  float n110 = dot(g110, vec3(Pf1.xy, Pf0.z));\n"
                "  float n001 = dot(g001, vec3(Pf0.xy, Pf1.z));\n"
                "  float n101 = dot(g101, vec3(Pf1.x, Pf0.y, Pf1.z));\n"
                "  float n011 = dot(g011, vec3(Pf0.x, Pf1.yz));\n"
                "  float n111 = dot(g111, Pf1);\n"
                "  vec3 fade_xyz = fade(Pf0);\n"
                "  vec4 n_z = mix(vec4(n000, n100, n010, n110), vec4(n001, n101, n011, n111), fade_xyz.z);\n"
                "  vec2 n_yz = mix(n_z.xy, n_z.zw, fade_xyz.y);\n"
                "  float n_xyz = mix(n_yz.x, n_yz.y, fade_xyz.x);\n"
                "  return 2.2 * n_xyz;\n"
                "}\n";
}

void GLSLUtils::WritePhongSpecularReflection(std::ostream& o_stream, GLSLVersion const&)
{
    // The clamp must come before pow, because GLSL leaves pow undefined for a negative base. It is
    // also undefined for base 0 with an exponent of 0 or less, so specularPower has to be
    // positive.
    o_stream << "float PhongSpecularReflection(vec3 lightVector, vec3 reflectedViewDir, float specularPower)\n"
                "{\n"
                "  return pow(max(0.0, dot(lightVector, reflectedViewDir)), specularPower);\n"
                "}\n";
}

// Undoes the projection for depth alone. The depth from 0 to 1 is first stretched to the range -1
// to 1, then multiplied by the z and w rows of the inverse projection, and the division by w
// completes it. GLSL indexes matrices by column first, so [3][2] is the z row of the last column.
// The x and y columns are left out, which requires a projection whose inverse has zeros there in
// those two rows. For a standard perspective with near 1 and far 3, depth 0 gives -1 and depth 1
// gives -3.
void GLSLUtils::WriteGetViewSpaceDepthFromBufferDepth(std::ostream& o_stream, GLSLVersion const&)
{
    o_stream << "float GetViewSpaceDepthFromBufferDepth(float i_buffer_depth, mat4 i_proj_inv)\n"
                "{\n"
                "  float screen_depth = i_buffer_depth * 2.0 - 1.0;\n"
                "  float view_z = i_proj_inv[2][2] * screen_depth + i_proj_inv[3][2];\n"
                "  float view_w = i_proj_inv[2][3] * screen_depth + i_proj_inv[3][3];\n"
                "  return view_z / view_w;\n"
                "}\n";
}

void GLSLUtils::WriteGetGradientCentralDifference(std::ostream& o_stream, GLSLVersion const& i_version)
{
    // The lookup is plain text naming the GLSL variable sample_pos, so the same string serves both
    // samples: the generated code changes the variable between them. The names must match those in
    // the function text below.
    std::string const lookup = GetColorTexture3D("sampler", "sample_pos", i_version);
    // sample_pos is reset for each axis so that only one component is displaced at a time, six
    // lookups in all. Only red is read. Values 0.2 and 0.6 at a step of 0.5 give a slope of 0.4.
    // The step is in texture coordinates, is shared by the three axes and must not be 0.
    o_stream << "highp vec3 GetGradientCentralDifferences(sampler3D sampler, highp vec3 position, highp float step)\n"
                "{\n"
                "  highp vec3 grad;\n"
                "  for (int i = 0; i < 3; ++i) {\n"
                "    highp vec3 sample_pos = position;\n"
                "    sample_pos[i] = position[i] - step;\n"
                "    highp float min = "
             << lookup
             << ".r;\n"
                "    sample_pos[i] = position[i] + step;\n"
                "    highp float max = "
             << lookup
             << ".r;\n"
                "    grad[i] = (max - min) / (2 * step);\n"
                "  }\n"
                "  return grad;\n"
                "}\n";
}

bool GLSLUtils::IsOldStyle(GLSLVersion const& i_version)
{
    if (i_version.IsGLSLES())
        return i_version.GetMajorVersion() <= 2;
    // Minor versions are two-digit numbers here: desktop 1.20 has minor 20 and is old, 1.30 has
    // minor 30 and is not.
    return i_version.GetMajorVersion() == 1 && i_version.GetMinorVersion() < 30;
}

std::string GLSLUtils::GetColorTexture2D(std::string const& i_sampler, std::string const& i_coordinates,
                                         bool i_single_channel, GLSLVersion const& i_version)
{
    return ColorLookup("texture2D", i_sampler, i_coordinates, i_single_channel, i_version);
}

// Differs from GetColorTexture2D in the old function name only; from GLSL 1.30 on the overloaded
// texture picks the kind from the sampler, and the coordinates are then a direction with three
// components.
std::string GLSLUtils::GetColorCubeMap(std::string const& i_sampler, std::string const& i_coordinates,
                                       bool i_single_channel, GLSLVersion const& i_version)
{
    return ColorLookup("textureCube", i_sampler, i_coordinates, i_single_channel, i_version);
}

// Returns the bare call without outer parentheses, so a caller can append a swizzle directly, as
// the gradient writer does with .r.
std::string GLSLUtils::GetColorTexture3D(std::string const& i_sampler, std::string const& i_coordinates,
                                         GLSLVersion const& i_version)
{
    return (IsOldStyle(i_version) ? "texture3D(" : "texture(") + i_sampler + ", " + i_coordinates + ")";
}

} // namespace vek
