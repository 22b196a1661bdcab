#pragma once

#include "support/ScriptedHttpServer.h"

#include <QByteArray>

namespace TestBed {
class TestDaemon;
}

// A loopback server in front of a test daemon: each request goes on to the daemon as it comes,
// with its credentials and session id, and the daemon's answer comes back (status, session id,
// body). The calls of one method can be held and passed on later, to a daemon that has changed
// meanwhile.
class DaemonRelay final {
public:
    explicit DaemonRelay(TestBed::TestDaemon& daemon);

    quint16 port() const { return m_server.serverPort(); }
    // Calls of `method` wait from now on; an empty method holds nothing.
    void holdMethod(QByteArray method) { m_heldMethod = std::move(method); }
    int heldCount() const { return m_server.unansweredCount(); }
    // Passes the held calls on now and holds nothing more.
    void release();

private:
    ScriptedResponse forward(const ReceivedRequest& request);

    TestBed::TestDaemon& m_daemon;
    ScriptedHttpServer m_server;
    QByteArray m_heldMethod;
};
