#pragma once

#include "ShellUiExport.h"

#include <QAction>
#include <QList>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QAbstractAnimation;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace Ui {
class MainWindow;
}

namespace Accounts {
class AccountWidget;
class AuthorizationWidget;
} // namespace Accounts

namespace Updater {
class UpdateWidget;
}

namespace ViewPanes {
class ViewWidget;
}

namespace ShellUi {

class ClippingModeWidget;
class CustomSlider;
class NotificationWidget;
class ProgressWidget;
class SidePanelWidget;

// The one top-level window of the application, published by the shell module under "ShellUi::MainWindow" from its
// start to its stop. Its widgets are those of its form; other parts of the shell and other modules reach them
// through the getters and the published properties and never build widgets of their own into it, apart from
// notifications (NotificationWidget).
//
// Four pages (start, progress, document, update) with a one-step memory of the previous page; the start page's
// modes; the title; blocking with the wait cursor; the view keys S, Z, P, R and Delete; the layout and help
// menus; drag and drop of one local file; the mouse test over the bare views; the side panel's limits; the
// notification stack; and the document's notice. The window decides nothing about documents: the controllers choose
// page, mode and name.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QMenuBar* main_menu_bar READ getMainMenuBarProperty)
    Q_PROPERTY(QWidget* main_toolbar READ getMainToolbarProperty)
    Q_PROPERTY(QWidget* left_toolbar READ getLeftToolbarProperty)
    Q_PROPERTY(QWidget* selection_button READ getSelectionButtonProperty)
    Q_PROPERTY(QWidget* panning_button READ getPanningButtonProperty)
    Q_PROPERTY(QWidget* rotation_button READ getRotationButtonProperty)
    Q_PROPERTY(QWidget* zooming_button READ getZoomingButtonProperty)
    Q_PROPERTY(QWidget* views_delimtier READ getViewsDelimiterProperty)
    Q_PROPERTY(QWidget* clipping_mode_widget READ getClippingModeWidgetProperty)
    Q_PROPERTY(QWidget* start_title_label READ getStartTitleLabelProperty)
    Q_PROPERTY(QWidget* start_subtitle_label READ getStartSubtitleLabelProperty)
    Q_PROPERTY(QWidget* start_common_myvantorel_label READ getStartCommonMyVantorelLabelProperty)
    Q_PROPERTY(QWidget* start_common_archive_label READ getStartCommonArchiveLabelProperty)
    Q_PROPERTY(QWidget* start_recent_label READ getStartRecentLabelProperty)
    Q_PROPERTY(QWidget* start_recent_description_label READ getStartRecentDescriptionLabelProperty)
    Q_PROPERTY(QWidget* open_myvantorel_button READ getOpenMyVantorelButtonProperty)
    Q_PROPERTY(QWidget* open_archive_button READ getOpenArchiveButtonProperty)
    Q_PROPERTY(QWidget* open_recent_button READ getOpenRecentButtonProperty)
    Q_PROPERTY(QWidget* implants_preset_button READ getImplantsPresetButtonProperty)
    Q_PROPERTY(QWidget* esthetics_preset_button READ getEstheticsPresetButtonProperty)
    Q_PROPERTY(QWidget* guide_preset_button READ getGuidePresetButtonProperty)
    Q_PROPERTY(QWidget* approve_and_upload_button READ getApproveAndUploadButtonProperty)
    Q_PROPERTY(QWidget* revert_changes_button READ getRevertChangesButtonProperty)
    Q_PROPERTY(QWidget* save_button READ getSaveButtonProperty)
    Q_PROPERTY(QWidget* undo_button READ getUndoButtonProperty)
    Q_PROPERTY(QWidget* redo_button READ getRedoButtonProperty)
    Q_PROPERTY(QWidget* layout_button READ getLayoutButtonProperty)
    Q_PROPERTY(QWidget* create_measurement_button READ getCreateMeasurementButtonProperty)
    Q_PROPERTY(QWidget* account_widget READ getAccountWidgetProperty)
    Q_PROPERTY(QWidget* help_button READ getHelpButtonProperty)
    Q_PROPERTY(QWidget* start_page READ getStartPageProperty)
    Q_PROPERTY(QWidget* authorization_widget READ getAuthorizationWidgetProperty)
    Q_PROPERTY(QWidget* progress_page READ getProgressPageProperty)
    Q_PROPERTY(QWidget* progress_widget READ getProgressWidgetProperty)
    Q_PROPERTY(QWidget* document_page READ getDocumentPageProperty)
    Q_PROPERTY(QWidget* update_page READ getUpdatePageProperty)
    Q_PROPERTY(QWidget* update_widget READ getUpdateWidgetProperty)
    Q_PROPERTY(QWidget* left_view_widget READ getLeftViewWidgetProperty)
    Q_PROPERTY(QWidget* left_view_slice_position_label READ getLeftViewSlicePositionLabelProperty)
    Q_PROPERTY(QWidget* left_view_slice_scrollbar READ getLeftViewSliceScrollbarProperty)
    Q_PROPERTY(QWidget* left_view_brightness_button READ getLeftViewBrightnessButtonProperty)
    Q_PROPERTY(QWidget* left_view_brightness_slider READ getLeftViewBrightnessSliderProperty)
    Q_PROPERTY(QWidget* left_view_contrast_button READ getLeftViewContrastButtonProperty)
    Q_PROPERTY(QWidget* left_view_contrast_slider READ getLeftViewContrastSliderProperty)
    Q_PROPERTY(QWidget* right_view_widget READ getRightViewWidgetProperty)
    Q_PROPERTY(QWidget* right_view_slice_position_label READ getRightViewSlicePositionLabelProperty)
    Q_PROPERTY(QWidget* right_view_slice_scrollbar READ getRightViewSliceScrollbarProperty)
    Q_PROPERTY(QWidget* right_view_brightness_button READ getRightViewBrightnessButtonProperty)
    Q_PROPERTY(QWidget* right_view_brightness_slider READ getRightViewBrightnessSliderProperty)
    Q_PROPERTY(QWidget* right_view_contrast_button READ getRightViewContrastButtonProperty)
    Q_PROPERTY(QWidget* right_view_contrast_slider READ getRightViewContrastSliderProperty)
    Q_PROPERTY(QWidget* side_panel READ getSidePanelProperty)
    Q_PROPERTY(QWidget* notification_widget READ getNotificationWidgetProperty)
    Q_PROPERTY(QWidget* document_notice READ getDocumentNoticeProperty)
    Q_PROPERTY(QObject* active_popup READ getActivePopupProperty)
    Q_PROPERTY(QList<QAction*> main_menu_actions READ getMainMenuActionsProperty)
    Q_PROPERTY(QList<QAction*> layout_actions READ getLayoutActionsProperty)

public:
    // Which parts of the start page show; the main controller chooses.
    enum StartPageMode
    {
        Empty = 0,
        Common = 1,
        CommonAndRecent = 2,
        CommonAndSignIn = 3,
        SignIn = 4
    };
    Q_ENUM(StartPageMode)

