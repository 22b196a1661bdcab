/*
 * Gives a test its own daemon process and a way to talk to it. Starting hands the settings to the
 * script and reads back the ports it reports, which later calls connect to. The port, the session
 * id and the temporary folder live in the object, so a restart finds the same port and
 * configuration, and rpc() builds on post() by adding credentials and the session handshake. Calls
 * block until they have an answer or fail.
 */
#include "support/TestDaemon.h"

#include <QJsonDocument>
#include <QTcpSocket>

namespace TestBed {

namespace {

constexpr int connectTimeoutMilliseconds = 5000;

} // namespace

TestDaemon::TestDaemon(QString user, QString password, QJsonObject extraSettings)
    : m_user(std::move(user))
    , m_password(std::move(password))
    , m_extraSettings(std::move(extraSettings))
{
}

bool TestDaemon::start()
{
    m_errorString.clear();
    // A new process issues a new session id, so the old one is dropped and the next rpc() fetches
    // another.
    m_sessionId.clear();
    if (!m_configFolder.isValid()) {
        m_errorString
            = QStringLiteral("no temporary config folder: ") + m_configFolder.errorString();
        return false;
    }
    QStringList arguments { QStringLiteral("--user"), m_user, QStringLiteral("--config-dir"),
        m_configFolder.path(), QStringLiteral("--settings"),
        QString::fromUtf8(QJsonDocument(m_extraSettings).toJson(QJsonDocument::Compact)) };
    // Zero on the first start, which leaves the choice of port to the script. Later starts ask for
    // the port used before, so addresses a test has stored stay valid.
    if (m_port != 0)
        arguments << QStringLiteral("--port") << QString::number(m_port);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, which keeps it out of the argument list that
    // process listings show.
    environment.insert(QStringLiteral("TESTBED_RPC_PASSWORD"), m_password);
    if (!m_script.start(arguments, environment)) {
        m_errorString = m_script.errorString();
        return false;
    }
    // Set only after a successful start, so a failed restart keeps the earlier port for another
    // try.
    m_port = m_script.value(QStringLiteral("rpc-port")).toUShort();
    m_peerPort = m_script.value(QStringLiteral("peer-port")).toUShort();
    return true;
}

bool TestDaemon::restart()
{
    if (m_port == 0) {
        m_errorString = QStringLiteral("restart() before a successful start()");
        return false;
    }
    stop();
    return start();
}

void TestDaemon::stop()
{
    m_script.stop();
}

QString TestDaemon::downloadFolder() const
{
    return m_configFolder.path() + QStringLiteral("/downloads");
}

// Opens a new connection for each request. A failed connection gives status 0 with an error text,
// and HTTP errors come back as ordinary answers for the caller to judge.
RpcAnswer TestDaemon::post(const RpcRequest& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForConnected(connectTimeoutMilliseconds)) {
        RpcAnswer answer;
        answer.errorString = QStringLiteral("cannot connect to the daemon on port %1: %2")
                                 .arg(m_port)
                                 .arg(socket.errorString());
        return answer;
    }
    return postRpc(socket, request);
}

QString TestDaemon::rpc(const QString& method, const QString& argumentsJson)
{
    m_errorString.clear();
    const QJsonDocument arguments = QJsonDocument::fromJson(argumentsJson.toUtf8());
    // Arrays, bare values and text that doesn't parse are turned down here, before anything is
    // sent.
    if (!arguments.isObject()) {
        m_errorString = QStringLiteral("rpc(%1): arguments are not a JSON object").arg(method);
        return {};
    }
    const QJsonObject call { { QStringLiteral("method"), method },
        { QStringLiteral("arguments"), arguments.object() } };
    RpcRequest request { QJsonDocument(call).toJson(QJsonDocument::Compact), m_user, m_password,
        m_sessionId };
    RpcAnswer answer = post(request);
    // Status 409 is how the daemon refuses a missing or outdated session id, and that answer
    // carries the right one. The id is stored for later calls and the request repeated once; a
    // second 409 is reported as an error below.
    if (answer.status == 409) {
        m_sessionId = request.sessionId = answer.sessionId;
        answer = post(request);
    }
    if (answer.status != 200) {
        // Status 0 means no HTTP answer came, so the transport's error is used. Otherwise the
        // first 300 bytes of the body are quoted to keep the message short.
        m_errorString = QStringLiteral("rpc(%1): ").arg(method)
            + (answer.status == 0 ? answer.errorString
                                  : QStringLiteral("HTTP %1: %2")
                                        .arg(answer.status)
                                        .arg(QString::fromUtf8(answer.body.left(300))));
        return {};
    }
    return QString::fromUtf8(answer.body);
}

} // namespace TestBed
