/*
 * Serves HTTP/1.1 on a loopback port and plays an identity service, an approval and blob service,
 * a contact and implant catalogue and a file server, all from in-memory tables the test fills.
 * Bytes from a socket gather in its Connection; parseRequest cuts out one request at a time,
 * handle records it and picks a fault, a challenge or a routed answer, and send writes the reply.
 * A connection stays busy from handle until onBytesWritten sees the reply gone, so requests on one
 * socket are answered in order. Everything runs from Qt's event loop, and entries are erased by a
 * queued call, because a Connection may still be in use on the stack. The request budget and the
 * lifetime timer bound how long the service goes on answering.
 */
#include "testsupport/service/LoopbackService.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace TestSupport {

namespace {

const int MaxHeaderBytes = 64 * 1024;
// Bounds both a request body and the total of a ranged upload. At 268435456 it fits an int, which
// the casts to int for QByteArray sizes rely on.
const qint64 MaxBodyBytes = 256LL * 1024 * 1024;
const QByteArray JsonType = QByteArrayLiteral("application/json");

// Lowers only the name sought, so the list must already hold lower-case names, as parseRequest and
// parseMultipart store them. The first of several equal headers wins, and a missing header looks
// the same as an empty one.
QByteArray findHeader(const HeaderList& headers, const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    for (const auto& header : headers)
        if (header.first == lower)
            return header.second;
    return QByteArray();
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 407:
        return "Proxy Authentication Required";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // A status line needs no particular phrase, so codes without an entry, such as a 302 from
    // setRedirect, go out as "302 Status".
    default:
        return "Status";
    }
}

QByteArray jsonString(const QString& text)
{
    // A JSON document cannot be a bare string in Qt 5: take it out of an array.
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Cuts the brackets off, so ["a"] becomes "a" with its quotes and escapes kept.
    return array.mid(1, array.size() - 2);
}

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString formDecoded(QByteArray value)
{
    // The plus signs go first, so that an encoded plus survives: "a+b%2Bc" becomes "a b%2Bc" and
    // then "a b+c". In the other order both would end as spaces.
    value.replace('+', ' ');
    return QUrl::fromPercentEncoding(value);
}

// Splits a pair at its first equals sign, so "a=b=c" gives "b=c" for "a". A key without an equals
// sign gets a null string, and of repeated keys the last one stays.
QHash<QString, QString> parseForm(const QByteArray& body)
{
    QHash<QString, QString> result;
    for (const QByteArray& pair : body.split('&')) {
        const int equals = pair.indexOf('=');
        if (equals < 0)
            result.insert(formDecoded(pair), QString());
        else
            result.insert(formDecoded(pair.left(equals)), formDecoded(pair.mid(equals + 1)));
    }
    return result;
}

// Returns the complete header value, scheme included, so that handle can compare it with the
// received header as it stands.
QByteArray basicCredentials(const QString& user, const QString& password)
{
    return "Basic " + (user.toUtf8() + ':' + password.toUtf8()).toBase64();
}

// Returns no parts for a type that is not multipart or has no boundary. A part without its blank
// line or its following delimiter ends the scan, and the parts found before it are still returned.
std::vector<RecordedPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    std::vector<RecordedPart> parts;
    const int at = contentType.toLower().indexOf("boundary=");
    if (!contentType.toLower().startsWith("multipart/") || at < 0)
        return parts;
    // The position was found in a lower-cased copy, which has the same length, but the boundary is
    // cut from the original because its case matters. The 9 is the length of "boundary=".
    QByteArray boundary = contentType.mid(at + 9);
    const int semicolon = boundary.indexOf(';');
    if (semicolon >= 0)
        boundary = boundary.left(semicolon);
    boundary = boundary.trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    int position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes right after the delimiter mark the closing one, and whatever follows it is
        // ignored.
        if (body.mid(position, 2) == "--")
            break;
        if (body.mid(position, 2) == "\r\n")
            position += 2;
        const int headersEnd = body.indexOf("\r\n\r\n", position);
        // The line break before a delimiter belongs to the delimiter, so searching for both
        // together keeps it out of the part's body.
        const int next = body.indexOf("\r\n" + delimiter, position);
        // A blank line found beyond the next delimiter belongs to a later part, so it cannot end
        // this one's headers.
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            break;
        RecordedPart part;
        for (const QByteArray& line : body.mid(position, headersEnd - position).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
        // The 4 is the blank line's "\r\n\r\n". With headersEnd at 50 and next at 64 the body is
        // the 10 bytes from 54 to 63.
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        // Steps over the line break only, which leaves position on the delimiter, where the loop
        // expects it.
        position = next + 2;
    }
    return parts;
}

// One list for the whole process: it outlives the single services, and its size also goes into the
// id of a new token.
QStringList& allIssuedTokens()
{
    static QStringList tokens;
    return tokens;
}

} // namespace

