/*
 * Plays an OpenGL driver in memory: the table's functions reach the one live FakeGL through a
 * process-wide atomic pointer, since GL entry points carry no object. Tests set limits, results
 * and errors first, run the code under test, then read back the logged calls, buffer contents and
 * discarded attachments. The mutex is not recursive, so no method here calls another locking one
 * while holding it. FakeDeviceContext hands the table to the device layer and counts loads, binds
 * and releases.
 */
#include "testsupport/gl/FakeGL.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace TestGL {

std::atomic<FakeGL*> FakeGL::msp_active{nullptr};

FakeGL::FakeGL() : m_framebufferStatus(GL_FRAMEBUFFER_COMPLETE)
{
    // Names start at 1 because 0 means "no object" in GL.
    std::fill(std::begin(m_nextName), std::end(m_nextName), 1u);
    m_integers[GL_MAX_TEXTURE_SIZE] = 8192;
    m_integers[GL_MAX_CUBE_MAP_TEXTURE_SIZE] = 4096;
    m_integers[GL_MAX_3D_TEXTURE_SIZE] = 2048;
    // The swap succeeds only while no FakeGL is registered. A second one throws, and as its
    // destructor then does not run, the first stays active.
    FakeGL* expected = nullptr;
    if (!msp_active.compare_exchange_strong(expected, this))
        throw std::logic_error("only one FakeGL may exist at a time");
}

FakeGL::~FakeGL()
{
    msp_active.store(nullptr);
}

FakeGL& FakeGL::Active()
{
    FakeGL* gl = msp_active.load();
    if (!gl)
        throw std::logic_error("a FakeGL table was called without a FakeGL");
    return *gl;
}

vek::GLFunctions FakeGL::GetFunctions(bool i_withEsEntries) const
{
    vek::GLFunctions table = MakeThunkTable<FakeGL>();
    // A desktop table leaves these two null, as the one from EglTestContext does.
    if (!i_withEsEntries) {
        table.esDiscardFramebuffer = nullptr;
        table.esResolveMultisampleFramebuffer = nullptr;
    }
    return table;
}

std::vector<std::string> FakeGL::GetCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> calls;
    calls.reserve(m_calls.size());
    for (auto const& call : m_calls)
        calls.push_back(call.second);
    return calls;
}

std::size_t FakeGL::CountCalls(std::string const& i_function) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each logged call is a pair of function name and formatted text; only the name is compared,
    // so the arguments do not matter.
    return static_cast<std::size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](auto const& call) { return call.first == i_function; }));
}

std::vector<std::string> FakeGL::TakeCalls()
{
    // Each of the two calls takes the lock itself; holding it here as well would deadlock.
    std::vector<std::string> calls = GetCalls();
    ClearCalls();
    return calls;
}

void FakeGL::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void FakeGL::Ignore(std::string const& i_function)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ignored.insert(i_function);
}

// The quotes keep an empty string, logged as "", apart from a null pointer.
void FakeGL::Format(std::ostream& io_out, char const* ip_text)
{
    if (ip_text)
        io_out << '"' << ip_text << '"';
    else
        io_out << "null";
}

void FakeGL::SetInteger(GLenum i_name, GLint i_value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_integers[i_name] = i_value;
}

void FakeGL::SetCompileResult(bool i_success, std::string const& i_log)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_compileSuccess = i_success;
    m_compileLog = i_log;
}

void FakeGL::SetLinkResult(bool i_success, std::string const& i_log)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_linkSuccess = i_success;
    m_linkLog = i_log;
}

void FakeGL::InjectError(GLenum i_error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errors.push_back(i_error);
}

void FakeGL::SetFramebufferStatus(GLenum i_status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_framebufferStatus = i_status;
}

void FakeGL::SetUniformLocation(std::string const& i_name, GLint i_location)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_uniformLocations[i_name] = i_location;
}

