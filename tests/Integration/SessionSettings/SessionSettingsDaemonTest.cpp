/*
 * Checks the session settings screen against a real daemon in both directions: the rows must show
 * what the daemon was started with, and what is applied on the screen must come back in the
 * daemon's next session-get. The daemon gets its settings before it starts, then the screen opens
 * on a record with its port and login, and a test begins once the rows are there. A notification
 * recorder tells when an applied change was answered.
 */
#include "SessionSettingsScreenTest.h"

#include "BTServerRequest.h"
#include "NotificationRecorder.h"
#include "TransmissionServerSettings.h"
#include "support/TestDaemon.h"

#include "Network/CredentialKeeping.h"
#include "UIKit/BarButtonItem.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using Foundation::Value;

namespace {

// The screen on a real daemon of the test's own, started with nine settings of its own.
class SessionSettingsDaemonTest : public SessionSettingsScreenTest {
protected:
    // The four speeds all differ, so a row that shows its neighbour's value is noticed. These are
    // the names of the daemon's settings file; its RPC answers call the ratio seedRatioLimit and
    // seedRatioLimited.
    SessionSettingsDaemonTest()
        : m_daemon(QStringLiteral("tester"), QStringLiteral("s3cret pass"),
            QJsonObject { { "speed-limit-down", 210 }, { "speed-limit-down-enabled", true },
                { "speed-limit-up", 220 }, { "speed-limit-up-enabled", false },
                { "alt-speed-enabled", false }, { "alt-speed-down", 230 }, { "alt-speed-up", 240 },
                { "ratio-limit", 1.2345 }, { "ratio-limit-enabled", true } })
    {
        // Credentials kept from an earlier test must not be used for this daemon, which has its
        // own login.
        Network::CredentialKeeping::forgetAll();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.start()) << m_daemon.errorString().toStdString();
        auto record = std::make_shared<TransmissionServerSettings>();
        // The defaults go in first, so that the values set below are the ones that remain.
        record->setDefaults();
        record->setName("test daemon");
        record->setIp("127.0.0.1");
        record->setPort(Value(std::to_string(m_daemon.port())));
        record->setUser(Value(m_daemon.user().toStdString()));
        record->setPwd(Value(m_daemon.password().toStdString()));
        record->setSslEnabled("0");
        open(record);
        ASSERT_TRUE(awaitRows()) << "the daemon's settings never came";
    }

    // The daemon's own session-get arguments, asked apart from the screen.
    QJsonObject daemonSession()
    {
        const QString answer = m_daemon.rpc(QStringLiteral("session-get"));
        EXPECT_FALSE(answer.isEmpty()) << m_daemon.errorString().toStdString();
        return QJsonDocument::fromJson(answer.toUtf8()).object()["arguments"].toObject();
    }

    TestBed::TestDaemon m_daemon;
    // Both outcomes are recorded, so a refusal ends the wait as well and can be told from success
    // by its name.
    NotificationRecorder m_recorder { { std::to_string(kTagSessionSet),
        std::to_string(kTagRequestFailed) } };
};

TEST_F(SessionSettingsDaemonTest, TheRowsShowTheDaemonsSettings)
{
    EXPECT_EQ(daemonSession()["seedRatioLimit"].toDouble(), 1.2345)
        << "the daemon keeps four decimals";
    EXPECT_EQ(field(0, 0).text(), "210");
    EXPECT_TRUE(switchControl(0, 1).isOn());
    EXPECT_EQ(field(0, 2).text(), "220");
    EXPECT_FALSE(switchControl(0, 3).isOn());
    EXPECT_FALSE(switchControl(1, 0).isOn());
    EXPECT_EQ(field(1, 1).text(), "230");
    EXPECT_EQ(field(1, 2).text(), "240");
    // The screen shows two decimals, so 1.2345 reads 1.23 although the daemon holds all four.
    EXPECT_EQ(field(2, 0).text(), "1.23");
    EXPECT_TRUE(switchControl(2, 1).isOn());
}

TEST_F(SessionSettingsDaemonTest, TheNineValuesSetOnTheScreenAreWhatTheDaemonThenReports)
{
    // Each value is changed from what the daemon started with, and each switch is flipped, so one
    // that isn't sent shows up as its old value.
    retype(0, 0, "1500");
    tapSwitch(0, 1);
    retype(0, 2, "750");
    tapSwitch(0, 3);
    tapSwitch(1, 0);
    retype(1, 1, "60");
    retype(1, 2, "30");
    retype(2, 0, "2.57");
    tapSwitch(2, 1);
    ASSERT_TRUE(applyEnabled());
    m_screen->applyServerButton()->performAction();
    EXPECT_EQ(m_delegate.applies, std::vector<bool> { true });
    ASSERT_TRUE(eventually([&] { return !m_recorder.posted().empty(); }));
    ASSERT_EQ(m_recorder.posted().front().name, std::to_string(kTagSessionSet))
        << "the daemon refused the settings";

    const QJsonObject session = daemonSession();
    EXPECT_EQ(session["speed-limit-down"].toInt(), 1500);
    // The default passed to toBool is the opposite of what is expected, here and below, so a key
    // missing from the answer fails the check instead of passing by chance.
    EXPECT_EQ(session["speed-limit-down-enabled"].toBool(true), false);
    EXPECT_EQ(session["speed-limit-up"].toInt(), 750);
    EXPECT_EQ(session["speed-limit-up-enabled"].toBool(false), true);
    EXPECT_EQ(session["alt-speed-enabled"].toBool(false), true);
    EXPECT_EQ(session["alt-speed-down"].toInt(), 60);
    EXPECT_EQ(session["alt-speed-up"].toInt(), 30);
    // Compared as whole hundredths, since 2.57 has no exact binary form.
    EXPECT_EQ(std::lround(session["seedRatioLimit"].toDouble() * 100), 257);
    EXPECT_EQ(session["seedRatioLimited"].toBool(true), false);
}

} // namespace
