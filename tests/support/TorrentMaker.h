#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace TestBed {

struct MadeTorrent {
    QString torrentPath; // empty when making it failed
    QString dataFolder; // holds the torrent's one data file: a seeder's download folder
    QString errorString;

    bool isValid() const { return !torrentPath.isEmpty(); }
    QByteArray metainfoBase64() const; // the .torrent's bytes as torrent-add's "metainfo"
};

// Torrents of fresh random data (scripts/testbed/make-torrent), kept in a temporary folder for
// the maker's lifetime.
class TorrentMaker final {
public:
    MadeTorrent makeTorrent(qint64 sizeBytes, const QString& name, const QString& trackerUrl = {});

private:
    QTemporaryDir m_folder;
    int m_made = 0;
};

} // namespace TestBed
