#pragma once

#include "testsupport/gl/GLSlotThunk.h"

#include <vek/gfx/DeviceContext.h>
#include <vek/gfx/GLFunctions.h>
#include <vek/gfx/GLVersion.h>
#include <vek/gfx/ScopedContextUser.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace TestGL {

// A GL function table of recording functions: every call, with its arguments, in order, as text such as
// "glViewport(0, 0, 1, 1)". It hands out names per object kind and answers queries as a test sets them:
// integer limits, compile and link status and logs, injected errors, frame-buffer status and buffer storage
// (glMapBuffer gives heap memory of the buffer's size); every query object reads 1. One FakeGL at a time per process;
// its calls may come from any thread.
class FakeGL
{
public:
    FakeGL();
    ~FakeGL();

    FakeGL(FakeGL const&) = delete;
    FakeGL& operator=(FakeGL const&) = delete;

    // Every slot set; without ES entries the two ES-only slots are null, as on desktop OpenGL.
    vek::GLFunctions GetFunctions(bool i_withEsEntries) const;

    // The calls so far, without those of ignored functions.
    std::vector<std::string> GetCalls() const;
    // The calls so far, forgetting them.
    std::vector<std::string> TakeCalls();
    std::size_t CountCalls(std::string const& i_function) const;
    // The calls of one function so far, in order.
    std::vector<std::string> GetCallsOf(std::string const& i_function) const;
    void ClearCalls();
    void Ignore(std::string const& i_function);

    // The text a call with these arguments is recorded as.
    template <class... Args> static std::string Call(char const* ip_function, Args... i_args);

    void SetInteger(GLenum i_name, GLint i_value);
    void SetCompileResult(bool i_success, std::string const& i_log);
    void SetLinkResult(bool i_success, std::string const& i_log);
    // Returned by glGetError, first in first out, before GL_NO_ERROR.
    void InjectError(GLenum i_error);
    // The next call of the function leaves the error pending, as a failing call does.
    void FailNextCall(std::string const& i_function, GLenum i_error);
    void SetFramebufferStatus(GLenum i_status);
    void SetUniformLocation(std::string const& i_name, GLint i_location);
    // glUnmapBuffer reports the contents lost (GL_FALSE) while this is false.
    void SetUnmapKeepsContents(bool i_keeps);

    // The bytes last given to or mapped from a buffer object; empty for an unknown one.
    std::vector<char> GetBufferContents(GLuint i_buffer) const;
    // The attachment lists of every esDiscardFramebuffer call so far, in order (a call records only a pointer).
    std::vector<std::vector<GLenum>> GetDiscardedAttachments() const;

    // The recording entry of every slot.
    template <vek::GLSlot Slot, class Result, class... Args> static Result Invoke(Args... i_args);

private:
    enum ObjectKind
    {
        Buffers,
        Framebuffers,
        Renderbuffers,
        Textures,
        VertexArrays,
        Shaders,
        Programs,
        Queries,
        KindCount
    };
    struct BufferObject
    {
        std::vector<char> contents;
        bool mapped = false;
    };

    static FakeGL& Active();
    template <class... Args> void Record(vek::GLSlot i_slot, Args... i_args);
    static void Format(std::ostream& io_out, char const* ip_text);
    static void Format(std::ostream& io_out, char* ip_text) { Format(io_out, static_cast<char const*>(ip_text)); }
    template <class T> static void Format(std::ostream& io_out, T i_value);

