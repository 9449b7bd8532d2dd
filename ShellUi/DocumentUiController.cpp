/*
 * Shows one open planning in the left and right view areas of the main window. The constructor
 * collects the window's widgets, creates the view controllers the planning allows, enables the
 * matching layout actions and triggers the first enabled one. A layout action runs a slot, which
 * puts view controllers on the areas through the show and setup methods and ends in
 * onLayoutChanged, where preset, measurements filter and reference plane are brought into line.
 * The methods share three pieces of state: the clipping type of the 3D view, the signal
 * connections kept per view widget, and whether the right widget is hidden, which stands for a
 * single-view layout. The document must be closed before the controller is destroyed.
 */
#include "ShellUi/DocumentUiController.h"

#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/ClippingModeWidgetController.h"
#include "ShellUi/CustomSlider.h"
#include "ShellUi/LeftToolbarController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/ShellUiModule.h"
#include "ShellUi/SidePanel/SidePanelController.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/View2dToolsController.h"
#include "ShellUi/View3dToolsController.h"
#include "ShellUi/ViewPresetsController.h"
#include "ShellUi/internal/UsageFeatures.h"

#include "Actions/DeleteAction.h"
#include "Actions/UndoManager.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UiCommons/PlainTextAsHtml.h"
#include "UsageTrace/UsageTrace.h"
#include "UsageTrace/UxLogMessageCallback.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/BrightnessContrastFilter.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/PanoramicViewController.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View3d/ReferencePlanePresenter.h"
#include "ViewPanes/View3d/View3dClippingPermanentTool.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/View3d/View3dPermanentTool.h"
#include "ViewPanes/ViewWidget.h"

#include "Core/Initializer.h"
#include "Core/Invokator.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/SelectionService.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <exception>
#include <functional>
#include <set>

