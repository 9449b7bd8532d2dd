#pragma once

#include <GL/glcorearb.h>

namespace vek {

// The two OpenGL ES entry points of the table; desktop OpenGL has neither.
using GLDiscardFramebufferFunction = void(APIENTRYP)(GLenum i_target, GLsizei i_count, GLenum const* ip_attachments);
using GLResolveMultisampleFramebufferFunction = void(APIENTRYP)();

// Every OpenGL entry point the engine uses, one member per slot, named after the entry point; the engine
// reaches GL only through the table of the context current on its thread (GetCurrentGLFunctions). The members
// esDiscardFramebuffer and esResolveMultisampleFramebuffer exist only on OpenGL ES and are null on desktop.
struct GLFunctions
{
#define VEK_GL_ENTRY(member, type) type member = nullptr;
#define VEK_GL_ES_ENTRY(member, entry, type) type member = nullptr;
#include "vek/gfx/GetGLFunctionAddresses.h"
};

// Slot numbers, for code that walks the table.
enum class GLSlot : int
{
#define VEK_GL_ENTRY(member, type) member,
#define VEK_GL_ES_ENTRY(member, entry, type) member,
#include "vek/gfx/GetGLFunctionAddresses.h"
    Count
};

} // namespace vek
