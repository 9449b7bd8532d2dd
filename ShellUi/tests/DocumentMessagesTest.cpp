/*
 * Compares the document message templates with a hand-written table of expected ids, buttons,
 * icons and link placeholders. The first test walks that table three times: before a ShellUiModule
 * exists, while one is alive, and after it is destroyed, so registration must follow the module's
 * lifetime. The other tests call the error-code lookup functions directly, without needing a
 * module, and check which id comes back and that changing a returned copy stays local. The
 * registry is shared by the whole process, so a test that left a module alive would break the
 * first loop of the registration test.
 */
#include "ShellUi/internal/DocumentMessages.h"
#include "ShellUi/ShellUiModule.h"

#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UxLogMessageCallback.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UiCommons::MessageDialogTemplate;

struct Button
{
    // Compared exactly, including case, with the text in the same button slot.
    const char* text;
    QMessageBox::ButtonRole role;
    // Across the table each message has exactly one default and one escape button, and they may be
    // the same one: "No" in WM-2 is both, while in WM-1 "Save" is the default and "Cancel" the
    // escape.
    bool isDefault;
    bool isEscape;
};

struct Message
{
    const char* id;
    int icon;
    // Order matters, because entry n is checked against slot n of the template.
    std::vector<Button> buttons;
    // True expects the usage trace callback as the template's afterExec; false expects afterExec
    // to be empty.
    bool recorded;
    // The placeholder the text links to, or none.
    const char* placeholder;
};

// Must stay above the messages table, which copies it during static initialization, and that runs
// in definition order within a source file. WM-6 can't share this list, since its label is "OK"
// rather than "Ok".
const std::vector<Button> ok = {{"Ok", QMessageBox::AcceptRole, true, true}};
const std::vector<Button> try_again = {{"Try again", QMessageBox::ActionRole, true, false},
                                       {"Cancel", QMessageBox::RejectRole, false, true}};
const char* const support = "{-SUPPORTURL-}";

// Only ids listed here are checked; an extra registered template goes unnoticed, so a new message
// needs its own row.
const std::vector<Message> messages = {
    {"DM-2", 1, ok, false, support},
    {"OM-5", 3, ok, true, support},
    {"OM-7", 1, ok, true, support},
    {"OM-6", 1, ok, true, support},
    {"OM-10", 2, ok, true, nullptr},
    {"OM-1", 1, try_again, true, support},
    {"OM-2", 1, try_again, true, support},
    {"OM-3", 1, try_again, true, support},
    {"OM-4", 3, try_again, true, support},
    {"OM-9", 2, ok, true, support},
    {"WM-2",
     4,
     {{"Yes", QMessageBox::AcceptRole, false, false}, {"No", QMessageBox::RejectRole, true, true}},
     false,
     nullptr},
    {"WM-3", 1, try_again, true, support},
    {"WM-4",
     2,
     {{"Replace", QMessageBox::AcceptRole, false, false}, {"Cancel", QMessageBox::RejectRole, true, true}},
     true,
     nullptr},
    {"WM-5",
     2,
     {{"Replace", QMessageBox::AcceptRole, false, false}, {"Cancel", QMessageBox::RejectRole, true, true}},
     true,
     nullptr},
    {"WM-6", 2, {{"OK", QMessageBox::AcceptRole, true, true}}, true, nullptr},
    {"WM-1",
     4,
     {{"Save", QMessageBox::YesRole, true, false},
      {"Don't save", QMessageBox::NoRole, false, false},
      {"Cancel", QMessageBox::RejectRole, false, true}},
     false,
     nullptr},
    {"UM-5", 1, try_again, true, support},
    {"UM-6", 1, try_again, true, support},
    {"UM-7", 3, try_again, true, support},
    {"UM-3", 1, ok, false, "{-MYVANTORELCOMURL-}"},
    {"UM-8",
     4,
     {{"Approve", QMessageBox::AcceptRole, true, false}, {"Cancel", QMessageBox::RejectRole, false, true}},
     false,
     nullptr},
    {"UM-4",
     4,
     {{"Close", QMessageBox::AcceptRole, true, false}, {"Cancel", QMessageBox::RejectRole, false, true}},
     false,
     nullptr},
};

bool isRegistered(const char* id)
{
    return MessageDialogTemplate::getRegisteredTemplates().contains(QString::fromLatin1(id));
}

// std::function::target gives a pointer only if the stored callable has exactly the requested
// type, so an empty afterExec or a lambda wrapping the callback yields null and counts as not
// recorded.
bool isRecorded(const MessageDialogTemplate& dialogTemplate)
{
    using Hook = bool (*)(UiCommons::MessageDialog&);
    const Hook* hook = dialogTemplate.afterExec.target<Hook>();
    return hook && *hook == &UsageTrace::uxLogMessageCallback;
}