namespace ShellUi {

namespace {

const char* const document_ui_log_class = "DocumentUiController";

// Screen names the layout slots give to logScreen, one for each layout.
const QString ux_screen_3dcrosssectional = QStringLiteral("3D + Cross-sectional");
const QString ux_screen_3daxial = QStringLiteral("3D + Axial");
const QString ux_screen_3d = QStringLiteral("3D");
const QString ux_screen_axial = QStringLiteral("Axial");
const QString ux_screen_crosssectional = QStringLiteral("Cross-sectional");
const QString ux_screen_axialcrosssectional = QStringLiteral("Axial + Cross-sectional");
const QString ux_screen_panoramic = QStringLiteral("Panoramic");

const QString ux_feature_axial_clipping_mode = QStringLiteral("Activate Axial clipping");
const QString ux_feature_cross_sectional_clipping_mode = QStringLiteral("Activate Cross-sectional clipping");
const QString ux_feature_contrast_changed = QStringLiteral("Change contrast");
const QString ux_feature_brightness_changed = QStringLiteral("Change brightness");
const QString ux_tag_screen = QStringLiteral("Screen");

const QString support_url_placeholder = QStringLiteral("{-SUPPORTURL-}");

// Runs while the program's static objects are built, because its result initializes a constant
// below. Constants in one source file are initialized from top to bottom, so
// support_url_placeholder has to stay defined above that constant; moved below it, the text would
// be put together with a string not yet constructed.
UiCommons::MessageDialogTemplate declarePanoramicCurveWarning()
{
    UiCommons::MessageDialogTemplate dialogTemplate;
    dialogTemplate.id = QStringLiteral("OM-8");
    dialogTemplate.icon = QMessageBox::Information;
    dialogTemplate.text = QObject::tr("The planning contains invalid panoramic curve. Panoramic "
                                      "and Cross-sectional "
                                      "views will be disabled.<br><br>Please <a "
                                      "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
                              .arg(support_url_placeholder);
    dialogTemplate.buttons = {
        UiCommons::MessageDialogButtonTemplate{QObject::tr("Ok"), QMessageBox::AcceptRole, true, true, {}}};
    dialogTemplate.afterExec = UsageTrace::uxLogMessageCallback;
    return UiCommons::declareMessageDialog(Core::getInitializer<ShellUiModule>(), std::move(dialogTemplate));
}

const UiCommons::MessageDialogTemplate panoramic_curve_warning_dialog_template = declarePanoramicCurveWarning();

// Exact classes only: a subclass of either measurement is not deleted here.
const std::set<const char*> deletable_object_classes = {
    Model::Dom::DistanceMeasurement3D::staticMetaObject.className(),
    Model::Dom::DistanceMeasurement2D::staticMetaObject.className()};

using MeasurementsFilter = std::function<bool(std::shared_ptr<Model::Dom::DistanceMeasurement>)>;

// A null measurement is refused, and so is a subclass, since the meta object must be the very one
// of DistanceMeasurement3D.
bool view3dMeasurementsFilter(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement)
{
    return measurement && measurement->metaObject() == &Model::Dom::DistanceMeasurement3D::staticMetaObject;
}

// Unlike the 3D filter this accepts subclasses too, as qobject_cast does. The cast gives null for
// a null pointer or another class, so both end in false. A 2D measurement passes only in a view of
// the slice set type it was made on: an axial one is refused by the cross-sectional filter.
bool view2dMeasurementsFilter(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement, vantorel::SliceSetType type)
{
    const auto* measurement2d = qobject_cast<const Model::Dom::DistanceMeasurement2D*>(measurement.get());
    return measurement2d && measurement2d->getSliceSetType() == type;
}

bool axialViewMeasurementsFilter(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement)
{
    return view2dMeasurementsFilter(std::move(measurement), vantorel::SliceSetType::Axial);
}

bool crossSectionalViewMeasurementsFilter(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement)
{
    return view2dMeasurementsFilter(std::move(measurement), vantorel::SliceSetType::CrossSectional);
}

// Stands for "show no measurement". An empty std::function cannot serve for that, as calling one
// throws std::bad_function_call.
bool noneMeasurementsFilter(std::shared_ptr<Model::Dom::DistanceMeasurement>)
{
    return false;
}

// Accepts what either filter accepts; the second is not asked when the first agrees. Both must
// hold a function, which updateMeasurementsFilter checks before it calls this. They are stored by
// value, so the result does not depend on the caller's variables.
MeasurementsFilter createCompoundMeasurementsFilter(MeasurementsFilter first, MeasurementsFilter second)
{
    return [first = std::move(first),
            second = std::move(second)](std::shared_ptr<Model::Dom::DistanceMeasurement> measurement) {
        return first(measurement) || second(measurement);
    };
}

// Each recorded at most once per run of the program, whatever the number of
// documents opened.
void logBrightnessChangeFeature()
{
    // Brightness and contrast have a flag of their own, so one does not silence the other. The
    // flag is set after the logging: if that throws, the next change tries again.
    static bool is_logged = false;
    if (is_logged)
        return;
    UsageTrace::UsageTrace* trace = UsageTrace::UsageTrace::getInstance();
    trace->logFeature(ux_feature_brightness_changed, std::make_pair(ux_tag_screen, trace->getCurrentScreen()));
    is_logged = true;
}

void logContrastChangeFeature()
{
    static bool is_logged = false;
    if (is_logged)
        return;
    UsageTrace::UsageTrace* trace = UsageTrace::UsageTrace::getInstance();
    trace->logFeature(ux_feature_contrast_changed, std::make_pair(ux_tag_screen, trace->getCurrentScreen()));
    is_logged = true;
}

// Filter values count in ones, the sliders in hundredths: 0.25 becomes 25, 0.256 is rounded to 26,
// and -1.0 gives -100, the lower end of the slider range set in setup2dView.
int toSliderValue(double filterValue)
{
    return qRound(filterValue * 100.0);
}

// What called code throws inside a slot is logged and the event dropped:
// nothing leaves a slot.
template <class Work> void runDocumentUiGuarded(const char* what, const Work& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        // The text passed in starts the message, so it is worded as an activity: "undoing" gives
        // "undoing failed: ..." in the log.
        LOGGER_ERROR(document_ui_log_class, what << " failed: " << error.what());
    } catch (...) {
        LOGGER_ERROR(document_ui_log_class, what << " failed with an unknown exception.");
    }
}

} // namespace

// The order of the steps matters. The view areas and the slots have to be in place before
// createViews, the layout actions are enabled from what createViews managed to build, and
// setDefaultLayout comes last because it triggers one of those actions and so runs a whole layout
// change.
DocumentUiController::DocumentUiController()
    : QObject(nullptr), document(Core::ObjectsPool::getInstance().find<Model::Document>(true)),
      selectionService(Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true)),
      mainWindow(Core::ObjectsPool::getInstance().find<MainWindow>(true)),
      undoManager(Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true))
{
    // Building the views below blocks the UI thread: show why before.
    {
        ProgressWidget* progress = mainWindow->getProgressWidget();
        progress->getProgressDetailsLabel()->setText(tr("Preparing 3D scene..."));
        // A range of 0 to 1 with the value 1 shows a full bar, which needs no further updates
        // while the thread is busy.
        progress->getProgressBar()->setRange(0, 1);
        progress->getProgressBar()->setValue(1);
        progress->getCancelButton()->setEnabled(false);
        // repaint() draws at once. An update() would only be queued, and the event loop does not
        // get to it before the construction is over.
        mainWindow->repaint();
    }

    // The default layout shows again what it uses.
    mainWindow->getViewsDelimiter()->hide();
    mainWindow->getLeftViewWidget()->hide();
    // Has to start hidden: isHidden() of this widget is how setupView, setup3dView, setup2dView
    // and updateReferencePlane tell a single view from two views.
    mainWindow->getRightViewWidget()->hide();

    leftToolbarController = std::make_unique<LeftToolbarController>();
    sidePanelController = std::make_unique<SidePanelController>(mainWindow->getSidePanel(), nullptr);
    clippingModeWidgetController = std::make_unique<ClippingModeWidgetController>(mainWindow->getClippingModeWidget());
    viewPresetsController = std::make_unique<ViewPresetsController>();
    viewPresetsController->setPresetButton(ViewPresetsController::implants, mainWindow->getImplantsPresetButton());
    viewPresetsController->setPresetButton(ViewPresetsController::esthetics, mainWindow->getEstheticsPresetButton());
    viewPresetsController->setPresetButton(ViewPresetsController::guide, mainWindow->getGuidePresetButton());
    viewPresetsController->updateUiState();

    leftView.viewWidget = mainWindow->getLeftViewWidget();
    // A disabled preset bar is treated as no bar at all. With a null pointer the setup methods
    // leave it alone; otherwise they would show it again at the next layout change.
    leftView.presetsWidget =
        mainWindow->getLeftViewPresetsWidget()->isEnabled() ? mainWindow->getLeftViewPresetsWidget() : nullptr;
    leftView.slicePositionLabel = mainWindow->getLeftViewSlicePositionLabel();
    leftView.sliceScrollbar = mainWindow->getLeftViewSliceScrollbar();
    leftView.brightnessContrastWidget = mainWindow->getLeftViewBrightnessContrastWidget();
    leftView.brightnessSlider = mainWindow->getLeftViewBrightnessSlider();
    leftView.contrastSlider = mainWindow->getLeftViewContrastSlider();
    leftView.clippingModeWidget = mainWindow->getClippingModeWidget();
    // The right area is given neither a preset bar nor a clipping widget. These are the two
    // members the setup methods test for null before they use them.
    rightView.viewWidget = mainWindow->getRightViewWidget();
    rightView.slicePositionLabel = mainWindow->getRightViewSlicePositionLabel();
    rightView.sliceScrollbar = mainWindow->getRightViewSliceScrollbar();
    rightView.brightnessContrastWidget = mainWindow->getRightViewBrightnessContrastWidget();
    rightView.brightnessSlider = mainWindow->getRightViewBrightnessSlider();
    rightView.contrastSlider = mainWindow->getRightViewContrastSlider();

    QAction* deleteAction = mainWindow->getDeleteObjectAction();
    // Nothing has been selected through this controller yet. onObjectSelected enables the action
    // when the chosen object can be deleted.
    deleteAction->setEnabled(false);
    connect(deleteAction, &QAction::triggered, this, &DocumentUiController::deleteSelectedObject);
    connect(selectionService, &Model::Selection::SelectionService::selected, this,
            &DocumentUiController::onObjectSelected);
    connect(selectionService, &Model::Selection::SelectionService::deselected, this,
            &DocumentUiController::onObjectDeselected);

    // The slots are reached through the actions' triggered signal, from the user's click as well
    // as from setDefaultLayout. With this controller as the receiver, Qt drops these connections
    // when it is destroyed.
    connect(mainWindow->get3dCrossSectionalLayoutAction(), &QAction::triggered, this,
            &DocumentUiController::on3dCrossSectionalLayout);
    connect(mainWindow->get3dAxialLayoutAction(), &QAction::triggered, this, &DocumentUiController::on3dAxialLayout);
    connect(mainWindow->getAxialCrossSectionalLayoutAction(), &QAction::triggered, this,
            &DocumentUiController::onAxialCrossSectionalLayout);
    connect(mainWindow->get3dLayoutAction(), &QAction::triggered, this, &DocumentUiController::on3dLayout);
    connect(mainWindow->getAxialLayoutAction(), &QAction::triggered, this, &DocumentUiController::onAxialLayout);
    connect(mainWindow->getCrossSectionalLayoutAction(), &QAction::triggered, this,
            &DocumentUiController::onCrossSectionalLayout);
    connect(mainWindow->getPanoramicLayoutAction(), &QAction::triggered, this,
            &DocumentUiController::onPanoramicLayout);

    connectBrightnessContrastControls(leftView, mainWindow->getLeftViewBrightnessButton(),
                                      mainWindow->getLeftViewContrastButton());
    connectBrightnessContrastControls(rightView, mainWindow->getRightViewBrightnessButton(),
                                      mainWindow->getRightViewContrastButton());

    // Undo and redo follow the undo stack; the stack announces its state once at
    // once, to every listener. Their texts name objects of the planning: a tooltip shows them as they are.
    {
        QAction* undoAction = mainWindow->getUndoAction();
        connect(undoAction, &QAction::triggered, this, &DocumentUiController::onUndo);
        // The receiver here is the action, not this controller, so the connection would outlive
        // the controller. The same holds for the tooltip lambda and for the redo pair; the
        // destructor removes them explicitly.
        connect(undoManager, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
        connect(undoManager, &QUndoStack::undoTextChanged, undoAction, [undoAction](const QString& text) {
            undoAction->setToolTip(UiCommons::plainTextAsToolTip(tr("Undo %1").arg(text)));
        });
        // The stack signals only when its state changes. Without these two emits the action would
        // keep the state and the tooltip it had before this controller was built.
        emit undoManager->canUndoChanged(undoManager->canUndo());
        emit undoManager->undoTextChanged(undoManager->undoText());

        QAction* redoAction = mainWindow->getRedoAction();
        connect(redoAction, &QAction::triggered, this, &DocumentUiController::onRedo);
        connect(undoManager, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
        connect(undoManager, &QUndoStack::redoTextChanged, redoAction, [redoAction](const QString& text) {
            redoAction->setToolTip(UiCommons::plainTextAsToolTip(tr("Redo %1").arg(text)));
        });
        emit undoManager->canRedoChanged(undoManager->canRedo());
        emit undoManager->redoTextChanged(undoManager->redoText());
    }

    createViews();

    {
        // A layout is offered only when the controllers of all its views exist. Without a valid
        // panoramic curve, for example, crossSectional is false and panoramicViewController is
        // null, which leaves of the actions set here at most 3D + Axial and Axial enabled. The
        // 3D-only action is not touched, since the 3D controller is created in any case.
        const bool view3d = view3dController != nullptr;
        const bool axial = axialViewController != nullptr;
        const bool crossSectional = crossSectionalViewController != nullptr;
        mainWindow->get3dCrossSectionalLayoutAction()->setEnabled(view3d && crossSectional);
        mainWindow->get3dAxialLayoutAction()->setEnabled(view3d && axial);
        mainWindow->getAxialCrossSectionalLayoutAction()->setEnabled(axial && crossSectional);
        mainWindow->getAxialLayoutAction()->setEnabled(axial);
        mainWindow->getCrossSectionalLayoutAction()->setEnabled(crossSectional);
        mainWindow->getPanoramicLayoutAction()->setEnabled(panoramicViewController != nullptr);
        // The buttons outlive the document: both are set at every construction.
        ClippingModeWidget* clipping = mainWindow->getClippingModeWidget();
        clipping->getCrossSectionalClippingModeButton()->setEnabled(crossSectional);
        clipping->getAxialClippingModeButton()->setEnabled(axial);
    }

    setDefaultLayout();
}

DocumentUiController::~DocumentUiController()
{
    // Closing comes first, destruction second: a document still open at this point is a fatal
    // error.
    if (document->isOpened())
        LOGGER_FATAL_ABORT(document_ui_log_class, "deleting controller of not closed document!");
    // One object at a time through the index's own removal, so that the views and
    // every other listener drop what they show while the views still exist.
    Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true)->clear();
    // The view widgets belong to the main window and stay, so the controllers let go of them here,
    // and the connections kept for the widgets are cut. A controller that was never created is
    // passed as null, which disconnectViewController accepts.
    disconnectViewController(view3dController.get());
    disconnectViewController(axialViewController.get());
    disconnectViewController(crossSectionalViewController.get());
    disconnectViewController(panoramicViewController.get());
    // The next document's controller must not find a second connection.
    QObject::disconnect(undoManager, nullptr, mainWindow->getUndoAction(), nullptr);
    // Null for both signal and slot removes every connection from the stack to this action, the
    // enabled state and the tooltip lambda alike. A connection of the same pair made elsewhere
    // would go with them.
    QObject::disconnect(undoManager, nullptr, mainWindow->getRedoAction(), nullptr);
    mainWindow->removeNotificationWidgets();
}

// This and the getters below lend pointers to objects the controller owns; they become invalid
// when it is destroyed.
ViewPanes::View3d::View3dController* DocumentUiController::getView3dController() const
{
    return view3dController.get();
}

// Null when the axial controller could not be created, so callers have to check.
ViewPanes::View2d::AxialViewController* DocumentUiController::getAxialViewController() const
{
    return axialViewController.get();
}

// Null when creation failed or when the planning has no valid panoramic curve; the same goes for
// the panoramic controller.
ViewPanes::View2d::CrossSectionalViewController* DocumentUiController::getCrossSectionalViewController() const
{
    return crossSectionalViewController.get();
}

ViewPanes::View2d::PanoramicViewController* DocumentUiController::getPanoramicViewController() const
{
    return panoramicViewController.get();
}

ViewPresetsController* DocumentUiController::getViewPresetsController() const
{
    return viewPresetsController.get();
}

SidePanelController* DocumentUiController::getSidePanelController() const
{
    return sidePanelController.get();
}

ClippingModeWidgetController* DocumentUiController::getClippingModeWidgetController() const
{
    return clippingModeWidgetController.get();
}

// Gives the same object as getView3dController, as a pointer to the common base class. The three
// getters after it do this for the 2D views and may return null as well.
ViewPanes::ViewController* DocumentUiController::getView3dControllerProperty() const
{
    return view3dController.get();
}

ViewPanes::ViewController* DocumentUiController::getAxialViewControllerProperty() const
{
    return axialViewController.get();
}

ViewPanes::ViewController* DocumentUiController::getCrossSectionalViewControllerProperty() const
{
    return crossSectionalViewController.get();
}

ViewPanes::ViewController* DocumentUiController::getPanoramicViewControllerProperty() const
{
    return panoramicViewController.get();
}

// The lambda keeps a plain pointer to a controller owned by this object. That holds up for a
// queued call, because Qt discards the call when its context object, this one, is gone before
// delivery.
void DocumentUiController::relayViewConnected(ViewPanes::ViewController* controller)
{
    // Queued: listeners learn of the new widget after the layout change that made
    // it has finished.
    connect(
        controller, &ViewPanes::ViewController::viewWidgetConnected, this,
        [this, controller] { emit viewConnected(controller); }, Qt::QueuedConnection);
}

// The 3D controller is made unconditionally and the rest of the code uses it without a check. The
// 2D controllers may come back null from create(), and then their tools controller and clipping
// connection are not made either. Each tools controller is built from a reference to its view
// controller, so the view controller has to come first.
void DocumentUiController::createViews()
{
    view3dController = std::make_unique<ViewPanes::View3d::View3dController>(nullptr);
    relayViewConnected(view3dController.get());
    view3dToolsController = std::make_unique<View3dToolsController>(*view3dController, *leftToolbarController);

    axialViewController = ViewPanes::View2d::AxialViewController::create();
    if (axialViewController) {
        relayViewConnected(axialViewController.get());
        axialToolsController = std::make_unique<View2dToolsController>(*axialViewController, *leftToolbarController);
        // Connected only when the axial controller exists. The toggle therefore cannot lead
        // show3dView into clipping by a view that is missing, which is a fatal error there.
        connect(clippingModeWidgetController.get(), &ClippingModeWidgetController::axialClippingModeToggled, this,
                &DocumentUiController::onAxialClippingMode);
    }

    // The axial view does not depend on the curve and has been created by now. The early return
    // leaves the cross-sectional and panoramic controllers null, and the constructor then disables
    // their layouts.
    if (!isPanoramicCurveValid()) {
        Core::Invokator::invokeInGuiThread([this] { showPanoramicCurveWarning(); }, this);
        return;
    }
    crossSectionalViewController = ViewPanes::View2d::CrossSectionalViewController::create();
    if (crossSectionalViewController) {
        relayViewConnected(crossSectionalViewController.get());
        crossSectionalToolsController =
            std::make_unique<View2dToolsController>(*crossSectionalViewController, *leftToolbarController);
        connect(clippingModeWidgetController.get(), &ClippingModeWidgetController::crossSectionalClippingModeToggled,
                this, &DocumentUiController::onCrossSectionalClippingMode);
    }
    panoramicViewController = ViewPanes::View2d::PanoramicViewController::create();
    if (panoramicViewController) {
        relayViewConnected(panoramicViewController.get());
        panoramicToolsController =
            std::make_unique<View2dToolsController>(*panoramicViewController, *leftToolbarController);
    }
}

// Takes the first enabled layout in the order of the list. If the cross-sectional view is missing
// but the axial one exists, the first action is disabled and 3D + Axial is chosen. The
// cross-sectional-only and panoramic layouts are not candidates. Triggering the action instead of
// calling the slot keeps the start on the same path as a user's click.
void DocumentUiController::setDefaultLayout()
{
    for (QAction* action : {mainWindow->get3dCrossSectionalLayoutAction(), mainWindow->get3dAxialLayoutAction(),
                            mainWindow->get3dLayoutAction(), mainWindow->getAxialCrossSectionalLayoutAction(),
                            mainWindow->getAxialLayoutAction()}) {
        if (action->isEnabled()) {
            action->activate(QAction::Trigger);
            return;
        }
    }
    LOGGER_FATAL_ABORT(document_ui_log_class, "no one valid layout is enabled!");
}

void DocumentUiController::on3dCrossSectionalLayout()
{
    runDocumentUiGuarded("changing the layout", [this] {
        LOGGER_INFO(document_ui_log_class, "3D + Cross-sectional layout activating.");
        UsageTrace::UsageTrace::getInstance()->logScreen(ux_screen_3dcrosssectional);
        // Passing the current clipping type keeps the clipping mode across the layout change. If
        // the 3D view is on the left already, show3dView returns at once and only the right area
        // changes.
        show3dView(view3dClippingType);
        showCrossSectionalView(rightView);
        onLayoutChanged();
    });
}

void DocumentUiController::on3dAxialLayout()
{
    runDocumentUiGuarded("changing the layout", [this] {
        LOGGER_INFO(document_ui_log_class, "3D + Axial layout activating.");
        UsageTrace::UsageTrace::getInstance()->logScreen(ux_screen_3daxial);
        show3dView(view3dClippingType);
        showAxialView(rightView);
        onLayoutChanged();
    });
}

void DocumentUiController::onAxialCrossSectionalLayout()
{
    runDocumentUiGuarded("changing the layout", [this] {
        LOGGER_INFO(document_ui_log_class, "Axial + Cross-sectional layout activating.");
        UsageTrace::UsageTrace::getInstance()->logScreen(ux_screen_axialcrosssectional);
        showAxialView(leftView);
        // When the axial view has just moved here from the right, the right widget's old
        // connections are still in place. They are cut when the cross-sectional view takes that
        // widget over, in setupView.
        showCrossSectionalView(rightView);
        onLayoutChanged();
    });
}

void DocumentUiController::on3dLayout()
{
    runDocumentUiGuarded("changing the layout", [this] {
        LOGGER_INFO(document_ui_log_class, "3D only layout activating.");
        UsageTrace::UsageTrace::getInstance()->logScreen(ux_screen_3d);
        // The right area is hidden first, so that setup3dView finds a single view when it chooses
        // the toolbar's tools. With the two calls swapped it would still see two views.
        hideRightView();
        show3dView(view3dClippingType);
        onLayoutChanged();
    });
}

void DocumentUiController::onAxialLayout()
{
    runDocumentUiGuarded("changing the layout", [this] {
        LOGGER_INFO(document_ui_log_class, "Axial only layout activating.");
        UsageTrace::UsageTrace::getInstance()->logScreen(ux_screen_axial);
        hideRightView();
        showAxialView(leftView);
        onLayoutChanged();
    });
}

void DocumentUiController::onCrossSectionalLayout()
{
    runDocumentUiGuarded("changing the layout", [this] {
        LOGGER_INFO(document_ui_log_class, "Cross-sectional only layout activating.");
        UsageTrace::UsageTrace::getInstance()->logScreen(ux_screen_crosssectional);
        hideRightView();
        showCrossSectionalView(leftView);
        onLayoutChanged();
    });
}

void DocumentUiController::onPanoramicLayout()
{
    runDocumentUiGuarded("changing the layout", [this] {
        LOGGER_INFO(document_ui_log_class, "Panoramic only layout activating.");
        UsageTrace::UsageTrace::getInstance()->logScreen(ux_screen_panoramic);
        // The panoramic view uses the left area alone, so whatever 2D view sits on the right is
        // released first.
        hideRightView();
        showPanoramicView();
        onLayoutChanged();
    });
}

void DocumentUiController::onAxialClippingMode(bool active)
{
    runDocumentUiGuarded("switching the clipping mode", [this, active] {
        LOGGER_INFO(document_ui_log_class, "3D Axial clipping mode " << (active ? "activating." : "deactivating."));
        if (active)
            UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_axial_clipping_mode);
        // Switching a mode off returns to the plain 3D view. onLayoutChanged has to follow
        // although no view has moved, because the measurements filter and the reference plane both
        // depend on clipping.
        show3dView(active ? AxialClipping : NoClipping);
        onLayoutChanged();
    });
}

