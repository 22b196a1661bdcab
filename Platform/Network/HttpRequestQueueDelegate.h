#pragma once

namespace Network {

class HttpRequest;
class HttpRequestQueue;

// Called on the main thread, one callback at a time, never from inside another one.
class HttpRequestQueueDelegate {
public:
    virtual ~HttpRequestQueueDelegate() = default;

    // Every answer, whatever its HTTP status, except a 401/407 taken as a challenge.
    virtual void requestFinished(HttpRequest& request) = 0;
    // Every request that ended without an answer; request.error() says why.
    virtual void requestFailed(HttpRequest& request) = 0;
    virtual void queueFinished(HttpRequestQueue& queue) = 0;
    // Set the request's pair and call retryUsingSuppliedCredentials() before returning, or the
    // request fails with code 3.
    virtual void authenticationNeededForRequest(HttpRequest& request) = 0;
};

} // namespace Network
