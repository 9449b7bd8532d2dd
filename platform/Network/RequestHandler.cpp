/*
 * Runs one HTTP request at a time and ends it through complete or fail, of which the first to run
 * takes effect. start prepares the subclass and calls send, which fixes the redirect rules for the
 * chain; transmit then issues each hop. The reply's signals lead to checkStatus, which follows or
 * refuses redirects and judges status and content type, then to receive for the body and finish at
 * the end. m_reply is replaced at each hop, so code that calls checkStatus must look again before
 * it goes on with the old reply.
 */
#include "Network/RequestHandler.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QTextCodec>
#include <QTimer>

namespace Network {

namespace {

const char* const RequestHandlerClassName = "RequestHandler";
// An error body longer than this is not a message meant for people.
const int MaxErrorTextLength = 1024;
// A stalled transfer gives no progress signals, so a cancellation is also looked for at this
// interval.
const int CancellationPollMs = 50;

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A missing port stands for 443 with https and for 80 otherwise, so an https address without a
// port matches the same host on port 443.
bool sameOrigin(const QUrl& first, const QUrl& second)
{
    const QString scheme = first.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == second.scheme().toLower() && first.host().compare(second.host(), Qt::CaseInsensitive) == 0 &&
           first.port(defaultPort) == second.port(defaultPort);
}

// Accepts the name localhost or a literal loopback address. Other names are not resolved, so one
// that merely points to loopback does not count.
bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Drops the parameters: "application/json; charset=utf-8" becomes "application/json".
QString mediaType(const QString& contentType)
{
    return contentType.section(QLatin1Char(';'), 0, 0).trimmed();
}

// The error body as text when it is short, valid UTF-8 and free of control characters.
QString shortText(const QByteArray& body)
{
    if (body.isEmpty() || body.size() > MaxErrorTextLength)
        return QString();
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(body.constData(), body.size(), &state);
    if (state.invalidChars > 0)
        return QString();
    for (const QChar character : text)
        if (character.category() == QChar::Other_Control && character != QLatin1Char('\n') &&
            character != QLatin1Char('\r') && character != QLatin1Char('\t'))
            return QString();
    return text.trimmed();
}

} // namespace

RequestHandler::RequestHandler(QNetworkAccessManager* manager, std::shared_ptr<Core::IProgress> progress,
                               QObject* parent)
    : QObject(parent), m_manager(manager), m_progress(std::move(progress)), m_cancelPoll(new QTimer(this))
{
    m_cancelPoll->setInterval(CancellationPollMs);
    connect(m_cancelPoll, &QTimer::timeout, this, &RequestHandler::pollCancellation);
}

RequestHandler::~RequestHandler()
{
    // Disposal ends a running request without a signal.
    releaseReply();
}

void RequestHandler::start(Request request)
{
    // The refusal is emitted directly and not through fail, which would end the running request
    // instead. It comes from the event loop, after start has returned.
    if (m_running) {
        LOGGER_WARN(RequestHandlerClassName, "a request was started while another one runs; the new one is refused.");
        // Reported whatever becomes of the running request: each start has its one signal.
        QTimer::singleShot(0, this, [this] {
            emit failed(tr("A request of this handler is already running"), QNetworkReply::OperationCanceledError);
        });
        return;
    }
    // Must be set before a failure is scheduled, because fail ignores a request that is not
    // running.
    m_running = true;
    releaseReply();
    QString errorString;
    bool prepared = false;
    try {
        prepared = prepare(errorString);
    } catch (const std::exception& exception) {
        errorString = QString::fromUtf8(exception.what());
    }
    if (!prepared) {
        // NoError as the code tells the listener that the handler itself failed and not the
        // network.
        failLater(errorString, QNetworkReply::NoError);
        return;
    }
    if (m_progress)
        m_cancelPoll->start();
    send(std::move(request));
}

QNetworkReply* RequestHandler::getReply() const
{
    return m_reply.data();
}

// Checked on 2xx replies only, without regard to case or parameters; an empty string turns the
// check off.
void RequestHandler::setRequiredContentType(const QString& contentType)
{
    m_requiredContentType = contentType;
}

// Does nothing when no request runs; otherwise failed is emitted before this returns.
void RequestHandler::abort()
{
    if (m_running)
        abortWith(tr("Operation canceled"), QNetworkReply::OperationCanceledError);
}

// Runs before anything is sent. When an override returns false or throws a standard exception, the
// request fails with its text.
bool RequestHandler::prepare(QString&)
{
    return true;
}

// Decides what a redirect that is not followed means: true takes it as the reply, false makes it a
// failure. FileRequestHandler returns false to keep the redirect's body out of its file.
bool RequestHandler::acceptsRedirectReply() const
{
    return true;
}

// Gets the body piece by piece, error bodies included, with the flag telling them apart. Returning
// false aborts the transfer.
bool RequestHandler::receive(const QByteArray&, bool, QString&)
{
    return true;
}

// Gets true after a transfer without a network error and false after an abort, an error or a
// refused redirect, so that an override can close what prepare opened. Its result counts only in
// the first case.
bool RequestHandler::finish(bool, QString&)
{
    return true;
}

void RequestHandler::succeeded()
{
    complete();
}

void RequestHandler::reportProgress(qint64 done, qint64 total, bool)
{
    if (!m_progress)
        return;
    // Qt gives -1 for an unknown size; the total set before is then left as it is.
    if (total > 0)
        m_progress->setTotal(total);
    m_progress->setValue(done);
}

void RequestHandler::send(Request request)
{
    // The handler follows redirects itself, so that it can check every hop and keep the token to its origin.
    QNetworkRequest& networkRequest = request.getNetworkRequest();
    // The policy has to be read before ManualRedirectPolicy overwrites it below. A request without
    // one of its own takes the manager's.
    const QVariant policy = networkRequest.attribute(QNetworkRequest::RedirectPolicyAttribute);
    m_redirectPolicy =
        policy.isValid() ? static_cast<QNetworkRequest::RedirectPolicy>(policy.toInt()) : m_manager->redirectPolicy();
    m_redirectsLeft = networkRequest.maximumRedirectsAllowed();
    // Stays the first address for the whole chain: origins are compared with it and not with the
    // previous hop.
    m_chainUrl = networkRequest.url();
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    transmit(std::move(request));
}

void RequestHandler::transmit(Request request)
{
    // The old reply is let go before m_request is replaced, because it may still be reading the
    // old request's multipart. The status and error state belong to one reply and start afresh,
    // while m_redirectsLeft and m_chainUrl last for the chain.
    releaseReply();
    m_statusKnown = false;
    m_httpSuccess = true;
    m_errorBody.clear();
    m_request = std::make_unique<Request>(std::move(request));

    const QUrl url = m_request->getNetworkRequest().url();
    const QString scheme = url.scheme().toLower();
    // Redirect targets pass through here too, so plain http is refused for them as well unless the
    // host is loopback.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopbackHost(url.host()))) {
        LOGGER_WARN(RequestHandlerClassName,
                    "refused to send a request to \"" << url.host() << "\" over \"" << scheme << "\".");
        failLater(tr("Only https may be used for host \"%1\"").arg(url.host()), QNetworkReply::UnknownNetworkError);
        return;
    }

