/*
 * Counts the GL calls that repeated runs of the program cause, to show that it links once and
 * reloads a uniform only when its value changes. The counts add up over a test, since the record
 * is not cleared between runs.
 */
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/math3d/Matrix.h"

#include "FakeProgramTest.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vek;

class ConstantDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    ConstantDrawingProgramTest() : mp_program(ConstantDrawingProgram::Create(mp_device))
    {
        // Set after Create but before the first Run, so the tests rely on the uniforms being
        // looked up no earlier than that.
        m_gl.SetUniformLocation("OutputColor", 3);
        m_gl.SetUniformLocation("ModelViewProjection", 4);
    }

    std::shared_ptr<ConstantDrawingProgram> mp_program;
};

TEST_F(ConstantDrawingProgramTest, ScreenSpaceUseCompilesOneProgramAndLoadsAColourOnce)
{
    Color const color(0.1f, 0.2f, 0.3f, 0.4f);
    for (int i = 0; i < 3; ++i)
        mp_program->Run(mp_geometry, color);
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
    EXPECT_EQ(1u, LoadsAt("glUniform4f", 3));
    // Alpha alone differs, which is enough for a second load.
    mp_program->Run(mp_geometry, Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(2u, LoadsAt("glUniform4f", 3));
}

TEST_F(ConstantDrawingProgramTest, NaNColourLoadsAtEveryRun)
{
    // NaN does not compare equal even to itself, so the colour counts as changed at each run.
    Color const color(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
        mp_program->Run(mp_geometry, color);
    EXPECT_EQ(3u, LoadsAt("glUniform4f", 3));
}

TEST_F(ConstantDrawingProgramTest, EqualMatricesLoadOnce)
{
    Matrix<float> const matrix = Matrix<float>::Scale(2.0f, 2.0f, 2.0f);
    Color const color(1.0f, 0.0f, 0.0f, 1.0f);
    mp_program->Run(mp_geometry, matrix, color);
    mp_program->Run(mp_geometry, matrix, color);
    EXPECT_EQ(1u, LoadsAt("glUniformMatrix4fv", 4));
    // A different matrix raises the total from 1 to 2.
    mp_program->Run(mp_geometry, Matrix<float>(), color);
    EXPECT_EQ(2u, LoadsAt("glUniformMatrix4fv", 4));
}

} // namespace