std::vector<char> FakeGL::GetBufferContents(GLuint i_buffer) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const found = m_buffers.find(i_buffer);
    // An unknown name gives the same empty result as a buffer without data.
    return found == m_buffers.end() ? std::vector<char>() : found->second.contents;
}

// Each kind of object has its own counter, so two kinds can both hand out 1, while within a kind
// names are not reused after deletion.
void FakeGL::Generate(ObjectKind i_kind, GLsizei i_count, GLuint* op_names)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (GLsizei i = 0; i < i_count; ++i)
        op_names[i] = m_nextName[i_kind]++;
}

GLuint FakeGL::Create(ObjectKind i_kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nextName[i_kind]++;
}

void FakeGL::GetInteger(GLenum i_name, GLint* op_value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const found = m_integers.find(i_name);
    *op_value = found == m_integers.end() ? 0 : found->second;
}

// The object's name is ignored: all shaders share the compile result and all programs the link
// result. As in GL, the log length includes the terminating null, so "abc" reports 4 and an empty
// log 0.
void FakeGL::GetObjectParameter(bool i_program, GLuint /*i_object*/, GLenum i_name, GLint* op_value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string const& log = i_program ? m_linkLog : m_compileLog;
    if (i_name == GL_COMPILE_STATUS || i_name == GL_LINK_STATUS)
        *op_value = (i_program ? m_linkSuccess : m_compileSuccess) ? GL_TRUE : GL_FALSE;
    else if (i_name == GL_INFO_LOG_LENGTH)
        *op_value = log.empty() ? 0 : static_cast<GLint>(log.size() + 1);
    else
        *op_value = 0;
}

void FakeGL::GetObjectLog(bool i_program, GLsizei i_size, GLsizei* op_length, GLchar* op_log)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string const& log = i_program ? m_linkLog : m_compileLog;
    GLsizei written = 0;
    if (i_size > 0 && op_log) {
        // One place is kept for the null: the log "abcdef" with size 4 yields "abc" and a length
        // of 3, which leaves the null out.
        written = std::min(static_cast<GLsizei>(log.size()), i_size - 1);
        std::memcpy(op_log, log.data(), static_cast<std::size_t>(written));
        op_log[written] = '\0';
    }
    if (op_length)
        *op_length = written;
}

std::vector<std::string> FakeGL::GetCallsOf(std::string const& i_function) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> calls;
    for (auto const& call : m_calls)
        if (call.first == i_function)
            calls.push_back(call.second);
    return calls;
}

std::vector<std::vector<GLenum>> FakeGL::GetDiscardedAttachments() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_discarded;
}

void FakeGL::DiscardFramebuffer(GLsizei i_count, GLenum const* ip_attachments)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One entry for each call, so a count of 0 or less still records an empty list.
    m_discarded.emplace_back(ip_attachments, ip_attachments + (i_count > 0 ? i_count : 0));
}

void FakeGL::FailNextCall(std::string const& i_function, GLenum i_error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callErrors.emplace_back(i_function, i_error);
}

void FakeGL::SetUnmapKeepsContents(bool i_keeps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unmapKeepsContents = i_keeps;
}

// Hands out injected errors oldest first, one per call, so code that drains the queue until
// GL_NO_ERROR comes to an end.
GLenum FakeGL::GetError()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_errors.empty())
        return GL_NO_ERROR;
    GLenum const error = m_errors.front();
    m_errors.erase(m_errors.begin());
    return error;
}

GLenum FakeGL::CheckFramebufferStatus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_framebufferStatus;
}

GLint FakeGL::GetUniformLocation(GLuint i_program, GLchar const* ip_name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string const name = ip_name ? ip_name : "";
    // A location set by the test wins for every program, so -1 can play a missing uniform. A null
    // name is treated as an empty one.
    auto const set = m_uniformLocations.find(name);
    if (set != m_uniformLocations.end())
        return set->second;
    auto const key = std::make_pair(i_program, name);
    auto const assigned = m_assignedLocations.find(key);
    if (assigned != m_assignedLocations.end())
        return assigned->second;
    // New pairs of program and name are numbered across all programs: the first three get 0, 1 and
    // 2, and asking again returns the same number.
    GLint const location = static_cast<GLint>(m_assignedLocations.size());
    m_assignedLocations.emplace(key, location);
    return location;
}

