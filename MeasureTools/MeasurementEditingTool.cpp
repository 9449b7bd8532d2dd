/*
 * Gives an existing measurement two draggable handles and translates mouse events into drag calls
 * on the derived tool. Moving without a drag picks the hovered handle; a left press marks that
 * handle as selected, and that mark is the whole dragging state. During a drag each move calls
 * setPoint(), and the measurement's pointChanged signal then brings the handle along. Derived
 * constructors must call updateHandlesPosition(), and derived destructors must end an open drag.
 */
#include "MeasureTools/MeasurementEditingTool.h"

#include "Core/ObjectsPool.h"
#include "MeasureTools/Cursors.h"
#include "MeasureTools/MeasurementPointHandle.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement.h"
#include "Model/Selection/SelectionService.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/ViewController.h"
#include "vek/math3d/Matrix.h"

namespace MeasureTools {

MeasurementEditingTool::MeasurementEditingTool(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement,
                                               ViewPanes::ViewController& controller)
    : ObjectTool(measurement, controller), m_document(Core::ObjectsPool::getInstance().find<Model::Document>(true))
{
    // The scene gets plain pointers while this tool owns the handles. They are not placed yet,
    // because getPoint() has no implementation during this constructor.
    ViewPanes::Overlay::ToolOverlayScene* scene = controller.getToolOverlayScene();
    m_handle0 = std::make_unique<MeasurementPointHandle>(0);
    scene->addToolItem(m_handle0.get());
    m_handle1 = std::make_unique<MeasurementPointHandle>(1);
    scene->addToolItem(m_handle1.get());
    connect(measurement.get(), &Model::Dom::DistanceMeasurement::pointChanged, this,
            &MeasurementEditingTool::onPointChanged);
    connect(m_document, &Model::Document::saving, this, &MeasurementEditingTool::workFinished);
}

MeasurementEditingTool::~MeasurementEditingTool()
{
    ViewPanes::Overlay::ToolOverlayScene* scene = getViewController().getToolOverlayScene();
    // Each handle leaves the scene before it is deleted, so the scene does not keep a pointer to a
    // dead item.
    scene->removeToolItem(m_handle0.get());
    m_handle0.reset();
    scene->removeToolItem(m_handle1.get());
    m_handle1.reset();
}

bool MeasurementEditingTool::onMousePressed(QPoint position, Qt::MouseButton, Qt::MouseButtons buttons,
                                            Qt::KeyboardModifiers)
{
    if (!m_document->tryEdit())
        return false;
    if (buttons == Qt::LeftButton) {
        if (!m_hoveredHandle)
            return false;
        const int index = m_hoveredHandle->getIndex();
        const vek::Point<double, 3> point = getPoint(index);
        // Brings the model point into view coordinates, where it can be compared with the mouse
        // position.
        const vek::Point<double, 3> onView = m_hoveredHandle->getViewTransformProvider().getTransform(point) * point;
        // Truncated towards zero, as the grab keeps whole pixels.
        m_grabOffset = position - QPoint(static_cast<int>(onView[0]), static_cast<int>(onView[1]));
        // The grab offset keeps the point from jumping to the mouse on the first move. Example:
        // with the point at (100.7, 50.2) and a press at (103, 48) the offset is (3, -2); a move
        // to (113, 58) then asks for (110, 60).
        onDragStarted(index);
        setCursor(Cursors::getMeasurementCursor());
        Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true)->select(getObject());
        return true;
    }
    // Reached when the buttons are anything but left alone, for example a right press added during
    // a drag: the drag ends at the point's current position.
    if (isDragging())
        onDragStopped(getIndex());
    return false;
}

bool MeasurementEditingTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    // The released button is not looked at, so any release ends the drag. The handle stays hovered
    // until a later move picks something else.
    if (m_hoveredHandle && isDragging())
        onDragStopped(getIndex());
    return m_hoveredHandle != nullptr;
}

bool MeasurementEditingTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers)
{
    if (isDragging()) {
        // Catches a drag whose release never arrived here, or one joined by another button.
        if (buttons != Qt::LeftButton) {
            onDragStopped(getIndex());
            return false;
        }
        // Handles are not picked during a drag, so m_hoveredHandle stays on the grabbed one even
        // when the mouse leaves its icon.
        const bool placed = setPoint(getIndex(), position - m_grabOffset);
        setCursor(placed ? Cursors::getMeasurementCursor() : ViewPanes::Cursors::getForbiddenCursor());
        return true;
    }
    MeasurementPointHandle* hit = pickHandle(position);
    // Highlight and cursor change only when the hovered handle changes, and the old handle loses
    // its highlight before the pointer to it is replaced.
    if (hit != m_hoveredHandle) {
        if (m_hoveredHandle)
            m_hoveredHandle->setHighlighted(false);
        m_hoveredHandle = hit;
        if (m_hoveredHandle) {
            m_hoveredHandle->setHighlighted(true);
            setCursor(Cursors::getMeasurementCursor());
        } else {
            setCursor(ViewPanes::Cursors::getArrowCursor());
        }
    }
    return m_hoveredHandle != nullptr;
}

void MeasurementEditingTool::onDragStarted(int)
{
    // Needs a hovered handle, as does onDragStopped(); the callers check for one first.
    m_hoveredHandle->setSelected(true);
}

void MeasurementEditingTool::onDragStopped(int)
{
    m_hoveredHandle->setSelected(false);
}

bool MeasurementEditingTool::isDragging() const
{
    return m_hoveredHandle && m_hoveredHandle->isSelected();
}

int MeasurementEditingTool::getIndex() const
{
    return m_hoveredHandle ? m_hoveredHandle->getIndex() : -1;
}

void MeasurementEditingTool::updateHandlesPosition()
{
    m_handle0->updateTransform(getPoint(0));
    m_handle1->updateTransform(getPoint(1));
}

MeasurementPointHandle* MeasurementEditingTool::getHandle(int index) const
{
    return index == 0 ? m_handle0.get() : index == 1 ? m_handle1.get() : nullptr;
}

void MeasurementEditingTool::onPointChanged(int index)
{
    // An index other than 0 or 1 gives no handle and is ignored.
    if (MeasurementPointHandle* handle = getHandle(index))
        handle->updateTransform(getPoint(index));
}

MeasurementPointHandle* MeasurementEditingTool::pickHandle(const QPoint& position) const
{
    // An empty spot or an item of another type gives null here, which matches neither handle, so
    // the result is null as well.
    auto* handle =
        qobject_cast<MeasurementPointHandle*>(getViewController().getToolOverlayScene()->pick(QPointF(position)));
    // Only this tool's own handles: another tool's handles belong to another measurement.
    return handle == m_handle0.get() || handle == m_handle1.get() ? handle : nullptr;
}

} // namespace MeasureTools
