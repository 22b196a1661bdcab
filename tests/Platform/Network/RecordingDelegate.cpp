/*
 * Logs queue callbacks as events and notices when one starts before another has returned. Each
 * handler calls record(), which raises m_inCallback, then runs the test's hook, and lowers the
 * flag last, so a callback caused by the hook is caught. The request type here supplies a fixed
 * body and counts how often it is asked to build it.
 */
#include "RecordingDelegate.h"

#include <QTest>

#include <algorithm>

void RecordingDelegate::requestFinished(Network::HttpRequest& request)
{
    record(Kind::Finished, &request);
    if (onEnded)
        onEnded(Kind::Finished, request);
    m_inCallback = false;
}

void RecordingDelegate::requestFailed(Network::HttpRequest& request)
{
    record(Kind::Failed, &request);
    if (onEnded)
        onEnded(Kind::Failed, request);
    m_inCallback = false;
}

void RecordingDelegate::queueFinished(Network::HttpRequestQueue&)
{
    record(Kind::QueueFinished, nullptr);
    m_inCallback = false;
}

void RecordingDelegate::authenticationNeededForRequest(Network::HttpRequest& request)
{
    record(Kind::AuthenticationNeeded, &request);
    if (onAuthenticationNeeded)
        onAuthenticationNeeded(request);
    m_inCallback = false;
}

int RecordingDelegate::count(Kind kind) const
{
    return static_cast<int>(std::ranges::count(events, kind, &Event::kind));
}

bool RecordingDelegate::waitForQueueFinished(int timeoutMs) const
{
    return QTest::qWaitFor([this] { return count(Kind::QueueFinished) > 0; }, timeoutMs);
}

void RecordingDelegate::record(Kind kind, Network::HttpRequest* request)
{
    // Once set, reentered stays set, so a check at the end of the test still sees it.
    if (m_inCallback)
        reentered = true;
    m_inCallback = true;
    events.push_back({ kind, request });
}

BodyRequest::BodyRequest(std::string url, std::string body)
    : HttpRequest(std::move(url))
    , m_body(std::move(body))
{
}

void BodyRequest::buildPostBody()
{
    ++m_buildCount;
    // Building may be asked for more than once; appending again would send the body twice.
    if (haveBuiltPostBody())
        return;
    appendPostData(m_body);
    HttpRequest::buildPostBody();
}
