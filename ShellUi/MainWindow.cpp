/*
 * Builds the application's main window from its generated form, hands out the form's widgets and
 * actions to other modules, and turns window events into signals or actions for others to act on.
 * Its four pages sit in one stack: switchToPage announces a change, records how to get back, shows
 * the page and then adjusts drop acceptance and focus. The start page's look comes from a table
 * indexed by the mode. Notifications form a list whose last entry is the one shown at the bottom
 * of the document page, and they share a single animation that must be ended before geometry is
 * read or widgets are detached. The form must be set up before anything else runs, as nearly all
 * the code reaches its widgets through it.
 */
#include "ShellUi/MainWindow.h"

#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/NotificationWidget.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "ui_MainWindow.h"

#include "Accounts/AuthorizationWidget.h"
#include "UiCommons/PlainTextAsHtml.h"
#include "ViewPanes/ViewWidget.h"

#include "Logger/Log.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QUrl>

#include <algorithm>
#include <array>

namespace ShellUi {

namespace {

// The web portal's address as the start page names it; one place for both texts.
const QString portal_address = QStringLiteral("my.vantorel.example");

// Used for both rising and sinking; code that cannot wait jumps the animation to its end instead.
const int notification_animation_ms = 300;

// Reports 35 pixels as the small icon size, so that the layout menu draws its pictures at 35 x 35.
class CustomSmallIconSizeProxyStyle : public QProxyStyle
{
public:
    // Without a base style given, QProxyStyle forwards to the default style, so the menu otherwise
    // keeps its usual look.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == QStyle::PM_SmallIconSize)
            return 35;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One row of the table below. The rows are filled by position, so a field that is moved or
// inserted here changes the meaning of each row.
struct StartPageRow
{
    // Shows the block with the title.
    bool title;
    // Shows the block holding the portal and archive texts.
    bool common;
    // Shows the line that belongs to the common block.
    bool separator;
    bool recent;
    // Both shows and enables the sign-in widget.
    bool signIn;
    // Passed to the sign-in widget's setOptionalMode, also in rows where that widget is hidden.
    bool optional;
};

// The mode's number is the index, so the order of the rows must follow the mode values. Row 3, for
// example, shows title, common block, line and sign-in but no recent order; row 4 leaves only the
// sign-in widget, in its optional form.
const std::array<StartPageRow, 5> start_page_modes = {{
    {false, false, false, false, false, false},
    {true, true, false, false, false, false},
    {true, true, true, true, false, false},
    {true, true, true, false, true, false},
    {false, false, false, false, true, true},
}};

// The absolute path of the one existing local file the data names, else empty.
QString draggedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    // Several files are refused as a whole; none of them is picked.
    if (urls.size() != 1)
        return QString();
    // Empty for a link that is not a file URL, such as a web address dragged from a browser.
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty())
        return QString();
    // A folder exists too, so isFile is what turns it away.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return QString();
    return info.absoluteFilePath();
}

// Whether the global position lies inside the widget's own rectangle.
bool isOver(const QWidget* widget, const QPoint& globalPosition)
{
    // A widget's rect starts at (0, 0) in its own coordinates, so the global point has to be
    // mapped before the test.
    return widget->rect().contains(widget->mapFromGlobal(globalPosition));
}

// Looks at the descendants at any depth but not at the box itself: a point in a gap between its
// controls gives false.
bool isOverVisibleChild(const QWidget* box, const QPoint& globalPosition)
{
    for (const QWidget* child : box->findChildren<QWidget*>()) {
        if (child->isVisible() && isOver(child, globalPosition))
            return true;
    }
    return false;
}

// In the view's own coordinates. The strip of a visible scroll bar is taken off the bottom: a view
// of 800 x 600 with a bar 20 high gives 800 x 580, and with the bar hidden 800 x 600.
QRect workspaceRect(const QWidget* view, const QScrollBar* scrollBar)
{
    const int height = view->height() - (scrollBar->isVisible() ? scrollBar->height() : 0);
    return QRect(0, 0, view->width(), height);
}

// The rectangle of zero height lying on the bottom edge of the full one.
QRect collapsedAtBottom(const QRect& full)
{
    // QRect's bottom is top + height - 1, hence the + 1. A rectangle at y 520 with height 80 has
    // its bottom at 599 and collapses to y 600 with height 0.
    return QRect(full.left(), full.bottom() + 1, full.width(), 0);
}

} // namespace

