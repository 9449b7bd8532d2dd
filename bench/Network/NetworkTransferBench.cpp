#include "Network/ChunkedUploadRequestHandler.h"
#include "Network/FileRequestHandler.h"

#include "testsupport/EventLoop.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int BlobSize = 100 * 1000 * 1000;
const qint64 ChunkSize = 2097152;
const int TimeoutMs = 600000;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_Network";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

QByteArray generatedBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((static_cast<quint32>(index) * 2654435761u) >> 24);
    return bytes;
}

// The next chunk of the device as one form-data part with its Content-Range, or null at the end.
std::shared_ptr<QHttpMultiPart> nextChunk(QIODevice* device, QNetworkRequest& request)
{
    if (device->atEnd())
        return nullptr;
    const qint64 start = device->pos();
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"blob.bin\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    const QByteArray bytes = device->read(ChunkSize);
    part.setBody(bytes);
    request.setRawHeader("Content-Range", QStringLiteral("bytes %1-%2/%3")
                                              .arg(start)
                                              .arg(start + bytes.size() - 1)
                                              .arg(device->size())
                                              .toLatin1());
    auto multiPart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    multiPart->append(part);
    return multiPart;
}

double megabytesPerSecond(qint64 nanoseconds)
{
    return nanoseconds > 0 ? BlobSize / 1e6 / (nanoseconds / 1e9) : 0.0;
}

void report(benchmark::State& state, const char* what, qint64 libraryNs, qint64 plainNs)
{
    const double library = megabytesPerSecond(libraryNs);
    const double plain = megabytesPerSecond(plainNs);
    state.counters["library_MBps"] = library;
    state.counters["plain_MBps"] = plain;
    state.counters["ratio"] = plain > 0 ? library / plain : 0.0;
    std::printf("%s: library %.1f MB/s, plain QNetworkAccessManager %.1f MB/s, ratio %.3f\n", what, library, plain,
                plain > 0 ? library / plain : 0.0);
}

// A 100 MB blob into a file: the file handler beside a plain reply whose bytes are written as they arrive.
void BlobDownload(benchmark::State& state)
{
    application();
    TestSupport::LoopbackService service(100000, TimeoutMs);
    service.setRecordBodies(false);
    service.acceptToken(QStringLiteral("t1"));
    service.setBlob(QStringLiteral("b1"), generatedBytes(BlobSize));
    std::unique_ptr<QNetworkAccessManager> manager(TestSupport::createTestAccessManager());
    TestSupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("blob").string());
    QNetworkRequest request(QUrl(service.url().toString() + QStringLiteral("/Api/Blob/b1?caseId=o1")));
    request.setRawHeader("Authorization", "Bearer t1");

    qint64 libraryNs = 0;
    qint64 plainNs = 0;
    const auto viaLibrary = [&] {
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        Network::FileRequestHandler handler(manager.get(), path, nullptr);
        QObject::connect(&handler, &Network::RequestHandler::completed, [&done] { done = true; });
        QObject::connect(&handler, &Network::RequestHandler::failed, [&done] { done = true; });
        handler.start({request, Network::Request::Get});
        TestSupport::runEventLoopUntil([&done] { return done; }, TimeoutMs);
        libraryNs += timer.nsecsElapsed();
    };
    const auto plain = [&] {
        QElapsedTimer timer;
        timer.start();
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkReply* reply = manager->get(request);
        QObject::connect(reply, &QNetworkReply::readyRead, [&file, reply] { file.write(reply->readAll()); });
        TestSupport::runEventLoopUntil([reply] { return reply->isFinished(); }, TimeoutMs);
        file.write(reply->readAll());
        file.close();
        reply->deleteLater();
        plainNs += timer.nsecsElapsed();
    };
    // Alternating the order keeps a warm-up or cache effect from favouring either side.
    bool libraryFirst = true;
    for (auto _ : state) {
        if (libraryFirst) {
            viaLibrary();
            plain();
        } else {
            plain();
            viaLibrary();
        }
        libraryFirst = !libraryFirst;
        if (QFileInfo(path).size() != BlobSize)
            state.SkipWithError("the download is incomplete");
    }
    report(state, "blob download", libraryNs / state.iterations(), plainNs / state.iterations());
}

// A 100 MB blob in 2 MiB chunks: the chunked-upload handler beside plain PUTs of the same chunks, one by one.
void ChunkedUpload(benchmark::State& state)
{
    application();
    TestSupport::LoopbackService service(100000, TimeoutMs);
    service.setRecordBodies(false);
    service.acceptToken(QStringLiteral("t1"));
    std::unique_ptr<QNetworkAccessManager> manager(TestSupport::createTestAccessManager());
    QBuffer device;
    device.setData(generatedBytes(BlobSize));
    device.open(QIODevice::ReadOnly);
    QNetworkRequest base(QUrl(service.url().toString() + QStringLiteral("/Api/Blob/b1?caseId=o1")));
    base.setRawHeader("Authorization", "Bearer t1");
    const auto next = [&base](QIODevice* chunkDevice) -> vek::optional<Network::Request> {
        QNetworkRequest request = base;
        std::shared_ptr<QHttpMultiPart> multiPart = nextChunk(chunkDevice, request);
        if (!multiPart)
            return vek::nullopt;
        return Network::Request(request, Network::Request::Put, multiPart);
    };

    qint64 libraryNs = 0;
    qint64 plainNs = 0;
    const auto viaLibrary = [&] {
        QElapsedTimer timer;
        timer.start();
        device.seek(0);
        bool done = false;
        Network::ChunkedUploadRequestHandler handler(manager.get(), next, &device, nullptr);
        QObject::connect(&handler, &Network::RequestHandler::completed, [&done] { done = true; });
        QObject::connect(&handler, &Network::RequestHandler::failed, [&done] { done = true; });
        handler.start(*next(&device));
        TestSupport::runEventLoopUntil([&done] { return done; }, TimeoutMs);
        libraryNs += timer.nsecsElapsed();
    };
    const auto plain = [&] {
        QElapsedTimer timer;
        timer.start();
        device.seek(0);
        // Each chunk is sent from the previous one's finished signal, as the handler does.
        bool plainDone = false;
        std::function<void()> sendNext = [&] {
            QNetworkRequest request = base;
            std::shared_ptr<QHttpMultiPart> multiPart = nextChunk(&device, request);
            if (!multiPart) {
                plainDone = true;
                return;
            }
            QNetworkReply* reply = manager->put(request, multiPart.get());
            QObject::connect(reply, &QNetworkReply::finished, [&sendNext, reply, multiPart] {
                reply->deleteLater();
                if (reply->error() == QNetworkReply::NoError)
                    sendNext();
            });
        };
        sendNext();
        TestSupport::runEventLoopUntil([&plainDone] { return plainDone; }, TimeoutMs);
        plainNs += timer.nsecsElapsed();
    };
    bool libraryFirst = true;
    for (auto _ : state) {
        if (libraryFirst) {
            viaLibrary();
            plain();
        } else {
            plain();
            viaLibrary();
        }
        libraryFirst = !libraryFirst;
        if (service.getUploadedBlob(QStringLiteral("b1")).size() != BlobSize)
            state.SkipWithError("the upload is incomplete");
    }
    report(state, "chunked upload", libraryNs / state.iterations(), plainNs / state.iterations());
}

} // namespace

BENCHMARK(BlobDownload)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(ChunkedUpload)->Iterations(4)->Unit(benchmark::kMillisecond);
