/*
 * Keeps two groups of rows, one for implants and fixation screws and one for distance
 * measurements, in step with the document. Index, selection and hovering signals are dispatched by
 * class name to handlers that add, remove or update a row. User input goes the other way: a row's
 * signals reach the selection, hovering and navigation services or an action on the document. Rows
 * refer to their objects weakly, so handlers check for a vanished object before using it.
 * Measurements appear only once setMeasurementsFilter() has been given a filter and a reload has
 * followed.
 */
#include "ShellUi/SidePanel/SidePanelController.h"

#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelMeasurementWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/SidePanel/internal/ColoredSvg.h"
#include "ShellUi/internal/UsageFeatures.h"

#include "Actions/DeleteAction.h"
#include "Actions/SetVisibilityAction.h"
#include "UiCommons/PlainTextAsHtml.h"
#include "UsageTrace/UsageTrace.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/NavigationService.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"

#include <QFile>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <vector>

namespace ShellUi {

namespace {

const QString implants_group = QObject::tr("Implants");
const QString no_implants_message = QObject::tr("no implants are present");
const QString implants_visibility_button_tooltip = QObject::tr("Show or hide implants and fixation screws");
const QString measurements_group = QObject::tr("Measurements");
const QString no_measurements_message = QObject::tr("no measurements are present");
const QString measurements_visibility_button_tooltip = QObject::tr("Show or hide measurements");
const QString fixation_screw_image_path = QStringLiteral(":/Icons/SidePanel/FixationScrew.svg");
const QString implant_image_path = QStringLiteral(":/Icons/SidePanel/Implant.svg");

const char* const log_name = "SidePanelController";

// The object behind a row or a sender as a shared pointer of class T, taken from its weak self-reference. An
// object of another class is a broken invariant; a lapsed reference (the object is being destroyed) or a
// vanished object raises std::bad_weak_ptr, which the notification slots catch.
template <class T> std::shared_ptr<T> getSharedObject(QObject* object)
{
    if (!object)
        throw std::bad_weak_ptr();
    // The check goes by class name along the inheritance chain, so an Implant passes when T is
    // Screw. Only after it is the static_cast below valid.
    if (!object->qt_metacast(T::staticMetaObject.className()))
        LOGGER_FATAL_ABORT(log_name, "wrong pointer type in Side Panel!");
    T* typed = static_cast<T*>(object);
    // Constructing a shared_ptr from an expired weak_ptr is what throws std::bad_weak_ptr. The
    // outer constructor then shares ownership with that Item pointer while pointing at the typed
    // object, so no second reference count arises.
    return std::shared_ptr<T>(std::shared_ptr<Model::Item>(typed->weak_from_this()), typed);
}

// The row's object while it exists; null once it is gone.
template <class T> std::shared_ptr<T> getRowObject(QObject* object)
{
    if (!object)
        return nullptr;
    try {
        return getSharedObject<T>(object);
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

void warnLapsedObject()
{
    LOGGER_WARN(log_name, "ignoring a notification from an object that is being destroyed.");
}

// Returns the first curve in index order that is visible and has its geometry, or null when there
// is none. The meta-object is compared for identity, so a derived class would be skipped, and the
// static cast relies on that exact match.
std::shared_ptr<Model::Dom::PanoramicCurve> getPanoramicCurve()
{
    const Model::Document* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    for (const std::shared_ptr<Model::Item>& item : document->getIndex()) {
        if (item->metaObject() != &Model::Dom::PanoramicCurve::staticMetaObject)
            continue;
        auto curve = std::static_pointer_cast<Model::Dom::PanoramicCurve>(item);
        if (curve->isVisible() && curve->getCurve())
            return curve;
    }
    return nullptr;
}

SidePanelImplantWidget* implantRow(QWidget* widget)
{
    // Implants and fixation screws share this row class, so a widget of another class in the
    // implants group is a broken invariant, not a case to skip.
    auto* row = qobject_cast<SidePanelImplantWidget*>(widget);
    if (!row)
        LOGGER_FATAL_ABORT(log_name, "wrong item in implants group!");
    return row;
}

SidePanelMeasurementWidget* measurementRow(QWidget* widget)
{
    auto* row = qobject_cast<SidePanelMeasurementWidget*>(widget);
    if (!row)
        LOGGER_FATAL_ABORT(log_name, "wrong item in measurements group!");
    return row;
}

bool isImplant(const Model::Dom::Screw& screw)
{
    return screw.metaObject()->inherits(&Model::Dom::Implant::staticMetaObject);
}

// Equal in the relative sense: the difference is at most a trillionth of the smaller magnitude, so two equal
// unknown positions and two zeros count as equal.
bool isFuzzyEqual(double first, double second)
{
    // For 10 and 10.001 the scaled difference is about 1e9, far above 10, so they differ; a
    // difference of 1e-12 scales to about 1 and counts as equal. Zero equals nothing but zero,
    // because the smaller magnitude is then 0.
    return std::abs(first - second) * 1000000000000.0 <= std::min(std::abs(first), std::abs(second));
}

// Orders the implants group: implants before fixation screws, then by position along the panoramic
// curve, then by name. Implants at 12.5 and 30 come in that order, and a fixation screw at 5 still
// follows both. Throws std::bad_weak_ptr when the object of either row is gone; offerRow() relies
// on that.
bool isImplantWidgetsLess(QWidget* first, QWidget* second)
{
    SidePanelImplantWidget* firstRow = implantRow(first);
    SidePanelImplantWidget* secondRow = implantRow(second);
    const auto firstScrew = getSharedObject<Model::Dom::Screw>(firstRow->getObject());
    const auto secondScrew = getSharedObject<Model::Dom::Screw>(secondRow->getObject());
    const bool firstIsImplant = isImplant(*firstScrew);
    // For different kinds the answer is simply whether the first is the implant: true for implant
    // against screw, false the other way round, which keeps the order consistent.
    if (firstIsImplant != isImplant(*secondScrew))
        return firstIsImplant;

    // The curve is looked up at most once per comparison, and only for a position not yet known.
    bool curveLookedUp = false;
    std::shared_ptr<Model::Dom::PanoramicCurve> curve;
    const auto positionOf = [&](Model::Dom::Screw& screw) {
        double position = screw.getPositionOnCurve();
        // A negative position means not yet known. It is computed from the platform point and
        // stored in the screw, so later comparisons take this early return. Without a usable curve
        // it stays negative, which sorts the screw before those of its kind with a known position,
        // and the next comparison tries again.
        if (position >= 0.0)
            return position;
        if (!curveLookedUp) {
            curve = getPanoramicCurve();
            curveLookedUp = true;
        }
        if (curve) {
            position = Model::Dom::Screw::calculatePositionOnCurve(curve, screw.getPlatformPoint());
            screw.setPositionOnCurve(position);
        }
        return position;
    };
    const double firstPosition = positionOf(*firstScrew);
    const double secondPosition = positionOf(*secondScrew);
    // Positions that differ only by rounding would otherwise decide the order, so they count as a
    // tie and the name decides.
    if (isFuzzyEqual(firstPosition, secondPosition))
        return firstRow->getName() < secondRow->getName();
    return firstPosition < secondPosition;
}

// True only when the displayed values and the object all match. A screw renamed from A to B gives
// a new row that is unequal to its old row here, yet equal under isImplantWidgetsEqualByObject().
bool isImplantWidgetsEqual(QWidget* first, QWidget* second)
{
    const SidePanelImplantWidget* firstRow = implantRow(first);
    const SidePanelImplantWidget* secondRow = implantRow(second);
    return firstRow->getName() == secondRow->getName() && firstRow->getDiameter() == secondRow->getDiameter() &&
           firstRow->getLength() == secondRow->getLength() &&
           firstRow->getDescription() == secondRow->getDescription() && firstRow->getObject() == secondRow->getObject();
}

// Compares identity alone, whatever the rows display, so that an outdated row can be matched with
// its replacement.
bool isImplantWidgetsEqualByObject(QWidget* first, QWidget* second)
{
    return implantRow(first)->getObject() == implantRow(second)->getObject();
}

// Measurements are ordered by length alone, shortest first; for equal lengths neither row is less
// than the other.
bool isMeasurementWidgetsLess(QWidget* first, QWidget* second)
{
    return measurementRow(first)->getLength() < measurementRow(second)->getLength();
}

bool isMeasurementWidgetsEqual(QWidget* first, QWidget* second)
{
    const SidePanelMeasurementWidget* firstRow = measurementRow(first);
    const SidePanelMeasurementWidget* secondRow = measurementRow(second);
    return firstRow->getLength() == secondRow->getLength() && firstRow->getName() == secondRow->getName() &&
           firstRow->getObject() == secondRow->getObject();
}

bool isMeasurementWidgetsEqualByObject(QWidget* first, QWidget* second)
{
    return measurementRow(first)->getObject() == measurementRow(second)->getObject();
}

QString formatNumber(double value)
{
    // Six significant digits without trailing zeros: 10.0 becomes 10, 3.75 stays 3.75 and
    // 12.3456789 becomes 12.3457.
    return QString::number(value, 'g', 6);
}

} // namespace

namespace Internal {

// Returns the image with its marker colour replaced by the given one, or an empty array when the
// file can't be opened.
QByteArray loadColoredSvg(const QString& path, const QColor& color)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QByteArray();
    QByteArray svg = file.readAll();
    // The images must contain the marker exactly as spelled here; every occurrence is replaced.
    // QColor::name() gives six hex digits, ff0000 for pure red, so an alpha value is lost.
    svg.replace("#123456", color.name().toLatin1());
    return svg;
}

} // namespace Internal

// Looks up the services, connects their signals, fills the handler tables, prepares the groups and
// only then loads the rows. The widget must not be null, and the document and both services must
// already be in the objects pool.
SidePanelController::SidePanelController(SidePanelWidget* widget, QObject* parent) : QObject(parent)
{
    if (!widget)
        LOGGER_FATAL_ABORT(log_name, "side panel widget is null!");
    m_widget = widget;
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    m_document = pool.find<Model::Document>(true);
    m_hoveringService = pool.find<Model::Selection::HoveringService>(true);
    m_selectionService = pool.find<Model::Selection::SelectionService>(true);

    connect(&m_document->getIndex(), &Model::DocumentIndex::added, this, &SidePanelController::addItem);
    connect(&m_document->getIndex(), &Model::DocumentIndex::removed, this, &SidePanelController::removeItem);
    connect(m_selectionService, &Model::Selection::SelectionService::selected, this,
            &SidePanelController::selectObject);
    connect(m_selectionService, &Model::Selection::SelectionService::deselected, this,
            &SidePanelController::deselectObject);
    connect(m_hoveringService, &Model::Selection::HoveringService::selected, this,
            &SidePanelController::highlightObject);
    connect(m_hoveringService, &Model::Selection::HoveringService::deselected, this,
            &SidePanelController::unhighlightObject);

    // The tables are searched with getClassName() for an exact match, so a class derived from one
    // of these is not handled through its base. A new kind of object needs its own entry in the
    // tables.
    const std::string implant = Model::Dom::Implant::staticMetaObject.className();
    const std::string fixationScrew = Model::Dom::FixationScrew::staticMetaObject.className();
    const std::string measurement2D = Model::Dom::DistanceMeasurement2D::staticMetaObject.className();
    const std::string measurement3D = Model::Dom::DistanceMeasurement3D::staticMetaObject.className();
    m_addHandlers = {{implant, &SidePanelController::addImplant},
                     {fixationScrew, &SidePanelController::addFixationScrew},
                     {measurement2D, &SidePanelController::addMeasurement},
                     {measurement3D, &SidePanelController::addMeasurement}};
    m_removeHandlers = {{implant, &SidePanelController::removeScrew},
                        {fixationScrew, &SidePanelController::removeScrew},
                        {measurement2D, &SidePanelController::removeMeasurement},
                        {measurement3D, &SidePanelController::removeMeasurement}};
    m_selectHandlers = {{implant, &SidePanelController::selectScrew},
                        {fixationScrew, &SidePanelController::selectScrew},
                        {measurement2D, &SidePanelController::selectMeasurement},
                        {measurement3D, &SidePanelController::selectMeasurement}};
    // Measurements have no entry here: hovering one elsewhere leaves its row unchanged, though
    // hovering its row still reaches the hovering service through connectRow().
    m_highlightHandlers = {{implant, &SidePanelController::highlightScrew},
                           {fixationScrew, &SidePanelController::highlightScrew}};

    setupImplantsGroup();
    setupMeasurementsGroup();
    // Must come after the tables are filled, because addItem() finds its handlers there; with
    // empty tables every item would be ignored.
    reload();
}

SidePanelController::~SidePanelController()
{
    // The panel outlives the document: no row of it may stay behind.
    m_widget->getImplantsGroup()->clear();
    m_widget->getMeasurementsGroup()->clear();
}

// Rebuilds both groups from the document's index. addItem() handles a lapsed object itself, so one
// item in destruction does not stop the loop.
void SidePanelController::reload()
{
    LOGGER_INFO(log_name, "reload implants and measurements groups.");
    m_widget->getImplantsGroup()->clear();
    m_widget->getMeasurementsGroup()->clear();
    for (const std::shared_ptr<Model::Item>& item : m_document->getIndex())
        addItem(item);
    // Needed for a group that received no row: the add handlers update the state only after
    // placing one, so an empty group would keep its old button state.
    updateImplantsGroupState();
    updateMeasurementsGroupState();
    // Without a filter no measurement is accepted, so the whole group is hidden instead of showing
    // its message for an empty group.
    m_widget->getMeasurementsGroup()->setVisible(static_cast<bool>(m_measurementsFilter));
    for (SidePanelGroupWidget* group : m_widget->getGroups()) {
        group->setExpanded(true);
        const QList<QWidget*> rows = group->getItems();
        if (!rows.isEmpty())
            group->ensureVisible(rows.first());
    }
}

// Removes the rows but keeps the connections to the document's index, so an item added afterwards
// still gets a row.
void SidePanelController::clear()
{
    m_widget->getImplantsGroup()->clear();
    m_widget->getMeasurementsGroup()->clear();
}

void SidePanelController::reloadMeasurementsGroup()
{
    LOGGER_INFO(log_name, "reload measurements group.");
    SidePanelGroupWidget* group = m_widget->getMeasurementsGroup();
    group->clear();
    // The group is empty now, so its button can't stay checked. Each measurement added below
    // computes the state again.
    group->getVisibilityButton()->setChecked(false);
    group->setVisible(static_cast<bool>(m_measurementsFilter));
    if (!m_measurementsFilter)
        return;
    for (const std::shared_ptr<Model::Item>& item : m_document->getIndex()) {
        // The base class covers both 2D and 3D measurements. The filter itself is applied later,
        // in addMeasurement().
        if (item->metaObject()->inherits(&Model::Dom::DistanceMeasurement::staticMetaObject))
            addItem(item);
    }
}

// Only stores the filter. Rows already shown are not tested again until reload() or
// reloadMeasurementsGroup() runs, and these also show or hide the group.
void SidePanelController::setMeasurementsFilter(MeasurementsFilter filter)
{
    m_measurementsFilter = std::move(filter);
}

bool SidePanelController::isChangeImplantEnabled() const
{
    return m_changeImplantEnabled;
}

// Updates the rows that exist now; rows created later read the flag in addImplant().
void SidePanelController::setChangeImplantEnabled(bool enabled)
{
    if (enabled == m_changeImplantEnabled)
        return;
    m_changeImplantEnabled = enabled;
    for (QWidget* widget : m_widget->getImplantsGroup()->getItems()) {
        SidePanelImplantWidget* row = implantRow(widget);
        const QObject* object = row->getObject();
        // The button stays hidden for fixation screws, which share the row class, and for a row
        // whose object is gone.
        row->getChangeButton()->setVisible(enabled && object &&
                                           object->metaObject()->inherits(&Model::Dom::Implant::staticMetaObject));
    }
}

// Dispatch.

void SidePanelController::addItem(std::shared_ptr<Model::Item> item)
{
    if (!item)
        return;
    // The index holds other classes too, such as the panoramic curve; without an entry in the
    // table they are passed over silently.
    const auto handler = m_addHandlers.find(item->getClassName());
    if (handler == m_addHandlers.end())
        return;
    // Placing a row compares it with rows already there, and the object of one of those may be in
    // destruction. The exception ends this addition with a warning and does not leave the slot.
    try {
        (this->*handler->second)(std::move(item));
    } catch (const std::bad_weak_ptr&) {
        warnLapsedObject();
    }
}

void SidePanelController::removeItem(std::shared_ptr<Model::Item> item)
{
    if (!item)
        return;
    // Removal needs no guard against lapsed references, because the row is found by comparing
    // addresses and no shared pointer is taken from the row.
    const auto handler = m_removeHandlers.find(item->getClassName());
    if (handler != m_removeHandlers.end())
        (this->*handler->second)(std::move(item));
}

void SidePanelController::selectObject(std::shared_ptr<Model::Dom::Object> object)
{
    // Selecting and deselecting share one table of handlers; the flag tells them apart.
    // Highlighting works the same way with its own table.
    dispatchObject(m_selectHandlers, object, true);
}

void SidePanelController::deselectObject(std::shared_ptr<Model::Dom::Object> object)
{
    dispatchObject(m_selectHandlers, object, false);
}

void SidePanelController::highlightObject(std::shared_ptr<Model::Dom::Object> object)
{
    dispatchObject(m_highlightHandlers, object, true);
}

void SidePanelController::unhighlightObject(std::shared_ptr<Model::Dom::Object> object)
{
    dispatchObject(m_highlightHandlers, object, false);
}

void SidePanelController::dispatchObject(const std::unordered_map<std::string, ObjectHandler>& handlers,
                                         const std::shared_ptr<Model::Dom::Object>& object, bool flag)
{
    // The handlers pass the object on to findRow(), which must not be given null, so null is
    // stopped here.
    if (!object)
        return;
    const auto handler = handlers.find(object->getClassName());
    if (handler != handlers.end())
        (this->*handler->second)(object, flag);
}

// Rows.

void SidePanelController::addImplant(std::shared_ptr<Model::Item> item)
{
    LOGGER_DEBUG(log_name, "adding item widget for the implant.");
    auto implant = std::dynamic_pointer_cast<Model::Dom::Implant>(item);
    if (!implant)
        LOGGER_FATAL_ABORT(log_name, "try to add invalid implant object to implants group!");

    // The description is HTML: a bold heading, then one line for each text that is not empty. An
    // abutment with a manufacturer and a product number but no product line gives the heading and
    // two lines; one with no texts at all gives no heading either.
    QString description;
    if (const std::shared_ptr<Model::Dom::Abutment> abutment = implant->getAbutment()) {
        for (const QString& text :
             {abutment->getManufacturer(), abutment->getProductLine(), abutment->getProductNumber()}) {
            if (!text.isEmpty())
                description += QStringLiteral("<br/>") + UiCommons::plainTextAsHtml(text);
        }
        if (!description.isEmpty())
            description.prepend(tr("<b>Abutment</b>"));
    }

    // Null means the group did not take the row, so there is nothing to decorate or connect.
    SidePanelImplantWidget* row = addScrew(implant, description);
    if (!row)
        return;
    row->setImage(Internal::loadColoredSvg(implant_image_path, implant->getColor()));
    QToolButton* changeButton = row->getChangeButton();
    changeButton->setVisible(m_changeImplantEnabled);
    changeButton->setToolTip(tr("Change the implant"));
    row->getVisibilityButton()->setToolTip(tr("Show or hide the implant"));
    // The row is the context object, so the connection ends with it. The object is read at the
    // time of the click, not captured, and changeImplant is emitted only if a shared pointer to it
    // can still be obtained.
    connect(changeButton, &QToolButton::clicked, row, [this, row] {
        QObject* object = row->getObject();
        if (!object)
            return;
        if (!object->metaObject()->inherits(&Model::Dom::Implant::staticMetaObject))
            LOGGER_FATAL_ABORT(log_name, "wrong pointer type in Side Panel!");
        if (auto implant = getRowObject<Model::Dom::Implant>(object))
            emit changeImplant(implant);
    });
}

void SidePanelController::addFixationScrew(std::shared_ptr<Model::Item> item)
{
    LOGGER_DEBUG(log_name, "adding item widget for the fixation screw.");
    auto screw = std::dynamic_pointer_cast<Model::Dom::FixationScrew>(item);
    if (!screw)
        LOGGER_FATAL_ABORT(log_name, "try to add invalid fixation screw object to implants group!");
    // A fixation screw has no abutment to describe, and its change button stays hidden whatever
    // setChangeImplantEnabled() says.
    SidePanelImplantWidget* row = addScrew(screw, QString());
    if (!row)
        return;
    row->setImage(Internal::loadColoredSvg(fixation_screw_image_path, screw->getColor()));
    row->getChangeButton()->hide();
    row->getVisibilityButton()->setToolTip(tr("Show or hide the fixation screw"));
}

// Does the part common to implants and fixation screws: builds the row, offers it to the group,
// then sets its state and connects it. Returns null if the row was not taken, and lets
// std::bad_weak_ptr from offerRow() pass to addItem().
SidePanelImplantWidget* SidePanelController::addScrew(std::shared_ptr<Model::Dom::Screw> screw,
                                                      const QString& description)
{
    SidePanelGroupWidget* group = m_widget->getImplantsGroup();
    auto* row = new SidePanelImplantWidget(screw->getName(), screw->getManufacturer(), screw->getProductLine(),
                                           screw->getProductNumber(), formatNumber(screw->getOcclusalDiameter()),
                                           formatNumber(screw->getDisplayLength()), description,
                                           std::weak_ptr<QObject>(screw), group);
    // No connection is made before this point, so a row that is not taken leaves none behind.
    if (!offerRow(group, row, true))
        return nullptr;

    row->getVisibilityButton()->setChecked(screw->isVisible());
    // The initial selection is set before connectRow(), while the row has no handler yet that
    // would send the state back to the selection service.
    row->setSelected(m_selectionService->getSelectionIndex().contains(screw.get()));

    // Unique: a renamed or moved screw gets a fresh row, and one notification per change is enough.
    connect(screw.get(), &Model::Dom::Surface::transformChanged, this,
            &SidePanelController::reloadSenderRepositoryObject, Qt::UniqueConnection);
    connect(screw.get(), &Model::Dom::Object::nameChanged, this, &SidePanelController::reloadSenderRepositoryObject,
            Qt::UniqueConnection);
    // Connected for each new row, with the row as context, so the connection goes when the row
    // does. The row's button is set first because the group's state is computed from the buttons.
    connect(screw.get(), &Model::Dom::Object::visibilityChanged, row, [this, row](bool visible) {
        row->getVisibilityButton()->setChecked(visible);
        updateImplantsGroupState();
    });
    connectRow(row, screw);

    updateImplantsGroupState();
    return row;
}

void SidePanelController::addMeasurement(std::shared_ptr<Model::Item> item)
{
    auto measurement = std::dynamic_pointer_cast<Model::Dom::DistanceMeasurement>(item);
    if (!measurement)
        LOGGER_FATAL_ABORT(log_name, "try to add invalid measurement object to measurements group!");
    // The filter decides before a row is built. Without a filter every measurement is refused.
    if (!m_measurementsFilter || !m_measurementsFilter(measurement))
        return;

    SidePanelGroupWidget* group = m_widget->getMeasurementsGroup();
    auto* row = new SidePanelMeasurementWidget(measurement->getValue(), measurement->getName(),
                                               std::weak_ptr<QObject>(measurement), group);
    if (!offerRow(group, row, false))
        return;

    // The button is enabled only for a measurement that DeleteAction supports, since a click leads
    // straight to that action.
    row->getRemoveButton()->setEnabled(Actions::DeleteAction::isSupported(measurement));
    row->getVisibilityButton()->setChecked(measurement->isVisible());
    row->setSelected(m_selectionService->getSelectionIndex().contains(measurement.get()));

    connect(measurement.get(), &Model::Dom::Object::nameChanged, this,
            &SidePanelController::reloadSenderRepositoryObject, Qt::UniqueConnection);
    connect(measurement.get(), &Model::Dom::Object::visibilityChanged, row, [this, row](bool visible) {
        row->getVisibilityButton()->setChecked(visible);
        updateMeasurementsGroupState();
    });
    connectRow(row, measurement);

    // Queued: the measurement goes, and its row with it, only after the click has been handled.
    const std::weak_ptr<Model::Dom::DistanceMeasurement> weak = measurement;
    connect(
        row->getRemoveButton(), &QToolButton::clicked, row,
        [this, weak] {
            // If the document can't be edited now, the click has no effect and no usage is logged.
            if (!m_document->tryEdit())
                return;
            // The call is queued, so the measurement may have gone since the click. Capturing it
            // weakly also avoids keeping it alive for as long as the row exists.
            const std::shared_ptr<Model::Dom::DistanceMeasurement> measurement = weak.lock();
            if (!measurement)
                return;
            Actions::DeleteAction(measurement).perform();
            UsageTrace::UsageTrace::getInstance()->logFeature(Internal::ux_feature_delete_measurement);
        },
        Qt::QueuedConnection);

    updateMeasurementsGroupState();
}

// Connects what both kinds of row have in common. The row is the context of every connection, so
// all of them end when it is destroyed.
template <class Row> void SidePanelController::connectRow(Row* row, const std::shared_ptr<Model::Dom::Object>& object)
{
    // Each handler takes the object at the moment it runs and does nothing once it is gone.
    const std::weak_ptr<Model::Dom::Object> weak = object;
    connect(row, &SidePanelItemWidget::mouseEnter, row, [this, weak] {
        if (const auto object = weak.lock())
            m_hoveringService->select(object);
    });
    connect(row, &SidePanelItemWidget::mouseLeave, row, [this, weak] {
        if (const auto object = weak.lock())
            m_hoveringService->deselect(object);
    });
    connect(row, &SidePanelItemWidget::mousePressed, row, [row, weak] {
        const auto object = weak.lock();
        if (!object)
            return;
        // The first press selects the row, and the selectionChanged handler below passes that to
        // the selection service. A press on a row already selected navigates to its object
        // instead.
        if (!row->isSelected()) {
            row->setSelected(true);
            return;
        }
        // The navigation service is optional here: without one in the pool the press does nothing
        // more.
        if (auto* navigation = Core::ObjectsPool::getInstance().find<Model::NavigationService>(false))
            navigation->navigate(object);
    });
    connect(row, &SidePanelItemWidget::selectionChanged, row, [this, weak](bool selected) {
        const auto object = weak.lock();
        if (!object)
            return;
        if (selected)
            m_selectionService->select(object);
        else
            m_selectionService->deselect(object);
    });
    // Qt emits clicked for a user's click but not for setChecked(), so the button updates made
    // elsewhere in this class do not start an action. By the time the handler runs, a checkable
    // button already shows the new state.
    connect(row->getVisibilityButton(), &QToolButton::clicked, row, [row, weak](bool checked) {
        const auto object = weak.lock();
        if (!object)
            return;
        // A refused edit (the document is being saved) leaves the object as it was: so does the button.
        if (!Actions::SetVisibilityAction(object, checked).perform())
            row->getVisibilityButton()->setChecked(object->isVisible());
    });
}

// Offers the row with the comparisons for its group. The flag must fit both the group and the
// row's class, because the comparisons abort on a row of the other class.
bool SidePanelController::offerRow(SidePanelGroupWidget* group, QWidget* row, bool implants)
{
    try {
        if (implants)
            return group->addItem(row, isImplantWidgetsLess, isImplantWidgetsEqual, isImplantWidgetsEqualByObject);
        return group->addItem(row, isMeasurementWidgetsLess, isMeasurementWidgetsEqual,
                              isMeasurementWidgetsEqualByObject);
    } catch (const std::bad_weak_ptr&) {
        // A comparison met a row whose object is going; the new row was not placed.
        if (!group->getItems().contains(row))
            delete row;
        // Passed on so that addItem() logs it and the caller does not go on to use the deleted
        // row.
        throw;
    }
}

void SidePanelController::removeScrew(std::shared_ptr<Model::Item> item)
{
    removeObjectImpl<SidePanelImplantWidget>(item, m_widget->getImplantsGroup());
    // Removing a row can change the group's button: with two visible objects and one hidden,
    // removing the hidden one makes it checked.
    updateImplantsGroupState();
}

void SidePanelController::removeMeasurement(std::shared_ptr<Model::Item> item)
{
    removeObjectImpl<SidePanelMeasurementWidget>(item, m_widget->getMeasurementsGroup());
    updateMeasurementsGroupState();
}

// Shared by both kinds of row; an object without a row, such as a measurement refused by the
// filter, is only disconnected.
template <class Row>
void SidePanelController::removeObjectImpl(const std::shared_ptr<Model::Item>& item, SidePanelGroupWidget* group)
{
    // Cuts the object off from this controller first, so that a later rename or move can't bring
    // its row back through reloadSenderRepositoryObject(). Connections whose context is the row
    // are not covered by this call; they end with the row.
    disconnect(item.get(), nullptr, this, nullptr);
    if (QWidget* row = findRow(group, item.get()))
        group->removeItem(row);
}

// Finds the row by the object's address, or returns null. The object must not be null, since null
// would match a row whose own object is gone; the callers check for that beforehand.
QWidget* SidePanelController::findRow(SidePanelGroupWidget* group, const QObject* object)
{
    for (QWidget* widget : group->getItems()) {
        const QObject* rowObject = nullptr;
        if (const auto* row = qobject_cast<SidePanelImplantWidget*>(widget))
            rowObject = row->getObject();
        else if (const auto* row = qobject_cast<SidePanelMeasurementWidget*>(widget))
            rowObject = row->getObject();
        if (rowObject == object)
            return widget;
    }
    return nullptr;
}

// Selection and hovering from the model.

void SidePanelController::selectScrew(std::shared_ptr<Model::Dom::Object> object, bool selected)
{
    SidePanelGroupWidget* group = m_widget->getImplantsGroup();
    auto* row = qobject_cast<SidePanelItemWidget*>(findRow(group, object.get()));
    // There may be no row, for example after clear(); the change of selection is then ignored.
    if (!row)
        return;
    row->setSelected(selected);
    // Only selecting scrolls the row into view; deselecting leaves the panel where it is.
    if (selected)
        m_widget->ensureVisible(group, row);
}

void SidePanelController::selectMeasurement(std::shared_ptr<Model::Dom::Object> object, bool selected)
{
    SidePanelGroupWidget* group = m_widget->getMeasurementsGroup();
    auto* row = qobject_cast<SidePanelItemWidget*>(findRow(group, object.get()));
    // A measurement refused by the filter can still be selected elsewhere; it has no row to
    // update.
    if (!row)
        return;
    row->setSelected(selected);
    if (selected)
        m_widget->ensureVisible(group, row);
}

void SidePanelController::highlightScrew(std::shared_ptr<Model::Dom::Object> object, bool highlighted)
{
    // Hovering only marks the row and never scrolls, so the panel does not move while the pointer
    // passes over objects.
    if (auto* row = qobject_cast<SidePanelItemWidget*>(findRow(m_widget->getImplantsGroup(), object.get())))
        row->setHighlighted(highlighted);
}

// Groups.

void SidePanelController::setupImplantsGroup()
{
    SidePanelGroupWidget* group = m_widget->getImplantsGroup();
    group->setTitle(implants_group);
    group->setNoItemsMessage(no_implants_message);
    group->getVisibilityButton()->setToolTip(implants_visibility_button_tooltip);
    // Connected to clicked, which only the user triggers; updateImplantsGroupState() can therefore
    // set the same button without changing any object.
    connect(group->getVisibilityButton(), &QToolButton::clicked, this,
            &SidePanelController::setImplantsGroupVisibility);
    updateImplantsGroupState();
}

void SidePanelController::setupMeasurementsGroup()
{
    SidePanelGroupWidget* group = m_widget->getMeasurementsGroup();
    group->setTitle(measurements_group);
    group->setNoItemsMessage(no_measurements_message);
    group->getVisibilityButton()->setToolTip(measurements_visibility_button_tooltip);
    connect(group->getVisibilityButton(), &QToolButton::clicked, this,
            &SidePanelController::setMeasurementsGroupVisibility);
    updateMeasurementsGroupState();
}

// Replaces the row of a renamed or moved object by sending it through addItem() again. It works
// only as a slot: called directly, it would have no sender and abort.
void SidePanelController::reloadSenderRepositoryObject()
{
    QObject* object = sender();
    if (!object || !object->metaObject()->inherits(&Model::Item::staticMetaObject))
        LOGGER_FATAL_ABORT(log_name, "wrong pointer type in Side Panel!");
    std::shared_ptr<Model::Item> item;
    // The signal may come from an object whose last shared pointer is already gone. No row can be
    // built for it, so the notification is logged and dropped.
    try {
        item = getSharedObject<Model::Item>(object);
    } catch (const std::bad_weak_ptr&) {
        warnLapsedObject();
        return;
    }
    addItem(item);
}

void SidePanelController::setImplantsGroupVisibility(bool visible)
{
    setGroupVisibilityImpl<SidePanelImplantWidget>(m_widget->getImplantsGroup(), visible);
}

void SidePanelController::setMeasurementsGroupVisibility(bool visible)
{
    setGroupVisibilityImpl<SidePanelMeasurementWidget>(m_widget->getMeasurementsGroup(), visible);
}

void SidePanelController::updateImplantsGroupState()
{
    updateGroupStateImpl<SidePanelImplantWidget>(m_widget->getImplantsGroup());
}

void SidePanelController::updateMeasurementsGroupState()
{
    updateGroupStateImpl<SidePanelMeasurementWidget>(m_widget->getMeasurementsGroup());
}

// Shows or hides all objects of a group with one action. Unlike the handlers of a single row, it
// treats a row without a live object as a broken invariant and aborts.
template <class Row> void SidePanelController::setGroupVisibilityImpl(SidePanelGroupWidget* group, bool visible)
{
    group->getVisibilityButton()->setChecked(visible);
    std::vector<std::shared_ptr<Model::Dom::Object>> objects;
    for (QWidget* widget : group->getItems()) {
        const Row* row = qobject_cast<Row*>(widget);
        if (!row)
            LOGGER_FATAL_ABORT(log_name, "invalid item in " << group->getTitle() << " group!");
        const auto object = getRowObject<Model::Dom::Object>(row->getObject());
        if (!object)
            LOGGER_FATAL_ABORT(log_name, "invalid object in " << group->getTitle() << " group item!");
        // Only objects that need changing are collected: with two of three visible, showing the
        // group puts one object into the action. If none differs, no action is performed. The
        // vector's shared pointers keep the objects alive until the action has run.
        if (object->isVisible() != visible)
            objects.push_back(object);
    }
    // One undo step for the whole group; a refused one leaves the rows as they were, and the group's button with them.
    if (!objects.empty() && !Actions::SetVisibilityAction(objects.begin(), objects.end(), visible).perform())
        updateGroupStateImpl<Row>(group);
}

// Checks the group's button when the group has rows and each row's button is checked. It reads the
// buttons, not the objects, so callers must update a row's button before calling it.
template <class Row> void SidePanelController::updateGroupStateImpl(SidePanelGroupWidget* group)
{
    // An empty group starts as false, since with no rows the loop would otherwise leave the button
    // checked.
    bool allVisible = !group->getItems().isEmpty();
    for (QWidget* widget : group->getItems()) {
        const Row* row = qobject_cast<Row*>(widget);
        if (!row)
            LOGGER_FATAL_ABORT(log_name, "invalid item in " << group->getTitle() << " group!");
        // Once one row is unchecked the result stays false: visible, hidden, visible gives true,
        // false, false.
        allVisible = allVisible && row->getVisibilityButton()->isChecked();
    }
    group->getVisibilityButton()->setChecked(allVisible);
}

} // namespace ShellUi
