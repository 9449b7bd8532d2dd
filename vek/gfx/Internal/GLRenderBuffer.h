#pragma once

#include "VekGfxExport.h"

#include <VekUtility/SizePixels.h>

namespace vek {

class ContextState;
class PixelFormats;

// One render buffer and the format and size of its storage; no storage until the first allocation.
class VEKGFX_EXPORT GLRenderBuffer
{
public:
    GLRenderBuffer();
    ~GLRenderBuffer();
    GLRenderBuffer(GLRenderBuffer const&) = delete;
    GLRenderBuffer& operator=(GLRenderBuffer const&) = delete;

    // True without a call when the size equals the stored one (format and samples are not compared).
    bool Allocate(ContextState& io_state, SizePixels const& i_size, unsigned int i_format, unsigned long i_samples);
    // The recorded format, else the best confirmed one, else the first of the wish list that allocates.
    bool Allocate(ContextState& io_state, SizePixels const& i_size, PixelFormats& io_formats, unsigned long i_samples);

    unsigned int GetRenderBuffer() const { return m_name; }
    unsigned int GetPixelFormat() const { return m_format; }
    SizePixels const& GetSize() const { return m_size; }
    void SetPixelFormat(unsigned int i_format) { m_format = i_format; }
    void SetSize(SizePixels const& i_size) { m_size = i_size; }

private:
    unsigned int m_name = 0;
    unsigned int m_format = 0;
    SizePixels m_size;
};

} // namespace vek
