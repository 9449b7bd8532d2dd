#pragma once

#include "ViewPanes/ViewTool.h"
#include "ViewPanesExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
}
namespace Selection {
class HoveringService;
class SelectionService;
} // namespace Selection
} // namespace Model

namespace ViewPanes {

class HighlightableObjectsFilter;

// Hover highlighting, click selection and press-and-drag bookkeeping; the base of the pan, zoom, rotate and
// brightness/contrast tools. A left press on a highlightable object selects it; a left press anywhere else starts
// a drag (the tool turns active) that a derived tool carries out, ended by the release or by a move without
// buttons. The hovering service, the selection service and the highlight filter must be in the objects pool when
// the tool is built (a missing one is fatal).
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ViewOrdinaryTool : public ViewTool
{
    Q_OBJECT

public:
    explicit ViewOrdinaryTool(ViewController& controller);
    // Clears the hover highlight.
    ~ViewOrdinaryTool() override;

    // The arrow cursor while an object is hovered, the tool's own cursor otherwise.
    const QCursor& getCursor() const override;
    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
    bool onMouseLeave() override;

protected:
    // Makes the object the hovered one when the highlight filter accepts it; null clears the hovering. The
    // object hovered already changes nothing.
    void highlightObject(std::shared_ptr<Model::Dom::Object> object);
    // Makes the object the selected one; null clears the selection. An object selected already changes nothing.
    void selectObject(std::shared_ptr<Model::Dom::Object> object);
    void setPreviousMousePosition(const QPoint& position);
    const QPoint& getPreviousMousePosition() const { return m_previousMousePosition; }

    HighlightableObjectsFilter& getHighlightFilter() const { return *m_highlightFilter; }

private:
    QPoint m_previousMousePosition;
    Model::Selection::HoveringService* m_hoveringService;
    Model::Selection::SelectionService* m_selectionService;
    HighlightableObjectsFilter* m_highlightFilter;
};

} // namespace ViewPanes
