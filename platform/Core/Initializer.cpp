/*
 * Runs paired init and uninit functions for a counted set of users. One mutex guards the pairs,
 * the user count and the stored result, but it is open while a registered function runs, so that
 * the function may call the same initializer without a deadlock. Pairs are therefore reached by
 * index, which stays valid when the list grows meanwhile.
 */
#include "Core/Initializer.h"

#include "Logger/Log.h"

namespace Core {

Initializer::Initializer() = default;

Initializer::~Initializer() = default;

void Initializer::add(InitFunction init, UninitFunction uninit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_entries.push_back({std::move(init), std::move(uninit), false});
    if (m_users == 0)
        return;
    const std::size_t index = m_entries.size() - 1;
    // Copied, because an add on another thread may move the vector's elements once the lock is
    // open.
    InitFunction function = m_entries[index].init;
    lock.unlock();
    const bool ok = !function || function();
    lock.lock();
    if (index < m_entries.size())
        m_entries[index].initialized = ok;
}

bool Initializer::initialize(bool continueOnFailure)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_users++ > 0)
        return m_result;

    // Pairs added while this runs see the initializer in use and run their own init.
    const std::size_t count = m_entries.size();
    bool result = true;
    for (std::size_t index = 0; index < count; ++index) {
        InitFunction function = m_entries[index].init;
        lock.unlock();
        // An empty init counts as success, so the pair's uninit still runs at the end.
        const bool ok = !function || function();
        lock.lock();
        m_entries[index].initialized = ok;
        if (!ok) {
            result = false;
            LOGGER_WARN("Initializer", "an init function failed.");
            if (!continueOnFailure)
                break;
        }
    }
    // A failed run still counts as a user: uninitialize is needed to undo the pairs that
    // succeeded.
    m_result = result;
    return result;
}

void Initializer::uninitialize()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_users == 0) {
        LOGGER_WARN("Initializer", "uninitialize without initialize ignored.");
        return;
    }
    if (--m_users > 0)
        return;

    for (std::size_t index = m_entries.size(); index-- > 0;) {
        if (!m_entries[index].initialized)
            continue;
        // Cleared before the lock opens, so that the pair is not undone twice.
        m_entries[index].initialized = false;
        UninitFunction function = m_entries[index].uninit;
        lock.unlock();
        if (function)
            function();
        lock.lock();
    }
}

bool Initializer::isInitialized() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_users > 0;
}

} // namespace Core
