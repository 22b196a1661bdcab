/*
 * Reads captured daemon replies with readJson and checks the kind, value and written form of
 * chosen members, then sends the same replies through writeJson and back. The tests on a single
 * reply pin what a lookup chain yields; the last one checks that reader and writer agree on whole
 * documents. Each test loads its own text through fixtureText, so no order between tests is
 * needed.
 */
#include "support/Fixtures.h"

#include "Foundation/JsonReader.h"
#include "Foundation/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>

using Foundation::readJson;
using Foundation::Value;
using Foundation::writeJson;

namespace {

// Works on its own copy and trims newlines and spaces at the end only, so "{} \n" becomes "{}". A
// newline closing the fixture would otherwise break the byte-for-byte comparison with the writer's
// output.
std::string withoutTrailingSpace(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

TEST(JsonFixtures, SessionGet)
{
    const Value reply = readJson(fixtureText("session-get.json"));
    ASSERT_TRUE(reply.isDictionary());
    EXPECT_EQ(reply["result"].text(), "success");
    EXPECT_EQ(reply["tag"].integerValue(), 7);
    const Value& arguments = reply["arguments"];
    // The kind follows the written form: 2 reads as an integer, whereas 2.0 would read as a
    // decimal and fail here.
    EXPECT_TRUE(arguments["seedRatioLimit"].isInteger());
    EXPECT_EQ(arguments["seedRatioLimit"].integerValue(), 2);
    EXPECT_TRUE(arguments["alt-speed-enabled"].isBoolean());
    EXPECT_FALSE(arguments["alt-speed-enabled"].boolValue());
    EXPECT_TRUE(arguments["download-queue-enabled"].boolValue());
    // Does not fit in 32 bits, so this fails if the number is narrowed on the way.
    EXPECT_EQ(arguments["download-dir-free-space"].integerValue(), 85211979776);
    const Value& units = arguments["units"];
    EXPECT_TRUE(units["speed-bytes"].isInteger());
    EXPECT_EQ(units["speed-bytes"].integerValue(), 1000);
    EXPECT_EQ(units["speed-units"], Value::list({ "kB/s", "MB/s", "GB/s", "TB/s" }));
    EXPECT_EQ(arguments["script-torrent-done-filename"].text(), "");
    // The kind is checked beside the content, so that an empty string is told apart from a value
    // of another kind.
    EXPECT_TRUE(arguments["script-torrent-done-filename"].isText());
}

TEST(JsonFixtures, TorrentList)
{
    const Value reply = readJson(fixtureText("torrent-get-list.json"));
    const Value& torrents = reply["arguments"]["torrents"];
    ASSERT_EQ(torrents.count(), 2u);
    for (const Value& torrent : torrents.elements()) {
        EXPECT_EQ(torrent.count(), 17u);
        EXPECT_TRUE(torrent["percentDone"].isInteger());
        EXPECT_TRUE(torrent["errorString"].isText());
    }
    EXPECT_EQ(torrents.at(0)["name"].text(), "alpha.bin");
    EXPECT_EQ(torrents.at(0)["percentDone"].integerValue(), 1);
    EXPECT_EQ(torrents.at(1)["percentDone"].integerValue(), 0);
    EXPECT_EQ(torrents.at(1)["uploadRatio"].integerValue(), -1);
    EXPECT_EQ(torrents.at(1)["status"].integerValue(), 4);
}

TEST(JsonFixtures, TorrentDownloadingKeepsWrittenFraction)
{
    const Value reply = readJson(fixtureText("torrent-get-downloading.json"));
    const Value& torrent = reply["arguments"]["torrents"].at(0);
    EXPECT_TRUE(torrent["percentDone"].isDecimal());
    EXPECT_EQ(torrent["percentDone"].text(), "0.045");
    // The double is derived from the decimal, whose digits the line before checks.
    EXPECT_DOUBLE_EQ(torrent["percentDone"].doubleValue(), 0.045);
    EXPECT_EQ(torrent["rateDownload"].integerValue(), 983000);
}

TEST(JsonFixtures, RepliesRoundTrip)
{
    for (const char* name :
        { "session-get.json", "torrent-get-list.json", "torrent-get-downloading.json" }) {
        const std::string text = fixtureText(name);
        const Value reply = readJson(text);
        ASSERT_TRUE(reply.isDictionary()) << name;
        const std::optional<std::string> written = writeJson(reply);
        ASSERT_TRUE(written) << name;
        EXPECT_EQ(readJson(*written), reply) << name;
        // A decimal need not come back with the digits it was read from (0.0450 becomes 0.045), so
        // this reply is held to equal values instead of equal bytes.
        if (std::string(name) != "torrent-get-downloading.json") {
            EXPECT_EQ(*written, withoutTrailingSpace(text)) << name;
        }
    }
    const std::optional<std::string> downloading
        = writeJson(readJson(fixtureText("torrent-get-downloading.json")));
    ASSERT_TRUE(downloading);
    // The comma in the pattern marks the end of the number, so 0.0450 or 0.04500001 would not
    // match.
    EXPECT_NE(downloading->find("\"percentDone\":0.045,"), std::string::npos);
}

} // namespace
