/*
 * Gives the daemon tests their shared ground: a password-protected daemon, settings that point at
 * it, and waits built on the Qt event loop. Notifications land in the recorder, and awaitTag walks
 * through them with the cursor m_seen, which persists between calls, so a notification it has
 * passed is not returned again. postedCount ignores the cursor and looks at the whole record.
 */
#include "DaemonTest.h"

#include "BTServerRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Error.h"
#include "Network/CredentialKeeping.h"

#include <QTest>

using Foundation::Value;

namespace {

// Notifications are named by the decimal text of their tag. A new tag that tests wait for or count
// has to be added here.
std::vector<std::string> tagNames()
{
    std::vector<std::string> names;
    for (const int tag :
        { kTagTorrentList, kTagFileDetails, kTagTorrentStart, kTagTorrentStop, kTagTorrentRemove,
            kTagTorrentReannounce, kTagTorrentSet, kTagTorrentAdd, kTagTorrentAddFromLink,
            kTagSessionSet, kTagSessionGet, kTagSessionStats, kTagRequestFailed })
        names.push_back(std::to_string(tag));
    return names;
}

} // namespace

DaemonTest::DaemonTest()
    : daemon(QStringLiteral("tester"), QStringLiteral("s3cret pass"))
    , recorder(tagNames())
{
    // Credentials kept by an earlier test in the same process could otherwise answer a challenge
    // in this one, for example in place of a wrong password.
    Network::CredentialKeeping::forgetAll();
}

DaemonTest::~DaemonTest() = default;

void DaemonTest::SetUp()
{
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a daemon
    // that did not start.
    ASSERT_TRUE(daemon.start()) << daemon.errorString().toStdString();
}

// The port is a parameter because an HTTPS test passes its proxy's port instead of the daemon's.
// The HTTPS user and password stay empty even then; the daemon's own pair goes into the ordinary
// fields.
std::shared_ptr<TransmissionServerSettings> DaemonTest::makeSettings(quint16 port, bool https) const
{
    auto settings = std::make_shared<TransmissionServerSettings>();
    settings->setDefaults();
    settings->setName("test daemon");
    settings->setIp("127.0.0.1");
    settings->setPort(Value(std::to_string(port)));
    settings->setUser(Value(daemon.user().toStdString()));
    settings->setPwd(Value(daemon.password().toStdString()));
    settings->setSslEnabled(https ? "1" : "0");
    settings->setSslUser("");
    settings->setSslPwd("");
    return settings;
}

std::optional<Value> DaemonTest::awaitTag(int tag, int timeoutMs)
{
    const std::string name = std::to_string(tag);
    std::optional<Value> found;
    // The result is dropped because it can't tell success from failure: a "666" also ends the wait
    // with true but leaves `found` empty.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // Notifications with other names are skipped for good. If the wanted one is third, the
            // cursor ends at 3, and a later wait for the first would time out.
            for (; m_seen < recorder.posted().size(); ++m_seen) {
                const auto& posted = recorder.posted()[m_seen];
                // Waiting for "666" itself takes the first branch below, so an expected failure is
                // returned and not reported.
                if (posted.name == name || posted.name == "666") {
                    if (posted.name == name)
                        found = posted.object;
                    else if (posted.object.isError())
                        ADD_FAILURE() << "666 instead of " << name << ": "
                                      << posted.object.errorValue().code() << " "
                                      << posted.object.errorValue().localizedDescription();
                    // The return bypasses the loop's own increment; without this step the next
                    // wait would find the same notification again.
                    ++m_seen;
                    return true;
                }
            }
            return false;
        },
        timeoutMs));
    return found;
}

std::optional<Foundation::Error> DaemonTest::awaitFailure(int timeoutMs)
{
    const std::optional<Value> failure = awaitTag(kTagRequestFailed, timeoutMs);
    // A failure notification without an error object counts as no failure.
    if (!failure || !failure->isError())
        return std::nullopt;
    return failure->errorValue();
}

bool DaemonTest::eventually(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

int DaemonTest::postedCount(int tag) const
{
    return recorder.count(std::to_string(tag));
}