// The order of the steps matters: setupUi creates the widgets that all later lines use, and the
// texts serving as templates are read before anything overwrites them.
MainWindow::MainWindow() : ui(new Ui::MainWindow)
{
    LOGGER_INFO("MainWindow", "creating.");
    ui->setupUi(this);
    // The form's text is the template; arg puts the address in place of its marker, so this can be
    // done only once per label.
    ui->start_common_myvantorel_label->setText(ui->start_common_myvantorel_label->text().arg(portal_address));
    ui->open_myvantorel_button->setText(ui->open_myvantorel_button->text().arg(portal_address));

    // Kept while the marker is still in the text; setStartPageRecentOrder fills this copy anew for
    // each order.
    recentOrderLabelFormat = ui->start_recent_label->text();
    ui->progress_widget->initialize(ui.get());
    ui->clipping_mode_widget->initialize(ui.get());
    ui->left_toolbar->hide();
    // The views get a function and not a rectangle, so that each call measures the present size
    // and scroll bar.
    ui->left_view_widget->setWorkspaceRectProvider([this] { return getLeftViewWorkspaceRect(); });
    ui->right_view_widget->setWorkspaceRectProvider([this] { return getRightViewWorkspaceRect(); });
    connect(ui->left_view_widget, &ViewPanes::ViewWidget::keyPressed, this, &MainWindow::onViewKeyPressed);
    connect(ui->right_view_widget, &ViewPanes::ViewWidget::keyPressed, this, &MainWindow::onViewKeyPressed);
    // The position labels let the mouse through, so that clicks and drags reach what lies beneath
    // them.
    ui->left_view_slice_position_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->right_view_slice_position_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An action has to belong to a widget for its shortcut to work; this one is added to the
    // window itself.
    addAction(ui->exit_action);

    setupCommonActions();
    setupLayoutMenu();
    setupHelpMenu();

    // The page can change its size without the window doing so, which resizeEvent would not
    // notice.
    ui->document_page_widget->installEventFilter(this);
    ui->pages_stack->setCurrentWidget(ui->start_page_widget);
    // Connected after the first page is set, so that the initial choice is not reported as a
    // change.
    connect(ui->pages_stack, &QStackedWidget::currentChanged, this, [this] { emit pageChanged(); });

    setStartPageMode(Empty);
    // %1 stands for the document's name and %2 for the application's; setTitleFormat returns to
    // this same text when given an empty format.
    titleFormat = QStringLiteral("%1 - %2");
    setWindowTitle(QCoreApplication::applicationName());
    // Showing can deliver resize events at once, and their handlers use the form and the side
    // panel, so both must be ready by now.
    showMaximized();

    // The only targets switchToPage accepts. The set is empty until here, which is why the
    // constructor puts the start page into the stack directly.
    pages = {ui->start_page_widget, ui->progress_page_widget, ui->document_page_widget, ui->update_page_widget};
    LOGGER_DEBUG("MainWindow", "created.");
}

MainWindow::~MainWindow()
{
    // A running hide animation detaches its notification when it ends; end it now, before the page goes.
    if (notificationAnimation) {
        // Moving the time to the end applies the final geometry, stops the animation and emits
        // finished within this call, so the handler that detaches the notification has run when it
        // returns. DeleteWhenStopped merely posts a deferred deletion; the explicit delete gets
        // rid of the object now.
        notificationAnimation->setCurrentTime(notificationAnimation->totalDuration());
        delete notificationAnimation.data();
    }
    removeNotificationWidgets();
}

void MainWindow::setupCommonActions()
{
    const std::pair<QToolButton*, QAction*> pairs[] = {
        {ui->save_button, ui->save_action},
        {ui->undo_button, ui->undo_action},
        {ui->redo_button, ui->redo_action},
        {ui->create_measurement_button, ui->create_measurement_action},
    };
    for (const auto& [button, action] : pairs) {
        // setDefaultAction replaces the button's text with the action's icon text. Copying the
        // button's text into the action first keeps the caption designed in the form.
        action->setIconText(button->text());
        button->setDefaultAction(action);
    }
    // A standard key resolves to the platform's own binding, for example Ctrl+Z for undo on
    // Windows.
    ui->undo_action->setShortcut(QKeySequence::Undo);
    ui->redo_action->setShortcut(QKeySequence::Redo);
}

void MainWindow::setupLayoutMenu()
{
    auto* group = new QActionGroup(this);
    // Checking one layout unchecks the others, for checkable actions.
    group->setExclusive(true);
    auto* menu = new QMenu(ui->layout_button);
    // The menu shows the layouts in the order in which getLayoutActionsProperty lists them.
    for (QAction* action : getLayoutActionsProperty()) {
        group->addAction(action);
        menu->addAction(action);
    }
    auto* style = new CustomSmallIconSizeProxyStyle;
    // setStyle does not take ownership, so the button is made the parent to delete the style along
    // with itself.
    style->setParent(ui->layout_button);
    ui->layout_button->setStyle(style);
    // A style set on a widget is not passed on to its children, so the menu needs it set
    // separately.
    menu->setStyle(style);
    // The button does not own a menu given by setMenu; the menu is deleted with it because it was
    // created as its child.
    ui->layout_button->setMenu(menu);
    connect(ui->layout_button, &QToolButton::clicked, ui->layout_button, &QToolButton::showMenu);
}

void MainWindow::setupHelpMenu()
{
    auto* menu = new QMenu(ui->help_button);
    menu->addAction(ui->help_guide_action);
    menu->addAction(ui->help_support_action);
    menu->addAction(ui->help_about_action);
    ui->help_button->setMenu(menu);
    connect(ui->help_button, &QToolButton::clicked, ui->help_button, &QToolButton::showMenu);
}

// Getters.

