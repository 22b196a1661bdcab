#pragma once

#include "support/RpcPost.h"
#include "support/TestBedScript.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace TestBed {

// A transmission-daemon of a test's own on 127.0.0.1 (scripts/testbed/start-daemon): free ports,
// a temporary config folder, RPC authentication on, nothing reaching beyond loopback. Stopped by
// the destructor, and by the script if this process dies first.
class TestDaemon final {
public:
    // extraSettings override settings.json entries except the ones that keep it offline.
    TestDaemon(QString user, QString password, QJsonObject extraSettings = {});

    bool start(); // false with errorString() when it cannot start
    // Same port and config folder, new session id. The daemon answers RPC before it has loaded
    // its torrents again: a test that counts them waits for them.
    bool restart();
    void stop();
    bool isRunning() const { return m_script.isRunning(); }
    QString errorString() const { return m_errorString; }

    quint16 port() const { return m_port; }
    quint16 peerPort() const { return m_peerPort; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString configFolder() const { return m_configFolder.path(); }
    QString downloadFolder() const;
    QByteArray sessionId() const { return m_sessionId; }

    // A JSON-RPC call with the daemon's own credentials, through the session-id handshake.
    // Gives the answer's JSON text, or an empty string with errorString().
    QString rpc(const QString& method, const QString& argumentsJson = QStringLiteral("{}"));
    // One bare exchange, for tests about the daemon's HTTP answers (401, 409...).
    RpcAnswer post(const RpcRequest& request);

private:
    QString m_user;
    QString m_password;
    QJsonObject m_extraSettings;
    QTemporaryDir m_configFolder;
    TestBedScript m_script { QStringLiteral("start-daemon") };
    quint16 m_port = 0;
    quint16 m_peerPort = 0;
    QByteArray m_sessionId;
    QString m_errorString;
};

} // namespace TestBed
