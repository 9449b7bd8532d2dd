#pragma once

#include "Saving/ISaver.h"
#include "Saving/Saver.h"

#include "Core/ObjectsPool.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace ShellUiTest {

// The saving module's saver, published under "Saving::ISaver" while it lives (the flavour must not add the module),
// with seams that hold its saves up. A test failing half-way may leave the shell's thread inside a save: the class
// that holds the saves up lets them go and then calls endSaves() in its destructor, which waits for them, so that no
// save runs on in a saver that is half gone. Threads: build and destroy it on the GUI thread; its saves run on the
// shell's background thread.
class PublishedSaver : public Saving::Saver
{
public:
    PublishedSaver()
    {
        EXPECT_TRUE(
            Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(static_cast<Saving::ISaver*>(this), this),
                                                 QStringLiteral("Saving::ISaver"), false));
    }
    ~PublishedSaver() override { Core::ObjectsPool::getInstance().erase(this); }

    using Saving::Saver::save;
    bool save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
              Replacing replacing) override
    {
        ++m_running;
        const bool saved = Saving::Saver::save(path, document, std::move(progress), replacing);
        --m_running;
        return saved;
    }

protected:
    // Unpublishes the saver and waits for the saves still running, which must have been let go.
    void endSaves()
    {
        Core::ObjectsPool::getInstance().erase(this);
        while (m_running.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    std::atomic<int> m_running{0};
};

// Another program holds every planning's lock until release(): each try of the lock finds it held, so a save waits as
// it does for another program's save.
class HeldPlanningSaver : public PublishedSaver
{
public:
    ~HeldPlanningSaver() override
    {
        release();
        endSaves();
    }

    void release() { m_held = false; }

protected:
    // Longer than any test waits: the wait ends by a cancel or a release.
    std::chrono::milliseconds lockPatience() const override { return std::chrono::minutes(10); }
    int lockFile(int descriptor) const override
    {
        return m_held.load() ? EWOULDBLOCK : Saving::Saver::lockFile(descriptor);
    }

private:
    std::atomic<bool> m_held{true};
};

// Stops before the finished copy takes the planning's place until release(): the document is locked and read, and
// nothing is in the file yet.
class PausedSaver : public PublishedSaver
{
public:
    ~PausedSaver() override
    {
        release();
        endSaves();
    }

    bool isPaused() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paused;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

protected:
    bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, Replacement replacement,
                            const Utilities::RenameFunction& exchange, QString& error) const override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_paused = true;
            m_changed.wait(lock, [this] { return m_released; });
        }
        return Saver::replaceProjectFile(temporaryPath, targetPath, replacement, exchange, error);
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_paused = false;
    bool m_released = false;
};

} // namespace ShellUiTest