QWidget* MainWindow::getMainToolbar() const
{
    return ui->main_toolbar;
}
QWidget* MainWindow::getLeftToolbar() const
{
    return ui->left_toolbar;
}
QToolButton* MainWindow::getSaveButton() const
{
    return ui->save_button;
}
QToolButton* MainWindow::getApproveAndUploadButton() const
{
    return ui->approve_and_upload_button;
}
QToolButton* MainWindow::getRevertChangesButton() const
{
    return ui->revert_changes_button;
}
QToolButton* MainWindow::getLayoutButton() const
{
    return ui->layout_button;
}
QToolButton* MainWindow::getSelectionButton() const
{
    return ui->select_tool_button;
}
QToolButton* MainWindow::getPanningButton() const
{
    return ui->pan_tool_button;
}
QToolButton* MainWindow::getRotationButton() const
{
    return ui->rotate_tool_button;
}
QToolButton* MainWindow::getZoomingButton() const
{
    return ui->zoom_tool_button;
}
QToolButton* MainWindow::getCreateMeasurementButton() const
{
    return ui->create_measurement_button;
}
Accounts::AccountWidget* MainWindow::getAccountWidget() const
{
    return ui->account_widget;
}
QToolButton* MainWindow::getHelpButton() const
{
    return ui->help_button;
}

QWidget* MainWindow::getStartPage() const
{
    return ui->start_page_widget;
}
QWidget* MainWindow::getProgressPage() const
{
    return ui->progress_page_widget;
}
ProgressWidget* MainWindow::getProgressWidget() const
{
    return ui->progress_widget;
}
QWidget* MainWindow::getDocumentPage() const
{
    return ui->document_page_widget;
}
QWidget* MainWindow::getUpdatePage() const
{
    return ui->update_page_widget;
}
Updater::UpdateWidget* MainWindow::getUpdateWidget() const
{
    return ui->update_widget;
}
// While pageChanging is being emitted this is still the page about to be left.
QWidget* MainWindow::getCurrentPage() const
{
    return ui->pages_stack->currentWidget();
}
// The number is also the index into start_page_modes.
int MainWindow::getStartPageMode() const
{
    return startPageMode;
}
Accounts::AuthorizationWidget* MainWindow::getAuthorizationWidget() const
{
    return ui->start_login_widget;
}

QLabel* MainWindow::getStartTitleLabel() const
{
    return ui->start_title_label;
}
QLabel* MainWindow::getStartSubtitleLabel() const
{
    return ui->start_subtitle_label;
}
// Its text already contains the portal's address, filled in by the constructor.
QLabel* MainWindow::getStartCommonMyVantorelLabel() const
{
    return ui->start_common_myvantorel_label;
}
QLabel* MainWindow::getStartCommonArchiveLabel() const
{
    return ui->start_common_archive_label;
}
// The text is rewritten by setStartPageRecentOrder from the saved format, so a text set from
// outside lasts only until then.
QLabel* MainWindow::getStartRecentLabel() const
{
    return ui->start_recent_label;
}
QLabel* MainWindow::getStartRecentDescriptionLabel() const
{
    return ui->start_recent_description_label;
}
QPushButton* MainWindow::getOpenMyVantorelButton() const
{
    return ui->open_myvantorel_button;
}
QPushButton* MainWindow::getOpenArchiveButton() const
{
    return ui->open_archive_button;
}
QPushButton* MainWindow::getOpenRecentButton() const
{
    return ui->open_recent_button;
}

QToolButton* MainWindow::getImplantsPresetButton() const
{
    return ui->implants_button;
}
QToolButton* MainWindow::getEstheticsPresetButton() const
{
    return ui->esthetics_button;
}
QToolButton* MainWindow::getGuidePresetButton() const
{
    return ui->guide_button;
}
ClippingModeWidget* MainWindow::getClippingModeWidget() const
{
    return ui->clipping_mode_widget;
}
QWidget* MainWindow::getViewsDelimiter() const
{
    return ui->views_delimiter;
}
ViewPanes::ViewWidget* MainWindow::getLeftViewWidget() const
{
    return ui->left_view_widget;
}
ViewPanes::ViewWidget* MainWindow::getRightViewWidget() const
{
    return ui->right_view_widget;
}
QWidget* MainWindow::getLeftViewPresetsWidget() const
{
    return ui->view_presets_widget;
}
QLabel* MainWindow::getLeftViewSlicePositionLabel() const
{
    return ui->left_view_slice_position_label;
}
QScrollBar* MainWindow::getLeftViewSliceScrollbar() const
{
    return ui->left_view_slice_scrollbar;
}
QWidget* MainWindow::getLeftViewBrightnessContrastWidget() const
{
    return ui->l_brightness_contrast_widget;
}
CustomSlider* MainWindow::getLeftViewBrightnessSlider() const
{
    return ui->left_view_brightness_slider;
}
CustomSlider* MainWindow::getLeftViewContrastSlider() const
{
    return ui->left_view_contrast_slider;
}
QToolButton* MainWindow::getLeftViewContrastButton() const
{
    return ui->left_view_contrast_button;
}
QToolButton* MainWindow::getLeftViewBrightnessButton() const
{
    return ui->left_view_brightness_button;
}
QLabel* MainWindow::getRightViewSlicePositionLabel() const
{
    return ui->right_view_slice_position_label;
}
QScrollBar* MainWindow::getRightViewSliceScrollbar() const
{
    return ui->right_view_slice_scrollbar;
}
QWidget* MainWindow::getRightViewBrightnessContrastWidget() const
{
    return ui->r_brightness_contrast_widget;
}
CustomSlider* MainWindow::getRightViewBrightnessSlider() const
{
    return ui->right_view_brightness_slider;
}
CustomSlider* MainWindow::getRightViewContrastSlider() const
{
    return ui->right_view_contrast_slider;
}
QToolButton* MainWindow::getRightViewContrastButton() const
{
    return ui->right_view_contrast_button;
}
QToolButton* MainWindow::getRightViewBrightnessButton() const
{
    return ui->right_view_brightness_button;
}
SidePanelWidget* MainWindow::getSidePanel() const
{
    return ui->side_panel;
}

