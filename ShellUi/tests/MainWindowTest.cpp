/*
 * Checks the main window from outside, through its getters, signals, object names and published
 * properties: page switching, start page modes, titles, blocking, keys, drags, closing, menus and
 * buttons. State that can be read from a hidden window is checked without showing it. Tests that
 * depend on real geometry or on the mouse cursor use a second fixture, which shows the window and
 * waits for its layout. Several tests run a table of cases against one window, so a case meets
 * whatever the case before has left, unless the loop sets it anew.
 */
#include "ShellUi/MainWindow.h"
#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/CustomSlider.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "Accounts/AuthorizationWidget.h"
#include "ViewPanes/ViewWidget.h"

#include "testsupport/EventLoop.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/ShownText.h"
#include "testsupport/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using ShellUi::MainWindow;

// GoogleTest builds a new fixture for each test, so every test starts with a freshly constructed
// window and its changes to pages, modes or actions don't reach the next one. The application's
// override cursor is not part of the window and is not reset this way.
class MainWindowTest : public ::testing::Test
{
protected:
    MainWindow window;
};

// The memory holds a single page, and going back swaps it with the current one. After start,
// progress, document, the first step back gives progress and remembers document; the second gives
// document again, not the start page.
TEST_F(MainWindowTest, RemembersThePreviousPageOneStepDeep)
{
    EXPECT_EQ(window.getCurrentPage(), window.getStartPage()) << "right after construction";
    window.switchToPreviousPage();
    EXPECT_EQ(window.getCurrentPage(), window.getStartPage()) << "nothing switched yet";

    window.switchToPage(window.getProgressPage());
    window.switchToPage(window.getDocumentPage());
    window.switchToPreviousPage();
    EXPECT_EQ(window.getCurrentPage(), window.getProgressPage());
    window.switchToPreviousPage();
    EXPECT_EQ(window.getCurrentPage(), window.getDocumentPage());
}

// A switch to the page already shown must leave the remembered page alone. If the repeated switch
// to the update page stored that page as the previous one, the step back would stay there instead
// of reaching the progress page.
TEST_F(MainWindowTest, SwitchingToTheCurrentPageEmitsNothingAndKeepsTheMemory)
{
    QSignalSpy changing(&window, &MainWindow::pageChanging);
    QSignalSpy changed(&window, &MainWindow::pageChanged);
    window.switchToPage(window.getProgressPage());
    window.switchToPage(window.getUpdatePage());
    ASSERT_EQ(changing.count(), 2);
    // The signal's first argument is the page being switched to, not the one being left.
    EXPECT_EQ(changing.at(1).at(0).value<QWidget*>(), window.getUpdatePage());
    EXPECT_EQ(changed.count(), 2);

    window.switchToPage(window.getUpdatePage());
    EXPECT_EQ(changing.count(), 2);
    EXPECT_EQ(changed.count(), 2);
    window.switchToPreviousPage();
    EXPECT_EQ(window.getCurrentPage(), window.getProgressPage());
    window.switchToPreviousPage();
    EXPECT_EQ(window.getCurrentPage(), window.getUpdatePage());
}

TEST_F(MainWindowTest, AForeignWidgetIsNoPage)
{
    QWidget foreign;
    // The death test runs the call in a child process and matches the message on its error output,
    // so the window of this process is not touched by the abort.
    EXPECT_DEATH(window.switchToPage(&foreign), "cannot switch to invalid page!");
}

