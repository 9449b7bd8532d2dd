/*
 * Owns a texture and loads its base level, builds mipmaps and switches depth comparison. The
 * methods that touch an existing texture bind it on unit 0 through the state cache for their own
 * duration. Both Load overloads validate the size, then pass their upload call to LoadLevel0,
 * which does the binding, default parameters and error check they share. Format and size are
 * recorded only after a successful upload, so a failed one leaves the recorded values as they
 * were.
 */
#include "vek/gfx/Internal/GLTexture.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLErrors.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include <stdexcept>

namespace vek {

namespace {

// Binds the texture on unit 0 for the scope and makes unit 0 active: the binding tracker selects the unit
// only when it rebinds, so with the texture already on unit 0 another unit may still be active, and the
// calls that follow would reach that unit's texture.
state::ScopedState<state::SingleStateTracker<TextureBindingParameters>>
BindOnUnit0(ContextState& io_state, unsigned int i_name, unsigned int i_type)
{
    auto binding = state::CreateScopedState(io_state.TextureBindings[0], TextureBindingParameters{i_name, i_type});
    // The active unit is set without a guard, so only the texture binding is scoped by the
    // returned object.
    io_state.ActiveTextureUnit.Set(0);
    return binding;
}

} // namespace

// The type is checked before glGenTextures, since the destructor doesn't run when a constructor
// throws and the name would leak. GL_LEQUAL is GL's own default compare function, so the field
// starts out matching a new texture.
GLTexture::GLTexture(unsigned int i_type) : m_type(i_type), m_compareFunction(GL_LEQUAL)
{
    if (i_type != GL_TEXTURE_2D && i_type != GL_TEXTURE_CUBE_MAP && i_type != GL_TEXTURE_3D)
        throw std::invalid_argument("i_type must be GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D");
    GetCurrentGLFunctions().glGenTextures(1, &m_name);
}

GLTexture::~GLTexture()
{
    GetCurrentGLFunctions().glDeleteTextures(1, &m_name);
}

// Runs i_upload on the bound texture and reports whether GL accepted it. The callback is called
// before this returns, so the callers' lambdas may capture their arguments by reference.
template <class Upload>
bool GLTexture::LoadLevel0(ContextState& io_state, unsigned int i_format, bool i_wrapR, char const* ip_operation,
                           Upload&& i_upload)
{
    auto const binding = BindOnUnit0(io_state, m_name, m_type);
    GLFunctions const& gl = GetCurrentGLFunctions();
    // Default parameters are set only when the format differs from the last successful load. For a
    // cube map loaded face by face in one format, the first face sets them and the other five skip
    // this block. A reload in the same format keeps the current filters and wrapping.
    if (i_format != m_format) {
        // Depth formats get nearest filtering and the others linear.
        GLint const filter = i_format == GL_DEPTH_COMPONENT || i_format == GL_DEPTH_STENCIL ? GL_NEAREST : GL_LINEAR;
        gl.glTexParameteri(m_type, GL_TEXTURE_MIN_FILTER, filter);
        gl.glTexParameteri(m_type, GL_TEXTURE_MAG_FILTER, filter);
        gl.glTexParameteri(m_type, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(m_type, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (i_wrapR)
            gl.glTexParameteri(m_type, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    }
    // Draining comes after the parameter calls, so an error from those is logged and doesn't make
    // the upload count as failed.
    DrainPendingGLErrors(ip_operation);
    i_upload(gl);
    return gl.glGetError() == GL_NO_ERROR;
}

bool GLTexture::Load(ContextState& io_state, unsigned int i_target, SizePixels const& i_size,
                     unsigned int i_internalFormat, unsigned int i_format, unsigned int i_dataType, void const* ip_data)
{
    // GL requires the faces of a cube map to be square; checking here gives an exception before
    // any state changes.
    if (m_type == GL_TEXTURE_CUBE_MAP && i_size.GetWidth() != i_size.GetHeight())
        throw std::invalid_argument("cube map textures must be square");
    if (i_size.IsEmpty())
        throw std::invalid_argument("i_size cannot be empty");
    bool const loaded = LoadLevel0(io_state, i_format, false, "GLTexture::Load", [&](GLFunctions const& i_gl) {
        // i_target may differ from m_type: a cube map is bound as GL_TEXTURE_CUBE_MAP, but each
        // upload names a single face.
        i_gl.glTexImage2D(i_target, 0, static_cast<GLint>(i_internalFormat), static_cast<GLsizei>(i_size.GetWidth()),
                          static_cast<GLsizei>(i_size.GetHeight()), 0, i_format, i_dataType, ip_data);
    });
    if (loaded) {
        m_format = i_format;
        SetSize(i_size);
    }
    return loaded;
}

bool GLTexture::Load(ContextState& io_state, unsigned int i_target, SizeVoxels const& i_size,
                     unsigned int i_internalFormat, unsigned int i_format, unsigned int i_dataType, void const* ip_data)
{
    if (i_size.GetNbVoxels() == 0)
        throw std::invalid_argument("i_size cannot be empty");
    // Passing true also clamps the R axis, the third coordinate that only this overload's textures
    // need.
    bool const loaded = LoadLevel0(io_state, i_format, true, "GLTexture::Load", [&](GLFunctions const& i_gl) {
        i_gl.glTexImage3D(i_target, 0, static_cast<GLint>(i_internalFormat), static_cast<GLsizei>(i_size.GetColumns()),
                          static_cast<GLsizei>(i_size.GetRows()), static_cast<GLsizei>(i_size.GetSlices()), 0, i_format,
                          i_dataType, ip_data);
    });
    if (loaded) {
        m_format = i_format;
        m_size = i_size;
    }
    return loaded;
}

bool GLTexture::GenerateMipMaps(ContextState& io_state)
{
    auto const binding = BindOnUnit0(io_state, m_name, m_type);
    GLFunctions const& gl = GetCurrentGLFunctions();
    DrainPendingGLErrors("GLTexture::GenerateMipMaps");
    gl.glGenerateMipmap(m_type);
    if (gl.glGetError() != GL_NO_ERROR)
        return false;
    // The minifying filter changes only after the levels exist, because a texture with a mipmap
    // filter and missing levels is incomplete and can't be sampled properly.
    gl.glTexParameteri(m_type, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return true;
}

void GLTexture::EnableTextureCompareMode(ContextState& io_state, unsigned int i_function)
{
    // Both fields must match to skip the GL calls: after a disable, the same function still has to
    // switch the mode on again.
    if (m_compareEnabled && m_compareFunction == i_function)
        return;
    auto const binding = BindOnUnit0(io_state, m_name, m_type);
    GLFunctions const& gl = GetCurrentGLFunctions();
    gl.glTexParameteri(m_type, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.glTexParameteri(m_type, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(i_function));
    m_compareEnabled = true;
    m_compareFunction = i_function;
}

void GLTexture::DisableTextureCompareMode(ContextState& io_state)
{
    if (!m_compareEnabled)
        return;
    auto const binding = BindOnUnit0(io_state, m_name, m_type);
    GetCurrentGLFunctions().glTexParameteri(m_type, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    // The compare function stays recorded and set in GL; only the mode is turned off.
    m_compareEnabled = false;
}

} // namespace vek