    const QNetworkRequest& networkRequest = m_request->getNetworkRequest();
    QHttpMultiPart* multiPart = m_request->getMultiPart().get();
    const QByteArray& body = m_request->getBody();
    QNetworkReply* reply = nullptr;
    switch (m_request->getMethod()) {
    case Request::Get:
        reply = m_manager->get(networkRequest);
        break;
    case Request::Head:
        reply = m_manager->head(networkRequest);
        break;
    case Request::Post:
        reply = multiPart ? m_manager->post(networkRequest, multiPart) : m_manager->post(networkRequest, body);
        break;
    case Request::Put:
        reply = multiPart ? m_manager->put(networkRequest, multiPart) : m_manager->put(networkRequest, body);
        break;
    case Request::Delete:
        reply = multiPart ? m_manager->sendCustomRequest(networkRequest, "DELETE", multiPart)
                          : m_manager->sendCustomRequest(networkRequest, "DELETE", body);
        break;
    }
    // Reached with a method value outside the enum, for which no case makes a reply.
    if (!reply) {
        failLater(tr("Unknown request method"), QNetworkReply::ProtocolUnknownError);
        return;
    }
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &RequestHandler::onMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &RequestHandler::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &RequestHandler::onFinished);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 done, qint64 total) { onProgress(done, total, false); });
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this](qint64 done, qint64 total) { onProgress(done, total, true); });
}