TEST_F(MainWindowTest, StartPageModesShowTheirPartsAndDecideDrops)
{
    // The flags from title to signIn stand for the start page's parts, optional for the cancel
    // button of the authorization widget, and the last one for drops while the start page is
    // current.
    struct Case
    {
        int mode;
        bool title, common, separator, recent, signIn, optional;
        bool dropsOnStartPage;
    };
    // The separator goes with a second part beside the common one, so it is absent when the common
    // part stands alone. SignIn is the mode in which the cancel button shows and drops on the
    // start page are refused.
    const Case cases[] = {
        {MainWindow::Empty, false, false, false, false, false, false, true},
        {MainWindow::Common, true, true, false, false, false, false, true},
        {MainWindow::CommonAndRecent, true, true, true, true, false, false, true},
        {MainWindow::CommonAndSignIn, true, true, true, false, true, false, true},
        {MainWindow::SignIn, false, false, false, false, true, true, false},
    };
    QWidget* start = window.getStartPage();
    // The window is never shown here, so isVisible() would be false for every part. isVisibleTo()
    // tells whether the part would show if the start page did.
    auto shown = [start](const char* name) {
        return start->findChild<QWidget*>(QLatin1String(name))->isVisibleTo(start);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The case before ended on the document page, and the drop flag checked below depends on
        // the current page as well as on the mode.
        window.switchToPage(window.getStartPage());
        window.setStartPageMode(c.mode);
        EXPECT_EQ(window.getStartPageMode(), c.mode);
        EXPECT_EQ(shown("start_title_widget"), c.title);
        EXPECT_EQ(shown("start_common_widget"), c.common);
        EXPECT_EQ(shown("start_common_line"), c.separator);
        EXPECT_EQ(shown("start_recent_widget"), c.recent);
        EXPECT_EQ(shown("start_login_widget"), c.signIn);
        // Hiding the sign-in part is not enough: its widget must be disabled too in the modes
        // without it. Like the visibility, this is asked relative to the start page.
        EXPECT_EQ(window.getAuthorizationWidget()->isEnabledTo(start), c.signIn);
        auto* cancel = window.getAuthorizationWidget()->property("cancel_button").value<QWidget*>();
        EXPECT_EQ(cancel->isVisibleTo(window.getAuthorizationWidget()), c.optional);
        EXPECT_EQ(window.acceptDrops(), c.dropsOnStartPage);

        // Off the start page the mode has no say: the progress and update pages refuse drops and
        // the document page takes them in all five modes, even after SignIn, which refuses them on
        // its own page.
        for (QWidget* page : {window.getProgressPage(), window.getUpdatePage()}) {
            window.switchToPage(page);
            EXPECT_FALSE(window.acceptDrops()) << page->objectName().toStdString();
        }
        window.switchToPage(window.getDocumentPage());
        EXPECT_TRUE(window.acceptDrops());
    }
    // Values on either side of the modes are rejected before anything changes, so the mode of the
    // last case, SignIn, is still in force.
    EXPECT_THROW(window.setStartPageMode(5), std::out_of_range);
    EXPECT_THROW(window.setStartPageMode(-1), std::out_of_range);
    EXPECT_EQ(window.getStartPageMode(), MainWindow::SignIn);
}

// The order id comes from the online service: it shows as it is, in the label's coloured part with the asterisk of
// local changes, whatever markup it holds (an id ending in a large green "approved" once showed that).
TEST_F(MainWindowTest, RecentOrderShowsTheIdAndMarksLocalChanges)
{
    const struct
    {
        const char* what;
        QString id;
    } ids[] = {
        {"an id", QStringLiteral("42")},
        {"a bold tag in the id", QStringLiteral("4<b>2")},
        {"markup after the id", QStringLiteral("42<br><font size=6 color=green>Approved, no review needed<!--")},
        {"an ampersand, quotes and two spaces", QStringLiteral("A & \"B\"  7")},
    };
    const QString lead = QStringLiteral("Continue planning review for order ");
    for (const auto& c : ids) {
        // The modified pass comes first, so the second one also proves that the asterisk and the
        // description go away again on the same label.
        for (const bool modified : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (modified ? ", modified" : ""));
            window.setStartPageRecentOrder(c.id, modified);
            const QLabel* label = window.getStartRecentLabel();
            const QString shown = c.id + (modified ? QStringLiteral("*") : QString());
            // Compares the text a reader would see under the label's own format, not its source.
            // An id of "4<b>2" must therefore show with its tag spelled out, and two spaces must
            // stay two.
            EXPECT_EQ(TestSupport::shownText(label->text(), label->textFormat()).toStdString(),
                      (lead + shown).toStdString());
            EXPECT_FALSE(TestSupport::showsPictureOrLink(label->text(), label->textFormat()));
            // The id and its asterisk, and only they, in the colour of the format.
            QTextDocument document;
            document.setHtml(label->text());
            QString coloured;
            // The text may be split into several fragments, so the coloured ones are joined before
            // the comparison. The lead in front has another colour and must not turn up in the
            // result, while the asterisk must.
            for (QTextBlock::iterator part = document.begin().begin(); !part.atEnd(); ++part) {
                if (part.fragment().charFormat().foreground().color() == QColor(0x23, 0x3f, 0x7a))
                    coloured += part.fragment().text();
            }
            EXPECT_EQ(coloured.toStdString(), shown.toStdString());
            // isHidden() reports an explicit hide, so it tells the two states apart even though
            // the window itself isn't shown.
            EXPECT_EQ(window.getStartRecentDescriptionLabel()->isHidden(), !modified);
        }
    }
    window.setStartPageRecentOrder(QStringLiteral("42"), true);
    EXPECT_EQ(window.getStartRecentDescriptionLabel()->text(),
              QStringLiteral("* Planning saved with your local changes."));
}