    void Generate(ObjectKind i_kind, GLsizei i_count, GLuint* op_names);
    GLuint Create(ObjectKind i_kind);
    void GetInteger(GLenum i_name, GLint* op_value);
    void GetObjectParameter(bool i_program, GLuint i_object, GLenum i_name, GLint* op_value);
    void GetObjectLog(bool i_program, GLsizei i_size, GLsizei* op_length, GLchar* op_log);
    GLenum GetError();
    GLenum CheckFramebufferStatus();
    GLint GetUniformLocation(GLuint i_program, GLchar const* ip_name);
    void BindBuffer(GLenum i_target, GLuint i_buffer);
    void BufferData(GLenum i_target, GLsizeiptr i_size, void const* ip_data);
    void* MapBuffer(GLenum i_target);
    GLboolean UnmapBuffer(GLenum i_target);
    void GetBufferParameter(GLenum i_target, GLenum i_name, GLint* op_value);
    void DeleteBuffers(GLsizei i_count, GLuint const* ip_names);
    void DiscardFramebuffer(GLsizei i_count, GLenum const* ip_attachments);

    static std::atomic<FakeGL*> msp_active;

    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_calls;
    std::set<std::string> m_ignored;
    GLuint m_nextName[KindCount];
    std::map<GLenum, GLint> m_integers;
    bool m_compileSuccess = true;
    std::string m_compileLog;
    bool m_linkSuccess = true;
    std::string m_linkLog;
    std::vector<GLenum> m_errors;
    GLenum m_framebufferStatus;
    std::map<std::string, GLint> m_uniformLocations;
    std::map<std::pair<GLuint, std::string>, GLint> m_assignedLocations;
    std::map<GLenum, GLuint> m_boundBuffers;
    std::map<GLuint, BufferObject> m_buffers;
    bool m_unmapKeepsContents = true;
    std::vector<std::pair<std::string, GLenum>> m_callErrors;
    std::vector<std::vector<GLenum>> m_discarded;
};

// A device context over a FakeGL reporting any GL version, ES included. It counts binds, releases and table
// loads where a test can still read them after a Device took the context over.
class FakeDeviceContext : public vek::DeviceContext
{
public:
    struct Counts
    {
        std::atomic<int> binds{0};
        std::atomic<int> releases{0};
        std::atomic<int> loads{0};
    };

    FakeDeviceContext(FakeGL& io_gl, vek::GLVersion const& i_version);
    ~FakeDeviceContext() override;

    std::shared_ptr<Counts> GetCounts() const { return mp_counts; }

private:
    vek::GLFunctions CreateGLFunctions_() const override;
    void BindContext_() override;
    void ReleaseContext_() override;

    FakeGL& m_gl;
    std::shared_ptr<Counts> mp_counts;
};

// A FakeGL with a desktop 3.2 context current on the test's thread for the test's span.
class FakeGLTest : public ::testing::Test
{
protected:
    FakeGLTest();
    ~FakeGLTest() override;

    FakeGL m_gl;
    FakeDeviceContext m_context;
    vek::ScopedContextUser m_user;
};

template <class T> void FakeGL::Format(std::ostream& io_out, T i_value)
{
    if constexpr (std::is_pointer<T>::value)
        io_out << (i_value ? "ptr" : "null");
    else if constexpr (std::is_floating_point<T>::value) {
        if (std::isnan(i_value))
            io_out << "nan";
        else
            io_out << i_value;
    } else if constexpr (std::is_same<T, bool>::value)
        io_out << (i_value ? 1 : 0);
    else
        io_out << +i_value;
}

template <class... Args> std::string FakeGL::Call(char const* ip_function, Args... i_args)
{
    std::ostringstream text;
    text << ip_function << '(';
    char const* separator = "";
    ((text << separator, Format(text, i_args), separator = ", "), ...);
    static_cast<void>(separator);
    text << ')';
    return text.str();
}

template <class... Args> void FakeGL::Record(vek::GLSlot i_slot, Args... i_args)
{
    char const* name = GetGLSlotName(i_slot);
    std::string text = Call(name, i_args...);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ignored.count(name))
        m_calls.emplace_back(name, std::move(text));
    for (auto failing = m_callErrors.begin(); failing != m_callErrors.end(); ++failing)
        if (failing->first == name) {
            m_errors.push_back(failing->second);
            m_callErrors.erase(failing);
            break;
        }
}

