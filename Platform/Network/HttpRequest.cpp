/*
 * Holds a request's settings and the steps its endings share. Header names are matched without
 * regard to case, and buildPostBody() settles length and method before the first send.
 * setFailedWithError() acts by state, and stopTransfer() is where a reply is let go; it may be
 * called again at no cost.
 */
#include "HttpRequest.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace Network {

namespace {

bool sameHeaderName(std::string_view a, std::string_view b)
{
    // Taken as unsigned char because std::tolower() is undefined for negative values other than
    // EOF.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string headerValue(const HttpHeaders& headers, std::string_view name)
{
    const auto found = std::ranges::find_if(
        headers, [&](const auto& header) { return sameHeaderName(header.first, name); });
    // A missing header and an empty one look the same to the caller; of several with one name, the
    // first is returned.
    return found == headers.end() ? std::string() : found->second;
}

} // namespace

HttpRequest::HttpRequest(std::string url)
    : m_url(std::move(url))
{
}

HttpRequest::~HttpRequest()
{
    // The reply's connections capture this, so they must be cut before the object goes.
    stopTransfer();
}

void HttpRequest::setUsername(std::optional<std::string> username)
{
    m_username = std::move(username);
}

void HttpRequest::setPassword(std::optional<std::string> password)
{
    m_password = std::move(password);
}

void HttpRequest::setKeepsCredentials(bool keeps)
{
    m_keepsCredentials = keeps;
}

void HttpRequest::setValidatesSecureCertificate(bool validates)
{
    m_validatesSecureCertificate = validates;
}

std::string HttpRequest::requestHeader(std::string_view name) const
{
    return headerValue(m_requestHeaders, name);
}

void HttpRequest::addRequestHeader(const std::string& name, const std::string& value)
{
    const auto found = std::ranges::find_if(
        m_requestHeaders, [&](const auto& header) { return sameHeaderName(header.first, name); });
    if (found != m_requestHeaders.end())
        found->second = value;
    else
        m_requestHeaders.emplace_back(name, value);
}

void HttpRequest::setRequestMethod(std::string method)
{
    m_requestMethod = std::move(method);
}

void HttpRequest::setTimeOutSeconds(double seconds)
{
    m_timeOutSeconds = seconds;
}

std::string HttpRequest::responseHeader(std::string_view name) const
{
    return headerValue(m_responseHeaders, name);
}

void HttpRequest::buildPostBody()
{
    if (m_haveBuiltPostBody)
        return;
    m_haveBuiltPostBody = true;
    // Set for an empty body too, as "0", and in place of any value the caller gave.
    addRequestHeader("Content-Length", std::to_string(m_postBody.size()));
    const bool methodTakesNoBody
        = m_requestMethod == "GET" || m_requestMethod == "DELETE" || m_requestMethod == "HEAD";
    // With a 12-byte body GET goes out as POST, while PUT stays PUT.
    if (!m_postBody.empty() && methodTakesNoBody)
        m_requestMethod = "POST";
}

void HttpRequest::appendPostData(std::string_view bytes)
{
    m_postBody.append(bytes);
}

void HttpRequest::setFailedWithError(int code, std::string description)
{
    HttpError error { code, std::move(description) };
    switch (m_state) {
    case State::Waiting:
        // start() finds it after buildPostBody() and ends the request with it.
        m_pendingError = std::move(error);
        break;
    case State::Running:
    case State::Challenged:
        stopTransfer();
        endWithError(std::move(error));
        break;
    case State::Done:
        break;
    }
}

void HttpRequest::stopTransfer()
{
    if (m_timeOutTimer)
        m_timeOutTimer->stop();
    if (!m_reply)
        return;
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    // abort() emits finished(); with the connections still in place it would enter replyFinished()
    // from here.
    reply->disconnect();
    reply->abort();
    // Deferred, because this often runs inside one of the reply's own signals.
    reply->deleteLater();
}

void HttpRequest::endWithError(HttpError error)
{
    m_error = std::move(error);
    end();
}

} // namespace Network
