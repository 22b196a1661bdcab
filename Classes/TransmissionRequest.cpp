#include "TransmissionRequest.h"

#include "RPCPostRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Error.h"
#include "Foundation/Format.h"
#include "Foundation/JsonReader.h"
#include "Foundation/JsonWriter.h"
#include "Foundation/NotificationCenter.h"
#include "Network/HttpError.h"

using Foundation::Value;

namespace {

constexpr std::string_view sessionIdHeader = "X-Transmission-Session-Id";
constexpr int conflictStatus = 409;

bool usesHttps(const TransmissionServerSettings& settings)
{
    return settings.sslEnabled().textView() == "1";
}

// An absent user name or password is absent on the request too, which then goes out with the
// pair kept for its URL, if any; an empty text is a text.
std::optional<std::string> credential(const Value& value)
{
    return value ? std::optional(value.text()) : std::nullopt;
}

void setCredentials(Network::HttpRequest& request, const Value& user, const Value& password)
{
    request.setUsername(credential(user));
    request.setPassword(credential(password));
}

bool isSuccessfulReply(const Value& reply)
{
    const Value& result = reply["result"];
    return reply.isDictionary() && result.isText() && result.textView() == "success";
}

} // namespace

TransmissionRequest::TransmissionRequest(std::shared_ptr<TransmissionServerSettings> serverSettings)
    : m_requestQueue(std::make_unique<Network::HttpRequestQueue>())
    , m_serverSettings(std::move(serverSettings))
    , m_alive(std::make_shared<bool>(true))
{
    m_requestQueue->setShouldCancelAllRequestsOnFailure(true);
    m_url = Foundation::format(usesHttps(*m_serverSettings) ? "https://%@:%@%@" : "http://%@:%@%@",
        m_serverSettings->ip(), m_serverSettings->port(), m_serverSettings->rpc());
}

TransmissionRequest::~TransmissionRequest()
{
    // Without a delegate no callback of a cancelled request reaches us; the queue's destruction
    // then cancels them silently.
    m_requestQueue->setDelegate(nullptr);
}

void TransmissionRequest::sendRequestForMethod(
    std::string_view method, const Value& arguments, int tag)
{
    if (m_serverSettings->passwordsPending()) {
        // A record read at start-up has its passwords once the store answers; the call goes then.
        m_serverSettings->whenPasswordsKnown([alive = std::weak_ptr<bool>(m_alive), this,
                                                 method = std::string(method), arguments, tag] {
            if (alive.lock())
                sendRequestForMethod(method, arguments, tag);
        });
        return;
    }
    const Value call = Value::dictionary({
        { "method", Value(method) },
        { "arguments", arguments ? arguments : Value::null() },
        { "tag", Value::integer(tag) },
    });
    const std::optional<std::string> body = encodeRequest(call);
    // The queue tells the end of a run later, in a callback of its own; a call sent before that
    // callback arrives would otherwise join the finished run and inherit its resend.
    if (m_outstandingRequests == 0)
        endRun();
    auto request = makeRequest();
    setCredentials(*request, m_serverSettings->user(), m_serverSettings->pwd());
    if (body) {
        request->addPostValue(Value(*body), "");
        m_requestDict[std::to_string(tag)] = *body;
    } else {
        // Fails when the queue starts it, so the failure arrives like any other: later, once.
        request->setFailedWithError(unwritableArgumentsCode,
            "Unable to write the request as JSON (a number is not finite)");
    }
    enqueue(std::move(request));
}

void TransmissionRequest::requestFinished(Network::HttpRequest& request)
{
    --m_outstandingRequests;
    if (request.responseStatusCode() == conflictStatus) {
        if (!m_requestAlreadyResent) {
            m_requestAlreadyResent = true;
            setSessionIdAndResendRequests(request.responseString());
            return;
        }
        // Sent before the resend, whose copy of its body is still to be answered.
        if (request.requestHeader(sessionIdHeader) != m_sessionID)
            return;
        reportFailure(nullptr);
        return;
    }
    // The text goes as soon as it is read, before the observers build from the reply.
    const Value reply = Foundation::readJson(request.takeResponseString());
    if (!isSuccessfulReply(reply)) {
        reportFailure(nullptr);
        return;
    }
    Foundation::NotificationCenter::defaultCenter().post(receiveResponseNotification, this, reply);
}

void TransmissionRequest::requestFailed(Network::HttpRequest& request)
{
    --m_outstandingRequests;
    // The queue cancels the rest of a burst only after a failure it has just reported; a call
    // sent since, from an observer of that report, must not let the cancellations report too.
    if (request.error() && request.error()->code == int(Network::HttpErrorCode::RequestCancelled))
        return;
    reportFailure(request.error() ? &*request.error() : nullptr);
}

void TransmissionRequest::queueFinished(Network::HttpRequestQueue&)
{
    endRun();
}

void TransmissionRequest::authenticationNeededForRequest(Network::HttpRequest& request)
{
    // The client asks once per request; a second rejection fails it with code 3 by itself.
    setCredentials(request, m_serverSettings->user(), m_serverSettings->pwd());
    request.retryUsingSuppliedCredentials();
}

void TransmissionRequest::setSessionIdAndResendRequests(std::string_view answerText)
{
    m_sessionID = parseSessionID(answerText);
    for (const auto& [tag, body] : m_requestDict) {
        auto request = makeRequest();
        request->addPostValue(Value(body), "");
        if (usesHttps(*m_serverSettings))
            setCredentials(*request, m_serverSettings->sslUser(), m_serverSettings->sslPwd());
        enqueue(std::move(request));
    }
}

std::string TransmissionRequest::parseSessionID(std::string_view text)
{
    constexpr std::string_view marker = "X-Transmission-Session-Id: ";
    const std::size_t found = text.find(marker);
    if (found == std::string_view::npos)
        return {};
    std::string_view rest = text.substr(found + marker.size());
    const std::size_t start = rest.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string_view::npos)
        return {};
    rest.remove_prefix(start);
    return std::string(rest.substr(0, rest.find("</code>")));
}

std::optional<std::string> TransmissionRequest::encodeRequest(const Value& object)
{
    return Foundation::writeJson(object);
}

std::shared_ptr<RPCPostRequest> TransmissionRequest::makeRequest() const
{
    auto request = RPCPostRequest::requestWithURL(m_url);
    request->setValidatesSecureCertificate(true);
    request->setKeepsCredentials(true);
    request->setPostFormat(kPostFormatFormData);
    request->addRequestHeader(std::string(sessionIdHeader), m_sessionID);
    request->setTimeOutSeconds(m_timeOutSeconds);
    return request;
}

void TransmissionRequest::enqueue(std::shared_ptr<RPCPostRequest> request)
{
    m_requestQueue->setDelegate(this);
    m_requestQueue->addOperation(std::move(request));
    m_requestQueue->go();
    ++m_outstandingRequests;
    m_requestActive = true;
}

void TransmissionRequest::endRun()
{
    m_requestDict.clear();
    m_requestAlreadyResent = false;
}

void TransmissionRequest::reportFailure(const Network::HttpError* error)
{
    if (!m_requestActive)
        return;
    m_requestActive = false;
    const Foundation::Error failure = error ? Foundation::Error::withDescription(
                                          std::string(errorDomain), error->code, error->description)
                                            : Foundation::Error(std::string(errorDomain), 0);
    Foundation::NotificationCenter::defaultCenter().post(
        receiveErrorNotification, this, Value::error(failure));
}
