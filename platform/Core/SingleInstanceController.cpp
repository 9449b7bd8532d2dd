#include "Core/SingleInstanceController.h"

#include "Core/FileNameCodec.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/ProcessArguments.h"

#include "Logger/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Core {

namespace {

// The second version of the exchange: message, answer, then the sender's confirmation that it still waits.
const QByteArray magic = QByteArrayLiteral("VSI2");
const int header_size = 8;
const quint32 max_payload = 1024 * 1024;
const char ack = 'K';
const char confirmation = 'C';
const int connect_timeout_ms = 1000;
const int answer_timeout_ms = 3000;
const int lock_timeout_ms = 5000;
const int connection_life_ms = 5000;
const char* const state_property = "vekInstanceState";
const char* const arguments_property = "vekInstanceArguments";

// Where the master stands with one connection.
enum class ConnectionState
{
    AwaitingMessage,
    AwaitingConfirmation,
    Done
};

enum class Forwarding
{
    NoMaster,
    Forwarded,
    NoAnswer,
    TooLong
};

QString channelName()
{
    QString name = QCoreApplication::applicationName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '_' && c != '.')
            c = '_';
    return name.isEmpty() ? QStringLiteral("application") : name;
}

QString socketPathIn(const QString& i_folder)
{
    return i_folder + '/' + channelName() + QStringLiteral(".socket");
}

// A socket path the system cannot take would fail every start in that folder.
bool holdsSocketPath(const QString& i_folder)
{
    sockaddr_un address{};
    return static_cast<std::size_t>(QFile::encodeName(socketPathIn(i_folder)).size()) < sizeof(address.sun_path);
}

