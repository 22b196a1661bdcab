#pragma once

#include "NotificationRecorder.h"
#include "support/ScriptedHttpServer.h"

#include "Foundation/Value.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TransmissionServerSettings;

// A scripted daemon on loopback, a record pointing at it and a recorder of the transport's
// notifications. Kept credentials are forgotten between tests.
class RpcTest : public ::testing::Test {
protected:
    RpcTest();

    std::shared_ptr<TransmissionServerSettings> makeSettings(
        quint16 port, bool https = false) const;
    std::shared_ptr<TransmissionServerSettings> makeSettings() const
    {
        return makeSettings(server.serverPort());
    }

    // Spins the event loop until `done` holds; false after the time-out.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);
    // Spins the event loop for a while, for checks that nothing more arrives.
    static void spin(int milliseconds = 300);

    static ScriptedResponse reply(const QByteArray& json, int status = 200);
    static ScriptedResponse success(int tag, const QByteArray& arguments = "{}");
    // The daemon's 409 answer, carrying `sessionId` after its marker.
    static ScriptedResponse conflict(const QByteArray& sessionId);
    static QByteArray basic(const QByteArray& user, const QByteArray& password);
    // The JSON tag of a received call; -1 when it has none.
    static int tagOf(const ReceivedRequest& request);

    int responses() const { return recorder.count("receiveResponse"); }
    int errors() const { return recorder.count("receiveError"); }
    // The code and description of the only "receiveError" so far.
    std::pair<std::int64_t, std::string> onlyError() const;

    ScriptedHttpServer server;
    NotificationRecorder recorder { { "receiveResponse", "receiveError" } };
};
