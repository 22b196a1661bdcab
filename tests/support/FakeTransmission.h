#pragma once

#include "support/ScriptedHttpServer.h"

#include "Foundation/Value.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A Transmission daemon's RPC answers on a scripted loopback server: every call succeeds with the
// arguments set for its method ("{}" for any other), each answer carrying the call's tag; while
// failing, every call gets HTTP 500 instead. Every call received is kept, parsed.
class FakeTransmission final {
public:
    FakeTransmission();

    quint16 port() const { return m_server.serverPort(); }
    ScriptedHttpServer& server() { return m_server; }

    // The answer's "arguments" for `method`, as JSON text.
    void setArguments(const std::string& method, QByteArray argumentsJson);
    // The answer's "arguments" for a call carrying `tag`, whatever its method (a torrent-get of
    // one torrent's details beside the list's).
    void setTagArguments(int tag, QByteArray argumentsJson);
    void setFailing(bool failing) { m_failing = failing; }
    // While holding, answers wait until the server's releaseHeldResponses().
    void setHolding(bool holding) { m_holding = holding; }
    // Once set, a call carrying any other X-Transmission-Session-Id is answered 409 with this
    // one, in the header and in the daemon's own 409 text; a new id rotates it as the daemon
    // does. Empty (the default): every call is answered.
    void setSessionId(QByteArray id) { m_sessionId = std::move(id); }
    // Answers gzip-compressed, as the daemon answers a client that accepts gzip.
    void setCompressing(bool compressing) { m_compressing = compressing; }

    // The daemon's 409 answer: `sessionId` in its header and in its text.
    static ScriptedResponse conflict(const QByteArray& sessionId);

    // The calls received for `method` (every call when empty), in arrival order: the whole body.
    std::vector<Foundation::Value> calls(const std::string& method = {}) const;
    int callCount(const std::string& method) const { return int(calls(method).size()); }

private:
    ScriptedResponse answer(const ReceivedRequest& request) const;

    ScriptedHttpServer m_server;
    std::map<std::string, QByteArray> m_arguments;
    std::map<std::int64_t, QByteArray> m_tagArguments;
    QByteArray compressed(const QByteArray& body) const;

    bool m_failing = false;
    bool m_holding = false;
    QByteArray m_sessionId;
    bool m_compressing = false;
    // A long answer compresses once, however often it is asked for.
    mutable std::map<QByteArray, QByteArray> m_compressed;
};
