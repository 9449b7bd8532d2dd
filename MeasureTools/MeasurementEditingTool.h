#pragma once

#include "MeasureToolsExport.h"

#include "ViewPanes/ObjectTool.h"
#include "vek/math3d/Point.h"

#include <QPoint>

#include <memory>

namespace Model {
class Document;
namespace Dom {
class DistanceMeasurement;
}
} // namespace Model

namespace MeasureTools {

class MeasurementPointHandle;

// The common part of the tools that move an end point of an existing distance measurement by dragging its
// handle. The tool puts a handle on each end point into the view's tool overlay and keeps them on the points
// (also through undo and redo); hovering a handle highlights it, a left press on it starts a drag while the
// document allows edits, and the derived tool writes each dragged position straight into the measurement. When
// the drag ends (release, a move without exactly the left button, another press, or the tool's destruction) the
// derived tool records the whole move as one undoable step, or nothing when the point is back where it started; a
// move the undo manager refuses (the document is being saved) puts the point back. The document starting to save
// ends the tool.
//
// The measurement must outlive the tool. Needs the document, the selection service and the cursors cache in the
// objects pool.
// Threads: UI thread only.
class MEASURETOOLS_EXPORT MeasurementEditingTool : public ViewPanes::ObjectTool
{
    Q_OBJECT

public:
    MeasurementEditingTool(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement,
                           ViewPanes::ViewController& controller);
    // Takes the handles out of the tool overlay.
    ~MeasurementEditingTool() override;

    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;

    // Selects the hovered handle.
    virtual void onDragStarted(int index);
    // Deselects the hovered handle.
    virtual void onDragStopped(int index);
    // Moves end point index under the view point; false, changing nothing, when the view point gives no valid
    // point.
    virtual bool setPoint(int index, const QPoint& viewPoint) = 0;
    // The model position of end point index, read from the measurement.
    virtual vek::Point<double, 3> getPoint(int index) const = 0;

    // A handle is hovered and selected.
    bool isDragging() const;
    // The hovered handle's end point, -1 when none is hovered.
    int getIndex() const;
    // Places both handles on their end points.
    void updateHandlesPosition();

    MeasurementPointHandle* getHandle(int index) const;
    const QPoint& getGrabOffset() const { return m_grabOffset; }

public slots:
    void onPointChanged(int index);

private:
    MeasurementPointHandle* pickHandle(const QPoint& position) const;

    Model::Document* m_document;
    std::unique_ptr<MeasurementPointHandle> m_handle0;
    std::unique_ptr<MeasurementPointHandle> m_handle1;
    // From the dragged point's view position to the mouse, in whole view pixels.
    QPoint m_grabOffset;
    MeasurementPointHandle* m_hoveredHandle = nullptr;
};

} // namespace MeasureTools