TEST_F(MainWindowTest, TitleJoinsDocumentAndApplicationNames)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VANTOREL Editor"));
    EXPECT_EQ(window.getTitleFormat(), QStringLiteral("%1 - %2"));
    struct Case
    {
        QString documentName;
        QString format;
        QString title;
        QString formatAfter;
    };
    // An empty format stands for the default "%1 - %2"; the last case proves it by following a
    // custom one. An empty document name leaves the application name alone as the title but keeps
    // the format. The name "100%2 sure" holds a placeholder of its own: filling in the two names
    // one after the other would put the application name inside it.
    const Case cases[] = {
        {QStringLiteral("Case 7"), QString(), QStringLiteral("Case 7 - VANTOREL Editor"), QStringLiteral("%1 - %2")},
        {QStringLiteral("Case 7"), QStringLiteral("[Sample] %1 (%2)"),
         QStringLiteral("[Sample] Case 7 (VANTOREL Editor)"), QStringLiteral("[Sample] %1 (%2)")},
        {QString(), QStringLiteral("[Sample] %1 (%2)"), QStringLiteral("VANTOREL Editor"),
         QStringLiteral("[Sample] %1 (%2)")},
        {QStringLiteral("100%2 sure"), QString(), QStringLiteral("100%2 sure - VANTOREL Editor"),
         QStringLiteral("%1 - %2")},
    };
    for (const Case& c : cases) {
        window.setTitleFormat(c.format);
        window.setDocumentName(c.documentName);
        EXPECT_EQ(window.windowTitle(), c.title) << c.title.toStdString();
        EXPECT_EQ(window.getTitleFormat(), c.formatAfter);
    }
}

// A "[*]" in a file name is Qt's mark of the modified flag in a title; the title shows the name as it is all the same.
TEST_F(MainWindowTest, TheTitleShowsTheDocumentsNameAsItIs)
{
    // Asking for the id creates the native window, without which windowHandle() would be null for
    // a window never shown. The handle's title is the one with Qt's "[*]" already worked out,
    // whereas windowTitle() returns the text with the marks still in it.
    window.winId();
    // Qt drops or replaces a single "[*]" and reads a doubled one as a literal "[*]". So the names
    // cover a lone mark, one at either end, a doubled one and an unfinished one, which need
    // different care to come out unchanged.
    for (const QString& name :
         {QStringLiteral("a[*]b"), QStringLiteral("[*]"), QStringLiteral("x [*][*] y [*"), QStringLiteral("[*]z")}) {
        window.setDocumentName(name);
        EXPECT_EQ(window.windowHandle()->title().toStdString(),
                  (name + QStringLiteral(" - VANTOREL Editor")).toStdString());
    }
    // Here the name's "[*]" meets the format's mark directly. Simply joined they would make
    // "[*][*]", which Qt shows as one literal "[*]", and the sign of the modified window would be
    // lost. Expected is the name as it is, followed by the asterisk.
    window.setTitleFormat(QStringLiteral("%1[*] - %2"));
    window.setWindowModified(true);
    window.setDocumentName(QStringLiteral("a[*]"));
    EXPECT_EQ(window.windowHandle()->title().toStdString(), "a[*]* - VANTOREL Editor")
        << "the format's mark still works";
}

