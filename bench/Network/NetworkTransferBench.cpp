/*
 * Compares the throughput of the library's download and chunked-upload handlers with hand-written
 * QNetworkAccessManager code that moves the same 100 MB through a loopback service. Each benchmark
 * sets up the service, the access manager and the data once, then passes two closures to
 * runAlternating. A Stopwatch in each closure adds its wall and processor time to that side's
 * Totals, which report turns into rates and ratios. Everything is driven by the event loop on the
 * calling thread, so the application object has to exist before any transfer begins.
 */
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
#include <ctime>
#include <functional>
#include <memory>

namespace {

const int BlobSize = 100 * 1000 * 1000;
// At this size the blob takes 48 chunks: 47 full ones carry 98566144 bytes and the last one the
// remaining 1433856.
const qint64 ChunkSize = 2097152;
const int TimeoutMs = 600000;

QCoreApplication& application()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static like the instance. The name is a writable array because argv holds non-const
    // pointers.
    static int argc = 1;
    static char name[] = "bench_Network";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Wall time and this thread's processor time, which the service shares: on a loaded machine the second is the
// steadier figure.
struct Totals
{
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
};

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined in 64 bits: 2 s and 5 ns become 2000000005.
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Adds the time between its construction and destruction to a Totals, which must outlive it. The
// closures below declare it first, so it is destroyed last and the teardown of their other locals
// is measured too.
class Stopwatch
{
public:
    explicit Stopwatch(Totals& totals) : m_totals(totals), m_cpuStart(threadCpuNs()) { m_wall.start(); }
    ~Stopwatch()
    {
        m_totals.wallNs += m_wall.nsecsElapsed();
        m_totals.cpuNs += threadCpuNs() - m_cpuStart;
    }

private:
    Totals& m_totals;
    QElapsedTimer m_wall;
    qint64 m_cpuStart;
};

double megabytesPerSecond(qint64 nanoseconds)
{
    // Decimal megabytes per second: 500000000 ns for the 100 MB blob gives 200. A time of zero
    // yields 0.0, which report checks before dividing.
    return nanoseconds > 0 ? BlobSize / 1e6 / (nanoseconds / 1e9) : 0.0;
}

// Runs both sides once per iteration, alternating which goes first so that a warm-up or cache effect favours
// neither, and checks the result after each iteration.
template <class Library, class Plain, class Check>
void runAlternating(benchmark::State& state, const Library& viaLibrary, const Plain& plain, const Check& check)
{
    // With the four iterations registered below, each side goes first twice.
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
        if (!check())
            state.SkipWithError("the transfer is incomplete");
    }
}

void report(benchmark::State& state, const char* what, const Totals& library, const Totals& plain)
{
    const auto iterations = static_cast<qint64>(state.iterations());
    const double libraryWall = megabytesPerSecond(library.wallNs / iterations);
    const double plainWall = megabytesPerSecond(plain.wallNs / iterations);
    const double libraryCpu = megabytesPerSecond(library.cpuNs / iterations);
    const double plainCpu = megabytesPerSecond(plain.cpuNs / iterations);
    state.counters["library_MBps"] = libraryWall;
    state.counters["plain_MBps"] = plainWall;
    // These are ratios of rates, not of times, so a value above 1 means the library was faster.
    state.counters["ratio"] = plainWall > 0 ? libraryWall / plainWall : 0.0;
    state.counters["cpu_ratio"] = plainCpu > 0 ? libraryCpu / plainCpu : 0.0;
    std::printf("%s: library %.1f MB/s, plain QNetworkAccessManager %.1f MB/s, ratio %.3f; per processor second "
                "library %.1f MB, plain %.1f MB, ratio %.3f\n",
                what, libraryWall, plainWall, plainWall > 0 ? libraryWall / plainWall : 0.0, libraryCpu, plainCpu,
                plainCpu > 0 ? libraryCpu / plainCpu : 0.0);
}

