// One call through BTServerRequest and its transport to a loopback server and back, for a
// session-stats answer and for a torrent-get answer of 10,000 torrents. Each iteration is timed
// whole (the round trip); then our own work on the same call is timed alone: writing the body and
// building the POST, reading the answer's JSON, and the notifications that deliver it. The
// counters give our share of the round trip.

#include "BTServerRequest.h"
#include "RPCPostRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/JsonReader.h"
#include "Foundation/JsonWriter.h"
#include "Foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using Foundation::Value;

namespace {

using Clock = std::chrono::steady_clock;

// serve() lower-cases the whole request head before it looks for this id, so it lowers the id too;
// the 409 body carries it as written here.
constexpr const char* sessionId = "BenchSessionId";

// The server sends prepared text whatever fields are asked for, so a name added here needs a
// matching value in torrentList() to show up in the answer.
const char* const listFields[]
    = { "id", "name", "percentDone", "status", "sizeWhenDone", "totalSize", "haveValid",
          "leftUntilDone", "rateDownload", "rateUpload", "peersKnown", "peersSendingToUs",
          "peersConnected", "errorString", "uploadedEver", "uploadRatio", "addedDate" };

std::string torrentList(int torrents)
{
    std::string json = R"({"arguments":{"torrents":[)";
    // snprintf cuts off what does not fit, which would leave broken JSON; a longer name or more
    // fields may need more room here.
    char torrent[512];
    for (int id = 1; id <= torrents; ++id) {
        // From 1 MB to 5,000 MB: id 5000 gives 1,000,000 and id 4999 gives 5,000,000,000, which is
        // past 32 bits and needs long long.
        const long long size = 1'000'000LL * (id % 5000 + 1);
        // Torrent 7 gets size 8,000,000, haveValid and leftUntilDone 4,000,000 each, percentDone
        // 0.0007, both rates 1024, status 4 and uploadRatio 1.0007. percentDone follows the id,
        // not the two halves.
        std::snprintf(torrent, sizeof torrent,
            R"(%s{"addedDate":%d,"errorString":"","haveValid":%lld,"id":%d,"leftUntilDone":%lld,)"
            R"("name":"Torrent number %d of the benchmark list","peersConnected":%d,"peersKnown":0,)"
            R"("peersSendingToUs":%d,"percentDone":0.%04d,"rateDownload":%d,"rateUpload":%d,)"
            R"("sizeWhenDone":%lld,"status":%d,"totalSize":%lld,"uploadRatio":%d.%04d,"uploadedEver":%lld})",
            id == 1 ? "" : ",", 1'600'000'000 + id, size / 2, id, size / 2, id, id % 50, id % 7,
            id % 10000, id % 3 * 1024, id % 5 * 512, size, id % 2 ? 4 : 6, size, id % 3, id % 10000,
            size / 3);
        json += torrent;
    }
    json += R"(]},"result":"success","tag":101})";
    return json;
}

// Answers every request on its connection at once: 409 without the bench's session id, else the
// prepared answer.
class AnsweringServer final : public QTcpServer {
public:
    explicit AnsweringServer(const std::string& answer)
        : m_answer(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json; "
                              "charset=UTF-8\r\nContent-Length: ")
            + QByteArray::number(qsizetype(answer.size())) + "\r\n\r\n"
            + QByteArray::fromStdString(answer))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // The bytes of an unfinished request must outlive one readyRead. The lambda shares
                // ownership of the buffer, which goes when the socket's connection to it does.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket,
                    [this, socket, buffer] { serve(*socket, *buffer); });
            }
        });
    }