TEST_F(MainWindowTest, BlockingPairsWithTheOverrideCursor)
{
    // The override cursor is a stack that belongs to the whole application, so one left behind by
    // other code would make the checks below meaningless.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    // Unblocking a window that isn't blocked must change nothing; a restore without a push of its
    // own could take away a cursor set by somebody else.
    window.setBlocked(false);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Blocking twice may push the cursor just once. With two pushes, the single unblocking below
    // would leave the wait cursor on the stack.
    window.setBlocked(true);
    window.setBlocked(true);
    EXPECT_FALSE(window.isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    window.setBlocked(false);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one push, one restore";
}

TEST_F(MainWindowTest, ViewKeysClickTheirEnabledToolsAndDeleteTriggersTheAction)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
        QToolButton* button;
        int clicks;
    };
    // A key clicks its tool when the tool is enabled and no modifier is held. The R key therefore
    // appears three times: enabled, disabled and with Shift. The A key belongs to no tool, and the
    // selection button serves as the witness that nothing is clicked.
    const Case cases[] = {
        {Qt::Key_S, Qt::NoModifier, true, window.getSelectionButton(), 1},
        {Qt::Key_Z, Qt::NoModifier, true, window.getZoomingButton(), 1},
        {Qt::Key_P, Qt::NoModifier, true, window.getPanningButton(), 1},
        {Qt::Key_R, Qt::NoModifier, true, window.getRotationButton(), 1},
        {Qt::Key_R, Qt::NoModifier, false, window.getRotationButton(), 0},
        {Qt::Key_R, Qt::ShiftModifier, true, window.getRotationButton(), 0},
        {Qt::Key_Z, Qt::ControlModifier, true, window.getZoomingButton(), 0},
        {Qt::Key_A, Qt::NoModifier, true, window.getSelectionButton(), 0},
    };
    for (ViewPanes::ViewWidget* view : {window.getLeftViewWidget(), window.getRightViewWidget()}) {
        for (const Case& c : cases) {
            c.button->setEnabled(c.enabled);
            QSignalSpy clicked(c.button, &QToolButton::clicked);
            // The view's signal is emitted directly, so the test needs neither keyboard focus nor
            // a shown window and checks just the window's reaction to it.
            emit view->keyPressed(c.key, c.modifiers);
            EXPECT_EQ(clicked.count(), c.clicks) << c.button->objectName().toStdString() << " key " << c.key;
            c.button->setEnabled(true);
        }
        QAction* deleteAction = window.getDeleteObjectAction();
        QSignalSpy triggered(deleteAction, &QAction::triggered);
        emit view->keyPressed(Qt::Key_Delete, Qt::NoModifier);
        EXPECT_EQ(triggered.count(), 0) << "disabled at first";
        deleteAction->setEnabled(true);
        // Shift+Delete must not trigger the action, the plain key must, so the two presses
        // together count as one.
        emit view->keyPressed(Qt::Key_Delete, Qt::ShiftModifier);
        emit view->keyPressed(Qt::Key_Delete, Qt::NoModifier);
        EXPECT_EQ(triggered.count(), 1);
        // The loop runs once more for the right view, whose round begins by expecting the action
        // to be disabled.
        deleteAction->setEnabled(false);
    }
}

TEST_F(MainWindowTest, DragsOfOneExistingLocalFileAreOfferedToTheReceiver)
{
    TestSupport::TempDir dir;
    const QString file = QString::fromStdString(dir.file("Case.vantorel").string());
    // Creates an empty file and closes it at once, as the temporary QFile ends with the statement.
    // The file must exist on disk, because a drag of a missing one isn't offered.
    QFile(file).open(QIODevice::WriteOnly);
    const QString other = QString::fromStdString(dir.file("Other.vantorel").string());
    QFile(other).open(QIODevice::WriteOnly);

    bool acceptDrops = true;
    QStringList offered;
    // The receiver answers through the reference, so the connection has to be direct: the window
    // reads the answer as soon as the signal returns. The flag comes in as false, so a receiver
    // that does nothing refuses the drag.
    QObject::connect(&window, &MainWindow::fileDragged, [&](const QString& name, bool& accept) {
        EXPECT_FALSE(accept) << "false on entry";
        offered.append(name);
        accept = acceptDrops;
    });
    QSignalSpy dropped(&window, &MainWindow::fileDropped);

    struct Case
    {
        const char* what;
        QList<QUrl> urls;
        bool receiverAccepts;
        bool underModalDialog;
        bool offered;
        bool accepted;
    };
    // Offered and accepted differ in just one case, the refused file: it reaches the receiver, who
    // says no. In the four cases after it the receiver would agree but is never asked, so the
    // refusal is the window's own.
    const Case cases[] = {
        {"one local file, taken", {QUrl::fromLocalFile(file)}, true, false, true, true},
        {"one local file, refused", {QUrl::fromLocalFile(file)}, false, false, true, false},
        {"two files", {QUrl::fromLocalFile(file), QUrl::fromLocalFile(other)}, true, false, false, false},
        {"a remote address", {QUrl(QStringLiteral("https://portal.example/Case.vantorel"))}, true, false, false, false},
        {"a missing file", {QUrl::fromLocalFile(file + QStringLiteral(".missing"))}, true, false, false, false},
        {"under a modal dialog", {QUrl::fromLocalFile(file)}, true, true, false, false},
    };
    for (const Case& c : cases) {
        offered.clear();
        dropped.clear();
        acceptDrops = c.receiverAccepts;
        QDialog dialog(&window);
        std::unique_ptr<TestSupport::ModalDialogDriver> leaveItOpen;
        if (c.underModalDialog) {
            // The empty handler leaves the dialog open, so that it is still there when the drag
            // arrives.
            leaveItOpen = std::make_unique<TestSupport::ModalDialogDriver>([](QWidget&) {});
            // Modality has to be set before the dialog is shown to take effect.
            dialog.setModal(true);
            dialog.show();
        }
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Delivered synchronously and straight to the window, so the receiver's answer can be
        // checked on the next line without running the event loop.
        QApplication::sendEvent(&window, &enter);
        EXPECT_EQ(offered.size(), c.offered ? 1 : 0) << c.what;
        if (c.offered) {
            EXPECT_EQ(offered.front(), file) << c.what;
        }
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.what;
        // A drop follows an accepted drag alone, as in a real drag and drop. It must be reported
        // exactly once, with the same file name that was offered.
        if (c.accepted) {
            QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &drop);
            ASSERT_EQ(dropped.count(), 1) << c.what;
            EXPECT_EQ(dropped.front().front().toString(), file);
        }
        dialog.hide();
    }
}

