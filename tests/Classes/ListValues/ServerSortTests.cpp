/*
 * Checks the sort setting and the descriptors it produces, then uses them to order real
 * TorrentInfo records. A sort number selects a label, a key and a comparison, a direction selects
 * a label and the ascending flag, and sortDescriptors() combines key, flag and comparison into one
 * descriptor. The order table feeds field values through torrentsWith(), sorts the records in
 * place and compares their ids with the expected sequence. The descriptor keys must therefore be
 * names under which a TorrentInfo gives out its fields.
 */
#include "ServerSort.h"
#include "TorrentInfo.h"

#include "Foundation/Decimal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Foundation::SortDescriptor;
using Foundation::Value;

namespace {

std::shared_ptr<ServerSort> sortOf(int sort, int direction)
{
    auto value = std::make_shared<ServerSort>();
    value->setSort(sort);
    value->setSortDirection(direction);
    return value;
}

TEST(ServerSort, EachSortHasItsLabelKeyAndComparison)
{
    using Comparison = SortDescriptor::Comparison;
    // Name is the one sort that ignores case; the others compare their values directly.
    const struct {
        int sort;
        const char* label;
        const char* key;
        Comparison comparison;
    } cases[] = {
        { kSortName, "Name", "name", Comparison::CaseInsensitiveCompare },
        { kSortSize, "Size", "totalSize", Comparison::Compare },
        { kSortProgress, "Progress", "percentDoneF", Comparison::Compare },
        { kSortAddedDate, "Added date", "addedDate", Comparison::Compare },
        { kSortRatio, "Ratio", "uploadRatio", Comparison::Compare },
    };
    for (const auto& entry : cases) {
        const auto sort = sortOf(entry.sort, kSortDescending);
        EXPECT_EQ(ServerSort::sortLabelText(entry.sort), entry.label);
        EXPECT_EQ(sort->sort(), entry.sort);
        EXPECT_EQ(sort->sortLabel(), entry.label);
        EXPECT_EQ(sort->sortDescriptorKey(), entry.key);
        const auto descriptors = sort->sortDescriptors();
        // Exactly one descriptor means there is no second key to break ties, so records with equal
        // values rely on the sort keeping their order.
        ASSERT_EQ(descriptors.size(), 1u);
        EXPECT_EQ(descriptors[0].key(), entry.key);
        EXPECT_FALSE(descriptors[0].ascending());
        EXPECT_EQ(descriptors[0].comparison(), entry.comparison) << entry.key;
    }
    // A number outside the known sorts gives an empty label instead of failing.
    for (const int unknown : { 5, -1, 100 })
        EXPECT_EQ(ServerSort::sortLabelText(unknown), "") << unknown;
}

TEST(ServerSort, EachDirectionHasItsLabelAndFlag)
{
    const struct {
        int direction;
        const char* label;
        bool ascending;
    } cases[] = {
        { kSortAscending, "Ascending", true },
        { kSortDescending, "Descending", false },
    };
    for (const auto& entry : cases) {
        const auto sort = sortOf(kSortSize, entry.direction);
        EXPECT_EQ(sort->sortDirection(), entry.direction);
        EXPECT_EQ(sort->sortDirectionLabel(), entry.label);
        EXPECT_EQ(sort->sortDescriptorAscending(), entry.ascending);
        // Reads the flag from the descriptor too, since that copy is what the sorting uses.
        EXPECT_EQ(sort->sortDescriptors().at(0).ascending(), entry.ascending);
    }
}

TEST(ServerSort, APlainValueIsNotYetNameAscending)
{
    // Labels, key and flag are filled by the setters, so a value that was just constructed has no
    // key to sort by, even though its numbers read 0.
    const ServerSort sort;
    EXPECT_EQ(sort.sort(), 0);
    EXPECT_EQ(sort.sortDirection(), 0);
    EXPECT_EQ(sort.sortLabel(), "");
    EXPECT_EQ(sort.sortDirectionLabel(), "");
    EXPECT_EQ(sort.sortDescriptorKey(), "");
    EXPECT_FALSE(sort.sortDescriptorAscending());
}

TEST(ServerSort, AnUnknownSortEmptiesItsLabelButKeepsTheKey)
{
    const auto sort = sortOf(kSortProgress, kSortAscending);
    // The label follows the unknown number and becomes empty, but the key stays, so the
    // descriptors would still name percentDoneF.
    sort->setSort(9);
    EXPECT_EQ(sort->sort(), 9);
    EXPECT_EQ(sort->sortLabel(), "");
    EXPECT_EQ(sort->sortDescriptorKey(), "percentDoneF");
}

TEST(ServerSort, AnUnknownDirectionKeepsLabelAndFlag)
{
    const auto sort = sortOf(kSortName, kSortDescending);
    // Unlike an unknown sort, an unknown direction leaves its label as it was, so only the stored
    // number changes.
    sort->setSortDirection(2);
    EXPECT_EQ(sort->sortDirection(), 2);
    EXPECT_EQ(sort->sortDirectionLabel(), "Descending");
    EXPECT_FALSE(sort->sortDescriptorAscending());
}

TEST(ServerSort, ValuesAreEqualBySortAlone)
{
    // Equality ignores the direction, so isEqual() cannot tell a caller that just the direction
    // was switched.
    EXPECT_TRUE(sortOf(kSortRatio, kSortAscending)->isEqual(*sortOf(kSortRatio, kSortDescending)));
    EXPECT_FALSE(sortOf(kSortRatio, kSortAscending)->isEqual(*sortOf(kSortSize, kSortAscending)));
    const auto relabelled = sortOf(kSortName, kSortAscending);
    relabelled->setSortLabel("Other");
    // A changed label and key do not matter either: the sort number alone decides.
    relabelled->setSortDescriptorKey("totalSize");
    EXPECT_TRUE(relabelled->isEqual(*sortOf(kSortName, kSortAscending)));
}

// The text must parse as a decimal, because the result is dereferenced without a fallback.
Value decimal(std::string_view text)
{
    return Value::decimal(*Foundation::Decimal::fromText(text));
}

// One torrent per value of the sort's field; torrent i has the id i.
std::vector<std::shared_ptr<TorrentInfo>> torrentsWith(int sort, const std::vector<Value>& values)
{
    std::vector<std::shared_ptr<TorrentInfo>> torrents;
    for (const Value& value : values) {
        auto torrent = std::make_shared<TorrentInfo>();
        // The size is read before the record is added, so the first torrent gets id 0 and an id
        // always equals the position in the input values.
        torrent->setTorrentID(Value::integer(std::int64_t(torrents.size())));
        switch (sort) {
        case kSortName:
            torrent->setName(value);
            break;
        case kSortSize:
            torrent->setTotalSize(value);
            break;
        case kSortProgress:
            // This field is a plain float, so the value is converted here, while the other cases
            // hand over the Value itself and keep its kind.
            torrent->setPercentDoneF(value.floatValue());
            break;
        case kSortAddedDate:
            torrent->setAddedDate(value);
            break;
        case kSortRatio:
            torrent->setUploadRatio(value);
            break;
        }
        torrents.push_back(std::move(torrent));
    }
    return torrents;
}

// One row of the order table. The expectedIds list the input positions in sorted order: { 1, 0, 2
// } means that the second value comes first. The values must not be empty, as the test reads the
// front record.
struct OrderCase {
    const char* what;
    int sort;
    int direction;
    std::vector<Value> values;
    std::vector<int> expectedIds;
};

class ServerSortOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(ServerSortOrder, OrdersTorrentsInPlace)
{
    const OrderCase& entry = GetParam();
    auto torrents = torrentsWith(entry.sort, entry.values);
    // Remembers one record's address so that the last check can find the same object again; a sort
    // that replaced the records with copies would give the right ids but fail there.
    const TorrentInfo* first = torrents.front().get();
    Foundation::sortUsingDescriptors(
        torrents, sortOf(entry.sort, entry.direction)->sortDescriptors());
    std::vector<int> ids;
    for (const auto& torrent : torrents)
        ids.push_back(torrent->torrentID().intValue());
    EXPECT_EQ(ids, entry.expectedIds) << entry.what;
    EXPECT_EQ(torrents.size(), entry.values.size());
    EXPECT_NE(std::find_if(torrents.begin(), torrents.end(),
                  [&](const auto& t) { return t.get() == first; }),
        torrents.end())
        << "the records themselves are reordered";
}

// Descending reverses the comparison, not the finished list: Ubuntu, debian, ubuntu, DEBIAN gives
// 0, 2, 1, 3, whereas reversing an ascending result would give 2, 0, 3, 1. Case folding keeps
// accents, so both spellings of émile tie and come after zola. Numbers compare by value across
// kinds: integer 2 and decimal 2.0 tie and keep their order, 3 before 4. An absent size counts as
// 0 and thus ends up last when descending.
INSTANTIATE_TEST_SUITE_P(Table, ServerSortOrder,
    testing::Values(OrderCase { "lower-case a before upper-case B", kSortName, kSortAscending,
                        { Value("Banana"), Value("apple"), Value("cherry") }, { 1, 0, 2 } },
        OrderCase { "names differing only in case are equal", kSortName, kSortAscending,
            { Value("ubuntu"), Value("UBUNTU"), Value("Ubuntu") }, { 0, 1, 2 } },
        OrderCase { "equal names keep their order descending too", kSortName, kSortDescending,
            { Value("Ubuntu"), Value("debian"), Value("ubuntu"), Value("DEBIAN") },
            { 0, 2, 1, 3 } },
        OrderCase { "accented capitals fold", kSortName, kSortAscending,
            { Value("Émile"), Value("zola"), Value("émile"), Value("Adam") }, { 3, 1, 0, 2 } },
        OrderCase { "Cyrillic folds", kSortName, kSortDescending,
            { Value("арбуз"), Value("ЯБЛОКО"), Value("Борщ"), Value("яблоко") }, { 1, 3, 2, 0 } },
        OrderCase { "a missing name reads as the empty text", kSortName, kSortAscending,
            { Value("a"), Value(), Value::null() }, { 1, 2, 0 } },
        OrderCase { "900 before 1000", kSortSize, kSortAscending,
            { Value::integer(1000), Value::integer(900), Value::integer(10000) }, { 1, 0, 2 } },
        OrderCase { "sizes descending, a missing one as 0", kSortSize, kSortDescending,
            { Value::integer(900), Value(), Value::integer(1000) }, { 2, 0, 1 } },
        OrderCase { "progress fractions", kSortProgress, kSortAscending,
            { Value::real(0.5), Value::real(1), Value::real(0.25), Value::real(0) },
            { 3, 2, 0, 1 } },
        OrderCase { "added dates of different lengths", kSortAddedDate, kSortAscending,
            { Value::integer(1700000000), Value::integer(999999999), Value() }, { 2, 1, 0 } },
        OrderCase { "decimal and integer ratios by value", kSortRatio, kSortAscending,
            { decimal("2.5"), Value::integer(3), decimal("-1"), Value::integer(2), decimal("2.0"),
                decimal("0.75") },
            { 2, 5, 3, 4, 0, 1 } },
        OrderCase { "ratios descending", kSortRatio, kSortDescending,
            { decimal("0.1"), Value::integer(10), decimal("9.99") }, { 1, 2, 0 } }));

} // namespace
