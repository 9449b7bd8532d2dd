/*
 * Prepares the application for the view components when the module starts: it registers meta
 * types, checks the OpenGL version and sets the default surface format. The result goes to the
 * finished callback, which is called once on each path through start and restart. If the version
 * does not suffice, the user sees a message dialog before failure is reported.
 */
#include "VekComponents/VekComponentsModule.h"

#include "Core/Initializer.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Network/Configuration.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UxLogMessageCallback.h"
#include "VekComponents/MetaTypes.h"
#include "VekComponents/Settings/Render.h"

#include <QCoreApplication>
#include <QSurfaceFormat>
#include <QUrl>

namespace {

// The text keeps its %1 and the title stays empty here; both are filled in a copy when the dialog
// is shown.
const UiCommons::MessageDialogTemplate old_graphics_dialog_template = UiCommons::declareMessageDialog(
    Core::getInitializer<VekComponentsModule>(),
    {QStringLiteral("RM-3"),
     QMessageBox::Information,
     QString(),
     QObject::tr("VANTOREL Editor cannot be launched. The graphics system does not support minimal "
                 "requirements.<br><br>Please update your video card drivers or <a href='%1'>contact&nbsp;our&nbsp;"
                 "support&nbsp;team</a>."),
     {{{QObject::tr("Ok"), QMessageBox::AcceptRole, true, true, {}}, {}, {}, {}}},
     nullptr,
     {},
     UsageTrace::uxLogMessageCallback});

// A second start finds the names registered and leaves them.
template <class T> void registerMetaTypeOnce(const char* name)
{
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
}

} // namespace

VekComponentsModule::VekComponentsModule()
{
    // Paired with uninitialize in the destructor, so the registration lasts as long as the module
    // object.
    Core::getInitializer<VekComponentsModule>().initialize(true);
}

VekComponentsModule::~VekComponentsModule()
{
    Core::getInitializer<VekComponentsModule>().uninitialize();
}

void VekComponentsModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("VekComponentsModule", "starting.");
    // The strings must match the type names as queued connections spell them, since Qt looks
    // argument types up by name.
    registerMetaTypeOnce<std::vector<std::shared_ptr<vek::FaceVertexMesh>>>(
        "std::vector<std::shared_ptr<vek::FaceVertexMesh>>");
    registerMetaTypeOnce<std::vector<std::shared_ptr<vek::ILayer3Vector3f>>>(
        "std::vector<std::shared_ptr<vek::ILayer3Vector3f>>");
    registerMetaTypeOnce<vek::Matrix<double>>("vek::Matrix<double>");
    registerMetaTypeOnce<vek::Point3d>("vek::Point3d");
    registerMetaTypeOnce<vek::Vector3d>("vek::Vector3d");

    LOGGER_INFO("VekComponentsModule", "initializing OpenGL "
                                           << VekComponents::Settings::Render::getOpenGLMajorVersion() << "."
                                           << VekComponents::Settings::Render::getOpenGLMinorVersion());
    if (VekComponents::Settings::Render::isOpenGLVersionCompatible()) {
        // Only contexts and surfaces created after this call take over the format, so it has to
        // precede the first view.
        QSurfaceFormat::setDefaultFormat(VekComponents::Settings::Render::getSurfaceFormat());
        LOGGER_INFO("VekComponentsModule", "started.");
        finished(true);
        return;
    }

    LOGGER_ERROR("VekComponentsModule", "Required OpenGL version is not supported!");
    // A copy, so that the shared template still has its placeholder if the start is tried again.
    UiCommons::MessageDialogTemplate dialog = old_graphics_dialog_template;
    dialog.title = QCoreApplication::applicationName();
    auto* configuration = qobject_cast<Network::Configuration*>(Core::ObjectsPool::getInstance().find(
        QString::fromLatin1(Network::Configuration::staticMetaObject.className()), true));
    // Without a configuration in the pool the link target is empty, but the dialog still appears.
    const QString supportPage = configuration ? configuration->getSupportPage().toString() : QString();
    dialog.text = dialog.text.arg(supportPage, 0, QLatin1Char(' '));
    dialog.exec(nullptr);
    // Reported last, after exec has returned.
    finished(false);
}

// Neither registers types nor checks OpenGL again; what onStart set up remains in force.
void VekComponentsModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("VekComponentsModule", "restarting.");
    LOGGER_INFO("VekComponentsModule", "restarted.");
    finished(true);
}

// Nothing is undone: Qt keeps the meta types and the default format, which is why registration
// tolerates a second start.
void VekComponentsModule::onStop()
{
    LOGGER_INFO("VekComponentsModule", "stopping.");
    LOGGER_INFO("VekComponentsModule", "stopped.");
}
