/*
 * Checks GL version values and the layout of the GL entry point table without creating a device.
 * The version tests build GLVersion objects directly and compare the GLSL version derived from
 * them. The table test ties three views of one order together: member offsets in GLFunctions,
 * GLSlot numbers and the names GetGLSlotName returns. An entry added to or moved in one of them
 * has to move in the others.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GLVersion.h"

#include "testsupport/gl/GLSlotThunk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

using vek::GLVersion;

struct VersionCase
{
    GLVersion version;
    bool usable;
    char const* glsl;
    bool glslES;
};

TEST(GLVersion, UsabilityAndGLSLVersionPerGLVersion)
{
    VersionCase const cases[] = {
        {GLVersion(1, 1, true), false, "000", false}, {GLVersion(2, 1, false), false, "000", false},
        {GLVersion(2, 0, true), true, "100", true},   {GLVersion(3, 0, true), true, "100", true},
        {GLVersion(3, 0, false), true, "140", false}, {GLVersion(3, 2, false), true, "140", false},
        {GLVersion(4, 1, false), true, "140", false},
    };
    for (VersionCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.version.GetMajorVersion()) + "." + std::to_string(c.version.GetMinorVersion()) +
                     (c.version.IsGLES() ? " ES" : ""));
        EXPECT_EQ(c.usable, vek::Device::CanWorkWith(c.version));
        EXPECT_EQ(c.glsl, c.version.GetGLSLVersion().GetVersionString());
        EXPECT_EQ(c.glslES, c.version.GetGLSLVersion().IsGLSLES());
    }
    // GLSL 1.40 keeps its minor part as 40, not 4.
    EXPECT_EQ(40, GLVersion(3, 2, false).GetGLSLVersion().GetMinorVersion());
}

TEST(GLVersion, ComparisonsNeverOrderESAgainstDesktop)
{
    GLVersion const desktop32(3, 2, false);
    GLVersion const es20(2, 0, true);
    EXPECT_FALSE(desktop32 >= es20);
    // A true < across the two families does not mean an older version: 3.2 desktop is < 2.0 ES
    // here.
    EXPECT_TRUE(desktop32 < es20);
    EXPECT_FALSE(es20 >= desktop32);
    EXPECT_TRUE(GLVersion(4, 1, false) >= GLVersion(3, 0, false));
    EXPECT_TRUE(GLVersion(3, 2, false) >= GLVersion(3, 2, false));
    EXPECT_FALSE(GLVersion(3, 1, false) >= GLVersion(3, 2, false));
    // Equality ignores the GLSL version: an explicit 4.50 still equals the derived 1.40.
    EXPECT_TRUE(GLVersion(3, 2, false) == GLVersion(3, 2, false, vek::GLSLVersion(4, 50, false)));
    EXPECT_TRUE(GLVersion(3, 2, false) != GLVersion(3, 2, true));
}

TEST(GLFunctions, SlotsFollowTheListWithTheTwoESEntriesInPlace)
{
    static_assert(sizeof(vek::GLFunctions) == 88 * sizeof(void*), "88 slots");
    EXPECT_EQ(88, static_cast<int>(vek::GLSlot::Count));
    EXPECT_EQ(0u, offsetof(vek::GLFunctions, glActiveTexture));
    EXPECT_EQ(87 * sizeof(void*), offsetof(vek::GLFunctions, glViewport));
    EXPECT_EQ(35 * sizeof(void*), offsetof(vek::GLFunctions, esDiscardFramebuffer));
    EXPECT_EQ(65 * sizeof(void*), offsetof(vek::GLFunctions, esResolveMultisampleFramebuffer));
    // Upper case sorts before lower case in byte order, so "glGenV" precedes "glGene".
    EXPECT_STREQ("glGenVertexArrays", TestGL::GetGLSlotName(static_cast<vek::GLSlot>(49)));
    EXPECT_STREQ("glGenerateMipmap", TestGL::GetGLSlotName(static_cast<vek::GLSlot>(50)));

    // The desktop entry points are in ascending byte order.
    std::string previous;
    for (int slot = 0; slot < static_cast<int>(vek::GLSlot::Count); ++slot) {
        std::string const name = TestGL::GetGLSlotName(static_cast<vek::GLSlot>(slot));
        // Skipping leaves previous at the last desktop name, so the order is still checked across
        // the gap.
        if (name.compare(0, 2, "es") == 0)
            continue;
        EXPECT_LT(previous, name) << "slot " << slot;
        previous = name;
    }
}

} // namespace
