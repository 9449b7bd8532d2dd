#pragma once

#include "MeasureToolsExport.h"

#include "ViewPanes/ViewTool.h"

#include <QString>

#include <memory>

namespace Model {
class Document;
namespace Dom {
class DistanceMeasurement;
}
} // namespace Model

namespace MeasureTools {

// The common part of the tools that place a new distance measurement with two clicks: the click logic, the
// cursor feedback and the events that end the creation. The derived tool owns a temporary measurement; after the
// first accepted click it shows it in the views (through the object index, outside the undo history) while the
// second point follows the mouse. The owner destroys the tool when it emits workFinished; the derived tool's
// destructor then takes the temporary measurement out of the views and, when both points were placed, adds it to
// the document as one undoable step.
//
// Every event handler consumes its event, except Esc without modifiers, which ends the tool and passes the key on.
// Ending events: Esc, the second click, any change of the undo stack's index, any selection or deselection, the
// create-measurement action becoming disabled and the document starting to save.
//
// Needs the document, the object index, the undo manager, the selection service, the main window and the cursors
// cache in the objects pool.
// Threads: UI thread only.
class MEASURETOOLS_EXPORT MeasurementCreationTool : public ViewPanes::ViewTool
{
    Q_OBJECT

public:
    explicit MeasurementCreationTool(ViewPanes::ViewController& controller);
    // Deactivates the tool when it is still active, which unchecks the create-measurement action.
    ~MeasurementCreationTool() override;

    // Also checks or unchecks the main window's create-measurement action to match.
    void setActive(bool active) override;

    bool onKeyPressed(int key, Qt::KeyboardModifiers modifiers) override;
    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
    bool onMouseEnter() override;
    bool onMouseLeave() override;
    bool onMouseWheel(QPoint position, QPoint angleDelta) override;

    // Places end point index of the temporary measurement under the view point; false, changing nothing, when the
    // view point gives no valid point.
    virtual bool setPoint(int index, const QPoint& viewPoint) = 0;
    // Called once, right after the first end point was fixed.
    virtual void promoteMeasurement() = 0;

    // Both end points are fixed.
    bool isComplete() const;
    int getPointCount() const { return m_pointCount; }

public slots:
    // Ends the tool when the create-measurement action is no longer enabled.
    void onActionChanged();

protected:
    Model::Document& getDocument() const { return *m_document; }

    // Promotion, for either tool: the second end point starts as a copy of the first (done by the caller), the
    // measurement enters the object index so the views show it, and the usage feature is logged.
    void showTemporaryMeasurement(const std::shared_ptr<Model::Dom::DistanceMeasurement>& measurement,
                                  const QString& usageFeature);
    // The ending, for either tool: the measurement leaves the object index (also when it never entered it) and,
    // when complete, is added to the document as one undo step under the text (with %1 for its name).
    void finishCreation(const std::shared_ptr<Model::Dom::DistanceMeasurement>& measurement, const char* logClass,
                        const QString& undoText, const char* incompleteMessage);

private:
    Model::Document* m_document;
    int m_pointCount = 0;
};

} // namespace MeasureTools
