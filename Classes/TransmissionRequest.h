#pragma once

#include "Foundation/Value.h"
#include "Network/HttpRequestQueue.h"
#include "Network/HttpRequestQueueDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class RPCPostRequest;
class TransmissionServerSettings;

namespace Network {
struct HttpError;
}

// The transport to one Transmission daemon: one POST per call, the session-id handshake on 409,
// and every outcome posted on the default centre ("receiveResponse" with the whole reply,
// "receiveError" with an error of domain "Error"), this transport as the sender. Destroying it
// cancels everything outstanding without a notification.
class TransmissionRequest final : public Network::HttpRequestQueueDelegate {
public:
    static constexpr std::string_view receiveResponseNotification = "receiveResponse";
    static constexpr std::string_view receiveErrorNotification = "receiveError";
    static constexpr std::string_view errorDomain = "Error";
    // A call whose arguments have no JSON form (a real that is not finite) fails with this code.
    static constexpr int unwritableArgumentsCode = 6;

    // initWithTransmissionServerSettings: keeps the record itself and builds the URL once.
    explicit TransmissionRequest(std::shared_ptr<TransmissionServerSettings> serverSettings);
    ~TransmissionRequest() override;
    TransmissionRequest(const TransmissionRequest&) = delete;
    TransmissionRequest& operator=(const TransmissionRequest&) = delete;

    // `arguments`: a dictionary, or absent for none (sent as null). While the record's passwords
    // are still being read from the store, the call waits for them.
    void sendRequestForMethod(std::string_view method, const Foundation::Value& arguments, int tag);

    const std::map<std::string, std::string>& requestDict() const { return m_requestDict; }
    bool requestAlreadyResent() const { return m_requestAlreadyResent; }
    Network::HttpRequestQueue& requestQueue() const { return *m_requestQueue; }
    const std::string& sessionID() const { return m_sessionID; }
    const std::string& url() const { return m_url; }
    bool requestActive() const { return m_requestActive; }
    const std::shared_ptr<TransmissionServerSettings>& serverSettings() const
    {
        return m_serverSettings;
    }

    // Seconds without progress before a request fails with code 2; 10 unless a test shortens it.
    void setTimeOutSeconds(double seconds) { m_timeOutSeconds = seconds; }

    void requestFinished(Network::HttpRequest& request) override;
    void requestFailed(Network::HttpRequest& request) override;
    void queueFinished(Network::HttpRequestQueue& queue) override;
    void authenticationNeededForRequest(Network::HttpRequest& request) override;

    void setSessionIdAndResendRequests(std::string_view answerText);
    static std::string parseSessionID(std::string_view text);
    // Compact JSON text; nothing when the value has no JSON form.
    static std::optional<std::string> encodeRequest(const Foundation::Value& object);

private:
    std::shared_ptr<RPCPostRequest> makeRequest() const;
    void enqueue(std::shared_ptr<RPCPostRequest> request);
    void reportFailure(const Network::HttpError* error);
    void endRun();

    std::map<std::string, std::string> m_requestDict;
    bool m_requestAlreadyResent = false;
    std::unique_ptr<Network::HttpRequestQueue> m_requestQueue;
    std::string m_sessionID;
    std::string m_url;
    bool m_requestActive = false;
    std::shared_ptr<TransmissionServerSettings> m_serverSettings;
    double m_timeOutSeconds = 10.0;
    // Added to the queue and not yet reported back as finished or failed.
    int m_outstandingRequests = 0;
    // Calls waiting for the record's passwords are dropped with the transport.
    std::shared_ptr<bool> m_alive;
};
