#pragma once

#include "Foundation/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// One torrent of the torrent list's answer. An "empty number" placeholder is an absent value: it
// reads as 0 and as the empty text, exactly as a field whose key the answer lacked.
class TorrentInfo final {
public:
    using Value = Foundation::Value;

    TorrentInfo() = default;
    TorrentInfo(const TorrentInfo&) = delete;
    TorrentInfo& operator=(const TorrentInfo&) = delete;

    // One element of the answer's "torrents" list.
    static std::shared_ptr<TorrentInfo> fromTorrent(const Value& element);
    // A record for each element of a "torrents" list, in its order.
    static std::vector<std::shared_ptr<TorrentInfo>> fromTorrents(const Value& torrents);

    // The field of that name (the sort keys "name", "totalSize", "percentDoneF", "addedDate",
    // "uploadRatio" and every other field); absent for an unknown name.
    Value valueForKey(std::string_view key) const;

    const Value& torrentID() const { return m_torrentID; }
    const Value& name() const { return m_name; }
    // Written when first read (most records of a long list are never shown), as it was filled.
    const Value& percentDone() const
    {
        if (m_percentDonePending)
            writePercentDone();
        return m_percentDone;
    }
    float percentDoneF() const { return m_percentDoneF.load(); }
    const Value& status() const { return m_status; }
    const Value& sizeWhenDone() const { return m_sizeWhenDone; }
    const Value& totalSize() const { return m_totalSize; }
    const Value& haveValid() const { return m_haveValid; }
    const Value& leftUntilDone() const { return m_leftUntilDone; }
    const Value& rateDownload() const { return m_rateDownload; }
    const Value& rateUpload() const { return m_rateUpload; }
    const Value& peersKnown() const { return m_peersKnown; }
    const Value& peersSendingToUs() const { return m_peersSendingToUs; }
    const Value& peersConnected() const { return m_peersConnected; }
    const Value& errorString() const { return m_errorString; }
    const Value& uploadedEver() const { return m_uploadedEver; }
    const Value& uploadRatio() const { return m_uploadRatio; }
    const Value& addedDate() const { return m_addedDate; }

    void setTorrentID(Value value) { m_torrentID = std::move(value); }
    void setName(Value value) { m_name = std::move(value); }
    void setPercentDone(Value value)
    {
        m_percentDone = std::move(value);
        m_percentDonePending = false;
    }
    void setPercentDoneF(float value) { m_percentDoneF.store(value); }
    void setStatus(Value value) { m_status = std::move(value); }
    void setSizeWhenDone(Value value) { m_sizeWhenDone = std::move(value); }
    void setTotalSize(Value value) { m_totalSize = std::move(value); }
    void setHaveValid(Value value) { m_haveValid = std::move(value); }
    void setLeftUntilDone(Value value) { m_leftUntilDone = std::move(value); }
    void setRateDownload(Value value) { m_rateDownload = std::move(value); }
    void setRateUpload(Value value) { m_rateUpload = std::move(value); }
    void setPeersKnown(Value value) { m_peersKnown = std::move(value); }
    void setPeersSendingToUs(Value value) { m_peersSendingToUs = std::move(value); }
    void setPeersConnected(Value value) { m_peersConnected = std::move(value); }
    void setErrorString(Value value) { m_errorString = std::move(value); }
    void setUploadedEver(Value value) { m_uploadedEver = std::move(value); }
    void setUploadRatio(Value value) { m_uploadRatio = std::move(value); }
    void setAddedDate(Value value) { m_addedDate = std::move(value); }

private:
    struct Field {
        std::string_view name;
        std::string_view answerKey;
        Value TorrentInfo::*member;
    };
    static const Field fields[];
    static std::optional<std::size_t> slotOfAnswerKey(std::string_view key);
    void writePercentDone() const;

    Value m_torrentID;
    Value m_name = Value("");
    mutable Value m_percentDone = Value("");
    // The text of m_percentDoneFraction is still to be written into m_percentDone.
    mutable bool m_percentDonePending = false;
    double m_percentDoneFraction = 0;
    std::atomic<float> m_percentDoneF = 0;
    Value m_status;
    Value m_sizeWhenDone;
    Value m_totalSize;
    Value m_haveValid;
    Value m_leftUntilDone;
    Value m_rateDownload;
    Value m_rateUpload;
    Value m_peersKnown;
    Value m_peersSendingToUs;
    Value m_peersConnected;
    Value m_errorString = Value("");
    Value m_uploadedEver;
    Value m_uploadRatio;
    Value m_addedDate;
};
