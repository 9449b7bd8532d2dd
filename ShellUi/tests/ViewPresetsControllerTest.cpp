/*
 * Checks which objects each view preset shows and at what opacity, and how the preset buttons
 * follow the planning. The fixture makes domain objects in code, adds them to the document index
 * and keeps them by name, so that a test can compare each one's visibility and opacity with a
 * table. The controller is built by a separate call, usually after the objects; tests that add
 * objects later check that it follows the index by itself. Further tests cover the usage record of
 * a button press and the fatal checks on preset values.
 */
#include "ShellUi/ViewPresetsController.h"
#include "ShellUi/MainWindow.h"

#include "WorkspaceTestEnvironment.h"

#include "UsageAnalytics/UsageAnalyticsRecorder.h"
#include "UsageTrace/UsageTrace.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTeethGroup.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"

#include <QMetaEnum>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using Presets = ShellUi::ViewPresetsController;

// Hidden, or shown at an opacity.
using Shown = std::optional<double>;
// An empty optional, so hidden stays distinct from shown at opacity 0.
const Shown presetHidden;

// One object of every kind a preset is about, plus the kinds no preset touches, made in code.
class ViewPresetsControllerTest : public testing::Test
{
protected:
    // Makes an object with a fresh id, visible at 0.25, and files it under the key, replacing an
    // earlier entry of that name. No preset table here uses 0.25, so an object still at that value
    // was left alone by the controller.
    template <class DomClass, class DataClass> std::shared_ptr<DomClass> make(const std::string& key, bool add = true)
    {
        auto data = std::make_shared<DataClass>();
        data->Id = vantorel::Uuid::Generate();
        auto object = std::make_shared<DomClass>(data);
        // Set before the object enters the index: a controller that already exists applies its
        // preset on the add, and setting these afterwards would overwrite the result.
        object->setVisible(true);
        object->setOpacity(0.25);
        if (add)
            ShellUiTest::WorkspaceServices::document().getIndex().add(object);
        objects[key] = object;
        return object;
    }

    void makeCommonObjects()
    {
        make<Model::Dom::Bone, vantorel::Bone>("Bone");
        make<Model::Dom::FixationScrew, vantorel::Fixation>("FixationScrew");
        make<Model::Dom::Implant, vantorel::Implant>("Implant");
        make<Model::Dom::Nerve, vantorel::Nerve>("Nerve");
        make<Model::Dom::RealTooth, vantorel::RealTooth>("RealTooth");
        make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("RestorativeSpace");
        make<Model::Dom::SoftTissue, vantorel::SoftTissue>("SoftTissue");
        make<Model::Dom::Prosthesis, vantorel::Prosthesis>("Prosthesis");
        make<Model::Dom::VirtualTeethGroup, vantorel::VirtualTeethGroup>("VirtualTeethGroup");
        make<Model::Dom::VirtualTooth, vantorel::VirtualTooth>("VirtualTooth");
        make<Model::Dom::WaxUpTooth, vantorel::WaxUpTooth>("WaxUpTooth");
        make<Model::Dom::Tube, vantorel::Tube>("Tube");
        make<Model::Dom::Abutment, vantorel::Abutment>("Abutment");
        make<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("DistanceMeasurement2D");
        make<Model::Dom::DistanceMeasurement3D, vantorel::DistanceMeasurement3d>("DistanceMeasurement3D");
        make<Model::Dom::PanoramicCurve, vantorel::PanoramicCurve>("PanoramicCurve");
    }

    // Unlike make(), this leaves visibility and opacity as the object has them, so a test can rely
    // on them only after a preset was applied.
    std::shared_ptr<Model::Dom::VantorelGuide> makeGuide(vantorel::SupportType support)
    {
        auto data = std::make_shared<vantorel::VantorelGuide>();
        data->Id = vantorel::Uuid::Generate();
        // The support type has to be in the data before the guide is added, since what the guide
        // preset shows depends on it.
        data->BuildParameters.SupportType = support;
        auto guide = std::make_shared<Model::Dom::VantorelGuide>(data);
        ShellUiTest::WorkspaceServices::document().getIndex().add(guide);
        objects["VantorelGuide"] = guide;
        return guide;
    }

    // Builds the controller over the objects present so far and hands it three buttons of the
    // window. The panoramic preset gets none here and is reached through setPreset(). The buttons
    // must be registered before updateUiState(), which then brings them in line with the planning.
    void makeController()
    {
        controller = std::make_unique<Presets>();
        const ShellUi::MainWindow& window = services.published.window;
        controller->setPresetButton(Presets::implants, window.getImplantsPresetButton());
        controller->setPresetButton(Presets::esthetics, window.getEstheticsPresetButton());
        controller->setPresetButton(Presets::guide, window.getGuidePresetButton());
        controller->updateUiState();
    }

