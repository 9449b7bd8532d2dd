#include "Core/SingleInstanceController.h"

#include "Core/ObjectsPool.h"
#include "Core/ProcessArguments.h"

#include "Logger/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

const QByteArray magic = QByteArrayLiteral("VSI1");
const int header_size = 8;
const quint32 max_payload = 1024 * 1024;
const char ack = 'K';
const int connect_timeout_ms = 1000;
const int answer_timeout_ms = 3000;
const int lock_timeout_ms = 5000;
const int connection_life_ms = 5000;

enum class Forwarding
{
    NoMaster,
    Forwarded,
    Failed
};

QString channelName()
{
    QString name = QCoreApplication::applicationName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '_' && c != '.')
            c = '_';
    return name.isEmpty() ? QStringLiteral("application") : name;
}

// A folder only this user can write to: the runtime folder, or one made in the temporary folder.
bool isPrivateFolder(const QString& i_path)
{
    struct stat status
    {
    };
    if (lstat(QFile::encodeName(i_path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return isPrivateFolder(runtime) ? runtime : QString();
    const QString own = QDir::tempPath() + QStringLiteral("/vek-instances-") + QString::number(getuid());
    mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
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
        payload += argument.toUtf8() + '\0';
    if (static_cast<quint32>(payload.size()) > max_payload) {
        LOGGER_ERROR("SingleInstanceController", "arguments too long to forward.");
        return Forwarding::Failed;
    }
    QByteArray message = magic;
    message.resize(header_size);
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), message.data() + magic.size());
    message += payload;

    socket.write(message);
    if (!socket.waitForBytesWritten(answer_timeout_ms) && socket.bytesToWrite() > 0)
        return Forwarding::Failed;
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(answer_timeout_ms))
        return Forwarding::Failed;
    if (socket.read(1) != QByteArray(1, ack))
        return Forwarding::Failed;
    socket.disconnectFromServer();
    return Forwarding::Forwarded;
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

int SingleInstanceController::startImpl()
{
    if (isMasterProcess())
        return 0;

    const QString folder = privateFolder();
    if (folder.isEmpty()) {
        LOGGER_ERROR("SingleInstanceController", "no private folder for the instance channel.");
        return 2;
    }
    const QString base = folder + '/' + channelName();
    const QString socketPath = base + QStringLiteral(".socket");

    // Two processes starting at once must not both become master.
    QLockFile lock(base + QStringLiteral(".lock"));
    if (!lock.tryLock(lock_timeout_ms)) {
        LOGGER_ERROR("SingleInstanceController", "cannot lock the instance channel.");
        return 2;
    }

    // A process started without arguments still tells the master that it was started: one blank argument.
    QStringList arguments = ProcessArguments::get().mid(1);
    if (arguments.isEmpty())
        arguments.append(QStringLiteral(" "));
    switch (forward(socketPath, arguments)) {
    case Forwarding::Forwarded:
        LOGGER_INFO("SingleInstanceController", "arguments handed to the running instance.");
        return 1;
    case Forwarding::Failed:
        LOGGER_ERROR("SingleInstanceController", "the running instance did not answer.");
        return 2;
    case Forwarding::NoMaster:
        break;
    }

    // A channel left behind by a process that ended without closing it.
    QLocalServer::removeServer(socketPath);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        LOGGER_ERROR("SingleInstanceController", "cannot open the instance channel: " << server->errorString());
        delete server;
        return 2;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstanceController::onNewConnection);
    m_server = server;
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never completes its message is dropped.
        QTimer::singleShot(connection_life_ms, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void SingleInstanceController::readMessage(QLocalSocket* socket)
{
    if (socket->property("done").toBool())
        return;
    if (socket->bytesAvailable() < header_size)
        return;
    const QByteArray header = socket->peek(header_size);
    const quint32 size = qFromBigEndian<quint32>(header.constData() + magic.size());
    if (!header.startsWith(magic) || size > max_payload) {
        LOGGER_WARN("SingleInstanceController", "malformed message refused.");
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < header_size + static_cast<qint64>(size))
        return;
    socket->read(header_size);
    const QByteArray payload = socket->read(size);
    if (!payload.isEmpty() && !payload.endsWith('\0')) {
        LOGGER_WARN("SingleInstanceController", "malformed message refused.");
        socket->abort();
        socket->deleteLater();
        return;
    }
    QStringList arguments;
    for (const QByteArray& argument : payload.split('\0').mid(0, payload.count('\0')))
        arguments.append(QString::fromUtf8(argument));

    socket->setProperty("done", true);
    socket->write(QByteArray(1, ack));
    socket->flush();
    m_messages.append(arguments);
    LOGGER_INFO("SingleInstanceController", "received the arguments of another instance.");
    emit messageReceived();
}

} // namespace Core