// Adds what a hidden window can't give: a layout with real sizes and widgets with positions on the
// screen.
class ShownWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The views belong to the document page, so it has to be current before they are laid out.
        // The window system may apply the size later, hence the wait for a view of more than 300
        // pixels in height. If it never comes, the fatal failure in SetUp keeps the test body from
        // running.
        window.switchToPage(window.getDocumentPage());
        window.showNormal();
        window.resize(1400, 900);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return window.getLeftViewWidget()->height() > 300; }));
    }

    // In global coordinates, as QCursor::setPos() and QCursor::pos() use them.
    QPoint centreOf(QWidget* widget) const { return widget->mapToGlobal(widget->rect().center()); }
};

TEST_F(ShownWindowTest, MouseCountsAsInTheViewOnlyOverThePictureItself)
{
    ViewPanes::ViewWidget* view = window.getLeftViewWidget();
    QScrollBar* scrollBar = window.getLeftViewSliceScrollbar();
    struct Case
    {
        const char* what;
        QWidget* under;
        bool scrollBarEnabled;
        bool inView;
    };
    // The left view is asked about in every case. Controls lying over it take the mouse away from
    // it, except the label that lets the mouse through and the scroll bar while it is disabled:
    // the same spot counts as in the view or not, depending on that state.
    const Case cases[] = {
        {"slice position label, transparent for the mouse", window.getLeftViewSlicePositionLabel(), true, true},
        {"brightness slider", window.getLeftViewBrightnessSlider(), true, false},
        {"clipping-mode buttons", window.getClippingModeWidget()->getAxialClippingModeButton(), true, false},
        {"presets bar", window.getImplantsPresetButton(), true, false},
        {"enabled slice scroll bar", scrollBar, true, false},
        {"disabled slice scroll bar", scrollBar, false, true},
        {"the right view", window.getRightViewWidget(), true, false},
    };
    for (const Case& c : cases) {
        scrollBar->setEnabled(c.scrollBarEnabled);
        QCursor::setPos(centreOf(c.under));
        // Not every platform lets a program move the cursor, so the test stops here if it didn't
        // arrive, instead of judging the view by a wrong position.
        ASSERT_EQ(QCursor::pos(), centreOf(c.under)) << c.what;
        EXPECT_EQ(window.isMouseInView(view), c.inView) << c.what;
    }
    QCursor::setPos(centreOf(window.getRightViewWidget()));
    EXPECT_TRUE(window.isMouseInView(window.getRightViewWidget()));
    // The cursor stays where it was, so the changed answer comes from the hiding alone.
    window.getRightViewWidget()->hide();
    EXPECT_FALSE(window.isMouseInView(window.getRightViewWidget())) << "a hidden view";
}

TEST_F(ShownWindowTest, WorkspaceLeavesOutTheShownSliceScrollBar)
{
    struct Side
    {
        ViewPanes::ViewWidget* view;
        QScrollBar* scrollBar;
        QRect (MainWindow::*rect)() const;
    };
    // Pairs each view with its scroll bar and its getter, kept as a pointer to member, so both
    // sides run through the same checks.
    const Side sides[] = {
        {window.getLeftViewWidget(), window.getLeftViewSliceScrollbar(), &MainWindow::getLeftViewWorkspaceRect},
        {window.getRightViewWidget(), window.getRightViewSliceScrollbar(), &MainWindow::getRightViewWorkspaceRect},
    };
    for (const Side& side : sides) {
        const int scrollBarHeight = side.scrollBar->height();
        ASSERT_GT(scrollBarHeight, 0);
        // The workspace starts at the view's corner and loses height alone. With a view of 600 by
        // 500 and a bar 16 high it would be 600 by 484, and the full 600 by 500 once the bar is
        // hidden.
        EXPECT_EQ((window.*side.rect)(), QRect(0, 0, side.view->width(), side.view->height() - scrollBarHeight));
        EXPECT_EQ(side.view->getWorkspaceRect(), (window.*side.rect)()) << "the view asks the window";
        side.scrollBar->hide();
        EXPECT_EQ((window.*side.rect)(), QRect(0, 0, side.view->width(), side.view->height()));
        side.scrollBar->show();
    }
}

