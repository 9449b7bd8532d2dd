/*
 * Compiles and links each material combination, unclipped and clipped, on a current EGL context,
 * using the GLSL version that this context reports.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/GLVersion.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"

#include "CapturedLog.h"
#include "CurrentEglDeviceTest.h"
#include "MaterialCombinationRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vek;
using namespace vek::shaders;
using VekGfxTests::CapturedLog;

class MaterialCombinationsGLTest : public VekGfxTests::CurrentEglDeviceTest
{
};

TEST_F(MaterialCombinationsGLTest, EveryRowCompilesAndLinksUnclippedAndClipped)
{
    GLSLVersion const version = GetCurrentGLVersion().GetGLSLVersion();
    for (int lights : {0, 1, 3})
        VekGfxTests::ForEachCombinationRow(
            lights, [&](VekGfxTests::CombinationRow const& i_row, auto const& i_blueprint) {
                {
                    // The inner block ends this log before the next one starts, so each message
                    // shows the output of its own compilation.
                    CapturedLog log;
                    // The text after the comparison is evaluated only on failure, when the
                    // compiler has already written to the log.
                    EXPECT_NE(nullptr, ProgramCompiler(version).Compile(i_blueprint)) << i_row.name << "\n"
                                                                                      << log.GetText();
                }
                CapturedLog log;
                EXPECT_NE(nullptr, ProgramCompiler(version).Compile(VekGfxTests::ClippedBlueprint(i_blueprint)))
                    << i_row.name << ", clipped\n"
                    << log.GetText();
            });
}

} // namespace