QByteArray RecordedPart::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

// Compares keys with case and takes the first match. A missing key gives a null string, so isEmpty
// does not tell it from an empty value.
QString RecordedRequest::queryItem(const QString& key) const
{
    for (const auto& item : query)
        if (item.first == key)
            return item.second;
    return QString();
}

// A status above 0 is what makes handle use this reply instead of routing the request, so the
// request then has no effect on the stored data.
ServiceFault ServiceFault::reply(int status, const QByteArray& body, const QByteArray& contentType)
{
    ServiceFault fault;
    fault.status = status;
    fault.body = body;
    fault.statusContentType = contentType;
    return fault;
}

// The location goes into the header as given, without encoding. The body is recognisable text, so
// a client that takes it for the content shows up.
ServiceFault ServiceFault::redirect(int status, const QByteArray& location)
{
    ServiceFault fault = reply(status, QByteArrayLiteral("redirect body, not the content"));
    fault.statusHeaders.append({"Location", location});
    return fault;
}

// The flag is separate from the value so that an empty type can be asked for, in which case send
// leaves the Content-Type header out.
ServiceFault ServiceFault::withContentType(const QByteArray& contentType)
{
    ServiceFault fault;
    fault.replaceContentType = true;
    fault.contentType = contentType;
    return fault;
}

// Only the sending waits: handle has routed the request, with its effects on uploads or approvals,
// before the timer starts.
ServiceFault ServiceFault::delay(int ms)
{
    ServiceFault fault;
    fault.delayMs = ms;
    return fault;
}

// The connection closes after the request was recorded and routed, so an upload or approval can
// have taken effect although the client gets no answer.
ServiceFault ServiceFault::closeBeforeReply()
{
    ServiceFault fault;
    fault.close = Close::BeforeReply;
    return fault;
}

// The head still announces the whole body, so a client can tell from Content-Length that the reply
// was cut off.
ServiceFault ServiceFault::closeMidReply()
{
    ServiceFault fault;
    fault.close = Close::MidReply;
    return fault;
}

// State of one socket, held on the heap by m_connections so that its address stays fixed for the
// signal handlers that capture it.
struct LoopbackService::Connection
{
    QTcpSocket* socket = nullptr;
    // Bytes received but not yet consumed. After a request is cut out it may already hold the
    // start of the next one.
    QByteArray buffer;
    bool headerParsed = false;
    // Taken from Content-Length and checked against 0 and MaxBodyBytes before headerParsed is set.
    qint64 bodyLength = 0;
    RecordedRequest request;
    QString flightRoute; // counted in flight while not empty
    bool busy = false;   // a reply is being prepared or written
    // Set by send only. While a delayed reply waits, busy is true and this is false, so
    // onBytesWritten does not end the request early.
    bool writing = false;
    bool closeAfterWrite = false;
    // Set once by dropConnection. The entry stays in the map until the queued erase, and code that
    // finds it must check this first.
    bool closed = false;
};

LoopbackService::LoopbackService(int maxRequests, int lifetimeMs, QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_maxRequests(maxRequests)
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackService::onNewConnection);
    // Port 0 lets the system pick a free port, so several services can run side by side. On
    // failure m_port is not set, which a caller learns through isListening.
    if (m_server->listen(QHostAddress::LocalHost, 0))
        m_port = m_server->serverPort();
    // With this object as context the timer does not fire once the service is destroyed.
    QTimer::singleShot(lifetimeMs, this, &LoopbackService::stop);
    addUser(QString::fromUtf8(ServiceDefaults::Username), QString::fromUtf8(ServiceDefaults::Password),
            QString::fromUtf8(ServiceDefaults::Subject));
    addUser(QString::fromUtf8(ServiceDefaults::SampleUsername), QString::fromUtf8(ServiceDefaults::SamplePassword),
            QString::fromUtf8(ServiceDefaults::SampleSubject));
    setClient(QString::fromUtf8(ServiceDefaults::ClientId), QString::fromUtf8(ServiceDefaults::ClientSecret));
}

LoopbackService::~LoopbackService()
{
    m_server->close();
    for (auto& entry : m_connections) {
        // The handlers are cut before abort, because abort can emit disconnected and would call
        // dropConnection on a service that is being torn down.
        entry.first->disconnect(this);
        entry.first->abort();
        entry.first->deleteLater();
    }
}

bool LoopbackService::isListening() const
{
    return m_server->isListening();
}

QUrl LoopbackService::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// Refuses new connections only; those already open are still served, unlike with stop.
void LoopbackService::closeListener()
{
    m_server->close();
}

