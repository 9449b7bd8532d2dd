#include "ShellUi/ShellUiModule.h"

#include "Accounts/AccountsModule.h"
#include "Actions/ActionsModule.h"
#include "Loading/LoadingModule.h"
#include "Ordering/OrderingModule.h"
#include "Saving/SavingModule.h"
#include "UsageTrace/UsageTraceModule.h"

#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/ObjectToolFactory.h"

#include "Core/Flavour.h"
#include "Core/FlavourLoader.h"
#include "Core/Module.h"
#include "Core/ObjectsPool.h"
#include "Model/ModelModule.h"
#include "Network/NetworkModule.h"
#include "Updater/UpdaterModule.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

// The services the document page's views find in the objects pool, as the views module publishes them.
class ShellTestViewServicesModule : public Core::Module
{
public:
    void onStart(Core::FinishedFunction finished) override
    {
        publish<ViewPanes::CreationToolFactory>();
        publish<ViewPanes::CursorsCache>();
        publish<ViewPanes::HighlightableObjectsFilter>();
        publish<ViewPanes::ObjectToolFactory>();
        publish<VekComponents::GeometrySlicer>();
        ViewPanes::Cursors::initialize();
        finished(true);
    }
    void onRestart(Core::FinishedFunction finished) override { finished(true); }
    void onStop() override
    {
        for (QObject* service : m_published)
            Core::ObjectsPool::getInstance().erase(service);
        m_published.clear();
    }

private:
    template <class T> void publish()
    {
        auto* service = new T;
        if (Core::ObjectsPool::getInstance().add(service, QString::fromLatin1(T::staticMetaObject.className()), true))
            m_published.prepend(service);
        else
            delete service;
    }

    QList<QObject*> m_published;
};

// The flavour of the shell's tests, built once under each flavour name the shell asks for: the modules the shell
// needs, in the application's order, with the saving module when the application object's "shell_test_saver"
// property is true (as the editor flavour of the application adds it), and asking the shell for the reload that
// the "shell_test_reload_while_loading" property holds, if any, while it loads. Each start appends [name, arguments...]
// to the application object's "shell_test_flavour_loads" property.
class ShellTestFlavour : public Core::Flavour
{
public:
    ShellTestFlavour()
    {
        addModule(new Network::NetworkModule);
        addModule(new UsageTraceModule);
        addModule(new Model::ModelModule);
        addModule(new LoadingModule);
        if (qApp->property("shell_test_saver").toBool())
            addModule(new SavingModule);
        addModule(new ShellTestViewServicesModule);
        addModule(new ActionsModule);
        addModule(new AccountsModule);
        addModule(new OrderingModule);
        addModule(new Updater::UpdaterModule);
        addModule(new ShellUiModule);
    }

    void onStart(bool modulesStarted) override
    {
        const QStringList arguments = Core::ObjectsPool::getInstance().find<Core::FlavourLoader>(true)->getArguments();
        QVariantList loads = qApp->property("shell_test_flavour_loads").toList();
        // Heap text only: the application object outlives this plug-in, and a literal would stay in its unloaded code.
        loads.append(QStringList{QString::fromLatin1(SHELL_TEST_FLAVOUR_NAME)} + arguments);
        qApp->setProperty("shell_test_flavour_loads", loads);
        // A reload asked for while this flavour is still loading, once.
        const QStringList reload = qApp->property("shell_test_reload_while_loading").toStringList();
        if (!reload.isEmpty()) {
            qApp->setProperty("shell_test_reload_while_loading", QVariant());
            QMetaObject::invokeMethod(
                Core::ObjectsPool::getInstance().find(QStringLiteral("ShellUi::MainController"), true), "reloadFlavour",
                Q_ARG(QStringList, reload));
        }
        Core::Flavour::onStart(modulesStarted);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    return new ShellTestFlavour;
}
