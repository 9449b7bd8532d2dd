#pragma once

#include "testsupport/TempDir.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLibrary;
class QNetworkAccessManager;

namespace Core {
class Flavour;
}
namespace Model {
class Document;
}
namespace Ordering {
class OrdersManager;
}
namespace ShellUi {
class MainWindow;
}

namespace FlavourTest {

// One module of a flavour's list: its class name, and for a loader of an optional plug-in its plug-in name, flag
// and entry (empty otherwise).
struct ModuleEntry
{
    QString className;
    QString pluginName;
    bool required = false;
    QString entry;

    bool operator==(const ModuleEntry& other) const;
};
std::ostream& operator<<(std::ostream& stream, const ModuleEntry& entry);

// A module class in a flavour's list.
ModuleEntry module(const char* className);
// The loader of an optional module plug-in, as the flavours add "Debug" and "Scripting".
ModuleEntry optionalPlugin(const char* name);

std::vector<ModuleEntry> describeModules(const Core::Flavour& flavour);

// A flavour plug-in loaded from its file as the program's loader loads it; the plug-in stays loaded for the rest
// of the process.
class FlavourPlugin
{
public:
    explicit FlavourPlugin(const QString& path);
    ~FlavourPlugin();

    bool isLoaded() const;
    QString errorString() const;
    // Calls the plug-in's createFlavour; null when it has none.
    std::unique_ptr<Core::Flavour> create() const;

private:
    std::unique_ptr<QLibrary> m_library;
};

// The shell's objects that a flavour's set-up finds in the objects pool, published for the object's life: the main
// window, the document and the orders manager (over a cache folder of its own). Threads: the GUI thread.
class ShellObjects
{
public:
    ShellObjects();
    ~ShellObjects();

    ShellUi::MainWindow& window() { return *m_window; }
    Model::Document& document() { return *m_document; }
    Ordering::OrdersManager& orders() { return *m_orders; }

private:
    TestSupport::TempDir m_dir;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ShellUi::MainWindow> m_window;
    std::unique_ptr<Model::Document> m_document;
    std::unique_ptr<Ordering::OrdersManager> m_orders;
};

// Enabled and visible flags of the components that the flavours switch off, in the flavours' order: the
// approve-and-upload, revert-changes and save buttons, the save action and the layout action with both slice
// panes (visible meaning not explicitly hidden).
struct ComponentFlags
{
    bool enabled = false;
    bool visible = false;

    bool operator==(const ComponentFlags& other) const { return enabled == other.enabled && visible == other.visible; }
};
std::vector<ComponentFlags> componentFlags(ShellUi::MainWindow& window);
void setComponentFlags(ShellUi::MainWindow& window, const std::vector<ComponentFlags>& flags);

} // namespace FlavourTest