// The runtime folder: a folder (no link) of this user that nobody else may write to.
bool isPrivateFolder(const QString& i_path)
{
    struct stat status
    {
    };
    if (lstat(QFile::encodeName(i_path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder the program makes for itself: this user's, mode 0700, not a link. One found in another state (made
// first by another user, or by anyone with other bits) is not used.
bool makeOwnFolder(const QString& i_path)
{
    const QByteArray path = QFile::encodeName(i_path);
    mkdir(path.constData(), 0700);
    struct stat status
    {
    };
    if (lstat(path.constData(), &status) != 0) {
        LOGGER_WARN("SingleInstanceController", "cannot make the folder " << i_path << ": " << std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() || (status.st_mode & 07777) != 0700) {
        LOGGER_WARN("SingleInstanceController",
                    "passed over " << i_path << ": not a folder of this user's with mode 0700.");
        return false;
    }
    return true;
}

// Qt gives no temporary folder when TMPDIR names one that does not exist; the system's is taken then.
QString temporaryFolder()
{
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? QStringLiteral("/tmp") : folder;
}

// The folder every process of the user finds the same, or empty.
QString sharedFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        if (isPrivateFolder(runtime) && holdsSocketPath(runtime))
            return runtime;
        LOGGER_WARN("SingleInstanceController",
                    "passed over the runtime folder " << runtime << ": not private, or its path is too long.");
    }
    const QString fixed = temporaryFolder() + QStringLiteral("/vek-instances-") + QString::number(getuid());
    if (makeOwnFolder(fixed) && holdsSocketPath(fixed))
        return fixed;
    // Made with the program's other folders, for the user alone from the organisation's folder down.
    const QString cache = PathProvider::getCacheDirectoryPath(QStringLiteral("Instances"));
    PathProvider::Refusal refusal;
    if (!PathProvider::makePrivateDirectory(cache, PathProvider::Narrowing::FoldersOnly, &refusal))
        LOGGER_WARN("SingleInstanceController", "passed over the cache folder: " << refusal.describe() << '.');
    else if (makeOwnFolder(cache) && holdsSocketPath(cache))
        return cache;
    return QString();
}

// A fresh folder of this process's own, or empty.
QString freshFolder()
{
    QByteArray pattern =
        QFile::encodeName(temporaryFolder() + QStringLiteral("/vek-instances-%1-XXXXXX").arg(getuid()));
    if (!mkdtemp(pattern.data())) {
        LOGGER_WARN("SingleInstanceController", "cannot make a private folder: " << std::strerror(errno));
        return QString();
    }
    const QString folder = QFile::decodeName(pattern);
    if (!holdsSocketPath(folder)) {
        rmdir(pattern.constData());
        return QString();
    }
    return folder;
}

bool peerIsThisUser(QLocalSocket* i_socket)
{
    struct ucred credentials
    {
    };
    socklen_t size = sizeof(credentials);
    if (getsockopt(static_cast<int>(i_socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

Forwarding forward(const QString& i_socketPath, const QStringList& i_arguments)
{
    QLocalSocket socket;
    socket.connectToServer(i_socketPath);
    if (!socket.waitForConnected(connect_timeout_ms))
        return Forwarding::NoMaster;
    QByteArray payload;
    for (const QString& argument : i_arguments)
        payload += FileNameCodec::encode(argument) + '\0';
    if (static_cast<quint32>(payload.size()) > max_payload)
        return Forwarding::TooLong;
    QByteArray message = magic;
    message.resize(header_size);
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), message.data() + magic.size());
    message += payload;

    socket.write(message);
    if (!socket.waitForBytesWritten(answer_timeout_ms) && socket.bytesToWrite() > 0)
        return Forwarding::NoAnswer;
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(answer_timeout_ms))
        return Forwarding::NoAnswer;
    if (socket.read(1) != QByteArray(1, ack))
        return Forwarding::NoAnswer;
    // Past this point the master carries the request out.
    socket.write(QByteArray(1, confirmation));
    if (!socket.waitForBytesWritten(answer_timeout_ms) && socket.bytesToWrite() > 0)
        return Forwarding::NoAnswer;
    socket.disconnectFromServer();
    return Forwarding::Forwarded;
}

ConnectionState stateOf(const QLocalSocket* i_socket)
{
    return static_cast<ConnectionState>(i_socket->property(state_property).toInt());
}

void setState(QLocalSocket* io_socket, ConnectionState i_state)
{
    io_socket->setProperty(state_property, static_cast<int>(i_state));
}

// Ends a connection; a request whose sender did not confirm it is dropped.
void closeConnection(QLocalSocket* io_socket)
{
    if (stateOf(io_socket) == ConnectionState::AwaitingConfirmation) {
        LOGGER_WARN("SingleInstanceController",
                    "dropped the arguments of another instance: it stopped waiting for the answer.");
    }
    setState(io_socket, ConnectionState::Done);
    io_socket->abort();
    io_socket->deleteLater();
}

} // namespace

SingleInstanceController::SingleInstanceController() = default;

SingleInstanceController::~SingleInstanceController() = default;

SingleInstanceController& SingleInstanceController::instance()
{
    static QPointer<SingleInstanceController> instance;
    if (!instance) {
        instance = new SingleInstanceController;
        instance->setParent(QCoreApplication::instance());
        ObjectsPool::getInstance().add(instance.data(), QString::fromLatin1(staticMetaObject.className()), false);
    }
    return *instance;
}

int SingleInstanceController::start()
{
    return instance().startImpl();
}

void SingleInstanceController::stop()
{
    instance().stopImpl();
}

SingleInstanceController::Failure SingleInstanceController::getFailure()
{
    return instance().m_failure;
}

int SingleInstanceController::startImpl()
{
    if (isMasterProcess())
        return 0;
    m_failure = Failure::None;

    QString folder = sharedFolder();
    const bool shared = !folder.isEmpty();
    if (!shared) {
        folder = freshFolder();
        if (folder.isEmpty()) {
            LOGGER_ERROR("SingleInstanceController", "no private folder for the instance channel.");
            m_failure = Failure::NoChannel;
            return 2;
        }
        LOGGER_WARN("SingleInstanceController",
                    "no shared folder for the instance channel: later instances will not find this one (" << folder
                                                                                                          << ").");
    }
    const QString base = folder + '/' + channelName();
    const QString socketPath = socketPathIn(folder);
    auto fail = [this, shared, &folder](Failure failure) {
        if (!shared)
            rmdir(QFile::encodeName(folder).constData());
        m_failure = failure;
        return 2;
    };

    // Two processes starting at once must not both become master.
    QLockFile lock(base + QStringLiteral(".lock"));
    if (!lock.tryLock(lock_timeout_ms)) {
        LOGGER_ERROR("SingleInstanceController", "cannot lock the instance channel.");
        // Held all along: another start waits for a master that does not answer.
        return fail(lock.error() == QLockFile::LockFailedError ? Failure::NoAnswer : Failure::NoChannel);
    }

    if (shared) {
        // A process started without arguments still tells the master that it was started: one blank argument.
        QStringList arguments = ProcessArguments::get().mid(1);
        if (arguments.isEmpty())
            arguments.append(QStringLiteral(" "));
        switch (forward(socketPath, arguments)) {
        case Forwarding::Forwarded:
            LOGGER_INFO("SingleInstanceController", "arguments handed to the running instance.");
            return 1;
        case Forwarding::NoAnswer:
            LOGGER_ERROR("SingleInstanceController", "the running instance did not answer.");
            return fail(Failure::NoAnswer);
        case Forwarding::TooLong:
            LOGGER_ERROR("SingleInstanceController", "arguments too long to forward.");
            return fail(Failure::ArgumentsTooLong);
        case Forwarding::NoMaster:
            break;
        }
    }

    // A channel left behind by a process that ended without closing it.
    QLocalServer::removeServer(socketPath);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        LOGGER_ERROR("SingleInstanceController", "cannot open the instance channel: " << server->errorString());
        delete server;
        lock.unlock();
        return fail(Failure::NoChannel);
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstanceController::onNewConnection);
    m_server = server;
    if (!shared)
        m_ownFolder = folder;
    LOGGER_INFO("SingleInstanceController", "this process is the master instance.");
    return 0;
}

void SingleInstanceController::stopImpl()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
    if (!m_ownFolder.isEmpty()) {
        rmdir(QFile::encodeName(m_ownFolder).constData());
        m_ownFolder.clear();
    }
    LOGGER_INFO("SingleInstanceController", "instance channel closed.");
}

bool SingleInstanceController::isMasterProcess() const
{
    return m_server && m_server->isListening();
}

QList<QStringList> SingleInstanceController::takeMessages()
{
    QList<QStringList> messages;
    messages.swap(m_messages);
    return messages;
}

void SingleInstanceController::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            LOGGER_WARN("SingleInstanceController", "connection of another user refused.");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        setState(socket, ConnectionState::AwaitingMessage);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // A peer that never completes its message, or never confirms, is dropped.
        QTimer::singleShot(connection_life_ms, socket, [socket] { closeConnection(socket); });
    }
}

