/*
 * Obtains and checks access tokens at an identity service over HTTP. Both calls build a request
 * through OAuth2RequestFactory, hand it to a TextRequestHandler kept in m_handlers and connect its
 * two outcomes before starting it. The connected lambdas read what they need from the handler,
 * schedule its removal and then run one of the caller's callbacks through callSafely. The server
 * address and the client id are read when a request is built, so a later change affects later
 * calls.
 */
#include "Network/OAuth2Client.h"

#include "Network/OAuth2RequestFactory.h"
#include "Network/RequestHandlersSet.h"
#include "Network/TextRequestHandler.h"

#include "Logger/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

namespace Network {

namespace {

const char* const ClassName = "OAuth2Client";
// Longest token lifetime accepted from the identity service: about 31 years, far inside what a date holds.
constexpr double MaxTokenLifetimeSeconds = 1e9;

// Encoding keeps a value from breaking the form around it: the password "a&b" is sent as "a%26b"
// and does not start a new field.
QByteArray formEncoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

// Any HTTP status means that the service answered, an error status included; a refused connection
// leaves none.
bool hasReply(const RequestHandler& handler)
{
    const QNetworkReply* reply = handler.getReply();
    return reply && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// The OAuth 2.0 error id of a failed reply: the JSON "error" member, else the error of a Bearer challenge.
QString errorId(const TextRequestHandler& handler)
{
    // A body that is not a JSON object parses to an empty object, so the lookup finds nothing and
    // the header is tried next.
    const QJsonObject object = QJsonDocument::fromJson(handler.getReplyContent()).object();
    const QString fromBody = object.value(QStringLiteral("error")).toString();
    if (!fromBody.isEmpty())
        return fromBody;
    const QNetworkReply* reply = handler.getReply();
    if (!reply)
        return QString();
    const QString challenge = QString::fromLatin1(reply->rawHeader("WWW-Authenticate"));
    if (!challenge.startsWith(QLatin1String("Bearer"), Qt::CaseInsensitive))
        return QString();
    const int at = challenge.indexOf(QLatin1String("error=\""));
    if (at < 0)
        return QString();
    // The 7 is the length of error=" itself. In Bearer error="invalid_token" the match is at 7,
    // the value begins at 14 and the closing quote is at 27, which leaves 13 characters.
    const int begin = at + 7;
    const int end = challenge.indexOf(QLatin1Char('"'), begin);
    return end < 0 ? QString() : challenge.mid(begin, end - begin);
}

// Takes the second dot-separated part, the JWT's payload, decodes it from base64url and reads
// "sub". Whatever cannot be split, decoded or parsed ends as an empty string, which
// requestAccessToken treats as an unreadable reply.
QString jwtSubject(const QString& token)
{
    const QVector<QStringRef> parts = token.splitRef(QLatin1Char('.'));
    if (parts.size() < 2)
        return QString();
    const QByteArray payload =
        QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QJsonDocument::fromJson(payload).object().value(QStringLiteral("sub")).toString();
}

// The callbacks run inside Qt's signal delivery, which exceptions must not cross, so they are
// caught and logged here. An empty function is skipped.
template <class Function, class... Arguments>
void callSafely(const char* what, const Function& function, Arguments&&... arguments)
{
    if (!function)
        return;
    try {
        function(std::forward<Arguments>(arguments)...);
    } catch (const std::exception& exception) {
        LOGGER_ERROR(ClassName, what << " callback failed: " << exception.what());
    } catch (...) {
        LOGGER_ERROR(ClassName, what << " callback failed.");
    }
}

} // namespace

OAuth2Client::OAuth2Client(QNetworkAccessManager* manager, const QUrl& identityServerUrl, QObject* parent)
    : QObject(parent), m_manager(manager), m_identityServerUrl(identityServerUrl),
      m_handlers(new RequestHandlersSet(this))
{
}

OAuth2Client::~OAuth2Client() = default;

void OAuth2Client::setBasicAuthorization(const QString& clientId, const QString& clientSecret, bool enabled)
{
    m_clientId = clientId;
    m_clientSecret = clientSecret;
    m_basicAuthorization = enabled;
}

void OAuth2Client::setIdentityServerUrl(const QUrl& identityServerUrl)
{
    m_identityServerUrl = identityServerUrl;
}

// Appends to the server's own path after cutting its trailing slashes: "/id/" with "/oauth2/token"
// gives "/id/oauth2/token", without a double slash.
QUrl OAuth2Client::endpoint(const QString& path) const
{
    QUrl url = m_identityServerUrl;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

void OAuth2Client::requestAccessToken(const Credentials& credentials, const QString& scope, TokenCallback onToken,
                                      ErrorCallback onError)
{
    LOGGER_INFO(ClassName, "requesting an access token.");
    QNetworkRequest request = OAuth2RequestFactory().createNetworkRequest(endpoint(QStringLiteral("/oauth2/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    // Both parts are encoded before they are joined, so that a colon inside one is not taken for
    // the separator: "a:b" and "c" give "a%3Ab:c".
    if (m_basicAuthorization)
        request.setRawHeader("Authorization",
                             "Basic " + (formEncoded(m_clientId) + ':' + formEncoded(m_clientSecret)).toBase64());
    const QByteArray body = "grant_type=password&username=" + formEncoded(credentials.getUsername()) +
                            "&password=" + formEncoded(credentials.getPassword()) + "&scope=" + formEncoded(scope);

    auto* handler = m_handlers->add(new TextRequestHandler(m_manager, nullptr));
    // With m_handlers as the context object, Qt drops the connection when the set is destroyed,
    // and the captured this is not used after that.
    connect(handler, &RequestHandler::completed, m_handlers, [this, handler, onToken, onError] {
        const QJsonObject object = QJsonDocument::fromJson(handler->getReplyContent()).object();
        const QString value = object.value(QStringLiteral("access_token")).toString();
        const QString type = object.value(QStringLiteral("token_type")).toString();
        // A missing or non-numeric lifetime becomes -1 and is refused below. Zero is accepted and
        // gives a token that is expired on arrival.
        const double expiresIn = object.value(QStringLiteral("expires_in")).toDouble(-1);
        const QString subject = jwtSubject(value);
        // The values are copied out before the handler is given up, and the callback comes last,
        // so that nothing of the client is used after it.
        m_handlers->removeLater(handler, false);
        // A lifetime beyond the maximum cannot be turned into milliseconds and a date: the reply is unreadable.
        const bool lifetimeReadable = expiresIn >= 0.0 && expiresIn <= MaxTokenLifetimeSeconds;
        if (value.isEmpty() || type.compare(QLatin1String("Bearer"), Qt::CaseInsensitive) != 0 || !lifetimeReadable ||
            subject.isEmpty()) {
            LOGGER_WARN(ClassName, "the identity service's token reply cannot be read.");
            callSafely("error", onError, true, QString());
            return;
        }
        LOGGER_INFO(ClassName, "access token received.");
        // The lifetime counts from receipt, in UTC: 3600 becomes 3600000 ms. The limit checked
        // above keeps the product at or below 1e12, well inside qint64.
        const QDateTime expiresAt = QDateTime::currentDateTimeUtc().addMSecs(static_cast<qint64>(expiresIn * 1000.0));
        callSafely("token", onToken, OAuth2AccessToken(value, subject, expiresAt));
    });
    connect(handler, &RequestHandler::failed, m_handlers,
            [this, handler, onError](const QString& errorString, QNetworkReply::NetworkError code) {
                // Both values are read before the handler is scheduled for removal. The id is
                // looked up only after an answer, so a request without one reports false and an
                // empty id.
                const bool replied = hasReply(*handler);
                const QString id = replied ? errorId(*handler) : QString();
                LOGGER_WARN(ClassName, "token request failed, code " << static_cast<int>(code) << ", error \"" << id
                                                                     << "\": " << errorString);
                m_handlers->removeLater(handler, false);
                callSafely("error", onError, replied, id);
            });
    handler->start(Request(request, Request::Post, body));
}

void OAuth2Client::validateAccessToken(const OAuth2AccessToken& token, ValidCallback onValid, ErrorCallback onError)
{
    LOGGER_INFO(ClassName, "validating the access token.");
    OAuth2RequestFactory factory;
    // An empty token value makes the factory leave out the Authorization header, and the service
    // then decides on a request without one.
    factory.setAccessToken(token.getValue());
    QNetworkRequest request = factory.createNetworkRequest(endpoint(QStringLiteral("/oauth2/userinfo")));
    request.setRawHeader("Accept", "application/json");

    auto* handler = m_handlers->add(new TextRequestHandler(m_manager, nullptr));
    // The body is not read: that the request completed is the whole answer.
    connect(handler, &RequestHandler::completed, m_handlers, [this, handler, onValid] {
        LOGGER_INFO(ClassName, "access token valid.");
        m_handlers->removeLater(handler, false);
        callSafely("validation", onValid);
    });
    connect(handler, &RequestHandler::failed, m_handlers,
            [this, handler, onError](const QString& errorString, QNetworkReply::NetworkError code) {
                const bool replied = hasReply(*handler);
                const QString id = replied ? errorId(*handler) : QString();
                LOGGER_WARN(ClassName, "token validation failed, code " << static_cast<int>(code) << ", error \"" << id
                                                                        << "\": " << errorString);
                m_handlers->removeLater(handler, false);
                callSafely("error", onError, replied, id);
            });
    handler->start(Request(request, Request::Get));
}

} // namespace Network