    // The controller goes first, while the window with its buttons and the document in the
    // services still exist.
    void TearDown() override { controller.reset(); }

    // A hidden object compares equal to presetHidden whatever its opacity. An unknown key makes
    // at() throw, which fails the test.
    Shown shownOf(const std::string& key) const
    {
        const auto& object = objects.at(key);
        return object->isVisible() ? Shown(object->getOpacity()) : presetHidden;
    }

    // Walks the objects made, not the expected entries: an object missing from the table must be
    // hidden. Under the panoramic preset, for example, Bone is not listed, so a Bone still visible
    // at 0.5 is reported. A listed name without an object goes unnoticed.
    void expectShown(const std::map<std::string, Shown>& expected, const char* what) const
    {
        for (const auto& [key, object] : objects) {
            const auto listed = expected.find(key);
            const Shown wanted = listed == expected.end() ? presetHidden : listed->second;
            EXPECT_EQ(shownOf(key), wanted) << what << ": " << key;
        }
    }

    ShellUiTest::WorkspaceServices services;
    std::map<std::string, std::shared_ptr<Model::Dom::Object>> objects;
    std::unique_ptr<Presets> controller;
};

// Untouched by every preset: made visible at 0.25 by the fixture.
const std::map<std::string, Shown> untouched = {
    {"DistanceMeasurement2D", 0.25}, {"DistanceMeasurement3D", 0.25}, {"PanoramicCurve", 0.25}};

// Takes the table by value and adds the three untouched kinds to the copy. insert() keeps an entry
// that is already there, so a preset's own value would win.
std::map<std::string, Shown> withUntouched(std::map<std::string, Shown> shown)
{
    shown.insert(untouched.begin(), untouched.end());
    return shown;
}

TEST_F(ViewPresetsControllerTest, ConstructionMakesImplantsCurrentWithBoneAtHalfOpacity)
{
    makeCommonObjects();
    makeController();
    EXPECT_EQ(controller->getPreset(), Presets::implants);
    ASSERT_TRUE(controller->getPreviousPreset().has_value());
    // enum_length serves as the previous preset when there was none before; the optional itself is
    // filled.
    EXPECT_EQ(*controller->getPreviousPreset(), Presets::enum_length);
    // Bone was made at 0.25, so 0.5 proves that the constructor already applies the preset to the
    // objects it finds.
    EXPECT_EQ(shownOf("Bone"), Shown(0.5));
    EXPECT_TRUE(services.published.window.getImplantsPresetButton()->isChecked());
    EXPECT_FALSE(services.published.window.getEstheticsPresetButton()->isChecked());
}

TEST_F(ViewPresetsControllerTest, EachPresetShowsItsClassesAtTheirOpacities)
{
    makeCommonObjects();
    // Mucosa support is what makes the guide preset's row below list both Bone and SoftTissue;
    // another support type would need another row.
    makeGuide(vantorel::SupportType::Mucosa);
    makeController();
    struct Case
    {
        Presets::PresetType preset;
        std::map<std::string, Shown> shown;
    };
    // The order matters. The controller starts with implants, and setting the current preset again
    // does nothing, so implants comes last, where it is a real change from panoramic. Each row is
    // also reached from a different preset, so an object left visible by the row before is caught,
    // such as the Tube of the guide preset under panoramic.
    const Case cases[] = {
        {Presets::esthetics,
         {{"Bone", 1.0},
          {"FixationScrew", 1.0},
          {"Implant", 1.0},
          {"Prosthesis", 0.5},
          {"RestorativeSpace", 1.0},
          {"SoftTissue", 1.0},
          {"VirtualTeethGroup", 0.5},
          {"VirtualTooth", 0.5},
          {"WaxUpTooth", 0.5}}},
        {Presets::guide,
         {{"FixationScrew", 1.0},
          {"Implant", 1.0},
          {"Tube", 1.0},
          {"VantorelGuide", 1.0},
          {"Bone", 1.0},
          {"SoftTissue", 1.0}}},
        {Presets::panoramic, {{"Implant", 1.0}, {"FixationScrew", 1.0}, {"RestorativeSpace", 0.5}, {"Nerve", 1.0}}},
        {Presets::implants,
         {{"Bone", 0.5},
          {"FixationScrew", 1.0},
          {"Implant", 1.0},
          {"Nerve", 1.0},
          {"RealTooth", 1.0},
          {"RestorativeSpace", 0.5}}},
    };
    for (const Case& c : cases) {
        controller->setPreset(c.preset);
        EXPECT_EQ(controller->getPreset(), c.preset);
        // The meta enum turns the value into its name, so a failure message tells the preset as
        // well as the object.
        expectShown(withUntouched(c.shown), QMetaEnum::fromType<Presets::PresetType>().valueToKey(c.preset));
    }
}

