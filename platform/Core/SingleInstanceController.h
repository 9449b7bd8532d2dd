#pragma once

#include "CoreExport.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace Core {

// Makes one process per user the master of the application. start() is called once at start-up:
//   0 - this process is the master: it listens for later instances;
//   1 - a master runs and took this process's arguments (without the program path; one blank argument " " when
//       there are none): this process should end;
//   2 - neither was possible (no private folder for the channel, the master did not answer, ...).
// The channel is a local socket in a folder only the user can reach ($XDG_RUNTIME_DIR, or a folder of the
// user's own in the temporary folder; a folder others may write to is refused), named after the application
// name; connections of other users are refused. The master collects the argument lists of later instances and
// emits messageReceived for each.
//
// The instance is created by start() and published in the objects pool as "Core::SingleInstanceController".
// Threads: GUI thread only.
class CORE_EXPORT SingleInstanceController : public QObject
{
    Q_OBJECT

public:
    static int start();
    // Closes the channel, so that a new process can become the master.
    static void stop();

    ~SingleInstanceController() override;

    bool isMasterProcess() const;
    // The argument lists received so far, oldest first; the list is emptied.
    QList<QStringList> takeMessages();

signals:
    void messageReceived();

private:
    SingleInstanceController();

    static SingleInstanceController& instance();
    int startImpl();
    void stopImpl();
    void onNewConnection();
    void readMessage(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    QList<QStringList> m_messages;
};

} // namespace Core
