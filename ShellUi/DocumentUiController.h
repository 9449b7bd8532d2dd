#pragma once

#include "ShellUiExport.h"

#include "ViewPanes/ViewController.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <map>
#include <memory>

class QLabel;
class QScrollBar;
class QWidget;

namespace Actions {
class UndoManager;
}

namespace Model {
class Document;
namespace Dom {
class Object;
}
namespace Selection {
class SelectionService;
}
} // namespace Model

namespace ViewPanes {
class ViewWidget;
namespace View2d {
class AxialViewController;
class CrossSectionalViewController;
class PanoramicViewController;
class View2dController;
} // namespace View2d
namespace View3d {
class View3dController;
}
} // namespace ViewPanes

namespace ShellUi {

class ClippingModeWidget;
class ClippingModeWidgetController;
class CustomSlider;
class LeftToolbarController;
class MainWindow;
class SidePanelController;
class View2dToolsController;
class View3dToolsController;
class ViewPresetsController;

// The controller of the document page for one open planning. It builds the
// planning's views (3D always; axial with a scan; cross-sectional and panoramic
// with a scan and a visible panoramic curve that has data) and places them over
// the page's two view areas in seven layouts, keeps the slice scroll bars,
// position labels and the brightness and contrast sliders of each area on the
// 2D view shown there, clips the 3D view by the axial or cross-sectional slice,
// and keeps the 3D view's reference plane on the 2D view beside it. It owns the
// page's per-document helpers: left tool bar, view tools, presets, side panel
// and clipping-mode controllers; and it wires undo, redo, deletion of
// measurements and the side panel's measurement filter.
//
// The main controller creates it when the document is opened (or when another
// module asks for it while the document is open) and deletes it when the
// document is closed; deleting it while the document is open is a broken
// invariant (fatal log and abort). Building it blocks the UI thread while the
// views are made, with "Preparing 3D scene..." on the progress page.
// viewConnected is emitted from the event loop after the layout change that
// connected a view has finished.
//
// Threads: GUI thread only; views are made only while no render context is
// bound on the thread.
class SHELLUI_EXPORT DocumentUiController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ViewPanes::ViewController* view3d_controller READ getView3dControllerProperty)
    Q_PROPERTY(ViewPanes::ViewController* axial_view_controller READ getAxialViewControllerProperty)
    Q_PROPERTY(ViewPanes::ViewController* cross_sectional_view_controller READ getCrossSectionalViewControllerProperty)
    Q_PROPERTY(ViewPanes::ViewController* panoramic_view_controller READ getPanoramicViewControllerProperty)

public:
    enum View3dClippingType
    {
        NoClipping = 0,
        AxialClipping = 1,
        CrossSectionalClipping = 2
    };
    Q_ENUM(View3dClippingType)

    // The controls of one view area of the page, borrowed from the main window's
    // form.
    struct ViewContainer
    {
        ViewPanes::ViewWidget* viewWidget = nullptr;
        QWidget* presetsWidget = nullptr;
        QLabel* slicePositionLabel = nullptr;
        QScrollBar* sliceScrollbar = nullptr;
        QWidget* brightnessContrastWidget = nullptr;
        CustomSlider* brightnessSlider = nullptr;
        CustomSlider* contrastSlider = nullptr;
        ClippingModeWidget* clippingModeWidget = nullptr;
    };

    DocumentUiController();
    ~DocumentUiController() override;

    // Null for a view the planning does not have.
    ViewPanes::View3d::View3dController* getView3dController() const;
    ViewPanes::View2d::AxialViewController* getAxialViewController() const;
    ViewPanes::View2d::CrossSectionalViewController* getCrossSectionalViewController() const;
    ViewPanes::View2d::PanoramicViewController* getPanoramicViewController() const;
    ViewPresetsController* getViewPresetsController() const;
    SidePanelController* getSidePanelController() const;
    ClippingModeWidgetController* getClippingModeWidgetController() const;

    ViewPanes::ViewController* getView3dControllerProperty() const;
    ViewPanes::ViewController* getAxialViewControllerProperty() const;
    ViewPanes::ViewController* getCrossSectionalViewControllerProperty() const;
    ViewPanes::ViewController* getPanoramicViewControllerProperty() const;

