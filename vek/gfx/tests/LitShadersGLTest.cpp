/*
 * Renders a viewport-filling quad with the lit shaders and compares the pixels with the same
 * lighting formulas worked out on the CPU. FlatQuadSource fills a geometry buffer, a drawing
 * program draws it offscreen, and the pixels read back are held against CpuPhong or CpuOrenNayar
 * after output scaling and clamping. One list of lights feeds both the shader's lighting setup and
 * the CPU formula, so the two sides cannot drift apart. Further tests cover linking for several
 * light counts and ColoredPhongDrawingProgram with its refusals, normal transform and clip plane.
 */
#include "vek/gfx/ColoredPhongDrawingProgram.h"
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/ColoredPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MetalMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/OrenNayarFragmentShader.h"
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"
#include "vek/gfx/Internal/shaders/ScalarPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/Internal/shaders/TexturedMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/TexturedPhongMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/ToothFragmentShader.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/SingleDrawingProgram.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/math3d/Plane.h"

#include "CapturedLog.h"
#include "MessageOf.h"
#include "OffscreenRenderTest.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using VekGfxTests::CapturedLog;
using VekGfxTests::MessageOf;
using VekGfxTests::Rgba;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::S;
using VekGfxTests::T;

// Serves for directions as well as for RGB colours in the CPU formulas.
struct V3
{
    float x, y, z;
};
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(float s, V3 a)
{
    return {s * a.x, s * a.y, s * a.z};
}
// Component by component, for tinting one colour with another; the inner product is Dot.
V3 operator*(V3 a, V3 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
float Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The vector must not be zero, as its length is the divisor.
V3 Normalized(V3 a)
{
    return (1.0f / std::sqrt(Dot(a, a))) * a;
}
// Drops alpha, which the lighting formulas do not use.
V3 Rgb(Color const& c)
{
    return {c.red, c.green, c.blue};
}

// A viewport-filling quad in the plane z = 0 whose six vertices all carry the same normal, colour and scalar.
class FlatQuadSource : public IGeometrySource
{
public:
    FlatQuadSource(V3 i_normal, std::array<unsigned char, 4> i_color, float i_scalar)
        : m_normal(i_normal), m_color(i_color), m_scalar(i_scalar)
    {
    }

    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    // The two triangles repeat the corners of their common diagonal, hence six vertices rather
    // than four.
    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override { return 6; }
    std::size_t GetPrimitiveCount() const override { return 2; }
    Flags<VertexAttribute> GetAvailableVertexData() const override { return P | N | T | C | S; }
    Rect<float, 3> GetBounds() const override { return Rect<float, 3>(); }

    // Everything is written in a single call, so the progress object is left unused and the
    // returned counts are already the full ones.
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>&,
                                        GeometrySink const& i_sink) const override
    {
        // With identity matrices, x and y from -1 to 1 cover the whole viewport. Both triangles
        // run counter-clockwise.
        float const corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        auto positions = i_sink.GetPosition3D().begin();
        auto normals = i_sink.GetNormal().begin();
        auto texCoords = i_sink.GetTexCoords2D().begin();
        auto colors = i_sink.GetColor().begin();
        auto scalars = i_sink.GetScalar().begin();
        for (auto const& corner : corners) {
            // Streams the sink leaves empty are skipped, so the source also works for a load that
            // wants fewer attributes.
            if (!i_sink.GetPosition3D().IsEmpty())
                positions.Write({corner[0], corner[1], 0.0f});
            if (!i_sink.GetNormal().IsEmpty())
                normals.Write({m_normal.x, m_normal.y, m_normal.z});
            // Maps -1..1 to 0..1, so the texture spans the quad exactly once.
            if (!i_sink.GetTexCoords2D().IsEmpty())
                texCoords.Write({(corner[0] + 1) / 2, (corner[1] + 1) / 2});
            if (!i_sink.GetColor().IsEmpty())
                colors.Write({m_color[0], m_color[1], m_color[2], m_color[3]});
            if (!i_sink.GetScalar().IsEmpty())
                scalars.Write(m_scalar);
        }
        return GeometryLoadingProgress(6, 2);
    }

private:
    V3 m_normal;
    // Bytes from 0 to 255, so an alpha of 51 stands for 0.2.
    std::array<unsigned char, 4> m_color;
    float m_scalar;
};

