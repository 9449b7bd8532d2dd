#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/CompareFunc.h"

#include <VekUtility/Optional.h>
#include <VekUtility/SizePixels.h>

#include <utility>
#include <vector>

namespace vek {

class ContextState;
class GLTexture;

// Binds textures to texture units 0, 1, ... in list order for the scope, with depth comparison on where a
// compare function is given and off elsewhere; leaves the last unit active. Does not own the textures.
class VEKGFX_EXPORT ScopedTextureBinding
{
public:
    using Entry = std::pair<GLTexture*, optional<CompareFunc>>;

    ScopedTextureBinding(ContextState& io_state, GLTexture& io_texture);
    ScopedTextureBinding(ContextState& io_state, GLTexture& io_texture, CompareFunc i_compare);
    // Throws std::invalid_argument for no texture or more than the state's texture units, binding nothing.
    ScopedTextureBinding(ContextState& io_state, std::vector<Entry> const& i_textures);
    ScopedTextureBinding(ScopedTextureBinding&& io_other) noexcept;
    ScopedTextureBinding(ScopedTextureBinding const&) = delete;
    ScopedTextureBinding& operator=(ScopedTextureBinding const&) = delete;
    ScopedTextureBinding& operator=(ScopedTextureBinding&&) = delete;
    // Pops the units; neither the active unit nor the compare modes change.
    ~ScopedTextureBinding();

    // The unit the texture was bound to; throws std::invalid_argument for a texture not bound here.
    int GetStage(GLTexture const* ip_texture) const;
    // The unit of a single-texture binding; throws std::logic_error when several are bound.
    int GetStage() const;

private:
    ContextState& m_state;
    std::vector<GLTexture*> m_textures;
};

// Copies the lower-left i_workingSize of a frame buffer's colour buffer into level 0 of a 2D texture.
class VEKGFX_EXPORT GLTextureCopy
{
public:
    // Nothing for an empty size; throws std::out_of_range when the texture is smaller.
    static void CopyFromFrameBuffer(ContextState& io_state, unsigned int i_frameBuffer, GLTexture& io_destination,
                                    SizePixels const& i_workingSize);
};

} // namespace vek