void LoopbackService::stop()
{
    m_server->close();
    // Aborting emits disconnected and so runs dropConnection, but that only marks the entry and
    // queues the erase, so the map does not change during this loop.
    for (auto& entry : m_connections)
        if (!entry.second->closed)
            entry.first->abort();
}

// Faults queue up by route name, as given by routeOf, not by path. With one fault of count 2 and
// then another of count 1, the first two requests get the first fault, the third gets the second,
// and later ones none.
void LoopbackService::injectFault(const QString& route, const ServiceFault& fault, int count)
{
    // handle decrements before it compares with 0, so an entry starting at 0 would go to -1 and
    // never be removed.
    if (count > 0)
        m_faults[route].append({fault, count});
}

void LoopbackService::requireBasicAuthorization(const QString& route, const QString& user, const QString& password,
                                                const QString& realm)
{
    m_serverChallenges.insert(route, {basicCredentials(user, password), realm.toUtf8()});
}

// Applies whatever the route, but only to requests whose target is a full URL, the form a client
// uses towards a proxy.
void LoopbackService::requireProxyAuthorization(const QString& user, const QString& password, const QString& realm)
{
    m_proxyChallenge = {basicCredentials(user, password), realm.toUtf8()};
}

void LoopbackService::setOrder(const QString& orderId, const Order& order)
{
    m_orders.insert(orderId, order);
    // The order's blob is also published under its planning id, so a client can ask for the id and
    // then fetch Blob/ followed by that id.
    if (!order.planningId.isEmpty())
        m_blobs.insert(order.planningId, order.blob);
}

void LoopbackService::setBlob(const QString& blobId, const QByteArray& bytes)
{
    m_blobs.insert(blobId, bytes);
}

// Uploads are kept apart from the blobs served by GET, so a client's PUT does not change what a
// later download returns. An unknown id gives an empty array.
QByteArray LoopbackService::getUploadedBlob(const QString& blobId) const
{
    return m_uploads.value(blobId);
}

// Such a token has no expiry and holds until revokeTokens.
void LoopbackService::acceptToken(const QString& token)
{
    m_acceptedTokens.insert(token);
}

void LoopbackService::addUser(const QString& username, const QString& password, const QString& subject)
{
    m_users.insert(username, {password, subject});
}

void LoopbackService::setClient(const QString& clientId, const QString& clientSecret)
{
    m_clientId = clientId;
    m_clientSecret = clientSecret;
}

// Affects tokens issued from now on, as the expiry is fixed at issue. With 0 a new token is
// already expired when hasValidToken looks at it.
void LoopbackService::setExpiresIn(int seconds)
{
    m_expiresIn = seconds;
}

// Only the validity goes; the lists of issued tokens stay, so a test can still search for them.
void LoopbackService::revokeTokens()
{
    m_tokenExpiry.clear();
    m_acceptedTokens.clear();
}

QStringList LoopbackService::getAllIssuedTokens()
{
    return allIssuedTokens();
}

void LoopbackService::setContact(const QString& id, const QString& firstName, const QString& lastName)
{
    const QJsonObject contact{
        {QStringLiteral("Id"), id}, {QStringLiteral("FirstName"), firstName}, {QStringLiteral("LastName"), lastName}};
    m_contacts.insert(id, QJsonDocument(contact).toJson(QJsonDocument::Compact));
}

// The bytes are served unchanged and unchecked, so a test can supply documents that setContact
// would not build.
void LoopbackService::setContactDocument(const QString& id, const QByteArray& document)
{
    m_contacts.insert(id, document);
}

void LoopbackService::addManufacturer(const QString& manufacturerUuid)
{
    m_manufacturers.insert(manufacturerUuid);
}

// Registers the manufacturer too, because implants checks that before the product line.
void LoopbackService::setProductLine(const QString& manufacturerUuid, const QString& productLineName,
                                     const QByteArray& document)
{
    m_manufacturers.insert(manufacturerUuid);
    // The line break keeps the two parts of the key apart, so "ab" with "c" does not collide with
    // "a" with "bc".
    m_productLines.insert(manufacturerUuid + QLatin1Char('\n') + productLineName, document);
}

void LoopbackService::setFile(const QString& path, const QByteArray& bytes, const QByteArray& contentType)
{
    m_files.insert(path, {bytes, contentType});
}

// Wins over a file set at the same path, as route looks at redirects first. An empty location
// leaves the Location header out.
void LoopbackService::setRedirect(const QString& path, const QString& location, int status)
{
    m_redirects.insert(path, {status, location});
}

QUrl LoopbackService::fileUrl(const QString& path) const
{
    QUrl result = url();
    result.setPath(path);
    return result;
}

std::vector<RecordedRequest> LoopbackService::getRequests(const QString& route) const
{
    std::vector<RecordedRequest> result;
    for (const RecordedRequest& request : m_requests)
        if (request.route == route)
            result.push_back(request);
    return result;
}

