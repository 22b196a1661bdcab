#pragma once

#include "Foundation/Value.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class TransmissionRequest;
class TransmissionServerSettings;

namespace Foundation {
struct Notification;
}

inline constexpr int kTagTorrentList = 101;
inline constexpr int kTagFileDetails = 102;
inline constexpr int kTagTorrentStart = 110;
inline constexpr int kTagTorrentStop = 111;
inline constexpr int kTagTorrentRemove = 114;
inline constexpr int kTagTorrentReannounce = 115;
inline constexpr int kTagTorrentSet = 120;
inline constexpr int kTagTorrentAdd = 125;
inline constexpr int kTagTorrentAddFromLink = 126;
inline constexpr int kTagSessionSet = 150;
inline constexpr int kTagSessionGet = 200;
inline constexpr int kTagSessionStats = 300;
inline constexpr int kTagRequestFailed = 666;

// The calls the screens make to one daemon. At most one call per tag is outstanding per
// instance; a second one is dropped. Every instance re-posts every transport's replies under the
// decimal text of their tag (object: the reply's "arguments") and every failure under "666"
// (object: the error). A reply without an integer "tag" cannot be matched to a call: it is
// logged and otherwise ignored.
class BTServerRequest final {
public:
    // initWithTransmissionServerSettings: its transport keeps the record itself.
    explicit BTServerRequest(std::shared_ptr<TransmissionServerSettings> serverSettings);
    ~BTServerRequest();
    BTServerRequest(const BTServerRequest&) = delete;
    BTServerRequest& operator=(const BTServerRequest&) = delete;

    TransmissionRequest& tRequest() const { return *m_tRequest; }
    const std::map<std::string, Foundation::Value>& responses() const { return m_responses; }
    const std::map<std::string, int>& activeRequests() const { return m_activeRequests; }

    // `ids` absent asks for every torrent.
    void requestTorrentGetFields(
        const Foundation::Value& fields, const Foundation::Value& ids, int tag);
    void requestTorrentSet(const Foundation::Value& arguments, int tag);
    void torrentStart(const Foundation::Value& ids);
    void torrentStop(const Foundation::Value& ids);
    // `removeLocalData`: 0 keeps the data, 1 deletes it.
    void torrentRemove(const Foundation::Value& ids, int removeLocalData);
    void torrentReannounce(const Foundation::Value& ids);
    void torrentAdd(std::string_view metainfoBase64);
    void torrentAddFromLink(std::string_view link);
    void requestSessionSet(const Foundation::Value& arguments);
    void requestSessionGet();
    void requestSessionStats();

    static bool responseIsValid(const Foundation::Value& reply);

private:
    void sendRequestForMethod(std::string_view method, const Foundation::Value& arguments, int tag);
    bool registerRequestWithTag(int tag);
    void unregisterRequestWithTag(int tag);
    void unregisterAllRequests();
    void storeResponse(const Foundation::Value& reply, int tag);
    void postNotificationResponseForTag(const std::string& tag);
    void receiveResponse(const Foundation::Notification& notification);
    void receiveError(const Foundation::Notification& notification);

    std::unique_ptr<TransmissionRequest> m_tRequest;
    std::map<std::string, Foundation::Value> m_responses;
    std::map<std::string, int> m_activeRequests;
};