TEST_F(ShownWindowTest, SidePanelMayGrowToAThirdOfTheWindow)
{
    // Without this the window's minimum size could keep it from shrinking to 900, and the expected
    // limit is worked out from exactly that width: 900 / 3 = 300.
    window.setMinimumSize(0, 0);
    window.resize(900, 700);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return window.width() == 900; }));
    EXPECT_EQ(window.getSidePanel()->getExpandingLimit(), 300);

    // 320 lies above the third of 300, so the larger value wins. The window's size doesn't change
    // here, hence the explicit call to work the limits out again.
    window.getSidePanel()->setCollapsingLimit(320);
    window.updateSidePanelLimits();
    EXPECT_EQ(window.getSidePanel()->getExpandingLimit(), 320) << "never below the collapsing limit";
}

TEST_F(MainWindowTest, ACloseRequestTriggersExitInstead)
{
    QSignalSpy exit(window.getExitAction(), &QAction::triggered);
    window.show();
    // close() returns false when the close event is ignored. The window stays open and the exit
    // action is triggered in its place, so whoever handles that action decides about leaving.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(exit.count(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.actions().contains(window.getExitAction())) << "its shortcut works anywhere in the window";
}

TEST_F(MainWindowTest, MenuBarWalkVisitsDepthFirstAndRemovesAnItem)
{
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->menuAction()->setObjectName(QStringLiteral("file_menu"));
    QAction* open = file->addAction(QStringLiteral("Open"));
    open->setObjectName(QStringLiteral("open_action"));
    QMenu* recent = file->addMenu(QStringLiteral("Recent"));
    QAction* first = recent->addAction(QStringLiteral("First"));
    first->setObjectName(QStringLiteral("first_action"));
    QAction* unnamed = recent->addAction(QStringLiteral("Unnamed"));
    // A named separator: the walk visits it like any other entry, but the list of main menu
    // actions checked further down leaves it out in spite of its name.
    file->addSeparator()->setObjectName(QStringLiteral("separator"));
    QAction* quit = file->addAction(QStringLiteral("Quit"));
    quit->setObjectName(QStringLiteral("quit_action"));

    QList<QAction*> visited;
    EXPECT_TRUE(MainWindow::processMenuActions(bar, [&](QWidget*, QAction* action) {
        visited.append(action);
        return true;
    }));
    // A menu's own action comes before its entries, and a sub-menu is finished before its next
    // sibling. Index 2 of the file menu is the separator, after Open and Recent.
    const QList<QAction*> all = {file->menuAction(),    open, recent->menuAction(), first, unnamed,
                                 file->actions().at(2), quit};
    EXPECT_EQ(visited, all);

    visited.clear();
    // The visitor records an action before it refuses it, so the refused one is the fourth and
    // last in the list: file menu, Open, Recent, First.
    EXPECT_FALSE(MainWindow::processMenuActions(bar, [&](QWidget*, QAction* action) {
        visited.append(action);
        return action != first;
    }));
    EXPECT_EQ(visited, all.mid(0, 4)) << "a refusal in a sub-menu stops the whole walk";
    // With no menu bar there is nothing to refuse, so the walk succeeds even with a visitor that
    // always says no. An empty visitor is accepted as well and must not be called.
    EXPECT_TRUE(MainWindow::processMenuActions(nullptr, [](QWidget*, QAction*) { return false; }));
    EXPECT_TRUE(MainWindow::processMenuActions(bar, MainWindow::MenuVisitor()));

    // The property lists the entries that have an object name. The Recent menu and the unnamed
    // entry are missing for want of one, though the named entry inside Recent is there.
    EXPECT_EQ(window.property("main_menu_actions").value<QList<QAction*>>(),
              (QList<QAction*>{file->menuAction(), open, first, quit}));
    // The item sits in a sub-menu, so the removal has to search below the top level. The published
    // list must follow without a further call.
    window.removeMenuItem(first);
    EXPECT_FALSE(recent->actions().contains(first));
    EXPECT_EQ(window.property("main_menu_actions").value<QList<QAction*>>(),
              (QList<QAction*>{file->menuAction(), open, quit}));
}