void DocumentUiController::onCrossSectionalClippingMode(bool active)
{
    runDocumentUiGuarded("switching the clipping mode", [this, active] {
        LOGGER_INFO(document_ui_log_class,
                    "3D Cross-sectional clipping mode " << (active ? "activating." : "deactivating."));
        if (active)
            UsageTrace::UsageTrace::getInstance()->logFeature(ux_feature_cross_sectional_clipping_mode);
        show3dView(active ? CrossSectionalClipping : NoClipping);
        onLayoutChanged();
    });
}

// Puts the 3D view on the left area, the only one it uses, plain or clipped by a 2D view's current
// slice. Nothing happens when it is there already with the same type. A clipped type needs the
// matching 2D controller, but that view need not be visible: in the 3D-only layout its slices
// still drive the clipping.
void DocumentUiController::show3dView(View3dClippingType type)
{
    if (view3dController->getViewWidget() == leftView.viewWidget && view3dClippingType == type)
        return;
    switch (type) {
    case NoClipping:
        LOGGER_INFO(document_ui_log_class, "Showing 3D view.");
        // Through setupView this cuts the connections of an earlier clipping mode, so slice
        // changes no longer set a clipping frame. The frame is cleared after that, and nothing
        // puts it back.
        setup3dView(view3dController.get(), leftView);
        view3dClippingType = NoClipping;
        view3dController->setClippingFrame(nullptr, nullptr);
        // Takes the place of the clipping tool that setup3dClippedView may have installed in the
        // same Permanent slot.
        view3dToolsController->setTool(std::make_unique<ViewPanes::View3d::View3dPermanentTool>(*view3dController),
                                       ViewToolsController::Permanent);
        break;
    case AxialClipping:
        if (!axialViewController)
            LOGGER_FATAL_ABORT(document_ui_log_class, "Cannot show Axial clipped view, 2d controller is missing!");
        LOGGER_INFO(document_ui_log_class, "Showing 3D view (Axial clipping mode).");
        view3dClippingType = AxialClipping;
        setup3dClippedView(view3dController.get(), axialViewController.get(), leftView);
        break;
    case CrossSectionalClipping:
        if (!crossSectionalViewController)
            LOGGER_FATAL_ABORT(document_ui_log_class, "Cannot show cross sectional clipped view, 2d "
                                                      "controller is missing!");
        LOGGER_INFO(document_ui_log_class, "Showing 3D view (Cross-sectional clipping mode).");
        view3dClippingType = CrossSectionalClipping;
        setup3dClippedView(view3dController.get(), crossSectionalViewController.get(), leftView);
        break;
    default:
        LOGGER_FATAL_ABORT(document_ui_log_class, "Unexpected clipping type value: " << int(type));
    }
    updateReferencePlane();
}

