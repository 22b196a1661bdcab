/*
 * Each call runs the make-torrent script, waits for it within a time limit, and returns either the
 * paths it produced or an error text. The files live under the maker's temporary folder, so the
 * returned paths stop being usable once the TorrentMaker is destroyed.
 */
#include "support/TorrentMaker.h"

#include "support/TestBedScript.h"

#include <QFile>

namespace TestBed {

namespace {

constexpr int makeTimeoutMilliseconds = 60000;

} // namespace

QByteArray MadeTorrent::metainfoBase64() const
{
    QFile file(torrentPath);
    // A failed make has an empty path, which cannot be opened, so it gives an empty array here
    // too.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toBase64() : QByteArray();
}

MadeTorrent TorrentMaker::makeTorrent(
    qint64 sizeBytes, const QString& name, const QString& trackerUrl)
{
    MadeTorrent made;
    if (!m_folder.isValid()) {
        made.errorString = QStringLiteral("no temporary folder: ") + m_folder.errorString();
        return made;
    }
    // A folder per torrent, so that names may repeat and each data folder holds one torrent.
    const QString folder = m_folder.filePath(QString::number(++m_made));
    QStringList arguments { QStringLiteral("--size"), QString::number(sizeBytes),
        QStringLiteral("--name"), name, QStringLiteral("--dir"), folder };
    if (!trackerUrl.isEmpty())
        arguments << QStringLiteral("--tracker") << trackerUrl;
    const TestBedScript::Result result
        = TestBedScript::run(QStringLiteral("make-torrent"), arguments, makeTimeoutMilliseconds);
    // torrentPath is still empty here, which makes isValid() false.
    if (!result.ok) {
        made.errorString = result.errorString;
        return made;
    }
    made.torrentPath = result.output;
    made.dataFolder = folder;
    return made;
}

} // namespace TestBed