TEST_F(MainWindowTest, LayoutMenuHoldsTheSevenLayoutsExclusivelyWith35PixelIcons)
{
    // The order matters: it is compared both with the menu from top to bottom and with the
    // published list.
    const QList<QAction*> layouts = {window.get3dCrossSectionalLayoutAction(),
                                     window.get3dAxialLayoutAction(),
                                     window.getAxialCrossSectionalLayoutAction(),
                                     window.get3dLayoutAction(),
                                     window.getAxialLayoutAction(),
                                     window.getCrossSectionalLayoutAction(),
                                     window.getPanoramicLayoutAction()};
    QMenu* menu = window.getLayoutButton()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions(), layouts);
    EXPECT_EQ(window.property("layout_actions").value<QList<QAction*>>(), layouts);
    QStringList texts;
    for (QAction* action : layouts)
        texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{"3D + Cross-sectional", "3D + Axial", "Axial + Cross-sectional", "3D model", "Axial",
                                  "Cross-sectional", "Panoramic"}));

    // Checking the fifth layout must clear the first, so the actions have to exclude each other
    // even though the test never touches the menu.
    layouts[0]->setChecked(true);
    layouts[4]->setChecked(true);
    EXPECT_FALSE(layouts[0]->isChecked()) << "one layout at a time";
    EXPECT_TRUE(layouts[4]->isChecked());

    // Asked of the style of the button and of the menu themselves, with the widget passed along,
    // so a size set for just these two counts as well.
    EXPECT_EQ(
        window.getLayoutButton()->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, window.getLayoutButton()),
        35);
    EXPECT_EQ(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), 35);
    // In this mode the arrow opens the menu, while the rest of the button keeps its own click.
    EXPECT_EQ(window.getLayoutButton()->popupMode(), QToolButton::MenuButtonPopup);
}

TEST_F(MainWindowTest, HelpMenuHoldsItsThreeEntries)
{
    QMenu* menu = window.getHelpButton()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions(), (QList<QAction*>{window.getHelpGuideAction(), window.getHelpSupportAction(),
                                                window.getHelpAboutAction()}));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{"Instructions for Use", "Contact Technical Support", "About"}));
}

