/*
 * Switches the visibility and opacity of the planning's objects between presets. buildPresets
 * fills a table, indexed by preset type, with opacities per class and with predicates. setPreset
 * makes one entry current, hands its filter to the visibility service, then updates the buttons
 * and the indexed objects. The index's signals keep this up to date: an added object gets the
 * current preset's look, and additions and removals both decide anew which buttons are enabled. A
 * button toggled on leads back to setPreset, so the current type is stored before the buttons are
 * touched.
 */
#include "ShellUi/ViewPresetsController.h"

#include "UsageTrace/UsageTrace.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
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
#include "Model/ObjectIndex.h"
#include "Model/VisibilityService.h"

#include <QToolButton>

#include <set>

namespace ShellUi {

namespace {

const char* const view_presets_log_class = "ViewPresetsController";

// Returns the pointer held by the class's meta-object. The sets and the guide search below compare
// such pointers by address, not by text, which works because an object of that class yields the
// same pointer through its own meta-object. A string literal with the same letters need not match,
// and neither does a subclass with a meta-object of its own.
template <class ModelClass> const char* presetClassName()
{
    return ModelClass::staticMetaObject.className();
}

const char* presetObjectClassName(const Model::Dom::Object& object)
{
    return object.metaObject()->className();
}

// Measurements and the panoramic curve keep the visibility and opacity they have when the preset
// changes.
const std::set<const char*> presets_excluded_objects = {presetClassName<Model::Dom::DistanceMeasurement3D>(),
                                                        presetClassName<Model::Dom::PanoramicCurve>(),
                                                        presetClassName<Model::Dom::DistanceMeasurement2D>()};

const std::map<ViewPresetsController::PresetType, QString> preset_type_to_name = {
    {ViewPresetsController::implants, QStringLiteral("Implants")},
    {ViewPresetsController::esthetics, QStringLiteral("Esthetics")},
    {ViewPresetsController::guide, QStringLiteral("VANTOREL Guide")}};

const QString ux_feature_preset_template = QStringLiteral("Activate %1 view preset");
const QString ux_tag_screen_of_presets = QStringLiteral("Screen");

// Valid types run from 0 up to but excluding enum_length. The callers abort on anything else
// because they use the type as an index into presets.
bool isPresetInvalid(int type)
{
    return type < 0 || type >= ViewPresetsController::enum_length;
}

} // namespace

// Both services are used without a null test, so they must be in the pool before this object is
// made.
ViewPresetsController::ViewPresetsController()
    : QObject(nullptr), objectIndex(Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true)),
      visibilityService(Core::ObjectsPool::getInstance().find<Model::VisibilityService>(true))
{
    connect(objectIndex, &Model::ObjectIndex::added, this, &ViewPresetsController::updateObjectState);
    connect(objectIndex, &Model::ObjectIndex::added, this, &ViewPresetsController::updateButtonsEnabledState);
    connect(objectIndex, &Model::ObjectIndex::removed, this, &ViewPresetsController::updateButtonsEnabledState);
    // The table has to be filled first, because setPreset reads the filter and the opacities from
    // it.
    buildPresets();
    setPreset(implants);
    visibilityService->updateDependentObjectsVisibility();
}

ViewPresetsController::~ViewPresetsController() = default;

