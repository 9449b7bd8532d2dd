/*
 * Checks that uniforms reach GL only when their value changes. ProgramUniform and
 * ProgramUniformArray remember the last value assigned, compare the next one with it and pass on a
 * new one through GLProgram. The tests assign values in sequence and compare the calls recorded by
 * the fake, so what a step expects depends on the assignments before it. Locations are configured
 * on the fake by name before a uniform is built, because a uniform looks up its own.
 */
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/ProgramUniformArray.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vek;
using Calls = std::vector<std::string>;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

float const c_uniformsNan = std::numeric_limits<float>::quiet_NaN();
// How FakeGL records any non-null pointer.
float const* const c_uniformsPointer = &c_uniformsNan;

class UniformsTest : public TestGL::FakeGLTest
{
protected:
    // Location -1 is GL's answer for a name that is not an active uniform. The calls recorded so
    // far are dropped at the end, so setup does not count.
    UniformsTest() : m_program(9, VertexAttribute::Position3D, nullptr, nullptr)
    {
        m_gl.SetUniformLocation("Opacity", 3);
        m_gl.SetUniformLocation("Steps", 5);
        m_gl.SetUniformLocation("Missing", -1);
        m_gl.ClearCalls();
    }

    GLProgram m_program;
};

TEST_F(UniformsTest, UniformLoadsOnlyChangedValues)
{
    ProgramUniform<float> opacity(m_program, "Opacity");
    EXPECT_EQ(3, opacity.GetLocation());
    m_gl.ClearCalls();
    // Seven assignments give five loads: the second 0.5 and the final 0.0 are skipped, while both
    // NaNs are loaded.
    for (float value : {0.5f, 0.5f, 0.25f, c_uniformsNan, c_uniformsNan, -0.0f, 0.0f})
        opacity = value;
    // NaN never equals itself; -0 equals +0.
    EXPECT_EQ((Calls{FakeGL::Call("glUniform1f", 3, 0.5f), FakeGL::Call("glUniform1f", 3, 0.25f),
                     FakeGL::Call("glUniform1f", 3, c_uniformsNan), FakeGL::Call("glUniform1f", 3, c_uniformsNan),
                     FakeGL::Call("glUniform1f", 3, -0.0f)}),
              m_gl.GetCalls());

    // A new object on the same location starts with a memory of its own, so its first assignment
    // loads whatever the float uniform did before.
    ProgramUniform<renderdata::Vec3<float>> color(m_program, "Opacity");
    m_gl.ClearCalls();
    color = renderdata::Vec3<float>{1, 2, 3};
    color = renderdata::Vec3<float>{1, 2, 3};
    // Compared byte for byte: -0 differs from +0.
    color = renderdata::Vec3<float>{1, 2, -0.0f};
    color = renderdata::Vec3<float>{1, 2, 0.0f};
    // The first, third and fourth assignments load; the second repeats the first.
    EXPECT_EQ(3u, m_gl.CountCalls("glUniform3f"));

    ProgramUniform<SizePixels> size(m_program, "Opacity");
    m_gl.ClearCalls();
    // Both sizes hold the same two numbers and have area 0, so only a comparison of width with
    // width and height with height sees the change.
    size = SizePixels(0, 5);
    size = SizePixels(5, 0);
    EXPECT_EQ(2u, m_gl.CountCalls("glUniform2i"));

    ProgramUniform<Matrix<float>> matrix(m_program, "Opacity");
    m_gl.ClearCalls();
    matrix = Matrix<float>::Scale(2.0f);
    matrix = Matrix<float>::Scale(2.0f);
    matrix = Matrix<float>();
    // Three assignments, two loads: the repeated scale is skipped.
    EXPECT_EQ(2u, m_gl.CountCalls("glUniformMatrix4fv"));
}

