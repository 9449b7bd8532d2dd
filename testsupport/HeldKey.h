#pragma once

#include "testsupport/SmokeRun.h"

#include <QString>

namespace TestSupport {

// A key held down through XTEST (SmokeRun::keyDown) from construction until letGo or destruction, whichever way the
// test ends, so that no later case starts with the key still down. Threads: the SmokeRun's.
class HeldKey
{
public:
    HeldKey(SmokeRun& run, const QString& key) : m_run(run), m_key(key), m_down(run.keyDown(key)) {}
    ~HeldKey() { letGo(); }

    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    // False when the tool failed to press it.
    bool isDown() const { return m_down; }
    // Releases the key; false when the tool failed. Once only: later calls do nothing.
    bool letGo()
    {
        if (!m_down)
            return true;
        m_down = false;
        return m_run.keyUp(m_key);
    }

private:
    SmokeRun& m_run;
    QString m_key;
    bool m_down;
};

} // namespace TestSupport