// The controller must exist; the constructor keeps the layout actions that need it disabled
// otherwise. If the view is in the requested area already, its setup and connections are left as
// they are. If it is in the other area, it is set up anew for this one.
void DocumentUiController::showAxialView(const ViewContainer& container)
{
    if (!axialViewController)
        LOGGER_FATAL_ABORT(document_ui_log_class, "Cannot show Axial view, controller is missing!");
    if (axialViewController->getViewWidget() == container.viewWidget)
        return;
    LOGGER_INFO(document_ui_log_class, "Showing Axial view.");
    setup2dView(axialViewController.get(), container, axialToolsController.get());
}

// Also missing when the planning's panoramic curve is invalid, not just when creation failed. A
// caller must not come here without the controller: that is a fatal error, not a silent return.
void DocumentUiController::showCrossSectionalView(const ViewContainer& container)
{
    if (!crossSectionalViewController)
        LOGGER_FATAL_ABORT(document_ui_log_class, "Cannot show Cross-sectional view, controller is missing!");
    if (crossSectionalViewController->getViewWidget() == container.viewWidget)
        return;
    LOGGER_INFO(document_ui_log_class, "Showing Cross-sectional view.");
    setup2dView(crossSectionalViewController.get(), container, crossSectionalToolsController.get());
}

