#pragma once

#include "vek/gfx/MaterialDrawingProgramFactory.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace vek {

class Device;
class LightingSetupDescription;
class MaterialDescription;
class MaterialDrawingProgram;

// Binds one material description class to one material drawing program class through a create function and a
// signature function. Handles a material whose dynamic type is Description or derives from it.
template <class Description, class Program> class SimpleDrawingProgramFactory : public MaterialDrawingProgramFactory
{
public:
    using CreateFunction = std::function<std::shared_ptr<Program>(std::shared_ptr<Device>, Description const&,
                                                                  LightingSetupDescription const&)>;
    using SignatureFunction = std::function<std::string(Description const&, LightingSetupDescription const&)>;

    // Throws std::invalid_argument for a null device, then for an empty create and an empty signature function.
    SimpleDrawingProgramFactory(std::shared_ptr<Device> ip_device, CreateFunction i_create_program,
                                SignatureFunction i_get_program_signature)
        : MaterialDrawingProgramFactory(std::move(ip_device)), m_createProgram(std::move(i_create_program)),
          m_getProgramSignature(std::move(i_get_program_signature))
    {
        if (!m_createProgram)
            throw std::invalid_argument("i_create_program cannot be empty");
        if (!m_getProgramSignature)
            throw std::invalid_argument("i_get_program_signature cannot be empty");
    }

    bool Handles(MaterialDescription const& i_material) const override
    {
        return dynamic_cast<Description const*>(&i_material) != nullptr;
    }

    // Empty for a material that is not a Description.
    std::string GetProgramSignature(MaterialDescription const& i_material,
                                    LightingSetupDescription const& i_lighting) const override
    {
        auto const* const p_description = dynamic_cast<Description const*>(&i_material);
        return p_description ? m_getProgramSignature(*p_description, i_lighting) : std::string();
    }

    // Empty for a material that is not a Description.
    std::shared_ptr<MaterialDrawingProgram> CreateDrawingProgram(MaterialDescription const& i_material,
                                                                 LightingSetupDescription const& i_lighting) override
    {
        auto const* const p_description = dynamic_cast<Description const*>(&i_material);
        if (!p_description)
            return nullptr;
        return m_createProgram(GetDevice(), *p_description, i_lighting);
    }

private:
    CreateFunction m_createProgram;
    SignatureFunction m_getProgramSignature;
};

} // namespace vek
