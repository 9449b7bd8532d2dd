/*
 * Checks the download client against HTTP services running in the test process, and then the
 * limits kept in the settings. Each client test starts a download into a temporary cache
 * directory, runs the event loop until the callback has reported, and compares the outcome, the
 * file written and the requests the service recorded. Downloads are asynchronous, so nothing can
 * be checked before the loop has run, and the outcome objects must outlive the downloads that
 * report into them. The settings tests share one process-wide settings object, which their fixture
 * points at a temporary file and releases again.
 */
#include "ImplantCatalog/Internal/ImplantsLibraryClient.h"

#include "Core/Settings.h"
#include "ImplantCatalog/Settings.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "testsupport/EventLoop.h"
#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using ImplantCatalog::Internal::ImplantsLibraryClient;
using TestSupport::LoopbackService;
using TestSupport::ServiceFault;
using namespace ImplantCatalogTest;

// What one download reported.
struct ClientOutcome
{
    // A count rather than a flag, so that a callback which fires twice can be told from one which
    // fires once.
    int calls = 0;
    bool success = false;
    QString text;

    // The returned function keeps a pointer to this object. The outcome must therefore stay in
    // place, neither moved nor destroyed, until the download has reported or the client is gone.
    ImplantsLibraryClient::Callback callback()
    {
        // The meaning of the first argument depends on the second: the path of the written file on
        // success, the error text on failure.
        return [this](const QString& value, bool succeeded) {
            ++calls;
            success = succeeded;
            text = value;
        };
    }
};

// A file that is missing or cannot be opened reads as empty. Callers can poll for a file that is
// not there yet, but cannot tell a missing file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ImplantsLibraryClientTest : public testing::Test
{
protected:
    // The client is built from the manager, the folder and the service's address, so all of them
    // must be ready before it. Members are initialized in the order of their declaration, whatever
    // the order written here.
    ImplantsLibraryClientTest()
        : settings(service), manager(TestSupport::createTestAccessManager()),
          client(std::make_unique<ImplantsLibraryClient>(manager.get(), cacheDirectory(), service.url()))
    {
        service.setProductLine(ManufacturerId, QStringLiteral("Alpha"),
                               bytes(document(QStringLiteral("Alpha"), QJsonArray{implant(1)})));
        service.setFile(QStringLiteral("/p/1.png"), "png bytes", "image/png");
        // The two meshes differ in length, so a comparison of the bytes also shows when one was
        // delivered in place of the other.
        service.setFile(QStringLiteral("/m/1.wqm"), TestSupport::generatedBytes(70000));
        service.setFile(QStringLiteral("/m/2.wqm"), TestSupport::generatedBytes(1000));
    }

    QString cacheDirectory() const { return QString::fromStdString(folder.file("Implants").string()); }
    QString target(const QString& name) const { return cacheDirectory() + QLatin1Char('/') + name; }

    // Waits until every outcome has reported, then runs the event loop once more so that a second report shows.
    static bool allReported(const std::vector<const ClientOutcome*>& outcomes)
    {
        // The wait accepts one or more calls, because a test for exactly one would never come true
        // if a second call arrived in the same turn of the loop.
        const bool done = TestSupport::runEventLoopUntil([&outcomes] {
            return std::all_of(outcomes.begin(), outcomes.end(),
                               [](const ClientOutcome* one) { return one->calls > 0; });
        });
        QCoreApplication::processEvents();
        // Stricter than the wait: an outcome with two calls ends the loop above but makes the
        // result false here, as does a wait that ended too early.
        return done &&
               std::all_of(outcomes.begin(), outcomes.end(), [](const ClientOutcome* one) { return one->calls == 1; });
    }

    // The order of these members matters. Destruction runs backwards, so the client goes before
    // the manager it uses, and the service and the folder outlive both.
    TestSupport::TempDir folder{"vek-implant-client"};
    LoopbackService service;
    TestSupport::ServiceSettings settings;
    // Held by pointer so that a test can replace it. The client has only the raw pointer, so it
    // must be destroyed before the manager is replaced.
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<ImplantsLibraryClient> client;
};

TEST_F(ImplantsLibraryClientTest, ConstructionCreatesTheCacheDirectory)
{
    // Checked without running the event loop: the directory must exist as soon as the constructor
    // has returned.
    EXPECT_TRUE(QFileInfo(cacheDirectory()).isDir());
}