// A 100 MB blob into a file: the file handler beside a plain reply whose bytes are written as they arrive.
void BlobDownload(benchmark::State& state)
{
    application();
    TestSupport::LoopbackService service(100000, TimeoutMs);
    service.setRecordBodies(false);
    service.acceptToken(QStringLiteral("t1"));
    service.setBlob(QStringLiteral("b1"), TestSupport::generatedBytes(BlobSize));
    std::unique_ptr<QNetworkAccessManager> manager(TestSupport::createTestAccessManager());
    TestSupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("blob").string());
    QNetworkRequest request(QUrl(service.url().toString() + QStringLiteral("/Api/Blob/b1?caseId=o1")));
    request.setRawHeader("Authorization", "Bearer t1");

    Totals library;
    Totals plainTotals;
    const auto viaLibrary = [&] {
        Stopwatch stopwatch(library);
        bool done = false;
        Network::FileRequestHandler handler(manager.get(), path, nullptr);
        QObject::connect(&handler, &Network::RequestHandler::completed, [&done] { done = true; });
        // Failure ends the wait as well, so a broken transfer does not hold the loop until the
        // timeout. The size check after the iteration then reports it.
        QObject::connect(&handler, &Network::RequestHandler::failed, [&done] { done = true; });
        handler.start({request, Network::Request::Get});
        TestSupport::runEventLoopUntil([&done] { return done; }, TimeoutMs);
    };
    const auto plain = [&] {
        Stopwatch stopwatch(plainTotals);
        QFile file(path);
        // Truncating drops what the other side wrote to the same path, so the size check cannot
        // count leftover bytes.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkReply* reply = manager->get(request);
        QObject::connect(reply, &QNetworkReply::readyRead, [&file, reply] { file.write(reply->readAll()); });
        TestSupport::runEventLoopUntil([reply] { return reply->isFinished(); }, TimeoutMs);
        // Picks up any bytes still buffered in the reply when the wait ends, before the file is
        // closed.
        file.write(reply->readAll());
        file.close();
        reply->deleteLater();
    };
    runAlternating(state, viaLibrary, plain, [&path] { return QFileInfo(path).size() == BlobSize; });
    report(state, "blob download", library, plainTotals);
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
    device.setData(TestSupport::generatedBytes(BlobSize));
    device.open(QIODevice::ReadOnly);
    QNetworkRequest base(QUrl(service.url().toString() + QStringLiteral("/Api/Blob/b1?caseId=o1")));
    base.setRawHeader("Authorization", "Bearer t1");
    // Builds the request for the chunk at the device's current position. Each call works on its
    // own copy of base, and an empty result means that no chunk is left.
    const auto next = [&base](QIODevice* chunkDevice) -> vek::optional<Network::Request> {
        QNetworkRequest request = base;
        std::shared_ptr<QHttpMultiPart> multiPart = TestSupport::createChunkMultiPart(chunkDevice, ChunkSize, request);
        if (!multiPart)
            return vek::nullopt;
        return Network::Request(request, Network::Request::Put, multiPart);
    };

    Totals library;
    Totals plainTotals;
    const auto viaLibrary = [&] {
        Stopwatch stopwatch(library);
        // Both sides read the same buffer and leave it at its end, so each run has to rewind it
        // first.
        device.seek(0);
        bool done = false;
        Network::ChunkedUploadRequestHandler handler(manager.get(), next, &device, nullptr);
        QObject::connect(&handler, &Network::RequestHandler::completed, [&done] { done = true; });
        QObject::connect(&handler, &Network::RequestHandler::failed, [&done] { done = true; });
        // Dereferencing without a check relies on the rewind above: a full buffer always has a
        // first chunk. The handler obtains the later ones through next.
        handler.start(*next(&device));
        TestSupport::runEventLoopUntil([&done] { return done; }, TimeoutMs);
    };
    const auto plain = [&] {
        Stopwatch stopwatch(plainTotals);
        device.seek(0);
        // Each chunk is sent from the previous one's finished signal, as the handler does.
        bool plainDone = false;
        // A named std::function lets the closure call itself from the finished signal. It is
        // captured by reference, which holds because the event loop below runs while this scope is
        // still alive.
        std::function<void()> sendNext = [&] {
            QNetworkRequest request = base;
            std::shared_ptr<QHttpMultiPart> multiPart = TestSupport::createChunkMultiPart(&device, ChunkSize, request);
            if (!multiPart) {
                plainDone = true;
                return;
            }
            QNetworkReply* reply = manager->put(request, multiPart.get());
            // put receives only a raw pointer. Capturing the shared pointer by value keeps the
            // multipart body alive as long as the connection, and so until the reply is deleted.
            QObject::connect(reply, &QNetworkReply::finished, [&sendNext, reply, multiPart] {
                reply->deleteLater();
                if (reply->error() == QNetworkReply::NoError)
                    sendNext();
            });
        };
        sendNext();
        TestSupport::runEventLoopUntil([&plainDone] { return plainDone; }, TimeoutMs);
    };
    runAlternating(state, viaLibrary, plain,
                   [&service] { return service.getUploadedBlob(QStringLiteral("b1")).size() == BlobSize; });
    report(state, "chunked upload", library, plainTotals);
}

} // namespace

BENCHMARK(BlobDownload)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(ChunkedUpload)->Iterations(4)->Unit(benchmark::kMillisecond);
