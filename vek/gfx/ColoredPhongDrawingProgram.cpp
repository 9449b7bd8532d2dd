/*
 * Sets up Phong lighting for vertex-coloured surfaces by giving PairedMaterialDrawingProgram a
 * signature, a light count and a factory for the program pair. Beyond that, the class only decides
 * which materials it accepts.
 */
#include "vek/gfx/ColoredPhongDrawingProgram.h"

#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/shaders/ColoredPhongFragmentShader.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

namespace vek {

namespace {

using ColoredPhongValues = LitMaterialValues<shaders::ColoredPhongFragmentShader, PhongBasedMaterialDescription>;
using ColoredPhongPair = MaterialProgramPairOf<ColoredPhongValues, MatrixDevice::Resources>;

} // namespace

std::shared_ptr<ColoredPhongDrawingProgram> ColoredPhongDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                               std::size_t i_num_lights)
{
    return std::make_shared<ColoredPhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string ColoredPhongDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    // The light count belongs in the signature because the shaders are built for it: three lights
    // give "ColoredPhong,Lights=3", and another count must not share that string.
    return "ColoredPhong,Lights=" + std::to_string(i_num_lights);
}

ColoredPhongDrawingProgram::ColoredPhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(std::move(ip_device), GetProgramSignature(i_num_lights), i_num_lights,
                                   [i_num_lights](std::shared_ptr<Device> const& ip_checked) {
                                       // Uses the device the base passes in, as ip_device has been
                                       // moved away. Normals are requested for the lighting,
                                       // vertex colours for the ambient term.
                                       return ColoredPhongPair::Create(
                                           ip_checked,
                                           ColoredPhongValues::CreateBlueprint(
                                               VertexAttribute::Normal | VertexAttribute::VertexColor, i_num_lights));
                                   })
{
}

bool ColoredPhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // The pointer form of dynamic_cast gives null for other materials instead of throwing, and it
    // accepts classes derived from the Phong base.
    return dynamic_cast<PhongBasedMaterialDescription const*>(&i_material) != nullptr;
}

} // namespace vek