void DocumentUiController::showPanoramicView()
{
    if (!panoramicViewController)
        LOGGER_FATAL_ABORT(document_ui_log_class, "cannot set Panoramic view, controller is missing");
    if (panoramicViewController->getViewWidget() == leftView.viewWidget)
        return;
    LOGGER_INFO(document_ui_log_class, "Showing Panoramic view...");
    // The preset in force before is not kept here. onLayoutChanged asks the presets controller for
    // it once the panoramic view has left the left area.
    viewPresetsController->setPreset(ViewPresetsController::panoramic);
    // setup2dView shows the preset bar of its area, so the bar can be hidden only after this call.
    setup2dView(panoramicViewController.get(), leftView, panoramicToolsController.get());
    // The panoramic view has no preset bar.
    if (leftView.presetsWidget)
        leftView.presetsWidget->hide();
}

// Only the axial and cross-sectional views are looked for, since the 3D and panoramic views are
// put on the left area alone. The connections of the released view are cut with it. Hiding the
// widget is what marks the layout as single for the setup methods that run next.
void DocumentUiController::hideRightView()
{
    if (axialViewController && axialViewController->getViewWidget() == rightView.viewWidget)
        disconnectViewController(axialViewController.get());
    else if (crossSectionalViewController && crossSectionalViewController->getViewWidget() == rightView.viewWidget)
        disconnectViewController(crossSectionalViewController.get());
    rightView.viewWidget->hide();
    mainWindow->getViewsDelimiter()->hide();
}