// The tilted normal makes the reflected view ray differ from the normal, so that a light behind the surface
// still has a specular term.
V3 const c_normal{0.6f, 0.0f, 0.8f};
V3 const c_reflected{0.96f, 0.0f, 0.28f};
// Against c_normal the cosine is 0.8, and against the reflected view ray (0.96, 0, 0.28) it is
// 0.28, so this light gives both diffuse and specular.
V3 const c_front{0.0f, 0.0f, 1.0f};
// The cosine with c_normal is 0.36 - 0.64 = -0.28, so there is no diffuse part, but with the
// reflected ray it is 0.576 - 0.224 = 0.352. A shader that dropped the specular term of lights
// behind the surface would fail.
V3 const c_behind{0.6f, 0.0f, -0.8f};

// direction points from the surface towards the light and should have unit length, because the CPU
// formulas use it without normalising.
struct Light
{
    V3 direction;
    V3 color;
};

// An empty list gives a setup without lights, which leaves only the ambient colour.
std::shared_ptr<LightingSetupDescription> LightsOf(std::vector<Light> const& i_lights)
{
    auto setup = LightingSetupDescription::Create();
    for (Light const& light : i_lights)
        setup->AddLightsource(
            DirectionalLightsource(Color(light.color.x, light.color.y, light.color.z, 1.0f),
                                   Vector<float, 3>(light.direction.x, light.direction.y, light.direction.z)));
    return setup;
}

// With an exponent of 1 the specular term is linear in the cosine, so the comparisons pass 1.0f as
// i_power.
PhongShaderHelper::ConfigurationType const c_phong(Color(0.1f, 0.05f, 0.2f, 1), Color(0.3f, 0.4f, 0.2f, 1),
                                                   Color(0.2f, 0.3f, 0.1f, 1), 0.0f); // power 1
// Opacity 0.5, then output scale 0.8. Neither is 1, so a shader that ignored one of them would
// show it.
MaterialShaderHelper::ConfigurationType const c_material(0.5f, 0.8f);

// A material of kind M with the Phong colours of c_phong.
template <class M> std::shared_ptr<M> MaterialOf(PhongShaderHelper::ConfigurationType const& i_phong = c_phong)
{
    // Works for any description with these four setters, which lets one set of colours drive the
    // different Phong-like materials.
    auto material = M::Create();
    material->SetAmbientColor(i_phong.ambient);
    material->SetDiffuseColor(i_phong.diffuse);
    material->SetSpecularColor(i_phong.specular);
    material->SetSmoothness(i_phong.smoothness);
    return material;
}

// Ambient plus diffuse and specular of each light, as the Phong shaders compute them, for an eye-space normal.
V3 CpuPhong(V3 i_base, V3 i_diffuse, V3 i_specular, float i_power, std::vector<Light> const& i_lights,
            V3 i_normal = c_normal)
{
    V3 result = i_base;
    V3 const n = Normalized(i_normal);
    // Reflects the view ray d = (0, 0, -1) by d - 2(d·n)n, where d·n is just -n.z. The sign of n
    // cancels out, so a flipped normal changes the diffuse term but not the specular one.
    V3 const reflected = V3{0, 0, -1} + (2.0f * n.z) * n;
    for (Light const& light : i_lights) {
        // Without the clamp a light behind the surface would take brightness away.
        result = result + std::max(0.0f, Dot(n, light.direction)) * i_diffuse * light.color;
        // The specular term does not depend on the diffuse cosine being positive.
        result = result + std::pow(std::max(0.0f, Dot(light.direction, reflected)), i_power) * i_specular * light.color;
    }
    return result;
}