template <vek::GLSlot Slot, class Result, class... Args> Result FakeGL::Invoke(Args... i_args)
{
    using vek::GLSlot;
    FakeGL& gl = Active();
    gl.Record(Slot, i_args...);
    if constexpr (Slot == GLSlot::glGenBuffers)
        return gl.Generate(Buffers, i_args...);
    else if constexpr (Slot == GLSlot::glGenFramebuffers)
        return gl.Generate(Framebuffers, i_args...);
    else if constexpr (Slot == GLSlot::glGenRenderbuffers)
        return gl.Generate(Renderbuffers, i_args...);
    else if constexpr (Slot == GLSlot::glGenTextures)
        return gl.Generate(Textures, i_args...);
    else if constexpr (Slot == GLSlot::glGenVertexArrays)
        return gl.Generate(VertexArrays, i_args...);
    else if constexpr (Slot == GLSlot::glGenQueries)
        return gl.Generate(Queries, i_args...);
    else if constexpr (Slot == GLSlot::glGetQueryObjectuiv)
        // Every query is done and counted samples, so that work depending on one goes on as without it.
        return [](GLuint, GLenum, GLuint* op_value) { *op_value = 1; }(i_args...);
    else if constexpr (Slot == GLSlot::glCreateShader)
        return gl.Create(Shaders);
    else if constexpr (Slot == GLSlot::glCreateProgram)
        return gl.Create(Programs);
    else if constexpr (Slot == GLSlot::glGetIntegerv)
        return gl.GetInteger(i_args...);
    else if constexpr (Slot == GLSlot::glGetShaderiv)
        return gl.GetObjectParameter(false, i_args...);
    else if constexpr (Slot == GLSlot::glGetProgramiv)
        return gl.GetObjectParameter(true, i_args...);
    else if constexpr (Slot == GLSlot::glGetShaderInfoLog)
        return [&gl](GLuint, GLsizei i_size, GLsizei* op_length, GLchar* op_log) {
            gl.GetObjectLog(false, i_size, op_length, op_log);
        }(i_args...);
    else if constexpr (Slot == GLSlot::glGetProgramInfoLog)
        return [&gl](GLuint, GLsizei i_size, GLsizei* op_length, GLchar* op_log) {
            gl.GetObjectLog(true, i_size, op_length, op_log);
        }(i_args...);
    else if constexpr (Slot == GLSlot::glGetError)
        return gl.GetError();
    else if constexpr (Slot == GLSlot::glCheckFramebufferStatus)
        return gl.CheckFramebufferStatus();
    else if constexpr (Slot == GLSlot::glGetUniformLocation)
        return gl.GetUniformLocation(i_args...);
    else if constexpr (Slot == GLSlot::glBindBuffer)
        return gl.BindBuffer(i_args...);
    else if constexpr (Slot == GLSlot::glBufferData)
        return [&gl](GLenum i_target, GLsizeiptr i_size, void const* ip_data, GLenum) {
            gl.BufferData(i_target, i_size, ip_data);
        }(i_args...);
    else if constexpr (Slot == GLSlot::glMapBuffer)
        return [&gl](GLenum i_target, GLenum) { return gl.MapBuffer(i_target); }(i_args...);
    else if constexpr (Slot == GLSlot::glUnmapBuffer)
        return gl.UnmapBuffer(i_args...);
    else if constexpr (Slot == GLSlot::glGetBufferParameteriv)
        return gl.GetBufferParameter(i_args...);
    else if constexpr (Slot == GLSlot::glDeleteBuffers)
        return gl.DeleteBuffers(i_args...);
    else if constexpr (Slot == GLSlot::esDiscardFramebuffer)
        return [&gl](GLenum, GLsizei i_count, GLenum const* ip_attachments) {
            gl.DiscardFramebuffer(i_count, ip_attachments);
        }(i_args...);
    else
        return Result();
}

} // namespace TestGL
