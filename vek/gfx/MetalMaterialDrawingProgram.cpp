/*
 * Draws metal materials with a program pair built for one kind of environment map and one light
 * count. The constructor puts both into the signature and gives the base class a function that
 * builds the pair from a matching blueprint. For a draw, MetalValues::Run gathers the vertex,
 * fragment and alpha settings, binds the map's texture if it has one, and calls the draw while the
 * texture is bound.
 */
#include "vek/gfx/MetalMaterialDrawingProgram.h"

#include "vek/gfx/CubeMap.h"
#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/NormalTransformConfiguration.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MetalMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/Texture2D.h"

#include <stdexcept>

namespace vek {

namespace {

// A null result stands for a black map and tells the caller that there is nothing to bind. A type
// outside the enumeration matches no case and reaches the throw at the end.
std::shared_ptr<ITexture> GetTexture(ResourceLibrary const& i_resources, EnvironmentMap const& i_map)
{
    switch (i_map.GetType()) {
    case EnvironmentMapType::CubeMap:
        return i_resources.GetCubeMaps().FindOrCreate(i_map.GetCubeMapSource());
    case EnvironmentMapType::LongLat:
        return i_resources.Get2DTextures().FindOrCreate(Texture2DReferenceBase<true>(i_map.GetImageSource(), true));
    case EnvironmentMapType::Black:
        return nullptr;
    }
    throw std::runtime_error("unexpected EnvironmentMapType");
}

struct MetalValues : LitMaterialValues<shaders::MetalMaterialFragmentShader, MetalMaterialDescription>
{
    // Binds the environment map, unless black, for the span of the draw.
    template <class Draw>
    static void Run(std::shared_ptr<Device> const& ip_device, ResourceLibrary const& i_resources,
                    MaterialDescription const& i_material, LightingSetupDescription const& i_lighting, Draw&& i_draw)
    {
        // This cast makes no test at run time. It relies on HandlesMaterial having accepted the
        // material, which the public Run of the base class checks before it draws.
        auto const& material = static_cast<MetalMaterialDescription const&>(i_material);
        Vertex::ConfigurationType const vertex = NormalTransformConfiguration(*ip_device);
        Fragment::ConfigurationType fragment(material, i_lighting);
        Modifier::ConfigurationType const alpha(i_material);
        // The reflection is turned back into world space: back faces flip their normals, not the view, so the
        // inverse is that of the view's own normal matrix.
        Matrix<float> viewNormals = ip_device->GetViewNormals();
        // With the flag set, the matrix already carries a factor of -1, and a second one cancels
        // it: -1 * -N = N. Left in, it would survive the inverse and point the reflection of back
        // faces the opposite way.
        if (ip_device->GetInvertedNormals())
            viewNormals = Matrix<float>::Scale(-1.0f) * viewNormals;
        fragment.viewInverse = viewNormals.GetInverse();

        std::shared_ptr<ITexture> const texture = GetTexture(i_resources, material.GetEnvironmentMap());
        if (!texture) {
            i_draw(vertex, fragment, alpha);
            return;
        }
        // The texture unit is known only once the texture is bound, so the fragment settings are
        // completed after this line. The binding has to stay in scope until the draw returns.
        ScopedTextureBinding const binding(*ip_device->GetContextState(), texture->GetInternalTexture());
        fragment.environmentMapUnit = binding.GetStage();
        i_draw(vertex, fragment, alpha);
    }
};

using MetalPair = MaterialProgramPairOf<MetalValues, MatrixDevice::Geometry>;

// Map kind and light count are fixed in the shaders here, so another combination needs another
// program.
MetalPair::Blueprint MetalBlueprint(EnvironmentMapType i_type, std::size_t i_num_lights)
{
    return shaders::CreateProgramBlueprint(MetalValues::Vertex(VertexAttribute::Normal),
                                           MetalValues::Fragment(static_cast<int>(i_num_lights), i_type),
                                           MetalValues::Modifier());
}

} // namespace

std::shared_ptr<MetalMaterialDrawingProgram> MetalMaterialDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                                 EnvironmentMapType i_type,
                                                                                 std::size_t i_num_lights)
{
    return std::make_shared<MetalMaterialDrawingProgram>(std::move(ip_device), i_type, i_num_lights);
}

std::string MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType i_type, std::size_t i_num_lights)
{
    std::string environment;
    switch (i_type) {
    case EnvironmentMapType::Black:
        environment = ",Env=Black";
        break;
    case EnvironmentMapType::LongLat:
        environment = ",Env=LongLat";
        break;
    case EnvironmentMapType::CubeMap:
        environment = ",Env=CubeMap";
        break;
    // The constructor calls this function for a base class argument, so a bad type throws before
    // the base class is built.
    default:
        throw std::runtime_error("unexpected EnvironmentMapType");
    }
    // A cube map with 2 lights gives "Metal,Env=CubeMap,Lights=2".
    return "Metal" + environment + ",Lights=" + std::to_string(i_num_lights);
}

MetalMaterialDrawingProgram::MetalMaterialDrawingProgram(std::shared_ptr<Device> ip_device, EnvironmentMapType i_type,
                                                         std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_type, i_num_lights), i_num_lights,
                                   [i_type, i_num_lights](std::shared_ptr<Device> const& ip_checked) {
                                       // Uses captured copies of the parameters and not m_type,
                                       // which is initialised after the base class that receives
                                       // this function.
                                       return MetalPair::Create(ip_checked, MetalBlueprint(i_type, i_num_lights));
                                   }),
      m_type(i_type)
{
}

bool MetalMaterialDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // Null for a material that is not metal, such as a plain Phong one. The map's kind is read at
    // each call, so a material whose map has since changed kind is refused.
    auto const* metal = dynamic_cast<MetalMaterialDescription const*>(&i_material);
    return metal != nullptr && metal->GetEnvironmentMap().GetType() == m_type;
}

} // namespace vek