// Returns only the reflection factor, cosine included and clamped to 0..1; the caller multiplies
// in the diffuse and light colours. All three vectors must have unit length.
float CpuOrenNayar(V3 i_light, V3 i_normal, V3 i_view, float i_squaredSigma)
{
    float const lightDotNormal = Dot(i_light, i_normal);
    float const viewDotNormal = Dot(i_view, i_normal);
    // For a squared sigma of 0.15 this gives a = 1 - 0.075 / 0.48 = 0.84375, and b below is 0.0675
    // / 0.24 = 0.28125.
    float const a = 1.0f - 0.5f * i_squaredSigma / (i_squaredSigma + 0.33f);
    float const b = 0.45f * i_squaredSigma / (i_squaredSigma + 0.09f);
    float const cosI = lightDotNormal;
    float const sinI = std::sqrt(std::max(0.0f, 1.0f - cosI * cosI));
    // The small lower bound keeps cosBeta, which is a divisor below, from being zero through the
    // view direction.
    float const cosR = std::max(0.00001f, viewDotNormal);
    float const sinR = std::sqrt(std::max(0.0f, 1.0f - cosR * cosR));
    // Light and view are projected into the surface plane to get the angle between them around the
    // normal. The tilted normal keeps both projections from vanishing, so the division by their
    // lengths is defined for the lights used here.
    V3 const planarR = i_view + (-viewDotNormal) * i_normal;
    V3 const planarI = i_light + (-lightDotNormal) * i_normal;
    float const cosDeltaPhi =
        std::max(0.0f, Dot(planarR, planarI) / (std::sqrt(Dot(planarR, planarR)) * std::sqrt(Dot(planarI, planarI))));
    float const cosBeta = std::min(cosI, cosR);
    // With c_front, light and view coincide: 0.8 * (0.84375 + 0.28125 * 0.6 * 0.6 / 0.8) =
    // 0.77625. With c_behind the value is negative and becomes 0.
    return std::min(1.0f, std::max(0.0f, cosI * (a + b * cosDeltaPhi * sinI * sinR / cosBeta)));
}