// Must run after the views have been placed, since the steps below look at which widget each
// controller holds.
void DocumentUiController::onLayoutChanged()
{
    // True when the panoramic view has been replaced while its preset is still set. The previous
    // preset then comes back; when there is none, or it is the enum_length marker, the implants
    // preset is used.
    if (panoramicViewController && panoramicViewController->getViewWidget() != leftView.viewWidget &&
        viewPresetsController->getPreset() == ViewPresetsController::panoramic) {
        const std::optional<ViewPresetsController::PresetType> previous = viewPresetsController->getPreviousPreset();
        const bool known = previous && *previous != ViewPresetsController::enum_length;
        viewPresetsController->setPreset(known ? *previous : ViewPresetsController::implants);
    }
    updateMeasurementsFilter();
    updateReferencePlane();
}

void DocumentUiController::updateReferencePlane()
{
    ViewPanes::View3d::ReferencePlanePresenter* presenter = view3dController->getReferencePlanePresenter();
    // A single view has no 2D slice beside it for the presenter to follow.
    if (rightView.viewWidget->isHidden()) {
        presenter->stopTrackingView();
        return;
    }
    // The cross-sectional view is asked first: in Axial + Cross-sectional the
    // plane is the cross-sectional one.
    if (crossSectionalViewController && crossSectionalViewController->getViewWidget()) {
        // While the 3D view is clipped by this same view, the clipping already lies on the slice
        // the plane would mark, so tracking stops. Clipping by the other view does not matter:
        // with axial clipping and the cross-sectional view shown, the cross-sectional plane is
        // tracked.
        if (view3dClippingType == CrossSectionalClipping)
            presenter->stopTrackingView();
        else
            presenter->startTrackingView(crossSectionalViewController.get());
    } else if (axialViewController && axialViewController->getViewWidget()) {
        if (view3dClippingType == AxialClipping)
            presenter->stopTrackingView();
        else
            presenter->startTrackingView(axialViewController.get());
    } else if (panoramicViewController && panoramicViewController->getViewWidget()) {
        presenter->stopTrackingView();
    } else {
        // The right area is visible, yet no 2D controller holds a widget. The layout slots are
        // meant to make this state impossible, so it is fatal.
        LOGGER_FATAL_ABORT(document_ui_log_class, "failed to find active 2d view in multiveview mode!");
    }
}

// Common start of the setup methods. Callers add their own connections after it returns; any made
// for the widget earlier would be cut by the last step.
void DocumentUiController::setupView(ViewPanes::ViewController* controller, ViewPanes::ViewWidget* widget)
{
    widget->show();
    // Has to follow show(): when the widget is the right one, its hidden state has just changed
    // and decides whether the delimiter appears.
    mainWindow->getViewsDelimiter()->setVisible(!rightView.viewWidget->isHidden());
    controller->setViewWidget(widget);
    // The connections made for the widget's previous controller never outlive its
    // stay there.
    disconnectView(widget);
}

void DocumentUiController::setup3dView(ViewPanes::View3d::View3dController* view3d, const ViewContainer& container)
{
    setupView(view3d, container.viewWidget);
    container.slicePositionLabel->hide();
    // The plain 3D view has no slices to scroll. setup3dClippedView builds on this method and
    // enables the scrollbar again afterwards.
    container.sliceScrollbar->setEnabled(false);
    if (container.presetsWidget)
        container.presetsWidget->show();
    container.brightnessContrastWidget->hide();
    if (container.clippingModeWidget)
        container.clippingModeWidget->show();
    const bool alone = rightView.viewWidget->isHidden();
    leftToolbarController->showTools(alone ? LeftToolbarController::View3dOnly
                                           : LeftToolbarController::View3dAndView2d);
    view3dToolsController->updateOrdinaryTool(alone);
}

// Cuts the 3D view along the first frame of the 2D view's current slice and hands over that
// slice's filtered image. Without a slice set, or with a negative slice, the clipping stays as it
// was.
void DocumentUiController::applyClippingSlice(ViewPanes::View2d::View2dController* view2d)
{
    VekComponents::SliceSet* sliceSet = view2d->getSliceSet();
    const int slice = view2d->getCurrentSlice();
    if (!sliceSet || slice < 0)
        return;
    view3dController->setClippingFrame(&sliceSet->getFrames(slice).front(), sliceSet->getFilteredImage(slice));
}

// Sets up the 3D view and then makes the area's scrollbar drive the slices of the 2D controller. A
// scroll sets the current slice there; its currentSliceChanged then moves the scrollbar and the
// clipping frame. A slice chosen anywhere else, for instance in the same 2D view shown on the
// right, arrives by the same signal, so both areas stay in step.
void DocumentUiController::setup3dClippedView(ViewPanes::View3d::View3dController* view3d,
                                              ViewPanes::View2d::View2dController* view2d,
                                              const ViewContainer& container)
{
    setup3dView(view3d, container);
    const int count = view2d->getSliceSet() ? view2d->getSliceSet()->getCount() : 0;
    container.sliceScrollbar->setEnabled(true);
    // With 200 slices the range is 0 to 199. With none the maximum would be -1, and Qt then leaves
    // 0 as the only value. setRange may also shift the scrollbar's value and emit valueChanged; as
    // the connection is made below, such a shift does not change the view's current slice.
    container.sliceScrollbar->setRange(0, count - 1);

    QList<QMetaObject::Connection>& connections = viewConnections[container.viewWidget];
    connections.append(connect(container.sliceScrollbar, &QScrollBar::valueChanged, this, [view2d](int value) {
        runDocumentUiGuarded("moving the clipping slice", [view2d, value] { view2d->setCurrentSlice(value); });
    }));
    // The lambda keeps the address of the container, so callers must pass a member such as
    // leftView or rightView. A temporary would be gone when the next slice change arrives.
    const ViewContainer* area = &container;
    connections.append(
        connect(view2d, &ViewPanes::View2d::View2dController::currentSliceChanged, this, [this, view2d, area] {
            runDocumentUiGuarded("following the clipping slice", [this, view2d, area] {
                setCurrentSliceToUi(view2d, *area);
                applyClippingSlice(view2d);
            });
        }));
    setCurrentSliceToUi(view2d, container);
    // Called directly, because entering the mode does not change the slice and so brings no
    // currentSliceChanged to set the first clipping frame.
    applyClippingSlice(view2d);
    // The camera turns to the slice once, when the mode starts; later slices move
    // only the clipping frame.
    if (VekComponents::SliceSet* sliceSet = view2d->getSliceSet()) {
        const int slice = view2d->getCurrentSlice();
        if (slice >= 0)
            view3d->getViewManipulator()->transformToFrame(sliceSet->getFrames(slice).front());
    }
    view3dToolsController->setTool(std::make_unique<ViewPanes::View3d::View3dClippingPermanentTool>(*view3d, *view2d),
                                   ViewToolsController::Permanent);
}

