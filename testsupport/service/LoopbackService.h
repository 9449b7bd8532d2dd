#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace TestSupport {

// The account data the service knows from the start; tests use them as they are, and the suites check that
// none of the secrets ever reaches a log.
namespace ServiceDefaults {
const char* const Username = "dr.user@example.org";
const char* const Password = "pw-7Hq!x&=+ 9";
const char* const Subject = "user-1";
const char* const ClientId = "vek-client";
const char* const ClientSecret = "cs-Zp4@q:/%";
const char* const Scope = "orders accounts";
// The application's built-in sample account, as the accounts settings' defaults name it.
const char* const SampleUsername = "sample.account@example.com";
const char* const SamplePassword = "Sample-Plan-2026!";
const char* const SampleSubject = "sample-1";
} // namespace ServiceDefaults

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart body.
struct RecordedPart
{
    HeaderList headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

// One request as the service received it.
struct RecordedRequest
{
    QString route;
    QByteArray method;
    QByteArray target; // as on the request line
    bool absoluteForm = false;
    QString path;                         // decoded
    QList<QPair<QString, QString>> query; // decoded items, in order
    HeaderList headers;                   // names in lower case, in order
    QByteArray body;
    std::vector<RecordedPart> parts; // of a multipart body

    QByteArray header(const QByteArray& name) const;
    QString queryItem(const QString& key) const;
};

// What the next requests of a route get instead of their normal treatment.
struct ServiceFault
{
    enum class Close
    {
        No,
        BeforeReply,
        MidReply
    };

    int status = 0; // > 0: this status with body and content type instead of the route's reply
    QByteArray body;
    QByteArray statusContentType;
    bool replaceContentType = false; // the reply's content type becomes contentType (empty: none)
    QByteArray contentType;
    int delayMs = 0; // the reply waits this long
    Close close = Close::No;
    HeaderList statusHeaders; // further headers of the status reply

    static ServiceFault reply(int status, const QByteArray& body = QByteArray(),
                              const QByteArray& contentType = QByteArrayLiteral("text/plain"));
    // A redirect (status 3xx) to the location, with a body that is not the requested content.
    static ServiceFault redirect(int status, const QByteArray& location);
    static ServiceFault withContentType(const QByteArray& contentType);
    static ServiceFault delay(int ms);
    static ServiceFault closeBeforeReply();
    static ServiceFault closeMidReply();
};

// An HTTP/1.1 service on 127.0.0.1 at an ephemeral port, for tests only. It runs on the test's event loop and
// speaks Content-Length bodies, keep-alive and "Connection: close", with several connections at once, and takes
// origin-form and absolute-form (proxy) request lines. It is bounded: after maxRequests requests or lifetimeMs it
// closes its listener and every connection by itself. Routes, each with state that tests script:
// - "approval": under "/Api/" (Approval/GetStatus, Approval/GetPlanningId, Approval/Approve, Approval/Deny,
//   Blob/<id> for download and chunked upload, Blob/NewName, Blob/Commit, Blob/CommitDelta); the bearer token must
//   be one the identity route issued, otherwise 401 without a challenge; every text reply is JSON;
// - "identity": POST /oauth2/token (password grant, HTTP Basic client) and GET /oauth2/userinfo;
// - "contacts": GET /Api/Contacts/<id>/Minimal, also with the bearer token;
// - "implants": GET /Api/Implants?ManufacturerUuid=…&ProductLineName=…;
// - "files": the paths given to setFile, at absolute URLs from fileUrl.
// Threads: the thread that created it.
class LoopbackService : public QObject
{
    Q_OBJECT

public:
    struct Order
    {
        QString status = QStringLiteral("ApprovalRequired");
        QString planningId;
        QByteArray blob;
        QString location; // the Location header of approve and deny replies; none when empty
    };

    struct Commit
    {
        QString kind; // "blob" or "delta"
        QString caseId;
        QString fileType;
        QByteArray body;
    };

    struct Approval
    {
        QString orderId;
        bool approved = false;
        QByteArray body;
    };

    explicit LoopbackService(int maxRequests = 20000, int lifetimeMs = 240000, QObject* parent = nullptr);
    ~LoopbackService() override;

    bool isListening() const;
    quint16 port() const { return m_port; }
    QUrl url() const; // http://127.0.0.1:<port>
    // Closes the listener: new connections are refused, open ones stay.
    void closeListener();

    // Faults for the next count requests of the route.
    void injectFault(const QString& route, const ServiceFault& fault, int count = 1);
    // A server challenge: 401 with "WWW-Authenticate: Basic realm=…" until the request carries these credentials.
    void requireBasicAuthorization(const QString& route, const QString& user, const QString& password,
                                   const QString& realm);
    // Proxy mode: absolute-form requests get 407 with "Proxy-Authenticate: Basic realm=…" until they carry these.
    void requireProxyAuthorization(const QString& user, const QString& password, const QString& realm);

