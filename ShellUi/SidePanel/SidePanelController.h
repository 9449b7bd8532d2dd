#pragma once

#include "ShellUiExport.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QWidget;

namespace Model {
class Document;
class Item;
namespace Dom {
class DistanceMeasurement;
class Implant;
class Object;
class Screw;
} // namespace Dom
namespace Selection {
class HoveringService;
class SelectionService;
} // namespace Selection
} // namespace Model

namespace ShellUi {

class SidePanelGroupWidget;
class SidePanelImplantWidget;
class SidePanelWidget;

// Fills the side panel's implants and measurements groups with one row per planning object and keeps them in step
// with the open document: objects entering and leaving its index, renames, moved screws, visibility, the model's
// selection and hovering. Rows turn clicks into selection, hovering, navigation, show/hide and delete requests, and
// an implant row's change button into the changeImplant signal. Only exact model classes are listed (implants,
// fixation screws, 2D and 3D distance measurements); measurements only while a filter is set. A show/hide the undo
// manager refuses (the document is being saved) leaves the buttons showing the objects as they are.
//
// The document, the selection service and the hovering service are taken from the objects pool at construction;
// a missing one is a broken invariant. The controller neither owns the panel nor its groups: its destructor only
// empties the two groups.
//
// Threads: GUI thread only; model notifications from other threads arrive queued.
class SHELLUI_EXPORT SidePanelController : public QObject
{
    Q_OBJECT

public:
    using MeasurementsFilter = std::function<bool(std::shared_ptr<Model::Dom::DistanceMeasurement>)>;

    // A null widget is a broken invariant: the process aborts. Fills the groups at once.
    SidePanelController(SidePanelWidget* widget, QObject* parent = nullptr);
    ~SidePanelController() override;

    // Empties both groups and fills them again from the document.
    void reload();
    void clear();
    void reloadMeasurementsGroup();
    // Takes effect with the next reload of the measurements group.
    void setMeasurementsFilter(MeasurementsFilter filter);

    bool isChangeImplantEnabled() const;
    // Shows the change button on implant rows (never on fixation screw rows) while enabled.
    void setChangeImplantEnabled(bool enabled);

signals:
    // The user asked to exchange the implant (emitted only while it exists).
    void changeImplant(std::shared_ptr<Model::Dom::Implant> implant);

private:
    using ItemHandler = void (SidePanelController::*)(std::shared_ptr<Model::Item>);
    using ObjectHandler = void (SidePanelController::*)(std::shared_ptr<Model::Dom::Object>, bool);

    void addItem(std::shared_ptr<Model::Item> item);
    void removeItem(std::shared_ptr<Model::Item> item);
    void selectObject(std::shared_ptr<Model::Dom::Object> object);
    void deselectObject(std::shared_ptr<Model::Dom::Object> object);
    void highlightObject(std::shared_ptr<Model::Dom::Object> object);
    void unhighlightObject(std::shared_ptr<Model::Dom::Object> object);
    void dispatchObject(const std::unordered_map<std::string, ObjectHandler>& handlers,
                        const std::shared_ptr<Model::Dom::Object>& object, bool flag);

    void addImplant(std::shared_ptr<Model::Item> item);
    void addFixationScrew(std::shared_ptr<Model::Item> item);
    SidePanelImplantWidget* addScrew(std::shared_ptr<Model::Dom::Screw> screw, const QString& description);
    void addMeasurement(std::shared_ptr<Model::Item> item);
    void removeScrew(std::shared_ptr<Model::Item> item);
    void removeMeasurement(std::shared_ptr<Model::Item> item);
    void selectScrew(std::shared_ptr<Model::Dom::Object> object, bool selected);
    void selectMeasurement(std::shared_ptr<Model::Dom::Object> object, bool selected);
    void highlightScrew(std::shared_ptr<Model::Dom::Object> object, bool highlighted);

    void setupImplantsGroup();
    void setupMeasurementsGroup();
    void reloadSenderRepositoryObject();
    void setImplantsGroupVisibility(bool visible);
    void setMeasurementsGroupVisibility(bool visible);
    void updateImplantsGroupState();
    void updateMeasurementsGroupState();

    template <class Row> void setGroupVisibilityImpl(SidePanelGroupWidget* group, bool visible);
    template <class Row> void updateGroupStateImpl(SidePanelGroupWidget* group);
    template <class Row> void removeObjectImpl(const std::shared_ptr<Model::Item>& item, SidePanelGroupWidget* group);
    // The first row of the group that lists the object, or null.
    static QWidget* findRow(SidePanelGroupWidget* group, const QObject* object);
    // Wires the row's mouse, selection and visibility button to the services and actions.
    template <class Row> void connectRow(Row* row, const std::shared_ptr<Model::Dom::Object>& object);
    // Offers the new row to the group; a row left over by an interrupted insertion is deleted.
    static bool offerRow(SidePanelGroupWidget* group, QWidget* row, bool implants);

    std::unordered_map<std::string, ItemHandler> m_addHandlers;
    std::unordered_map<std::string, ItemHandler> m_removeHandlers;
    std::unordered_map<std::string, ObjectHandler> m_selectHandlers;
    std::unordered_map<std::string, ObjectHandler> m_highlightHandlers;
    MeasurementsFilter m_measurementsFilter;
    SidePanelWidget* m_widget;
    Model::Document* m_document;
    Model::Selection::HoveringService* m_hoveringService;
    Model::Selection::SelectionService* m_selectionService;
    bool m_changeImplantEnabled = false;
};

} // namespace ShellUi
