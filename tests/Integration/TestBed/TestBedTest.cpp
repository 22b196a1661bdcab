/*
 * Checks the helpers behind the integration tests against a real transmission-daemon on loopback:
 * the daemon's wrapper, a TLS proxy in front of it and a maker of torrent files. The fixture
 * starts a daemon before the test body, and the TLS fixture then adds a proxy to the port that
 * daemon reports, so the order matters. Requests go through rpc(), which returns the reply as
 * text, or through post() and postRpc(), which expose the HTTP status and session id. A failing
 * helper leaves its reason in an error string, which the tests check or print.
 */
#include "support/TestDaemon.h"
#include "support/TlsProxy.h"
#include "support/TorrentMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace TestBed;

namespace {

const QString user = QStringLiteral("tester");
const QString password = QStringLiteral("s3cret pass");

// Uses EXPECT, not ASSERT, because ASSERT can't be used in a function that returns a value. Text
// that is no JSON parses to an empty object, so it fails the check on "result" and the caller then
// goes on with empty arguments.
QJsonObject replyArguments(const QString& json)
{
    const QJsonObject reply = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(reply.value(QStringLiteral("result")).toString(), QStringLiteral("success"))
        << json.toStdString();
    return reply.value(QStringLiteral("arguments")).toObject();
}

// Blocks for at most two seconds. A refused connection and a timeout both count as not listening.
bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(2000);
}

class TestDaemonTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests below can take a running
    // daemon for granted.
    void SetUp() override { ASSERT_TRUE(daemon.start()) << daemon.errorString().toStdString(); }

    // gtest builds a new fixture object for each test, so no test sees settings or torrents that
    // another one left in its daemon.
    TestDaemon daemon { user, password };
};

TEST_F(TestDaemonTest, AnswersSessionGetWithItsCredentials)
{
    const QJsonObject session = replyArguments(daemon.rpc(QStringLiteral("session-get")));
    EXPECT_EQ(session.value(QStringLiteral("rpc-version")).toInt(), 16);
    EXPECT_EQ(session.value(QStringLiteral("download-dir")).toString(), daemon.downloadFolder());
    // The default of true makes a missing key fail as well: the reply must hold the setting and it
    // must be false.
    EXPECT_FALSE(session.value(QStringLiteral("dht-enabled")).toBool(true));
    EXPECT_FALSE(session.value(QStringLiteral("pex-enabled")).toBool(true));
    EXPECT_FALSE(session.value(QStringLiteral("lpd-enabled")).toBool(true));
    EXPECT_FALSE(session.value(QStringLiteral("utp-enabled")).toBool(true));
    EXPECT_FALSE(session.value(QStringLiteral("port-forwarding-enabled")).toBool(true));
    EXPECT_EQ(session.value(QStringLiteral("peer-port")).toInt(), daemon.peerPort());
    EXPECT_FALSE(daemon.sessionId().isEmpty());
    EXPECT_TRUE(QDir(daemon.downloadFolder()).exists());
}

TEST_F(TestDaemonTest, RefusesWrongCredentials)
{
    // The last case swaps two valid strings, so a check that merely looked for known words in
    // either place would be caught.
    const struct {
        const char* what;
        QString user;
        QString password;
    } cases[] = {
        { "wrong password", user, QStringLiteral("guess") },
        { "wrong user", QStringLiteral("someone"), password },
        { "no credentials", QString(), QString() },
        { "password as user", password, user },
    };
    const QByteArray body = R"({"method":"session-get"})";
    for (const auto& wrong : cases) {
        // The empty last field sends no session id. A 401 here means that the credentials are
        // judged before the missing id, which would give 409.
        const RpcAnswer answer = daemon.post({ body, wrong.user, wrong.password, {} });
        EXPECT_EQ(answer.status, 401) << wrong.what << ": " << answer.errorString.toStdString();
    }
    // The same request with the right credentials gets past the login and stops at the session id:
    // the daemon answers 409 and hands out the id to use.
    const RpcAnswer handshake = daemon.post({ body, user, password, {} });
    EXPECT_EQ(handshake.status, 409);
    EXPECT_FALSE(handshake.sessionId.isEmpty());
}

