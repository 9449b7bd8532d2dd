/*
 * Drives VekComponentsModule through its start, restart and stop callbacks and checks what it
 * leaves in process-wide state: Qt's default surface format, the registered meta types, the dialog
 * templates and the log. On a capable driver the start must succeed; with Mesa held at 3.1 it must
 * report failure and show a dialog that links to the configured support page. These two cases need
 * different environments, so each skips itself where the override does not suit it.
 */
#include "VekComponents/VekComponentsModule.h"

#include "Core/ObjectsPool.h"
#include "Network/Configuration.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "VekComponents/MetaTypes.h"
#include "VekComponents/Settings/Render.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/views/SettingsFile.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaType>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Looked up as text, so each entry must match the registered spelling to the letter, spaces and
// angle brackets included.
const char* const componentsMetaTypeNames[] = {"std::vector<std::shared_ptr<vek::FaceVertexMesh>>",
                                               "std::vector<std::shared_ptr<vek::ILayer3Vector3f>>",
                                               "vek::Matrix<double>", "vek::Point3d", "vek::Vector3d"};

bool overridden()
{
    return std::getenv("MESA_GL_VERSION_OVERRIDE") != nullptr;
}

// Turns the callback into a plain result. The callback writes to locals by reference, so it must
// run before onStart() returns, and exactly once, whether the start succeeds or is refused.
bool startModule(VekComponentsModule& module)
{
    bool result = false;
    int calls = 0;
    module.onStart([&](bool ok) {
        result = ok;
        ++calls;
    });
    EXPECT_EQ(1, calls);
    return result;
}

TEST(VekComponentsModuleGL, StartsOnLlvmpipeWithTheSurfaceFormatAsDefault)
{
    if (overridden())
        GTEST_SKIP() << "the driver's version is overridden in this process";
    TestSupport::LogCapture4cplus log;
    VekComponentsModule module;
    ASSERT_TRUE(startModule(module));
    const QSurfaceFormat expected = VekComponents::Settings::Render::getSurfaceFormat();
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    EXPECT_EQ(expected.majorVersion(), format.majorVersion());
    EXPECT_EQ(expected.minorVersion(), format.minorVersion());
    EXPECT_EQ(expected.profile(), format.profile());
    EXPECT_EQ(QSurfaceFormat::CoreProfile, format.profile());
    const auto initializing = log.find("VekComponentsModule: initializing OpenGL 3.2");
    // This has to be an ASSERT, because front() on an empty list below would be undefined.
    ASSERT_EQ(1u, initializing.size());
    EXPECT_EQ(20000, initializing.front().level);
    EXPECT_TRUE(log.contains("VekComponentsModule: started."));

    // A second start finds every name registered and keeps its type.
    std::vector<int> ids;
    for (const char* name : componentsMetaTypeNames) {
        // QMetaType::type() gives UnknownType for a name that was not registered. The ids are kept
        // in array order for the comparison after the second start.
        ids.push_back(QMetaType::type(name));
        EXPECT_NE(QMetaType::UnknownType, ids.back()) << name;
    }
    // One id is found from the C++ type and the other from the name; if they are equal, both lead
    // to the same registration.
    EXPECT_EQ(qMetaTypeId<vek::Point3d>(), QMetaType::type("vek::Point3d"));
    EXPECT_EQ(qMetaTypeId<vek::Matrix<double>>(), QMetaType::type("vek::Matrix<double>"));
    // Started again without a stop in between, on the same module object.
    ASSERT_TRUE(startModule(module));
    for (std::size_t index = 0; index < ids.size(); ++index)
        EXPECT_EQ(ids[index], QMetaType::type(componentsMetaTypeNames[index])) << componentsMetaTypeNames[index];

    bool restarted = false;
    module.onRestart([&restarted](bool ok) { restarted = ok; });
    EXPECT_TRUE(restarted);
    module.onStop();
    std::vector<std::string> words;
    // rfind() with position 0 can only match at the very start, so it works as a prefix test. A
    // message such as "VekComponentsModule: initializing OpenGL 3.2" has the prefix but names
    // OpenGL, so it is left out.
    for (const std::string& message : log.messages())
        if (message.rfind("VekComponentsModule: ", 0) == 0 && message.find("OpenGL") == std::string::npos)
            words.push_back(message);
    // The whole list is compared, so a missing, extra or misplaced message fails, over both
    // starts, the restart and the stop.
    EXPECT_EQ((std::vector<std::string>{"VekComponentsModule: starting.", "VekComponentsModule: started.",
                                        "VekComponentsModule: starting.", "VekComponentsModule: started.",
                                        "VekComponentsModule: restarting.", "VekComponentsModule: restarted.",
                                        "VekComponentsModule: stopping.", "VekComponentsModule: stopped."}),
              words);
}

