#pragma once

#include "ViewPanes/ObjectTool.h"
#include "ViewPanesExport.h"

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace ViewPanes {

class ViewController;

// Makes the tools that edit one model object ("ViewPanes::ObjectToolFactory" in the objects pool), one table per
// mode: Hover for the object under the pointer (the measurement editing tools), Selection for the selected one
// (the implant editing tool). Keys are class-name pointers (staticMetaObject.className()) compared by address, and
// an object is looked up by its most derived class: an object of a subclass of a registered class gets no tool.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ObjectToolFactory : public QObject
{
    Q_OBJECT

public:
    enum ToolMode
    {
        Hover = 0,
        Selection = 1
    };
    Q_ENUM(ToolMode)

    using FactoryFunction =
        std::function<std::unique_ptr<ObjectTool>(std::shared_ptr<Model::Dom::Object>, ViewController&)>;

    ObjectToolFactory();
    ~ObjectToolFactory() override;

    // False, with a warning, when the class name is registered in the mode already; the first function stays.
    bool registerFactoryFunction(ToolMode mode, const char* class_name, FactoryFunction function);
    // A class name not registered in the mode is warned about and changes nothing.
    void unregisterFactoryFunction(ToolMode mode, const char* class_name);
    // The tool for the object's exact class in the mode, or null. A null object is fatal.
    std::unique_ptr<ObjectTool> createTool(std::shared_ptr<Model::Dom::Object> object, ViewController& controller,
                                           ToolMode mode);

    // The exact-class look-up makes the unchecked cast to ModelClass safe.
    template <class Tool, class ModelClass>
    bool registerTool(ToolMode mode,
                      std::function<std::unique_ptr<ObjectTool>(std::shared_ptr<ModelClass>, ViewController&)> create)
    {
        return registerFactoryFunction(
            mode, ModelClass::staticMetaObject.className(),
            [create = std::move(create)](std::shared_ptr<Model::Dom::Object> object, ViewController& controller) {
                return create(std::static_pointer_cast<ModelClass>(object), controller);
            });
    }

    template <class Tool, class ModelClass> bool registerTool(ToolMode mode)
    {
        return registerTool<Tool, ModelClass>(
            mode, [](std::shared_ptr<ModelClass> object, ViewController& controller) -> std::unique_ptr<ObjectTool> {
                return std::make_unique<Tool>(object, controller);
            });
    }

private:
    using Functions = std::map<const char*, FactoryFunction, std::less<const char*>>;

    Functions& functionsOf(ToolMode mode) { return m_functions[mode == Selection ? 1 : 0]; }

    std::array<Functions, 2> m_functions;
};

} // namespace ViewPanes
