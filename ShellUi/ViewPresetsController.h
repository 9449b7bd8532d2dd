#pragma once

#include "ShellUiExport.h"

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QToolButton;

namespace Model {
class ObjectIndex;
class VisibilityService;
namespace Dom {
class Object;
}
} // namespace Model

namespace ShellUi {

// The view presets of the open planning: which kinds of objects the views show, and how opaque. The current
// preset is applied to every object of the object index and to every object added later; distance measurements
// and the panoramic curve are never touched. Each preset button is enabled while the planning holds an object its
// preset is about, and exactly the current preset's button is checked. A button toggled on records the usage
// feature "Activate <name> view preset" and makes its preset current. The presets' contents are fixed at
// construction (the plaster model and the guide found then decide the esthetics and guide lists).
//
// The object index and the visibility service must be in the objects pool at construction and outlive the
// controller. An invalid preset value is a broken invariant (fatal log and abort).
//
// Threads: GUI thread only.
class SHELLUI_EXPORT ViewPresetsController : public QObject
{
    Q_OBJECT

public:
    enum PresetType
    {
        implants = 0,
        esthetics = 1,
        guide = 2,
        panoramic = 3,
        enum_length = 4
    };
    Q_ENUM(PresetType)

    using ObjectPredicate = std::function<bool(std::shared_ptr<Model::Dom::Object>)>;

    ViewPresetsController();
    ~ViewPresetsController() override;

    void setPreset(PresetType type);
    PresetType getPreset() const { return currentPreset; }
    // The preset current before the last change; enum_length after the first one, empty before any.
    std::optional<PresetType> getPreviousPreset() const { return previousPreset; }

    // The button may be null; the main window owns it.
    void setPresetButton(PresetType type, QToolButton* button);
    QToolButton* getPresetButton(PresetType type) const;

    void updateUiState() const;
    void updateObjectState(std::shared_ptr<Model::Dom::Object> object) const;
    void updateObjectsState() const;
    void updateButtonsEnabledState() const;
    void updateButtonsCheckedState() const;

private:
    struct Preset
    {
        PresetType type = enum_length;
        QToolButton* button = nullptr;
        // Class-name pointers of the shown classes, compared by address; every other class is hidden.
        std::map<const char*, double, std::less<const char*>> opacities;
        ObjectPredicate availability;
        ObjectPredicate dependentObjectsFilter;
    };

    void buildPresets();
    void onPresetButtonToggled(PresetType type, bool checked);

    PresetType currentPreset = enum_length;
    std::optional<PresetType> previousPreset;
    std::array<Preset, enum_length> presets;
    Model::ObjectIndex* objectIndex;
    Model::VisibilityService* visibilityService;
};

} // namespace ShellUi
