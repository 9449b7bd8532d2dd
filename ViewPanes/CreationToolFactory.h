#pragma once

#include "ViewPanes/ViewTool.h"
#include "ViewPanesExport.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace ViewPanes {

class ViewController;

// Makes the tools that create model objects ("ViewPanes::CreationToolFactory" in the objects pool). The libraries
// that provide such tools register a function under the class name of the model class the tool creates
// (staticMetaObject.className()); the shell asks for a tool by the same pointer. Identifiers are compared by
// address, never by text. A registration stays for the factory's lifetime.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT CreationToolFactory : public QObject
{
    Q_OBJECT

public:
    using FactoryFunction = std::function<std::unique_ptr<ViewTool>(ViewController&)>;

    CreationToolFactory();
    ~CreationToolFactory() override;

    // False, with a warning, when the identifier is registered already; the first function stays.
    bool registerTool(const char* identifier, FactoryFunction function);
    // The tool of the function registered under the identifier, or null. A null identifier is fatal.
    std::unique_ptr<ViewTool> createTool(const char* identifier, ViewController& controller);

    template <class Tool, class ModelClass> bool registerTool()
    {
        return registerTool(ModelClass::staticMetaObject.className(),
                            [](ViewController& controller) { return std::make_unique<Tool>(controller); });
    }

private:
    std::map<const char*, FactoryFunction, std::less<const char*>> m_functions;
};

} // namespace ViewPanes