    // Visits one action of a menu widget; false stops the walk.
    using MenuVisitor = std::function<bool(QWidget* menu, QAction* action)>;

    MainWindow();
    // Detaches the notifications still on the stack, so that one held elsewhere survives the document page.
    ~MainWindow() override;

    QWidget* getMainToolbar() const;
    QWidget* getLeftToolbar() const;
    QToolButton* getSaveButton() const;
    QToolButton* getApproveAndUploadButton() const;
    QToolButton* getRevertChangesButton() const;
    QToolButton* getLayoutButton() const;
    QToolButton* getSelectionButton() const;
    QToolButton* getPanningButton() const;
    QToolButton* getRotationButton() const;
    QToolButton* getZoomingButton() const;
    QToolButton* getCreateMeasurementButton() const;
    Accounts::AccountWidget* getAccountWidget() const;
    QToolButton* getHelpButton() const;

    QWidget* getStartPage() const;
    QWidget* getProgressPage() const;
    ProgressWidget* getProgressWidget() const;
    QWidget* getDocumentPage() const;
    QWidget* getUpdatePage() const;
    Updater::UpdateWidget* getUpdateWidget() const;
    QWidget* getCurrentPage() const;
    int getStartPageMode() const;
    Accounts::AuthorizationWidget* getAuthorizationWidget() const;

    QLabel* getStartTitleLabel() const;
    QLabel* getStartSubtitleLabel() const;
    QLabel* getStartCommonMyVantorelLabel() const;
    QLabel* getStartCommonArchiveLabel() const;
    QLabel* getStartRecentLabel() const;
    QLabel* getStartRecentDescriptionLabel() const;
    QPushButton* getOpenMyVantorelButton() const;
    QPushButton* getOpenArchiveButton() const;
    QPushButton* getOpenRecentButton() const;

