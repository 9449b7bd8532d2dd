#include "ShellHarness.h"

#include "ShellUi/AboutDialog.h"
#include "ShellUi/MainWindow.h"

#include "Accounts/AuthorizationWidget.h"

#include "Core/ObjectsPool.h"
#include "Core/Settings.h"
#include "Network/Configuration.h"

#include "UiCommons/WrappingLabel.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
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

// xdg-open as the test makes it, alone on PATH while it lives: it writes the count of its arguments and each of them, a
// line each, to a file beside it and exits with the given status. Without a status there is no xdg-open at all.
class XdgOpenStandIn
{
public:
    explicit XdgOpenStandIn(std::optional<int> status) : m_path({"PATH"})
    {
        const QString folder = QString::fromStdString(m_folder.path().string());
        m_arguments = folder + QStringLiteral("/arguments");
        if (status) {
            QFile script(folder + QStringLiteral("/xdg-open"));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\nexit %2\n")
                             .arg(m_arguments)
                             .arg(*status)
                             .toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(folder));
    }

    // What its one start was given; empty until it ran.
    QStringList arguments() const
    {
        QFile file(m_arguments);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

private:
    TestSupport::ScopedEnvironment m_path;
    TestSupport::TempDir m_folder;
    QString m_arguments;
};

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

// The link of the About box to the electronic instructions, clicked where it is drawn (in the link colour).
void clickInstructionsLink(ShellUi::AboutDialog& about)
{
    auto* label = about.findChild<QLabel*>(QStringLiteral("eifu_label"));
    ASSERT_TRUE(label);
    const QImage picture = label->grab().toImage();
    const QColor link = label->palette().color(QPalette::Link);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (QColor(picture.pixel(x, y)) == link) {
                QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                return;
            }
        }
    }
    FAIL() << "no link drawn";
}

// Where xdg-open, run with the address as its one argument (what a shell would act on stays in it), exits with a
// failure or is not there at all, each entry of the shell and the About box's link to the instructions say so with
// LM-2, naming the page and the address, over the window they were followed in; where it succeeds, nothing is said.
TEST_F(Pages, WhereXdgOpenFailsOrIsMissingAWarningNamesThePageAndItsAddress)
{
    setAddress("SupportPage", QStringLiteral("https://portal.example/support?topic=a;touch${IFS}x&next=$(id)"));
    struct Entry
    {
        const char* entry;
        const char* page;
        QUrl address;
        // Follows the entry; the window it was followed in.
        std::function<QWidget*()> follow;
    };
    std::vector<Entry> entries;
    for (const PageEntry& entry : pageEntries()) {
        const QUrl address = (Core::ObjectsPool::getInstance().find<Network::Configuration>(true)->*entry.address)();
        entries.push_back({entry.entry, entry.page, address, [this, follow = entry.follow]() -> QWidget* {
                               follow(shell.window());
                               return &shell.window();
                           }});
    }
    std::unique_ptr<ShellUi::AboutDialog> about;
    entries.push_back({"the About box's link", "the instructions for use",
                       QUrl(QStringLiteral("https://www.example.com/ifu")), [this, &about]() -> QWidget* {
                           about = std::make_unique<ShellUi::AboutDialog>(&shell.window());
                           // Without its modal loop, so that the test goes on while it shows.
                           about->setModal(false);
                           about->show();
                           EXPECT_TRUE(QTest::qWaitForWindowExposed(about.get()));
                           clickInstructionsLink(*about);
                           return about.get();
                       }});
    const struct
    {
        const char* what;
        std::optional<int> status;
    } openers[] = {{"xdg-open fails", 1}, {"no xdg-open", std::nullopt}, {"xdg-open succeeds", 0}};
    for (const auto& opener : openers) {
        for (const Entry& entry : entries) {
            SCOPED_TRACE(std::string(opener.what) + ", " + entry.entry);
            ASSERT_FALSE(entry.address.isEmpty());
            const XdgOpenStandIn xdgOpen(opener.status);
            TestSupport::LogCapture4cplus log;
            MessageDialogRecorder recorder(ModalDialogDriver::clickRole(QMessageBox::AcceptRole));
            QWidget* window = entry.follow();
            const bool fails = opener.status != 0;
            // The GUI goes on while xdg-open runs: its verdict comes as an event.
            const std::string took = "Pages: xdg-open took " + entry.address.toDisplayString().toStdString() + ".";
            ASSERT_TRUE(TestSupport::runEventLoopUntil(
                [&] { return fails ? !recorder.dialogs().empty() : log.contains(took); }, 30000));
            QCoreApplication::processEvents();
            if (opener.status) {
                EXPECT_EQ(xdgOpen.arguments(), (QStringList{"1", entry.address.toString(QUrl::FullyEncoded)}));
            }
            if (!fails) {
                EXPECT_TRUE(recorder.dialogs().empty());
                continue;
            }
            ASSERT_EQ(recorder.ids(), QStringList{"LM-2"});
            EXPECT_EQ(recorder.dialogs().front().text,
                      QStringLiteral("No program on this computer can open %1 at %2.")
                          .arg(QLatin1String(entry.page), entry.address.toDisplayString()));
            EXPECT_EQ(recorder.dialogs().front().parent.data(), window);
        }
    }
}

} // namespace
