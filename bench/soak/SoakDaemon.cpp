/*
 * Plays a Transmission daemon on the loopback interface, answering RPC posts from a made-up
 * torrent list that drifts from call to call. readFrom() takes whole HTTP requests off a socket,
 * answer() checks the session id and picks the reply by method, and the argument builders write
 * the JSON by hand. After construction only a torrent-get moves the torrents, through change(),
 * which runs before the list is written; session-stats sums up what the last change left. The
 * connections share one torrent list, one session id and one count of calls.
 */
#include "SoakDaemon.h"

#include "Foundation/JsonReader.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <array>
#include <charconv>
#include <string_view>

namespace {

// The words go into the JSON unescaped, so none may hold a quote or a backslash. change() swaps a
// name's first word by cutting at the first space, so none may hold a space either.
constexpr std::array<std::string_view, 24> kWords { "Debian", "netinst", "Ubuntu", "desktop",
    "Linux", "Archive", "Season", "Complete", "Concert", "Lecture", "Dataset", "Backup", "Music",
    "FLAC", "1080p", "amd64", "Gutenberg", "Books", "Москва", "東京", "ärzte", "서울", "Live",
    "Collection" };
// The states a daemon of RPC version 16 sends.
constexpr std::array<int, 7> kStates { 0, 1, 2, 3, 4, 5, 6 };
// Only calls that pass the session id check are counted: the 2000th is followed by soak-session-2,
// the 4000th by soak-session-3.
constexpr std::uint64_t kCallsPerSessionId = 2000;
// Torrents added and removed between two answers.
constexpr int kTurnover = 6;

void append(std::string& out, std::int64_t number)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// Cuts the fraction off and does not round it. A whole of zero gives 0.0000, and a part equal to
// the whole or greater gives a plain 1.
void appendFraction(std::string& out, std::int64_t part, std::int64_t whole)
{
    // Four decimals, as the daemon writes percentDone.
    const std::int64_t tenThousandths = whole > 0 ? part * 10000 / whole : 0;
    out += tenThousandths >= 10000 ? "1" : "0.";
    if (tenThousandths >= 10000)
        return;
    // Adding 10000 keeps the leading zeros: 42 becomes 10042, and without its first digit that is
    // written as 0042, making 0.0042.
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, tenThousandths + 10000).ptr;
    out.append(digits + 1, end);
}

// Content-Length must count bytes, which body.size() does; a name with Cyrillic or Japanese
// letters has more bytes than characters.
QByteArray httpAnswer(int status, const QByteArray& sessionId, const std::string& body)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
        + (status == 409 ? " Conflict" : " OK")
        + "\r\nServer: Transmission\r\nContent-Type: application/json; charset=UTF-8"
          "\r\nX-Transmission-Session-Id: "
        + sessionId + "\r\nContent-Length: " + QByteArray::number(qsizetype(body.size()))
        + "\r\n\r\n";
    return head.append(body.data(), qsizetype(body.size()));
}

} // namespace

SoakDaemon::SoakDaemon(int torrents)
    : m_size(torrents)
{
    m_torrents.reserve(std::size_t(torrents) + kTurnover);
    for (int i = 0; i < torrents; ++i)
        addTorrent();
    listen(QHostAddress::LocalHost, 0);
}

