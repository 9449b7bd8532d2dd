/*
 * Turns two left clicks into a new distance measurement. Mouse moves and clicks both go through
 * the derived tool's setPoint() with m_pointCount as the index, so that counter decides which end
 * follows the mouse, when the temporary measurement is shown and whether it is complete. The first
 * accepted click promotes the measurement, the second emits workFinished. The derived destructor
 * then calls finishCreation(), which must happen while the derived tool still owns the
 * measurement.
 */
#include "MeasureTools/MeasurementCreationTool.h"

#include "Actions/NewAction.h"
#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "MeasureTools/Cursors.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/SelectionService.h"
#include "ShellUi/MainWindow.h"
#include "UsageTrace/UsageTrace.h"
#include "ViewPanes/Cursors.h"

#include <QAction>

namespace MeasureTools {
namespace {

const char* const creationToolLogClass = "MeasurementCreationTool";

// Callers use the result straight away, so the service has to be in the pool before the tool is
// built.
template <class T> T* requiredService()
{
    return Core::ObjectsPool::getInstance().find<T>(true);
}

QAction* createMeasurementAction()
{
    return requiredService<ShellUi::MainWindow>()->getCreateMeasurementAction();
}

} // namespace

MeasurementCreationTool::MeasurementCreationTool(ViewPanes::ViewController& controller)
    : ViewTool(controller), m_document(requiredService<Model::Document>())
{
    // No point has been tried yet; the first mouse move over a valid place changes the cursor.
    setCursor(ViewPanes::Cursors::getForbiddenCursor());
    connect(requiredService<Actions::UndoManager>(), &QUndoStack::indexChanged, this,
            &MeasurementCreationTool::workFinished);
    auto* selection = requiredService<Model::Selection::SelectionService>();
    connect(selection, &Model::Selection::SelectionService::selected, this, &MeasurementCreationTool::workFinished);
    connect(selection, &Model::Selection::SelectionService::deselected, this, &MeasurementCreationTool::workFinished);
    connect(createMeasurementAction(), &QAction::changed, this, &MeasurementCreationTool::onActionChanged);
    connect(m_document, &Model::Document::saving, this, &MeasurementCreationTool::workFinished);
}

MeasurementCreationTool::~MeasurementCreationTool()
{
    // Inside this destructor the call runs this class's setActive(), so the action is unchecked
    // whatever the derived tool was.
    if (isActive())
        setActive(false);
}

void MeasurementCreationTool::setActive(bool active)
{
    ViewTool::setActive(active);
    // Takes the state back from the base instead of trusting the argument. Changing the check mark
    // also makes the action emit changed(), which onActionChanged() ignores while the action is
    // enabled.
    createMeasurementAction()->setChecked(isActive());
}

bool MeasurementCreationTool::onKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Escape || modifiers != Qt::NoModifier)
        return true;
    LOGGER_INFO(creationToolLogClass, "break measurement creation by Esc key.");
    // No member is used after this, as the owner destroys the tool in response to the signal.
    emit workFinished();
    return false;
}

bool MeasurementCreationTool::onMousePressed(QPoint position, Qt::MouseButton, Qt::MouseButtons buttons,
                                             Qt::KeyboardModifiers modifiers)
{
    // Asked on every press: the document may want to tell the user why it refuses.
    const bool editable = m_document->tryEdit();
    // The buttons value holds all buttons now down, so a left press while the right button is held
    // is refused too. The count check ignores further presses once both points are fixed.
    if (modifiers != Qt::NoModifier || buttons != Qt::LeftButton || !editable || m_pointCount > 1)
        return true;
    // A refused point leaves the count alone, so the next click tries the same end again.
    if (!setPoint(m_pointCount, position))
        return true;
    LOGGER_INFO(creationToolLogClass, "set point " << m_pointCount);
    // Raised before the signal below, so that isComplete() is already true when the tool is
    // destroyed. Example: the first click sets point 0 and makes the count 1, which promotes; the
    // second sets point 1 and makes it 2, which finishes.
    ++m_pointCount;
    if (m_pointCount == 2) {
        LOGGER_DEBUG(creationToolLogClass, "work finished.");
        emit workFinished();
    } else {
        promoteMeasurement();
    }
    return true;
}

bool MeasurementCreationTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    return true;
}

bool MeasurementCreationTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The order matters: setPoint() comes last, so the point does not move while a button or
    // modifier is held or after both ends are fixed. Before the first click this moves point 0 of
    // a measurement not yet shown, afterwards point 1.
    const bool placed =
        buttons == Qt::NoButton && modifiers == Qt::NoModifier && m_pointCount <= 1 && setPoint(m_pointCount, position);
    setCursor(placed ? Cursors::getMeasurementCursor() : ViewPanes::Cursors::getForbiddenCursor());
    return true;
}

bool MeasurementCreationTool::onMouseEnter()
{
    return true;
}

bool MeasurementCreationTool::onMouseLeave()
{
    return true;
}

bool MeasurementCreationTool::onMouseWheel(QPoint, QPoint)
{
    return true;
}

bool MeasurementCreationTool::isComplete() const
{
    return m_pointCount > 1;
}

void MeasurementCreationTool::onActionChanged()
{
    // QAction::changed covers every property of the action, so the enabled state has to be asked
    // for.
    if (!createMeasurementAction()->isEnabled())
        emit workFinished();
}

void MeasurementCreationTool::showTemporaryMeasurement(
    const std::shared_ptr<Model::Dom::DistanceMeasurement>& measurement, const QString& usageFeature)
{
    requiredService<Model::ObjectIndex>()->add(measurement);
    UsageTrace::UsageTrace::getInstance()->logFeature<>(usageFeature);
}

void MeasurementCreationTool::finishCreation(const std::shared_ptr<Model::Dom::DistanceMeasurement>& measurement,
                                             const char* logClass, const QString& undoText,
                                             const char* incompleteMessage)
{
    LOGGER_DEBUG(logClass, "remove temporary created measurement.");
    // The temporary entry goes first, so that NewAction starts with a measurement that is not in
    // the index.
    requiredService<Model::ObjectIndex>()->remove(measurement);
    // With a count of 0 or 1 the measurement ends here and nothing reaches the undo history.
    if (!isComplete()) {
        LOGGER_INFO(logClass, incompleteMessage);
        return;
    }
    if (!Actions::NewAction::isSupported(measurement)) {
        LOGGER_WARN(logClass, "the measurement is not supported by NewAction.");
        return;
    }
    LOGGER_INFO(logClass, "make new measurement.");
    Actions::NewAction action(measurement);
    // The text is set before perform() so the step carries it when it is recorded.
    action.setText(undoText.arg(measurement->getName()));
    if (!action.perform())
        LOGGER_ERROR(logClass, "cannot make new measurement!");
}

} // namespace MeasureTools