    // Approval service.
    void setOrder(const QString& orderId, const Order& order);
    void setBlob(const QString& blobId, const QByteArray& bytes);
    QByteArray getUploadedBlob(const QString& blobId) const;
    const std::vector<Commit>& getCommits() const { return m_commits; }
    const std::vector<Approval>& getApprovals() const { return m_approvals; }
    void acceptToken(const QString& token);

    // Identity service.
    void addUser(const QString& username, const QString& password, const QString& subject);
    void setClient(const QString& clientId, const QString& clientSecret);
    void setExpiresIn(int seconds);
    void revokeTokens();
    QStringList getIssuedTokens() const { return m_issuedTokens; }
    // Every token any service of the process issued, for the suites' log checks.
    static QStringList getAllIssuedTokens();

    // Contacts.
    void setContact(const QString& id, const QString& firstName, const QString& lastName);
    void setContactDocument(const QString& id, const QByteArray& document);

    // Implant library.
    void addManufacturer(const QString& manufacturerUuid);
    void setProductLine(const QString& manufacturerUuid, const QString& productLineName, const QByteArray& document);
    void setFile(const QString& path, const QByteArray& bytes,
                 const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    QUrl fileUrl(const QString& path) const;
    // Requests of the path get this status (a redirect) with a "Location" header of the text (none when empty)
    // and a short body of their own; it takes the path's place on the "files" route.
    void setRedirect(const QString& path, const QString& location, int status = 302);

    // The record.
    const std::vector<RecordedRequest>& getRequests() const { return m_requests; }
    std::vector<RecordedRequest> getRequests(const QString& route) const;
    int getCount(const QString& path) const { return m_countByPath.value(path); }
    int getMaxInFlight(const QString& route) const { return m_maxInFlight.value(route); }
    void clearRecord();
    // Whether the record keeps bodies (the default); a benchmark moving large bodies turns it off.
    void setRecordBodies(bool record) { m_recordBodies = record; }

private:
    struct Connection;
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
        HeaderList headers;
    };
    struct Challenge
    {
        QByteArray expected; // the whole header value
        QByteArray realm;
    };

    void onNewConnection();
    void onReadyRead(Connection& connection);
    void onBytesWritten(Connection& connection);
    void dropConnection(QTcpSocket* socket);
    bool parseRequest(Connection& connection);
    void handle(Connection& connection, RecordedRequest request);
    void send(Connection& connection, const Reply& reply, const ServiceFault& fault);
    void stop();

    Reply route(const RecordedRequest& request);
    Reply approval(const RecordedRequest& request);
    Reply identity(const RecordedRequest& request);
    Reply contacts(const RecordedRequest& request);
    Reply implants(const RecordedRequest& request);
    bool hasValidToken(const RecordedRequest& request) const;
    static QString routeOf(const QString& path, bool isFile);
    bool isFilePath(const QString& path) const;

    QTcpServer* m_server;
    quint16 m_port = 0;
    int m_maxRequests;
    int m_requestCount = 0;
    std::map<QTcpSocket*, std::unique_ptr<Connection>> m_connections;

    QHash<QString, QList<QPair<ServiceFault, int>>> m_faults;
    QHash<QString, Challenge> m_serverChallenges;
    Challenge m_proxyChallenge;

    QMap<QString, Order> m_orders;
    QHash<QString, QByteArray> m_blobs;
    QHash<QString, QByteArray> m_uploads;
    std::vector<Commit> m_commits;
    std::vector<Approval> m_approvals;
    int m_nextBlobId = 1;

    struct User
    {
        QString password;
        QString subject;
    };
    QHash<QString, User> m_users;
    QString m_clientId;
    QString m_clientSecret;
    int m_expiresIn = 3600;
    QStringList m_issuedTokens;
    QHash<QString, qint64> m_tokenExpiry; // token -> msecs since epoch
    QSet<QString> m_acceptedTokens;

    QHash<QString, QByteArray> m_contacts;
    QSet<QString> m_manufacturers;
    QHash<QString, QByteArray> m_productLines;             // "<uuid>\n<name>"
    QHash<QString, QPair<QByteArray, QByteArray>> m_files; // path -> (bytes, content type)
    QHash<QString, QPair<int, QString>> m_redirects;       // path -> (status, location)

    bool m_recordBodies = true;
    bool m_exhausted = false;
    std::vector<RecordedRequest> m_requests;
    QHash<QString, int> m_countByPath;
    QHash<QString, int> m_inFlight;
    QHash<QString, int> m_maxInFlight;
};

} // namespace TestSupport
