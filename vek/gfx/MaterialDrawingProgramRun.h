#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/WorldSpaceFaces.h"

#include <memory>

namespace vek {

class LightingSetupDescription;
class MaterialDescription;
class MaterialDrawingProgram;
class ResourceLibrary;

// One surface drawn with its material, now or later (transparent surfaces wait in a queue). Render thread.
class VEKGFX_EXPORT MaterialDrawingProgramRun
{
public:
    // Throws std::invalid_argument for a null program, material or lighting, in that order.
    MaterialDrawingProgramRun(std::shared_ptr<MaterialDrawingProgram> ip_program, WorldSpaceFaces i_faces,
                              std::shared_ptr<MaterialDescription> ip_material,
                              std::shared_ptr<LightingSetupDescription> ip_lighting);
    MaterialDrawingProgramRun(MaterialDrawingProgramRun const&) = default;
    MaterialDrawingProgramRun(MaterialDrawingProgramRun&&) = default;
    MaterialDrawingProgramRun& operator=(MaterialDrawingProgramRun i_other);
    ~MaterialDrawingProgramRun();

    // Sets the world transform on the device (it stays set) and draws front faces, then back faces with inverted
    // normals; clipped by the first user clip plane, taken to clip coordinates, when the geometry has any.
    void Run(std::shared_ptr<ResourceLibrary> ip_resources) const;

    WorldSpaceFaces const& GetFaces() const { return m_faces; }
    std::shared_ptr<MaterialDrawingProgram> GetProgram() const { return mp_program; }
    std::shared_ptr<MaterialDescription> GetMaterial() const { return mp_material; }
    std::shared_ptr<LightingSetupDescription> GetLighting() const { return mp_lighting; }

private:
    std::shared_ptr<MaterialDrawingProgram> mp_program;
    WorldSpaceFaces m_faces;
    std::shared_ptr<MaterialDescription> mp_material;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
};

} // namespace vek