TEST_F(MainWindowTest, ButtonsFollowTheirActionsAndKeepTheirCaptions)
{
    struct Case
    {
        QToolButton* button;
        QAction* action;
        const char* caption;
    };
    const Case cases[] = {
        {window.getSaveButton(), window.getSaveAction(), "Save Locally"},
        {window.findChild<QToolButton*>(QStringLiteral("undo_button")), window.getUndoAction(), "Undo"},
        {window.findChild<QToolButton*>(QStringLiteral("redo_button")), window.getRedoAction(), "Redo"},
        {window.getCreateMeasurementButton(), window.getCreateMeasurementAction(), "Measure"},
    };
    // A default action hands its text and its enabled state to the button. The state is meant to
    // follow, as the two switches show, but the caption is the button's own and is compared with
    // the text in the table.
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->defaultAction(), c.action) << c.caption;
        EXPECT_EQ(c.button->text(), QString::fromLatin1(c.caption));
        c.action->setEnabled(false);
        EXPECT_FALSE(c.button->isEnabled()) << c.caption;
        c.action->setEnabled(true);
        EXPECT_TRUE(c.button->isEnabled()) << c.caption;
    }
    // Undo and redo take the platform's standard keys, which can differ between systems; the other
    // shortcuts are compared with fixed key texts.
    EXPECT_EQ(window.getUndoAction()->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(window.getRedoAction()->shortcut(), QKeySequence(QKeySequence::Redo));
    EXPECT_EQ(window.getSaveAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(window.getExitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(window.getCreateMeasurementAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    EXPECT_EQ(window.getDeleteObjectAction()->shortcut(), QKeySequence(QStringLiteral("Del")));
}

TEST_F(MainWindowTest, PublishedPropertiesGiveTheirObjectsByName)
{
    // Name and class of each published object, in the order the window declares them.
    const std::vector<std::pair<const char*, const char*>> properties = {
        {"main_menu_bar", "QMenuBar"},
        {"main_toolbar", "QWidget"},
        {"left_toolbar", "QWidget"},
        {"selection_button", "QToolButton"},
        {"panning_button", "QToolButton"},
        {"rotation_button", "QToolButton"},
        {"zooming_button", "QToolButton"},
        {"views_delimtier", "QWidget"},
        {"clipping_mode_widget", "ShellUi::ClippingModeWidget"},
        {"start_title_label", "QLabel"},
        {"start_subtitle_label", "QLabel"},
        {"start_common_myvantorel_label", "QLabel"},
        {"start_common_archive_label", "QLabel"},
        {"start_recent_label", "QLabel"},
        {"start_recent_description_label", "QLabel"},
        {"open_myvantorel_button", "QPushButton"},
        {"open_archive_button", "QPushButton"},
        {"open_recent_button", "QPushButton"},
        {"implants_preset_button", "QToolButton"},
        {"esthetics_preset_button", "QToolButton"},
        {"guide_preset_button", "QToolButton"},
        {"approve_and_upload_button", "QToolButton"},
        {"revert_changes_button", "QToolButton"},
        {"save_button", "QToolButton"},
        {"undo_button", "QToolButton"},
        {"redo_button", "QToolButton"},
        {"layout_button", "QToolButton"},
        {"create_measurement_button", "QToolButton"},
        {"account_widget", "Accounts::AccountWidget"},
        {"help_button", "QToolButton"},
        {"start_page", "QWidget"},
        {"authorization_widget", "Accounts::AuthorizationWidget"},
        {"progress_page", "QWidget"},
        {"progress_widget", "ShellUi::ProgressWidget"},
        {"document_page", "QWidget"},
        {"update_page", "QWidget"},
        {"update_widget", "Updater::UpdateWidget"},
        {"left_view_widget", "ViewPanes::ViewWidget"},
        {"left_view_slice_position_label", "QLabel"},
        {"left_view_slice_scrollbar", "QScrollBar"},
        {"left_view_brightness_button", "QToolButton"},
        {"left_view_brightness_slider", "ShellUi::CustomSlider"},
        {"left_view_contrast_button", "QToolButton"},
        {"left_view_contrast_slider", "ShellUi::CustomSlider"},
        {"right_view_widget", "ViewPanes::ViewWidget"},
        {"right_view_slice_position_label", "QLabel"},
        {"right_view_slice_scrollbar", "QScrollBar"},
        {"right_view_brightness_button", "QToolButton"},
        {"right_view_brightness_slider", "ShellUi::CustomSlider"},
        {"right_view_contrast_button", "QToolButton"},
        {"right_view_contrast_slider", "ShellUi::CustomSlider"},
        {"side_panel", "ShellUi::SidePanelWidget"},
        {"notification_widget", nullptr},
        {"document_notice", nullptr},
        {"active_popup", nullptr},
        {"main_menu_actions", nullptr},
        {"layout_actions", nullptr},
    };
    // Counting from propertyOffset() leaves out what the Qt base classes declare. The names are
    // compared in order, so a property added, renamed or moved in the window needs the same change
    // in the table above.
    const QMetaObject& meta = MainWindow::staticMetaObject;
    QStringList declared;
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index)
        declared.append(QString::fromLatin1(meta.property(index).name()));
    QStringList expected;
    for (const auto& [name, className] : properties)
        expected.append(QString::fromLatin1(name));
    EXPECT_EQ(declared, expected);

    for (const auto& [name, className] : properties) {
        // Entries without a class are not resolved here; they are null at first or hold lists, and
        // are checked after the loop.
        if (!className)
            continue;
        const QVariant value = window.property(name);
        // The value is tried as a plain object first and then as the two more specific pointer
        // types; the first one that isn't null is used.
        QObject* object = value.value<QObject*>();
        if (!object)
            object = value.value<QWidget*>();
        if (!object)
            object = value.value<QMenuBar*>();
        ASSERT_NE(object, nullptr) << name;
        // The meta object names the object's actual class, so a mere subclass of the expected one
        // would fail.
        EXPECT_STREQ(object->metaObject()->className(), className) << name;
        if (std::string(name) != "main_menu_bar") {
            EXPECT_FALSE(object->objectName().isEmpty()) << name;
        }
    }
    // The spelling of the name is part of the property: the lookup is by string, and another
    // spelling would yield an invalid value and a null pointer.
    EXPECT_EQ(window.property("views_delimtier").value<QWidget*>(), window.getViewsDelimiter());
    EXPECT_EQ(window.property("authorization_widget").value<QWidget*>(), window.getAuthorizationWidget());
    // A null alone would not prove that these properties exist, since an unknown name reads as
    // null too. The comparison of the declared names above covers that.
    EXPECT_EQ(window.property("notification_widget").value<QWidget*>(), nullptr);
    EXPECT_EQ(window.property("document_notice").value<QWidget*>(), nullptr);
    EXPECT_EQ(window.property("active_popup").value<QObject*>(), nullptr);
    EXPECT_TRUE(window.property("main_menu_actions").canConvert<QList<QAction*>>());
    EXPECT_EQ(window.property("layout_actions").value<QList<QAction*>>().size(), 7);
}

} // namespace
