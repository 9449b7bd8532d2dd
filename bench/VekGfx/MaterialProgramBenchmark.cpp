/*
 * Measures the CPU cost of running a material program again with nothing changed, for Phong, metal
 * and textured materials. The GL side is a fake and the geometry draws nothing, so what remains is
 * the program's own matrix, texture and uniform work. PlainRun does a hand-written form of that
 * work on copies of the same matrices, and both are timed in batches within each iteration. The
 * device's matrices must be set before PlainRun copies them, and the engine's first run comes
 * before the timing.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/MetalMaterialDrawingProgram.h"
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedMaterialDrawingProgram.h"
#include "vek/math3d/Matrix.h"

#include "testsupport/gl/FakeGL.h"
#include "vek/gfx/tests/StubGeometryBuffer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// Runs between two clock readings, enough to make the cost of reading the clock negligible.
constexpr int kMaterialProgramBatch = 1000;

void MaterialProgramReport(benchmark::State& io_state, double i_engine, double i_plain, double i_runs)
{
    io_state.counters["engine_ns"] = i_engine * 1e9 / i_runs;
    io_state.counters["plain_ns"] = i_plain * 1e9 / i_runs;
    io_state.counters["ratio"] = i_plain > 0 ? i_engine / i_plain : 0.0;
}

// A geometry buffer of the device whose draw costs nothing, so that a run measures the program alone.
class FreeGeometry : public VekGfxTests::StubGeometryBuffer
{
public:
    explicit FreeGeometry(std::shared_ptr<Device> ip_device) : mp_device(std::move(ip_device)) {}
    std::shared_ptr<Device> GetDevice() const override { return mp_device; }

protected:
    // Forces pending writes out to memory, so the compiler can't drop the work before the draw
    // although nothing is drawn.
    void Send(Flags<VertexAttribute>) const override { benchmark::ClobberMemory(); }

private:
    std::shared_ptr<Device> mp_device;
};

std::shared_ptr<IImageSource> OnePixelImage()
{
    // make_unique zeroes the four bytes, so the single RGBA8 pixel is defined. The last two
    // arguments are the size in bytes and the stride, equal for a single row.
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGBA8,
                                                                std::make_unique<unsigned char[]>(4), 4, 4);
}

using Mat4 = float[16];

// Column-major r = a × b.
void Multiply(Mat4 const& a, Mat4 const& b, Mat4& r)
{
    // Element (row, column) sits at column * 4 + row. The result is written while a and b are
    // still being read, so r must be neither of them.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            r[column * 4 + row] = sum;
        }
}

// The transpose of the inverse of the upper 3 × 3 part, by cofactors, in a 4 × 4 without translation.
bool NormalTransform(Mat4 const& m, Mat4& r)
{
    auto at = [&](int row, int column) { return m[column * 4 + row]; };
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Taking the next two rows and columns in a circle builds the sign into the cofactor,
            // with no separate factor of -1. Row 0, column 1 gives at(1, 2) * at(2, 0) - at(1, 0)
            // * at(2, 2).
            int const r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    float const determinant = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    // A singular matrix has no inverse; r is then left untouched.
    if (determinant == 0)
        return false;
    std::memset(r, 0, sizeof(Mat4));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r[column * 4 + row] = cofactor[row][column] / determinant;
    r[15] = 1;
    return true;
}

// The plain form of one steady-state run: the two products and the normal transform (and, for the metal
// program, the inverse of the view normals), a map lookup of the texture, the bound texture compared with the
// wanted one, and the uniform values compared with the last loaded copy.
struct PlainRun
{
    Mat4 viewProjection;
    Mat4 viewNormals;
    Mat4 world;
    std::unordered_map<IImageSource const*, unsigned> textures;
    IImageSource const* p_source = nullptr;
    unsigned boundTexture = 0;
    // Laid out as wanted is below: the full product at 0, the normals at 16 and the inverse view
    // at 32. The last 16 floats stay zero.
    float loaded[64] = {};

    void operator()(bool i_normals, bool i_inverse_view)
    {
        // Zeroed in full because memcmp looks at all 64 floats, including the parts that a
        // material leaves out.
        float wanted[64] = {};
        Multiply(viewProjection, world, *reinterpret_cast<Mat4*>(wanted));
        if (i_normals) {
            Mat4 normals;
            NormalTransform(world, normals);
            Multiply(viewNormals, normals, *reinterpret_cast<Mat4*>(wanted + 16));
        }
        if (i_inverse_view)
            NormalTransform(viewNormals, *reinterpret_cast<Mat4*>(wanted + 32));
        if (p_source) {
            // The result is used without a check, so a p_source that is set must have an entry in
            // textures.
            unsigned const texture = textures.find(p_source)->second;
            if (texture != boundTexture)
                boundTexture = texture;
        }
        benchmark::DoNotOptimize(wanted);
        // With unchanged matrices only the first call copies; later ones pay for the comparison
        // alone, which is the steady state to be measured.
        if (std::memcmp(loaded, wanted, sizeof(wanted)) != 0)
            std::memcpy(loaded, wanted, sizeof(wanted));
        benchmark::ClobberMemory();
    }
};

enum class Kind
{
    Phong,
    MetalLongLat,
    Textured
};

// Steady-state runs of one material program on a FakeGL device against the plain form of the same work.
void BM_MaterialProgramRun(benchmark::State& io_state, Kind i_kind)
{
    TestGL::FakeGL gl;
    auto const device = Device::Create(std::make_unique<TestGL::FakeDeviceContext>(gl, GLVersion(3, 2, false)));
    ScopedContextUser const user(device->GetContext());
    auto const resources = ResourceLibrary::Create(device);
    auto const geometry = std::make_shared<FreeGeometry>(device);
    auto const lights = LightingSetupDescription::Create();
    lights->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.0f, 0.0f, 1.0f)));
    // The uneven scale makes the normal transform differ from the world matrix. Its determinant is
    // 24, as the rotation adds a factor of 1, so NormalTransform takes its full path.
    Matrix<float> const world =
        Matrix<float>::Rotate(Vector<float, 3>(0.0f, 1.0f, 0.0f), 0.5f) * Matrix<float>::Scale(2.0f, 3.0f, 4.0f);
    device->SetWorld(world);
    device->SetView(Matrix<float>::Rotate(Vector<float, 3>(1.0f, 0.0f, 0.0f), 0.25f));

    auto const image = OnePixelImage();
    std::shared_ptr<MaterialDrawingProgram> program;
    std::shared_ptr<MaterialDescription> material;
    switch (i_kind) {
    case Kind::Phong:
        program = PhongDrawingProgram::Create(device, 1);
        material = PhongMaterialDescription::Create();
        break;
    case Kind::MetalLongLat: {
        program = MetalMaterialDrawingProgram::Create(device, EnvironmentMapType::LongLat, 1);
        auto metal = MetalMaterialDescription::Create();
        metal->SetEnvironmentMap(EnvironmentMap(image));
        material = metal;
        break;
    }
    case Kind::Textured: {
        program = TexturedMaterialDrawingProgram::Create(device);
        auto textured = TexturedMaterialDescription::Create();
        textured->SetTexture(Texture2DReferenceBase<true>(image, false));
        material = textured;
        break;
    }
    }
    // The first run does the one-time work, and its calls are then cleared so that
    // gl_calls_per_run counts only the loop.
    program->Run(geometry, resources, *material, *lights);
    gl.ClearCalls();

    PlainRun plain;
    std::memcpy(plain.viewProjection, device->GetViewProjection().GetAsPtr(), sizeof(Mat4));
    std::memcpy(plain.viewNormals, device->GetViewNormals().GetAsPtr(), sizeof(Mat4));
    std::memcpy(plain.world, world.GetAsPtr(), sizeof(Mat4));
    if (i_kind != Kind::Phong) {
        plain.p_source = image.get();
        // Only compared with boundTexture, which starts at 0, so a nonzero number is enough to
        // stand for a texture.
        plain.textures.emplace(image.get(), 7u);
    }
    // These flags give the plain side the work of its material: normals for Phong and metal, the
    // inverse view for metal alone.
    bool const normals = i_kind != Kind::Textured;
    bool const inverseView = i_kind == Kind::MetalLongLat;

    double engine = 0, plainTime = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        for (int i = 0; i < kMaterialProgramBatch; ++i)
            program->Run(geometry, resources, *material, *lights);
        auto const middle = Clock::now();
        for (int i = 0; i < kMaterialProgramBatch; ++i)
            plain(normals, inverseView);
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plainTime += std::chrono::duration<double>(end - middle).count();
    }
    MaterialProgramReport(io_state, engine, plainTime, double(io_state.iterations()) * kMaterialProgramBatch);
    // The record is not cleared inside the loop, so it is divided by all engine runs: 3,000 calls
    // in one iteration would be 3 per run.
    io_state.counters["gl_calls_per_run"] =
        double(gl.GetCalls().size()) / (double(io_state.iterations()) * kMaterialProgramBatch);
}
BENCHMARK_CAPTURE(BM_MaterialProgramRun, Phong, Kind::Phong);
BENCHMARK_CAPTURE(BM_MaterialProgramRun, MetalLongLat, Kind::MetalLongLat);
BENCHMARK_CAPTURE(BM_MaterialProgramRun, Textured, Kind::Textured);

} // namespace