// Adds to the offscreen render fixture the steps these tests share: linking a blueprint, building
// the quad and a column texture, and drawing through a program composed on the spot.
class LitShadersGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    template <class V, class F, class M>
    void ExpectLinks(std::string const& i_name, ProgramBlueprint<V, F, M> const& i_blueprint)
    {
        // The capture is opened before compiling, so that what is logged on the way can be printed
        // if no program comes back.
        CapturedLog log;
        ProgramCompiler compiler(GetCurrentGLVersion().GetGLSLVersion());
        EXPECT_NE(nullptr, compiler.Compile(i_blueprint)) << i_name << "\n" << log.GetText();
    }

    template <class F> void ExpectLitLinks(std::string const& i_name, F const& i_shader)
    {
        // The same vertex shader outputs serve all lit shaders, whichever of normal, texture
        // coordinate, colour and scalar the fragment shader reads.
        ExpectLinks(i_name, CreateProgramBlueprint(StandardVertexShaderNormalTransform(N | T | C | S), i_shader,
                                                   MaterialAlphaModifier()));
    }

    std::shared_ptr<IGeometryBuffer> FlatQuad(std::array<unsigned char, 4> i_color = {0, 0, 0, 255}, float i_scalar = 0,
                                              V3 i_normal = c_normal)
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        // All five attributes are loaded, so one quad suits any of the shaders.
        buffer->Load(FlatQuadSource(i_normal, i_color, i_scalar), P | N | T | C | S);
        return buffer;
    }

    // Every pixel of a texture the colour of its column: i_columns[column].
    std::shared_ptr<Texture2D> Texture(std::vector<Rgba> const& i_columns)
    {
        // Four bytes per texel, and as many texels along each side as the render target has
        // pixels.
        std::size_t const bytes = c_size * c_size * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        // The column list repeats by the modulo below, so a single entry gives a texture of one
        // colour.
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 0; column < c_size; ++column)
                for (int channel = 0; channel < 4; ++channel)
                    pixels[(row * c_size + column) * 4 + channel] =
                        static_cast<unsigned char>(i_columns[column % i_columns.size()][channel]);
        MemoryImageSource<unsigned char[]> const source(SizePixels(c_size, c_size), false, KnownPixelFormat::RGBA8,
                                                        std::move(pixels), bytes, c_size * 4);
        return Texture2D::Create(mp_device, source, false);
    }

    // Draws the flat quad through the shader's own composition and returns the centre pixel.
    template <class F>
    Rgba Draw(F const& i_shader, typename F::ConfigurationType const& i_configuration,
              std::shared_ptr<IGeometryBuffer> const& i_quad, std::shared_ptr<Texture2D> const& ip_texture = nullptr)
    {
        // Builds a fresh program per call, so no uniform left by an earlier case can influence
        // this one.
        auto const program =
            SingleDrawingProgram<StandardVertexShaderNormalTransform, F, MaterialAlphaModifier>::Create(
                mp_device, CreateProgramBlueprint(StandardVertexShaderNormalTransform(N | T | C | S), i_shader,
                                                  MaterialAlphaModifier()));
        auto const pixels = Render([&] {
            // Declared outside the if, because a binding made inside its block would end there,
            // before the program runs.
            std::unique_ptr<ScopedTextureBinding> binding;
            if (ip_texture)
                binding = std::make_unique<ScopedTextureBinding>(*mp_state, ip_texture->GetInternalTexture());
            // Both matrices are the identity, so the quad's normal and the light directions share
            // one space and can go into the CPU formulas unchanged.
            program->Run(i_quad, {Matrix<float>(), Matrix<float>()}, i_configuration, c_material);
        });
        return pixels[(c_size / 2) * c_size + c_size / 2];
    }
};

TEST_F(LitShadersGLTest, EveryLitShaderLinksForZeroOneAndThreeLights)
{
    // Zero is the case where a shader's list of lights is empty, three the one where it must
    // repeat its per-light code.
    for (int lights : {0, 1, 3}) {
        std::string const n = std::to_string(lights);
        ExpectLitLinks("Phong " + n, PhongFragmentShader(lights));
        ExpectLitLinks("coloured Phong " + n, ColoredPhongFragmentShader(lights));
        ExpectLitLinks("scalar Phong " + n, ScalarPhongFragmentShader(lights));
        ExpectLitLinks("textured Phong " + n, TexturedPhongMaterialFragmentShader(lights));
        ExpectLitLinks("Oren-Nayar " + n, OrenNayarFragmentShader(lights));
        ExpectLitLinks("tooth " + n, ToothFragmentShader(lights));
        for (EnvironmentMapType type :
             {EnvironmentMapType::Black, EnvironmentMapType::LongLat, EnvironmentMapType::CubeMap})
            ExpectLitLinks("metal " + n + " " + std::to_string(int(type)), MetalMaterialFragmentShader(lights, type));
    }
    // This shader takes no number of lights, so it stands outside the loop.
    ExpectLitLinks("textured material", TexturedMaterialFragmentShader());
}

