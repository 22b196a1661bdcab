#pragma once

#include "ServerViewUserTest.h"
#include "support/TestDaemon.h"
#include "support/TorrentMaker.h"

#include "Foundation/Value.h"

#include <QString>

#include <map>
#include <string>

// The torrent list on a real transmission-daemon of the test's own, which holds torrents of
// fresh data that the test adds.
class DaemonListTest : public ServerViewUserTest {
protected:
    static constexpr int kStatusStopped = 0;
    static constexpr int kStatusQueued = 3;
    static constexpr int kStatusDownloading = 4;
    static constexpr int kStatusSeeding = 6;

    void SetUp() override;

    // A torrent of 256 KiB of fresh data: seeded from its data, or without data (downloading or
    // paused). Its data file is dataFolder/name.
    TestBed::MadeTorrent add(const QString& name, bool withData, bool paused);
    // The daemon's own view of a torrent, by name; absent when it has none of that name.
    Foundation::Value daemonTorrent(const std::string& name);
    int statusOf(const std::string& name) { return daemonTorrent(name)["status"].intValue(); }
    // Until the daemon reports each torrent in its status (a fresh torrent is checked first).
    void awaitStatuses(const std::map<std::string, int>& statuses);
    // The daemon's session-get arguments.
    Foundation::Value daemonSession();
    // Opens the list on the daemon, as the server list does.
    void openList();
    // Where the list shows the torrent now; none when it does not.
    std::optional<UIKit::IndexPath> rowOf(const std::string& name);

    TestBed::TestDaemon m_realDaemon { "viewer", "list-pw",
        QJsonObject { { "download-queue-enabled", true }, { "download-queue-size", 1 } } };
    TestBed::TorrentMaker m_maker;
};