TEST_F(ViewPresetsControllerTest, TheFirstGuidesSupportDecidesWhatTheGuidePresetShows)
{
    struct Case
    {
        const char* what;
        std::optional<vantorel::SupportType> support;
        Shown bone, plaster, softTissue;
    };
    // An empty support means that no guide is made. That row expects the same objects as the guide
    // without a set support; the two differ only in whether the button is enabled.
    const Case cases[] = {
        {"bone supported", vantorel::SupportType::Bone, 1.0, presetHidden, presetHidden},
        {"tooth supported", vantorel::SupportType::Tooth, presetHidden, 1.0, presetHidden},
        {"mucosa supported", vantorel::SupportType::Mucosa, 1.0, presetHidden, 1.0},
        {"support not set", vantorel::SupportType::NotSet, 1.0, 1.0, presetHidden},
        {"no guide", std::nullopt, 1.0, 1.0, presetHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from an empty planning, or the guide of the round before would still
        // be the first one and decide the result.
        ShellUiTest::WorkspaceServices::document().getIndex().clear();
        objects.clear();
        make<Model::Dom::Bone, vantorel::Bone>("Bone");
        make<Model::Dom::PlasterModel, vantorel::PlasterModel>("PlasterModel");
        make<Model::Dom::SoftTissue, vantorel::SoftTissue>("SoftTissue");
        if (c.support)
            makeGuide(*c.support);
        makeController();
        // The button asks for a guide, not for a known support: it is enabled for the row with
        // support not set too.
        EXPECT_EQ(services.published.window.getGuidePresetButton()->isEnabled(), c.support.has_value());
        controller->setPreset(Presets::guide);
        EXPECT_EQ(shownOf("Bone"), c.bone);
        EXPECT_EQ(shownOf("PlasterModel"), c.plaster);
        EXPECT_EQ(shownOf("SoftTissue"), c.softTissue);
        // Ends the controller before the next round clears the index, so it neither reacts to the
        // clearing nor overlaps with its successor.
        controller.reset();
    }
}

TEST_F(ViewPresetsControllerTest, APlasterModelPresentAtConstructionHidesBoneUnderEsthetics)
{
    make<Model::Dom::Bone, vantorel::Bone>("Bone");
    // The plaster model alone makes the difference: without one, the table test above expects Bone
    // at 1.0 under esthetics.
    make<Model::Dom::PlasterModel, vantorel::PlasterModel>("PlasterModel");
    makeController();
    controller->setPreset(Presets::esthetics);
    EXPECT_EQ(shownOf("Bone"), presetHidden);
    EXPECT_EQ(shownOf("PlasterModel"), Shown(1.0));
}

TEST_F(ViewPresetsControllerTest, ButtonsAreEnabledByTheObjectsTheirPresetIsAbout)
{
    makeController();
    const ShellUi::MainWindow& window = services.published.window;
    EXPECT_FALSE(window.getImplantsPresetButton()->isEnabled()) << "an empty planning";
    EXPECT_FALSE(window.getEstheticsPresetButton()->isEnabled());
    EXPECT_FALSE(window.getGuidePresetButton()->isEnabled());

    // No updateUiState() call follows from here on; the add and the remove themselves must bring
    // the buttons up to date.
    make<Model::Dom::Implant, vantorel::Implant>("Implant");
    EXPECT_TRUE(window.getImplantsPresetButton()->isEnabled());
    EXPECT_FALSE(window.getEstheticsPresetButton()->isEnabled());
    const auto tooth = make<Model::Dom::WaxUpTooth, vantorel::WaxUpTooth>("WaxUpTooth");
    EXPECT_TRUE(window.getEstheticsPresetButton()->isEnabled());
    // The fixture's map still holds the tooth, so the button has to go by the index and not by the
    // object's lifetime.
    ShellUiTest::WorkspaceServices::document().getIndex().remove(tooth);
    EXPECT_FALSE(window.getEstheticsPresetButton()->isEnabled());
}

TEST_F(ViewPresetsControllerTest, SettingTheCurrentPresetTouchesNothing)
{
    makeCommonObjects();
    makeController();
    controller->setPreset(Presets::esthetics);
    // Both values go against esthetics, which shows Bone at 1.0 and hides Nerve, so applying the
    // preset a second time would undo them.
    objects.at("Bone")->setOpacity(0.75);
    objects.at("Nerve")->setVisible(true);
    controller->setPreset(Presets::esthetics);
    EXPECT_EQ(shownOf("Bone"), Shown(0.75));
    // The implants preset raised Nerve from 0.25 to 1.0 at construction, and hiding it under
    // esthetics left that opacity in place.
    EXPECT_EQ(shownOf("Nerve"), Shown(1.0)) << "hidden by esthetics, shown again here";
    // Had the repeated call been taken as a change, the previous preset would now be esthetics.
    EXPECT_EQ(controller->getPreviousPreset(), std::optional<Presets::PresetType>(Presets::implants));
}

TEST_F(ViewPresetsControllerTest, AButtonToggledOnRecordsItsPresetAndToggledOffNothing)
{
    makeCommonObjects();
    makeController();
    // The screen is logged before the recorder exists. The feature logged later has to carry this
    // name as its Screen tag.
    UsageTrace::UsageTrace::getInstance()->logScreen(QStringLiteral("3D + Axial"));
    UsageAnalyticsRecorder recorder;
    QToolButton* esthetics = services.published.window.getEstheticsPresetButton();
    // A click on a disabled button does nothing in Qt, so without this check a failure further
    // down would point at the wrong cause.
    ASSERT_TRUE(esthetics->isEnabled());
    esthetics->click();
    EXPECT_EQ(controller->getPreset(), Presets::esthetics);
    // Picks the feature calls out of whatever was recorded. It reads the recorder anew on each
    // use, so it also serves after the clear().
    const auto features = [&recorder] {
        std::vector<UsageAnalyticsCall> found;
        for (const UsageAnalyticsCall& call : recorder.calls()) {
            if (call.function == QLatin1String("logFeature"))
                found.push_back(call);
        }
        return found;
    };
    ASSERT_EQ(features().size(), 1u);
    EXPECT_EQ(features()[0].arguments.value(0), QStringLiteral("Activate Esthetics view preset"));
    EXPECT_EQ(features()[0].tags.value(QStringLiteral("Screen")), QStringLiteral("3D + Axial"));
    EXPECT_FALSE(services.published.window.getImplantsPresetButton()->isChecked());

    // Drops the record of the click, so a feature found after this comes from the toggling off.
    recorder.clear();
    esthetics->setChecked(false);
    EXPECT_TRUE(features().empty());
    EXPECT_EQ(controller->getPreset(), Presets::esthetics);
}

TEST_F(ViewPresetsControllerTest, AnObjectAddedLaterTakesTheCurrentPreset)
{
    // The planning is empty here, so the controller can treat the later objects only by following
    // the index.
    makeController();
    controller->setPreset(Presets::esthetics);
    const auto bone = make<Model::Dom::Bone, vantorel::Bone>("Bone");
    EXPECT_EQ(shownOf("Bone"), Shown(1.0));
    const auto nerve = make<Model::Dom::Nerve, vantorel::Nerve>("Nerve");
    EXPECT_EQ(shownOf("Nerve"), presetHidden);
    // A measurement is a kind that presets leave alone, so it keeps the 0.25 that make() gave it.
    const auto measurement = make<Model::Dom::DistanceMeasurement3D, vantorel::DistanceMeasurement3d>("M");
    EXPECT_EQ(shownOf("M"), Shown(0.25));
}

using ViewPresetsControllerDeathTest = ViewPresetsControllerTest;

TEST_F(ViewPresetsControllerDeathTest, InvalidPresetValuesAreFatal)
{
    makeController();
    // enum_length is 4, the first value past the valid presets. Each death statement runs in a
    // child process, so the controller here stays usable for the next one.
    EXPECT_DEATH(controller->setPreset(Presets::enum_length),
                 "ViewPresetsController: cannot set invalid preset value: 4");
    // The expected message is about the value 7, so the range check has to come before any use of
    // the null button.
    EXPECT_DEATH(controller->setPresetButton(Presets::PresetType(7), nullptr),
                 "ViewPresetsController: cannot set button for invalid preset value: 7");
    EXPECT_DEATH(controller->getPresetButton(Presets::enum_length),
                 "ViewPresetsController: cannot get button for invalid preset value: 4");
}

} // namespace
