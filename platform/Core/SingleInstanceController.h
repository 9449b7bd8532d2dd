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
//       there are none) with the folder this process was started in: this process should end;
//   2 - neither was possible; getFailure() tells why.
// The channel is a local socket named after the application name, in a folder only the user can reach. Every
// process of the user looks for that folder in the same order, so that they meet: $XDG_RUNTIME_DIR (ignored where it
// is a relative path, as the XDG base directory rules ask); else the fixed folder vek-instances-<uid> in the temporary
// folder; else the folder "Instances" of the user's cache folder. A folder that another user owns or may enter, a link,
// or one whose socket path would be too long is passed over with a warning, and getPassedOver() tells which and why.
// When none serves, the process becomes master over a fresh private folder of the temporary folder, which later
// instances cannot find.
//
// The folder is the user's alone, but another user may have planted entries in it while it was open: a link or
// another user's file at the lock's name is removed (a lock is taken only of the user's own file), and a listener
// at the channel's name that runs as another user is no master: it is never sent the arguments, which may carry a
// password.
//
// A relative file name among the arguments means the file in the folder where it was typed, which the master
// cannot know: the sender hands over its working folder, and the master's reader of the arguments places such names
// in it.
//
// The master acts on a message only once the sender confirmed that it still waited for the answer: a sender that
// gave up (the master was busy or stopped) has told its user so, and its request is dropped. Connections of other
// users are refused.
//
// The instance is created by start() and published in the objects pool as "Core::SingleInstanceController".
// Threads: GUI thread only.
class CORE_EXPORT SingleInstanceController : public QObject
{
    Q_OBJECT

public:
    // Why start() returned 2.
    enum class Failure
    {
        None,
        // No folder for the channel could be made, or the channel could not be opened in it.
        NoChannel,
        // A master runs but did not answer within the wait (busy or stopped).
        NoAnswer,
        // The arguments are longer than a message may be.
        ArgumentsTooLong,
    };

    // A folder that start() tried for the channel and did not use, and why.
    struct CORE_EXPORT PassedOver
    {
        enum class Reason
        {
            // No runtime folder is named (XDG_RUNTIME_DIR); folder is empty.
            NotSet,
            // The runtime folder is named by a relative path, which names no folder of its own: folder holds it.
            NotAbsolute,
            // The folder, or the one that was to hold it, does not exist.
            Missing,
            // Other users may reach it: mode holds its permission bits.
            OpenToOthers,
            // A folder the program makes for itself was found with another mode than 0700 (mode).
            WrongMode,
            // The channel's path in it is longer than the system takes.
            PathTooLong,
            // Not the user's to use, as PathProvider::Refusal has it: error is ELOOP for a link, EPERM for another
            // user's folder, ENOTDIR for no folder, or the system's error; folder names the one refused.
            Refused,
            // The channel could not be locked or opened in it.
            NotOpened,
        };
        QString folder;
        Reason reason = Reason::Refused;
        int error = 0;
        int mode = 0;

        // In English, for the log.
        QString describe() const;
        // In the user's language.
        QString describeForUser() const;
    };

    // One request of a later instance.
    struct Message
    {
        QStringList arguments;
        // The sender's working folder, absolute; empty when the sender could not tell it (its folder was removed).
        QString folder;
    };

    static int start();
    // Closes the channel, so that a new process can become the master.
    static void stop();
    // The cause of the last start() that returned 2; None after any other result.
    static Failure getFailure();
    // The folders that the last start() tried and passed over, in the order tried.
    static QList<PassedOver> getPassedOver();

    ~SingleInstanceController() override;

    bool isMasterProcess() const;
    // The requests received so far, oldest first; the list is emptied.
    QList<Message> takeMessages();

signals:
    void messageReceived();

private:
    SingleInstanceController();

    static SingleInstanceController& instance();
    int startImpl();
    void stopImpl();
    void onNewConnection();
    void readMessage(QLocalSocket* socket);
    void onDisconnected(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    // The fresh folder of a master that found no shared one; removed when the channel closes.
    QString m_ownFolder;
    Failure m_failure = Failure::None;
    QList<PassedOver> m_passedOver;
    QList<Message> m_messages;
};

} // namespace Core
