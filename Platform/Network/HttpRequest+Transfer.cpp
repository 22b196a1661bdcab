/*
 * Carries one request through Qt's network classes: start() checks the URL and sends it, the
 * reply's signals gather the body in m_arrivedBytes, and replyFinished() turns the outcome into a
 * response, an error or a credential challenge. A challenged request stays parked until the queue
 * calls answerChallenge(), which sends it again or fails it. Endings go through end(), which tells
 * the queue, except for cancel(), where the queue already knows.
 */
#include "HttpRequest.h"
#include "HttpRequestQueue.h"
#include "HttpResponseBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace Network {

namespace {

HttpHeaders headersOf(const QNetworkReply& reply)
{
    HttpHeaders headers;
    for (const auto& [name, value] : reply.rawHeaderPairs())
        headers.emplace_back(name.toStdString(), value.toStdString());
    return headers;
}

bool isUsableUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

// The key under which kept pairs are found again: the same URL however its text was written.
std::string keepingKey(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

// A 404 comes as ContentNotFoundError (203) and gives false, so its status and body are still
// handed on; HostNotFoundError (3) gives true.
bool failedBeforeAnswer(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy errors below 200, errors about an answer above; a 407
    // is an answer too.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied
        && error != QNetworkReply::ProxyAuthenticationRequiredError;
}

HttpError transportError(QNetworkReply::NetworkError error, bool sslProblem)
{
    // Tested ahead of the switch, so that certificate trouble noted during the transfer is named
    // as the cause whatever code the reply ended with.
    if (sslProblem || error == QNetworkReply::SslHandshakeFailedError)
        return HttpError::sslFailure();
    switch (error) {
    case QNetworkReply::TimeoutError:
        return HttpError::timedOut();
    case QNetworkReply::OperationCanceledError:
        return HttpError::cancelled();
    case QNetworkReply::TooManyRedirectsError:
        return HttpError::tooManyRedirects();
    case QNetworkReply::ProtocolUnknownError:
        return HttpError::badUrl();
    default:
        return HttpError::connectionFailure();
    }
}

// Qt waits for a body after a HEAD answer and sends none with a GET only when told the verb.
QNetworkReply* sendWith(QNetworkAccessManager& manager, const QNetworkRequest& request,
    const std::string& method, const std::string& body)
{
    if (method == "HEAD")
        return manager.head(request);
    if (method == "GET" && body.empty())
        return manager.get(request);
    return manager.sendCustomRequest(
        request, QByteArray::fromStdString(method), QByteArray::fromStdString(body));
}

} // namespace

void HttpRequest::start(QNetworkAccessManager& manager)
{
    m_manager = &manager;
    // Must come before the state turns to Running: a setFailedWithError() from an override then
    // only parks its error, and the request ends below without touching the network.
    buildPostBody();
    m_state = State::Running;
    if (m_pendingError) {
        endWithError(*std::exchange(m_pendingError, std::nullopt));
        return;
    }
    const QUrl url(QString::fromStdString(m_url), QUrl::StrictMode);
    if (!isUsableUrl(url)) {
        endWithError(HttpError::badUrl());
        return;
    }
    send(url);
}

void HttpRequest::retryUsingSuppliedCredentials()
{
    // Only leaves a mark. The resend waits for answerChallenge(), which the queue calls once the
    // delegate has returned.
    if (m_state == State::Challenged)
        m_retryRequested = true;
}

void HttpRequest::answerChallenge()
{
    // The delegate may have cancelled the request while it was being asked; there is nothing left
    // to answer then.
    if (m_state != State::Challenged)
        return;
    if (!std::exchange(m_retryRequested, false)) {
        endWithError(HttpError::authenticationNeeded());
        return;
    }
    m_state = State::Running;
    // Not checked again: the text passed isUsableUrl() in start(), and m_url has no setter.
    send(QUrl(QString::fromStdString(m_url), QUrl::StrictMode));
}

// Does not go through end(): the queue has already taken the request off its lists and posts the
// failure itself when one is to be reported.
void HttpRequest::cancel()
{
    stopTransfer();
    m_state = State::Done;
    m_error = HttpError::cancelled();
    m_queue = nullptr;
}

std::optional<Credentials> HttpRequest::credentialsToSend(const QUrl& url) const
{
    // The request's own pair wins. Half a pair counts as none, so with only a username set the
    // lookup below still takes place.
    if (m_username && m_password)
        return Credentials { *m_username, *m_password };
    if (m_keepsCredentials)
        return CredentialKeeping::credentialsForUrl(keepingKey(url));
    return std::nullopt;
}

void HttpRequest::send(const QUrl& url)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : m_requestHeaders)
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Asked for here rather than by the manager, which would inflate the body itself and hand on
    // a damaged one as an empty answer.
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", HttpResponseBody::kAcceptedEncodings);
    // Remembered because replyFinished() keeps the pair that was really sent, even if the setters
    // were called in the meantime.
    m_sentCredentials = credentialsToSend(url);
    if (m_sentCredentials) {
        const QByteArray pair = QByteArray::fromStdString(
            m_sentCredentials->username + ':' + m_sentCredentials->password);
        // Replaces an Authorization header added by hand. For "user" and "pass" the value is
        // "Basic dXNlcjpwYXNz".
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    // The manager's own cookie and credential caches would carry state between requests that
    // this layer does not know about.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (!m_validatesSecureCertificate) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(ssl);
    }

    // A retry after a challenge passes here again, and nothing of the earlier answer may carry
    // over.
    m_sslProblem = false;
    m_arrivedBytes.clear();
    m_reply = sendWith(*m_manager, request, m_requestMethod, m_postBody);
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { replyFinished(); });
    // Only takes note. The errors are not ignored, so Qt fails the reply and transportError()
    // reads the flag afterwards.
    QObject::connect(m_reply, &QNetworkReply::sslErrors, m_reply, [this] { m_sslProblem = true; });
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, [this] {
        // The timer goes first: takeAnnouncedLength() may end the request and stop the timer, and
        // restarting it after that would let it fire on a finished request.
        restartTimeOut();
        takeAnnouncedLength();
    });
    // Read as it comes in, so the bound stops an oversized answer midway even when no length was
    // announced.
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] {
        if (!takeArrivedBytes())
            failTooLarge();
    });
    QObject::connect(
        m_reply, &QNetworkReply::uploadProgress, m_reply, [this] { restartTimeOut(); });
    QObject::connect(
        m_reply, &QNetworkReply::downloadProgress, m_reply, [this] { restartTimeOut(); });

    // Made on the first send and used again by a retry.
    if (!m_timeOutTimer) {
        m_timeOutTimer = std::make_unique<QTimer>();
        m_timeOutTimer->setSingleShot(true);
        // A coarse timer may fire up to 5% early, half a second of the usual ten.
        m_timeOutTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timeOutTimer.get(), &QTimer::timeout, m_timeOutTimer.get(), [this] {
            // Cuts the reply's signals before aborting it, so the abort does not come back through
            // replyFinished() as a cancellation.
            stopTransfer();
            endWithError(HttpError::timedOut());
        });
    }
    restartTimeOut();
}