void SingleInstanceController::readMessage(QLocalSocket* socket)
{
    auto refuse = [socket] {
        LOGGER_WARN("SingleInstanceController", "malformed message refused.");
        setState(socket, ConnectionState::Done);
        closeConnection(socket);
    };
    if (stateOf(socket) == ConnectionState::AwaitingMessage) {
        if (socket->bytesAvailable() < header_size)
            return;
        const QByteArray header = socket->peek(header_size);
        const quint32 size = qFromBigEndian<quint32>(header.constData() + magic.size());
        if (!header.startsWith(magic) || size > max_payload) {
            refuse();
            return;
        }
        if (socket->bytesAvailable() < header_size + static_cast<qint64>(size))
            return;
        socket->read(header_size);
        const QByteArray payload = socket->read(size);
        if (!payload.isEmpty() && !payload.endsWith('\0')) {
            refuse();
            return;
        }
        QStringList arguments;
        for (const QByteArray& argument : payload.split('\0').mid(0, payload.count('\0')))
            arguments.append(FileNameCodec::decode(argument));
        socket->setProperty(arguments_property, arguments);
        setState(socket, ConnectionState::AwaitingConfirmation);
        socket->write(QByteArray(1, ack));
        socket->flush();
    }
    if (stateOf(socket) != ConnectionState::AwaitingConfirmation || socket->bytesAvailable() < 1)
        return;
    if (socket->read(1) != QByteArray(1, confirmation)) {
        refuse();
        return;
    }
    setState(socket, ConnectionState::Done);
    m_messages.append(socket->property(arguments_property).toStringList());
    LOGGER_INFO("SingleInstanceController", "received the arguments of another instance.");
    emit messageReceived();
}

void SingleInstanceController::onDisconnected(QLocalSocket* socket)
{
    // Data that came with the end of the connection is still to be read.
    if (socket->bytesAvailable() > 0)
        readMessage(socket);
    closeConnection(socket);
}

} // namespace Core