void DocumentUiController::setup2dView(ViewPanes::View2d::View2dController* view2d, const ViewContainer& container,
                                       View2dToolsController* toolsController)
{
    setupView(view2d, container.viewWidget);
    const int count = view2d->getSliceSet() ? view2d->getSliceSet()->getCount() : 0;
    // One slice leaves nothing to scroll, so the position is hidden and the scrollbar disabled;
    // from two slices on both are available.
    container.slicePositionLabel->setVisible(count > 1);
    container.sliceScrollbar->setEnabled(count > 1);
    container.sliceScrollbar->setRange(0, count - 1);
    if (container.presetsWidget)
        container.presetsWidget->show();
    container.brightnessContrastWidget->show();
    if (container.clippingModeWidget)
        container.clippingModeWidget->hide();

    ViewPanes::View2d::BrightnessContrastFilter* filter = view2d->getBrightnessContrastFilter();
    container.brightnessSlider->setRange(-100, 100);
    container.contrastSlider->setRange(-100, 100);
    // The sliders take over the filter's values before they are connected to the view below.
    // Otherwise this loading would write the rounded value back into the view: a brightness of
    // 0.333 appears as 33 and must stay 0.333.
    container.brightnessSlider->setValue(toSliderValue(filter->getBrightness()));
    container.contrastSlider->setValue(toSliderValue(filter->getContrast()));

    // Scrollbar and sliders belong to the area and are reused by whichever view comes there. Their
    // connections are therefore recorded under the widget, so that setupView can cut them for the
    // next view. Left in place, one scrollbar would go on moving the slices of an earlier view as
    // well.
    QList<QMetaObject::Connection>& connections = viewConnections[container.viewWidget];
    connections.append(connect(container.sliceScrollbar, &QScrollBar::valueChanged, view2d,
                               &ViewPanes::View2d::View2dController::setCurrentSlice));
    const ViewContainer* area = &container;
    connections.append(
        connect(view2d, &ViewPanes::View2d::View2dController::currentSliceChanged, this, [this, view2d, area] {
            runDocumentUiGuarded("following the slice", [this, view2d, area] { setCurrentSliceToUi(view2d, *area); });
        }));
    connections.append(connect(container.brightnessSlider, &QSlider::valueChanged, view2d,
                               &ViewPanes::View2d::View2dController::setCurrentBrightness));
    connections.append(connect(container.contrastSlider, &QSlider::valueChanged, view2d,
                               &ViewPanes::View2d::View2dController::setCurrentContrast));
    // Brings changes made outside the sliders back to them, so that they show what the filter
    // holds.
    connections.append(connect(filter, &ViewPanes::View2d::BrightnessContrastFilter::changed, this,
                               [this, area](double brightness, double contrast) {
                                   onBrightnessContrastChanged(*area, brightness, contrast);
                               }));
    setCurrentSliceToUi(view2d, container);

    // Asks whether the 3D view is shown, not whether there are two areas: Axial + Cross-sectional
    // has two views but needs only the 2D tools. The ordinary tool below depends on the number of
    // views instead.
    leftToolbarController->showTools(view3dController->getViewWidget() ? LeftToolbarController::View3dAndView2d
                                                                       : LeftToolbarController::View2dOnly);
    toolsController->updateOrdinaryTool(rightView.viewWidget->isHidden());
}

// Does nothing without a slice set or with a negative slice, so the label and scrollbar keep what
// they showed.
void DocumentUiController::setCurrentSliceToUi(ViewPanes::View2d::View2dController* view2d,
                                               const ViewContainer& container)
{
    const int slice = view2d->getCurrentSlice();
    if (slice < 0 || !view2d->getSliceSet())
        return;
    // The view ignores a slice equal to its own, so this does not come back.
    container.sliceScrollbar->setValue(slice);
    // Always two decimals and a decimal point, whatever the user's locale: a position of 12.5
    // reads "12.50".
    container.slicePositionLabel->setText(QString::number(view2d->getSliceSet()->getPosition(slice), 'f', 2));
}

// A widget without recorded connections is normal, for example at its first use. Erasing the entry
// lets the next view start with an empty list.
void DocumentUiController::disconnectView(ViewPanes::ViewWidget* widget)
{
    const auto held = viewConnections.find(widget);
    if (held == viewConnections.end())
        return;
    for (const QMetaObject::Connection& connection : held->second)
        QObject::disconnect(connection);
    viewConnections.erase(held);
}

void DocumentUiController::disconnectViewController(ViewPanes::ViewController* controller)
{
    if (!controller || !controller->getViewWidget())
        return;
    // Read before the controller lets go of the widget, since it is needed afterwards to find the
    // recorded connections.
    ViewPanes::ViewWidget* widget = controller->getViewWidget();
    controller->setViewWidget(nullptr);
    disconnectView(widget);
}

// Hidden curves are passed over. A visible curve without curve data makes the result false even if
// a later one would have it.
bool DocumentUiController::isPanoramicCurveValid() const
{
    const Model::Document* openDocument = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    // The first visible curve in the index's order decides.
    for (const std::shared_ptr<Model::Item>& item : openDocument->getIndex()) {
        if (!item || item->metaObject() != &Model::Dom::PanoramicCurve::staticMetaObject)
            continue;
        // A static cast is enough here because the exact class has just been compared; a subclass
        // of PanoramicCurve was skipped above.
        const auto curve = std::static_pointer_cast<Model::Dom::PanoramicCurve>(item);
        if (curve->isVisible())
            return curve->getCurve() != nullptr;
    }
    // No visible curve at all counts as invalid too, so such a planning gets the same warning and
    // goes without the cross-sectional and panoramic views.
    return false;
}