// m_inFlight is kept, because open requests will still count it down and would otherwise take it
// below zero. The request budget is not renewed either.
void LoopbackService::clearRecord()
{
    m_requests.clear();
    m_countByPath.clear();
    m_maxInFlight.clear();
}

void LoopbackService::onNewConnection()
{
    // One signal can stand for several waiting sockets, so the loop takes them until none is left.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        Connection* raw = connection.get();
        m_connections.emplace(socket, std::move(connection));
        // The raw pointer stays good until the queued erase in dropConnection, as the map owns the
        // object and not merely a copy of it.
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onReadyRead(*raw); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] { onBytesWritten(*raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropConnection(socket); });
    }
}

void LoopbackService::dropConnection(QTcpSocket* socket)
{
    const auto found = m_connections.find(socket);
    // A second call for the same socket stops here, so the in-flight count goes down once and only
    // one erase is queued.
    if (found == m_connections.end() || found->second->closed)
        return;
    Connection& connection = *found->second;
    connection.closed = true;
    if (!connection.flightRoute.isEmpty()) {
        --m_inFlight[connection.flightRoute];
        connection.flightRoute.clear();
    }
    // The connection may be in use further up the stack: it goes from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            m_connections.erase(socket);
            socket->deleteLater();
        },
        Qt::QueuedConnection);
}

// Runs on new data and again from onBytesWritten for bytes left over. A busy connection just
// collects bytes.
void LoopbackService::onReadyRead(Connection& connection)
{
    if (connection.closed)
        return;
    connection.buffer.append(connection.socket->readAll());
    while (!connection.closed && !connection.busy && parseRequest(connection)) {
        // The request is moved out and the parse state reset before handle runs, so the next
        // request starts from a clean state.
        RecordedRequest request = std::move(connection.request);
        connection.request = RecordedRequest();
        connection.headerParsed = false;
        handle(connection, std::move(request));
    }
}

// Returns true with a complete request in connection.request. False means that more bytes are
// needed or that the request was refused. headerParsed lets a later call go straight on with the
// body.
bool LoopbackService::parseRequest(Connection& connection)
{
    if (!connection.headerParsed) {
        const int lineEnd = connection.buffer.indexOf("\r\n");
        // The empty flightRoute makes this happen once per request, however many pieces the
        // headers arrive in. Two uploads open together raise the count to 2, and m_maxInFlight
        // keeps that peak.
        if (lineEnd > 0 && connection.flightRoute.isEmpty()) {
            // Counted in flight from its first line, so that overlapping uploads show.
            const QList<QByteArray> words = connection.buffer.left(lineEnd).split(' ');
            const QUrl target = QUrl::fromEncoded(words.value(1));
            connection.flightRoute = routeOf(target.path(), isFilePath(target.path()));
            const int inFlight = ++m_inFlight[connection.flightRoute];
            m_maxInFlight[connection.flightRoute] = qMax(m_maxInFlight.value(connection.flightRoute), inFlight);
        }
        const int end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // Without this limit a peer that never sends the blank line would grow the buffer
            // without end. send marks the connection busy, which stops the parsing, and
            // onBytesWritten then closes it.
            if (connection.buffer.size() > MaxHeaderBytes) {
                connection.closeAfterWrite = true;
                send(connection, {431, QByteArray(), QByteArray(), {}}, ServiceFault());
            }
            return false;
        }
        // Splitting at '\n' leaves a '\r' on the lines, which the trimming below removes.
        const QList<QByteArray> lines = connection.buffer.left(end).split('\n');
        connection.buffer.remove(0, end + 4);
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        RecordedRequest& request = connection.request;
        request.method = words.value(0);
        request.target = words.value(1);
        for (int index = 1; index < lines.size(); ++index) {
            const int colon = lines[index].indexOf(':');
            if (colon > 0)
                request.headers.append(
                    {lines[index].left(colon).trimmed().toLower(), lines[index].mid(colon + 1).trimmed()});
        }
        const QUrl target = QUrl::fromEncoded(request.target);
        request.absoluteForm = !target.scheme().isEmpty();
        request.path = target.path();
        // Percent codes are decoded here but a plus sign stays a plus, unlike in formDecoded.
        for (const auto& item : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            request.query.append(item);
        request.route = routeOf(request.path, isFilePath(request.path));
        bool ok = true;
        const QByteArray length = request.header("content-length");
        connection.bodyLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
        // Only bodies with a usable Content-Length can be cut out of the stream. After a bad
        // length, an oversized body or chunked encoding the start of the next request is unknown,
        // so the connection closes after the reply.
        if (!ok || connection.bodyLength < 0 || connection.bodyLength > MaxBodyBytes ||
            request.header("transfer-encoding").toLower().contains("chunked")) {
            connection.closeAfterWrite = true;
            connection.busy = true;
            send(connection, {413, QByteArray(), QByteArray(), {}}, ServiceFault());
            return false;
        }
        connection.headerParsed = true;
    }
    if (connection.buffer.size() < connection.bodyLength)
        return false;
    // Takes just the announced length and leaves the bytes of a following request in the buffer.
    connection.request.body = connection.buffer.left(static_cast<int>(connection.bodyLength));
    connection.buffer.remove(0, static_cast<int>(connection.bodyLength));
    connection.request.parts = parseMultipart(connection.request.header("content-type"), connection.request.body);
    return true;
}