QAction* MainWindow::getSaveAction() const
{
    return ui->save_action;
}
QAction* MainWindow::getUndoAction() const
{
    return ui->undo_action;
}
QAction* MainWindow::getRedoAction() const
{
    return ui->redo_action;
}
// closeEvent triggers this action for a request to close the window, so whoever handles the action
// handles those requests too.
QAction* MainWindow::getExitAction() const
{
    return ui->exit_action;
}
QAction* MainWindow::getCreateMeasurementAction() const
{
    return ui->create_measurement_action;
}
// Also triggered by the Delete key in either view, as long as it is enabled.
QAction* MainWindow::getDeleteObjectAction() const
{
    return ui->delete_object_action;
}
QAction* MainWindow::getHelpGuideAction() const
{
    return ui->help_guide_action;
}
QAction* MainWindow::getHelpSupportAction() const
{
    return ui->help_support_action;
}
QAction* MainWindow::getHelpAboutAction() const
{
    return ui->help_about_action;
}
QAction* MainWindow::get3dCrossSectionalLayoutAction() const
{
    return ui->layout_3d_cross_sectional_action;
}
QAction* MainWindow::get3dAxialLayoutAction() const
{
    return ui->layout_3d_axial_action;
}
QAction* MainWindow::getAxialCrossSectionalLayoutAction() const
{
    return ui->layout_axial_cross_sectional_action;
}
QAction* MainWindow::get3dLayoutAction() const
{
    return ui->layout_3d_action;
}
QAction* MainWindow::getAxialLayoutAction() const
{
    return ui->layout_axial_action;
}
QAction* MainWindow::getCrossSectionalLayoutAction() const
{
    return ui->layout_cross_sectional_action;
}
QAction* MainWindow::getPanoramicLayoutAction() const
{
    return ui->layout_panoramic_action;
}

QRect MainWindow::getLeftViewWorkspaceRect() const
{
    return workspaceRect(ui->left_view_widget, ui->left_view_slice_scrollbar);
}

QRect MainWindow::getRightViewWorkspaceRect() const
{
    return workspaceRect(ui->right_view_widget, ui->right_view_slice_scrollbar);
}

QString MainWindow::getTitleFormat() const
{
    return titleFormat;
}

// Pages.

void MainWindow::switchToPage(QWidget* page)
{
    // Null is not among the pages either, so it ends here as well.
    if (pages.count(page) == 0)
        LOGGER_FATAL_ABORT("MainWindow", "cannot switch to invalid page!");
    // Nothing is emitted for the page already shown, and the history stays as it is; otherwise the
    // previous page would become the current one.
    if (page == ui->pages_stack->currentWidget())
        return;
    LOGGER_INFO("MainWindow", "switching to " << page->objectName());
    // Listeners are told before the stack changes and can still ask for the old page; pageChanged
    // follows from the stack during setCurrentWidget.
    emit pageChanging(page);
    // The history is one step deep. Going from start to progress leaves no previous step, since
    // the constructor recorded none for the start page; going on to the document page makes
    // progress the previous one.
    previousPageSwitch = std::move(currentPageSwitch);
    currentPageSwitch = [this, page] { switchToPage(page); };
    ui->pages_stack->setCurrentWidget(page);
    // Reads the stack's current page, so it has to come after the change.
    updateAcceptDrops();
    // Keys go to the focus: Escape reaches the progress page's Cancel only from inside the page.
    if (page == ui->progress_page_widget)
        ui->progress_widget->setFocus();
    else if (page != ui->start_page_widget)
        setFocus();
    // A page hidden in the stack need not follow the window's size, so the notification is fitted
    // again when its page appears.
    if (page == ui->document_page_widget)
        updateNotificationPosition();
}

void MainWindow::switchToPreviousPage()
{
    // With no step recorded, the start page is the way back.
    if (!previousPageSwitch) {
        switchToPage(ui->start_page_widget);
        return;
    }
    // The function is moved to a local first because switchToPage assigns to previousPageSwitch,
    // which would destroy the function while it runs. The page being left becomes the new previous
    // one, so two calls in a row return to where they began.
    const std::function<void()> switchBack = std::move(previousPageSwitch);
    previousPageSwitch = nullptr;
    switchBack();
}

// The progress and update pages refuse files, and so does the start page in SignIn mode. Must run
// again whenever the page or the start page's mode changes.
void MainWindow::updateAcceptDrops()
{
    const QWidget* page = ui->pages_stack->currentWidget();
    if (page == ui->start_page_widget)
        setAcceptDrops(startPageMode != SignIn);
    else
        setAcceptDrops(page == ui->document_page_widget);
}

