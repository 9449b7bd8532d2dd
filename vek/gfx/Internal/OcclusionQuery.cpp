/*
 * Wraps a GL query object around a pass's draws and reads the outcome later without stalling.
 * GetTarget picks the target to construct with, and Count brackets the draws with Begin and End.
 */
#include "vek/gfx/Internal/OcclusionQuery.h"

#include "vek/gfx/DeviceContext.h"

namespace vek {

unsigned int OcclusionQuery::GetTarget()
{
    GLVersion const& version = GetCurrentGLVersion();
    // A missing entry point loads as null, so it is tested before a query is made.
    if (!GetCurrentGLFunctions().glGenQueries)
        return 0;
    if (version.IsGLES())
        return version >= GLVersion(3, 0, true) ? GL_ANY_SAMPLES_PASSED : 0;
    return version >= GLVersion(3, 3, false) ? GL_ANY_SAMPLES_PASSED : GL_SAMPLES_PASSED;
}

OcclusionQuery::OcclusionQuery(unsigned int i_target) : m_target(i_target)
{
    GetCurrentGLFunctions().glGenQueries(1, &m_name);
}

OcclusionQuery::~OcclusionQuery()
{
    GetCurrentGLFunctions().glDeleteQueries(1, &m_name);
}

void OcclusionQuery::Begin()
{
    GetCurrentGLFunctions().glBeginQuery(m_target, m_name);
}

void OcclusionQuery::End()
{
    GetCurrentGLFunctions().glEndQuery(m_target);
}

std::optional<bool> OcclusionQuery::AnyFragmentPassed() const
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    GLuint available = 0;
    gl.glGetQueryObjectuiv(m_name, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available)
        return std::nullopt;
    GLuint result = 0;
    gl.glGetQueryObjectuiv(m_name, GL_QUERY_RESULT, &result);
    // Holds for both kinds of target: a boolean of 1 and a sample count of 250 both give true.
    return result != 0;
}

} // namespace vek
