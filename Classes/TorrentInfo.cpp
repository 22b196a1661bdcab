#include "TorrentInfo.h"

#include "Foundation/Format.h"

using Foundation::Value;

// The fields taken unchanged from their answer key, in filling order.
const TorrentInfo::Field TorrentInfo::fields[] = {
    { "torrentID", "id", &TorrentInfo::m_torrentID },
    { "name", "name", &TorrentInfo::m_name },
    { "status", "status", &TorrentInfo::m_status },
    { "sizeWhenDone", "sizeWhenDone", &TorrentInfo::m_sizeWhenDone },
    { "totalSize", "totalSize", &TorrentInfo::m_totalSize },
    { "haveValid", "haveValid", &TorrentInfo::m_haveValid },
    { "leftUntilDone", "leftUntilDone", &TorrentInfo::m_leftUntilDone },
    { "rateDownload", "rateDownload", &TorrentInfo::m_rateDownload },
    { "rateUpload", "rateUpload", &TorrentInfo::m_rateUpload },
    { "peersKnown", "peersKnown", &TorrentInfo::m_peersKnown },
    { "peersSendingToUs", "peersSendingToUs", &TorrentInfo::m_peersSendingToUs },
    { "peersConnected", "peersConnected", &TorrentInfo::m_peersConnected },
    { "errorString", "errorString", &TorrentInfo::m_errorString },
    { "uploadedEver", "uploadedEver", &TorrentInfo::m_uploadedEver },
    { "uploadRatio", "uploadRatio", &TorrentInfo::m_uploadRatio },
    { "addedDate", "addedDate", &TorrentInfo::m_addedDate },
};

std::shared_ptr<TorrentInfo> TorrentInfo::fromTorrent(const Value& element)
{
    auto info = std::make_shared<TorrentInfo>();
    for (const Field& field : fields)
        info.get()->*field.member = element[field.answerKey];
    const double percentDone = element["percentDone"].doubleValue();
    info->setPercentDone(Value(Foundation::format("%.2lf%%", percentDone * 100)));
    info->setPercentDoneF(float(percentDone));
    return info;
}

std::vector<std::shared_ptr<TorrentInfo>> TorrentInfo::fromTorrents(const Value& torrents)
{
    std::vector<std::shared_ptr<TorrentInfo>> infos;
    infos.reserve(torrents.count());
    for (const Value& element : torrents.elements())
        infos.push_back(fromTorrent(element));
    return infos;
}

Value TorrentInfo::valueForKey(std::string_view key) const
{
    if (key == "percentDoneF")
        return Value::real(percentDoneF());
    if (key == "percentDone")
        return m_percentDone;
    for (const Field& field : fields) {
        if (field.name == key)
            return this->*field.member;
    }
    return {};
}
