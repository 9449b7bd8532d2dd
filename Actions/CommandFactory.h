#pragma once

#include "Actions/Commands/Command.h"
#include "ActionsExport.h"
#include "Model/Item.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <utility>

namespace Actions {

// Creates commands of a requested kind (a command class such as Commands::DeleteCommand) for document items
// without knowing their concrete class: the actions module registers, per pair of command kind and model class,
// the function that makes the concrete command ("Actions::CommandFactory" in the objects pool).
//
// The model class half of a key is the class-name pointer of the class's meta-object, compared by address: a
// class matches itself only, never a copy of its name. No lookup walks the class hierarchy; at most the item's own
// class and then the declared class are tried.
//
// A missing registration asked for with required true is a broken invariant: fatal log, then abort.
//
// Threads: GUI thread only; all registrations happen before the first lookup.
class ACTIONS_EXPORT CommandFactory : public QObject
{
    Q_OBJECT

public:
    class Factory
    {
    public:
        virtual ~Factory() = default;
    };

    template <class CommandClass> class FactoryImpl final : public Factory
    {
    public:
        using Function = std::function<CommandClass*(std::shared_ptr<Model::Item>, Commands::Command*)>;
        explicit FactoryImpl(Function function) : m_function(std::move(function)) {}
        CommandClass* create(std::shared_ptr<Model::Item> item, Commands::Command* parent) const
        {
            return m_function(std::move(item), parent);
        }

    private:
        Function m_function;
    };

    explicit CommandFactory(QObject* parent = nullptr);
    ~CommandFactory() override;

    // The command kind as it appears in keys and log lines: the run-time type name of the class.
    template <class CommandClass> static QString commandKind()
    {
        return QString::fromLatin1(typeid(CommandClass).name());
    }

    // Stores the function under (kind, ObjectClass), replacing an earlier one; an empty function is refused.
    template <class CommandClass, class ObjectClass>
    bool registerCommand(typename FactoryImpl<CommandClass>::Function function)
    {
        const QString kind = commandKind<CommandClass>();
        if (!function) {
            warnEmptyFunction(kind);
            return false;
        }
        return store(kind, ObjectClass::staticMetaObject.className(),
                     std::make_unique<FactoryImpl<CommandClass>>(std::move(function)));
    }

    // Registers construction of ConcreteClass from the item, cast without a run-time test to ObjectClass (the key
    // guarantees the class), and the parent.
    template <class CommandClass, class ObjectClass, class ConcreteClass> bool registerCommand()
    {
        return registerCommand<CommandClass, ObjectClass>(
            [](std::shared_ptr<Model::Item> item, Commands::Command* parent) -> CommandClass* {
                return new ConcreteClass(std::static_pointer_cast<ObjectClass>(std::move(item)), parent);
            });
    }

    // Tries the item's own class first (unless declaredClassOnly), silently, then ObjectClass.
    template <class CommandClass, class ObjectClass>
    CommandClass* createCommand(std::shared_ptr<Model::Item> item, Commands::Command* parent, bool declaredClassOnly,
                                bool required) const
    {
        if (!declaredClassOnly && item) {
            if (CommandClass* command = createCommand<CommandClass>(item, parent, false))
                return command;
        }
        return createCommandImpl<CommandClass>(std::move(item), parent, ObjectClass::staticMetaObject.className(),
                                               required);
    }

    // By the item's own class only.
    template <class CommandClass>
    CommandClass* createCommand(std::shared_ptr<Model::Item> item, Commands::Command* parent, bool required) const
    {
        const char* className = item ? item->getClassName() : nullptr;
        return createCommandImpl<CommandClass>(std::move(item), parent, className, required);
    }

    // A null item is refused with a warning whatever required says.
    template <class CommandClass>
    CommandClass* createCommandImpl(std::shared_ptr<Model::Item> item, Commands::Command* parent,
                                    const char* objectClassName, bool required) const
    {
        const QString kind = commandKind<CommandClass>();
        if (!item) {
            warnNullObject(kind);
            return nullptr;
        }
        const Factory* factory = find(kind, objectClassName);
        if (!factory) {
            if (required)
                abortMissingFactory(kind, objectClassName);
            return nullptr;
        }
        // Only registerCommand<CommandClass, …> stores under this kind.
        return static_cast<const FactoryImpl<CommandClass>*>(factory)->create(std::move(item), parent);
    }

    // The item's own class (when the item is not null), then ObjectClass.
    template <class CommandClass, class ObjectClass> bool isRegistered(const std::shared_ptr<Model::Item>& item) const
    {
        const QString kind = commandKind<CommandClass>();
        if (item && find(kind, item->getClassName()))
            return true;
        return find(kind, ObjectClass::staticMetaObject.className()) != nullptr;
    }

    // The item's own class only; false for a null item.
    template <class CommandClass> bool isRegistered(const std::shared_ptr<Model::Item>& item) const
    {
        return item && find(commandKind<CommandClass>(), item->getClassName()) != nullptr;
    }

private:
    using Key = std::pair<QString, const char*>;
    struct KeyLess
    {
        bool operator()(const Key& left, const Key& right) const;
    };

    bool store(const QString& kind, const char* className, std::unique_ptr<Factory> factory);
    const Factory* find(const QString& kind, const char* className) const;
    static void warnEmptyFunction(const QString& kind);
    static void warnNullObject(const QString& kind);
    [[noreturn]] static void abortMissingFactory(const QString& kind, const char* className);

    std::map<Key, std::unique_ptr<Factory>, KeyLess> m_factories;
};

} // namespace Actions