void FakeGL::BindBuffer(GLenum i_target, GLuint i_buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boundBuffers[i_target] = i_buffer;
}

void FakeGL::BufferData(GLenum i_target, GLsizeiptr i_size, void const* ip_data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Indexing creates what is missing: a target with nothing bound leads to buffer 0, which is
    // stored like any other buffer instead of raising an error.
    BufferObject& buffer = m_buffers[m_boundBuffers[i_target]];
    // New storage starts as zeros when no data is given. It also ends a mapping, and pointers from
    // an earlier MapBuffer must not be used any more.
    buffer.contents.assign(static_cast<std::size_t>(i_size), 0);
    if (ip_data && i_size > 0)
        std::memcpy(buffer.contents.data(), ip_data, static_cast<std::size_t>(i_size));
    buffer.mapped = false;
}

void* FakeGL::MapBuffer(GLenum i_target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    BufferObject& buffer = m_buffers[m_boundBuffers[i_target]];
    buffer.mapped = true;
    // Points straight into the stored bytes, so what the caller writes shows up in
    // GetBufferContents even before unmapping. Deleting the buffer ends the pointer's validity.
    return buffer.contents.data();
}

GLboolean FakeGL::UnmapBuffer(GLenum i_target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    BufferObject& buffer = m_buffers[m_boundBuffers[i_target]];
    bool const wasMapped = buffer.mapped;
    buffer.mapped = false;
    // GL_FALSE tells the caller that the contents were lost. SetUnmapKeepsContents(false) brings
    // that about without touching the stored bytes, and a buffer that was not mapped gives it too.
    return wasMapped && m_unmapKeepsContents ? GL_TRUE : GL_FALSE;
}

void FakeGL::GetBufferParameter(GLenum i_target, GLenum i_name, GLint* op_value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    BufferObject const& buffer = m_buffers[m_boundBuffers[i_target]];
    if (i_name == GL_BUFFER_SIZE)
        *op_value = static_cast<GLint>(buffer.contents.size());
    else if (i_name == GL_BUFFER_MAPPED)
        *op_value = buffer.mapped ? GL_TRUE : GL_FALSE;
    else
        *op_value = 0;
}

void FakeGL::DeleteBuffers(GLsizei i_count, GLuint const* ip_names)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (GLsizei i = 0; i < i_count; ++i) {
        m_buffers.erase(ip_names[i]);
        // As in GL, deleting a bound buffer resets its bindings to 0. Otherwise a later BufferData
        // on the target would bring the deleted name back.
        for (auto& bound : m_boundBuffers)
            if (bound.second == ip_names[i])
                bound.second = 0;
    }
}

FakeDeviceContext::FakeDeviceContext(FakeGL& io_gl, vek::GLVersion const& i_version)
    : vek::DeviceContext(i_version), m_gl(io_gl), mp_counts(std::make_shared<Counts>())
{
}

FakeDeviceContext::~FakeDeviceContext() = default;

vek::GLFunctions FakeDeviceContext::CreateGLFunctions_() const
{
    // The counts sit behind a shared pointer, so this const method can raise them and another
    // holder can read them after the context is gone.
    ++mp_counts->loads;
    return m_gl.GetFunctions(GetVersion().IsGLES());
}

void FakeDeviceContext::BindContext_()
{
    ++mp_counts->binds;
}

void FakeDeviceContext::ReleaseContext_()
{
    ++mp_counts->releases;
}

// Members are initialised in the order of their declaration, so m_gl must be declared before
// m_context and m_context before m_user.
FakeGLTest::FakeGLTest() : m_context(m_gl, vek::GLVersion(3, 2, false)), m_user(m_context) {}

FakeGLTest::~FakeGLTest() = default;

} // namespace TestGL
