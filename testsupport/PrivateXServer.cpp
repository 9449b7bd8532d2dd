#include "testsupport/PrivateXServer.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace TestSupport {

PrivateXServer::PrivateXServer(const QStringList& arguments, int startTimeMs)
{
    // Xvfb writes the number it took to the descriptor given once it accepts connections: its standard output here,
    // which holds nothing else (it logs to its standard error). -noreset: it stays as clients come and go.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1280x1024x24")} +
                       arguments);
    if (!m_server.waitForStarted(startTimeMs))
        return;
    const QDeadlineTimer deadline(startTimeMs);
    QByteArray number;
    while (!number.endsWith('\n') && m_server.state() == QProcess::Running && !deadline.hasExpired()) {
        m_server.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        number += m_server.readAllStandardOutput();
    }
    if (number.endsWith('\n') && !number.trimmed().isEmpty())
        m_displayName = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

PrivateXServer::~PrivateXServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

} // namespace TestSupport