TEST_F(UniformsTest, UniformsTheProgramLacksTakeValuesWithoutACall)
{
    ProgramUniform<float> missing(m_program, "Missing");
    ProgramUniformArray<float> missingArray(m_program, "Missing", 1);
    m_gl.ClearCalls();
    // Two different values, so the silence cannot come from the check for an unchanged value.
    missing = 1.0f;
    missing = 2.0f;
    // Not even the size is checked against a uniform that is not there.
    missingArray = std::vector<float>{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(Calls{}, m_gl.GetCalls());
}

TEST_F(UniformsTest, ArrayLoadsChangedValuesWithinItsDeclaredSize)
{
    ProgramUniformArray<float> steps(m_program, "Steps", 3);
    m_gl.ClearCalls();
    // Two values fit in the declared size of 3 and are loaded with count 2. A longer vector with
    // the same beginning counts as changed, and so does one changed element, which reloads all 3
    // values and not just the 2.5.
    steps = std::vector<float>{1.0f, 2.0f};
    steps = std::vector<float>{1.0f, 2.0f};
    steps = std::vector<float>{1.0f, 2.0f, 3.0f};
    steps = std::vector<float>{1.0f, 2.0f, 3.0f};
    steps = std::vector<float>{1.0f, 2.5f, 3.0f};
    EXPECT_EQ((Calls{FakeGL::Call("glUniform1fv", 5, 2, c_uniformsPointer),
                     FakeGL::Call("glUniform1fv", 5, 3, c_uniformsPointer),
                     FakeGL::Call("glUniform1fv", 5, 3, c_uniformsPointer)}),
              m_gl.GetCalls());

    // A fourth value exceeds the declared size. The assignment throws instead of loading the three
    // that would fit.
    EXPECT_EQ("uniform array is too small to hold [i_begin, i_end)", MessageOf<std::out_of_range>([&] {
                  steps = std::vector<float>{1, 2, 3, 4};
              }));
    // An empty vector is stored without a call; the values after it load again.
    m_gl.ClearCalls();
    steps = std::vector<float>{};
    EXPECT_EQ(Calls{}, m_gl.GetCalls());
    // The same values as the last successful load, yet they are loaded: the empty vector has
    // replaced them as the remembered value.
    steps = std::vector<float>{1.0f, 2.5f, 3.0f};
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform1fv"));

    ProgramUniformArray<renderdata::Vec3<float>> directions(m_program, "Steps", 2);
    m_gl.ClearCalls();
    directions = std::vector<renderdata::Vec3<float>>{{0, 0, 1}, {0, 1, 0}};
    directions = std::vector<renderdata::Vec3<float>>{{0, 0, 1}, {0, 1, 0}};
    // The count is in vectors, not floats: 2 for six numbers.
    EXPECT_EQ((Calls{FakeGL::Call("glUniform3fv", 5, 2, c_uniformsPointer)}), m_gl.GetCalls());
}

// Unlike assignment to a missing uniform, which is silently accepted, the direct call refuses
// location -1.
TEST_F(UniformsTest, LoadUniformArrayChecksItsArguments)
{
    float const values[] = {1.0f, 2.0f};
    EXPECT_EQ("i_location must be a valid uniform location",
              MessageOf<std::invalid_argument>([&] { GLProgram::LoadUniformArray(-1, 2, values); }));
    EXPECT_EQ("ip_values cannot be a null pointer", MessageOf<std::invalid_argument>([] {
                  GLProgram::LoadUniformArray(4, 2, static_cast<float const*>(nullptr));
              }));
    // A null pointer is accepted here because a count of 0 leaves nothing to read. The cast is
    // needed as a bare nullptr does not tell the element type.
    GLProgram::LoadUniformArray(4, 0, static_cast<float const*>(nullptr));
    EXPECT_EQ(Calls{}, m_gl.GetCalls());
    GLProgram::LoadUniformArray(4, 2, values);
    EXPECT_EQ((Calls{FakeGL::Call("glUniform1fv", 4, 2, c_uniformsPointer)}), m_gl.GetCalls());
}

} // namespace