// The order matters: budget, record, fault, proxy challenge, server challenge, status fault,
// route. The fault is taken before the challenges, so a request answered with 407 or 401 uses one
// up too.
void LoopbackService::handle(Connection& connection, RecordedRequest request)
{
    connection.busy = true;
    if (request.header("connection").toLower() == "close")
        connection.closeAfterWrite = true;
    // With a budget of 3 the first three requests are served and the fourth gets 503. m_exhausted
    // then gives later requests on other open connections the same answer.
    if (m_exhausted || ++m_requestCount > m_maxRequests) {
        // Bounded: the service ends by itself once its budget is spent.
        m_exhausted = true;
        m_server->close();
        connection.closeAfterWrite = true;
        send(connection, {503, QByteArrayLiteral("request budget spent"), QByteArrayLiteral("text/plain"), {}},
             ServiceFault());
        return;
    }

    ++m_countByPath[request.path];
    RecordedRequest recorded = request;
    // Only the recorded copy loses its bodies; the request itself keeps them for route.
    if (!m_recordBodies) {
        recorded.body.clear();
        for (RecordedPart& part : recorded.parts)
            part.body.clear();
    }
    m_requests.push_back(std::move(recorded));

    ServiceFault fault;
    auto faults = m_faults.find(request.route);
    if (faults != m_faults.end() && !faults->isEmpty()) {
        fault = faults->first().first;
        if (--faults->first().second == 0)
            faults->removeFirst();
    }

    Reply reply;
    const auto challenge = m_serverChallenges.constFind(request.route);
    // The proxy is asked first, as it stands in front of the server. A challenge hides a fault's
    // status, but the fault's content type, delay and closing still apply.
    if (request.absoluteForm && !m_proxyChallenge.expected.isEmpty() &&
        request.header("proxy-authorization") != m_proxyChallenge.expected) {
        reply = {407,
                 QByteArray(),
                 QByteArray(),
                 {{"Proxy-Authenticate", "Basic realm=\"" + m_proxyChallenge.realm + "\""}}};
    } else if (challenge != m_serverChallenges.constEnd() && request.header("authorization") != challenge->expected) {
        reply = {401, QByteArray(), QByteArray(), {{"WWW-Authenticate", "Basic realm=\"" + challenge->realm + "\""}}};
    } else if (fault.status > 0) {
        reply = {fault.status, fault.body, fault.statusContentType, fault.statusHeaders};
    } else {
        reply = route(request);
    }
    if (fault.replaceContentType)
        reply.contentType = fault.contentType;

    // Goes before the delay, so a fault with both closes at once. busy stays set, so nothing more
    // is parsed until the disconnect.
    if (fault.close == ServiceFault::Close::BeforeReply) {
        connection.socket->disconnectFromHost();
        return;
    }
    if (fault.delayMs <= 0) {
        send(connection, reply, fault);
        return;
    }
    // The socket may be gone when the timer fires: the pointer is then null, and a socket still
    // there may belong to a connection already marked closed. reply and fault are copied, as this
    // call's locals have ended by then.
    QPointer<QTcpSocket> socket = connection.socket;
    QTimer::singleShot(fault.delayMs, this, [this, socket, reply, fault] {
        const auto found = m_connections.find(socket.data());
        if (socket && found != m_connections.end() && !found->second->closed)
            send(*found->second, reply, fault);
    });
}

void LoopbackService::send(Connection& connection, const Reply& reply, const ServiceFault& fault)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    // Taken from the whole body even when only half of it is sent, which is what makes a cut reply
    // noticeable.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (connection.closeAfterWrite)
        head += "Connection: close\r\n";
    head += "\r\n";
    // Set before writing, and needed here for the 431 reply, which arrives without busy set.
    connection.busy = true;
    connection.writing = true;
    if (fault.close == ServiceFault::Close::MidReply) {
        // A 10-byte body is cut to 5. disconnectFromHost still sends what is pending before it
        // closes, so the client does receive this half.
        connection.socket->write(head + reply.body.left(reply.body.size() / 2));
        connection.socket->disconnectFromHost();
        return;
    }
    connection.socket->write(head);
    connection.socket->write(reply.body);
}