void RequestHandler::complete()
{
    if (!m_running)
        return;
    // Cleared before the signal, so that a slot may start the next request at once. Raising the
    // generation makes a failure still waiting in failLater stale.
    m_running = false;
    ++m_generation;
    m_cancelPoll->stop();
    emit completed();
}

void RequestHandler::fail(const QString& errorString, QNetworkReply::NetworkError code)
{
    // The first ending wins: a later call, from whichever path, emits nothing.
    if (!m_running)
        return;
    m_running = false;
    ++m_generation;
    m_cancelPoll->stop();
    emit failed(errorString, code);
}

// Reports from the event loop, so that the caller of start does not get the signal inside its own
// call. If the failure is scheduled at generation 4 and abort ends the request first, the
// generation is 5 when the timer fires and nothing is emitted twice.
void RequestHandler::failLater(const QString& errorString, QNetworkReply::NetworkError code)
{
    const unsigned long long generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, errorString, code] {
        if (generation == m_generation)
            fail(errorString, code);
    });
}

void RequestHandler::abortWith(const QString& errorString, QNetworkReply::NetworkError code)
{
    // The order matters: the reply is silenced first, then finish lets the subclass close its
    // resources, and only then does the listener hear of the failure. A listener can thus work on
    // a closed file.
    releaseReply();
    QString ignored;
    try {
        finish(false, ignored);
    } catch (const std::exception& exception) {
        LOGGER_ERROR(RequestHandlerClassName, "cannot end the transfer: " << exception.what());
    }
    fail(errorString, code);
}

void RequestHandler::releaseReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply.data();
    // Disconnected first, because abort makes the reply emit finished, which would run onFinished
    // for a request being dropped.
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    // The reply stays readable until the handler goes or sends the next request.
    reply->deleteLater();
}

// Returns true when the caller may go on with the same reply, and false when a redirect has
// replaced it or the request was aborted. Several signals lead here; m_statusKnown keeps the
// verdict from being made twice.
bool RequestHandler::checkStatus()
{
    if (m_statusKnown)
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return true;
    const int code = status.toInt();
    // A redirect is followed here or, when not, is the reply's own answer.
    if (code >= 300 && code < 400) {
        // Needs both a redirect status and a Location. A 304, or a 302 without Location, leaves
        // m_httpSuccess true and goes on as an ordinary reply, unless acceptsRedirectReply says
        // otherwise.
        if (isRedirectStatus(code) && m_reply->hasRawHeader("Location"))
            return !redirect(code);
        return true;
    }
    m_statusKnown = true;
    m_httpSuccess = code >= 200 && code < 300;
    // An error reply is not held to the content type, since its body may supply the failure text.
    if (!m_httpSuccess || m_requiredContentType.isEmpty())
        return true;
    const QString received = mediaType(QString::fromLatin1(m_reply->rawHeader("Content-Type")));
    if (received.compare(mediaType(m_requiredContentType), Qt::CaseInsensitive) == 0)
        return true;
    LOGGER_WARN(RequestHandlerClassName, "reply of content type \"" << received.left(100) << "\" refused, \""
                                                                    << m_requiredContentType << "\" required.");
    abortWith(tr("The reply's content type \"%1\" is not \"%2\"").arg(received.left(100), m_requiredContentType),
              QNetworkReply::UnknownContentError);
    return false;
}

