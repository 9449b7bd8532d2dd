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
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Core {

namespace {

// The third version of the exchange: message (the sender's working folder, then its arguments), answer, then the
// sender's confirmation that it still waits. A master of an earlier version refuses it rather than reading the
// folder as an argument.
const QByteArray magic = QByteArrayLiteral("VSI3");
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
const char* const folder_property = "vekInstanceFolder";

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

using PassedOver = SingleInstanceController::PassedOver;

PassedOver passedOver(PassedOver::Reason i_reason, const QString& i_folder, int i_error = 0, int i_mode = 0)
{
    PassedOver passed;
    passed.folder = i_folder;
    passed.reason = i_reason;
    passed.error = i_error;
    passed.mode = i_mode;
    return passed;
}

// Why a folder that lstat or mkdir failed on cannot serve: a missing one names the folder that is missing.
PassedOver passedOverForError(const QString& i_folder, int i_error, bool i_toBeMade)
{
    if (i_error == ENOENT)
        return passedOver(PassedOver::Reason::Missing, i_toBeMade ? QFileInfo(i_folder).path() : i_folder);
    // mkdir's ENOTDIR: something above the folder is no folder.
    if (i_error == ENOTDIR && i_toBeMade)
        return passedOver(PassedOver::Reason::Refused, QFileInfo(i_folder).path(), ENOTDIR);
    return passedOver(PassedOver::Reason::Refused, i_folder, i_error);
}

// The reason an existing entry cannot be the channel's folder, or none. A folder the program makes for itself must
// be 0700; the user's runtime folder only closed to others' writes.
std::optional<PassedOver> unusableFolder(const QString& i_path, const struct stat& i_status, bool i_ownFolder)
{
    const int mode = static_cast<int>(i_status.st_mode & 07777);
    // A link is never the channel's folder; it is said to be another user's only where it is.
    if (S_ISLNK(i_status.st_mode))
        return passedOver(PassedOver::Reason::Refused, i_path, i_status.st_uid == getuid() ? ENOTDIR : ELOOP);
    if (!S_ISDIR(i_status.st_mode))
        return passedOver(PassedOver::Reason::Refused, i_path, ENOTDIR);
    if (i_status.st_uid != getuid())
        return passedOver(PassedOver::Reason::Refused, i_path, EPERM);
    if (i_ownFolder ? (mode & 077) != 0 : (mode & (S_IWGRP | S_IWOTH)) != 0)
        return passedOver(PassedOver::Reason::OpenToOthers, i_path, 0, mode);
    if (i_ownFolder && mode != 0700)
        return passedOver(PassedOver::Reason::WrongMode, i_path, 0, mode);
    if (!holdsSocketPath(i_path))
        return passedOver(PassedOver::Reason::PathTooLong, i_path);
    return std::nullopt;
}

// The runtime folder: a folder (no link) of this user that nobody else may write to.
std::optional<PassedOver> unusableRuntimeFolder(const QString& i_path)
{
    struct stat status
    {
    };
    if (lstat(QFile::encodeName(i_path).constData(), &status) != 0)
        return passedOverForError(i_path, errno, false);
    return unusableFolder(i_path, status, false);
}

// A folder the program makes for itself: this user's, mode 0700, not a link. One found in another state (made
// first by another user, or by anyone with other bits) is not used.
std::optional<PassedOver> unusableOwnFolder(const QString& i_path)
{
    const QByteArray path = QFile::encodeName(i_path);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return passedOverForError(i_path, errno, true);
    struct stat status
    {
    };
    if (lstat(path.constData(), &status) != 0)
        return passedOverForError(i_path, errno, true);
    return unusableFolder(i_path, status, true);
}

// Qt gives no temporary folder when TMPDIR names one that does not exist; the system's is taken then.
QString temporaryFolder()
{
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? QStringLiteral("/tmp") : folder;
}

void passOver(QList<PassedOver>& io_passedOver, const PassedOver& i_passed)
{
    // Many sessions name no runtime folder: no cause for a warning.
    if (i_passed.reason == PassedOver::Reason::NotSet)
        LOGGER_INFO("SingleInstanceController",
                    "passed over a folder for the instance channel: " << i_passed.describe() << '.');
    else
        LOGGER_WARN("SingleInstanceController",
                    "passed over a folder for the instance channel: " << i_passed.describe() << '.');
    io_passedOver.append(i_passed);
}

// The folder every process of the user finds the same, or empty.
QString sharedFolder(QList<PassedOver>& io_passedOver)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        passOver(io_passedOver, passedOver(PassedOver::Reason::NotSet, QString()));
    // Not QDir's test, which takes a resource path (":/name") for an absolute one.
    else if (!runtime.startsWith(QLatin1Char('/')))
        passOver(io_passedOver, passedOver(PassedOver::Reason::NotAbsolute, runtime));
    else if (const std::optional<PassedOver> unusable = unusableRuntimeFolder(runtime))
        passOver(io_passedOver, *unusable);
    else
        return runtime;
    const QString fixed = temporaryFolder() + QStringLiteral("/vek-instances-") + QString::number(getuid());
    if (const std::optional<PassedOver> unusable = unusableOwnFolder(fixed))
        passOver(io_passedOver, *unusable);
    else
        return fixed;
    // Made with the program's other folders, for the user alone from the organisation's folder down.
    const QString cache = PathProvider::getCacheDirectoryPath(QStringLiteral("Instances"));
    PathProvider::Refusal refusal;
    if (!PathProvider::makePrivateDirectory(cache, PathProvider::Narrowing::FoldersOnly, &refusal))
        passOver(io_passedOver, passedOver(PassedOver::Reason::Refused, refusal.folder, refusal.error));
    else if (const std::optional<PassedOver> unusable = unusableOwnFolder(cache))
        passOver(io_passedOver, *unusable);
    else
        return cache;
    return QString();
}

// A fresh folder of this process's own, or empty.
QString freshFolder(QList<PassedOver>& io_passedOver)
{
    const QString temporary = temporaryFolder();
    QByteArray pattern = QFile::encodeName(temporary + QStringLiteral("/vek-instances-%1-XXXXXX").arg(getuid()));
    if (!mkdtemp(pattern.data())) {
        passOver(io_passedOver, passedOverForError(QFile::decodeName(pattern), errno, true));
        return QString();
    }
    const QString folder = QFile::decodeName(pattern);
    if (!holdsSocketPath(folder)) {
        rmdir(pattern.constData());
        passOver(io_passedOver, passedOver(PassedOver::Reason::PathTooLong, temporary));
        return QString();
    }
    return folder;
}

// The folder is the user's alone now, but another user may have planted a link or a file of theirs at the lock's
// name while it was open: the lock would follow the link, or wait for the other's file for ever. Such an entry is
// removed; false when one stays.
bool clearPlantedLock(const QString& i_path)
{
    const QByteArray path = QFile::encodeName(i_path);
    struct stat status
    {
    };
    if (lstat(path.constData(), &status) != 0 || (!S_ISLNK(status.st_mode) && status.st_uid == getuid()))
        return true;
    const char* const what = S_ISLNK(status.st_mode) ? "a symbolic link" : "another user's entry";
    if (unlink(path.constData()) != 0) {
        LOGGER_ERROR("SingleInstanceController",
                     "cannot remove " << what << " at the lock's name " << i_path << ": " << std::strerror(errno));
        return false;
    }
    LOGGER_WARN("SingleInstanceController", "removed " << what << " at the lock's name " << i_path << '.');
    return true;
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

Forwarding forward(const QString& i_socketPath, const QString& i_folder, const QStringList& i_arguments)
{
    QLocalSocket socket;
    socket.connectToServer(i_socketPath);
    if (!socket.waitForConnected(connect_timeout_ms))
        return Forwarding::NoMaster;
    // Planted at the channel's name while the folder was open: the arguments may carry a password.
    if (!peerIsThisUser(&socket)) {
        LOGGER_WARN("SingleInstanceController",
                    "a listener of another user at " << i_socketPath << " was not sent the arguments.");
        return Forwarding::NoMaster;
    }
    QByteArray payload = FileNameCodec::encode(i_folder) + '\0';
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

QList<SingleInstanceController::PassedOver> SingleInstanceController::getPassedOver()
{
    return instance().m_passedOver;
}

QString SingleInstanceController::PassedOver::describe() const
{
    const QString shown = QStringLiteral("'%1'").arg(folder);
    switch (reason) {
    case Reason::NotSet:
        return QStringLiteral("no runtime folder is set");
    case Reason::NotAbsolute:
        return QStringLiteral("the runtime folder %1 is not an absolute path").arg(shown);
    case Reason::Missing:
        return shown + QStringLiteral(" does not exist");
    case Reason::OpenToOthers:
        return shown + QStringLiteral(" is open to others (mode %1)").arg(mode, 4, 8, QLatin1Char('0'));
    case Reason::WrongMode:
        return shown + QStringLiteral(" has the mode %1, not 0700").arg(mode, 4, 8, QLatin1Char('0'));
    case Reason::PathTooLong:
        return QStringLiteral("the channel's path in %1 is longer than the system takes").arg(shown);
    case Reason::Refused:
        return PathProvider::Refusal{folder, error}.describe();
    case Reason::NotOpened:
        return QStringLiteral("the channel cannot be opened in %1").arg(shown);
    }
    return shown;
}

QString SingleInstanceController::PassedOver::describeForUser() const
{
    const QString shown = QDir::toNativeSeparators(folder);
    const QString octal = QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
    switch (reason) {
    case Reason::NotSet:
        return QCoreApplication::translate("Core::SingleInstanceController",
                                           "No runtime folder is set (the variable XDG_RUNTIME_DIR is empty).");
    case Reason::NotAbsolute:
        return QCoreApplication::translate(
                   "Core::SingleInstanceController",
                   "The runtime folder %1 is not an absolute path (the variable XDG_RUNTIME_DIR), so it is not used.")
            .arg(shown);
    case Reason::Missing:
        return QCoreApplication::translate("Core::SingleInstanceController", "The folder %1 does not exist.")
            .arg(shown);
    case Reason::OpenToOthers:
        return QCoreApplication::translate("Core::SingleInstanceController",
                                           "Other users may reach the folder %1: its mode is %2.")
            .arg(shown, octal);
    case Reason::WrongMode:
        return QCoreApplication::translate("Core::SingleInstanceController",
                                           "The folder %1 has the mode %2 instead of 0700.")
            .arg(shown, octal);
    case Reason::PathTooLong:
        return QCoreApplication::translate(
                   "Core::SingleInstanceController",
                   "The folder %1 lies too deep: the channel's path in it would be longer than the system allows.")
            .arg(shown);
    case Reason::Refused:
        return PathProvider::Refusal{folder, error}.describeForUser();
    case Reason::NotOpened:
        return QCoreApplication::translate("Core::SingleInstanceController",
                                           "The channel could not be opened in the folder %1.")
            .arg(shown);
    }
    return shown;
}

int SingleInstanceController::startImpl()
{
    if (isMasterProcess())
        return 0;
    m_failure = Failure::None;
    m_passedOver.clear();

    QString folder = sharedFolder(m_passedOver);
    const bool shared = !folder.isEmpty();
    if (!shared) {
        folder = freshFolder(m_passedOver);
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
        if (failure == Failure::NoChannel)
            m_passedOver.append(passedOver(PassedOver::Reason::NotOpened, folder));
        m_failure = failure;
        return 2;
    };

    // Two processes starting at once must not both become master.
    const QString lockPath = base + QStringLiteral(".lock");
    if (!clearPlantedLock(lockPath))
        return fail(Failure::NoChannel);
    QLockFile lock(lockPath);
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
        switch (forward(socketPath, QDir::currentPath(), arguments)) {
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

QList<SingleInstanceController::Message> SingleInstanceController::takeMessages()
{
    QList<Message> messages;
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
        // At least the folder.
        if (!payload.endsWith('\0')) {
            refuse();
            return;
        }
        const QList<QByteArray> parts = payload.split('\0').mid(0, payload.count('\0'));
        QString folder = FileNameCodec::decode(parts.first());
        if (!QDir::isAbsolutePath(folder))
            folder.clear();
        QStringList arguments;
        for (const QByteArray& argument : parts.mid(1))
            arguments.append(FileNameCodec::decode(argument));
        socket->setProperty(arguments_property, arguments);
        socket->setProperty(folder_property, folder);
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
    m_messages.append(
        {socket->property(arguments_property).toStringList(), socket->property(folder_property).toString()});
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
