/*
 * Translates pointer input into calls on the shared hovering and selection services, or into a
 * drag for a derived tool. A press decides between the two by picking through the controller and
 * asking the highlight filter. During a drag the active flag and the previous position carry the
 * state, and onMouseMoved returns true only while the drag goes on, which derived tools test
 * before they act.
 */
#include "ViewPanes/ViewOrdinaryTool.h"

#include "Core/ObjectsPool.h"
#include "Model/Dom/Object.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/ViewController.h"

namespace ViewPanes {

ViewOrdinaryTool::ViewOrdinaryTool(ViewController& controller)
    : ViewTool(controller),
      m_hoveringService(Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true)),
      m_selectionService(Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true)),
      m_highlightFilter(Core::ObjectsPool::getInstance().find<HighlightableObjectsFilter>(true))
{
}

ViewOrdinaryTool::~ViewOrdinaryTool()
{
    highlightObject(nullptr);
}

void ViewOrdinaryTool::highlightObject(std::shared_ptr<Model::Dom::Object> object)
{
    // Repeated moves over one object stop here, so the service is not cleared and refilled each
    // time. An object the filter refuses still clears the earlier hover.
    if (m_hoveringService->getSelectedObject() == object)
        return;
    m_hoveringService->deselectAll();
    if (object && m_highlightFilter->isHighlightable(object))
        m_hoveringService->select(object);
}

void ViewOrdinaryTool::selectObject(std::shared_ptr<Model::Dom::Object> object)
{
    if (m_selectionService->getSelectionIndex().contains(object))
        return;
    m_selectionService->deselectAll();
    if (object)
        m_selectionService->select(object);
}

void ViewOrdinaryTool::setPreviousMousePosition(const QPoint& position)
{
    m_previousMousePosition = position;
}

const QCursor& ViewOrdinaryTool::getCursor() const
{
    // The service comes from the pool and is shared, so an object hovered through another tool
    // gives the arrow here too.
    if (m_hoveringService->getSelectedObject())
        return Cursors::getArrowCursor();
    return ViewTool::getCursor();
}

bool ViewOrdinaryTool::onMousePressed(QPoint position, Qt::MouseButton, Qt::MouseButtons buttons, Qt::KeyboardModifiers)
{
    // This compares the whole set of held buttons: left together with right is not equal to left
    // and is declined.
    if (buttons != Qt::LeftButton)
        return false;
    const std::shared_ptr<Model::Dom::Object> object = getViewController().pick(position);
    if (object && m_highlightFilter->isHighlightable(object)) {
        selectObject(object);
        setActive(false);
    } else {
        // Recorded before activation so that the first drag step is measured from the press point.
        setPreviousMousePosition(position);
        setActive(true);
    }
    return true;
}

bool ViewOrdinaryTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    setActive(false);
    return true;
}

bool ViewOrdinaryTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers)
{
    if (isActive()) {
        if (buttons != Qt::NoButton) {
            highlightObject(nullptr);
            return true;
        }
        // A move without buttons means the release never arrived here; the drag ends, and false
        // keeps derived tools from acting on this move.
        setActive(false);
        return false;
    }
    highlightObject(getViewController().pick(position));
    return false;
}

bool ViewOrdinaryTool::onMouseLeave()
{
    highlightObject(nullptr);
    return true;
}

} // namespace ViewPanes
