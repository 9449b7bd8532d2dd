/*
 * Checks which materials and lighting setups a drawing program accepts, using a fake GL in place
 * of a real context. A table of programs is crossed with a list of named materials: the test
 * creates each program for two light counts, then compares its answers with the names and the
 * count in the table. Covering another program means adding a row, and a new material must be
 * listed in Materials() before a row can name it.
 */
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/ToothMaterialDrawingProgram.h"

#include "FakeProgramTest.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Lights;

// Adds nothing to its base, so a program that compared exact types instead of accepting subclasses
// would refuse it and fail the test.
class DerivedTooth : public ToothMaterialDescription
{
};

class MaterialProgramHandlingTest : public VekGfxTests::FakeProgramTest
{
protected:
    using Make = std::function<std::shared_ptr<MaterialDrawingProgram>(std::shared_ptr<Device>, std::size_t)>;

    struct Row
    {
        char const* program;
        Make make;
        // The names of the materials it takes, of those in Materials().
        std::vector<std::string> handled;
    };

    // Builds new instances on each call. The strings serve as keys for Row::handled and as labels
    // in failure messages, so a misspelt key in a row shows up as a failed expectation.
    static std::vector<std::pair<std::string, std::shared_ptr<MaterialDescription>>> Materials()
    {
        return {{"Phong", PhongMaterialDescription::Create()},
                {"ColoredPhong", ColoredPhongMaterialDescription::Create()},
                {"Metal", MetalMaterialDescription::Create()},
                {"ScalarPhong", ScalarPhongMaterialDescription::Create()},
                {"TexturedPhong", TexturedPhongMaterialDescription::Create()},
                {"Textured", TexturedMaterialDescription::Create()},
                {"Plaster", PlasterMaterialDescription::Create()},
                {"Tooth", ToothMaterialDescription::Create()},
                {"DerivedTooth", std::make_shared<DerivedTooth>()}};
    }

    static std::vector<Row> Rows()
    {
        return {{"tooth",
                 [](auto ip_device, std::size_t i_lights) {
                     // The lambda owns its copy of the pointer, so moving from it leaves the
                     // fixture's mp_device intact.
                     return ToothMaterialDrawingProgram::Create(std::move(ip_device), i_lights);
                 },
                 {"Tooth", "DerivedTooth"}}};
    }
};

TEST_F(MaterialProgramHandlingTest, EachProgramTakesItsOwnMaterialsAndExactlyItsLightCount)
{
    for (Row const& row : Rows()) {
        SCOPED_TRACE(row.program);
        // Setups of 0 to 3 lights surround both counts: a program for 2 must refuse 1 and 3, which
        // rules out an "at most" or "at least" comparison.
        for (std::size_t programLights : {0u, 2u}) {
            auto const program = row.make(mp_device, programLights);
            for (std::size_t lights : {0u, 1u, 2u, 3u})
                EXPECT_EQ(lights == programLights, program->HandlesLightingSetup(*Lights(lights)))
                    << programLights << " lights, setup of " << lights;
            for (auto const& material : Materials()) {
                // Names absent from the row must be refused, so the lookup checks both directions.
                bool const expected =
                    std::find(row.handled.begin(), row.handled.end(), material.first) != row.handled.end();
                EXPECT_EQ(expected, program->HandlesMaterial(*material.second)) << material.first;
            }
        }
    }
}

} // namespace