void MainWindow::setStartPageMode(int mode)
{
    if (mode == startPageMode)
        return;
    // The at call throws for a mode outside 0 to 4 before anything has changed. A negative mode is
    // caught too: -1 becomes a huge index in the cast.
    const StartPageRow& row = start_page_modes.at(static_cast<std::size_t>(mode));
    LOGGER_INFO("MainWindow", "set start page mode to: " << mode);
    startPageMode = mode;
    ui->start_title_widget->setVisible(row.title);
    ui->start_common_widget->setVisible(row.common);
    ui->start_common_line->setVisible(row.separator);
    ui->start_recent_widget->setVisible(row.recent);
    ui->start_login_widget->setVisible(row.signIn);
    // Hiding is paired with disabling, so that the widget takes no input in modes without sign-in.
    ui->start_login_widget->setEnabled(row.signIn);
    ui->start_login_widget->setOptionalMode(row.optional);
    // switchToPage leaves the focus alone for the start page, so the sign-in widget asks for it
    // here.
    if (row.signIn)
        ui->start_login_widget->setFocus();
    // On another page the new mode does not matter yet; switchToPage updates the drops when the
    // start page comes back.
    if (ui->pages_stack->currentWidget() == ui->start_page_widget)
        updateAcceptDrops();
}

// Fills the saved format and not the label's present text, which has lost its marker after the
// first call. A modified order "A17" reads "A17*" and also brings up the description line.
void MainWindow::setStartPageRecentOrder(const QString& orderId, bool modified)
{
    // The id comes from the online service: shown as it is inside the format's own markup.
    ui->start_recent_label->setText(
        recentOrderLabelFormat.arg(UiCommons::plainTextAsHtml(orderId + (modified ? QStringLiteral("*") : QString()))));
    ui->start_recent_description_label->setVisible(modified);
}

// Title.

void MainWindow::setDocumentName(const QString& name)
{
    if (name == documentName)
        return;
    documentName = name;
    updateTitle();
}

// An empty format means the default, so the stored format stays non-empty once the constructor has
// set it.
void MainWindow::setTitleFormat(const QString& format)
{
    if (format == titleFormat)
        return;
    titleFormat = format.isEmpty() ? QStringLiteral("%1 - %2") : format;
    updateTitle();
}

// With the default format, a document "Plan" and an application "App" give "Plan - App"; without a
// document the title is just "App".
void MainWindow::updateTitle()
{
    const QString application = QCoreApplication::applicationName();
    // A "[*]" marks where Qt shows the modified flag, and Qt shows "[*][*]" as "[*]": doubled, one in the name (a file
    // name may hold it) shows as it is.
    QString name = documentName;
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // One pass over the format, so that a "%2" inside the document name stays as it is.
    setWindowTitle(documentName.isEmpty() ? application : titleFormat.arg(name, application));
}

// Blocking, keys and the mouse.

void MainWindow::setBlocked(bool blocked)
{
    // Returns when the window already is in the requested state: enabled and asked to unblock, or
    // disabled and asked to block. Override cursors are stacked by Qt, so a second block without
    // this test would need a second restore to get rid of the wait cursor.
    if (isEnabled() != blocked)
        return;
    setEnabled(!blocked);
    if (blocked)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainWindow::onViewKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    // Only plain keys choose a tool, so that a combination such as Ctrl+S or Ctrl+Z is left to the
    // shortcuts.
    if (modifiers != Qt::NoModifier)
        return;
    QToolButton* button = nullptr;
    switch (key) {
    case Qt::Key_S:
        button = ui->select_tool_button;
        break;
    case Qt::Key_Z:
        button = ui->zoom_tool_button;
        break;
    case Qt::Key_P:
        button = ui->pan_tool_button;
        break;
    case Qt::Key_R:
        button = ui->rotate_tool_button;
        break;
    case Qt::Key_Delete:
        // The check keeps the key from deleting anything while the action is disabled.
        if (ui->delete_object_action->isEnabled())
            ui->delete_object_action->trigger();
        return;
    default:
        return;
    }
    // A button is set whenever this point is reached, as the other cases have returned. Clicking
    // it runs the same handlers as the mouse would and changes its checked state in the same way.
    if (button->isEnabled())
        button->click();
}

// Tells whether the cursor is over the bare picture of the view and not over a control lying on
// it. The controls of both views are tested whichever view is asked about.
bool MainWindow::isMouseInView(ViewPanes::ViewWidget* viewWidget) const
{
    const QPoint position = QCursor::pos();
    if (!viewWidget || !viewWidget->isVisible() || !isOver(viewWidget, position))
        return false;
    for (const QWidget* overlay : {static_cast<QWidget*>(ui->clipping_mode_widget), ui->view_presets_widget}) {
        if (overlay->isVisible() && isOver(overlay, position))
            return false;
    }
    // These boxes count only where one of their visible controls lies; over their empty parts the
    // mouse is still in the view.
    for (const QWidget* box : {ui->l_brightness_contrast_widget, ui->r_brightness_contrast_widget}) {
        if (isOverVisibleChild(box, position))
            return false;
    }
    for (const QScrollBar* scrollBar : {ui->left_view_slice_scrollbar, ui->right_view_slice_scrollbar}) {
        // A disabled scroll bar has nothing to operate, so its area counts as part of the view.
        if (scrollBar->isEnabled() && scrollBar->isVisible() && isOver(scrollBar, position))
            return false;
    }
    return true;
}

// Menus.

bool MainWindow::processMenuActions(QWidget* menu, const MenuVisitor& visit)
{
    // True means "carry on", so an absent menu or visitor does not stop the walk.
    if (!menu || !visit)
        return true;
    for (QAction* action : menu->actions()) {
        // An action is visited before the contents of its submenu. A false from the visitor is
        // returned through all levels of the recursion and ends the entire walk.
        if (!visit(menu, action))
            return false;
        if (QMenu* subMenu = action->menu()) {
            if (!processMenuActions(subMenu, visit))
                return false;
        }
    }
    return true;
}