TEST_F(TestDaemonTest, ReportsRpcErrorsAsText)
{
    // The arguments of a request must be a JSON object, so an array gives no reply text but an
    // error string.
    EXPECT_TRUE(daemon.rpc(QStringLiteral("session-get"), QStringLiteral("[1]")).isEmpty());
    EXPECT_FALSE(daemon.errorString().isEmpty());
    // An error that the daemon itself reports in a well-formed reply does come back as text.
    // Callers therefore have to look at "result" and not just test for an empty string.
    const QJsonObject reply
        = QJsonDocument::fromJson(daemon.rpc(QStringLiteral("no-such-method")).toUtf8()).object();
    EXPECT_EQ(reply.value(QStringLiteral("result")).toString(),
        QStringLiteral("method name not recognized"));
}

TEST_F(TestDaemonTest, RestartKeepsPortAndConfigAndGivesNewSessionId)
{
    ASSERT_FALSE(
        daemon.rpc(QStringLiteral("session-set"), QStringLiteral(R"({"speed-limit-up":77})"))
            .isEmpty());
    // Read after the rpc() call above, since a successful call leaves the daemon's session id in
    // the wrapper.
    const QByteArray before = daemon.sessionId();
    const quint16 port = daemon.port();

    ASSERT_TRUE(daemon.restart()) << daemon.errorString().toStdString();

    EXPECT_EQ(daemon.port(), port);
    // Sends the id from before the restart by hand. The new process doesn't know it, so it answers
    // 409 together with its own id.
    const RpcAnswer stale = daemon.post({ R"({"method":"session-get"})", user, password, before });
    EXPECT_EQ(stale.status, 409);
    EXPECT_NE(stale.sessionId, before);
    const QJsonObject session = replyArguments(daemon.rpc(QStringLiteral("session-get")));
    // The 77 was set over RPC in the earlier run, so it shows that the restarted daemon read the
    // same config folder.
    EXPECT_EQ(session.value(QStringLiteral("speed-limit-up")).toInt(), 77);
    // rpc() had to get past the changed id by itself, and it must end up with the one that the 409
    // above announced.
    EXPECT_EQ(daemon.sessionId(), stale.sessionId);
}

TEST_F(TestDaemonTest, StopLeavesNothingListening)
{
    const quint16 port = daemon.port();
    // Without this check the later refusal would prove nothing, as the port might not have been
    // open in the first place.
    ASSERT_TRUE(acceptsConnections(port));
    daemon.stop();
    EXPECT_FALSE(daemon.isRunning());
    EXPECT_FALSE(acceptsConnections(port));
    EXPECT_TRUE(daemon.rpc(QStringLiteral("session-get")).isEmpty());
    EXPECT_FALSE(daemon.errorString().isEmpty());
}

