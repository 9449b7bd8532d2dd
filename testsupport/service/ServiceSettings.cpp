/*
 * Directs the process-wide settings store to a temporary file that describes the loopback service,
 * and supplies helpers for network tests: a proxy-free access manager, reproducible bytes and
 * upload chunks. The constructor switches the file first and then writes the environment, so the
 * values land in the temporary file. Because the store is a singleton, two live instances would
 * share it, and the end of either one resets the path for both.
 */
#include "testsupport/service/ServiceSettings.h"

#include "testsupport/service/LoopbackService.h"

#include "Core/Settings.h"

#include <QHttpMultiPart>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace TestSupport {

ServiceSettings::ServiceSettings(const LoopbackService& service, const QString& environment) : m_dir("vek-network")
{
    Core::Settings::getInstance().setFilePath(getFilePath());
    addEnvironment(service, environment);
}

ServiceSettings::~ServiceSettings()
{
    // Runs before m_dir is destroyed, so the store has left the file while its folder still
    // belongs to this object.
    Core::Settings::getInstance().setFilePath(QString());
}

QString ServiceSettings::getFilePath() const
{
    return QString::fromStdString(m_dir.file("settings.ini").string());
}

void ServiceSettings::addEnvironment(const LoopbackService& service, const QString& environment) const
{
    // Writes to whatever file the store currently uses, not explicitly to m_dir. Keys take the
    // form "production/IdentityServer", and a page such as SupportPage becomes the service's
    // address followed by "/pages/SupportPage".
    Core::Settings& settings = Core::Settings::getInstance();
    const QString group = QStringLiteral("Network");
    const QString base = service.url().toString();
    const QString prefix = environment + QLatin1Char('/');
    for (const char* key : {"IdentityServer", "CustomersServer", "MyVantorelServer", "ImplantsLibraryServer"})
        settings.setValue(group, prefix + QLatin1String(key), base, false);
    for (const char* key : {"MyVantorelOrdersPage", "ForgotPasswordPage", "VantorelAcademyPage", "SupportPage"})
        settings.setValue(group, prefix + QLatin1String(key), base + QStringLiteral("/pages/") + QLatin1String(key),
                          false);
    settings.setValue(group, prefix + QStringLiteral("AuthorizationScope"), QString::fromUtf8(ServiceDefaults::Scope),
                      false);
    settings.setValue(group, prefix + QStringLiteral("AuthorizationClientId"),
                      QString::fromUtf8(ServiceDefaults::ClientId), false);
    settings.setValue(group, prefix + QStringLiteral("AuthorizationClientSecret"),
                      QString::fromUtf8(ServiceDefaults::ClientSecret), true);
}

QNetworkAccessManager* createTestAccessManager(QObject* parent)
{
    // With a null parent the caller owns the manager.
    auto* manager = new QNetworkAccessManager(parent);
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

QByteArray generatedBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The product wraps at 32 bits and its top byte is kept: indexes 0, 1, 2 and 3 give 0x00,
    // 0x9E, 0x3C and 0xDA. The same size therefore yields the same bytes, and a shorter array is a
    // prefix of a longer one.
    for (int index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((static_cast<quint32>(index) * 2654435761u) >> 24);
    return bytes;
}

std::shared_ptr<QHttpMultiPart> createChunkMultiPart(QIODevice* device, qint64 chunkSize, QNetworkRequest& request)
{
    if (device->atEnd())
        return nullptr;
    // Taken before the read, which moves the position on; repeated calls thus walk through the
    // device.
    const qint64 start = device->pos();
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"blob.bin\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    const QByteArray bytes = device->read(chunkSize);
    part.setBody(bytes);
    // The end is inclusive and follows the bytes actually read. A device of 10 bytes with chunks
    // of 4 gives "bytes 0-3/10", "bytes 4-7/10" and "bytes 8-9/10".
    request.setRawHeader(
        "Content-Range",
        QStringLiteral("bytes %1-%2/%3").arg(start).arg(start + bytes.size() - 1).arg(device->size()).toLatin1());
    auto multiPart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    multiPart->append(part);
    return multiPart;
}

} // namespace TestSupport