// Returns false only when the redirect is itself to be taken as the reply. True means that this
// reply is done with, either through a new hop or through an abort.
bool RequestHandler::redirect(int status)
{
    // Location may be relative: "/new" is resolved against the address of the reply that sent it.
    const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(m_reply->rawHeader("Location")));
    // The manual and the user-verified policies both count as following none.
    const bool follows = m_redirectPolicy == QNetworkRequest::NoLessSafeRedirectPolicy ||
                         m_redirectPolicy == QNetworkRequest::SameOriginRedirectPolicy;
    if (!follows) {
        if (acceptsRedirectReply())
            return false;
        LOGGER_WARN(RequestHandlerClassName,
                    "a redirect to \"" << target.host() << "\" is refused: the request follows none.");
        // User info and query are left out of the message, as either can carry secrets.
        abortWith(tr("The reply redirects to \"%1\", and this request follows no redirects")
                      .arg(target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
                  QNetworkReply::TooManyRedirectsError);
        return true;
    }
    if (!target.isValid() || target.isRelative()) {
        abortWith(tr("The reply redirects to an invalid address"), QNetworkReply::ProtocolFailure);
        return true;
    }
    // With one redirect left the first passes and lowers the count to 0, and the second is
    // refused.
    if (m_redirectsLeft <= 0) {
        abortWith(tr("Too many redirects"), QNetworkReply::TooManyRedirectsError);
        return true;
    }
    const QUrl from = m_reply->url();
    // A downgrade is judged against the previous hop, while the same-origin policy below looks at
    // the chain's first address.
    const bool downgrade = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                           target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    if (downgrade ||
        (m_redirectPolicy == QNetworkRequest::SameOriginRedirectPolicy && !sameOrigin(m_chainUrl, target))) {
        LOGGER_WARN(RequestHandlerClassName, "a redirect to \"" << target.host() << "\" over \"" << target.scheme()
                                                                << "\" is refused by the redirect policy.");
        abortWith(tr("The redirect to host \"%1\" over \"%2\" is not allowed").arg(target.host(), target.scheme()),
                  QNetworkReply::InsecureRedirectError);
        return true;
    }

    // Copied from the current hop, so an Authorization header dropped at a foreign origin does not
    // come back when a later hop returns to the first one.
    QNetworkRequest next = m_request->getNetworkRequest();
    next.setUrl(target);
    // The token is the origin's: another host or port must not see it.
    if (!sameOrigin(m_chainUrl, target))
        next.setRawHeader("Authorization", QByteArray());
    Request::Method method = m_request->getMethod();
    // 303 turns every method but GET and HEAD into GET, while 301 and 302 do so for POST alone. A
    // PUT answered with 302, or a POST answered with 307, is repeated with its method and body.
    const bool toGet = method != Request::Get && method != Request::Head &&
                       (status == 303 || ((status == 301 || status == 302) && method == Request::Post));
    std::unique_ptr<Request> following;
    if (toGet) {
        // Null values remove the headers, which would describe a body that the GET does not have.
        next.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        next.setRawHeader("Content-Length", QByteArray());
        following = std::make_unique<Request>(next, Request::Get);
    } else if (m_request->getMultiPart()) {
        abortWith(tr("The reply redirects to \"%1\", where the request's body cannot be sent again").arg(target.host()),
                  QNetworkReply::ProtocolFailure);
        return true;
    } else {
        following = std::make_unique<Request>(next, method, m_request->getBody());
    }
    --m_redirectsLeft;
    transmit(std::move(*following));
    return true;
}

bool RequestHandler::endsOnUnfollowedRedirect() const
{
    // Counts the whole 3xx range, 304 included. A reply without a status reads as 0 and is no
    // redirect.
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return code >= 300 && code < 400 && !acceptsRedirectReply();
}

void RequestHandler::onMetaDataChanged()
{
    // Exceptions must not travel through Qt's signal delivery, so this slot and the ones below
    // catch them.
    try {
        checkStatus();
    } catch (const std::exception& exception) {
        LOGGER_ERROR(RequestHandlerClassName, "cannot handle the reply headers: " << exception.what());
    } catch (...) {
        LOGGER_ERROR(RequestHandlerClassName, "cannot handle the reply headers.");
    }
}

void RequestHandler::onReadyRead()
{
    try {
        if (!m_reply || !checkStatus())
            return;
        const QByteArray data = m_reply->readAll();
        // The body of a redirect that was not followed is not what this handler asked for.
        if (endsOnUnfollowedRedirect())
            return;
        // Keeps at most 1025 bytes; the one past the limit makes shortText reject a long body
        // instead of quoting a cut one. With 1000 bytes held and 500 arriving, 25 are added.
        if (!m_httpSuccess && m_errorBody.size() <= MaxErrorTextLength)
            m_errorBody.append(data.left(MaxErrorTextLength + 1 - m_errorBody.size()));
        QString errorString;
        if (!receive(data, m_httpSuccess, errorString))
            abortWith(errorString, QNetworkReply::NoError);
    } catch (const std::exception& exception) {
        abortWith(QString::fromUtf8(exception.what()), QNetworkReply::NoError);
    } catch (...) {
        abortWith(tr("Cannot take the reply"), QNetworkReply::NoError);
    }
}

