#pragma once

#include "Network/Request.h"
#include "NetworkExport.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QTimer;

namespace Core {
class IProgress;
}

namespace Network {

// Sends one request at a time on a network access manager and reports its end: after each start exactly one of
// completed() or failed(text, code), always later than the start call. The text and code of failed:
// - Qt's own for a transport error or an HTTP error status (400 gives 302, 401 204, 404 203, 500 401, ...); when
//   the error reply's body is short text, the text ends with ": " and that body unchanged.
// - UnknownContentError (299) when a required content type is set and the successful reply has another one or
//   none. Only the media type counts, without letter case and parameters: "application/json; charset=utf-8"
//   passes for "application/json".
// - UnknownNetworkError (99) for a plain-http request to a host other than the loopback (127.0.0.0/8, ::1,
//   "localhost") or another scheme than http and https: such a request is never sent.
// - ProtocolFailure (399) when a 3xx reply that was not followed ends the request of a handler that takes no
//   redirect replies (a file download): its body is never taken as the content.
// - OperationCanceledError (5) after abort() or when the progress object reports cancellation.
// - TimeoutError (4) when the request's transfer time-out passed without data; the text names the limit.
// Redirects (301, 302, 303, 307, 308) are followed by the handler itself as the request's redirect policy asks
// (the attribute, else the manager's policy), each hop checked like the first request: https only, plain http only
// to the loopback. A hop to another origin (scheme, host, port) than the request's never carries the
// "Authorization" header. At most the request's maximum of redirects (Qt's default: 50) is followed, then
// TooManyRedirectsError (10); a hop that the policy forbids (to http after https, or off the origin with the
// same-origin policy) fails with InsecureRedirectError (11). A redirect that is not followed completes the request
// with that reply, unless the handler takes no redirect replies (acceptsRedirectReply), which fails it with
// TooManyRedirectsError.
// - NoError (0) when the handler's own target (a file) failed; the target then holds the error.
// The progress object may be null; a non-null one gets the transfer progress and is polled for cancellation.
// The reply of the last request stays readable through getReply() while the handler lives.
//
// Nothing of a request (body, authorization headers) is logged. Threads: the thread of the manager only.
class NETWORK_EXPORT RequestHandler : public QObject
{
    Q_OBJECT

public:
    ~RequestHandler() override;

    // Starts the request; call it only while no request of this handler runs (a second start fails the new
    // request with OperationCanceledError and leaves the running one alone).
    void start(Request request);

    // The reply of the last request sent, or null before the first start.
    QNetworkReply* getReply() const;

    // Accepts only successful replies of this content type; empty accepts any.
    void setRequiredContentType(const QString& contentType);
    const QString& getRequiredContentType() const { return m_requiredContentType; }

    bool isRunning() const { return m_running; }

    // Ends a running request: failed(..., OperationCanceledError) is emitted once, before abort returns. Nothing
    // happens while no request runs.
    void abort();

signals:
    void completed();
    void failed(const QString& errorString, QNetworkReply::NetworkError code);

protected:
    RequestHandler(QNetworkAccessManager* manager, std::shared_ptr<Core::IProgress> progress, QObject* parent);

    // Called by start before anything is sent; false fails the start with NoError and the given text.
    virtual bool prepare(QString& errorString);
    // The body bytes of the reply as they arrive; success tells whether the status is 2xx. False ends the
    // request with NoError and the given text.
    virtual bool receive(const QByteArray& data, bool success, QString& errorString);
    // The reply ended (success: it passed every check so far); false turns a success into a failure with
    // NoError and the given text.
    virtual bool finish(bool success, QString& errorString);
    // A request ended successfully. The default completes the start; a handler of several requests sends the
    // next one with send() instead.
    virtual void succeeded();
    virtual void reportProgress(qint64 done, qint64 total, bool upload);
    // Whether a redirect reply that is not followed may complete the request as it is; a handler that writes
    // the body as the requested content says no.
    virtual bool acceptsRedirectReply() const;

    void send(Request request);
    void complete();
    void fail(const QString& errorString, QNetworkReply::NetworkError code);

    QNetworkAccessManager* getManager() const { return m_manager; }
    Core::IProgress* getProgress() const { return m_progress.get(); }

private:
    void transmit(Request request);
    // Follows the redirect of the current reply or fails the request; false when the reply is no redirect that
    // this request follows.
    bool redirect(int status);
    void failLater(const QString& errorString, QNetworkReply::NetworkError code);
    void abortWith(const QString& errorString, QNetworkReply::NetworkError code);
    void releaseReply();
    bool checkStatus();
    // A 3xx reply that is still the current one, for a handler that takes no redirect replies.
    bool endsOnUnfollowedRedirect() const;
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void onProgress(qint64 done, qint64 total, bool upload);
    void pollCancellation();

    QNetworkAccessManager* m_manager;
    std::shared_ptr<Core::IProgress> m_progress;
    QString m_requiredContentType;
    std::unique_ptr<Request> m_request;
    // The chain of one request and its redirects: the caller's URL and what it allows.
    QUrl m_chainUrl;
    QNetworkRequest::RedirectPolicy m_redirectPolicy = QNetworkRequest::ManualRedirectPolicy;
    int m_redirectsLeft = 0;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_cancelPoll;
    QByteArray m_errorBody;
    unsigned long long m_generation = 0;
    bool m_running = false;
    bool m_statusKnown = false;
    bool m_httpSuccess = true;
};

} // namespace Network