    QToolButton* getImplantsPresetButton() const;
    QToolButton* getEstheticsPresetButton() const;
    QToolButton* getGuidePresetButton() const;
    ClippingModeWidget* getClippingModeWidget() const;
    QWidget* getViewsDelimiter() const;
    ViewPanes::ViewWidget* getLeftViewWidget() const;
    ViewPanes::ViewWidget* getRightViewWidget() const;
    QWidget* getLeftViewPresetsWidget() const;
    QLabel* getLeftViewSlicePositionLabel() const;
    QScrollBar* getLeftViewSliceScrollbar() const;
    QWidget* getLeftViewBrightnessContrastWidget() const;
    CustomSlider* getLeftViewBrightnessSlider() const;
    CustomSlider* getLeftViewContrastSlider() const;
    QToolButton* getLeftViewContrastButton() const;
    QToolButton* getLeftViewBrightnessButton() const;
    QLabel* getRightViewSlicePositionLabel() const;
    QScrollBar* getRightViewSliceScrollbar() const;
    QWidget* getRightViewBrightnessContrastWidget() const;
    CustomSlider* getRightViewBrightnessSlider() const;
    CustomSlider* getRightViewContrastSlider() const;
    QToolButton* getRightViewContrastButton() const;
    QToolButton* getRightViewBrightnessButton() const;
    SidePanelWidget* getSidePanel() const;

    QAction* getSaveAction() const;
    QAction* getUndoAction() const;
    QAction* getRedoAction() const;
    QAction* getExitAction() const;
    QAction* getCreateMeasurementAction() const;
    QAction* getDeleteObjectAction() const;
    QAction* getHelpGuideAction() const;
    QAction* getHelpSupportAction() const;
    QAction* getHelpAboutAction() const;
    QAction* get3dCrossSectionalLayoutAction() const;
    QAction* get3dAxialLayoutAction() const;
    QAction* getAxialCrossSectionalLayoutAction() const;
    QAction* get3dLayoutAction() const;
    QAction* getAxialLayoutAction() const;
    QAction* getCrossSectionalLayoutAction() const;
    QAction* getPanoramicLayoutAction() const;

    // The area of a view widget where the picture is drawn: the widget less its slice scroll bar while shown.
    QRect getLeftViewWorkspaceRect() const;
    QRect getRightViewWorkspaceRect() const;

    // Never empty; "%1 - %2" (document name, application name) by default.
    QString getTitleFormat() const;

    // Shows one of the four pages; any other widget is a broken invariant (fatal log and abort).
    void switchToPage(QWidget* page);
    // Back to the page shown before the current one (twice returns), or to the start page.
    void switchToPreviousPage();
    // A mode outside 0 to 4 throws std::out_of_range.
    void setStartPageMode(int mode);
    void setStartPageRecentOrder(const QString& orderId, bool modified);
    void setDocumentName(const QString& name);
    // An empty format restores the default.
    void setTitleFormat(const QString& format);
    // Disables the whole window with the wait cursor; a call that changes nothing pushes no cursor.
    void setBlocked(bool blocked);
    // Whether the pointer is over the picture itself, not over a control laid on the view.
    bool isMouseInView(ViewPanes::ViewWidget* viewWidget) const;
    // Removes the action from the first menu of the menu bar that holds it.
    void removeMenuItem(QAction* action);
    // The side panel may grow to a third of the window, but never below its collapsing limit.
    void updateSidePanelLimits();

    // Depth first over the menu's actions and their sub-menus; false when a visit stopped the walk. A null menu
    // or an empty visitor gives true at once.
    static bool processMenuActions(QWidget* menu, const MenuVisitor& visit);

    // The notification stack (NotificationWidget); the last one is the one shown.
    void appendNotificationWidget(const std::shared_ptr<NotificationWidget>& notification);
    void removeNotificationWidget(const std::shared_ptr<NotificationWidget>& notification);
    // Shows the stack's top growing in, or hides the given last one shrinking away; null is a broken invariant.
    void startNotificationAnimation(const std::shared_ptr<NotificationWidget>& notification);
    // Puts the shown notification at the bottom-left corner of the document page, no wider than the page.
    void updateNotificationPosition();
    // Hides and detaches every notification at once; the document's notice goes too.
    void removeNotificationWidgets();
    // What the user must know of the document while working on it, as a warning bar that takes its own place at the
    // bottom of the document page: the views and the side panel give way, nothing is covered, and the text wraps within
    // the page's width (a long name anywhere); a text taller than the bar's limit scrolls within it. Its hide button
    // hides it and gives the room back. A new notice replaces the one before.
    void showDocumentNotice(const QString& text);
    // Gives the notice's band its limit for the document page's present height.
    void updateDocumentNoticeLimit();

