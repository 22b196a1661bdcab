#pragma once

#include <QByteArray>
#include <QTcpServer>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class QTcpSocket;

// A Transmission daemon as the soak needs one, on a loopback port: the session-id handshake (its
// id changing now and then, as a daemon's does), and a list of about 10,000 torrents that changes
// between two answers: rates and progress move, states change, names are edited, torrents are
// removed and added. It answers torrent-get, session-stats, session-get and session-set; every
// other call gets empty arguments. It runs in a process of its own, so that the client's memory
// is the client's alone.
class SoakDaemon final : public QTcpServer {
public:
    explicit SoakDaemon(int torrents);

private:
    struct Torrent {
        std::int64_t id = 0;
        std::string name;
        int status = 0;
        std::int64_t sizeWhenDone = 0;
        std::int64_t haveValid = 0;
        std::int64_t rateDownload = 0;
        std::int64_t rateUpload = 0;
        std::int64_t uploadedEver = 0;
        std::int64_t addedDate = 0;
        int peersConnected = 0;
        bool trackerError = false;
    };

    void incomingConnection(qintptr socketDescriptor) override;
    void readFrom(QTcpSocket& socket);
    QByteArray answer(const QByteArray& sessionId, const QByteArray& body);
    void addTorrent();
    void change();
    std::string listArguments() const;
    std::string statsArguments() const;

    std::mt19937_64 m_random { 20240601 };
    std::vector<Torrent> m_torrents;
    int m_size;
    std::int64_t m_nextId = 1;
    std::uint64_t m_calls = 0;
    QByteArray m_sessionId = "soak-session-1";
    bool m_altSpeedEnabled = false;
};