TEST_F(ImplantsLibraryClientTest, ProductLineRequestTargetsKeepTheBaseAddress)
{
    const QString query = QStringLiteral("ManufacturerUuid=%1&ProductLineName=Alpha").arg(ManufacturerId);
    // The base may end in a slash, carry a path or carry a query. A closing slash must not be
    // doubled, a path is kept in front, and the base's own query comes first: "/svc?key=v" becomes
    // "/svc/Api/Implants?key=v&" followed by the two request items.
    const struct
    {
        QString base;
        QString target;
    } cases[] = {
        {service.url().toString(), "/Api/Implants?" + query},
        {service.url().toString() + "/", "/Api/Implants?" + query},
        {service.url().toString() + "/svc", "/svc/Api/Implants?" + query},
        {service.url().toString() + "/svc/", "/svc/Api/Implants?" + query},
        {service.url().toString() + "/svc?key=v", "/svc/Api/Implants?key=v&" + query},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.base.toStdString());
        // Without this, requests of earlier rows would stay in the record, and both the count of
        // one and the look at the front entry would be wrong.
        service.clearRecord();
        client->setServerUrl(QUrl(row.base));
        ClientOutcome outcome;
        client->downloadManufacturerProductLine(target("a.json.tmp"), ManufacturerId, "Alpha", outcome.callback());
        ASSERT_TRUE(allReported({&outcome}));
        ASSERT_EQ(1u, service.getRequests().size());
        // Compares the target as it was sent, before any decoding, so a difference in escaping or
        // in the order of the items fails too.
        EXPECT_EQ(row.target.toUtf8(), service.getRequests().front().target);
    }
}

TEST_F(ImplantsLibraryClientTest, ProductLineNameArrivesUnchanged)
{
    // Every character after the A and B could damage a query: a bare ampersand would end the
    // value, a plus may be read as a space, and the accented letter takes two bytes in UTF-8.
    const QString name = QStringLiteral("A&B =+\u00e9");
    const QByteArray document = bytes(ImplantCatalogTest::document(name, QJsonArray()));
    service.setProductLine(ManufacturerId, name, document);
    ClientOutcome outcome;
    client->downloadManufacturerProductLine(target("b.json.tmp"), ManufacturerId, name, outcome.callback());
    ASSERT_TRUE(allReported({&outcome}));
    EXPECT_TRUE(outcome.success) << outcome.text.toStdString();
    EXPECT_EQ(target("b.json.tmp"), outcome.text);
    EXPECT_EQ(document, readFile(target("b.json.tmp")));
    const auto& request = service.getRequests().back();
    // Looks at the encoded form: ampersand as %26, space as %20, equals sign as %3D, plus as %2B
    // and the accented letter as %C3%A9. The next check covers the decoded value, so an encoding
    // that the service reads differently is caught as well.
    EXPECT_NE(-1, request.target.indexOf("&ProductLineName=A%26B%20%3D%2B%C3%A9")) << request.target.toStdString();
    EXPECT_EQ(name, request.queryItem("ProductLineName"));
}

TEST_F(ImplantsLibraryClientTest, ClientSetsNoHeaderOfItsOwn)
{
    ClientOutcome outcome;
    client->downloadImplantMesh(service.fileUrl("/m/2.wqm"), target("2.wqm.tmp"), outcome.callback());
    ASSERT_TRUE(allReported({&outcome}));
    // The same manager fetches the same address without the client, which gives the headers that
    // Qt adds by itself. The caller owns the reply, and it is released before the fixture's
    // manager.
    std::unique_ptr<QNetworkReply> plain(manager->get(QNetworkRequest(service.fileUrl("/m/2.wqm"))));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&plain] { return plain->isFinished(); }));

    const auto& requests = service.getRequests();
    // The client's download had finished before the plain one began, so entry 0 is the client's
    // and entry 1 the plain one.
    ASSERT_EQ(2u, requests.size());
    QList<QByteArray> clientHeaders;
    QList<QByteArray> plainHeaders;
    for (const auto& header : requests[0].headers)
        clientHeaders.append(header.first);
    for (const auto& header : requests[1].headers)
        plainHeaders.append(header.first);
    // Compares the names and their order, not the values. A header added by the client would make
    // its list longer.
    EXPECT_EQ(plainHeaders, clientHeaders);
}

