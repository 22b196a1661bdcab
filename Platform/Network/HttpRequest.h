#pragma once

#include "CredentialKeeping.h"
#include "HttpError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QUrl;

namespace Network {

class HttpRequestQueue;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One HTTP request, run by an HttpRequestQueue on the main thread. Texts are UTF-8; bodies are
// bytes in std::string. Made to be derived from: a subclass fills the body in buildPostBody().
class HttpRequest {
public:
    // The most an answer may hold once decompressed: ten times the list of 100,000 torrents, far
    // below what would exhaust the memory. A longer answer ends the request with code 10 as soon
    // as it says so (its Content-Length) or has come that far.
    static constexpr std::int64_t maximumAnswerBytes = std::int64_t(256) * 1024 * 1024;

    explicit HttpRequest(std::string url);
    virtual ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return m_url; }

    // Sent as Basic authorization with the request itself whenever both are set, empty or not;
    // std::nullopt unsets one.
    const std::optional<std::string>& username() const { return m_username; }
    void setUsername(std::optional<std::string> username);
    const std::optional<std::string>& password() const { return m_password; }
    void setPassword(std::optional<std::string> password);

    // On: the pair of an answer other than 401/407 is kept for the URL, and a later request to
    // that URL with keeping on and no pair of its own is sent with it.
    bool keepsCredentials() const { return m_keepsCredentials; }
    void setKeepsCredentials(bool keeps);

    bool validatesSecureCertificate() const { return m_validatesSecureCertificate; }
    void setValidatesSecureCertificate(bool validates);

    const HttpHeaders& requestHeaders() const { return m_requestHeaders; }
    std::string requestHeader(std::string_view name) const;
    // Replaces a header of the same name; names compare without case.
    void addRequestHeader(const std::string& name, const std::string& value);

    const std::string& requestMethod() const { return m_requestMethod; }
    void setRequestMethod(std::string method);
    const std::string& postBody() const { return m_postBody; }

    // Seconds without any byte sent or received before the request fails with code 2.
    double timeOutSeconds() const { return m_timeOutSeconds; }
    void setTimeOutSeconds(double seconds);

    // Resends with the pair just set; works only inside the delegate's
    // authenticationNeededForRequest(), otherwise the request fails with code 3 after it.
    void retryUsingSuppliedCredentials();

    bool isFinished() const { return m_state == State::Done; }
    int responseStatusCode() const { return m_responseStatusCode; }
    std::string responseHeader(std::string_view name) const;
    // Inflated and decoded by the Content-Type's charset (ISO-8859-1 when none), as
    // HttpResponseBody says; a compressed body that does not inflate fails the request with code 1.
    const std::string& responseString() const { return m_responseString; }
    // The same text handed over, leaving the request's empty: a long answer need not stay in
    // memory beside what its reader makes of it.
    std::string takeResponseString() { return std::exchange(m_responseString, std::string()); }
    const std::optional<HttpError>& error() const { return m_error; }

protected:
    // Called once, right before the request is first sent. An override returns at once when
    // haveBuiltPostBody(), appends its body, then calls this one, which sets Content-Length and
    // turns GET, DELETE and HEAD with a body into POST.
    virtual void buildPostBody();
    void appendPostData(std::string_view bytes);
    bool haveBuiltPostBody() const { return m_haveBuiltPostBody; }
    // Fails the request instead of sending it (at once when it is running); no effect once it
    // has ended.
    void setFailedWithError(int code, std::string description);

private:
    friend class HttpRequestQueue;
    enum class State { Waiting, Running, Challenged, Done };

    // Called by the queue.
    void start(QNetworkAccessManager& manager);
    void answerChallenge();
    void cancel();

    void send(const QUrl& url);
    void replyFinished();
    // Takes what has arrived so far; false once the answer has gone past the bound.
    bool takeArrivedBytes();
    // Fails an answer whose Content-Length is above the bound, or makes room for it.
    void takeAnnouncedLength();
    void failTooLarge();
    void restartTimeOut();
    void stopTransfer();
    std::optional<Credentials> credentialsToSend(const QUrl& url) const;
    void endWithError(HttpError error);
    void end();

    std::string m_url;
    std::optional<std::string> m_username;
    std::optional<std::string> m_password;
    bool m_keepsCredentials = false;
    bool m_validatesSecureCertificate = true;
    HttpHeaders m_requestHeaders;
    std::string m_requestMethod = "GET";
    std::string m_postBody;
    bool m_haveBuiltPostBody = false;
    double m_timeOutSeconds = 10.0;

    State m_state = State::Waiting;
    std::optional<HttpError> m_pendingError;
    bool m_delegateAsked = false;
    bool m_retryRequested = false;
    std::optional<Credentials> m_sentCredentials;
    bool m_sslProblem = false;

    // The answer's bytes read so far, decompressed.
    std::string m_arrivedBytes;
    int m_responseStatusCode = 0;
    HttpHeaders m_responseHeaders;
    std::string m_responseString;
    std::optional<HttpError> m_error;

    HttpRequestQueue* m_queue = nullptr;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QTimer> m_timeOutTimer;
};

} // namespace Network
