#pragma once

#include "Saving/ISaver.h"
#include "Saving/Saver.h"

#include "Core/ObjectsPool.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace ShellUiTest {

// The saving module's saver, published under "Saving::ISaver" while it lives (the flavour must not add the module),
// where another program holds every planning's lock until release(): each try of the lock finds it held, so a save
// waits as it does for another program's save. Its end releases the lock and waits for a save still running, so that a
// test failing half-way does not leave the shell's thread inside a saver that is gone. Threads: build, release and
// destroy it on the GUI thread; its saves run on the shell's background thread.
class HeldPlanningSaver : public Saving::Saver
{
public:
    HeldPlanningSaver()
    {
        EXPECT_TRUE(
            Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(static_cast<Saving::ISaver*>(this), this),
                                                 QStringLiteral("Saving::ISaver"), false));
    }
    ~HeldPlanningSaver() override
    {
        Core::ObjectsPool::getInstance().erase(this);
        release();
        while (m_running.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void release() { m_held = false; }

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
    // Longer than any test waits: the wait ends by a cancel or a release.
    std::chrono::milliseconds lockPatience() const override { return std::chrono::minutes(10); }
    int lockFile(int descriptor) const override
    {
        return m_held.load() ? EWOULDBLOCK : Saving::Saver::lockFile(descriptor);
    }

private:
    std::atomic<bool> m_held{true};
    std::atomic<int> m_running{0};
};

} // namespace ShellUiTest