TEST_F(ImplantsLibraryClientTest, OnlyTheProductLineMustBeJson)
{
    // For a product line the media type counts without regard to case or to parameters such as the
    // charset. A preview is accepted with a web page's type and even with an empty one.
    const struct
    {
        const char* contentType;
        bool product;
        bool succeeds;
    } cases[] = {
        {"text/html", true, false},
        {"application/json; charset=utf-8", true, true},
        {"Application/JSON", true, true},
        {"text/html", false, true},
        {"", false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.contentType) + (row.product ? " product line" : " preview"));
        ClientOutcome outcome;
        if (row.product) {
            // Faults are set per group of addresses: "implants" covers the product line request,
            // "files" the previews and meshes.
            service.injectFault("implants", ServiceFault::withContentType(row.contentType));
            client->downloadManufacturerProductLine(target("c.json.tmp"), ManufacturerId, "Alpha", outcome.callback());
        } else {
            service.injectFault("files", ServiceFault::withContentType(row.contentType));
            client->downloadImplantPreview(service.fileUrl("/p/1.png"), target("c.png.tmp"), outcome.callback());
        }
        ASSERT_TRUE(allReported({&outcome}));
        EXPECT_EQ(row.succeeds, outcome.success) << outcome.text.toStdString();
    }
}

TEST_F(ImplantsLibraryClientTest, ServiceRefusalTextReachesTheCallbackAfterTheCallReturned)
{
    // The first row names a manufacturer the service has no data for. The second names a known
    // manufacturer with an unregistered product line, so the service has to answer with the other
    // text.
    const struct
    {
        QString manufacturer;
        QString productLine;
        const char* text;
    } cases[] = {
        {"7b1d3a52-3f0c-4c7e-9a4e-1d2b3c4d5e6f", "Alpha", "ManufacturerDoesNotExist"},
        {ManufacturerId, "Omega", "ProductLineDoesNotExist"},
    };
    for (const auto& row : cases) {
        ClientOutcome outcome;
        client->downloadManufacturerProductLine(target("d.json.tmp"), row.manufacturer, row.productLine,
                                                outcome.callback());
        // The event loop has not run yet, so a call counted here would mean that the callback ran
        // inside the download method.
        EXPECT_EQ(0, outcome.calls);
        ASSERT_TRUE(allReported({&outcome}));
        EXPECT_FALSE(outcome.success);
        // Only the end is compared, since the client's report puts more text in front of the
        // service's answer.
        EXPECT_TRUE(outcome.text.endsWith(QStringLiteral(": ") + row.text)) << outcome.text.toStdString();
    }
}

TEST_F(ImplantsLibraryClientTest, EmptyCallbacksStillWriteTheFiles)
{
    client->downloadImplantPreview(service.fileUrl("/p/1.png"), target("e.png.tmp"), {});
    client->downloadImplantMesh(service.fileUrl("/m/1.wqm"), target("e.wqm.tmp"), {});
    // With no callback there is no outcome to wait for, so the files are polled. Comparing the
    // whole content keeps a partly written mesh from ending the wait.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] {
        return readFile(target("e.png.tmp")) == "png bytes" &&
               readFile(target("e.wqm.tmp")) == TestSupport::generatedBytes(70000);
    }));
}

