#pragma once

#include "CoreExport.h"

#include <functional>
#include <mutex>
#include <vector>

namespace Core {

// Registrations that a library declares at static initialisation (message dialogs, command-line options) and
// that take effect while its module object lives: the module's constructor calls initialize(true), its
// destructor uninitialize().
//
// The initializer counts its users: only the first initialize runs the init functions and only the matching
// last uninitialize runs the uninit functions, so two objects of one module class (for example while a flavour
// is replaced) do not undo each other's registrations.
//
// Threads: any thread; the functions run on the calling thread, outside the initializer's lock.
class CORE_EXPORT Initializer
{
public:
    using InitFunction = std::function<bool()>;
    using UninitFunction = std::function<void()>;

    Initializer(const Initializer&) = delete;
    Initializer& operator=(const Initializer&) = delete;
    virtual ~Initializer();

    // Adds a pair. When the initializer is already initialized, the init function runs at once.
    void add(InitFunction init, UninitFunction uninit);

    // Runs the init functions in the order they were added. With continueOnFailure false it stops at the first
    // init that returns false. Returns whether every init that ran succeeded (for a later user: the first user's
    // result).
    bool initialize(bool continueOnFailure);

    // Runs, in the reverse order, the uninit functions of the pairs whose init succeeded.
    void uninitialize();

    bool isInitialized() const;

protected:
    Initializer();

private:
    struct Entry
    {
        InitFunction init;
        UninitFunction uninit;
        bool initialized = false;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    int m_users = 0;
    bool m_result = true;
};

namespace Private {

template <class T> class InitializerImpl final : public Initializer
{
};

} // namespace Private

// The one initializer of class T, created on first use, so it may be used from static initialisers of any
// library. Each library that instantiates it for its own module class has its own.
template <class T> Initializer& getInitializer()
{
    static Private::InitializerImpl<T> instance;
    return instance;
}

} // namespace Core