// Reads the index while building: whether a plaster model exists and how the first guide is
// supported are settled at this moment, and objects added later do not alter the opacities until
// this runs again. A class left out of a preset's opacities is hidden by that preset, unless it is
// one of the excluded classes.
void ViewPresetsController::buildPresets()
{
    using namespace Model::Dom;
    const auto isOfClass = [](std::initializer_list<const char*> names) -> ObjectPredicate {
        const std::set<const char*> classes(names);
        // The closure holds a set of its own, since the initializer list's array does not outlive
        // the call to isOfClass. A null object is rejected before its class is read.
        return [classes](std::shared_ptr<Object> object) {
            return object && classes.count(presetObjectClassName(*object)) > 0;
        };
    };

    Preset& implantsPreset = presets[implants];
    implantsPreset.type = implants;
    implantsPreset.opacities = {{presetClassName<Bone>(), 0.5},      {presetClassName<FixationScrew>(), 1.0},
                                {presetClassName<Implant>(), 1.0},   {presetClassName<Nerve>(), 1.0},
                                {presetClassName<RealTooth>(), 1.0}, {presetClassName<RestorativeSpace>(), 0.5}};
    // One object of whatever class is enough for this preset to be available.
    implantsPreset.availability = [](std::shared_ptr<Object> object) { return object != nullptr; };

    Preset& estheticsPreset = presets[esthetics];
    estheticsPreset.type = esthetics;
    estheticsPreset.opacities = {{presetClassName<FixationScrew>(), 1.0},     {presetClassName<Implant>(), 1.0},
                                 {presetClassName<PlasterModel>(), 1.0},      {presetClassName<Prosthesis>(), 0.5},
                                 {presetClassName<RestorativeSpace>(), 1.0},  {presetClassName<SoftTissue>(), 1.0},
                                 {presetClassName<VirtualTeethGroup>(), 0.5}, {presetClassName<VirtualTooth>(), 0.5},
                                 {presetClassName<WaxUpTooth>(), 0.5}};
    const bool hasPlasterModel = objectIndex->findOne(isOfClass({presetClassName<PlasterModel>()})) != nullptr;
    // With a plaster model the bone gets no entry and is hidden; without one the bone is shown in
    // full instead.
    if (!hasPlasterModel)
        estheticsPreset.opacities[presetClassName<Bone>()] = 1.0;
    estheticsPreset.availability = isOfClass({presetClassName<WaxUpTooth>(), presetClassName<VirtualTooth>(),
                                              presetClassName<VirtualTeethGroup>(), presetClassName<Prosthesis>()});

    Preset& guidePreset = presets[guide];
    guidePreset.type = guide;
    guidePreset.opacities = {{presetClassName<FixationScrew>(), 1.0},
                             {presetClassName<Implant>(), 1.0},
                             {presetClassName<Tube>(), 1.0},
                             {presetClassName<VantorelGuide>(), 1.0}};
    // The first guide in the index's order decides what the guide rests on.
    std::shared_ptr<Object> firstGuide;
    for (const std::shared_ptr<Object>& object : *objectIndex) {
        if (object && presetObjectClassName(*object) == presetClassName<VantorelGuide>()) {
            firstGuide = object;
            break;
        }
    }
    // The loop matched the exact class, which permits the static cast. Without a guide the value
    // is -1, which falls to the default branch: bone and plaster model are both shown.
    const int supportType = firstGuide ? int(static_cast<const VantorelGuide&>(*firstGuide).getSupportType()) : -1;
    switch (supportType) {
    case int(vantorel::SupportType::Bone):
        guidePreset.opacities[presetClassName<Bone>()] = 1.0;
        break;
    case int(vantorel::SupportType::Tooth):
        guidePreset.opacities[presetClassName<PlasterModel>()] = 1.0;
        break;
    case int(vantorel::SupportType::Mucosa):
        guidePreset.opacities[presetClassName<Bone>()] = 1.0;
        guidePreset.opacities[presetClassName<SoftTissue>()] = 1.0;
        break;
    default:
        guidePreset.opacities[presetClassName<Bone>()] = 1.0;
        guidePreset.opacities[presetClassName<PlasterModel>()] = 1.0;
        break;
    }
    guidePreset.availability = isOfClass({presetClassName<VantorelGuide>()});
    const ObjectPredicate abutmentsAndSpaces =
        isOfClass({presetClassName<Abutment>(), presetClassName<RestorativeSpace>()});
    // Lets everything through except abutments and restorative spaces. A null object passes too,
    // because isOfClass answers false for it.
    guidePreset.dependentObjectsFilter = [abutmentsAndSpaces](std::shared_ptr<Object> object) {
        return !abutmentsAndSpaces(std::move(object));
    };

    // No availability test is set here, so updateButtonsEnabledState disables a button bound to
    // this preset.
    Preset& panoramicPreset = presets[panoramic];
    panoramicPreset.type = panoramic;
    panoramicPreset.opacities = {{presetClassName<Implant>(), 1.0},
                                 {presetClassName<FixationScrew>(), 1.0},
                                 {presetClassName<RestorativeSpace>(), 0.5},
                                 {presetClassName<Nerve>(), 1.0}};
}

