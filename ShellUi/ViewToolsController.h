#pragma once

#include "ShellUi/LeftToolbarController.h"
#include "ShellUiExport.h"

#include <QCursor>
#include <QObject>
#include <QPoint>

#include <array>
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
class ObjectToolFactory;
class ViewController;
class ViewTool;
class ViewWidget;
} // namespace ViewPanes

namespace ShellUi {

class MainWindow;

// Decides which view tools are in force on one view and hands every key and mouse event of the view's widget to
// them, level by level (permanent, creation, hovered object, selected object, ordinary), until one consumes it;
// the widget then shows the cursor of the consumer, or of the highest occupied level when none consumed it. It
// follows the left tool bar, the main window's create-measurement action and the hovered and selected objects
// while the view has a widget. The derived classes supply the tools of their kind of view.
//
// The main window, the object tool factory and the hovering and selection services must be in the objects pool
// at construction and outlive the controller. Broken invariants (an invalid level, a tool at an object level that
// is not an object tool, an unknown sender, a null widget) are fatal.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT ViewToolsController : public QObject
{
    Q_OBJECT

public:
    enum ToolLevel
    {
        Permanent = 0,
        Creation = 1,
        Hovered = 2,
        Selected = 3,
        Ordinary = 4
    };
    Q_ENUM(ToolLevel)

    ViewToolsController(ViewPanes::ViewController& viewController, LeftToolbarController& leftToolbarController,
                        LeftToolbarController::ToolType defaultToolType);
    ~ViewToolsController() override;

    // Puts a tool, or nothing, at a level; the controller takes the tool over.
    void setTool(std::unique_ptr<ViewPanes::ViewTool>&& tool, ToolLevel level);
    std::shared_ptr<ViewPanes::ViewTool> getTool(ToolLevel level) const;

    void setMeasurementCreationTool();
    // The tool bar's current type, or with fallBackToDefault the default type when this view lacks that tool.
    void updateOrdinaryTool(bool fallBackToDefault);

    LeftToolbarController& getLeftToolbarController() const { return leftToolbarController; }
    ViewPanes::ViewController& getViewController() const { return viewController; }
    void updateCursor(const QCursor& cursor);

public slots:
    void setOrdinaryTool(ShellUi::LeftToolbarController::ToolType type);

protected:
    // Empty when the view has no such tool.
    virtual std::unique_ptr<ViewPanes::ViewTool> createOrdinaryTool(LeftToolbarController::ToolType type) = 0;
    virtual std::unique_ptr<ViewPanes::ViewTool> createMeasurementCreationTool() = 0;

protected slots:
    virtual void connectViewWidget(ViewPanes::ViewWidget* widget);
    virtual void disconnectViewWidget(ViewPanes::ViewWidget* widget);
    virtual void onKeyPress(int key, Qt::KeyboardModifiers modifiers);
    virtual void onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers);
    virtual void onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                                 Qt::KeyboardModifiers modifiers);
    virtual void onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    virtual void onMouseWheel(QPoint position, QPoint angle_delta);

private slots:
    void onToolWorkFinished();
    void onMeasurementCreationToggled(bool checked);
    void onObjectHovered(std::shared_ptr<Model::Dom::Object> object);
    void onObjectUnhovered(std::shared_ptr<Model::Dom::Object> object);
    void onObjectSelected(std::shared_ptr<Model::Dom::Object> object);
    void onObjectDeselected(std::shared_ptr<Model::Dom::Object> object);

private:
    template <class Handler> void processEvent(const Handler& handler);
    void setObjectTool(const std::shared_ptr<Model::Dom::Object>& object, ToolLevel level);
    void clearObjectTool(const std::shared_ptr<Model::Dom::Object>& object, ToolLevel level);

    ViewPanes::ViewController& viewController;
    LeftToolbarController& leftToolbarController;
    std::array<std::shared_ptr<ViewPanes::ViewTool>, 5> tools;
    MainWindow* mainWindow;
    const LeftToolbarController::ToolType defaultToolType;
    ViewPanes::ObjectToolFactory* objectToolFactory;
    Model::Selection::HoveringService* hoveringService;
    Model::Selection::SelectionService* selectionService;
};

} // namespace ShellUi
