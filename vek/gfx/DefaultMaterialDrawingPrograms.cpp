/*
 * Connects each built-in material description to the drawing program that renders it, by
 * registering one factory per pair with a DrawingProgramLibrary. A factory gets two functions: one
 * creates the program, the other returns the signature that identifies it. Both work from the
 * material description and the lighting setup, and must use the same inputs so that a signature
 * matches the program created for it. Most programs here vary only with the number of light
 * sources; the metal and the textured ones differ.
 */
#include "vek/gfx/DefaultMaterialDrawingPrograms.h"

#include "vek/gfx/ColoredPhongDrawingProgram.h"
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/EdgeHighlightedPhongDrawingProgram.h"
#include "vek/gfx/EdgeHighlightedPhongMaterialDescription.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/MetalMaterialDrawingProgram.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/PlasterMaterialDrawingProgram.h"
#include "vek/gfx/ScalarPhongDrawingProgram.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/SimpleDrawingProgramFactory.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedMaterialDrawingProgram.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDrawingProgram.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/ToothMaterialDrawingProgram.h"

#include <stdexcept>

namespace vek {

namespace {

// Description and Program cannot be deduced, because the function parameters use types nested in
// the factory; callers name both explicitly, and their lambdas then convert to those function
// types.
template <class Description, class Program>
void Register(std::shared_ptr<Device> const& ip_device, DrawingProgramLibrary& io_library,
              typename SimpleDrawingProgramFactory<Description, Program>::CreateFunction i_create,
              typename SimpleDrawingProgramFactory<Description, Program>::SignatureFunction i_signature)
{
    // The factory is passed as a unique_ptr, so ownership goes to the library.
    io_library.RegisterDrawingProgramFactory(std::make_unique<SimpleDrawingProgramFactory<Description, Program>>(
        ip_device, std::move(i_create), std::move(i_signature)));
}

} // namespace

// The library asks the last registered factory first, so the order matters: the generic Phong factory comes
// first, so that it only gets the Phong-based materials no more specific factory takes.
void DefaultMaterialDrawingPrograms::RegisterFactories(std::shared_ptr<Device> const& ip_device,
                                                       DrawingProgramLibrary& io_library)
{
    // Checked before the first registration, so a null device leaves the library as it was.
    if (!ip_device)
        throw std::invalid_argument("ip_device cannot be null");
    // Like the lambdas below, these capture nothing: the device arrives as a parameter at creation
    // time, so they hold no reference to this function's arguments after it returns.
    Register<PhongBasedMaterialDescription, PhongDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, PhongBasedMaterialDescription const&,
           LightingSetupDescription const& i_lighting) {
            // The material itself is ignored, so materials of this kind with different settings
            // ask for the same program under the same lighting setup.
            return PhongDrawingProgram::Create(std::move(ip_factory_device), i_lighting.GetNumberOfLightsources());
        },
        [](PhongBasedMaterialDescription const&, LightingSetupDescription const& i_lighting) {
            // Must depend on the same light count as the create function; if one used a value the
            // other left out, two different programs could share one signature.
            return PhongDrawingProgram::GetProgramSignature(i_lighting.GetNumberOfLightsources());
        });
    // Edge-highlighted materials get a program of their own. Placed after the generic entry, this
    // factory is asked before it; moved above, it could lose its materials to the generic one.
    Register<EdgeHighlightedPhongMaterialDescription, EdgeHighlightedPhongDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, EdgeHighlightedPhongMaterialDescription const&,
           LightingSetupDescription const& i_lighting) {
            return EdgeHighlightedPhongDrawingProgram::Create(std::move(ip_factory_device),
                                                              i_lighting.GetNumberOfLightsources());
        },
        [](EdgeHighlightedPhongMaterialDescription const&, LightingSetupDescription const& i_lighting) {
            return EdgeHighlightedPhongDrawingProgram::GetProgramSignature(i_lighting.GetNumberOfLightsources());
        });
    // The light count is read from the lighting setup at each call, not at registration, so a
    // setup going from two lights to three yields another signature.
    Register<ColoredPhongMaterialDescription, ColoredPhongDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, ColoredPhongMaterialDescription const&,
           LightingSetupDescription const& i_lighting) {
            return ColoredPhongDrawingProgram::Create(std::move(ip_factory_device),
                                                      i_lighting.GetNumberOfLightsources());
        },
        [](ColoredPhongMaterialDescription const&, LightingSetupDescription const& i_lighting) {
            return ColoredPhongDrawingProgram::GetProgramSignature(i_lighting.GetNumberOfLightsources());
        });
    // The scalar variant also varies by light count alone; nothing from its description reaches
    // the program or the signature at this stage.
    Register<ScalarPhongMaterialDescription, ScalarPhongDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, ScalarPhongMaterialDescription const&,
           LightingSetupDescription const& i_lighting) {
            return ScalarPhongDrawingProgram::Create(std::move(ip_factory_device),
                                                     i_lighting.GetNumberOfLightsources());
        },
        [](ScalarPhongMaterialDescription const&, LightingSetupDescription const& i_lighting) {
            return ScalarPhongDrawingProgram::GetProgramSignature(i_lighting.GetNumberOfLightsources());
        });
    // The one entry here that reads its material: the type of the environment map joins the light
    // count in choosing the program.
    Register<MetalMaterialDescription, MetalMaterialDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, MetalMaterialDescription const& i_material,
           LightingSetupDescription const& i_lighting) {
            // Only the type of the environment map is passed on, not the map, so two metals with
            // different maps of one type ask for the same program.
            return MetalMaterialDrawingProgram::Create(std::move(ip_factory_device),
                                                       i_material.GetEnvironmentMap().GetType(),
                                                       i_lighting.GetNumberOfLightsources());
        },
        [](MetalMaterialDescription const& i_material, LightingSetupDescription const& i_lighting) {
            // Takes the same two values in the same order as Create. With two lights and two map
            // types in use, the type has to be in the arguments here to tell the two programs
            // apart.
            return MetalMaterialDrawingProgram::GetProgramSignature(i_material.GetEnvironmentMap().GetType(),
                                                                    i_lighting.GetNumberOfLightsources());
        });
    // A tooth material's program is chosen by the light count alone, and its description is left
    // unread here.
    Register<ToothMaterialDescription, ToothMaterialDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, ToothMaterialDescription const&,
           LightingSetupDescription const& i_lighting) {
            return ToothMaterialDrawingProgram::Create(std::move(ip_factory_device),
                                                       i_lighting.GetNumberOfLightsources());
        },
        [](ToothMaterialDescription const&, LightingSetupDescription const& i_lighting) {
            return ToothMaterialDrawingProgram::GetProgramSignature(i_lighting.GetNumberOfLightsources());
        });
    // Plaster follows the same pattern, so a new property that changes the shader code would have
    // to be added to both lambdas.
    Register<PlasterMaterialDescription, PlasterMaterialDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, PlasterMaterialDescription const&,
           LightingSetupDescription const& i_lighting) {
            return PlasterMaterialDrawingProgram::Create(std::move(ip_factory_device),
                                                         i_lighting.GetNumberOfLightsources());
        },
        [](PlasterMaterialDescription const&, LightingSetupDescription const& i_lighting) {
            return PlasterMaterialDrawingProgram::GetProgramSignature(i_lighting.GetNumberOfLightsources());
        });
    // The textured program takes no light count, so one signature serves every lighting setup and
    // a change in the number of lights does not call for another program.
    Register<TexturedMaterialDescription, TexturedMaterialDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, TexturedMaterialDescription const&,
           LightingSetupDescription const&) {
            return TexturedMaterialDrawingProgram::Create(std::move(ip_factory_device));
        },
        [](TexturedMaterialDescription const&, LightingSetupDescription const&) {
            return TexturedMaterialDrawingProgram::GetProgramSignature();
        });
    // Registered last, so this factory is the first one asked. Unlike the plain textured entry
    // above, it depends on the light count, in both the create and the signature function.
    Register<TexturedPhongMaterialDescription, TexturedPhongMaterialDrawingProgram>(
        ip_device, io_library,
        [](std::shared_ptr<Device> ip_factory_device, TexturedPhongMaterialDescription const&,
           LightingSetupDescription const& i_lighting) {
            return TexturedPhongMaterialDrawingProgram::Create(std::move(ip_factory_device),
                                                               i_lighting.GetNumberOfLightsources());
        },
        [](TexturedPhongMaterialDescription const&, LightingSetupDescription const& i_lighting) {
            return TexturedPhongMaterialDrawingProgram::GetProgramSignature(i_lighting.GetNumberOfLightsources());
        });
}

} // namespace vek