TEST_F(LitShadersGLTest, RendersMatchTheLightingFormulas)
{
    std::vector<Light> const none;
    std::vector<Light> const frontAndBehind = {{c_front, {1.0f, 0.9f, 0.8f}}, {c_behind, {0.5f, 1.0f, 0.7f}}};
    auto const plainQuad = FlatQuad();
    auto const setupNone = LightsOf(none);
    auto const setupTwo = LightsOf(frontAndBehind);
    auto const phongMaterial = MaterialOf<PhongMaterialDescription>();
    V3 const ambient = Rgb(c_phong.ambient), diffuse = Rgb(c_phong.diffuse), specular = Rgb(c_phong.specular);

    struct Case
    {
        char const* name;
        std::function<Rgba()> draw;
        V3 expected;
    };
    // The expected colours are computed while the list is built, but drawing waits for the loop,
    // where SCOPED_TRACE can name the case. The lambdas capture by reference, so the setups and
    // the quad above must outlive the loop.
    std::vector<Case> const cases = {
        {"Phong, ambient only",
         [&] {
             return Draw(PhongFragmentShader(0), {*phongMaterial, *setupNone}, plainQuad);
         },
         ambient},
        {"Phong, a light in front and one behind",
         [&] {
             // Red is 0.1 + 0.8 * 0.3 + 0.28 * 0.2 from the front light plus 0.352 * 0.2 * 0.5
             // from the one behind, 0.4312 in all. The output scale makes that 0.345, a pixel
             // value of about 88.
             return Draw(PhongFragmentShader(2), {*phongMaterial, *setupTwo}, plainQuad);
         },
         CpuPhong(ambient, diffuse, specular, 1.0f, frontAndBehind)},
        {"coloured Phong adds the vertex colour without its alpha",
         [&] {
             // The vertex colour is added to the ambient: 0.1 + 1 = 1.1 in red, which ends up
             // saturated. Weighting it by its alpha of 0.2 would give only 0.3 and a red well
             // below full.
             PhongShaderHelper::ConfigurationType phong = c_phong;
             phong.ambient = Color(0.1f, 0.1f, 0.1f, 1.0f);
             return Draw(ColoredPhongFragmentShader(2), {*MaterialOf<PhongMaterialDescription>(phong), *setupTwo},
                         FlatQuad({255, 0, 0, 51}));
         },
         CpuPhong({1.1f, 0.1f, 0.1f}, diffuse, specular, 1.0f, frontAndBehind)},
        {"scalar Phong samples the ramp at (0.5, 0)",
         [&] {
             // The ramp's colour takes the place of the ambient colour, which is why
             // c_phong.ambient is absent from the expected value.
             auto const material = MaterialOf<ScalarPhongMaterialDescription>();
             material->SetScalarOffset(0.5f);
             material->SetScalarScale(0.5f);
             ScalarPhongFragmentShader::ConfigurationType const configuration(*material, *setupTwo);
             // Columns 3 and 4 are alike because in a ramp eight texels wide 0.5 falls on the
             // border between them. Black before and white after expose a lookup that is off to
             // either side.
             auto const ramp = Texture({{0, 0, 0, 255},
                                        {0, 0, 0, 255},
                                        {0, 0, 0, 255},
                                        {40, 60, 20, 255},
                                        {40, 60, 20, 255},
                                        {255, 255, 255, 255},
                                        {255, 255, 255, 255},
                                        {255, 255, 255, 255}});
             return Draw(ScalarPhongFragmentShader(2), configuration, FlatQuad({0, 0, 0, 255}, 0.5f), ramp);
         },
         CpuPhong({40 / 255.0f, 60 / 255.0f, 20 / 255.0f}, diffuse, specular, 1.0f, frontAndBehind)},
        {"textured Phong, RGB",
         [&] {
             // The texel replaces the diffuse colour: 51, 102 and 153 over 255 are 0.2, 0.4 and
             // 0.6.
             TexturedPhongMaterialFragmentShader::ConfigurationType const configuration(
                 *MaterialOf<TexturedPhongMaterialDescription>(), *setupTwo);
             return Draw(TexturedPhongMaterialFragmentShader(2), configuration, plainQuad,
                         Texture({{51, 102, 153, 255}}));
         },
         CpuPhong(ambient, {0.2f, 0.4f, 0.6f}, specular, 1.0f, frontAndBehind)},
        {"textured Phong, grey",
         [&] {
             TexturedPhongMaterialFragmentShader::ConfigurationType configuration(
                 *MaterialOf<TexturedPhongMaterialDescription>(), *setupTwo);
             // The red channel now serves for all three, so 102 and 153 in the same texture must
             // have no effect. The flag is set on the configuration after it is built from the
             // material.
             configuration.sourceIsGrayScale = true;
             return Draw(TexturedPhongMaterialFragmentShader(2), configuration, plainQuad,
                         Texture({{51, 102, 153, 255}}));
         },
         CpuPhong(ambient, {0.2f, 0.2f, 0.2f}, specular, 1.0f, frontAndBehind)},
        {"metal without environment",
         [&] {
             // With the black environment nothing is reflected, and the result is that of plain
             // Phong.
             MetalMaterialFragmentShader::ConfigurationType const configuration(*MaterialOf<MetalMaterialDescription>(),
                                                                                *setupTwo);
             return Draw(MetalMaterialFragmentShader(2, EnvironmentMapType::Black), configuration, plainQuad);
         },
         CpuPhong(ambient, diffuse, specular, 1.0f, frontAndBehind)},
        {"Oren-Nayar",
         [&] {
             // Built from the lights alone; roughness and colours are set on the configuration
             // directly.
             OrenNayarFragmentShader::ConfigurationType configuration(*setupTwo);
             configuration.squaredSigma = 0.15f;
             configuration.ambient = Color(0.05f, 0.1f, 0.15f, 1.0f);
             configuration.diffuse = Color(0.6f, 0.5f, 0.4f, 1.0f);
             return Draw(OrenNayarFragmentShader(2), configuration, plainQuad);
         },
         [&] {
             // Only the front light counts: red is 0.05 + 0.77625 * 0.6 = 0.51575, and the light
             // behind is clamped to 0.
             V3 result{0.05f, 0.1f, 0.15f};
             for (Light const& light : frontAndBehind)
                 result = result + CpuOrenNayar(light.direction, Normalized(c_normal), {0, 0, 1}, 0.15f) *
                                       (V3{0.6f, 0.5f, 0.4f} * light.color);
             return result;
         }()},
        {"tooth",
         [&] {
             auto const tooth = ToothMaterialDescription::Create();
             tooth->SetColor(Color(1.0f, 0.8f, 0.6f, 1.0f));
             return Draw(ToothFragmentShader(2), {*tooth, *setupTwo}, plainQuad);
         },
         [&] {
             // The material's one colour feeds two terms: 0.6 of it is the diffuse colour and 0.35
             // of it the ambient. The specular is a fixed grey of 0.1 with exponent 16.
             V3 const d{0.6f, 0.48f, 0.36f};
             V3 result = CpuPhong({0.35f, 0.28f, 0.21f}, d, {0.1f, 0.1f, 0.1f}, 16.0f, frontAndBehind);
             // An extra term grows as the light grazes the surface: 0.4 * (1 - 0.8) = 0.08 for the
             // front light. Because of the absolute value the light behind adds too, 0.4 * (1 -
             // 0.28) = 0.288.
             for (Light const& light : frontAndBehind)
                 result = result +
                          (0.4f * (1.0f - std::abs(Dot(light.direction, Normalized(c_normal))))) * (d * light.color);
             return result;
         }()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Rgba const pixel = c.draw();
        // The modifier scales the colour by the output scale and writes the opacity as alpha.
        float const expected[] = {c.expected.x, c.expected.y, c.expected.z};
        for (int channel = 0; channel < 3; ++channel) {
            float const value = std::min(1.0f, std::max(0.0f, expected[channel] * c_material.outputScale));
            // The margin of 1.5 steps leaves room for rounding to 8 bits and for small differences
            // in shader arithmetic.
            EXPECT_LE(std::abs(float(pixel[channel]) - 255.0f * value), 1.5f) << "channel " << channel;
        }
        // An opacity of 0.5 is 127.5, which may be stored as 127 or 128; both pass.
        EXPECT_LE(std::abs(float(pixel[3]) - 255.0f * c_material.opacity), 1.0f);
    }
}

// Rgba of a colour scaled by the output scale and clamped, with the opacity as alpha.
void ExpectPixel(V3 i_color, float i_output_scale, float i_opacity, Rgba const& i_pixel)
{
    float const expected[] = {i_color.x, i_color.y, i_color.z};
    for (int channel = 0; channel < 3; ++channel) {
        // Clamped because an 8-bit target cannot hold more than 1, and the sums here may exceed
        // it.
        float const value = std::min(1.0f, std::max(0.0f, expected[channel] * i_output_scale));
        EXPECT_LE(std::abs(float(i_pixel[channel]) - 255.0f * value), 1.5f) << "channel " << channel;
    }
    EXPECT_LE(std::abs(float(i_pixel[3]) - 255.0f * i_opacity), 1.0f);
}

// Has the same opacity and output scale as c_material, but set on the description, since the
// drawing program takes materials rather than configurations. The calls to ExpectPixel repeat both
// as literals.
std::shared_ptr<ColoredPhongMaterialDescription> ColoredMaterial()
{
    auto material = MaterialOf<ColoredPhongMaterialDescription>();
    material->SetOpacity(0.5f);
    material->SetOutputScale(0.8f);
    return material;
}

TEST_F(LitShadersGLTest, ColoredPhongProgramNamesAndRefusals)
{
    // The number of lights is part of the signature, so programs for different counts have
    // different names.
    EXPECT_EQ("ColoredPhong,Lights=0", ColoredPhongDrawingProgram::GetProgramSignature(0));
    EXPECT_EQ("ColoredPhong,Lights=12", ColoredPhongDrawingProgram::GetProgramSignature(12));
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { ColoredPhongDrawingProgram::Create(nullptr, 1); }));

    auto const program = ColoredPhongDrawingProgram::Create(mp_device, 2);
    EXPECT_EQ("ColoredPhong,Lights=2", program->GetSignature());
    // Scalar, textured and metal descriptions are accepted besides the two obvious ones; plaster
    // is the counterexample.
    EXPECT_TRUE(program->HandlesMaterial(*PhongMaterialDescription::Create()));
    EXPECT_TRUE(program->HandlesMaterial(*ColoredPhongMaterialDescription::Create()));
    EXPECT_TRUE(program->HandlesMaterial(*ScalarPhongMaterialDescription::Create()));
    EXPECT_TRUE(program->HandlesMaterial(*TexturedPhongMaterialDescription::Create()));
    EXPECT_TRUE(program->HandlesMaterial(*MetalMaterialDescription::Create()));
    EXPECT_FALSE(program->HandlesMaterial(*PlasterMaterialDescription::Create()));

    auto const resources = ResourceLibrary::Create(mp_device);
    auto const quad = FlatQuad();
    // A program made for two lights refuses fewer as well as more; the count must match exactly.
    for (int lights : {1, 3})
        EXPECT_EQ("program does not handle the specified lighting setup", MessageOf<std::domain_error>([&] {
                      program->Run(quad, resources, *ColoredMaterial(),
                                   *LightsOf(std::vector<Light>(std::size_t(lights), {c_front, {1, 1, 1}})));
                  }));
}