TEST(VekComponentsModuleGL, TheDialogIsRegisteredWhileTheModuleLives)
{
    {
        VekComponentsModule module;
        // No start has happened yet, so the template must come from construction alone.
        const auto templates = UiCommons::MessageDialogTemplate::getRegisteredTemplates();
        ASSERT_TRUE(templates.contains(QStringLiteral("RM-3")));
        // value() would quietly return a default template for a missing key, which is why the key
        // is asserted first.
        const UiCommons::MessageDialogTemplate registered = templates.value(QStringLiteral("RM-3"));
        EXPECT_EQ(QMessageBox::Information, registered.icon);
        EXPECT_TRUE(registered.title.isEmpty());
        // The link target is still the %1 placeholder here; the refusal test below sees it filled
        // in.
        EXPECT_TRUE(registered.text.contains(QStringLiteral("<a href='%1'>")));
        EXPECT_EQ(QStringLiteral("Ok"), registered.buttons[0].text);
        EXPECT_TRUE(registered.buttons[0].isDefault);
        // The same button is default and escape, so Enter and Escape both answer the dialog.
        EXPECT_TRUE(registered.buttons[0].isEscape);
        EXPECT_TRUE(registered.buttons[1].text.isEmpty());
        EXPECT_TRUE(static_cast<bool>(registered.afterExec));
        module.onStop();
    }
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(QStringLiteral("RM-3")));
}

// Registered as a test entry of its own with MESA_GL_VERSION_OVERRIDE=3.1 in its environment.
TEST(VekComponentsModuleOldMesa, RefusesToStartAndPointsAtTheSupportPage)
{
    const char* override = std::getenv("MESA_GL_VERSION_OVERRIDE");
    if (!override || std::string(override) != "3.1")
        GTEST_SKIP() << "runs only with MESA_GL_VERSION_OVERRIDE=3.1";
    TestSupport::SettingsFile settings;
    // Written before the configuration is created, so the page is there whenever the settings are
    // read.
    settings.set(QStringLiteral("Network"), QStringLiteral("production/SupportPage"),
                 QStringLiteral("https://support.example/help"));
    auto* configuration = Core::ObjectsPool::getInstance().create<Network::Configuration>(nullptr, true);
    ASSERT_NE(nullptr, configuration);
    // The template's own title is empty, and the shown box is expected to carry this name instead.
    QCoreApplication::setApplicationName(QStringLiteral("Components test"));

    QString title;
    QString text;
    // Must be in place before the start, since a modal dialog blocks until it is answered. The
    // title and text are copied before the click, because the box may be gone afterwards.
    TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::on<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Ok"))(box);
    }));
    TestSupport::LogCapture4cplus log;
    {
        VekComponentsModule module;
        EXPECT_FALSE(startModule(module));
        module.onStop();
    }
    // Erased only after the module's block has ended, so the module never outlives the
    // configuration, and later tests do not meet this one in the shared pool.
    Core::ObjectsPool::getInstance().erase(configuration);

    EXPECT_EQ(1, driver.shownCount());
    EXPECT_EQ(QStringLiteral("Components test"), title);
    EXPECT_TRUE(text.contains(QStringLiteral("<a href='https://support.example/help'>"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("VANTOREL Editor cannot be launched.")));
    const auto errors = log.find("VekComponentsModule: Required OpenGL version is not supported!");
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(40000, errors.front().level);
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(QStringLiteral("RM-3")));
}

} // namespace