void HttpRequest::restartTimeOut()
{
    // Starting a running timer begins its count anew. Fractions count to the millisecond: 2.5
    // seconds become 2500.
    m_timeOutTimer->start(
        std::chrono::milliseconds(static_cast<long long>(m_timeOutSeconds * 1000)));
}

void HttpRequest::takeAnnouncedLength()
{
    bool known = false;
    // A missing or unreadable length leaves known false; the arriving bytes are then the only
    // measure.
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known)
        return;
    if (length > maximumAnswerBytes) {
        failTooLarge();
        return;
    }
    // Room for the whole answer at once, rather than growing through every size below it.
    m_arrivedBytes.reserve(std::size_t(std::max<qint64>(length, 0)));
}

bool HttpRequest::takeArrivedBytes()
{
    // Checked before reading, so the buffer stays within the bound: with 200 MB held and 60 MB
    // waiting, the sum of 260 MB is refused and nothing more is read.
    const qint64 available = m_reply->bytesAvailable();
    if (qint64(m_arrivedBytes.size()) + available > maximumAnswerBytes)
        return false;
    const QByteArray chunk = m_reply->read(available);
    m_arrivedBytes.append(chunk.constData(), std::size_t(chunk.size()));
    return true;
}

void HttpRequest::failTooLarge()
{
    stopTransfer();
    m_arrivedBytes = std::string();
    endWithError(HttpError::answerTooLarge());
}

void HttpRequest::replyFinished()
{
    // Whatever is needed from the reply is taken before stopTransfer(), which clears m_reply and
    // hands the reply over for deletion.
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Picks up bytes that no readyRead has delivered yet.
    if (!takeArrivedBytes()) {
        failTooLarge();
        return;
    }
    std::string body = std::exchange(m_arrivedBytes, std::string());
    const QByteArray contentType
        = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray contentEncoding = m_reply->rawHeader("Content-Encoding");
    m_responseHeaders = headersOf(*m_reply);
    // Stops the timer too, so a request waiting for the delegate's answer to a challenge cannot
    // time out.
    stopTransfer();

    if (failedBeforeAnswer(error) || !status.isValid()) {
        endWithError(transportError(error, m_sslProblem));
        return;
    }
    std::optional<std::string> text = HttpResponseBody::decodedText(std::move(body),
        std::string_view(contentType.constData(), std::size_t(contentType.size())),
        std::string_view(contentEncoding.constData(), std::size_t(contentEncoding.size())));
    // A body that does not inflate did not arrive whole.
    if (!text) {
        endWithError(HttpError::connectionFailure());
        return;
    }
    m_responseStatusCode = status.toInt();
    m_responseString = std::move(*text);
    if (m_responseStatusCode == 401 || m_responseStatusCode == 407) {
        // The delegate is asked once per request: the first 401 sets the flag and parks the
        // request, and a second one, after the retry, ends it with code 3.
        if (std::exchange(m_delegateAsked, true)) {
            endWithError(HttpError::authenticationNeeded());
            return;
        }
        m_state = State::Challenged;
        m_queue->requestChallenged(*this);
        return;
    }
    // Reached with any status but 401 and 407, so a 404 or a 500 also confirms the pair and ends
    // the request without an error.
    if (m_keepsCredentials && m_sentCredentials) {
        const QUrl url(QString::fromStdString(m_url), QUrl::StrictMode);
        // Keyed by the URL asked for, not one that a redirect led to, because credentialsToSend()
        // looks it up by the former.
        CredentialKeeping::keepCredentials(keepingKey(url), *m_sentCredentials);
    }
    m_error.reset();
    end();
}

void HttpRequest::end()
{
    m_state = State::Done;
    // The pointer is cleared before the call, so the request no longer refers to the queue by the
    // time the queue acts on its end.
    if (HttpRequestQueue* queue = std::exchange(m_queue, nullptr))
        queue->requestEnded(*this);
}

} // namespace Network
