/*
 * Holds three torrent counts and two speeds as unconverted Values, so turning them into numbers is
 * left to the reader. fromArguments fills a fresh record through the setters, and the getters then
 * expose its fields.
 */
#pragma once

#include "Foundation/Value.h"

// The session-stats answer. An "empty number" placeholder is an absent value.
class SessionStatInfo final {
public:
    using Value = Foundation::Value;

    // The answer's "arguments".
    static SessionStatInfo fromArguments(const Value& arguments);

    // The getters return references into the record: they must not outlive it, and a later set of
    // the same field shows through them.
    const Value& torrentCount() const { return m_torrentCount; }
    const Value& activeTorrentCount() const { return m_activeTorrentCount; }
    const Value& pausedTorrentCount() const { return m_pausedTorrentCount; }
    const Value& downloadSpeed() const { return m_downloadSpeed; }
    const Value& uploadSpeed() const { return m_uploadSpeed; }

    void setTorrentCount(Value value) { m_torrentCount = std::move(value); }
    void setActiveTorrentCount(Value value) { m_activeTorrentCount = std::move(value); }
    void setPausedTorrentCount(Value value) { m_pausedTorrentCount = std::move(value); }
    void setDownloadSpeed(Value value) { m_downloadSpeed = std::move(value); }
    void setUploadSpeed(Value value) { m_uploadSpeed = std::move(value); }

private:
    Value m_torrentCount;
    Value m_activeTorrentCount;
    Value m_pausedTorrentCount;
    Value m_downloadSpeed;
    Value m_uploadSpeed;
};