void LoopbackService::onBytesWritten(Connection& connection)
{
    // bytesWritten can come several times for one reply; the request ends only when nothing is
    // left to write.
    if (connection.closed || !connection.writing || connection.socket->bytesToWrite() > 0)
        return;
    connection.writing = false;
    connection.busy = false;
    if (!connection.flightRoute.isEmpty()) {
        --m_inFlight[connection.flightRoute];
        connection.flightRoute.clear();
    }
    if (connection.closeAfterWrite) {
        connection.socket->disconnectFromHost();
        return;
    }
    if (connection.buffer.isEmpty())
        return;
    // Requests already in the buffer cause no further readyRead, so parsing is started again by
    // hand. The socket is looked up anew because the connection may be erased before the queued
    // call runs.
    QTcpSocket* socket = connection.socket;
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            const auto found = m_connections.find(socket);
            if (found != m_connections.end())
                onReadyRead(*found->second);
        },
        Qt::QueuedConnection);
}

// The order of the tests decides overlaps: a file set below "/Api/" goes to files and not to
// approval, but one below "/oauth2/" or "/Api/Contacts/" stays with that service.
QString LoopbackService::routeOf(const QString& path, bool isFile)
{
    if (path.startsWith(QLatin1String("/oauth2/")))
        return QStringLiteral("identity");
    if (path.startsWith(QLatin1String("/Api/Contacts/")))
        return QStringLiteral("contacts");
    if (path == QLatin1String("/Api/Implants"))
        return QStringLiteral("implants");
    if (isFile)
        return QStringLiteral("files");
    if (path.startsWith(QLatin1String("/Api/")))
        return QStringLiteral("approval");
    return QStringLiteral("other");
}

bool LoopbackService::isFilePath(const QString& path) const
{
    return m_files.contains(path) || m_redirects.contains(path);
}

LoopbackService::Reply LoopbackService::route(const RecordedRequest& request)
{
    if (request.route == QLatin1String("approval"))
        return approval(request);
    if (request.route == QLatin1String("identity"))
        return identity(request);
    if (request.route == QLatin1String("contacts"))
        return contacts(request);
    if (request.route == QLatin1String("implants"))
        return implants(request);
    if (request.route == QLatin1String("files") && m_redirects.contains(request.path)) {
        const auto redirect = m_redirects.value(request.path);
        HeaderList headers;
        if (!redirect.second.isEmpty())
            headers.append({"Location", redirect.second.toUtf8()});
        return {redirect.first, QByteArrayLiteral("redirect body"), QByteArrayLiteral("text/plain"), headers};
    }
    // The path is known here: files is chosen only when isFilePath found it, and redirects were
    // answered above.
    if (request.route == QLatin1String("files")) {
        const auto file = m_files.value(request.path);
        return {200, file.first, file.second, {}};
    }
    return {404, QByteArrayLiteral("NotFound"), QByteArrayLiteral("text/plain"), {}};
}

// Looks the token up in the tables and does not decode it, so only tokens issued by this service
// or given to acceptToken count. The scheme must be written exactly "Bearer ", 7 characters.
bool LoopbackService::hasValidToken(const RecordedRequest& request) const
{
    const QByteArray authorization = request.header("authorization");
    if (!authorization.startsWith("Bearer "))
        return false;
    const QString token = QString::fromUtf8(authorization.mid(7));
    if (m_acceptedTokens.contains(token))
        return true;
    const auto expiry = m_tokenExpiry.constFind(token);
    return expiry != m_tokenExpiry.constEnd() && QDateTime::currentMSecsSinceEpoch() < *expiry;
}

