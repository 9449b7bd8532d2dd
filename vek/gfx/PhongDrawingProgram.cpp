/*
 * Draws any Phong-based material with a program pair built for a fixed number of lights, leaving
 * the base class to hold the signature and to call the function that builds the pair.
 */
#include "vek/gfx/PhongDrawingProgram.h"

#include "vek/gfx/Internal/MaterialProgramPair.h"
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

namespace vek {

namespace {

using PhongValues = LitMaterialValues<shaders::PhongFragmentShader, PhongBasedMaterialDescription>;
using PhongPair = MaterialProgramPairOf<PhongValues, MatrixDevice::Resources>;

} // namespace

std::shared_ptr<PhongDrawingProgram> PhongDrawingProgram::Create(std::shared_ptr<Device> ip_device,
                                                                 std::size_t i_num_lights)
{
    return std::make_shared<PhongDrawingProgram>(std::move(ip_device), i_num_lights);
}

std::string PhongDrawingProgram::GetProgramSignature(std::size_t i_num_lights)
{
    // Two lights give "Phong,Lights=2".
    return "Phong,Lights=" + std::to_string(i_num_lights);
}

PhongDrawingProgram::PhongDrawingProgram(std::shared_ptr<Device> ip_device, std::size_t i_num_lights)
    : PairedMaterialDrawingProgram(
          std::move(ip_device), GetProgramSignature(i_num_lights), i_num_lights,
          [i_num_lights](std::shared_ptr<Device> const& ip_checked) {
              // Builds with the device the base class passes in, because the constructor's own
              // pointer has been moved away.
              return PhongPair::Create(ip_checked, PhongValues::CreateBlueprint(VertexAttribute::Normal, i_num_lights));
          })
{
}

bool PhongDrawingProgram::HandlesMaterial(MaterialDescription const& i_material) const
{
    // The cast also succeeds for derived classes, so a metal material is accepted here whatever
    // its environment map, and is treated as a plain Phong one.
    return dynamic_cast<PhongBasedMaterialDescription const*>(&i_material) != nullptr;
}

} // namespace vek