signals:
    void viewConnected(ViewPanes::ViewController* controller);

public slots:
    void on3dCrossSectionalLayout();
    void on3dAxialLayout();
    void onAxialCrossSectionalLayout();
    void on3dLayout();
    void onAxialLayout();
    void onCrossSectionalLayout();
    void onPanoramicLayout();

    void onAxialClippingMode(bool active);
    void onCrossSectionalClippingMode(bool active);

    void onUndo();
    void onRedo();
    void deleteSelectedObject();

private slots:
    void onObjectSelected(std::shared_ptr<Model::Dom::Object> object);
    void onObjectDeselected(std::shared_ptr<Model::Dom::Object> object);

private:
    void createViews();
    void setDefaultLayout();
    void show3dView(View3dClippingType type);
    void showAxialView(const ViewContainer& container);
    void showCrossSectionalView(const ViewContainer& container);
    void showPanoramicView();
    void hideRightView();
    void onLayoutChanged();
    void updateReferencePlane();
    void setupView(ViewPanes::ViewController* controller, ViewPanes::ViewWidget* widget);
    void setup3dView(ViewPanes::View3d::View3dController* view3d, const ViewContainer& container);
    void setup3dClippedView(ViewPanes::View3d::View3dController* view3d, ViewPanes::View2d::View2dController* view2d,
                            const ViewContainer& container);
    void setup2dView(ViewPanes::View2d::View2dController* view2d, const ViewContainer& container,
                     View2dToolsController* toolsController);
    void setCurrentSliceToUi(ViewPanes::View2d::View2dController* view2d, const ViewContainer& container);
    void applyClippingSlice(ViewPanes::View2d::View2dController* view2d);
    void disconnectView(ViewPanes::ViewWidget* widget);
    void disconnectViewController(ViewPanes::ViewController* controller);
    bool isPanoramicCurveValid() const;
    void showPanoramicCurveWarning();
    void relayViewConnected(ViewPanes::ViewController* controller);
    void connectBrightnessContrastControls(const ViewContainer& container, QWidget* brightnessButton,
                                           QWidget* contrastButton);
    void onBrightnessContrastChanged(const ViewContainer& container, double brightness, double contrast);
    void deleteObject(std::shared_ptr<Model::Dom::Object> object);
    void updateMeasurementsFilter();

    std::unique_ptr<ViewPanes::View3d::View3dController> view3dController;
    std::unique_ptr<ViewPanes::View2d::AxialViewController> axialViewController;
    std::unique_ptr<ViewPanes::View2d::CrossSectionalViewController> crossSectionalViewController;
    std::unique_ptr<ViewPanes::View2d::PanoramicViewController> panoramicViewController;
    std::unique_ptr<LeftToolbarController> leftToolbarController;
    std::unique_ptr<View3dToolsController> view3dToolsController;
    std::unique_ptr<View2dToolsController> axialToolsController;
    std::unique_ptr<View2dToolsController> crossSectionalToolsController;
    std::unique_ptr<View2dToolsController> panoramicToolsController;
    std::unique_ptr<SidePanelController> sidePanelController;
    std::unique_ptr<ViewPresetsController> viewPresetsController;
    std::unique_ptr<ClippingModeWidgetController> clippingModeWidgetController;
    Model::Document* document;
    Model::Selection::SelectionService* selectionService;
    MainWindow* mainWindow;
    Actions::UndoManager* undoManager;
    ViewContainer leftView;
    ViewContainer rightView;
    std::map<ViewPanes::ViewWidget*, QList<QMetaObject::Connection>> viewConnections;
    View3dClippingType view3dClippingType = NoClipping;
};

} // namespace ShellUi