    QMenuBar* getMainMenuBarProperty();
    QWidget* getMainToolbarProperty() const;
    QWidget* getLeftToolbarProperty() const;
    QWidget* getSelectionButtonProperty() const;
    QWidget* getPanningButtonProperty() const;
    QWidget* getRotationButtonProperty() const;
    QWidget* getZoomingButtonProperty() const;
    QWidget* getViewsDelimiterProperty() const;
    QWidget* getClippingModeWidgetProperty() const;
    QWidget* getStartTitleLabelProperty() const;
    QWidget* getStartSubtitleLabelProperty() const;
    QWidget* getStartCommonMyVantorelLabelProperty() const;
    QWidget* getStartCommonArchiveLabelProperty() const;
    QWidget* getStartRecentLabelProperty() const;
    QWidget* getStartRecentDescriptionLabelProperty() const;
    QWidget* getOpenMyVantorelButtonProperty() const;
    QWidget* getOpenArchiveButtonProperty() const;
    QWidget* getOpenRecentButtonProperty() const;
    QWidget* getImplantsPresetButtonProperty() const;
    QWidget* getEstheticsPresetButtonProperty() const;
    QWidget* getGuidePresetButtonProperty() const;
    QWidget* getApproveAndUploadButtonProperty() const;
    QWidget* getRevertChangesButtonProperty() const;
    QWidget* getSaveButtonProperty() const;
    QWidget* getUndoButtonProperty() const;
    QWidget* getRedoButtonProperty() const;
    QWidget* getLayoutButtonProperty() const;
    QWidget* getCreateMeasurementButtonProperty() const;
    QWidget* getAccountWidgetProperty() const;
    QWidget* getHelpButtonProperty() const;
    QWidget* getStartPageProperty() const;
    QWidget* getAuthorizationWidgetProperty() const;
    QWidget* getProgressPageProperty() const;
    QWidget* getProgressWidgetProperty() const;
    QWidget* getDocumentPageProperty() const;
    QWidget* getUpdatePageProperty() const;
    QWidget* getUpdateWidgetProperty() const;
    QWidget* getLeftViewWidgetProperty() const;
    QWidget* getLeftViewSlicePositionLabelProperty() const;
    QWidget* getLeftViewSliceScrollbarProperty() const;
    QWidget* getLeftViewBrightnessButtonProperty() const;
    QWidget* getLeftViewBrightnessSliderProperty() const;
    QWidget* getLeftViewContrastButtonProperty() const;
    QWidget* getLeftViewContrastSliderProperty() const;
    QWidget* getRightViewWidgetProperty() const;
    QWidget* getRightViewSlicePositionLabelProperty() const;
    QWidget* getRightViewSliceScrollbarProperty() const;
    QWidget* getRightViewBrightnessButtonProperty() const;
    QWidget* getRightViewBrightnessSliderProperty() const;
    QWidget* getRightViewContrastButtonProperty() const;
    QWidget* getRightViewContrastSliderProperty() const;
    QWidget* getSidePanelProperty() const;
    QWidget* getNotificationWidgetProperty() const;
    QWidget* getDocumentNoticeProperty() const;
    QObject* getActivePopupProperty() const;
    QList<QAction*> getMainMenuActionsProperty();
    QList<QAction*> getLayoutActionsProperty() const;

signals:
    // A single existing local file is dragged over the window; a receiver sets accept_drop to take it.
    void fileDragged(const QString& file_name, bool& accept_drop);
    void fileDropped(const QString& file_name);
    void pageChanging(QWidget* page);
    void pageChanged();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Follows the document page's resizes for the notice's limit.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setupCommonActions();
    void setupLayoutMenu();
    void setupHelpMenu();
    void updateTitle();
    void onViewKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    void updateAcceptDrops();
    bool isNotificationShown(const NotificationWidget& notification) const;

    // Deleted last, after the members below.
    std::unique_ptr<Ui::MainWindow> ui;
    std::vector<std::shared_ptr<NotificationWidget>> notificationWidgets;
    QPointer<QAbstractAnimation> notificationAnimation;
    // A child of the document page while it lasts.
    QPointer<NotificationWidget> documentNotice;
    std::set<QWidget*> pages;
    std::function<void()> previousPageSwitch;
    std::function<void()> currentPageSwitch;
    // Differs from the mode the constructor applies, so that it takes effect.
    int startPageMode = SignIn;
    QString recentOrderLabelFormat;
    QString documentName;
    QString titleFormat;
};

} // namespace ShellUi