// One failing download next to two slow ones: the failure either stops them too or leaves them to complete.
TEST_F(ImplantsLibraryClientTest, OnlyChallengesAndProxyFailuresStopEveryDownload)
{
    // A second service plays the proxy. It asks for credentials that nobody supplies, which makes
    // the download through it fail.
    LoopbackService proxy;
    proxy.requireProxyAuthorization(QStringLiteral("pu"), QStringLiteral("pp"), QStringLiteral("realm"));
    service.setRedirect(QStringLiteral("/loop"), service.fileUrl(QStringLiteral("/loop")).toString());

    // Qt's failure codes: 204 and 105 stop every download; 203, 3, 10 and 1 only their own.
    const struct
    {
        const char* name;
        // Runs after the slow downloads have started. The lambdas reach the manager through the
        // fixture, so they change the one made for their row and not the one that existed when the
        // table was built.
        std::function<void()> prepare;
        QUrl url;
        // A fragment that the error text must contain. "roxy" leaves out the first letter so that
        // both "Proxy" and "proxy" match.
        const char* text;
        bool stopsOthers;
    } cases[] = {
        {"missing file", [] {}, service.fileUrl("/missing.png"), "Not Found", false},
        {"unknown host", [] {}, QUrl("https://unknown.invalid/x.png"), "not found", false},
        {"redirect loop", [] {}, service.fileUrl("/loop"), "redirect", false},
        // Qt 5.15 reports a refused HTTP proxy port as the host's refusal (1), outside the proxy range.
        {"refused proxy port",
         [this] { manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1)); },
         service.fileUrl("/p/1.png"), "refused", false},
        {"proxy asking for credentials",
         [this, &proxy] {
             manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
         },
         service.fileUrl("/p/1.png"), "roxy", true},
        {"server challenge",
         [this] { service.requireBasicAuthorization("other", QStringLiteral("u"), QStringLiteral("p"), "r"); },
         service.fileUrl("/challenged.png"), "authentication", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The client goes first because it uses the manager. A new manager for each row also drops
        // the proxy set by the row before.
        client.reset();
        manager.reset(TestSupport::createTestAccessManager());
        client = std::make_unique<ImplantsLibraryClient>(manager.get(), cacheDirectory(), service.url());
        // Holds back the two mesh responses, so that the failure arrives while both are still
        // running.
        service.injectFault("files", ServiceFault::delay(1500), 2);
        ClientOutcome slowMesh;
        ClientOutcome slowOther;
        client->downloadImplantMesh(service.fileUrl("/m/1.wqm"), target("s1.tmp"), slowMesh.callback());
        client->downloadImplantMesh(service.fileUrl("/m/2.wqm"), target("s2.tmp"), slowOther.callback());
        // Both slow requests must have reached the service before the row changes the proxy or the
        // authorization. Otherwise they could be affected by the change itself and not by the
        // failure under test.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getMaxInFlight("files") >= 2; }));

        row.prepare();
        ClientOutcome failing;
        client->downloadImplantPreview(row.url, target("f.tmp"), failing.callback());
        // Stopped downloads have to report as well, and exactly once, or this wait fails.
        ASSERT_TRUE(allReported({&failing, &slowMesh, &slowOther}));
        EXPECT_FALSE(failing.success);
        EXPECT_TRUE(failing.text.contains(row.text)) << failing.text.toStdString();
        // Holds in both directions. For "missing file" the flag is false, so the mesh must
        // succeed; for "server challenge" it is true, so the mesh must fail.
        EXPECT_EQ(row.stopsOthers, !slowMesh.success) << slowMesh.text.toStdString();
        EXPECT_EQ(row.stopsOthers, !slowOther.success) << slowOther.text.toStdString();
        if (!row.stopsOthers) {
            EXPECT_EQ(TestSupport::generatedBytes(1000), readFile(target("s2.tmp")));
        }
        // The outcomes end with this pass of the loop, so the client holding callbacks into them
        // is destroyed first.
        client.reset();
        service.clearRecord();
    }
}

TEST_F(ImplantsLibraryClientTest, RedirectsAreFollowedButNeverTakenAsTheFile)
{
    // Four kinds of redirect: one that leads to a file, one given no target, one that leads back
    // to itself, and one with status 300.
    service.setRedirect(QStringLiteral("/moved.wqm"), service.fileUrl(QStringLiteral("/m/2.wqm")).toString());
    service.setRedirect(QStringLiteral("/nowhere.wqm"), QString());
    service.setRedirect(QStringLiteral("/loop.wqm"), service.fileUrl(QStringLiteral("/loop.wqm")).toString(), 307);
    service.setRedirect(QStringLiteral("/choices.wqm"), service.fileUrl(QStringLiteral("/m/2.wqm")).toString(), 300);

    ClientOutcome moved;
    client->downloadImplantMesh(service.fileUrl("/moved.wqm"), target("moved.tmp"), moved.callback());
    ClientOutcome nowhere;
    client->downloadImplantMesh(service.fileUrl("/nowhere.wqm"), target("nowhere.tmp"), nowhere.callback());
    ClientOutcome loop;
    client->downloadImplantMesh(service.fileUrl("/loop.wqm"), target("loop.tmp"), loop.callback());
    // A redirect status that Qt never follows.
    ClientOutcome choices;
    client->downloadImplantMesh(service.fileUrl("/choices.wqm"), target("choices.tmp"), choices.callback());
    ASSERT_TRUE(allReported({&moved, &nowhere, &loop, &choices}));

    EXPECT_TRUE(moved.success) << moved.text.toStdString();
    EXPECT_EQ(TestSupport::generatedBytes(1000), readFile(target("moved.tmp")));
    EXPECT_FALSE(nowhere.success);
    // An absent file reads as empty and passes too. What must not happen is that the body of the
    // redirect response is stored as if it were the mesh.
    EXPECT_FALSE(readFile(target("nowhere.tmp")).contains("redirect body"));
    EXPECT_FALSE(loop.success);
    EXPECT_FALSE(readFile(target("loop.tmp")).contains("redirect body"));
    EXPECT_FALSE(choices.success);
    EXPECT_FALSE(readFile(target("choices.tmp")).contains("redirect body"));
}

