/*
 * Picks a factory for a material and returns its cached program or a newly created one. The
 * constructor registers the defaults first and the lookup walks the list backwards, so a factory
 * added later overrides a default that handles the same material.
 */
#include "vek/gfx/DrawingProgramLibrary.h"

#include "vek/gfx/DefaultMaterialDrawingPrograms.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/MaterialDrawingProgramFactory.h"

#include <stdexcept>

namespace vek {

DrawingProgramLibrary::DrawingProgramLibrary(std::shared_ptr<Device> ip_device) : mp_device(std::move(ip_device))
{
    // All members are initialised by now, so the factories can already be appended through *this.
    DefaultMaterialDrawingPrograms::RegisterFactories(mp_device, *this);
}

// Defaulted here because deleting the factories needs their complete type, which the header only
// forward-declares.
DrawingProgramLibrary::~DrawingProgramLibrary() = default;
DrawingProgramLibrary::DrawingProgramLibrary(DrawingProgramLibrary&&) noexcept = default;
DrawingProgramLibrary& DrawingProgramLibrary::operator=(DrawingProgramLibrary&&) noexcept = default;

void DrawingProgramLibrary::RegisterDrawingProgramFactory(std::unique_ptr<MaterialDrawingProgramFactory> ip_factory)
{
    if (!ip_factory)
        throw std::invalid_argument("ip_factory cannot be null");
    m_factories.push_back(std::move(ip_factory));
}

std::shared_ptr<MaterialDrawingProgram>
DrawingProgramLibrary::GetDrawingProgram(MaterialDescription const& i_material,
                                         LightingSetupDescription const& i_lighting) const
{
    for (auto factory = m_factories.rbegin(); factory != m_factories.rend(); ++factory) {
        if (!(*factory)->Handles(i_material))
            continue;
        std::string const signature = (*factory)->GetProgramSignature(i_material, i_lighting);
        // One cache serves all factories, so two that give the same signature share whichever
        // program was made first.
        auto const cached = m_programs.find(signature);
        if (cached != m_programs.end())
            return cached->second;
        std::shared_ptr<MaterialDrawingProgram> program = (*factory)->CreateDrawingProgram(i_material, i_lighting);
        // An empty result is not cached: the search moves on to factories registered earlier, and
        // this one is asked again at the next lookup.
        if (program) {
            m_programs.emplace(signature, program);
            return program;
        }
    }
    return nullptr;
}

} // namespace vek