TEST_F(LitShadersGLTest, ColoredPhongProgramLightsThroughTheInverseTranspose)
{
    auto const program = ColoredPhongDrawingProgram::Create(mp_device, 1);
    auto const resources = ResourceLibrary::Create(mp_device);
    auto const material = ColoredMaterial();
    // The light comes from the side, so the tilt of the normal matters: against the stretched
    // normal the cosine is about 0.73, and against the inverted one it is negative.
    std::vector<Light> const sideLight = {{Normalized({1.0f, 0.0f, 0.5f}), {1.0f, 1.0f, 1.0f}}};
    auto const lights = LightsOf(sideLight);
    // The vertex colour's alpha must not matter.
    auto const quad = FlatQuad({255, 0, 0, 51});
    // The vertex colour is added to the ambient, as in the shader's own test.
    V3 const base = Rgb(c_phong.ambient) + V3{1.0f, 0.0f, 0.0f};
    V3 const diffuse = Rgb(c_phong.diffuse), specular = Rgb(c_phong.specular);

    // normal is the eye-space normal expected after the world transform and any inversion;
    // CpuPhong normalises it.
    struct Case
    {
        char const* name;
        bool inverted;
        V3 normal;
    };
    // Stretching x by 2 turns the normal (0.6, 0, 0.8) towards z: (0.3, 0, 0.8) before normalising.
    Case const cases[] = {{"stretched", false, {0.3f, 0.0f, 0.8f}},
                          {"stretched, inverted", true, {-0.3f, 0.0f, -0.8f}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // World matrix and inversion are state of the device that Run picks up, so they are set
        // before each draw and reset after it. The clipped draw below relies on finding the
        // identity.
        mp_device->SetWorld(Matrix<float>::Scale(2.0f, 1.0f, 1.0f));
        mp_device->SetInvertedNormals(c.inverted);
        auto const pixels = Render([&] { program->Run(quad, resources, *material, *lights); });
        mp_device->SetInvertedNormals(false);
        mp_device->SetWorld(Matrix<float>());
        ExpectPixel(CpuPhong(base, diffuse, specular, 1.0f, sideLight, c.normal), 0.8f, 0.5f,
                    pixels[(c_size / 2) * c_size + c_size / 2]);
    }

    // The clipped variant keeps the positive side of its plane only.
    Plane<float> const rightHalf(1.0f, 0.0f, 0.0f, 0.0f);
    // The plane keeps x >= 0, which is the right half of the viewport. With the world matrix back
    // to the identity, the quad's own normal applies again.
    auto const pixels = Render([&] { program->Run(quad, rightHalf, resources, *material, *lights); });
    for (unsigned long row = 0; row < c_size; ++row)
        for (unsigned long column = 0; column < c_size; ++column) {
            Rgba const& pixel = pixels[row * c_size + column];
            // Clipped pixels must still have the cleared value, alpha included, so nothing may be
            // written there.
            if (column < c_size / 2)
                EXPECT_EQ((Rgba{0, 0, 0, 0}), pixel) << "column " << column;
            else
                ExpectPixel(CpuPhong(base, diffuse, specular, 1.0f, sideLight), 0.8f, 0.5f, pixel);
        }
}

TEST_F(LitShadersGLTest, TexturedMaterialIsUnlit)
{
    // No modifier is composed in, because this shader takes opacity and output scale in its own
    // configuration.
    auto const program = SingleDrawingProgram<StandardVertexShader, TexturedMaterialFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(StandardVertexShader(T), TexturedMaterialFragmentShader()));
    auto const texture = Texture({{100, 50, 200, 10}});
    auto const quad = FlatQuad();
    auto const pixels = Render([&] {
        // The binding is local to the lambda and so lasts until the draw is done.
        ScopedTextureBinding const binding(*mp_state, texture->GetInternalTexture());
        program->Run(quad, Matrix<float>(), {c_material, 0, false}, NoConfiguration());
    });
    // The texel times 0.8 gives 80, 40 and 160. Alpha is the opacity, 127.5 rounded up to 128, and
    // the texel's own alpha of 10 is ignored.
    for (Rgba const& pixel : pixels)
        EXPECT_EQ((Rgba{80, 40, 160, 128}), pixel);
}

} // namespace