TEST_F(ImplantsLibraryClientTest, NewServerAddressServesOnlyLaterRequests)
{
    LoopbackService other;
    other.setProductLine(ManufacturerId, QStringLiteral("Alpha"), bytes(document("Other", QJsonArray())));
    // Keeps the first response open while the address changes, so that the change meets a request
    // under way.
    service.injectFault("implants", ServiceFault::delay(300));
    ClientOutcome first;
    client->downloadManufacturerProductLine(target("1.json.tmp"), ManufacturerId, "Alpha", first.callback());
    // Waits until the first request has arrived at the old service. Without this, the address
    // could change before anything was sent, and the test would not cover a running request.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getCount("/Api/Implants") == 1; }));
    client->setServerUrl(other.url());
    ClientOutcome second;
    client->downloadManufacturerProductLine(target("2.json.tmp"), ManufacturerId, "Alpha", second.callback());
    ASSERT_TRUE(allReported({&first, &second}));

    EXPECT_TRUE(first.success);
    EXPECT_TRUE(second.success);
    // The product line name inside each file shows which service answered: "Alpha" comes from the
    // fixture's, "Other" from the second one.
    EXPECT_TRUE(readFile(target("1.json.tmp")).contains("\"Alpha\""));
    EXPECT_TRUE(readFile(target("2.json.tmp")).contains("\"Other\""));
    // One request at each service also rules out that the first download was repeated at the new
    // address.
    EXPECT_EQ(1, service.getCount("/Api/Implants"));
    EXPECT_EQ(1, other.getCount("/Api/Implants"));
}

TEST_F(ImplantsLibraryClientTest, DestroyedClientCallsNothing)
{
    // The delay makes sure that the client is destroyed while its download is still unanswered.
    service.injectFault("files", ServiceFault::delay(100));
    ClientOutcome outcome;
    client->downloadImplantMesh(service.fileUrl("/m/2.wqm"), target("g.tmp"), outcome.callback());
    client.reset();
    // The condition is never met, so the loop runs for its full limit of 300, well past the delay
    // of 100, and a late callback would have time to show. The outcome is still alive then, so
    // such a call would be counted.
    TestSupport::runEventLoopUntil([] { return false; }, 300);
    EXPECT_EQ(0, outcome.calls);
}

