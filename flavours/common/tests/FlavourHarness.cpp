/*
 * Gives the flavour tests what they need to run a plug-in outside the application. FlavourPlugin
 * loads the library and creates its flavour, ShellObjects fills the objects pool with the window,
 * document and orders manager that a flavour looks up, and describeModules turns a flavour's
 * modules into comparable values. The component flag functions read and write the states of five
 * shell components in one fixed order, so a test can address them by index.
 */
#include "flavours/common/tests/FlavourHarness.h"

#include "Ordering/OrdersManager.h"
#include "ShellUi/MainWindow.h"

#include "Core/DynamicModuleLoader.h"
#include "Core/Flavour.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"

#include <QAction>
#include <QLibrary>
#include <QNetworkAccessManager>
#include <QToolButton>
#include <QUrl>

#include <ostream>

namespace FlavourTest {

// For an ordinary module the last three fields keep their empty or false values, so the class name
// decides.
bool ModuleEntry::operator==(const ModuleEntry& other) const
{
    return className == other.className && pluginName == other.pluginName && required == other.required &&
           entry == other.entry;
}

// Lets the test framework print readable entries when lists differ, such as
// "Core::DynamicModuleLoader(Debug, false, createModule)"; a module without a plug-in name prints
// its class name alone.
std::ostream& operator<<(std::ostream& stream, const ModuleEntry& entry)
{
    stream << entry.className.toStdString();
    if (!entry.pluginName.isEmpty())
        stream << '(' << entry.pluginName.toStdString() << ", " << (entry.required ? "true" : "false") << ", "
               << entry.entry.toStdString() << ')';
    return stream;
}

ModuleEntry module(const char* className)
{
    return {QString::fromLatin1(className), QString(), false, QString()};
}

// Matches a loader that is not required and uses the entry createModule; describeModules reads the
// same three values from the real loader.
ModuleEntry optionalPlugin(const char* name)
{
    return {QStringLiteral("Core::DynamicModuleLoader"), QString::fromLatin1(name), false,
            QStringLiteral("createModule")};
}

std::vector<ModuleEntry> describeModules(const Core::Flavour& flavour)
{
    std::vector<ModuleEntry> entries;
    for (Core::Module* each : flavour.getModules()) {
        // The meta-object is that of the object's actual class and its name includes the
        // namespace, hence "Network::NetworkModule" in the expected lists.
        ModuleEntry entry{QString::fromLatin1(each->metaObject()->className()), QString(), false, QString()};
        // Null for the modules that are not loaders, whose entry then stays as it was built.
        if (auto* loader = qobject_cast<Core::DynamicModuleLoader*>(each)) {
            entry.pluginName = loader->getName();
            entry.required = loader->isRequired();
            entry.entry = loader->getEntry();
        }
        entries.push_back(entry);
    }
    return entries;
}

FlavourPlugin::FlavourPlugin(const QString& path) : m_library(std::make_unique<QLibrary>(path))
{
    // The result is not looked at here: a test asks isLoaded and prints errorString when the load
    // failed.
    m_library->load();
}

// Defined here, where QLibrary is a complete type, as the unique_ptr needs to delete it. Deleting
// a QLibrary does not unload the library, so the plug-in's code stays in memory.
FlavourPlugin::~FlavourPlugin() = default;

bool FlavourPlugin::isLoaded() const
{
    return m_library->isLoaded();
}

QString FlavourPlugin::errorString() const
{
    return m_library->errorString();
}

std::unique_ptr<Core::Flavour> FlavourPlugin::create() const
{
    using CreateFlavour = Core::Flavour* (*)();
    // Null when the plug-in exports no such function; the caller then gets an empty pointer, which
    // the tests assert against. Otherwise the caller owns the flavour.
    const auto createFlavour = reinterpret_cast<CreateFlavour>(m_library->resolve("createFlavour"));
    return std::unique_ptr<Core::Flavour>(createFlavour ? createFlavour() : nullptr);
}

// The orders manager is built from m_dir and m_network, so both must be declared before m_orders:
// members are initialized in the order of their declaration, whatever the order of this list.
ShellObjects::ShellObjects()
    : m_dir("vek-flavour"), m_network(std::make_unique<QNetworkAccessManager>()),
      m_window(std::make_unique<ShellUi::MainWindow>()), m_document(std::make_unique<Model::Document>()),
      m_orders(std::make_unique<Ordering::OrdersManager>(QString::fromStdString(m_dir.file("orders").string()),
                                                         m_network.get(), QUrl(QStringLiteral("http://127.0.0.1:9"))))
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    pool.add(m_window.get(), QString::fromLatin1(ShellUi::MainWindow::staticMetaObject.className()), false);
    pool.add(m_document.get(), QString::fromLatin1(Model::Document::staticMetaObject.className()), false);
    pool.add(m_orders.get(), QString::fromLatin1(Ordering::OrdersManager::staticMetaObject.className()), false);
}

// This body runs before the unique_ptr members delete their objects, so the pool holds no pointer
// to a deleted one.
ShellObjects::~ShellObjects()
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    pool.erase(m_orders.get());
    pool.erase(m_document.get());
    pool.erase(m_window.get());
}

namespace {

// Two lists because QWidget and QAction share no base class with enabled and visible states.
struct Components
{
    std::vector<QWidget*> widgets;
    std::vector<QAction*> actions;
};

// Fixes the order of all flag lists: 0 approve-and-upload, 1 revert changes, 2 save button, 3 save
// action, 4 layout action.
Components componentsOf(ShellUi::MainWindow& window)
{
    return {{window.getApproveAndUploadButton(), window.getRevertChangesButton(), window.getSaveButton()},
            {window.getSaveAction(), window.getAxialCrossSectionalLayoutAction()}};
}

} // namespace

std::vector<ComponentFlags> componentFlags(ShellUi::MainWindow& window)
{
    std::vector<ComponentFlags> flags;
    const Components components = componentsOf(window);
    // isHidden instead of isVisible: a widget in a window that was never shown is not visible,
    // even if nobody hid it.
    for (QWidget* widget : components.widgets)
        flags.push_back({widget->isEnabled(), !widget->isHidden()});
    for (QAction* action : components.actions)
        flags.push_back({action->isEnabled(), action->isVisible()});
    return flags;
}

// Needs at least five flags: at throws std::out_of_range on a shorter list, and further entries
// are ignored. The actions are set after the widgets, so a button that follows its action ends
// with the action's state.
void setComponentFlags(ShellUi::MainWindow& window, const std::vector<ComponentFlags>& flags)
{
    const Components components = componentsOf(window);
    std::size_t index = 0;
    for (QWidget* widget : components.widgets) {
        widget->setEnabled(flags.at(index).enabled);
        widget->setHidden(!flags.at(index).visible);
        ++index;
    }
    for (QAction* action : components.actions) {
        action->setEnabled(flags.at(index).enabled);
        action->setVisible(flags.at(index).visible);
        ++index;
    }
}

} // namespace FlavourTest