// Stops at the first menu that holds the action; if a later menu holds it too, it stays there.
// removeAction only takes it out of the menu and does not delete it.
void MainWindow::removeMenuItem(QAction* action)
{
    processMenuActions(menuBar(), [action](QWidget* menu, QAction* visited) {
        if (visited != action)
            return true;
        menu->removeAction(action);
        return false;
    });
}

void MainWindow::updateSidePanelLimits()
{
    SidePanelWidget* panel = ui->side_panel;
    // A third of the window, but not less than the collapsing limit, so that the two limits cannot
    // cross. A width of 1500 gives 500; a width of 600 gives 200, which a collapsing limit of 250
    // raises to 250.
    panel->setExpandingLimit(std::max(width() / 3, panel->getCollapsingLimit()));
}

// Window events.

void MainWindow::moveEvent(QMoveEvent* event)
{
    // An open popup keeps its place on the screen and would be left behind by the moving window.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QMainWindow::moveEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QMainWindow::resizeEvent(event);
    // Both calls depend on sizes that have just changed: the panel's limit on the window's width,
    // the notification's place on the document page.
    updateSidePanelLimits();
    updateNotificationPosition();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only observes: the event goes on through the base class, so the page still handles its own
    // resize.
    if (watched == ui->document_page_widget && event->type() == QEvent::Resize)
        updateDocumentNoticeLimit();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The exit sequence decides whether and when the window goes.
    event->ignore();
    ui->exit_action->trigger();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Nothing may be dropped while a menu or a modal dialog is waiting for the user.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        event->ignore();
        return;
    }
    const QString file = draggedFile(event->mimeData());
    if (file.isEmpty()) {
        event->ignore();
        return;
    }
    // The listener answers through the reference, so it must be connected directly and set it
    // before the emit returns. With no listener the drag is refused.
    bool accept = false;
    emit fileDragged(file, accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // Checked afresh, as the file may have been removed or renamed since the drag entered the
    // window.
    const QString file = draggedFile(event->mimeData());
    if (file.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fileDropped(file);
}

// Notifications.

bool MainWindow::isNotificationShown(const NotificationWidget& notification) const
{
    // Shown to the page, whichever page the stack shows now.
    return notification.parentWidget() == ui->document_page_widget &&
           notification.isVisibleTo(ui->document_page_widget);
}

// Makes the given notification the last in the list, and thereby the one shown. One that is
// already last and visible is left alone, so a repeated call does not replay the animation.
void MainWindow::appendNotificationWidget(const std::shared_ptr<NotificationWidget>& notification)
{
    if (!notification)
        return;
    if (!notificationWidgets.empty()) {
        // This reference is to the list's last slot, so it must not be used once the list is
        // changed below.
        const std::shared_ptr<NotificationWidget>& top = notificationWidgets.back();
        if (top != notification) {
            if (isNotificationShown(*top))
                top->hide();
        } else if (isNotificationShown(*top)) {
            return;
        }
    }
    const auto found = std::find(notificationWidgets.begin(), notificationWidgets.end(), notification);
    if (found != notificationWidgets.end()) {
        // Swaps places with the last one and does not shift the rest: with A, B, C in the list,
        // appending A gives C, B, A.
        std::iter_swap(found, notificationWidgets.end() - 1);
    } else {
        notificationWidgets.push_back(notification);
        // Setting a parent hides the widget; the animation step makes it visible.
        notification->setParent(ui->document_page_widget);
    }
    startNotificationAnimation(notification);
}

// A notification that is not in the list is ignored. One that is not shown is simply detached; a
// shown one either gives way to the next in the list or, being the last left, sinks out of sight
// first.
void MainWindow::removeNotificationWidget(const std::shared_ptr<NotificationWidget>& notification)
{
    if (!notification || notificationWidgets.empty())
        return;
    const auto found = std::find(notificationWidgets.begin(), notificationWidgets.end(), notification);
    if (found == notificationWidgets.end())
        return;
    // The argument must not refer to the list's own element, because it is used again after the
    // erase.
    notificationWidgets.erase(found);
    if (!isNotificationShown(*notification)) {
        notification->setParent(nullptr);
    } else if (!notificationWidgets.empty()) {
        notification->hide();
        notification->setParent(nullptr);
        // With entries left in the list the argument is not the one animated: the new last entry
        // rises.
        startNotificationAnimation(notification);
    } else {
        // The list is empty now, so this starts the sinking animation, and the notification is
        // detached only when that ends.
        startNotificationAnimation(notification);
    }
}

// The list decides the direction: if it has entries, its last one rises; if it is empty, the given
// one sinks. Callers must therefore change the list first.
void MainWindow::startNotificationAnimation(const std::shared_ptr<NotificationWidget>& notification)
{
    if (!notification)
        LOGGER_FATAL_ABORT("MainWindow", "null notification widget pointer!");
    QPropertyAnimation* animation = nullptr;
    if (!notificationWidgets.empty()) {
        NotificationWidget* top = notificationWidgets.back().get();
        top->setVisible(true);
        // Ends any running animation and sets the final place. Only after that is the geometry the
        // full one; read earlier, it could be a half-grown rectangle used as the end value.
        updateNotificationPosition();
        const QRect full = top->geometry();
        animation = new QPropertyAnimation(top, "geometry", this);
        animation->setStartValue(collapsedAtBottom(full));
        animation->setEndValue(full);
    } else {
        // One animation at a time: a show still growing in ends first, as on the show path.
        if (notificationAnimation) {
            notificationAnimation->setCurrentTime(notificationAnimation->totalDuration());
            delete notificationAnimation.data();
        }
        // Has to be read after the running show was brought to its end, or the notification would
        // sink from a partial height.
        const QRect full = notification->geometry();
        animation = new QPropertyAnimation(notification.get(), "geometry", this);
        animation->setStartValue(full);
        animation->setEndValue(collapsedAtBottom(full));
        // The handler holds a share of the notification, so the widget outlives the animation even
        // if the caller lets go of it. It is released when the animation is deleted and the
        // connection goes with it.
        connect(animation, &QAbstractAnimation::finished, notification.get(),
                [held = notification] { held->setParent(nullptr); });
    }
    animation->setDuration(notification_animation_ms);
    // The animation deletes itself after stopping, so this pointer is tested before each use; a
    // null means there is nothing to end.
    notificationAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::updateNotificationPosition()
{
    // A last notification that is sinking has already left the list, so resizing the window does
    // not cut its animation short.
    if (notificationWidgets.empty())
        return;
    if (notificationAnimation) {
        // A running animation would keep writing geometry computed for the old page size, so it is
        // finished before the new place is set.
        notificationAnimation->setCurrentTime(notificationAnimation->totalDuration());
        notificationAnimation->stop();
        delete notificationAnimation.data();
    }
    NotificationWidget* top = notificationWidgets.back().get();
    // Fitted before it is moved, since the move uses the resulting height. On a page 600 high, a
    // notification 80 high is placed at y 520.
    top->fitInto(ui->document_page_widget->width());
    top->move(0, ui->document_page_widget->height() - top->height());
}

// Detaching matters because the notifications are held by shared pointers: any still parented to
// the page would also be deleted by the page's destructor.
void MainWindow::removeNotificationWidgets()
{
    for (const std::shared_ptr<NotificationWidget>& notification : notificationWidgets) {
        notification->hide();
        notification->setParent(nullptr);
    }
    notificationWidgets.clear();
    // The notice belongs to the page and not to a shared pointer, so it is deleted outright;
    // without one this does nothing.
    delete documentNotice.data();
}

void MainWindow::showDocumentNotice(const QString& text)
{
    // There is one notice at a time, and a new text replaces the old widget.
    delete documentNotice.data();
    // Created without a parent; adding it to the page's layout makes the page its owner.
    documentNotice = new NotificationWidget(text, NotificationWidget::warning);
    // Below the views and the side panel, across both.
    ui->document_page_widget_layout->addWidget(documentNotice, 2, 0, 1, 2);
    updateDocumentNoticeLimit();
}

// Called when a notice is created and, through the event filter, at each resize of the page. A
// page 900 high allows it 300.
void MainWindow::updateDocumentNoticeLimit()
{
    // However long the notice (a long name four times), the views keep most of the page.
    if (documentNotice)
        documentNotice->limitHeight(ui->document_page_widget->height() / 3);
}

// Published properties.

QMenuBar* MainWindow::getMainMenuBarProperty()
{
    return menuBar();
}
// Where a typed getter exists above, the property getter returns the same object as a plain
// QWidget. The widgets stay owned by the window.
QWidget* MainWindow::getMainToolbarProperty() const
{
    return ui->main_toolbar;
}
QWidget* MainWindow::getLeftToolbarProperty() const
{
    return ui->left_toolbar;
}
QWidget* MainWindow::getSelectionButtonProperty() const
{
    return ui->select_tool_button;
}
QWidget* MainWindow::getPanningButtonProperty() const
{
    return ui->pan_tool_button;
}
QWidget* MainWindow::getRotationButtonProperty() const
{
    return ui->rotate_tool_button;
}
QWidget* MainWindow::getZoomingButtonProperty() const
{
    return ui->zoom_tool_button;
}
QWidget* MainWindow::getViewsDelimiterProperty() const
{
    return ui->views_delimiter;
}
QWidget* MainWindow::getClippingModeWidgetProperty() const
{
    return ui->clipping_mode_widget;
}
QWidget* MainWindow::getStartTitleLabelProperty() const
{
    return ui->start_title_label;
}
QWidget* MainWindow::getStartSubtitleLabelProperty() const
{
    return ui->start_subtitle_label;
}
QWidget* MainWindow::getStartCommonMyVantorelLabelProperty() const
{
    return ui->start_common_myvantorel_label;
}
QWidget* MainWindow::getStartCommonArchiveLabelProperty() const
{
    return ui->start_common_archive_label;
}
QWidget* MainWindow::getStartRecentLabelProperty() const
{
    return ui->start_recent_label;
}
QWidget* MainWindow::getStartRecentDescriptionLabelProperty() const
{
    return ui->start_recent_description_label;
}
QWidget* MainWindow::getOpenMyVantorelButtonProperty() const
{
    return ui->open_myvantorel_button;
}
QWidget* MainWindow::getOpenArchiveButtonProperty() const
{
    return ui->open_archive_button;
}
QWidget* MainWindow::getOpenRecentButtonProperty() const
{
    return ui->open_recent_button;
}
QWidget* MainWindow::getImplantsPresetButtonProperty() const
{
    return ui->implants_button;
}
QWidget* MainWindow::getEstheticsPresetButtonProperty() const
{
    return ui->esthetics_button;
}
QWidget* MainWindow::getGuidePresetButtonProperty() const
{
    return ui->guide_button;
}
QWidget* MainWindow::getApproveAndUploadButtonProperty() const
{
    return ui->approve_and_upload_button;
}
QWidget* MainWindow::getRevertChangesButtonProperty() const
{
    return ui->revert_changes_button;
}
QWidget* MainWindow::getSaveButtonProperty() const
{
    return ui->save_button;
}
QWidget* MainWindow::getUndoButtonProperty() const
{
    return ui->undo_button;
}
QWidget* MainWindow::getRedoButtonProperty() const
{
    return ui->redo_button;
}
QWidget* MainWindow::getLayoutButtonProperty() const
{
    return ui->layout_button;
}
QWidget* MainWindow::getCreateMeasurementButtonProperty() const
{
    return ui->create_measurement_button;
}
QWidget* MainWindow::getAccountWidgetProperty() const
{
    return ui->account_widget;
}
QWidget* MainWindow::getHelpButtonProperty() const
{
    return ui->help_button;
}
QWidget* MainWindow::getStartPageProperty() const
{
    return ui->start_page_widget;
}
QWidget* MainWindow::getAuthorizationWidgetProperty() const
{
    return ui->start_login_widget;
}
QWidget* MainWindow::getProgressPageProperty() const
{
    return ui->progress_page_widget;
}
QWidget* MainWindow::getProgressWidgetProperty() const
{
    return ui->progress_widget;
}
QWidget* MainWindow::getDocumentPageProperty() const
{
    return ui->document_page_widget;
}
QWidget* MainWindow::getUpdatePageProperty() const
{
    return ui->update_page_widget;
}
QWidget* MainWindow::getUpdateWidgetProperty() const
{
    return ui->update_widget;
}
QWidget* MainWindow::getLeftViewWidgetProperty() const
{
    return ui->left_view_widget;
}
QWidget* MainWindow::getLeftViewSlicePositionLabelProperty() const
{
    return ui->left_view_slice_position_label;
}
QWidget* MainWindow::getLeftViewSliceScrollbarProperty() const
{
    return ui->left_view_slice_scrollbar;
}
QWidget* MainWindow::getLeftViewBrightnessButtonProperty() const
{
    return ui->left_view_brightness_button;
}
QWidget* MainWindow::getLeftViewBrightnessSliderProperty() const
{
    return ui->left_view_brightness_slider;
}
QWidget* MainWindow::getLeftViewContrastButtonProperty() const
{
    return ui->left_view_contrast_button;
}
QWidget* MainWindow::getLeftViewContrastSliderProperty() const
{
    return ui->left_view_contrast_slider;
}
QWidget* MainWindow::getRightViewWidgetProperty() const
{
    return ui->right_view_widget;
}
QWidget* MainWindow::getRightViewSlicePositionLabelProperty() const
{
    return ui->right_view_slice_position_label;
}
QWidget* MainWindow::getRightViewSliceScrollbarProperty() const
{
    return ui->right_view_slice_scrollbar;
}
QWidget* MainWindow::getRightViewBrightnessButtonProperty() const
{
    return ui->right_view_brightness_button;
}
QWidget* MainWindow::getRightViewBrightnessSliderProperty() const
{
    return ui->right_view_brightness_slider;
}
QWidget* MainWindow::getRightViewContrastButtonProperty() const
{
    return ui->right_view_contrast_button;
}
QWidget* MainWindow::getRightViewContrastSliderProperty() const
{
    return ui->right_view_contrast_slider;
}
QWidget* MainWindow::getSidePanelProperty() const
{
    return ui->side_panel;
}

// The notification on top, or null when the list is empty. It is already null while the last one
// is still sinking, because removal takes it off the list first.
QWidget* MainWindow::getNotificationWidgetProperty() const
{
    return notificationWidgets.empty() ? nullptr : notificationWidgets.back().get();
}

QWidget* MainWindow::getDocumentNoticeProperty() const
{
    return documentNotice;
}

// Asks the whole application, so a popup opened by another window is reported as well.
QObject* MainWindow::getActivePopupProperty() const
{
    return QApplication::activePopupWidget();
}

QList<QAction*> MainWindow::getMainMenuActionsProperty()
{
    QList<QAction*> actions;
    processMenuActions(menuBar(), [&actions](QWidget*, QAction* action) {
        // Entries lacking a name or a text, such as plain separators, are left out, but a submenu
        // under such an entry is still walked because the visitor returns true in either case.
        if (!action->objectName().isEmpty() && !action->text().isEmpty())
            actions.append(action);
        return true;
    });
    return actions;
}

// setupLayoutMenu builds the group and the menu from this list, so a layout added here appears in
// both, at the same position.
QList<QAction*> MainWindow::getLayoutActionsProperty() const
{
    return {ui->layout_3d_cross_sectional_action,
            ui->layout_3d_axial_action,
            ui->layout_axial_cross_sectional_action,
            ui->layout_3d_action,
            ui->layout_axial_action,
            ui->layout_cross_sectional_action,
            ui->layout_panoramic_action};
}

} // namespace ShellUi