LoopbackService::Reply LoopbackService::approval(const RecordedRequest& request)
{
    // Comes before the call is looked at, so an unknown call without a token gives 401 and not
    // 404.
    if (!hasValidToken(request))
        return {401, QByteArrayLiteral("{}"), JsonType, {}};
    const QString call = request.path.mid(5); // behind "/Api/"
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    const Reply notFound{404, QByteArrayLiteral("\"NotFound\""), JsonType, {}};

    if (call == QLatin1String("Approval/GetStatus") || call == QLatin1String("Approval/GetPlanningId")) {
        if (!get)
            return {405, QByteArray(), QByteArray(), {}};
        const auto order = m_orders.constFind(request.queryItem(QStringLiteral("orderId")));
        if (order == m_orders.constEnd())
            return notFound;
        const bool status = call.endsWith(QLatin1String("GetStatus"));
        return {200, jsonString(status ? order->status : order->planningId), JsonType, {}};
    }
    if (call == QLatin1String("Approval/Approve") || call == QLatin1String("Approval/Deny")) {
        if (!post)
            return {405, QByteArray(), QByteArray(), {}};
        const QString orderId = request.queryItem(QStringLiteral("orderId"));
        const auto order = m_orders.constFind(orderId);
        if (order == m_orders.constEnd())
            return notFound;
        // The decision is only recorded. The order's status stays as setOrder left it, so
        // GetStatus does not change by itself.
        m_approvals.push_back({orderId, call.endsWith(QLatin1String("Approve")), request.body});
        HeaderList headers;
        if (!order->location.isEmpty())
            headers.append({"Location", order->location.toUtf8()});
        return {200, QByteArrayLiteral("{}"), JsonType, headers};
    }
    if (call == QLatin1String("Blob/NewName")) {
        if (!get)
            return {405, QByteArray(), QByteArray(), {}};
        // The counter is shared with CommitDelta below, so the two never hand out the same name.
        return {200, jsonString(QStringLiteral("new-blob-%1").arg(m_nextBlobId++)), JsonType, {}};
    }
    if (call == QLatin1String("Blob/Commit") || call == QLatin1String("Blob/CommitDelta")) {
        if (!post)
            return {405, QByteArray(), QByteArray(), {}};
        const bool delta = call.endsWith(QLatin1String("Delta"));
        m_commits.push_back({delta ? QStringLiteral("delta") : QStringLiteral("blob"),
                             request.queryItem(QStringLiteral("caseId")), request.queryItem(QStringLiteral("fileType")),
                             request.body});
        if (!delta)
            return {200, jsonString(QStringLiteral("Committed")), JsonType, {}};
        const QJsonObject reply{
            {QStringLiteral("status"), QStringLiteral("Success")},
            {QStringLiteral("updatedProjectBlobId"), QStringLiteral("new-blob-%1").arg(m_nextBlobId++)}};
        return {200, QJsonDocument(reply).toJson(QJsonDocument::Compact), JsonType, {}};
    }
    // Must come after the named Blob calls, or "NewName" and "Commit" would be taken for blob ids.
    if (call.startsWith(QLatin1String("Blob/"))) {
        const QString blobId = call.mid(5);
        if (get) {
            const auto blob = m_blobs.constFind(blobId);
            if (blob == m_blobs.constEnd())
                return notFound;
            return {200, *blob, QByteArrayLiteral("application/octet-stream"), {}};
        }
        if (request.method != "PUT")
            return {405, QByteArray(), QByteArray(), {}};
        // "bytes <first>-<last>/<total>", the range of the one part's body in the whole blob.
        const QByteArray range = request.header("content-range");
        // For "bytes 0-3/10" the prefix is cut off and "0-3/10" becomes "0/3/10", which splits
        // into 0, 3 and 10.
        const QList<QByteArray> numbers = range.mid(6).replace('-', '/').split('/');
        bool ok = range.startsWith("bytes ") && numbers.size() == 3 && request.parts.size() == 1;
        // Once ok is false the later numbers are not parsed, so a good one cannot set it to true
        // again.
        const qint64 first = ok ? numbers[0].toLongLong(&ok) : 0;
        const qint64 last = ok ? numbers[1].toLongLong(&ok) : 0;
        const qint64 total = ok ? numbers[2].toLongLong(&ok) : 0;
        // last is inclusive, so 0 to 3 needs a body of 4 bytes and last must be below total. The
        // test of ok comes first, because parts.front() is valid only when there is exactly one
        // part.
        if (!ok || first < 0 || last < first || last >= total || total > MaxBodyBytes ||
            last - first + 1 != request.parts.front().body.size())
            return {400, QByteArrayLiteral("\"BadRange\""), JsonType, {}};
        QByteArray& upload = m_uploads[blobId];
        // Chunks of one blob may come in any order, as each is copied to its own offset. The size
        // is set by the first chunk and changes only if a later one names another total.
        if (upload.size() != total)
            upload.resize(static_cast<int>(total));
        std::copy(request.parts.front().body.cbegin(), request.parts.front().body.cend(), upload.begin() + first);
        return {200, QByteArrayLiteral("{}"), JsonType, {}};
    }
    return notFound;
}

