#pragma once

#include <deque>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QObject;

namespace Network {

class HttpRequest;
class HttpRequestQueueDelegate;

// Runs its requests on the main thread through a network manager of its own, and keeps each
// alive until it has ended. Destroying the queue cancels what is outstanding, silently.
class HttpRequestQueue final {
public:
    HttpRequestQueue();
    ~HttpRequestQueue();
    HttpRequestQueue(const HttpRequestQueue&) = delete;
    HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

    // Not owned. A callback due while there is none is dropped.
    HttpRequestQueueDelegate* delegate() const { return m_delegate; }
    void setDelegate(HttpRequestQueueDelegate* delegate);

    int maxConcurrentOperationCount() const { return m_maxConcurrentOperationCount; }
    void setMaxConcurrentOperationCount(int count);

    // On: the first request that fails cancels every other one, which each fail with code 4.
    bool shouldCancelAllRequestsOnFailure() const { return m_shouldCancelAllRequestsOnFailure; }
    void setShouldCancelAllRequestsOnFailure(bool cancels);

    // A request runs once: adding one that has been added before throws std::logic_error.
    void addOperation(std::shared_ptr<HttpRequest> request);
    // Starts the requests held so far and every one added later.
    void go();
    // Every waiting and running request fails with code 4.
    void cancelAllOperations();
    // Waiting and running requests.
    int requestsCount() const;

private:
    friend class HttpRequest;
    enum class Callback { Finished, Failed, AuthenticationNeeded, QueueFinished };
    struct Delivery {
        Callback callback;
        std::shared_ptr<HttpRequest> request;
    };

    // Called by the requests.
    void requestEnded(HttpRequest& request);
    void requestChallenged(HttpRequest& request);

    void startWaitingRequests();
    void cancelOutstanding(bool reportEach);
    void post(Callback callback, std::shared_ptr<HttpRequest> request);
    void deliverNext();
    void deliver(const Delivery& delivery);
    bool isIdle() const;

    HttpRequestQueueDelegate* m_delegate = nullptr;
    int m_maxConcurrentOperationCount = 4;
    bool m_shouldCancelAllRequestsOnFailure = false;
    bool m_started = false;
    bool m_starting = false;
    bool m_runHasRequests = false;
    bool m_delivering = false;
    std::deque<std::shared_ptr<HttpRequest>> m_waiting;
    std::vector<std::shared_ptr<HttpRequest>> m_running;
    std::deque<Delivery> m_deliveries;
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::unique_ptr<QObject> m_deliveryContext;
};

} // namespace Network