// The client took any folder at its cache directory's name as made, a link too, and downloaded into where it led.
// A refused directory gets nothing: each download fails after the call, without a request, and the plant stays.
TEST_F(ImplantsLibraryClientTest, ARefusedCacheDirectoryGetsNoDownload)
{
    // The fixture's client has already made a real directory under this name. It has to go, with
    // its client, before a link can take its place.
    client.reset();
    const std::filesystem::path directory = QFile::encodeName(cacheDirectory()).toStdString();
    const std::filesystem::path theirs = folder.file("theirs");
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(theirs);
    std::filesystem::create_directory_symlink(theirs, directory);
    // The user's own link to a folder of the user's would be followed: another user's is the plant.
    if (!TestSupport::giveToAnotherUser(directory))
        GTEST_SKIP() << "needs root to give a link to another user";
    // A snapshot of the link's destination before the new client exists. The name hides the
    // fixture's method, which is why the calls below need "this->".
    const auto target = TestSupport::statesOf(theirs);
    // The message is logged by the constructor, so capturing has to begin before the client is
    // built.
    TestSupport::LogCapture4cplus log;
    client = std::make_unique<ImplantsLibraryClient>(manager.get(), cacheDirectory(), service.url());
    EXPECT_TRUE(
        log.contains("ImplantsLibraryClient: cannot use the directory for cached files, nothing is downloaded: '" +
                     directory.string() + "' is a symbolic link of another user."));

    ClientOutcome mesh;
    ClientOutcome productLine;
    client->downloadImplantMesh(service.fileUrl("/m/1.wqm"), this->target("1.wqm.tmp"), mesh.callback());
    client->downloadManufacturerProductLine(this->target("a.json.tmp"), ManufacturerId, "Alpha",
                                            productLine.callback());
    EXPECT_EQ(0, mesh.calls + productLine.calls) << "reported after the call returned";
    ASSERT_TRUE(allReported({&mesh, &productLine}));
    // Both kinds of download must carry the reason given in the log, here without the closing full
    // stop.
    for (const ClientOutcome* outcome : {&mesh, &productLine}) {
        EXPECT_FALSE(outcome->success);
        EXPECT_TRUE(outcome->text.endsWith(QStringLiteral("is a symbolic link of another user")))
            << outcome->text.toStdString();
    }
    EXPECT_TRUE(service.getRequests().empty());
    // Equal snapshots show that nothing was written through the link.
    EXPECT_EQ(TestSupport::statesOf(theirs), target);
}

TEST(ImplantsLibraryClientDeathTest, NullManagerAborts)
{
    // The statement runs in a child process, so the abort does not end the test run, and the
    // message is looked for in the child's error output.
    EXPECT_DEATH(ImplantsLibraryClient(nullptr, QString(), QUrl()),
                 "ImplantsLibraryClient: network manager cannot be null!");
}

class ImplantCatalogSettings : public testing::Test
{
protected:
    ImplantCatalogSettings()
    {
        // The settings object is shared by the whole process. Pointing it at a new file keeps
        // stored values from other tests out of this one.
        Core::Settings::getInstance().setFilePath(QString::fromStdString(folder.file("settings.ini").string()));
    }
    // Resets the path before the folder member is destroyed, so the shared object does not go on
    // using a file in a removed directory.
    ~ImplantCatalogSettings() override { Core::Settings::getInstance().setFilePath(QString()); }

    TestSupport::TempDir folder{"vek-implant-settings"};
};

TEST_F(ImplantCatalogSettings, LimitsAreNeverNegative)
{
    using ImplantCatalog::Settings;
    // Nothing has been stored yet, so each getter returns the default passed to it.
    EXPECT_EQ(10, Settings::getParallelDownloadingLimit(10));
    EXPECT_EQ(4, Settings::getRedirectionLimit(4));

    const struct
    {
        QVariant stored;
        // A stored value replaces the default of 10 even when it is unusable: -3 and "many" both
        // read as 0, not 10. The text "7" is converted, and 12 passes unchanged, so the default is
        // no upper limit.
        int read;
    } cases[] = {{-3, 0}, {QStringLiteral("many"), 0}, {QStringLiteral("7"), 7}, {12, 12}};
    for (const auto& row : cases) {
        Core::Settings::getInstance().setValue("ImplantCatalog", "ParallelDownloadingLimit", row.stored, true);
        Core::Settings::getInstance().setValue("ImplantCatalog", "RedirectionLimit", row.stored, true);
        EXPECT_EQ(row.read, Settings::getParallelDownloadingLimit(10)) << row.stored.toString().toStdString();
        EXPECT_EQ(row.read, Settings::getRedirectionLimit(10)) << row.stored.toString().toStdString();
    }

    Settings::setParallelDownloadingLimit(-5);
    Settings::setRedirectionLimit(-5);
    // Reads the raw value past the getters, which would hide a negative one. The last row left 12
    // behind, so the 0 must have been written by the setter.
    EXPECT_EQ(0, Core::Settings::getInstance().getValue("ImplantCatalog", "ParallelDownloadingLimit").toInt());
    EXPECT_EQ(0, Core::Settings::getInstance().getValue("ImplantCatalog", "RedirectionLimit").toInt());
    Settings::setParallelDownloadingLimit(3);
    EXPECT_EQ(3, Settings::getParallelDownloadingLimit(10));
}

} // namespace
