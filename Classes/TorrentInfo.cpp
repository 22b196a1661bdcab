#include "TorrentInfo.h"

#include "Foundation/Format.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <optional>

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

namespace {

// The keys in the order the list asks for them, which is the order the daemon writes them in.
constexpr std::string_view listFieldOrder[]
    = { "name", "id", "percentDone", "status", "sizeWhenDone", "totalSize", "haveValid",
          "leftUntilDone", "rateDownload", "rateUpload", "peersKnown", "peersSendingToUs",
          "peersConnected", "errorString", "uploadedEver", "uploadRatio", "addedDate" };
constexpr std::string_view percentDoneKey = "percentDone";

// Key equality for the short keys of an answer without a library call per key: two words of the
// key's size class that overlap in the middle, byte by byte for the shortest keys.
template <class Word> bool sameEnds(const char* a, const char* b, std::size_t size)
{
    const auto word = [](const char* at) {
        Word value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    return word(a) == word(b) && word(a + size - sizeof(Word)) == word(b + size - sizeof(Word));
}

bool sameKey(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    if (size > 16)
        return a == b;
    if (size >= 8)
        return sameEnds<std::uint64_t>(a.data(), b.data(), size);
    if (size >= 4)
        return sameEnds<std::uint32_t>(a.data(), b.data(), size);
    for (std::size_t at = 0; at < size; ++at) {
        if (a[at] != b[at])
            return false;
    }
    return true;
}

} // namespace

// Slots are the places in `fields`, then one for "percentDone"; a key of neither has none.
std::optional<std::size_t> TorrentInfo::slotOfAnswerKey(std::string_view key)
{
    for (std::size_t slot = 0; slot < std::size(fields); ++slot) {
        if (fields[slot].answerKey == key)
            return slot;
    }
    if (key == percentDoneKey)
        return std::size(fields);
    return std::nullopt;
}

std::shared_ptr<TorrentInfo> TorrentInfo::fromTorrent(const Value& element)
{
    constexpr std::size_t slots = std::size(fields) + 1;
    constexpr std::size_t percentDoneSlot = std::size(fields);
    // Each member is first checked against the key expected after the previous one and looked up
    // only when it is another. The first member with a key counts, as reading the key finds it.
    static const struct Order {
        std::array<std::size_t, std::size(listFieldOrder)> slotAt {};
        std::array<std::size_t, slots> placeOf {};
        std::array<std::string_view, slots> keyOf {};
    } order = [] {
        Order result;
        for (std::size_t at = 0; at < std::size(listFieldOrder); ++at) {
            const std::size_t slot = *slotOfAnswerKey(listFieldOrder[at]);
            result.slotAt[at] = slot;
            result.placeOf[slot] = at;
            result.keyOf[slot] = listFieldOrder[at];
        }
        return result;
    }();
    auto info = std::make_shared<TorrentInfo>();
    info->m_name = Value();
    info->m_errorString = Value();
    std::bitset<slots> filled;
    const Value* percentDone = nullptr;
    std::size_t expected = 0;
    for (const Foundation::DictionaryEntry& entry : element.entries()) {
        const std::string_view key = entry.key.textView();
        std::optional<std::size_t> slot;
        if (expected < order.slotAt.size() && sameKey(order.keyOf[order.slotAt[expected]], key))
            slot = order.slotAt[expected];
        else
            slot = slotOfAnswerKey(key);
        if (!slot || filled[*slot])
            continue;
        filled[*slot] = true;
        expected = order.placeOf[*slot] + 1;
        if (*slot == percentDoneSlot)
            percentDone = &entry.value;
        else
            info.get()->*fields[*slot].member = entry.value;
    }
    const double fraction = percentDone ? percentDone->doubleValue() : 0;
    info->m_percentDoneFraction = fraction;
    info->m_percentDonePending = true;
    info->setPercentDoneF(float(fraction));
    return info;
}

// "%.2lf%%" of the fraction times a hundred.
void TorrentInfo::writePercentDone() const
{
    m_percentDone = Value(Foundation::fixedText(m_percentDoneFraction * 100, 2) + '%');
    m_percentDonePending = false;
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
        return percentDone();
    for (const Field& field : fields) {
        if (field.name == key)
            return this->*field.member;
    }
    return {};
}
