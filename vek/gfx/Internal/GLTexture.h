#pragma once

#include "VekGfxExport.h"

#include <VekUtility/SizePixels.h>
#include <VekUtility/SizeVoxels.h>

namespace vek {

class ContextState;

// One texture of a fixed target (2D, 3D or cube map) and the format and size of its last load. Loads bind
// it on texture unit 0 through the state cache and leave unit 0 active.
class VEKGFX_EXPORT GLTexture
{
public:
    // Throws std::invalid_argument for another target.
    explicit GLTexture(unsigned int i_type);
    ~GLTexture();
    GLTexture(GLTexture const&) = delete;
    GLTexture& operator=(GLTexture const&) = delete;

    // Defines level 0 of i_target (2D or a cube-map face); null data allocates without contents. A new
    // pixel-data format resets filters and wrapping. False on a GL error, recording nothing.
    bool Load(ContextState& io_state, unsigned int i_target, SizePixels const& i_size, unsigned int i_internalFormat,
              unsigned int i_format, unsigned int i_dataType, void const* ip_data);
    bool Load(ContextState& io_state, unsigned int i_target, SizeVoxels const& i_size, unsigned int i_internalFormat,
              unsigned int i_format, unsigned int i_dataType, void const* ip_data);
    bool GenerateMipMaps(ContextState& io_state);
    void EnableTextureCompareMode(ContextState& io_state, unsigned int i_function);
    void DisableTextureCompareMode(ContextState& io_state);

    unsigned int GetTexture() const { return m_name; }
    unsigned int GetType() const { return m_type; }
    unsigned int GetFormat() const { return m_format; }
    void SetFormat(unsigned int i_format) { m_format = i_format; }
    SizeVoxels const& GetSize() const { return m_size; }
    void SetSize(SizePixels const& i_size) { m_size = SizeVoxels(i_size.GetWidth(), i_size.GetHeight(), 1); }
    void SetSize(SizeVoxels const& i_size) { m_size = i_size; }
    bool IsCompareModeEnabled() const { return m_compareEnabled; }
    unsigned int GetCompareFunction() const { return m_compareFunction; }

private:
    template <class Upload>
    bool LoadLevel0(ContextState& io_state, unsigned int i_format, bool i_wrapR, char const* ip_operation,
                    Upload&& i_upload);

    unsigned int m_name = 0;
    SizeVoxels m_size;
    unsigned int m_format = 0;
    unsigned int m_type;
    bool m_compareEnabled = false;
    unsigned int m_compareFunction;
};

} // namespace vek
