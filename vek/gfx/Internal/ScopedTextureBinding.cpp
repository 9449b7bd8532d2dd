/*
 * Binds a list of textures for a scope by pushing each one onto the binding stack of its own
 * texture unit, and pops those stacks when the scope ends. The list position is the unit number,
 * so the vector of bound textures serves both as the record of what to pop and as the lookup for
 * GetStage. The frame buffer copy at the end builds on this guard: it binds source and destination
 * for its own duration and then copies on the destination's unit.
 */
#include "vek/gfx/Internal/ScopedTextureBinding.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

ScopedTextureBinding::ScopedTextureBinding(ContextState& io_state, GLTexture& io_texture)
    : ScopedTextureBinding(io_state, std::vector<Entry>{Entry(&io_texture, nullopt)})
{
}

ScopedTextureBinding::ScopedTextureBinding(ContextState& io_state, GLTexture& io_texture, CompareFunc i_compare)
    : ScopedTextureBinding(io_state, std::vector<Entry>{Entry(&io_texture, i_compare)})
{
}

ScopedTextureBinding::ScopedTextureBinding(ContextState& io_state, std::vector<Entry> const& i_textures)
    : m_state(io_state)
{
    if (i_textures.size() > io_state.TextureBindings.size())
        throw std::invalid_argument("Too many textures to be bound");
    if (i_textures.empty())
        throw std::invalid_argument("You cannot bind zero textures");
    // Reserving first means the push_back below cannot throw after a unit was pushed, so the
    // length of m_textures equals the number of units to pop.
    m_textures.reserve(i_textures.size());
    try {
        for (std::size_t unit = 0; unit < i_textures.size(); ++unit) {
            GLTexture& texture = *i_textures[unit].first;
            io_state.TextureBindings[unit].Push(TextureBindingParameters{texture.GetTexture(), texture.GetType()});
            m_textures.push_back(&texture);
            io_state.ActiveTextureUnit.Set(static_cast<int>(unit));
            if (i_textures[unit].second)
                texture.EnableTextureCompareMode(io_state, GetGLCompareFunc(*i_textures[unit].second));
            else
                texture.DisableTextureCompareMode(io_state);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the units pushed
        // so far are popped here before the error travels on.
        for (std::size_t unit = 0; unit < m_textures.size(); ++unit)
            io_state.TextureBindings[unit].Pop();
        throw;
    }
    // The compare-mode calls work on unit 0.
    io_state.ActiveTextureUnit.Set(static_cast<int>(m_textures.size()) - 1);
}

ScopedTextureBinding::ScopedTextureBinding(ScopedTextureBinding&& io_other) noexcept
    : m_state(io_other.m_state), m_textures(std::move(io_other.m_textures))
{
    // The source must end up empty, or its destructor would pop the same units a second time.
    io_other.m_textures.clear();
}

ScopedTextureBinding::~ScopedTextureBinding()
{
    for (std::size_t unit = 0; unit < m_textures.size(); ++unit) {
        try {
            m_state.TextureBindings[unit].Pop();
        } catch (...) {
            // A scope guard's pop never leaves its destructor.
        }
    }
}

int ScopedTextureBinding::GetStage(GLTexture const* ip_texture) const
{
    // A texture listed twice is reported at its lowest unit: for the list A, B, A the stage of A
    // is 0 and that of B is 1.
    auto const found = std::find(m_textures.begin(), m_textures.end(), ip_texture);
    if (found == m_textures.end())
        throw std::invalid_argument("The texture was not bound by this ScopedTextureBinding instance");
    return static_cast<int>(found - m_textures.begin());
}

int ScopedTextureBinding::GetStage() const
{
    if (m_textures.size() > 1)
        throw std::logic_error("You have to specify the texture for which the stage should be returned.");
    return 0;
}

void GLTextureCopy::CopyFromFrameBuffer(ContextState& io_state, unsigned int i_frameBuffer, GLTexture& io_destination,
                                        SizePixels const& i_workingSize)
{
    // Returns before the size check and before any GL state is touched.
    if (i_workingSize.IsEmpty())
        return;
    SizeVoxels const& size = io_destination.GetSize();
    if (!i_workingSize.FitsWithin(SizePixels(size.GetColumns(), size.GetRows())))
        throw std::out_of_range("destination texture is too small for i_working_size");
    // The copy reads from the bound frame buffer, so this binding must outlive the call; the two
    // guards then unwind in reverse order, texture first.
    auto const frameBuffer = state::CreateScopedState(io_state.FrameBufferBinding, i_frameBuffer);
    ScopedTextureBinding const binding(io_state, io_destination);
    // glCopyTexSubImage2D writes to the texture on the active unit, so the active unit has to be
    // the one the destination was bound to.
    io_state.ActiveTextureUnit.Set(binding.GetStage());
    GetCurrentGLFunctions().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0,
                                                static_cast<GLsizei>(i_workingSize.GetWidth()),
                                                static_cast<GLsizei>(i_workingSize.GetHeight()));
}

} // namespace vek
