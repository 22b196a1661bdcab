/*
 * Checks that the session's counts and speeds are read from the top level of an answer's
 * arguments, and that whatever is not there ends up absent.
 */
#include "SessionStatInfo.h"

#include <gtest/gtest.h>

using Foundation::Value;

namespace {

TEST(SessionStatInfo, TakesEachFieldFromItsKey)
{
    // The nested statistics repeat the key torrentCount with 99, so a lookup that went into them
    // would show up as a wrong count.
    const SessionStatInfo info = SessionStatInfo::fromArguments(Value::dictionary({
        { "torrentCount", Value::integer(5) },
        { "activeTorrentCount", Value::integer(2) },
        { "pausedTorrentCount", Value::integer(3) },
        { "downloadSpeed", Value::integer(983000) },
        { "uploadSpeed", Value::integer(0) },
        { "cumulative-stats", Value::dictionary({ { "torrentCount", Value::integer(99) } }) },
    }));
    EXPECT_EQ(info.torrentCount(), Value::integer(5));
    EXPECT_EQ(info.activeTorrentCount(), Value::integer(2));
    EXPECT_EQ(info.pausedTorrentCount(), Value::integer(3));
    EXPECT_EQ(info.downloadSpeed(), Value::integer(983000));
    // A speed of 0 was really sent, so it must be an integer and not merely read as 0.
    EXPECT_TRUE(info.uploadSpeed().isInteger());
    EXPECT_EQ(info.uploadSpeed().integerValue(), 0);
}

TEST(SessionStatInfo, MissingKeysAndMissingArgumentsGiveAbsentFields)
{
    const SessionStatInfo partial = SessionStatInfo::fromArguments(
        Value::dictionary({ { "torrentCount", Value::integer(1) } }));
    EXPECT_EQ(partial.torrentCount().integerValue(), 1);
    EXPECT_TRUE(partial.downloadSpeed().isAbsent());

    // Arguments that are absent altogether give a record of absent fields, not a failure.
    const SessionStatInfo none = SessionStatInfo::fromArguments(Value());
    EXPECT_TRUE(none.torrentCount().isAbsent());
    EXPECT_TRUE(none.uploadSpeed().isAbsent());
    EXPECT_TRUE(SessionStatInfo().activeTorrentCount().isAbsent());
}

} // namespace
