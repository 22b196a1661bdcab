#pragma once

#include "Network/HttpRequest.h"
#include "Network/HttpRequestQueueDelegate.h"

#include <functional>
#include <vector>

// Records every callback in order; answers challenges through onAuthenticationNeeded.
class RecordingDelegate final : public Network::HttpRequestQueueDelegate {
public:
    enum class Kind { Finished, Failed, QueueFinished, AuthenticationNeeded };
    struct Event {
        Kind kind;
        Network::HttpRequest* request;
    };

    void requestFinished(Network::HttpRequest& request) override;
    void requestFailed(Network::HttpRequest& request) override;
    void queueFinished(Network::HttpRequestQueue& queue) override;
    void authenticationNeededForRequest(Network::HttpRequest& request) override;

    int count(Kind kind) const;
    // Spins the event loop until the queue has reported that it finished, or fails the test.
    bool waitForQueueFinished(int timeoutMs = 5000) const;

    std::vector<Event> events;
    std::function<void(Network::HttpRequest&)> onAuthenticationNeeded;
    // Runs inside every finished and failed callback, after recording it.
    std::function<void(Kind, Network::HttpRequest&)> onEnded;
    bool reentered = false;

private:
    void record(Kind kind, Network::HttpRequest* request);
    bool m_inCallback = false;
};

// A request that sends the given body, counting how often its body step ran.
class BodyRequest final : public Network::HttpRequest {
public:
    BodyRequest(std::string url, std::string body);

    void failWith(int code, std::string description)
    {
        setFailedWithError(code, std::move(description));
    }
    int buildCount() const { return m_buildCount; }

protected:
    void buildPostBody() override;

private:
    std::string m_body;
    int m_buildCount = 0;
};
