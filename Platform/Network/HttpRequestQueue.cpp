/*
 * Runs requests up to a set number at a time and tells the delegate how they ended. A request
 * moves from the waiting list to the running list and then into a delivery; deliveries reach the
 * delegate later from the event loop, one at a time and in the order posted. Once a run has
 * nothing left waiting, running or undelivered, queueFinished() is posted. A callback may add
 * requests, cancel them or destroy the queue.
 */
#include "HttpRequestQueue.h"
#include "HttpRequest.h"
#include "HttpRequestQueueDelegate.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <algorithm>
#include <stdexcept>

namespace Network {

HttpRequestQueue::HttpRequestQueue()
    : m_alive(std::make_shared<bool>(true))
    , m_manager(std::make_unique<QNetworkAccessManager>())
    , m_deliveryContext(std::make_unique<QObject>())
{
}

HttpRequestQueue::~HttpRequestQueue()
{
    *m_alive = false;
    // The delegate hears nothing of these; deliveries posted earlier are dropped below together
    // with their events, which refer to this queue.
    cancelOutstanding(false);
    m_deliveries.clear();
    QCoreApplication::removePostedEvents(m_deliveryContext.get(), QEvent::MetaCall);
    // Destroyed from inside one of its own callbacks: the context is still handling that event.
    if (m_delivering)
        m_deliveryContext.release()->deleteLater();
}

void HttpRequestQueue::setDelegate(HttpRequestQueueDelegate* delegate)
{
    m_delegate = delegate;
}

void HttpRequestQueue::setMaxConcurrentOperationCount(int count)
{
    // Zero and negative counts become 1, so waiting requests cannot be stuck for good. Lowering
    // the count stops no running request.
    m_maxConcurrentOperationCount = std::max(1, count);
    startWaitingRequests();
}

void HttpRequestQueue::setShouldCancelAllRequestsOnFailure(bool cancels)
{
    m_shouldCancelAllRequestsOnFailure = cancels;
}

void HttpRequestQueue::addOperation(std::shared_ptr<HttpRequest> request)
{
    // The state is checked as well as the queue, because a request that has ended has no queue any
    // more and still cannot run twice.
    if (!request || request->m_queue || request->m_state != HttpRequest::State::Waiting)
        throw std::logic_error("HttpRequestQueue::addOperation: request already added");
    request->m_queue = this;
    m_waiting.push_back(std::move(request));
    m_runHasRequests = true;
    startWaitingRequests();
}

void HttpRequestQueue::go()
{
    m_started = true;
    startWaitingRequests();
}

void HttpRequestQueue::cancelAllOperations()
{
    cancelOutstanding(true);
}

int HttpRequestQueue::requestsCount() const
{
    return static_cast<int>(m_waiting.size() + m_running.size());
}

void HttpRequestQueue::startWaitingRequests()
{
    if (!m_started || m_starting)
        return;
    // A request may end inside start(); requestEnded() then must not start more from inside.
    m_starting = true;
    // The size is read afresh each round, so a request that fails inside start() frees its place
    // for the next one.
    while (
        static_cast<int>(m_running.size()) < m_maxConcurrentOperationCount && !m_waiting.empty()) {
        std::shared_ptr<HttpRequest> request = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Listed before it starts, since requestEnded() ignores a request it does not find here.
        m_running.push_back(request);
        request->start(*m_manager);
    }
    m_starting = false;
}

void HttpRequestQueue::requestEnded(HttpRequest& request)
{
    const auto found = std::ranges::find_if(
        m_running, [&](const auto& running) { return running.get() == &request; });
    if (found == m_running.end())
        return;
    // Keeps the request alive while its own end() is still on the stack; the delivery then holds
    // it until the delegate has been told.
    std::shared_ptr<HttpRequest> ended = std::move(*found);
    m_running.erase(found);
    const bool failed = ended->error().has_value();
    post(failed ? Callback::Failed : Callback::Finished, std::move(ended));
    // The failure is posted first, so the delegate learns the cause before the cancellations it
    // brings about.
    if (failed && m_shouldCancelAllRequestsOnFailure)
        cancelOutstanding(true);
    startWaitingRequests();
}

void HttpRequestQueue::requestChallenged(HttpRequest& request)
{
    const auto found = std::ranges::find_if(
        m_running, [&](const auto& running) { return running.get() == &request; });
    // The request stays in the running list, so it holds its place and the queue is not idle until
    // the challenge is answered.
    if (found != m_running.end())
        post(Callback::AuthenticationNeeded, *found);
}

void HttpRequestQueue::cancelOutstanding(bool reportEach)
{
    // Both lists are emptied before the first cancel(). Running requests are reported first, then
    // waiting ones in their order.
    std::vector<std::shared_ptr<HttpRequest>> outstanding = std::move(m_running);
    m_running.clear();
    outstanding.insert(outstanding.end(), std::make_move_iterator(m_waiting.begin()),
        std::make_move_iterator(m_waiting.end()));
    m_waiting.clear();
    for (std::shared_ptr<HttpRequest>& request : outstanding) {
        request->cancel();
        if (reportEach)
            post(Callback::Failed, std::move(request));
    }
}

void HttpRequestQueue::post(Callback callback, std::shared_ptr<HttpRequest> request)
{
    m_deliveries.push_back({ callback, std::move(request) });
    // One queued event per delivery keeps delegate calls out of addOperation() and
    // cancelAllOperations().
    QMetaObject::invokeMethod(
        m_deliveryContext.get(), [this] { deliverNext(); }, Qt::QueuedConnection);
}

void HttpRequestQueue::deliverNext()
{
    if (m_deliveries.empty())
        return;
    if (m_delivering) {
        // A callback runs a nested event loop: its successor waits until it has returned.
        QMetaObject::invokeMethod(
            m_deliveryContext.get(), [this] { deliverNext(); }, Qt::QueuedConnection);
        return;
    }
    // Taken off the list first, as the callback may post more deliveries or destroy the queue.
    const Delivery delivery = std::move(m_deliveries.front());
    m_deliveries.pop_front();
    const std::shared_ptr<bool> alive = m_alive;
    m_delivering = true;
    deliver(delivery);
    // If the callback destroyed the queue, no member may be touched; the local copy of the shared
    // flag can still be read.
    if (!*alive)
        return;
    m_delivering = false;
    // The flag is cleared before posting, so the delivery of QueueFinished itself does not post
    // another.
    if (m_deliveries.empty() && m_runHasRequests && isIdle()) {
        m_runHasRequests = false;
        post(Callback::QueueFinished, nullptr);
    }
}

void HttpRequestQueue::deliver(const Delivery& delivery)
{
    switch (delivery.callback) {
    case Callback::Finished:
        if (m_delegate)
            m_delegate->requestFinished(*delivery.request);
        break;
    case Callback::Failed:
        if (m_delegate)
            m_delegate->requestFailed(*delivery.request);
        break;
    case Callback::AuthenticationNeeded: {
        const std::shared_ptr<bool> alive = m_alive;
        // It may have been cancelled between the challenge and this delivery.
        if (delivery.request->m_state != HttpRequest::State::Challenged)
            break;
        if (m_delegate)
            m_delegate->authenticationNeededForRequest(*delivery.request);
        // A queue destroyed by the delegate has already cancelled this request.
        if (*alive)
            delivery.request->answerChallenge();
        break;
    }
    case Callback::QueueFinished:
        // Requests added since it was posted make a run of their own.
        if (m_delegate && isIdle() && !m_runHasRequests)
            m_delegate->queueFinished(*this);
        break;
    }
}

bool HttpRequestQueue::isIdle() const
{
    return m_waiting.empty() && m_running.empty();
}

} // namespace Network