private:
    void serve(QTcpSocket& socket, QByteArray& buffer)
    {
        buffer += socket.readAll();
        // One read may bring part of a request or several, so whole ones are cut off the front
        // until what remains is incomplete.
        for (;;) {
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer.left(headerEnd).toLower();
            const qsizetype lengthAt = head.indexOf("content-length:");
            // 15 is the length of "content-length:". With the header at 100 and its '\r' at 118,
            // mid(115, 3) takes " 42", which trims to 42; without the header the body counts as
            // empty.
            const qsizetype length = lengthAt < 0
                ? 0
                : head.mid(lengthAt + 15, head.indexOf('\r', lengthAt) - lengthAt - 15)
                      .trimmed()
                      .toLongLong();
            // The 4 is the blank line's "\r\n\r\n". Going on before the body is whole would leave
            // its tail to be read as the next request's head.
            if (buffer.size() < headerEnd + 4 + length)
                return;
            const bool current = head.contains(
                QByteArray("x-transmission-session-id: ") + QByteArray(sessionId).toLower());
            buffer.remove(0, headerEnd + 4 + length);
            if (current) {
                socket.write(m_answer);
            } else {
                const QByteArray body = QByteArray("<p><code>X-Transmission-Session-Id: ")
                    + sessionId + "</code></p>";
                socket.write("HTTP/1.1 409 Conflict\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            }
        }
    }

    QByteArray m_answer;
};

struct Call {
    int tag;
    std::string method;
    Value arguments;
    std::string answer;
};

Call sessionStatsCall()
{
    return { kTagSessionStats, "session-stats", Value(),
        R"({"arguments":{"activeTorrentCount":3,"downloadSpeed":123456,"pausedTorrentCount":1,)"
        R"("torrentCount":4,"uploadSpeed":65432},"result":"success","tag":300})" };
}

Call torrentListCall()
{
    Value fields = Value::list();
    for (const char* field : listFields)
        fields.append(Value(field));
    return { kTagTorrentList, "torrent-get", Value::dictionary({ { "fields", fields } }),
        torrentList(10'000) };
}

// Any tag but kTagSessionStats goes out as a torrent-get, so a third kind of call needs its own
// branch.
void send(BTServerRequest& request, const Call& call)
{
    if (call.tag == kTagSessionStats)
        request.requestSessionStats();
    else
        request.requestTorrentGetFields(call.arguments["fields"], Value(), call.tag);
}

// Waits for the answer's notification under the call's tag.
bool roundTrip(BTServerRequest& request, const Call& call)
{
    QEventLoop loop;
    bool answered = false;
    // Only the address matters: both observers are registered under it, and one removeObserver()
    // takes them off together.
    const int observer = 0;
    Foundation::NotificationCenter& center = Foundation::NotificationCenter::defaultCenter();
    center.addObserver(&observer, std::to_string(call.tag), [&](const Foundation::Notification&) {
        answered = true;
        loop.quit();
    });
    // Ends the wait early without setting answered, so the caller gets false without sitting out
    // the ten seconds.
    center.addObserver(&observer, "666", [&](const Foundation::Notification&) { loop.quit(); });
    // The loop is the timer's context, so a quit still pending when roundTrip() returns is dropped
    // with it.
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    send(request, call);
    loop.exec();
    // The lambdas refer to locals of this function; left registered, they could be called after
    // those are gone.
    center.removeObserver(&observer);
    return answered;
}

class BuiltRequest final : public RPCPostRequest {
public:
    using RPCPostRequest::buildPostBody;
    using RPCPostRequest::RPCPostRequest;
};

struct OurTimes {
    double body = 0; // JSON text of the call and the POST built from it
    double read = 0; // the answer's JSON read into values
    double post = 0; // "receiveResponse" and its re-post under the tag
};

// Returns the time since mark and moves mark to the same instant, so successive phases meet with
// no gap between them.
double secondsSince(Clock::time_point& mark)
{
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
}

// What the transport and the tagged API do with the call besides waiting for the socket.
void ourWork(const Call& call, const void* sender, OurTimes& times)
{
    auto mark = Clock::now();
    const Value body = Value::dictionary({ { "method", Value(call.method) },
        { "arguments", call.arguments ? call.arguments : Value::null() },
        { "tag", Value::integer(call.tag) } });
    BuiltRequest post("http://127.0.0.1:1/transmission/rpc");
    post.setPostFormat(kPostFormatFormData);
    post.addPostValue(Value(*Foundation::writeJson(body)), "");
    post.buildPostBody();
    benchmark::DoNotOptimize(post.postBody().data());
    times.body += secondsSince(mark);
    // reply, body and post are released on return, after the last mark, so their release counts in
    // no phase.
    const Value reply = Foundation::readJson(call.answer);
    times.read += secondsSince(mark);
    Foundation::NotificationCenter::defaultCenter().post("receiveResponse", sender, reply);
    times.post += secondsSince(mark);
}

// Server and request share one thread: the server answers inside roundTrip()'s loop, so its own
// work is part of the round trip. The library may call this several times while it settles the
// iteration count, each time with a new server and handshake.
void transportCall(benchmark::State& state, const Call& call)
{
    AnsweringServer server(call.answer);
    auto settings = std::make_shared<TransmissionServerSettings>();
    settings->setDefaults();
    settings->setIp("127.0.0.1");
    settings->setPort(Value(std::to_string(server.serverPort())));
    settings->setUser("bench");
    settings->setPwd("bench");
    BTServerRequest request(settings);
    if (!roundTrip(request, call)) { // the handshake
        state.SkipWithError("no answer from the loopback server");
        return;
    }
    const int observer = 0;
    double totalSeconds = 0;
    OurTimes ours;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!roundTrip(request, call)) {
            state.SkipWithError("no answer from the loopback server");
            return;
        }
        // The clock is read before ourWork(), whose repeat of the work must not lengthen the
        // iteration.
        const double round = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(round);
        totalSeconds += round;
        ourWork(call, &observer, ours);
    }
    const double ourSeconds = ours.body + ours.read + ours.post;
    const auto perCallMs = [&](double seconds) {
        return benchmark::Counter(seconds * 1000 / double(state.iterations()));
    };
    state.counters["body_ms"] = perCallMs(ours.body);
    state.counters["read_ms"] = perCallMs(ours.read);
    state.counters["post_ms"] = perCallMs(ours.post);
    state.counters["ours_ms"] = perCallMs(ourSeconds);
    state.counters["total_ms"] = perCallMs(totalSeconds);
    // The two sums come from separate measurements, since ourWork() repeats the work outside the
    // round trip; 0.05 s of ours against 0.5 s in total gives 0.1.
    state.counters["share"] = benchmark::Counter(ourSeconds / totalSeconds);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(call.answer.size()));
}

void sessionStats(benchmark::State& state)
{
    transportCall(state, sessionStatsCall());
}

void torrentGet10k(benchmark::State& state)
{
    transportCall(state, torrentListCall());
}

// UseManualTime() makes the library take the time from SetIterationTime(); its own clock would
// count ourWork() as well.
BENCHMARK(sessionStats)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(torrentGet10k)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