TEST(DocumentMessages, TheTemplatesAreRegisteredWhileAShellModuleExists)
{
    for (const Message& message : messages)
        EXPECT_FALSE(isRegistered(message.id)) << message.id << " before the module exists";

    // Held by pointer so that the module can be destroyed partway through the test.
    auto module = std::make_unique<ShellUiModule>();
    for (const Message& message : messages) {
        SCOPED_TRACE(message.id);
        // Fatal, unlike the checks below, so that the lookup that follows is made only for an id
        // that is present.
        ASSERT_TRUE(isRegistered(message.id));
        const MessageDialogTemplate& dialogTemplate =
            MessageDialogTemplate::getRegisteredTemplates()[QString::fromLatin1(message.id)];
        EXPECT_EQ(dialogTemplate.icon, message.icon);
        EXPECT_TRUE(dialogTemplate.title.isEmpty());
        EXPECT_EQ(dialogTemplate.parent, nullptr);
        EXPECT_FALSE(dialogTemplate.beforeExec);
        EXPECT_EQ(isRecorded(dialogTemplate), message.recorded);
        // Together with the previous check this rules out some other callback on an unrecorded
        // message, which isRecorded alone would report as false.
        EXPECT_EQ(static_cast<bool>(dialogTemplate.afterExec), message.recorded);
        // Walks the template's slots rather than the expected buttons, so surplus slots are
        // checked too: with the one-button list, slot 1 and beyond must have empty text.
        for (std::size_t slot = 0; slot < dialogTemplate.buttons.size(); ++slot) {
            const UiCommons::MessageDialogButtonTemplate& button = dialogTemplate.buttons[slot];
            if (slot >= message.buttons.size()) {
                EXPECT_TRUE(button.text.isEmpty()) << "slot " << slot;
                continue;
            }
            const Button& expected = message.buttons[slot];
            EXPECT_EQ(button.text, QString::fromLatin1(expected.text));
            EXPECT_EQ(button.role, expected.role) << expected.text;
            EXPECT_EQ(button.isDefault, expected.isDefault) << expected.text;
            EXPECT_EQ(button.isEscape, expected.isEscape) << expected.text;
            EXPECT_FALSE(button.onClicked) << expected.text;
        }
        if (message.placeholder) {
            // For the support placeholder this looks for <a href='{-SUPPORTURL-}'>, so the
            // template must still hold the placeholder itself, not a resolved address.
            EXPECT_TRUE(dialogTemplate.text.contains(QStringLiteral("<a href='%1'>").arg(message.placeholder)));
        } else {
            EXPECT_FALSE(dialogTemplate.text.contains(QStringLiteral("<a ")));
        }
        // A leftover %1 would mean the link argument was never filled in.
        EXPECT_FALSE(dialogTemplate.text.contains(QStringLiteral("%1")));
    }

    module.reset();
    for (const Message& message : messages)
        EXPECT_FALSE(isRegistered(message.id)) << message.id << " after the module is gone";
}

TEST(DocumentMessages, ErrorCodesPickTheirMessageOrTheTablesFallback)
{
    using Code = Ordering::OrdersManager::ErrorCode;
    struct Case
    {
        const char* table;
        // A plain int, so one table can hold values of both enums as well as bare numbers such as
        // 7 and 9; it is cast back to the right enum at the call.
        int code;
        const char* id;
    };
    const Case cases[] = {
        {"opening", Loading::InvalidData, "OM-6"},
        {"opening", Loading::VariableSliceDistance, "OM-7"},
        {"opening", Loading::InternalError, "OM-5"},
        {"opening", Loading::Refused, "OM-10"},
        {"opening", 7, "OM-6"},
        {"downloading", Code::canceled_by_user, "OM-4"},
        {"downloading", Code::network_error, "OM-1"},
        {"downloading", Code::server_error, "OM-2"},
        {"downloading", Code::file_error, "OM-3"},
        {"downloading", Code::wrong_status_error, "OM-4"},
        {"downloading", Code::internal_error, "OM-4"},
        {"uploading", Code::network_error, "UM-5"},
        {"uploading", Code::server_error, "UM-6"},
        {"uploading", Code::file_error, "UM-7"},
        {"uploading", Code::wrong_status_error, "UM-3"},
        {"uploading", Code::internal_error, "UM-7"},
        {"uploading", 9, "UM-7"},
        {"downloading", Code::refused_folder_error, "OM-9"},
        {"uploading", Code::refused_folder_error, "UM-7"},
    };
    for (const Case& c : cases) {
        // As a std::string, the comparisons below look at characters; comparing the const char*
        // directly would compare addresses.
        const std::string table = c.table;
        const MessageDialogTemplate found =
            table == "opening"
                ? ShellUi::Internal::getOpeningErrorDialogTemplate(static_cast<Loading::ErrorCodes>(c.code))
            : table == "downloading" ? ShellUi::Internal::getDownloadingErrorDialogTemplate(static_cast<Code>(c.code))
                                     : ShellUi::Internal::getUploadingErrorDialogTemplate(static_cast<Code>(c.code));
        // Bare 7 in the opening table gives OM-6, the same as InvalidData, and 9 in the uploading
        // table gives UM-7. The same code can differ by table: refused_folder_error is OM-9 for
        // downloading but UM-7 for uploading.
        EXPECT_EQ(found.id, QString::fromLatin1(c.id)) << c.table << " code " << c.code;
    }
}

TEST(DocumentMessages, ACopysCallbackLeavesTheDeclaredTemplateUnchanged)
{
    MessageDialogTemplate copy =
        ShellUi::Internal::getDownloadingErrorDialogTemplate(Ordering::OrdersManager::network_error);
    bool clicked = false;
    // Captures a local by reference, so the callback may only run while this test's scope is
    // alive.
    copy.buttons[0].onClicked = [&clicked] { clicked = true; };
    copy.buttons[0].onClicked();
    EXPECT_TRUE(clicked);

    // A second lookup of the same code shows whether the callback set on the copy leaked into what
    // the function hands out.
    const MessageDialogTemplate again =
        ShellUi::Internal::getDownloadingErrorDialogTemplate(Ordering::OrdersManager::network_error);
    EXPECT_FALSE(again.buttons[0].onClicked);

    // Created only now, since OM-1, the id for network_error, is in the registry only while a
    // module exists; the registered template must be free of the callback as well.
    ShellUiModule module;
    EXPECT_FALSE(MessageDialogTemplate::getRegisteredTemplates()[QStringLiteral("OM-1")].buttons[0].onClicked);
}

} // namespace
