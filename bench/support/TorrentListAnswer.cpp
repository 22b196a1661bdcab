/*
 * Builds the JSON text of a torrent list reply from nothing but a torrent count, a round and a
 * tag, so equal arguments give equal text. For each id, appendTorrent draws the values through
 * torrentOf, takes the name from TorrentListAnswer::name and writes both out. Randomness comes
 * from generators seeded by id and round: names and lasting values use the reserved rounds -1 and
 * -2, so they stay put while rates, peers and states vary with the round. The order of the draws
 * is part of the result: adding or removing one changes the values drawn after it.
 */
#include "support/TorrentListAnswer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace Bench {

namespace {

// Words of torrent names; the ones beyond ASCII come with their upper-case form, which folds back
// to the lower-case one character by character.
constexpr std::array<std::string_view, 48> asciiWords { "Debian", "Ubuntu", "Linux", "Live",
    "Collection", "Archive", "Season", "Complete", "Remastered", "Deluxe", "Edition", "Documentary",
    "Lecture", "Course", "Open", "Source", "Dataset", "Backup", "Photos", "Music", "Concert",
    "Symphony", "No", "The", "of", "and", "Night", "City", "River", "Mountain", "Station",
    "Project", "Gutenberg", "Books", "1080p", "720p", "2160p", "WEB-DL", "BluRay", "x264", "x265",
    "FLAC", "320kbps", "amd64", "arm64", "netinst", "v2.1", "\"Director's Cut\"" };

// Both forms of a pair take the same number of bytes in UTF-8, so a name is cut at the same place
// in either case.
struct WidePair {
    std::string_view lower;
    std::string_view upper;
};
constexpr std::array<WidePair, 14> wideWords { {
    { "ärzte", "ÄRZTE" },
    { "émile", "ÉMILE" },
    { "ørsted", "ØRSTED" },
    { "ångström", "ÅNGSTRÖM" },
    { "český", "ČESKÝ" },
    { "łódź", "ŁÓDŹ" },
    { "москва", "МОСКВА" },
    { "война", "ВОЙНА" },
    { "и", "И" },
    { "ελληνικά", "ΕΛΛΗΝΙΚΆ" },
    { "東京", "東京" },
    { "音楽", "音楽" },
    { "서울", "서울" },
    { "türkçe", "TÜRKÇE" },
} };

constexpr std::array<std::string_view, 3> errorTexts {
    "Tracker gave HTTP response code 404 (Not Found)",
    "No data found! Ensure your drives are connected or use \"Set Location\".",
    "Scrape error: Could not connect to tracker"
};

constexpr std::string_view separators = ". _";

// SplitMix64: small and quick to seed, which matters with a generator for every torrent.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t operator()()
    {
        // The state only steps by a constant; the mixing works on a copy. Unsigned overflow wraps
        // and is wanted here.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t m_state;
};

// A generator of its own for each torrent (and round), so a torrent's values do not depend on how
// many torrents the list has.
Random randomFor(int id, int round)
{
    // Adding 3 turns the reserved rounds -2 and -1 into 1 and 2, and round 0 into 3, so rounds
    // from 0 up do not share a generator with them.
    return Random(std::uint64_t(id) * 0xD1B54A32D192ED03ULL
        + std::uint64_t(round + 3) * 0x8CB92BA72F3D8DD7ULL);
}

std::string upperAscii(std::string_view word)
{
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return upper;
}

// The name torrent `id` would have, in upper case when `shout`.
std::string nameOf(int id, bool shout)
{
    // `shout` has no influence on the draws, so both spellings of an id get the same words, years
    // and separators.
    auto random = randomFor(id, -1);
    // A length of 10 to 120, counted in bytes, not characters.
    const std::size_t length = 10 + random() % 111;
    const bool wide = random() % 5 == 0;
    const char separator = separators[random() % separators.size()];
    std::string name;
    bool haveWide = false;
    while (name.size() < length) {
        if (!name.empty())
            name += separator;
        if (random() % 6 == 0) {
            name += std::to_string(1950 + random() % 75);
        } else if (wide && (random() % 2 == 0 || !haveWide)) {
            // In a wide name the first word that is not a year comes from this table; after that
            // it is an even chance.
            const WidePair& word = wideWords[random() % wideWords.size()];
            name += shout ? word.upper : word.lower;
            haveWide = true;
        } else {
            const std::string_view word = asciiWords[random() % asciiWords.size()];
            name += shout ? upperAscii(word) : std::string(word);
        }
    }
    // Cut at the length, on a character boundary, and without a separator at the end.
    std::size_t end = length;
    // name[end] is the first byte to be dropped. If it continues a character, the cut would split
    // that character, so `end` moves back to its first byte. When the name is exactly `length`
    // long, this reads the terminating null and stops at once.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    while (!name.empty() && separators.find(name.back()) != std::string_view::npos)
        name.pop_back();
    // Cutting and trimming can leave fewer than 10 bytes. With length 10 and a three-byte
    // character starting at byte 9, the cut falls back to 9 and one digit fills up.
    while (name.size() < 10)
        name += char('0' + random() % 10);
    return name;
}

// Escapes quotes and backslashes only, so the text must hold no control characters. UTF-8 bytes
// pass through unchanged.
void appendEscaped(std::string& json, std::string_view text)
{
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    json += '"';
}

void appendNumber(std::string& json, std::int64_t number)
{
    // The longest 64-bit number takes 20 characters with its sign, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    json.append(digits, end);
}

// A fraction in ten-thousandths as the daemon writes a real: whole numbers without a point,
// everything else with four decimals.
void appendTenThousandths(std::string& json, std::int64_t tenThousandths)
{
    // The sign is written first, so the division and the remainder below work on a positive
    // number.
    if (tenThousandths < 0) {
        json += '-';
        tenThousandths = -tenThousandths;
    }
    appendNumber(json, tenThousandths / 10000);
    if (tenThousandths % 10000 == 0)
        return;
    // Adding 10000 keeps the leading zeros: 70 becomes "10070", and without its first digit
    // ".0070".
    const std::string fraction = std::to_string(10000 + tenThousandths % 10000);
    json.append(".").append(fraction, 1);
}

// One torrent's values in one round. errorString points into the constant texts above or is empty,
// so copies stay valid.
struct Torrent {
    std::int64_t totalSize = 0;
    std::int64_t sizeWhenDone = 0;
    std::int64_t haveValid = 0;
    std::int64_t tenThousandthsDone = 0;
    std::int64_t rateDownload = 0;
    std::int64_t rateUpload = 0;
    std::int64_t peersKnown = 0;
    std::int64_t peersConnected = 0;
    std::int64_t peersSendingToUs = 0;
    std::int64_t uploadedEver = 0;
    std::int64_t ratioTenThousandths = 0;
    std::int64_t addedDate = 0;
    int status = 0;
    std::string_view errorString;
};

// A seedbox: most torrents seed, some are stopped or download, a few wait or check.
int settledStatus(std::uint64_t draw)
{
    // The limits are cumulative: each state's share is its limit less the one before, so 4 gets 85
    // - 70 = 15 percent.
    const int percent = int(draw % 100);
    if (percent < 55)
        return 6;
    if (percent < 70)
        return 0;
    if (percent < 85)
        return 4;
    if (percent < 89)
        return 3;
    if (percent < 92)
        return 5;
    if (percent < 94)
        return 2;
    if (percent < 95)
        return 1;
    if (percent < 97)
        return 8;
    return 16;
}

// One refresh in thirty changes a torrent's state: a download completes, a seed stops, a stopped
// torrent starts, a waiting one gets its turn.
int movedStatus(int status)
{
    switch (status) {
    case 4:
        return 6;
    case 6:
    case 8:
        return 0;
    default:
        return 4;
    }
}

Torrent torrentOf(int id, int round)
{
    // No draw from `stable` may depend on `moving` or the round; otherwise the later ones, down to
    // peersKnown, would shift between rounds.
    auto stable = randomFor(id, -2);
    auto moving = randomFor(id, round);
    Torrent torrent;
    // The random divisor favours small sizes: a draw of 2'000'000'000'000 divided by 500 gives
    // 4'001'000'000 bytes.
    torrent.totalSize
        = std::int64_t(1'000'000 + stable() % 4'000'000'000'000ULL / (1 + stable() % 1000));
    torrent.sizeWhenDone = stable() % 10 == 0 ? torrent.totalSize / 10 * 8 : torrent.totalSize;
    torrent.addedDate = std::int64_t(1'400'000'000 + stable() % 300'000'000);
    torrent.status = settledStatus(stable());
    const std::uint64_t started = stable() % 10000;
    if (stable() % 50 == 0)
        torrent.errorString = errorTexts[stable() % errorTexts.size()];
    torrent.uploadedEver = std::int64_t(stable() % 40'000'000'000'000ULL / (1 + stable() % 100));
    // One in twenty gets -10000, which is written as -1; the others lie between 0 and 19.9999.
    torrent.ratioTenThousandths = stable() % 20 == 0 ? -10000 : std::int64_t(stable() % 200'000);
    // The move starts from the settled state in each round and is not carried over: in the next
    // round the torrent is back in its settled state unless it is drawn again.
    if (moving() % 30 == 0)
        torrent.status = movedStatus(torrent.status);
    const bool seeding = torrent.status == 6 || torrent.status == 8 || torrent.status == 5;
    const bool complete = seeding || (torrent.status == 0 && started % 2 == 0);
    // Unfinished torrents gain 7 ten-thousandths a round but stop at 9999, so they are never
    // written as 1: from 9990, round 2 would reach 10004 and gives 0.9999.
    torrent.tenThousandthsDone
        = complete ? 10000 : std::min<std::int64_t>(9999, std::int64_t(started) + round * 7);
    // Dividing first rounds down, so haveValid never exceeds sizeWhenDone and leftUntilDone cannot
    // turn negative.
    torrent.haveValid = torrent.sizeWhenDone / 10000 * torrent.tenThousandthsDone;
    if (torrent.status == 4) {
        torrent.rateDownload = moving() % 10 < 7 ? std::int64_t(moving() % 20'000'000) : 0;
        torrent.rateUpload = moving() % 2 ? std::int64_t(moving() % 2'000'000) : 0;
    } else if (seeding && torrent.status != 5) {
        torrent.rateUpload = moving() % 4 == 0 ? std::int64_t(moving() % 5'000'000) : 0;
    }
    const bool transferring = torrent.rateDownload != 0 || torrent.rateUpload != 0;
    torrent.peersKnown = std::int64_t(stable() % 500);
    torrent.peersConnected = transferring ? std::int64_t(1 + moving() % 60) : 0;
    // A download rate implies at least one connected peer, so the divisor is not zero and the
    // result is at most peersConnected.
    torrent.peersSendingToUs = torrent.rateDownload != 0
        ? std::int64_t(1 + moving() % std::uint64_t(torrent.peersConnected))
        : 0;
    return torrent;
}

void appendTorrent(std::string& json, int id, int round)
{
    const Torrent torrent = torrentOf(id, round);
    // Writes its own leading comma, so it can only follow a first member, which is the name. Keys
    // go out unescaped.
    const auto number = [&json](std::string_view key, std::int64_t value) {
        json.append(",\"").append(key).append("\":");
        appendNumber(json, value);
    };
    json += "{\"name\":";
    appendEscaped(json, TorrentListAnswer::name(id));
    number("id", id);
    json += ",\"percentDone\":";
    appendTenThousandths(json, torrent.tenThousandthsDone);
    number("status", torrent.status);
    number("sizeWhenDone", torrent.sizeWhenDone);
    number("totalSize", torrent.totalSize);
    number("haveValid", torrent.haveValid);
    number("leftUntilDone", torrent.sizeWhenDone - torrent.haveValid);
    number("rateDownload", torrent.rateDownload);
    number("rateUpload", torrent.rateUpload);
    number("peersKnown", torrent.peersKnown);
    number("peersSendingToUs", torrent.peersSendingToUs);
    number("peersConnected", torrent.peersConnected);
    json += ",\"errorString\":";
    appendEscaped(json, torrent.errorString);
    number("uploadedEver", torrent.uploadedEver);
    json += ",\"uploadRatio\":";
    appendTenThousandths(json, torrent.ratioTenThousandths);
    number("addedDate", torrent.addedDate);
    json += '}';
}

} // namespace

// Torrent 25 gets torrent 24's name in capitals. The id before a multiple of 25 is never one
// itself, so the repeated name is an ordinary one.
std::string TorrentListAnswer::name(int id)
{
    // One torrent in 25 repeats the name before it in upper case.
    return id > 1 && id % 25 == 0 ? nameOf(id - 1, true) : nameOf(id, false);
}

std::string TorrentListAnswer::reply(int torrents, int round, int tag)
{
    std::string json = R"({"arguments":{"torrents":[)";
    // An estimate that spares regrowing the string; a longer reply still fits. The count must not
    // be negative, as it would become a huge size here.
    json.reserve(std::size_t(torrents) * 420 + 64);
    for (int id = 1; id <= torrents; ++id) {
        if (id > 1)
            json += ',';
        appendTorrent(json, id, round);
    }
    json += R"(]},"result":"success","tag":)";
    appendNumber(json, tag);
    json += '}';
    return json;
}

} // namespace Bench
