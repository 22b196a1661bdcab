/*
 * Checks how one torrent of an answer becomes a record, and how the record gives its fields back.
 * fromTorrent() copies values without converting them, except percentDone, from which it derives
 * both a percent text and a float fraction. fromTorrents() does this for a list and keeps its
 * order, and valueForKey() reads fields by the record's own names, which is what sorting relies
 * on. Several tests use replies captured from a daemon, read by the same JSON reader, so that
 * number kinds match real answers.
 */
#include "TorrentInfo.h"

#include "Fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Foundation::Value;

namespace {

// A plain record differs from one filled from an answer without these keys: here name and
// errorString are empty texts, there they are absent.
TEST(TorrentInfo, StartsWithEmptyTextsAndEmptyNumbers)
{
    const TorrentInfo info;
    EXPECT_TRUE(info.name().isText());
    EXPECT_EQ(info.name().text(), "");
    EXPECT_TRUE(info.percentDone().isText());
    EXPECT_TRUE(info.errorString().isText());
    EXPECT_EQ(info.percentDoneF(), 0.0f);
    EXPECT_TRUE(info.torrentID().isAbsent());
    EXPECT_TRUE(info.totalSize().isAbsent());
    // An absent number still reads as 0, so isAbsent() is needed to tell it from a 0 that was
    // sent.
    EXPECT_EQ(info.totalSize().integerValue(), 0);
}

struct ProgressCase {
    Value percentDone;
    const char* text;
    float fraction;
};

class TorrentInfoProgress : public testing::TestWithParam<ProgressCase> { };

TEST_P(TorrentInfoProgress, TextAndFractionComeFromPercentDone)
{
    Value element = Value::dictionary({ { "id", Value::integer(1) } });
    element.set("percentDone", GetParam().percentDone);
    const auto info = TorrentInfo::fromTorrent(element);
    EXPECT_EQ(info->percentDone().text(), GetParam().text);
    EXPECT_TRUE(info->percentDone().isText());
    // The fraction is compared exactly, so the conversion must arrive at the same float as the
    // literal.
    EXPECT_EQ(info->percentDoneF(), GetParam().fraction);
}

// The text is the fraction times 100 with two places: 0.123456 is 12.3456 percent and shows as
// 12.35%. An absent value counts as 0.
INSTANTIATE_TEST_SUITE_P(Table, TorrentInfoProgress,
    testing::Values(ProgressCase { decimal("0.5"), "50.00%", 0.5f },
        ProgressCase { Value::integer(1), "100.00%", 1.0f },
        ProgressCase { Value::integer(0), "0.00%", 0.0f },
        ProgressCase { decimal("0.123456"), "12.35%", 0.123456f },
        ProgressCase { decimal("0.0450"), "4.50%", 0.045f },
        ProgressCase { Value(), "0.00%", 0.0f }));

TEST(TorrentInfo, AlmostDoneShowsAHundredPercentButStaysBelowOne)
{
    const auto info
        = TorrentInfo::fromTorrent(Value::dictionary({ { "percentDone", decimal("0.999999") } }));
    // 99.9999 rounds up to 100.00%, so the text cannot tell whether a torrent is complete; the
    // fraction can.
    EXPECT_EQ(info->percentDone().text(), "100.00%");
    EXPECT_LT(info->percentDoneF(), 1.0f);
}

TEST(TorrentInfo, KeepsEveryOtherFieldAsTheAnswerGaveIt)
{
    const Value element = Value::dictionary({
        { "id", Value::integer(7) },
        { "name", Value("alpha.bin") },
        { "status", Value::integer(6) },
        { "sizeWhenDone", Value::integer(3000000) },
        { "totalSize", Value::integer(5000000000) },
        { "haveValid", Value::integer(2359296) },
        { "leftUntilDone", Value::integer(0) },
        { "rateDownload", Value::integer(983000) },
        { "rateUpload", Value::integer(12) },
        { "peersKnown", Value::integer(3) },
        { "peersSendingToUs", Value::integer(1) },
        { "peersConnected", Value::integer(2) },
        { "errorString", Value("Tracker gave HTTP response code 404") },
        { "uploadedEver", Value::integer(4096) },
        { "uploadRatio", decimal("1.2345") },
        { "addedDate", Value::integer(1797641066) },
    });
    const auto info = TorrentInfo::fromTorrent(element);
    EXPECT_TRUE(info->torrentID().isInteger());
    EXPECT_EQ(info->torrentID().integerValue(), 7);
    EXPECT_EQ(info->name().text(), "alpha.bin");
    EXPECT_EQ(info->status().integerValue(), 6);
    EXPECT_EQ(info->sizeWhenDone().integerValue(), 3000000);
    // This size does not fit into 32 bits, so a narrower integer on the way would change it.
    EXPECT_EQ(info->totalSize().integerValue(), 5000000000);
    EXPECT_EQ(info->haveValid().integerValue(), 2359296);
    EXPECT_TRUE(info->leftUntilDone().isInteger());
    EXPECT_EQ(info->rateDownload().integerValue(), 983000);
    EXPECT_EQ(info->rateUpload().integerValue(), 12);
    EXPECT_EQ(info->peersKnown().integerValue(), 3);
    EXPECT_EQ(info->peersSendingToUs().integerValue(), 1);
    EXPECT_EQ(info->peersConnected().integerValue(), 2);
    EXPECT_EQ(info->errorString().text(), "Tracker gave HTTP response code 404");
    EXPECT_EQ(info->uploadedEver().integerValue(), 4096);
    EXPECT_TRUE(info->uploadRatio().isDecimal());
    EXPECT_EQ(info->uploadRatio().text(), "1.2345") << "no rounding on the way in";
    EXPECT_EQ(info->addedDate().integerValue(), 1797641066);
}

TEST(TorrentInfo, MissingKeysLeaveTheirFieldsAbsent)
{
    // Only the two progress fields get a value without their key, because they are computed; the
    // rest stay absent, though text() of an absent name still reads as empty.
    const auto info = TorrentInfo::fromTorrent(Value::dictionary({ { "id", Value::integer(1) } }));
    EXPECT_TRUE(info->errorString().isAbsent());
    EXPECT_TRUE(info->name().isAbsent());
    EXPECT_EQ(info->name().text(), "");
    EXPECT_TRUE(info->addedDate().isAbsent());
    EXPECT_EQ(info->percentDone().text(), "0.00%");
    EXPECT_EQ(info->percentDoneF(), 0.0f);
}

TEST(TorrentInfo, KeepsAValueOfAnUnexpectedKind)
{
    // Kinds are neither checked nor converted on the way in, so a reader that depends on one has
    // to ask for it.
    const auto info = TorrentInfo::fromTorrent(
        Value::dictionary({ { "name", Value::integer(42) }, { "status", Value("6") } }));
    EXPECT_TRUE(info->name().isInteger());
    EXPECT_TRUE(info->status().isText());
}

TEST(TorrentInfo, ReadsTheSortKeysByName)
{
    const auto info = TorrentInfo::fromTorrent(Value::dictionary({
        { "id", Value::integer(3) },
        { "name", Value("beta.bin") },
        { "totalSize", Value::integer(1500000) },
        { "percentDone", decimal("0.25") },
        { "addedDate", Value::integer(1797641066) },
        { "uploadRatio", Value::integer(-1) },
    }));
    // The first five names read here are the keys that ServerSort puts into its descriptors, so
    // renaming one affects sorting.
    EXPECT_EQ(info->valueForKey("name"), Value("beta.bin"));
    EXPECT_EQ(info->valueForKey("totalSize"), Value::integer(1500000));
    EXPECT_TRUE(info->valueForKey("percentDoneF").isReal());
    // 0.25 has an exact binary form, so widening the float to a double loses nothing and equality
    // holds.
    EXPECT_EQ(info->valueForKey("percentDoneF").doubleValue(), 0.25);
    EXPECT_EQ(info->valueForKey("addedDate"), Value::integer(1797641066));
    EXPECT_EQ(info->valueForKey("uploadRatio"), Value::integer(-1));
    EXPECT_EQ(info->valueForKey("torrentID"), Value::integer(3));
    EXPECT_EQ(info->valueForKey("percentDone"), Value("25.00%"));
    EXPECT_TRUE(info->valueForKey("id").isAbsent())
        << "fields go by their own names, not the answer's keys";
    // An unknown name gives an absent value rather than an error, so a mistyped key goes unnoticed
    // at this point.
    EXPECT_TRUE(info->valueForKey("noSuchField").isAbsent());
}

// Every field of a record, each under its own name.
std::vector<Value> fieldsOf(const TorrentInfo& info)
{
    // The fixed order of names lets two records be compared as whole vectors, including the
    // fraction derived from percentDone.
    std::vector<Value> values;
    for (const char* field : { "torrentID", "name", "percentDone", "percentDoneF", "status",
             "sizeWhenDone", "totalSize", "haveValid", "leftUntilDone", "rateDownload",
             "rateUpload", "peersKnown", "peersSendingToUs", "peersConnected", "errorString",
             "uploadedEver", "uploadRatio", "addedDate" })
        values.push_back(info.valueForKey(field));
    return values;
}

// The daemon's keys, in the order it writes them, each changed in one byte at every place: a key
// that is almost a field's key fills nothing, whatever the place of the difference.
TEST(TorrentInfo, AKeyOneByteAwayFromAFieldsKeyFillsNothing)
{
    const std::vector<std::string> keys { "name", "id", "percentDone", "status", "sizeWhenDone",
        "totalSize", "haveValid", "leftUntilDone", "rateDownload", "rateUpload", "peersKnown",
        "peersSendingToUs", "peersConnected", "errorString", "uploadedEver", "uploadRatio",
        "addedDate" };
    // Builds a torrent in which one key is left out, or is replaced by another at the same
    // position when a replacement is given. The other keys keep their places and values.
    const auto element = [&](std::size_t changed, std::optional<std::string> replacement) {
        std::vector<Foundation::DictionaryEntry> entries;
        for (std::size_t at = 0; at < keys.size(); ++at) {
            // Values start at 1, so a field that was filled by mistake differs from the 0 that
            // progress takes without its key.
            const Value value = Value::integer(std::int64_t(at) + 1);
            if (at != changed)
                entries.push_back({ Value(keys[at]), value });
            else if (replacement)
                entries.push_back({ Value(*replacement), value });
        }
        return Value::dictionary(std::move(entries));
    };
    for (std::size_t changed = 0; changed < keys.size(); ++changed) {
        // The record made without the key is the reference: a near miss must leave exactly the
        // same fields.
        const auto without = fieldsOf(*TorrentInfo::fromTorrent(element(changed, std::nullopt)));
        for (std::size_t place = 0; place < keys[changed].size(); ++place) {
            std::string nearMiss = keys[changed];
            // Flips one bit, which for these letters switches between upper and lower case: name
            // becomes Name, nAme and so on. The length stays the same, so matching must look at
            // each byte and respect case.
            nearMiss[place] ^= 0x20;
            EXPECT_EQ(fieldsOf(*TorrentInfo::fromTorrent(element(changed, nearMiss))), without)
                << nearMiss;
        }
    }
}

TEST(TorrentInfo, SettersAcceptAbsentValues)
{
    TorrentInfo info;
    info.setName(Value("x"));
    // Setting an absent value clears the earlier name instead of being ignored.
    info.setName(Value());
    EXPECT_TRUE(info.name().isAbsent());
    info.setPercentDoneF(0.75f);
    EXPECT_EQ(info.percentDoneF(), 0.75f);
    EXPECT_EQ(info.valueForKey("percentDoneF").doubleValue(), 0.75);
}

TEST(TorrentInfo, AnEmptyTorrentsListMakesNoRecords)
{
    // An empty list and an absent one both give no records, so callers need no separate check.
    EXPECT_TRUE(TorrentInfo::fromTorrents(Value::list()).empty());
    EXPECT_TRUE(TorrentInfo::fromTorrents(Value()).empty());
}

TEST(TorrentInfo, RecordsFollowTheListOrderOfARealAnswer)
{
    const Value reply = capturedReply("torrent-get-list.json");
    const Value torrents = reply["arguments"]["torrents"];
    // The checks at the end read the first two records, so a shorter list has to stop the test
    // here.
    ASSERT_GE(torrents.count(), 2u);
    const auto infos = TorrentInfo::fromTorrents(torrents);
    ASSERT_EQ(infos.size(), torrents.count());
    for (std::size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i]->torrentID(), torrents.at(i)["id"]);
        EXPECT_EQ(infos[i]->name(), torrents.at(i)["name"]);
    }
    EXPECT_EQ(infos[0]->name().text(), "alpha.bin");
    EXPECT_EQ(infos[0]->percentDone().text(), "100.00%");
    EXPECT_TRUE(infos[0]->errorString().isText());
    // A negative ratio is kept as it was sent, not raised to 0.
    EXPECT_EQ(infos[1]->uploadRatio().integerValue(), -1);
}

TEST(TorrentInfo, ADownloadingTorrentsWrittenDigitsGiveItsProgress)
{
    const Value torrent
        = capturedReply("torrent-get-downloading.json")["arguments"]["torrents"].at(0);
    // The expected values rest on the digits as written, so the reply must hold a decimal and not
    // a binary fraction.
    ASSERT_TRUE(torrent["percentDone"].isDecimal());
    const auto info = TorrentInfo::fromTorrent(torrent);
    EXPECT_EQ(info->percentDone().text(), "4.50%");
    EXPECT_EQ(info->percentDoneF(), 0.045f);
    EXPECT_EQ(info->status().integerValue(), 4);
    // The reply has no name for this torrent, and the record shows that as absent while its
    // progress and status are filled.
    EXPECT_TRUE(info->name().isAbsent());
}

} // namespace