void ViewPresetsController::setPreset(PresetType type)
{
    if (isPresetInvalid(int(type)))
        LOGGER_FATAL_ABORT(view_presets_log_class, "cannot set invalid preset value: " << int(type));
    // Also ends the round trip through the buttons: checking the new button emits toggled, whose
    // handler calls setPreset again with the type that is already current.
    if (type == currentPreset)
        return;
    previousPreset = currentPreset;
    currentPreset = type;
    // Only the guide preset is given a filter above, so leaving it replaces that filter with an
    // unset one.
    visibilityService->setDependentObjectsFilter(presets[type].dependentObjectsFilter);
    updateButtonsCheckedState();
    updateObjectsState();
}

// A null button just unbinds the preset. A new button's enabled and checked states are not touched
// here, so updateUiState has to follow.
void ViewPresetsController::setPresetButton(PresetType type, QToolButton* button)
{
    if (isPresetInvalid(int(type)))
        LOGGER_FATAL_ABORT(view_presets_log_class, "cannot set button for invalid preset value: " << int(type));
    Preset& preset = presets[type];
    // Without this the replaced button would go on switching presets.
    if (preset.button)
        preset.button->disconnect(this);
    preset.button = button;
    if (button)
        connect(button, &QToolButton::toggled, this,
                [this, type](bool checked) { onPresetButtonToggled(type, checked); });
}

QToolButton* ViewPresetsController::getPresetButton(PresetType type) const
{
    if (isPresetInvalid(int(type)))
        LOGGER_FATAL_ABORT(view_presets_log_class, "cannot get button for invalid preset value: " << int(type));
    return presets[type].button;
}

void ViewPresetsController::onPresetButtonToggled(PresetType type, bool checked)
{
    // A change from implants to esthetics toggles two buttons; the one going off is ignored here,
    // so only the one going on selects a preset.
    if (!checked)
        return;
    const auto name = preset_type_to_name.find(type);
    UsageTrace::UsageTrace* trace = UsageTrace::UsageTrace::getInstance();
    // A type without an entry in preset_type_to_name, such as panoramic, is logged with an empty
    // name.
    trace->logFeature(ux_feature_preset_template.arg(name != preset_type_to_name.end() ? name->second : QString()),
                      std::make_pair(ux_tag_screen_of_presets, trace->getCurrentScreen()));
    setPreset(type);
}

void ViewPresetsController::updateUiState() const
{
    updateButtonsEnabledState();
    updateButtonsCheckedState();
}

void ViewPresetsController::updateObjectState(std::shared_ptr<Model::Dom::Object> object) const
{
    // enum_length is no index into presets, so nothing is applied while it is the current value.
    if (!object || currentPreset == enum_length)
        return;
    const char* className = presetObjectClassName(*object);
    if (presets_excluded_objects.count(className) > 0)
        return;
    const auto& opacities = presets[currentPreset].opacities;
    // Under the implants preset a bone is shown at 0.5, while soft tissue has no entry and is
    // hidden with its opacity left as it was.
    const auto shown = opacities.find(className);
    if (shown == opacities.end()) {
        object->setVisible(false);
        return;
    }
    object->setVisible(true);
    object->setOpacity(shown->second);
}

void ViewPresetsController::updateObjectsState() const
{
    for (const std::shared_ptr<Model::Dom::Object>& object : *objectIndex)
        updateObjectState(object);
}

void ViewPresetsController::updateButtonsEnabledState() const
{
    for (const Preset& preset : presets) {
        if (!preset.button)
            continue;
        // The predicate itself is tested first: an unset one counts as unavailable and is not
        // handed to the index.
        const bool available = preset.availability && objectIndex->findOne(preset.availability) != nullptr;
        preset.button->setEnabled(available);
    }
}

void ViewPresetsController::updateButtonsCheckedState() const
{
    for (const Preset& preset : presets) {
        if (preset.button)
            preset.button->setChecked(preset.type == currentPreset);
    }
}

} // namespace ShellUi
