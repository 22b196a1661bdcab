#pragma once

#include <string>

namespace Bench {

// A seedbox's torrent-get answers for the torrent list's 17 fields, in the order the list asks for
// them and with numbers written as the daemon writes them. Torrent `id` keeps its name, size and
// date in every round; its rates, progress and state move from one round to the next, as between
// two refreshes. Names are 10 to 120 bytes long, a fifth of them with characters beyond ASCII,
// and some differ from another name only in case.
class TorrentListAnswer final {
public:
    TorrentListAnswer() = delete;

    // The whole reply: {"arguments":{"torrents":[...]},"result":"success","tag":tag}.
    static std::string reply(int torrents, int round, int tag = 101);
    // The name of torrent `id` (1-based), as its text (not escaped).
    static std::string name(int id);
};

} // namespace Bench
