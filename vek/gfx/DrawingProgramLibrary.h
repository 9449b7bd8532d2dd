#pragma once

#include "VekGfxExport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vek {

class Device;
class LightingSetupDescription;
class MaterialDescription;
class MaterialDrawingProgram;
class MaterialDrawingProgramFactory;

// Finds the program for a material and a lighting setup through registered factories, the last registered
// asked first, and keeps every program it found by signature for its own life. Render thread only.
class VEKGFX_EXPORT DrawingProgramLibrary
{
public:
    // Registers the default material program factories; throws std::invalid_argument for a null device.
    explicit DrawingProgramLibrary(std::shared_ptr<Device> ip_device);
    ~DrawingProgramLibrary();
    DrawingProgramLibrary(DrawingProgramLibrary&&) noexcept;
    DrawingProgramLibrary& operator=(DrawingProgramLibrary&&) noexcept;
    DrawingProgramLibrary(DrawingProgramLibrary const&) = delete;
    DrawingProgramLibrary& operator=(DrawingProgramLibrary const&) = delete;

    std::shared_ptr<Device> GetDevice() const { return mp_device; }

    // Throws std::invalid_argument for a null factory, which is not registered then.
    void RegisterDrawingProgramFactory(std::unique_ptr<MaterialDrawingProgramFactory> ip_factory);
    // Empty when no factory handles the material or every one that does returns nothing.
    std::shared_ptr<MaterialDrawingProgram> GetDrawingProgram(MaterialDescription const& i_material,
                                                              LightingSetupDescription const& i_lighting) const;

private:
    std::shared_ptr<Device> mp_device;
    std::vector<std::unique_ptr<MaterialDrawingProgramFactory>> m_factories;
    mutable std::map<std::string, std::shared_ptr<MaterialDrawingProgram>> m_programs;
};

} // namespace vek
