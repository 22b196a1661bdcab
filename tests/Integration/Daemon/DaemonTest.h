#pragma once

#include "NotificationRecorder.h"
#include "support/TestDaemon.h"

#include "Foundation/Error.h"
#include "Foundation/Value.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class BTServerRequest;
class TransmissionServerSettings;

// A daemon of the test's own (authentication on), a record for it and a recorder of every tag
// notification.
class DaemonTest : public ::testing::Test {
protected:
    DaemonTest();
    ~DaemonTest() override;

    void SetUp() override;

    std::shared_ptr<TransmissionServerSettings> makeSettings(
        quint16 port, bool https = false) const;
    // The object of the next notification named by `tag`, waiting for it; nothing after the
    // time-out or when "666" comes instead.
    std::optional<Foundation::Value> awaitTag(int tag, int timeoutMs = 10000);
    // The error of the next "666".
    std::optional<Foundation::Error> awaitFailure(int timeoutMs = 10000);
    // Spins the event loop until `done` holds: for effects the daemon applies a little later.
    bool eventually(const std::function<bool()>& done, int timeoutMs = 10000);

    int postedCount(int tag) const;

    TestBed::TestDaemon daemon;
    NotificationRecorder recorder;

private:
    std::size_t m_seen = 0;
};
