#include "TransmissionServerSettings.h"

#include "Foundation/KeyedUnarchiver.h"
#include "Security/MemoryCredentialStore.h"
#include "support/RpcPost.h"
#include "support/TestBedScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using Foundation::Value;
using TestBed::TestBedScript;

namespace {

// TestBedScript finds its scripts in scripts/testbed/; the demo lives next to it.
const QString demoScript = QStringLiteral("../demo/run-demo");

QJsonObject torrentGet(quint16 port)
{
    const QByteArray body = R"({"method":"torrent-get","arguments":{"fields":["name","status","percentDone"]}})";
    TestBed::RpcAnswer answer;
    QByteArray sessionId;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000))
            return {};
        answer = TestBed::postRpc(socket, { body, {}, {}, sessionId });
        if (answer.status != 409)
            break;
        sessionId = answer.sessionId;
    }
    EXPECT_EQ(answer.status, 200) << "no credentials are needed: " << answer.body.toStdString();
    return QJsonDocument::fromJson(answer.body).object();
}

bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(2000);
}

// A daemon left behind would still name its config folder inside the profile.
QStringList processesMentioning(const QString& folder)
{
    QStringList found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray words = cmdline.readAll();
            if (words.contains(folder.toUtf8()) && !words.contains("--prepare-only"))
                found << QString::fromUtf8(words).replace(QLatin1Char('\0'), QLatin1Char(' '));
        }
    }
    return found;
}

class DemoPreparationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.isValid());
        auto memory = std::make_unique<Security::MemoryCredentialStore>();
        m_store = memory.get();
        m_previous = Security::CredentialStore::setCurrent(std::move(memory));
    }
    void TearDown() override { Security::CredentialStore::setCurrent(std::move(m_previous)); }

    std::vector<std::shared_ptr<TransmissionServerSettings>> servers(const QString& archivePath)
    {
        QFile file(archivePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << archivePath.toStdString();
        auto unarchiver = Foundation::KeyedUnarchiver::fromData(file.readAll().toStdString());
        EXPECT_TRUE(unarchiver.ok()) << unarchiver.error().localizedDescription();
        if (!unarchiver)
            return {};
        auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>("tssdata5");
        EXPECT_TRUE(records.ok()) << records.error().localizedDescription();
        return records ? records.value() : std::vector<std::shared_ptr<TransmissionServerSettings>>();
    }

    QTemporaryDir m_parent;
    Security::MemoryCredentialStore* m_store = nullptr;
    std::unique_ptr<Security::CredentialStore> m_previous;
};

} // namespace

TEST_F(DemoPreparationTest, ServerListNamesTheDaemonThatHoldsTheTorrentsAndAllIsRemovedAfterwards)
{
    const QString profile = m_parent.filePath(QStringLiteral("profile"));
    TestBedScript demo(demoScript);
    ASSERT_TRUE(demo.start({ QStringLiteral("--prepare-only"), profile })) << demo.errorString().toStdString();
    const quint16 port = demo.value(QStringLiteral("rpc-port")).toUShort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(demo.value(QStringLiteral("profile")), QFileInfo(profile).canonicalFilePath());
    EXPECT_EQ(demo.value(QStringLiteral("archive")),
        QFileInfo(profile).canonicalFilePath() + QStringLiteral("/data/Swarmlyte/tssdataarchive.plist"))
        << "the application's documents folder under the profile's XDG_DATA_HOME";

    QFile settingsFile(profile + QStringLiteral("/daemon/settings.json"));
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QJsonObject settings = QJsonDocument::fromJson(settingsFile.readAll()).object();
    EXPECT_FALSE(settings[QStringLiteral("rpc-authentication-required")].toBool(true));
    EXPECT_EQ(settings[QStringLiteral("rpc-bind-address")].toString(), QStringLiteral("127.0.0.1"))
        << "without a password the daemon must stay on loopback";
    EXPECT_TRUE(settings[QStringLiteral("rpc-whitelist-enabled")].toBool());
    EXPECT_EQ(settings[QStringLiteral("rpc-whitelist")].toString(), QStringLiteral("127.0.0.1"));
    for (const char* key : { "dht-enabled", "lpd-enabled", "utp-enabled", "pex-enabled", "port-forwarding-enabled" })
        EXPECT_FALSE(settings[QLatin1String(key)].toBool(true)) << key;

    const auto records = servers(demo.value(QStringLiteral("archive")));
    ASSERT_EQ(records.size(), 1u);
    const TransmissionServerSettings& server = *records.front();
    EXPECT_EQ(server.name(), Value("Demo daemon"));
    EXPECT_EQ(server.ip(), Value("127.0.0.1"));
    EXPECT_EQ(server.port(), Value(std::to_string(port)));
    EXPECT_EQ(server.rpc(), Value("/transmission/rpc"));
    EXPECT_EQ(server.user(), Value(""));
    EXPECT_EQ(server.sslEnabled(), Value("0"));
    EXPECT_EQ(server.sslUser(), Value(""));
    EXPECT_EQ(server.autoRefreshInterval(), Value("3"));
    EXPECT_TRUE(server.requiredFieldsEntered());
    EXPECT_TRUE(server.pwd().isAbsent());
    EXPECT_TRUE(server.sslPwd().isAbsent());
    EXPECT_TRUE(m_store->secrets().empty()) << "the demo needs no password anywhere";

    const QJsonArray torrents
        = torrentGet(port)[QStringLiteral("arguments")][QStringLiteral("torrents")].toArray();
    ASSERT_EQ(torrents.size(), 5);
    QSet<QString> names;
    int seeding = 0;
    QList<double> pausedDone;
    for (const QJsonValue& torrent : torrents) {
        names << torrent[QStringLiteral("name")].toString();
        const int status = torrent[QStringLiteral("status")].toInt(-1);
        const double done = torrent[QStringLiteral("percentDone")].toDouble(-1);
        if (status == 6) {
            ++seeding;
            EXPECT_EQ(done, 1.0) << "a seeding torrent has all its data";
        } else {
            EXPECT_EQ(status, 0) << "neither seeding nor stopped";
            pausedDone << done;
        }
    }
    EXPECT_EQ(names.size(), 5) << "five different names";
    EXPECT_FALSE(names.contains(QString()));
    EXPECT_EQ(seeding, 3);
    std::sort(pausedDone.begin(), pausedDone.end());
    ASSERT_EQ(pausedDone.size(), 2);
    EXPECT_EQ(pausedDone[0], 0.0) << "one paused torrent has no data at all";
    EXPECT_GT(pausedDone[1], 0.0);
    EXPECT_LT(pausedDone[1], 1.0) << "the other is partly there";

    demo.stop();
    EXPECT_FALSE(QFileInfo::exists(profile)) << "the profile folder is removed";
    EXPECT_FALSE(acceptsConnections(port)) << "the daemon is stopped";
    EXPECT_EQ(processesMentioning(profile), QStringList());
}

TEST_F(DemoPreparationTest, RefusesAFolderThatHoldsAnything)
{
    const QString kept = m_parent.filePath(QStringLiteral("kept.txt"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const auto result = TestBedScript::run(demoScript, { QStringLiteral("--prepare-only"), m_parent.path() }, 10000);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.errorString.contains(QStringLiteral("empty folder"))) << result.errorString.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept)) << "a folder the demo did not make is never removed";
}
