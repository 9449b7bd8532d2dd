#pragma once

#include "CoreExport.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Core {

// The process-wide registry of services. Modules publish their services under the class name of the service's
// meta-object ("Ordering::OrdersManager") and find one another's services there.
//
// - A look-up with required true expects the service: when it is missing, that is a broken invariant: the pool
//   logs at fatal level and aborts the process, so the result never needs a null test. With required false a
//   missing service gives null.
// - add's owned flag hands the object to the pool: erase then destroys it. An unowned object is only taken out.
// - An object destroyed elsewhere leaves the pool by itself.
// - An entry may carry an interface pointer beside its QObject (the pair form), for services whose interface is
//   not a QObject ("Saving::ISaver"); add(QObject*) stores the object itself as that pointer.
//
// Threads: every operation may be called from any thread; an owned object is destroyed by erase on the calling
// thread, so erase it on its own thread (normally the GUI thread).
class CORE_EXPORT ObjectsPool
{
public:
    using Entry = std::pair<void*, QObject*>;

    static ObjectsPool& getInstance();

    ObjectsPool(const ObjectsPool&) = delete;
    ObjectsPool& operator=(const ObjectsPool&) = delete;

    // The QObject published under the name, or null.
    QObject* find(const QString& name, bool required) const;
    // The whole entry published under the name, or {null, null}.
    Entry findEntry(const QString& name, bool required) const;

    // Publishes the object under the name. Returns false, and leaves the object to the caller, when the object
    // is null, the name empty or already taken.
    bool add(QObject* object, const QString& name, bool owned);
    bool add(const Entry& entry, const QString& name, bool owned);

    // Takes every entry of the object out of the pool and destroys the object when an entry owned it. Null and
    // unknown objects are ignored.
    void erase(QObject* object);

    // The T published under T's class name, or null. A published object of another class counts as missing.
    template <class T> T* find(bool required) const
    {
        T* object = qobject_cast<T*>(find(QString::fromLatin1(T::staticMetaObject.className()), required));
        if (!object && required)
            abortOnWrongClass(T::staticMetaObject.className());
        return object;
    }

    // create<T>(constructor arguments..., owned): the T published under T's class name; when there is none, a
    // T built from the arguments and published with the owned flag. Null when the pool refused the new object
    // (it is destroyed then).
    template <class T, class... Arguments> T* create(Arguments&&... arguments)
    {
        static_assert(sizeof...(Arguments) >= 1, "the last argument of create is the owned flag");
        auto all = std::forward_as_tuple(std::forward<Arguments>(arguments)...);
        return createFrom<T>(all, std::make_index_sequence<sizeof...(Arguments) - 1>());
    }

private:
    ObjectsPool();
    ~ObjectsPool();

    template <class T, class Tuple, std::size_t... Index>
    T* createFrom(Tuple& i_arguments, std::index_sequence<Index...>)
    {
        const bool owned = std::get<std::tuple_size_v<Tuple> - 1>(i_arguments);
        if (T* existing = find<T>(false))
            return existing;
        T* object = new T(std::forward<std::tuple_element_t<Index, Tuple>>(std::get<Index>(i_arguments))...);
        if (!add(object, QString::fromLatin1(T::staticMetaObject.className()), owned)) {
            delete object;
            return nullptr;
        }
        return object;
    }

    [[noreturn]] static void abortOnWrongClass(const char* className);
    void forget(QObject* object);

    struct Record
    {
        Entry entry;
        bool owned = false;
        QMetaObject::Connection destroyed;
    };

    mutable std::mutex m_mutex;
    std::map<QString, Record> m_records;
};

} // namespace Core