void RequestHandler::onFinished()
{
    try {
        if (!m_reply)
            return;
        // A redirect hands the request on to a new reply; this one then has nothing more to say.
        const QNetworkReply* const reply = m_reply.data();
        // Takes what is still buffered before the end is judged. That call may abort the request
        // or move on to another hop, hence the check after it.
        if (m_reply->bytesAvailable() > 0) {
            onReadyRead();
            if (!m_running || m_reply.data() != reply)
                return;
        }
        QNetworkReply::NetworkError code = m_reply->error();
        // A reply without a body may not have been checked yet, so the status and content type are
        // settled here before success is reported.
        if (code == QNetworkReply::NoError && (!checkStatus() || m_reply.data() != reply))
            return;
        if (code == QNetworkReply::NoError && endsOnUnfollowedRedirect()) {
            const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            LOGGER_WARN(RequestHandlerClassName,
                        "a redirect (HTTP " << status << ") ended the request; it was not followed.");
            QString ignored;
            finish(false, ignored);
            fail(tr("The reply is a redirect (HTTP %1) that was not followed").arg(status),
                 QNetworkReply::ProtocolFailure);
            return;
        }
        QString errorString;
        // Also called after a network error, so that the subclass can close its resources; the
        // network's error then takes precedence over its result.
        const bool passed = finish(code == QNetworkReply::NoError, errorString);
        if (code == QNetworkReply::NoError) {
            if (!passed) {
                fail(errorString, QNetworkReply::NoError);
                return;
            }
            succeeded();
            return;
        }
        errorString = m_reply->errorString();
        // Qt ends a stalled transfer as if it were cancelled.
        const int timeoutMs = m_request ? m_request->getNetworkRequest().transferTimeout() : 0;
        // A cancellation by this class does not arrive here, since releaseReply disconnects the
        // reply before aborting it. With a time-out set, this code is therefore read as a stall;
        // 60000 ms is reported as 60 s.
        if (code == QNetworkReply::OperationCanceledError && timeoutMs > 0) {
            code = QNetworkReply::TimeoutError;
            errorString = tr("The transfer timed out: no data for %1 s").arg(timeoutMs / 1000.0);
            LOGGER_WARN(RequestHandlerClassName, "the transfer from \"" << m_reply->url().host()
                                                                        << "\" timed out after " << timeoutMs / 1000.0
                                                                        << " s without data.");
        }
        const QString bodyText = shortText(m_errorBody);
        if (!bodyText.isEmpty())
            errorString += QStringLiteral(": ") + bodyText;
        fail(errorString, code);
    } catch (const std::exception& exception) {
        // If a listener of completed threw, the request has already ended and this call does
        // nothing.
        fail(QString::fromUtf8(exception.what()), QNetworkReply::UnknownNetworkError);
    } catch (...) {
        fail(tr("Cannot end the request"), QNetworkReply::UnknownNetworkError);
    }
}

void RequestHandler::onProgress(qint64 done, qint64 total, bool upload)
{
    try {
        if (!m_progress || !m_running)
            return;
        // Checked at each progress signal too, so that a busy transfer need not wait for the
        // timer.
        if (m_progress->isCanceled()) {
            pollCancellation();
            return;
        }
        reportProgress(done, total, upload);
    } catch (const std::exception& exception) {
        LOGGER_ERROR(RequestHandlerClassName, "cannot report progress: " << exception.what());
    } catch (...) {
        LOGGER_ERROR(RequestHandlerClassName, "cannot report progress.");
    }
}

void RequestHandler::pollCancellation()
{
    if (m_running && m_progress && m_progress->isCanceled()) {
        LOGGER_INFO(RequestHandlerClassName, "transfer canceled.");
        abortWith(tr("Operation canceled"), QNetworkReply::OperationCanceledError);
    }
}

} // namespace Network
