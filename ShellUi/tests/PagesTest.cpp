#include "ShellHarness.h"

#include "ShellUi/MainWindow.h"

#include "Accounts/AuthorizationWidget.h"

#include "Core/ObjectsPool.h"
#include "Core/Settings.h"
#include "Network/Configuration.h"

#include "UiCommons/WrappingLabel.h"

#include "testsupport/MessageDialogRecorder.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ShellUi::MainWindow;
using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

// A link of the shell as the user follows it: its entry, the page's name in the messages, its settings key and the
// configuration's reading of that key.
struct PageEntry
{
    const char* entry;
    std::function<void(MainWindow&)> follow;
    const char* page;
    const char* key;
    QUrl (Network::Configuration::*address)() const;
};

const std::vector<PageEntry>& pageEntries()
{
    static const std::vector<PageEntry> entries = {
        {"Help, Instructions for Use", [](MainWindow& window) { window.getHelpGuideAction()->trigger(); },
         "the instructions for use", "VantorelAcademyPage", &Network::Configuration::getVantorelAcademyPage},
        {"Help, Contact Technical Support", [](MainWindow& window) { window.getHelpSupportAction()->trigger(); },
         "the technical support page", "SupportPage", &Network::Configuration::getSupportPage},
        {"the start page's myVANTOREL button", [](MainWindow& window) { window.getOpenMyVantorelButton()->click(); },
         "myVANTOREL", "MyVantorelOrdersPage", &Network::Configuration::getMyVantorelOrdersPage},
        {"the sign-in's forgotten password",
         [](MainWindow& window) { emit window.getAuthorizationWidget()->forgotPasswordClicked(); },
         "the page for a forgotten password", "ForgotPasswordPage", &Network::Configuration::getForgotPasswordPage},
    };
    return entries;
}

class Pages : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(shell.load({"-f", "Editor"})); }

    static void setAddress(const char* key, const QString& address)
    {
        Core::Settings::getInstance().setValue(QStringLiteral("Network"),
                                               QStringLiteral("production/") + QLatin1String(key), address, true);
    }

    ShellUiTest::ShellHarness shell;
};

TEST_F(Pages, AnAddressThatNoProgramOpensIsNamedInAWarning)
{
    // Shown as markup, "&lt;" would read "<".
    setAddress("SupportPage", QStringLiteral("https://portal.example/support?topic=a&lt;b"));
    ShellUiTest::UrlOpenerStandIn desktop(false);
    for (const PageEntry& entry : pageEntries()) {
        SCOPED_TRACE(entry.entry);
        desktop.clear();
        const QUrl address = (Core::ObjectsPool::getInstance().find<Network::Configuration>(true)->*entry.address)();
        ASSERT_FALSE(address.isEmpty());
        Qt::TextFormat format = Qt::AutoText;
        QImage picture;
        MessageDialogRecorder recorder([&](QWidget& dialog) {
            if (const auto* label = dialog.findChild<UiCommons::WrappingLabel*>(QStringLiteral("qt_msgbox_label")))
                format = label->textFormat();
            if (const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
                picture = icon->pixmap(Qt::ReturnByValue).toImage();
            if (entry.address == &Network::Configuration::getSupportPage) {
                QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
                dialog.grab().save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiPageNotOpened.png"));
            }
            ModalDialogDriver::clickRole(QMessageBox::AcceptRole)(dialog);
        });
        entry.follow(shell.window());
        EXPECT_EQ(desktop.offered(), QList<QUrl>{address});
        ASSERT_EQ(recorder.ids(), QStringList{"LM-2"});
        const TestSupport::RecordedDialog& shown = recorder.dialogs().front();
        EXPECT_EQ(shown.text, QStringLiteral("No program on this computer can open %1 at %2.")
                                  .arg(QLatin1String(entry.page), address.toDisplayString()));
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_FALSE(picture.isNull()) << "the message kind's picture";
        ASSERT_EQ(shown.buttons.size(), 1);
        EXPECT_EQ(shown.buttons.front().text, QStringLiteral("Ok"));
        EXPECT_EQ(shown.parent.data(), &shell.window());
    }
}

TEST_F(Pages, AnOpenedPageShowsNothing)
{
    ShellUiTest::UrlOpenerStandIn desktop(true);
    MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::AcceptRole));
    for (const PageEntry& entry : pageEntries())
        entry.follow(shell.window());
    EXPECT_EQ(desktop.offered().size(), static_cast<int>(pageEntries().size()));
    EXPECT_TRUE(recorder.dialogs().empty());
}

TEST_F(Pages, AnEntryWithoutAnAddressSaysSoAndOffersTheDesktopNothing)
{
    ShellUiTest::UrlOpenerStandIn desktop(true);
    for (const PageEntry& entry : pageEntries()) {
        SCOPED_TRACE(entry.entry);
        setAddress(entry.key, QString());
        MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::AcceptRole));
        entry.follow(shell.window());
        ASSERT_EQ(recorder.ids(), QStringList{"LM-3"});
        EXPECT_EQ(
            recorder.dialogs().front().text,
            QStringLiteral("No address is configured for %1, so nothing was opened.").arg(QLatin1String(entry.page)));
    }
    EXPECT_TRUE(desktop.offered().isEmpty());
}

} // namespace
