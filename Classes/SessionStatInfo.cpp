/*
 * Fills a record by looking up five fixed keys in an answer's arguments; values go in as found,
 * without conversion or checking.
 */
#include "SessionStatInfo.h"

SessionStatInfo SessionStatInfo::fromArguments(const Value& arguments)
{
    SessionStatInfo info;
    info.setTorrentCount(arguments["torrentCount"]);
    info.setActiveTorrentCount(arguments["activeTorrentCount"]);
    info.setPausedTorrentCount(arguments["pausedTorrentCount"]);
    info.setDownloadSpeed(arguments["downloadSpeed"]);
    info.setUploadSpeed(arguments["uploadSpeed"]);
    return info;
}
