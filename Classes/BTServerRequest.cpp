/*
 * Turns typed calls into named daemon requests with an argument dictionary and an integer tag, and
 * hands them to a transport it owns. The shared state is two maps keyed by the tag's decimal text:
 * the calls still awaiting a reply, and the last reply for each tag. Replies come back through the
 * notification center, where each is stored, its tag freed and its arguments posted on. A failure
 * is not matched to a tag, so it frees every tag at once.
 */
#include "BTServerRequest.h"

#include "TransmissionRequest.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/SystemLog.h"

using Foundation::NotificationCenter;
using Foundation::Value;

BTServerRequest::BTServerRequest(std::shared_ptr<TransmissionServerSettings> serverSettings)
{
    // Both observers are in place before the transport exists, so nothing it posts can come too
    // early to be heard.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, std::string(TransmissionRequest::receiveResponseNotification),
        [this](const Foundation::Notification& notification) { receiveResponse(notification); });
    center.addObserver(this, std::string(TransmissionRequest::receiveErrorNotification),
        [this](const Foundation::Notification& notification) { receiveError(notification); });
    m_tRequest = std::make_unique<TransmissionRequest>(std::move(serverSettings));
}

BTServerRequest::~BTServerRequest()
{
    // The observers capture this, so they must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BTServerRequest::requestTorrentGetFields(const Value& fields, const Value& ids, int tag)
{
    Value arguments = Value::dictionary({ { "fields", fields } });
    arguments.set("ids", ids);
    sendRequestForMethod("torrent-get", arguments, tag);
}

void BTServerRequest::requestTorrentSet(const Value& arguments, int tag)
{
    sendRequestForMethod("torrent-set", arguments, tag);
}

void BTServerRequest::torrentStart(const Value& ids)
{
    sendRequestForMethod("torrent-start", Value::dictionary({ { "ids", ids } }), kTagTorrentStart);
}

void BTServerRequest::torrentStop(const Value& ids)
{
    sendRequestForMethod("torrent-stop", Value::dictionary({ { "ids", ids } }), kTagTorrentStop);
}

void BTServerRequest::torrentRemove(const Value& ids, int removeLocalData)
{
    sendRequestForMethod("torrent-remove",
        Value::dictionary(
            { { "ids", ids }, { "delete-local-data", Value::integer(removeLocalData) } }),
        kTagTorrentRemove);
}

void BTServerRequest::torrentReannounce(const Value& ids)
{
    sendRequestForMethod(
        "torrent-reannounce", Value::dictionary({ { "ids", ids } }), kTagTorrentReannounce);
}

void BTServerRequest::torrentAdd(std::string_view metainfoBase64)
{
    sendRequestForMethod("torrent-add",
        Value::dictionary({ { "metainfo", Value(metainfoBase64) } }), kTagTorrentAdd);
}

void BTServerRequest::torrentAddFromLink(std::string_view link)
{
    sendRequestForMethod(
        "torrent-add", Value::dictionary({ { "filename", Value(link) } }), kTagTorrentAddFromLink);
}

void BTServerRequest::requestSessionSet(const Value& arguments)
{
    sendRequestForMethod("session-set", arguments, kTagSessionSet);
}

void BTServerRequest::requestSessionGet()
{
    sendRequestForMethod("session-get", Value(), kTagSessionGet);
}

void BTServerRequest::requestSessionStats()
{
    sendRequestForMethod("session-stats", Value(), kTagSessionStats);
}

bool BTServerRequest::responseIsValid(const Value& reply)
{
    // A result that is not text counts as a failure, just like any text other than "success".
    return reply["result"].isText() && reply["result"].textView() == "success";
}

void BTServerRequest::sendRequestForMethod(std::string_view method, const Value& arguments, int tag)
{
    // The tag is claimed before sending; while an earlier call holds it, the new one ends here and
    // does not reach the transport.
    if (!registerRequestWithTag(tag))
        return;
    m_tRequest->sendRequestForMethod(method, arguments, tag);
}

bool BTServerRequest::registerRequestWithTag(int tag)
{
    // try_emplace leaves an existing entry alone and reports false for it, which is how a
    // duplicate is detected.
    return m_activeRequests.try_emplace(std::to_string(tag), tag).second;
}

void BTServerRequest::unregisterRequestWithTag(int tag)
{
    m_activeRequests.erase(std::to_string(tag));
}

void BTServerRequest::unregisterAllRequests()
{
    m_activeRequests.clear();
}

void BTServerRequest::storeResponse(const Value& reply, int tag)
{
    m_responses[std::to_string(tag)] = reply;
}

void BTServerRequest::postNotificationResponseForTag(const std::string& tag)
{
    NotificationCenter::defaultCenter().post(tag, this, m_responses[tag]["arguments"]);
}

void BTServerRequest::receiveResponse(const Foundation::Notification& notification)
{
    const Value& tagValue = notification.object["tag"];
    // A tag outside the int range cannot be one of ours either.
    if (!tagValue.isInteger() || tagValue.integerValue() != tagValue.intValue()) {
        Foundation::SystemLog::write("Ignored a reply without an integer tag");
        return;
    }
    const int tag = tagValue.intValue();
    // The reply is stored first because posting reads it back from the map. The tag is freed
    // before posting, so a handler that repeats the same call is not dropped as a duplicate.
    // Freeing a tag this instance never claimed does nothing.
    storeResponse(notification.object, tag);
    unregisterRequestWithTag(tag);
    postNotificationResponseForTag(std::to_string(tag));
}

void BTServerRequest::receiveError(const Foundation::Notification& notification)
{
    // The tags are freed before the failure is posted, so its handlers can send any call again at
    // once. Stored replies stay as they were.
    unregisterAllRequests();
    NotificationCenter::defaultCenter().post(
        std::to_string(kTagRequestFailed), this, notification.object);
}
