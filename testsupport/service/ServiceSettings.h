#pragma once

#include "testsupport/TempDir.h"

#include <QString>

#include <QByteArray>

#include <memory>

class QHttpMultiPart;
class QIODevice;
class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

namespace TestSupport {

class LoopbackService;

// Points the settings store at a file of its own for its life, holding a network configuration whose every
// service address and page of the environment is the loopback service, with the service's client id, secret
// and scope. Restores the default settings file afterwards.
class ServiceSettings
{
public:
    explicit ServiceSettings(const LoopbackService& service, const QString& environment = QStringLiteral("production"));
    ~ServiceSettings();

    ServiceSettings(const ServiceSettings&) = delete;
    ServiceSettings& operator=(const ServiceSettings&) = delete;

    QString getFilePath() const;
    // Writes the service's addresses and account values for another environment name.
    void addEnvironment(const LoopbackService& service, const QString& environment) const;

private:
    TempDir m_dir;
};

// A network access manager that never uses a proxy, so that tests reach the loopback service directly.
QNetworkAccessManager* createTestAccessManager(QObject* parent = nullptr);

// Deterministic bytes that no run of zeros or repeated block could fake.
QByteArray generatedBytes(int size);

// The next chunk of the device as the approval service takes it: one form-data part named "blob.bin" of up to
// chunkSize bytes, and the request's "Content-Range"; null at the device's end.
std::shared_ptr<QHttpMultiPart> createChunkMultiPart(QIODevice* device, qint64 chunkSize, QNetworkRequest& request);

} // namespace TestSupport
