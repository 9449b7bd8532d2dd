#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <memory>

namespace vek {

class BlendedDVRMode;
class DVRMode;
class IGeometryBuffer;
class ITexture2D;
class LightingSetupDescription;
class ResourceLibrary;
class Texture3D;

// Runs the ray-casting program a volume's mode asks for, with the textures and matrices of one frame's volume
// pass. Built per frame, used once; GL thread.
class VEKGFX_EXPORT RaycastDrawingProgramRunner
{
public:
    // Throws std::invalid_argument, in this order, for a null quad, a null or non-grayscale volume, null or
    // non-depth entry and exit textures and a box with a negative size.
    RaycastDrawingProgramRunner(std::shared_ptr<IGeometryBuffer> ip_full_screen_quad,
                                std::shared_ptr<Texture3D> ip_volume_texture,
                                std::shared_ptr<ITexture2D> ip_entry_texture,
                                std::shared_ptr<ITexture2D> ip_exit_texture, Matrix<float> i_texture_matrix,
                                Rect<float, 3> const& i_physical_bounds, std::shared_ptr<ResourceLibrary> ip_resources,
                                std::shared_ptr<LightingSetupDescription> ip_lighting);

    // Shaded modes run with reflection on; every other value draws unshaded.
    void Visit(DVRMode const& i_mode) const;
    // Both transfer functions and the blend volume come from the resource library's texture caches.
    void Visit(BlendedDVRMode const& i_mode) const;

private:
    std::shared_ptr<IGeometryBuffer> mp_fullScreenQuad;
    std::shared_ptr<Texture3D> mp_volumeTexture;
    std::shared_ptr<ITexture2D> mp_entryTexture;
    std::shared_ptr<ITexture2D> mp_exitTexture;
    Matrix<float> m_textureMatrix;
    Rect<float, 3> m_physicalBounds;
    std::shared_ptr<ResourceLibrary> mp_resources;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
};

} // namespace vek
