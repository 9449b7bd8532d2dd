/*
 * Exercises dialog templates end to end: a template is run through the registered preprocessors,
 * turned into a dialog and answered by a driver that acts inside the modal loop, and exec then
 * gives back the role of the pressed template button, InvalidRole after a refusing hook or NRoles
 * when none of the template's buttons was pressed. Further tests cover the cause text and the
 * registry. Preprocessors and registered templates are shared by the whole process, so a test has
 * to remove what it adds.
 */
#include "UiCommons/MessageDialogTemplate.h"
#include "UiCommons/MessageDialogTemplatePreprocessors.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"

#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <memory>

using UiCommons::MessageDialog;
using UiCommons::MessageDialogTemplate;
using UiCommons::MessageDialogTemplatePreprocessors;
using DialogDriver = TestSupport::ModalDialogDriver;

namespace {

// The button functions keep references to the two counters, which must therefore outlive the
// template and its copies.
MessageDialogTemplate retryTemplate(int& io_retryClicks, int& io_cancelClicks)
{
    // Retry carries the default flag and Cancel the escape flag. The fourth slot stays empty and
    // makes no button, so a dialog from this template has three.
    MessageDialogTemplate dialogTemplate{
        QStringLiteral("OM-1"),
        QMessageBox::Critical,
        QStringLiteral("Download"),
        QStringLiteral("The download failed.<br>Try again?"),
        {{{QStringLiteral("Help"), QMessageBox::HelpRole, false, false, {}},
          {QStringLiteral("Retry"), QMessageBox::AcceptRole, true, false, [&io_retryClicks] { ++io_retryClicks; }},
          {QStringLiteral("Cancel"), QMessageBox::RejectRole, false, true, [&io_cancelClicks] { ++io_cancelClicks; }},
          {}}},
        nullptr,
        {},
        {}};
    return dialogTemplate;
}

// Removes the preprocessors a test added, whatever happens in it.
class PreprocessorScope
{
public:
    ~PreprocessorScope()
    {
        for (const QString& name : m_names)
            MessageDialogTemplatePreprocessors::remove(name);
    }
    bool add(const QString& name, const MessageDialogTemplatePreprocessors::Preprocessor& preprocessor)
    {
        // Noted before the attempt, so refused names are in the list as well; for a name that is
        // already gone, remove just returns false.
        m_names << name;
        return MessageDialogTemplatePreprocessors::add(name, preprocessor);
    }

private:
    QStringList m_names;
};

} // namespace