void DocumentUiController::showPanoramicCurveWarning()
{
    panoramic_curve_warning_dialog_template.exec(mainWindow);
}

// Connects what stays the same whichever view is in the area, so the constructor calls it once per
// area and the connections are not among those cut at a view change. Both buttons must really be
// QToolButtons, as the static casts below do not check it.
void DocumentUiController::connectBrightnessContrastControls(const ViewContainer& container, QWidget* brightnessButton,
                                                             QWidget* contrastButton)
{
    CustomSlider* brightness = container.brightnessSlider;
    CustomSlider* contrast = container.contrastSlider;
    // 0 is the middle of the slider's range from -100 to 100. The new value reaches the view
    // through the slider's valueChanged, which setup2dView has connected, so the reset itself
    // knows no view.
    const auto resetBrightness = [brightness] {
        brightness->setValue(0);
        logBrightnessChangeFeature();
    };
    const auto resetContrast = [contrast] {
        contrast->setValue(0);
        logContrastChangeFeature();
    };
    connect(static_cast<QToolButton*>(brightnessButton), &QToolButton::clicked, this, resetBrightness);
    connect(brightness, &CustomSlider::doubleClicked, this, resetBrightness);
    connect(static_cast<QToolButton*>(contrastButton), &QToolButton::clicked, this, resetContrast);
    connect(contrast, &CustomSlider::doubleClicked, this, resetContrast);
    // sliderReleased comes only from the user's dragging. valueChanged would also fire when code
    // sets the slider, for instance while a view is being set up, and would record a use that
    // never happened.
    connect(brightness, &QSlider::sliderReleased, this, [] { logBrightnessChangeFeature(); });
    connect(contrast, &QSlider::sliderReleased, this, [] { logContrastChangeFeature(); });
}

// A slider moved by the user changes the filter, whose signal ends up here again. The circle
// closes because setValue emits nothing when the slider already has that value.
void DocumentUiController::onBrightnessContrastChanged(const ViewContainer& container, double brightness,
                                                       double contrast)
{
    container.brightnessSlider->setValue(toSliderValue(brightness));
    container.contrastSlider->setValue(toSliderValue(contrast));
}

void DocumentUiController::onUndo()
{
    runDocumentUiGuarded("undoing", [this] {
        // The document is asked before the stack is touched; when tryEdit refuses, the stack stays
        // where it is.
        if (document->tryEdit())
            undoManager->undo();
    });
}

void DocumentUiController::onRedo()
{
    runDocumentUiGuarded("redoing", [this] {
        if (document->tryEdit())
            undoManager->redo();
    });
}

void DocumentUiController::onObjectSelected(std::shared_ptr<Model::Dom::Object> object)
{
    // The set holds const char pointers and so compares addresses, not text. This works because
    // className() returns the name stored in the class's one static meta object, the same place
    // the set was filled from. A name copied into another buffer would not be found. A null object
    // leaves the action disabled.
    const bool deletable = object && deletable_object_classes.count(object->metaObject()->className()) > 0 &&
                           Actions::DeleteAction::isSupported(object);
    mainWindow->getDeleteObjectAction()->setEnabled(deletable);
}

void DocumentUiController::onObjectDeselected(std::shared_ptr<Model::Dom::Object>)
{
    mainWindow->getDeleteObjectAction()->setEnabled(false);
}

void DocumentUiController::deleteSelectedObject()
{
    // The selection is read when the action fires, not when it was enabled; if nothing is selected
    // by then, deleteObject stops at its null check.
    runDocumentUiGuarded("deleting the selected object",
                         [this] { deleteObject(selectionService->getSelectedObject()); });
}

// Checks the object again instead of relying on the state of the delete action, since the object
// is handed in as a parameter. tryEdit is asked before the object is looked at, so a refusal ends
// the call even for a null object.
void DocumentUiController::deleteObject(std::shared_ptr<Model::Dom::Object> object)
{
    if (!document->tryEdit())
        return;
    if (!object || deletable_object_classes.count(object->metaObject()->className()) == 0 ||
        !Actions::DeleteAction::isSupported(object))
        return;
    // Recorded only after the checks above, so an attempt that was turned down is not counted as a
    // deletion.
    if (qobject_cast<const Model::Dom::DistanceMeasurement*>(object.get()))
        UsageTrace::UsageTrace::getInstance()->logFeature(Internal::ux_feature_delete_measurement);
    Actions::DeleteAction action(object);
    action.perform();
}

// Limits the side panel to the measurements that belong to the visible views. In 3D + Axial
// without clipping, 3D and axial measurements are listed; in the panoramic layout none are, as
// neither area gets a filter.
void DocumentUiController::updateMeasurementsFilter()
{
    MeasurementsFilter left;
    if (view3dController->getViewWidget() == leftView.viewWidget) {
        // With clipping active the left area gets no filter: 3D + Axial then lists the axial
        // measurements alone, and the clipped 3D view by itself lists none.
        if (!view3dController->isClippingActive())
            left = view3dMeasurementsFilter;
    } else if (axialViewController && axialViewController->getViewWidget() == leftView.viewWidget) {
        left = axialViewMeasurementsFilter;
    } else if (crossSectionalViewController && crossSectionalViewController->getViewWidget() == leftView.viewWidget) {
        left = crossSectionalViewMeasurementsFilter;
    }

    // The 3D view has no case here because show3dView only ever uses the left area.
    MeasurementsFilter right;
    if (axialViewController && axialViewController->getViewWidget() == rightView.viewWidget)
        right = axialViewMeasurementsFilter;
    else if (crossSectionalViewController && crossSectionalViewController->getViewWidget() == rightView.viewWidget)
        right = crossSectionalViewMeasurementsFilter;

    MeasurementsFilter filter;
    // An empty std::function tests as false, which means the area contributes nothing. The final
    // branch still assigns a real function, so the side panel is not given an empty one.
    if (left && right)
        filter = createCompoundMeasurementsFilter(left, right);
    else if (left)
        filter = left;
    else if (right)
        filter = right;
    else
        filter = noneMeasurementsFilter;
    sidePanelController->setMeasurementsFilter(filter);
    // The reload comes after the new filter is set, so that the group is filled by the new rule
    // and not by the old one.
    sidePanelController->reloadMeasurementsGroup();
}

} // namespace ShellUi
