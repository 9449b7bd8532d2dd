#pragma once

#include "Core/Flavour.h"

// A run without modules that prepares the user's installation: usage logging on, the language of the system,
// and the program quits as soon as loading completes.
// Threads: the GUI thread.
class Configurator : public Core::Flavour
{
    Q_OBJECT

public:
    Configurator() = default;

    // Whatever the flag; the base is not called.
    void onStart(bool modulesStarted) override;
};