TEST(TestDaemonSettings, ExtraSettingsApplyButCannotReachBeyondLoopback)
{
    // Mixes one harmless setting with two that the test bed fixes itself. The first must get
    // through, while the other two must lose to the fixed values.
    TestDaemon daemon { user, password,
        { { QStringLiteral("speed-limit-down"), 123 }, { QStringLiteral("dht-enabled"), true },
            { QStringLiteral("rpc-bind-address"), QStringLiteral("0.0.0.0") } } };
    ASSERT_TRUE(daemon.start()) << daemon.errorString().toStdString();
    const QJsonObject session = replyArguments(daemon.rpc(QStringLiteral("session-get")));
    EXPECT_EQ(session.value(QStringLiteral("speed-limit-down")).toInt(), 123);
    EXPECT_FALSE(session.value(QStringLiteral("dht-enabled")).toBool(true));
    // The bind address is read from the settings file in the config folder, as the session reply
    // isn't used to check it.
    QFile settings(daemon.configFolder() + QStringLiteral("/settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(settings.readAll())
                  .object()
                  .value(QStringLiteral("rpc-bind-address"))
                  .toString(),
        QStringLiteral("127.0.0.1"));
}

TEST(TestDaemonLifetime, DestructorStopsTheDaemon)
{
    // Declared outside the block so that the number outlives the daemon whose destructor is under
    // test.
    quint16 port = 0;
    {
        TestDaemon daemon { user, password };
        ASSERT_TRUE(daemon.start()) << daemon.errorString().toStdString();
        port = daemon.port();
        ASSERT_TRUE(acceptsConnections(port));
    }
    EXPECT_FALSE(acceptsConnections(port));
}

TEST(TlsProxyLifetime, StartFailsWithoutADaemonPort)
{
    // Port 0 names no port to forward to, so start() must report a failure instead of running a
    // proxy that leads nowhere.
    TlsProxy proxy { 0 };
    EXPECT_FALSE(proxy.start());
    EXPECT_FALSE(proxy.errorString().isEmpty());
}

TEST(TestDaemonLifetime, StartFailsClearlyWithoutTransmissionDaemon)
{
    // A PATH holding python3 alone: the script runs but finds no daemon.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QProcess locate;
    // Asks the interpreter for its own path, because the python3 found on PATH may be a wrapper
    // that needs other programs from there.
    locate.start(QStringLiteral("python3"),
        { QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)") });
    ASSERT_TRUE(locate.waitForFinished(10000));
    const QString python = QString::fromUtf8(locate.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(python.isEmpty());
    ASSERT_TRUE(QFile::link(python, bin.filePath(QStringLiteral("python3"))));
    // PATH belongs to the whole process, so it is put back before the first check on the result.
    // Nothing between the two qputenv() calls can leave the test early.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    TestDaemon daemon { user, password };
    const bool started = daemon.start();
    qputenv("PATH", path);

    EXPECT_FALSE(started);
    EXPECT_NE(
        daemon.errorString().indexOf(QStringLiteral("transmission-daemon is not installed")), -1)
        << daemon.errorString().toStdString();
}

class TlsProxyTest : public TestDaemonTest {
protected:
    void SetUp() override
    {
        TestDaemonTest::SetUp();
        // The proxy needs the port at construction, and the daemon's port is read after its start,
        // so this can't move above the base SetUp().
        proxy = std::make_unique<TlsProxy>(daemon.port());
        ASSERT_TRUE(proxy->start()) << proxy->errorString().toStdString();
    }

    // Connects through the proxy; empty errors mean the certificate verified for that name.
    QList<QSslError> connect(QSslSocket& socket, const QString& host, bool trustCa)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (trustCa)
            configuration.addCaCertificates(proxy->caCertificatePath());
        // Has to come before connecting, since the handshake uses the configuration that the
        // socket holds at that point.
        socket.setSslConfiguration(configuration);
        socket.connectToHostEncrypted(host, proxy->port());
        socket.waitForEncrypted(5000);
        return socket.sslHandshakeErrors();
    }

    // A pointer, because the port isn't known when the fixture is constructed. Being a member of
    // the derived class, it is destroyed before the daemon it forwards to.
    std::unique_ptr<TlsProxy> proxy;
};

TEST_F(TlsProxyTest, CertificateVerifiesWithTheCaAndTheProxyForwards)
{
    // The certificate has to cover both the IP address and the host name, which are verified as
    // different kinds of name.
    for (const QString& host : { QStringLiteral("127.0.0.1"), QStringLiteral("localhost") }) {
        QSslSocket socket;
        EXPECT_TRUE(connect(socket, host, true).isEmpty()) << host.toStdString();
        // A connection that fails before the handshake gives an empty error list too, so
        // encryption is checked separately.
        ASSERT_TRUE(socket.isEncrypted())
            << host.toStdString() << ": " << socket.errorString().toStdString();
        const RpcAnswer answer
            = postRpc(socket, { R"({"method":"session-get"})", user, password, {} });
        // The 409 comes from the daemon after it accepted the credentials, which shows that
        // request and reply both passed through the proxy.
        EXPECT_EQ(answer.status, 409) << answer.errorString.toStdString();
        EXPECT_FALSE(answer.sessionId.isEmpty());
    }
}

TEST_F(TlsProxyTest, HandshakeFailsWithoutTheCa)
{
    QSslSocket socket;
    // Nothing tells the socket to ignore errors, so Qt drops the connection once the unknown
    // issuer is reported.
    EXPECT_FALSE(connect(socket, QStringLiteral("127.0.0.1"), false).isEmpty());
    EXPECT_FALSE(socket.isEncrypted());
}

TEST_F(TestDaemonTest, MadeTorrentIsAcceptedAndListed)
{
    TorrentMaker maker;
    const MadeTorrent made = maker.makeTorrent(200 * 1024, QStringLiteral("sample.bin"));
    ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
    EXPECT_EQ(QFileInfo(made.dataFolder + QStringLiteral("/sample.bin")).size(), 200 * 1024);

    const QJsonObject add { { QStringLiteral("metainfo"),
                                QString::fromLatin1(made.metainfoBase64()) },
        { QStringLiteral("paused"), true } };
    // The daemon answers under "torrent-added" for a new torrent. Under another key, such as the
    // one for a duplicate, this would be an empty object and the name check would fail.
    const QJsonObject added
        = replyArguments(daemon.rpc(QStringLiteral("torrent-add"),
                             QString::fromUtf8(QJsonDocument(add).toJson(QJsonDocument::Compact))))
              .value(QStringLiteral("torrent-added"))
              .toObject();
    EXPECT_EQ(added.value(QStringLiteral("name")).toString(), QStringLiteral("sample.bin"));

    const QJsonArray torrents = replyArguments(
        daemon.rpc(QStringLiteral("torrent-get"),
            QStringLiteral(R"({"fields":["id","name","hashString","totalSize"]})")))
                                    .value(QStringLiteral("torrents"))
                                    .toArray();
    // The daemon is new, so the one torrent must be ours. The check is fatal because the lines
    // below index the array.
    ASSERT_EQ(torrents.size(), 1);
    EXPECT_EQ(torrents[0].toObject().value(QStringLiteral("hashString")),
        added.value(QStringLiteral("hashString")));
    EXPECT_EQ(torrents[0].toObject().value(QStringLiteral("totalSize")).toInt(), 200 * 1024);
}

TEST(TorrentMakerTest, RepeatedNamesGetTheirOwnTorrentsAndBadNamesFail)
{
    TorrentMaker maker;
    // Same name and size twice from one maker: the second torrent must not overwrite the first
    // one's file.
    const MadeTorrent first = maker.makeTorrent(1000, QStringLiteral("same"));
    const MadeTorrent second = maker.makeTorrent(
        1000, QStringLiteral("same"), QStringLiteral("http://127.0.0.1:1/announce"));
    ASSERT_TRUE(first.isValid()) << first.errorString.toStdString();
    ASSERT_TRUE(second.isValid()) << second.errorString.toStdString();
    EXPECT_NE(first.torrentPath, second.torrentPath);
    EXPECT_NE(first.metainfoBase64(), second.metainfoBase64());
    // Bencoding stores strings as plain bytes, so the tracker's address can be searched for in the
    // decoded torrent.
    EXPECT_TRUE(
        QByteArray::fromBase64(second.metainfoBase64()).contains("http://127.0.0.1:1/announce"));

    // A path that climbs out, the parent folder itself and an empty name: none can name a file
    // inside the maker's own folder.
    for (const QString& bad : { QStringLiteral("../escape"), QStringLiteral(".."), QString() }) {
        const MadeTorrent made = maker.makeTorrent(1000, bad);
        EXPECT_FALSE(made.isValid()) << bad.toStdString();
        EXPECT_FALSE(made.errorString.isEmpty());
    }
}

} // namespace