LoopbackService::Reply LoopbackService::identity(const RecordedRequest& request)
{
    if (request.path == QLatin1String("/oauth2/token") && request.method == "POST") {
        const QByteArray authorization = request.header("authorization");
        QString clientId;
        QString clientSecret;
        if (authorization.startsWith("Basic ")) {
            const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6));
            const int colon = decoded.indexOf(':');
            // The id and secret are form-encoded before they are joined, so a colon inside the id
            // arrives as "%3A" and the first plain colon is the separator.
            clientId = formDecoded(decoded.left(colon));
            clientSecret = formDecoded(decoded.mid(colon + 1));
        }
        if (clientId != m_clientId || clientSecret != m_clientSecret)
            return {401, QByteArrayLiteral("{\"error\":\"invalid_client\"}"), JsonType, {}};
        const QHash<QString, QString> form = parseForm(request.body);
        if (form.value(QStringLiteral("grant_type")) != QLatin1String("password"))
            return {400, QByteArrayLiteral("{\"error\":\"unsupported_grant_type\"}"), JsonType, {}};
        const auto user = m_users.constFind(form.value(QStringLiteral("username")));
        if (user == m_users.constEnd() || user->password != form.value(QStringLiteral("password")))
            return {400, QByteArrayLiteral("{\"error\":\"invalid_grant\"}"), JsonType, {}};

        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("none")},
                                 {QStringLiteral("typ"), QStringLiteral("JWT")}};
        // The claims count in seconds while m_tokenExpiry uses milliseconds. The jti joins the
        // port and the number of tokens issued so far in the process, so two logins of one user
        // within the same second still get different tokens.
        const QJsonObject claims{
            {QStringLiteral("sub"), user->subject},
            {QStringLiteral("iat"), now / 1000},
            {QStringLiteral("exp"), now / 1000 + m_expiresIn},
            {QStringLiteral("jti"), QStringLiteral("%1-%2").arg(m_port).arg(allIssuedTokens().size())}};
        // The header names no algorithm, so the signature after the second dot is empty and the
        // token ends in a dot.
        const QString token =
            QString::fromLatin1(base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                                base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.');
        m_issuedTokens.append(token);
        allIssuedTokens().append(token);
        // Widened before the multiplication, as an int would overflow above 2147483 seconds. This
        // entry, not the exp claim, decides whether the token is valid.
        m_tokenExpiry.insert(token, now + static_cast<qint64>(m_expiresIn) * 1000);
        const QJsonObject reply{{QStringLiteral("access_token"), token},
                                {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                {QStringLiteral("expires_in"), m_expiresIn},
                                {QStringLiteral("scope"), form.value(QStringLiteral("scope"))}};
        return {200, QJsonDocument(reply).toJson(QJsonDocument::Compact), JsonType, {}};
    }
    if (request.path == QLatin1String("/oauth2/userinfo") && request.method == "GET") {
        if (!hasValidToken(request))
            return {401,
                    QByteArrayLiteral("{\"error\":\"invalid_token\"}"),
                    JsonType,
                    {{"WWW-Authenticate", "Bearer error=\"invalid_token\""}}};
        const QString token = QString::fromUtf8(request.header("authorization").mid(7));
        // The second section of the token holds the claims. A token from acceptToken need not have
        // this form; sub is then empty and the reply is still 200.
        const QByteArray payload =
            QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
        const QString subject = QJsonDocument::fromJson(payload).object().value(QStringLiteral("sub")).toString();
        return {200,
                QJsonDocument(QJsonObject{{QStringLiteral("sub"), subject}}).toJson(QJsonDocument::Compact),
                JsonType,
                {}};
    }
    return {404, QByteArrayLiteral("{\"error\":\"not_found\"}"), JsonType, {}};
}

LoopbackService::Reply LoopbackService::contacts(const RecordedRequest& request)
{
    if (!hasValidToken(request))
        return {401, QByteArrayLiteral("{}"), JsonType, {}};
    // "/Api/Contacts/42/Minimal" splits into five segments with the id 42 at index 3, the leading
    // slash giving the empty first one.
    const QStringList segments = request.path.split(QLatin1Char('/'));
    // "", "Api", "Contacts", <id>, "Minimal"
    if (request.method != "GET" || segments.size() != 5 || segments[4] != QLatin1String("Minimal"))
        return {404, QByteArrayLiteral("\"NotFound\""), JsonType, {}};
    const auto contact = m_contacts.constFind(segments[3]);
    // The body differs from the 404 above, so a client can tell an unknown contact from a wrong
    // address.
    if (contact == m_contacts.constEnd())
        return {404, QByteArrayLiteral("\"ContactDoesNotExist\""), JsonType, {}};
    return {200, *contact, JsonType, {}};
}

// The two 404 replies differ in their text. A manufacturer added without product lines through
// addManufacturer is the way to reach the second one.
LoopbackService::Reply LoopbackService::implants(const RecordedRequest& request)
{
    const QString manufacturer = request.queryItem(QStringLiteral("ManufacturerUuid"));
    const QString productLine = request.queryItem(QStringLiteral("ProductLineName"));
    if (!m_manufacturers.contains(manufacturer))
        return {404, QByteArrayLiteral("ManufacturerDoesNotExist"), QByteArrayLiteral("text/plain"), {}};
    const auto document = m_productLines.constFind(manufacturer + QLatin1Char('\n') + productLine);
    if (document == m_productLines.constEnd())
        return {404, QByteArrayLiteral("ProductLineDoesNotExist"), QByteArrayLiteral("text/plain"), {}};
    return {200, *document, JsonType, {}};
}

} // namespace TestSupport