// Takes the place of the base class's queue of pending connections and serves the socket directly.
// Each socket is deleted once it disconnects, so a long run does not gather closed ones until the
// daemon goes.
void SoakDaemon::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(socketDescriptor);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(*socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void SoakDaemon::readFrom(QTcpSocket& socket)
{
    // What has come and is not yet a whole request waits in the socket's own buffer.
    for (;;) {
        const QByteArray waiting = socket.peek(socket.bytesAvailable());
        const qsizetype headerEnd = waiting.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        QByteArray sessionId;
        qsizetype length = 0;
        // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. Header names
        // ignore case in HTTP, hence toLower(); the request line matches neither name and is
        // passed over.
        for (const QByteArray& line : waiting.left(headerEnd).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
            else if (name == "x-transmission-session-id")
                sessionId = line.mid(colon + 1).trimmed();
        }
        if (waiting.size() < headerEnd + 4 + length)
            return;
        socket.skip(headerEnd + 4);
        socket.write(answer(sessionId, socket.read(length)));
    }
}

QByteArray SoakDaemon::answer(const QByteArray& sessionId, const QByteArray& body)
{
    // A refused call returns before change() and the call count, so it neither moves the torrents
    // nor brings the next id closer.
    if (sessionId != m_sessionId) {
        return httpAnswer(409, m_sessionId,
            "<h1>409: Conflict</h1><p>Your request had an invalid session-id header.</p>"
            "<p><code>X-Transmission-Session-Id: "
                + m_sessionId.toStdString() + "</code></p>");
    }
    const Foundation::Value call = Foundation::readJson(body.toStdString());
    const std::string method = call["method"].text();
    std::string arguments = "{}";
    if (method == "torrent-get") {
        change();
        arguments = listArguments();
    } else if (method == "session-stats") {
        arguments = statsArguments();
    } else if (method == "session-get") {
        arguments = std::string("{\"alt-speed-enabled\":") + (m_altSpeedEnabled ? "true" : "false")
            + ",\"units\":{\"size-bytes\":1000,\"size-units\":[\"kB\",\"MB\",\"GB\",\"TB\"],"
              "\"speed-bytes\":1000,\"speed-units\":[\"kB/s\",\"MB/s\",\"GB/s\",\"TB/s\"]}}";
    } else if (method == "session-set") {
        m_altSpeedEnabled = call["arguments"]["alt-speed-enabled"].intValue() != 0;
    }
    std::string reply = "{\"arguments\":" + arguments + ",\"result\":\"success\",\"tag\":";
    append(reply, call["tag"].integerValue());
    reply += "}";
    // Built before the id may change below, so this answer still carries the id its caller used;
    // the new one first reaches the client with the 409.
    const QByteArray answered = httpAnswer(200, m_sessionId, reply);
    // Now and then the daemon takes a new id: the next call meets a 409.
    if (++m_calls % kCallsPerSessionId == 0)
        m_sessionId
            = "soak-session-" + QByteArray::number(qulonglong(m_calls / kCallsPerSessionId + 1));
    return answered;
}

void SoakDaemon::addTorrent()
{
    Torrent torrent;
    torrent.id = m_nextId++;
    // Two to six words; the id added after them keeps the names distinct even when the words
    // repeat.
    const int words = 2 + int(m_random() % 5);
    for (int w = 0; w < words; ++w) {
        torrent.name += w ? " " : "";
        torrent.name += kWords[m_random() % kWords.size()];
    }
    torrent.name += " ";
    torrent.name += std::to_string(torrent.id);
    torrent.status = kStates[m_random() % kStates.size()];
    torrent.sizeWhenDone = std::int64_t(1 + m_random() % 8000) * 1000 * 1000;
    // Status 6 starts with everything, any other with 0 to sizeWhenDone - 1 bytes. The size is at
    // least 1,000,000, so the modulo never divides by zero.
    torrent.haveValid = torrent.status == 6
        ? torrent.sizeWhenDone
        : std::int64_t(m_random() % std::uint64_t(torrent.sizeWhenDone));
    torrent.addedDate = 1700000000 + torrent.id * 37;
    m_torrents.push_back(std::move(torrent));
}

// Erasing keeps the order and new torrents go to the end with higher ids, so the list stays sorted
// by id. The new ones already take part in the drift below.
void SoakDaemon::change()
{
    for (int i = 0; i < kTurnover && !m_torrents.empty(); ++i)
        m_torrents.erase(m_torrents.begin() + std::ptrdiff_t(m_random() % m_torrents.size()));
    while (int(m_torrents.size()) < m_size)
        addTorrent();
    for (Torrent& torrent : m_torrents) {
        // One roll decides everything for a torrent. Of 10,000 torrents about 150 draw a new
        // status, some 30 of those also a new first word, and about 2,000 new rates; roll 0 does
        // all three, roll 10 status and rates.
        const std::uint64_t roll = m_random() % 1000;
        if (roll < 15)
            torrent.status = kStates[m_random() % kStates.size()];
        if (roll < 3) {
            // A new first word: the names change, their lengths stay as they were made.
            const std::size_t space = torrent.name.find(' ');
            torrent.name
                = std::string(kWords[m_random() % kWords.size()]) + torrent.name.substr(space);
        }
        if (roll % 5 == 0) {
            torrent.rateDownload = torrent.status == 4 ? std::int64_t(m_random() % 4000000) : 0;
            torrent.rateUpload = torrent.status == 4 || torrent.status == 6
                ? std::int64_t(m_random() % 900000)
                : 0;
            torrent.peersConnected = int(m_random() % 60);
            // Among the multiples of 5 this is true for multiples of 35, 29 of the 1000 rolls; the
            // other rolls that get here clear the error.
            torrent.trackerError = roll % 7 == 0;
        }
        // The rate is added once per answer, as if a second had passed. The cap keeps
        // leftUntilDone, written as size minus haveValid, from going below zero.
        torrent.haveValid
            = std::min(torrent.sizeWhenDone, torrent.haveValid + torrent.rateDownload);
        torrent.uploadedEver += torrent.rateUpload;
    }
}

std::string SoakDaemon::listArguments() const
{
    std::string out = "{\"torrents\":[";
    out.reserve(m_torrents.size() * 420);
    for (const Torrent& t : m_torrents) {
        // The first torrent follows '[' and gets no comma; later ones follow the '}' of the one
        // before. An empty list comes out as [].
        if (out.back() == '}')
            out += ',';
        out += "{\"addedDate\":";
        append(out, t.addedDate);
        out += ",\"errorString\":\"";
        if (t.trackerError && t.status == 4)
            out += "Tracker gave HTTP response code 404 (Not Found)";
        out += "\",\"haveValid\":";
        append(out, t.haveValid);
        out += ",\"id\":";
        append(out, t.id);
        out += ",\"leftUntilDone\":";
        append(out, t.sizeWhenDone - t.haveValid);
        out += ",\"name\":\"" + t.name + "\",\"peersConnected\":";
        append(out, t.peersConnected);
        out += ",\"peersKnown\":0,\"peersSendingToUs\":";
        append(out, t.peersConnected / 2);
        out += ",\"percentDone\":";
        appendFraction(out, t.haveValid, t.sizeWhenDone);
        out += ",\"rateDownload\":";
        append(out, t.rateDownload);
        out += ",\"rateUpload\":";
        append(out, t.rateUpload);
        out += ",\"sizeWhenDone\":";
        append(out, t.sizeWhenDone);
        out += ",\"status\":";
        append(out, t.status);
        out += ",\"totalSize\":";
        append(out, t.sizeWhenDone);
        out += ",\"uploadRatio\":";
        appendFraction(out, t.uploadedEver, t.sizeWhenDone);
        out += ",\"uploadedEver\":";
        append(out, t.uploadedEver);
        out += "}";
    }
    return out + "]}";
}

std::string SoakDaemon::statsArguments() const
{
    std::int64_t active = 0;
    std::int64_t paused = 0;
    std::int64_t down = 0;
    std::int64_t up = 0;
    for (const Torrent& t : m_torrents) {
        // The comparison adds 1 or 0. Rates of 5 down, none, and 7 up on three torrents give 2
        // active, whatever their statuses.
        active += t.rateDownload != 0 || t.rateUpload != 0;
        paused += t.status == 0;
        down += t.rateDownload;
        up += t.rateUpload;
    }
    std::string out = "{\"activeTorrentCount\":";
    append(out, active);
    out += ",\"downloadSpeed\":";
    append(out, down);
    out += ",\"pausedTorrentCount\":";
    append(out, paused);
    out += ",\"torrentCount\":";
    append(out, std::int64_t(m_torrents.size()));
    out += ",\"uploadSpeed\":";
    append(out, up);
    return out + "}";
}
