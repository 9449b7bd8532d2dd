/*
 * Supplies a minimal material and the program that draws it, for tests that need predictable
 * pixels. The material computes a premultiplied colour from its own colour and the inherited
 * opacity. The program passes that colour, with a matrix read from the device, to a
 * constant-colour program that does the drawing. Register must be called on a resource library
 * before that library can find the program for the material.
 */
#pragma once

#include "vek/gfx/Color.h"
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/SimpleDrawingProgramFactory.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include <memory>
#include <string>

namespace VekGfxTests {

// A material of one flat colour whose opacity is the material's; lights play no part.
class FlatColorMaterial : public vek::MaterialDescription
{
public:
    FlatColorMaterial(float i_red, float i_green, float i_blue, float i_opacity) : m_color(i_red, i_green, i_blue, 1.0f)
    {
        // The opacity is kept in the base class. The alpha of 1 stored in m_color is never read,
        // so a later change of opacity shows in the next output.
        SetOpacity(i_opacity);
    }
    std::string GetMaterialName() const override { return "FlatColor"; }

    // What the program writes: the colour premultiplied by the opacity.
    vek::Color GetOutput() const
    {
        // A colour of (1, 0.5, 0) with opacity 0.5 gives (0.5, 0.25, 0, 0.5).
        float const alpha = GetOpacity();
        return vek::Color(m_color.red * alpha, m_color.green * alpha, m_color.blue * alpha, alpha);
    }

private:
    vek::Color m_color;
};

// Draws a FlatColorMaterial with the device's world and view-projection, so that its depths are those of the
// engine's other programs.
class FlatColorProgram : public vek::MaterialDrawingProgram
{
public:
    // The device pointer is copied, not moved, into the base because the constant program needs it
    // as well.
    explicit FlatColorProgram(std::shared_ptr<vek::Device> ip_device)
        : MaterialDrawingProgram(ip_device, "FlatColor"), mp_constant(vek::ConstantDrawingProgram::Create(ip_device))
    {
    }

    bool HandlesMaterial(vek::MaterialDescription const& i_material) const override
    {
        // Accepting only this type, or one derived from it, is what makes the static_cast in
        // Output valid.
        return dynamic_cast<FlatColorMaterial const*>(&i_material) != nullptr;
    }
    bool HandlesLightingSetup(vek::LightingSetupDescription const&) const override { return true; }

    // Registers the program for FlatColorMaterial in the library's program library.
    static void Register(vek::ResourceLibrary& io_resources)
    {
        using Factory = vek::SimpleDrawingProgramFactory<FlatColorMaterial, FlatColorProgram>;
        // The second function returns the same string for every material, because colour and
        // opacity are passed on each run and one program suits them all.
        io_resources.GetPrograms().RegisterDrawingProgramFactory(std::make_unique<Factory>(
            io_resources.GetDevice(),
            [](std::shared_ptr<vek::Device> ip_device, FlatColorMaterial const&, vek::LightingSetupDescription const&) {
                return std::make_shared<FlatColorProgram>(std::move(ip_device));
            },
            [](FlatColorMaterial const&, vek::LightingSetupDescription const&) { return std::string("FlatColor"); }));
    }

protected:
    void CheckedRun(std::shared_ptr<vek::IGeometryBuffer> ip_geometry, std::shared_ptr<vek::ResourceLibrary>,
                    vek::MaterialDescription const& i_material, vek::LightingSetupDescription const&) override
    {
        mp_constant->Run(ip_geometry, ModelViewProjection(), Output(i_material));
    }
    void CheckedRunClipped(std::shared_ptr<vek::IGeometryBuffer> ip_geometry, vek::Plane<float> const& i_plane,
                           std::shared_ptr<vek::ResourceLibrary>, vek::MaterialDescription const& i_material,
                           vek::LightingSetupDescription const&) override
    {
        // Same matrix and colour as the unclipped run; only the plane is added.
        mp_constant->Run(ip_geometry, i_plane, ModelViewProjection(), Output(i_material));
    }

private:
    vek::Matrix<float> ModelViewProjection() const
    {
        vek::Device const& device = *GetDevice();
        // The order of the product matters. Both matrices are read on each run, so changes made on
        // the device between runs take effect.
        return device.GetViewProjection() * device.GetWorld();
    }
    static vek::Color Output(vek::MaterialDescription const& i_material)
    {
        return static_cast<FlatColorMaterial const&>(i_material).GetOutput();
    }

    std::shared_ptr<vek::ConstantDrawingProgram> mp_constant;
};

} // namespace VekGfxTests