TEST(MessageDialogTemplate, PressedButtonAnswersItsTemplateRoleAndRunsItsFunctionOnce)
{
    int retries = 0;
    int cancels = 0;
    const MessageDialogTemplate dialogTemplate = retryTemplate(retries, cancels);
    TestSupport::LogCapture4cplus capture;
    {
        // The block ends this driver before the next one starts, so that two drivers do not
        // compete for one dialog.
        DialogDriver driver(DialogDriver::clickButton(QStringLiteral("Cancel")));
        EXPECT_EQ(dialogTemplate.exec(nullptr), QMessageBox::RejectRole);
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(retries, 0);
    EXPECT_TRUE(capture.contains("MessageDialogTemplate: executing dialog template: OM-1"));

    {
        DialogDriver driver(DialogDriver::clickButton(QStringLiteral("Retry")));
        EXPECT_EQ(dialogTemplate.exec(nullptr), QMessageBox::AcceptRole);
    }
    EXPECT_EQ(retries, 1);
}

TEST(MessageDialogTemplate, DialogCarriesTheTemplatesTextsIdAndButtons)
{
    int retries = 0;
    int cancels = 0;
    const MessageDialogTemplate dialogTemplate = retryTemplate(retries, cancels);
    QWidget window;
    MessageDialog* seen = nullptr;
    QStringList buttonTexts;
    // The expectations run while the dialog is open, since they need its live buttons and parent.
    // seen shows afterwards that they ran at all.
    DialogDriver driver(DialogDriver::on<MessageDialog>([&](MessageDialog& dialog) {
        seen = &dialog;
        for (QAbstractButton* button : dialog.buttons())
            buttonTexts << button->text();
        EXPECT_EQ(dialog.getId(), QStringLiteral("OM-1"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Download"));
        EXPECT_EQ(dialog.text(), QStringLiteral("The download failed.<br>Try again?"));
        EXPECT_EQ(dialog.parentWidget(), &window);
        EXPECT_EQ(dialog.defaultButton()->text(), QStringLiteral("Retry"));
        EXPECT_EQ(dialog.escapeButton()->text(), QStringLiteral("Cancel"));
        dialog.escapeButton()->click();
    }));
    EXPECT_EQ(dialogTemplate.exec(&window), QMessageBox::RejectRole);
    ASSERT_NE(seen, nullptr);
    // The message box orders its buttons by role and platform and not by the template's slots, so
    // the texts are compared sorted.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, (QStringList{"Cancel", "Help", "Retry"}));
}

TEST(MessageDialogTemplate, EscapeAnswersTheEscapeButtonsRole)
{
    int retries = 0;
    int cancels = 0;
    const MessageDialogTemplate dialogTemplate = retryTemplate(retries, cancels);
    // Escape counts as a press of the button with the escape flag: its role is the answer and its
    // function runs once.
    DialogDriver driver(DialogDriver::pressEscape());
    EXPECT_EQ(dialogTemplate.exec(nullptr), QMessageBox::RejectRole);
    EXPECT_EQ(cancels, 1);
}

TEST(MessageDialogTemplate, RefusingHooksAnswerInvalidRoleWithoutButtonFunctions)
{
    int retries = 0;
    int cancels = 0;
    MessageDialogTemplate refusedBefore = retryTemplate(retries, cancels);
    int afterCalls = 0;
    // A refusal here comes before the modal loop: the dialog is not shown, the driver finds
    // nothing to click, and afterExec is not called either.
    refusedBefore.beforeExec = [](MessageDialog&) { return false; };
    refusedBefore.afterExec = [&afterCalls](MessageDialog&) {
        ++afterCalls;
        return true;
    };
    {
        DialogDriver driver(DialogDriver::clickButton(QStringLiteral("Retry")));
        EXPECT_EQ(refusedBefore.exec(nullptr), QMessageBox::InvalidRole);
        EXPECT_EQ(driver.shownCount(), 0) << "nothing is shown";
    }
    EXPECT_EQ(afterCalls, 0);

    MessageDialogTemplate refusedAfter = retryTemplate(retries, cancels);
    // This time the dialog is shown and Retry is clicked, but the refusal replaces AcceptRole with
    // InvalidRole and keeps Retry's function from running.
    refusedAfter.afterExec = [](MessageDialog&) { return false; };
    {
        DialogDriver driver(DialogDriver::clickButton(QStringLiteral("Retry")));
        EXPECT_EQ(refusedAfter.exec(nullptr), QMessageBox::InvalidRole);
        EXPECT_GE(driver.shownCount(), 1);
    }
    EXPECT_EQ(retries, 0) << "no button function runs after a refusal";
}

TEST(MessageDialogTemplate, ClosingWithoutATemplateButtonAnswersNRoles)
{
    const MessageDialogTemplate noButtons{QStringLiteral("IM-1"),
                                          QMessageBox::Information,
                                          QString(),
                                          QStringLiteral("Sample planning."),
                                          {},
                                          nullptr,
                                          {},
                                          {}};
    {
        DialogDriver driver(DialogDriver::on<MessageDialog>([](MessageDialog& dialog) {
            // The message box adds an Ok button of its own to a dialog without buttons.
            for (QAbstractButton* button : dialog.buttons())
                button->click();
        }));
        // The click lands on the box's own Ok, which belongs to no template slot, so its role is
        // not passed on.
        EXPECT_EQ(noButtons.exec(nullptr), QMessageBox::NRoles);
    }
    {
        DialogDriver driver(DialogDriver::on<MessageDialog>([](MessageDialog& dialog) { dialog.reject(); }));
        EXPECT_EQ(noButtons.exec(nullptr), QMessageBox::NRoles);
    }

    MessageDialogTemplate withHookButton = noButtons;
    withHookButton.buttons[0] = {QStringLiteral("Ok"), QMessageBox::AcceptRole, false, false, {}};
    withHookButton.beforeExec = [](MessageDialog& dialog) {
        // Extra has the same role as the template's Ok. The answer is still NRoles, so exec
        // matches the pressed button itself and not its role.
        dialog.addButton(QStringLiteral("Extra"), QMessageBox::AcceptRole);
        return true;
    };
    DialogDriver driver(DialogDriver::clickButton(QStringLiteral("Extra")));
    EXPECT_EQ(withHookButton.exec(nullptr), QMessageBox::NRoles);
}

TEST(MessageDialogTemplate, PreprocessorsRewriteACopyInNameOrder)
{
    PreprocessorScope scope;
    // Left-over preprocessors of another test would change the texts below, so the test stops at
    // once when there are any.
    ASSERT_TRUE(MessageDialogTemplatePreprocessors::isEmpty());
    // B is added first, yet A runs first: "Text" becomes "Text A" and then "Text A B". In order of
    // adding it would be "Text B A".
    ASSERT_TRUE(scope.add(QStringLiteral("B"), [](MessageDialogTemplate& t) { t.text += QStringLiteral(" B"); }));
    ASSERT_TRUE(scope.add(QStringLiteral("A"), [](MessageDialogTemplate& t) {
        t.text += QStringLiteral(" A");
        t.title = QStringLiteral("Filled in");
    }));
    EXPECT_FALSE(MessageDialogTemplatePreprocessors::isEmpty());

    const MessageDialogTemplate declared{QStringLiteral("DM-1"),
                                         QMessageBox::Warning,
                                         QString(),
                                         QStringLiteral("Text"),
                                         {{{QStringLiteral("Ok"), QMessageBox::AcceptRole, true, false, {}}}},
                                         nullptr,
                                         {},
                                         {}};
    QString shownText;
    QString shownTitle;
    DialogDriver driver(DialogDriver::on<MessageDialog>([&](MessageDialog& dialog) {
        shownText = dialog.text();
        shownTitle = dialog.windowTitle();
        dialog.buttons().front()->click();
    }));
    EXPECT_EQ(declared.exec(nullptr), QMessageBox::AcceptRole);
    EXPECT_EQ(shownText, QStringLiteral("Text A B"));
    EXPECT_EQ(shownTitle, QStringLiteral("Filled in"));
    EXPECT_EQ(declared.text, QStringLiteral("Text")) << "the declared template never changes";

    // createDialog runs the preprocessors too. The text is not "Text A B A B", since each run
    // starts from the untouched template. Without a parent the caller owns the dialog, hence the
    // unique_ptr.
    std::unique_ptr<MessageDialog> created(declared.createDialog(nullptr));
    EXPECT_EQ(created->text(), QStringLiteral("Text A B"));
    EXPECT_FALSE(created->isVisible());
}

TEST(MessageDialogTemplatePreprocessors, AddRefusesTakenEmptyNamesAndEmptyFunctionsRemoveReports)
{
    PreprocessorScope scope;
    int first = 0;
    int second = 0;
    EXPECT_TRUE(scope.add(QStringLiteral("title"), [&first](MessageDialogTemplate&) { ++first; }));
    EXPECT_FALSE(scope.add(QStringLiteral("title"), [&second](MessageDialogTemplate&) { ++second; }));
    EXPECT_FALSE(scope.add(QString(), [](MessageDialogTemplate&) {}));
    EXPECT_FALSE(scope.add(QStringLiteral("empty"), {}));

    MessageDialogTemplate dialogTemplate;
    MessageDialogTemplatePreprocessors::apply(dialogTemplate);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "the first function stays in effect";

    EXPECT_TRUE(MessageDialogTemplatePreprocessors::remove(QStringLiteral("title")));
    EXPECT_FALSE(MessageDialogTemplatePreprocessors::remove(QStringLiteral("title")));
    // Empty again after one successful remove, so the refused attempts left nothing behind.
    EXPECT_TRUE(MessageDialogTemplatePreprocessors::isEmpty());
}

TEST(MessageDialogTemplate, CreateDialogBuildsWithoutShowing)
{
    int retries = 0;
    int cancels = 0;
    const MessageDialogTemplate dialogTemplate = retryTemplate(retries, cancels);
    TestSupport::LogCapture4cplus capture;
    QWidget window;
    MessageDialog* dialog = dialogTemplate.createDialog(&window);
    EXPECT_EQ(dialog->parentWidget(), &window) << "the parent deletes it";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getId(), QStringLiteral("OM-1"));
    EXPECT_EQ(dialog->buttons().size(), 3);
    EXPECT_EQ(dialog->defaultButton()->text(), QStringLiteral("Retry"));
    EXPECT_TRUE(capture.contains("MessageDialogTemplate: creating dialog from dialog template: OM-1"));
}

// The cause stands below the unchanged text as it was written, and the template's own hook still decides.
TEST(MessageDialogTemplate, ACopyWithACauseShowsItBelowTheTextAndKeepsTheTemplatesHook)
{
    int retries = 0;
    int cancels = 0;
    MessageDialogTemplate dialogTemplate = retryTemplate(retries, cancels);
    int ownHookCalls = 0;
    bool ownHookShows = true;
    // The hook reads ownHookShows by reference, so the change further down also reaches the copy
    // of the hook held in withCause.
    dialogTemplate.beforeExec = [&](MessageDialog&) {
        ++ownHookCalls;
        return ownHookShows;
    };
    const MessageDialogTemplate withCause = dialogTemplate.withCause(QStringLiteral("<b>a.vantorel</b> & more"));
    QString text;
    QString cause;
    {
        DialogDriver driver(DialogDriver::on<MessageDialog>([&](MessageDialog& dialog) {
            text = dialog.text();
            cause = dialog.informativeText();
            dialog.escapeButton()->click();
        }));
        EXPECT_EQ(withCause.exec(nullptr), QMessageBox::RejectRole);
    }
    EXPECT_EQ(text.toStdString(), dialogTemplate.text.toStdString());
    // Qt's automatic format detection must take the escaped cause for rich text; as plain text its
    // entities would show up literally.
    EXPECT_TRUE(Qt::mightBeRichText(cause)) << cause.toStdString();
    EXPECT_EQ(QTextDocumentFragment::fromHtml(cause).toPlainText().toStdString(), "<b>a.vantorel</b> & more");
    EXPECT_EQ(ownHookCalls, 1);

    ownHookShows = false;
    DialogDriver driver(DialogDriver::pressEscape());
    EXPECT_EQ(withCause.exec(nullptr), QMessageBox::InvalidRole);
    EXPECT_EQ(driver.shownCount(), 0);
    EXPECT_EQ(ownHookCalls, 2);

    MessageDialog plain;
    // ownHookShows is still false, so false here is the answer of the template's own hook, and an
    // empty cause sets no informative text.
    EXPECT_FALSE(dialogTemplate.withCause(QString()).beforeExec(plain)) << "no cause: the template's own hook";
    EXPECT_TRUE(plain.informativeText().isEmpty());
}

// The cause's white space stays as it is, at its ends too, while its line feeds break as before: one ends a line, two
// end a paragraph, each further one adds an empty line between the paragraphs.
TEST(MessageDialogTemplate, ACausesWhiteSpaceStaysAndItsLineFeedsBreakAsBefore)
{
    // Three line feeds trace as follows: the paragraph of "a" ends (U+2029), an empty line follows
    // (U+2028), and a further paragraph end leads to "c".
    const struct
    {
        const char* what;
        QString cause;
        // The text of the document the box makes of it: U+2028 a line's end, U+2029 a paragraph's.
        QString shown;
    } cases[] = {
        {"runs of spaces, a tab, a no-break space, at the ends too", QStringLiteral(" a  b   c\td\u00a0e "),
         QStringLiteral(" a  b   c\td\u00a0e ")},
        {"markup and entities", QStringLiteral("<b>a.vantorel</b> &amp; \"more\""),
         QStringLiteral("<b>a.vantorel</b> &amp; \"more\"")},
        {"one line feed", QStringLiteral("a  b\nc"), QStringLiteral("a  b\u2028c")},
        {"two line feeds", QStringLiteral("a\n\n c"), QStringLiteral("a\u2029 c")},
        {"three line feeds", QStringLiteral("a\n\n\nc"), QStringLiteral("a\u2029\u2028\u2029c")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageDialog dialog;
        // The hook is called directly on a dialog that is not shown. This template has no hook of
        // its own, so the one from withCause has to answer true by itself.
        ASSERT_TRUE(MessageDialogTemplate().withCause(c.cause).beforeExec(dialog));
        QTextDocument shown;
        shown.setHtml(dialog.informativeText());
        // toRawText keeps U+2028, U+2029 and no-break spaces, which toPlainText would turn into
        // line feeds and ordinary spaces.
        EXPECT_EQ(shown.toRawText().toStdString(), c.shown.toStdString());
    }
}

TEST(MessageDialogTemplate, RegistryReplacesByIdRemovesAndRefusesEmptyIds)
{
    TestSupport::LogCapture4cplus capture;
    MessageDialogTemplate first;
    first.id = QStringLiteral("RM-4");
    first.text = QStringLiteral("first");
    MessageDialogTemplate second = first;
    second.text = QStringLiteral("second");

    // Both have the id RM-4, so the second takes the first one's place; the entry is removed
    // below, as the registry outlives the test.
    MessageDialogTemplate::registerTemplate(first);
    MessageDialogTemplate::registerTemplate(second);
    // A reference to the live registry and not a snapshot: the later checks see each change
    // through it.
    const auto& registry = MessageDialogTemplate::getRegisteredTemplates();
    ASSERT_EQ(registry.count(QStringLiteral("RM-4")), 1);
    EXPECT_EQ(registry.value(QStringLiteral("RM-4")).text, QStringLiteral("second"));
    EXPECT_TRUE(capture.contains("MessageDialogTemplate: registering dialog template: RM-4"));

    // Compared with the size before, since other templates may be registered in the same program.
    const int size = registry.size();
    MessageDialogTemplate::registerTemplate(MessageDialogTemplate());
    EXPECT_EQ(registry.size(), size);
    EXPECT_TRUE(capture.contains("MessageDialogTemplate: trying to register dialog template with empty identifier!"));

    MessageDialogTemplate::unregisterTemplate(QStringLiteral("RM-4"));
    EXPECT_FALSE(registry.contains(QStringLiteral("RM-4")));
    EXPECT_TRUE(capture.contains("MessageDialogTemplate: unregistering dialog template: RM-4"));
    // The id is already gone, and the call must simply pass; the empty id below is refused with a
    // log entry.
    MessageDialogTemplate::unregisterTemplate(QStringLiteral("RM-4"));
    MessageDialogTemplate::unregisterTemplate(QString());
    EXPECT_TRUE(capture.contains("MessageDialogTemplate: trying to unregister dialog template with empty identifier!"));
}
