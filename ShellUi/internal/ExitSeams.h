#pragma once

#include "ShellUiExport.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ShellUi::Internal {

// What the main controller needs of the desktop's commit-data manager; a QSessionManager cannot be built
// outside a session, so tests hand in their own.
class CommitDataManager
{
public:
    virtual ~CommitDataManager() = default;
    virtual bool allowsInteraction() = 0;
    virtual void cancel() = 0;
    virtual void release() = 0;
};

// Starts the program as a detached process; true when it started.
using ProcessLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;
// Ends the event loop.
using QuitHook = std::function<void()>;

// Seams of the test process, used nowhere else: an empty function restores Core::ProcessArguments::startDetached and
// QCoreApplication::quit.
SHELLUI_EXPORT void setProcessLauncher(ProcessLauncher launcher);
SHELLUI_EXPORT void setQuitHook(QuitHook hook);

} // namespace ShellUi::Internal
