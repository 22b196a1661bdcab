#include "Foundation/CaseFolding.h"
#include "Foundation/SortDescriptor.h"

#include <gtest/gtest.h>

#include <random>

using Foundation::Decimal;
using Foundation::SortDescriptor;
using Foundation::Value;

namespace {

TEST(CaseFolding, FoldsEachCharacterAloneWithoutLocaleRules)
{
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        { "apple", "Banana", -1 },
        { "ABC", "abc", 0 },
        { "Émile", "émile", 0 },
        { "ÉMILE", "zoe", 1 }, // é (U+00E9) comes after every ASCII letter
        { "ДОМ", "дом", 0 },
        { "арбуз", "Борщ", -1 },
        { "ΣΟΦΙΑ", "σοφια", 0 },
        { "ς", "σ", 0 }, // final sigma folds to sigma
        { "\u212A", "k", 0 }, // Kelvin sign
        { "straße", "STRASSE", 1 }, // simple folding keeps ß one character
        { "İ", "i", 1 }, // no Turkish rule: dotted capital I is not folded to i
        { "a\xFF", "a\xEF\xBF\xBD", 1 }, // a stray byte is kept, not replaced by U+FFFD
        { "", "a", -1 },
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Foundation::caseInsensitiveCompare(entry.a, entry.b), entry.order)
            << entry.a << " / " << entry.b;
        EXPECT_EQ(Foundation::caseInsensitiveCompare(entry.b, entry.a), -entry.order)
            << entry.b << " / " << entry.a;
    }
    EXPECT_EQ(Foundation::foldedCase("Ünïcode ÀÉ Ω"), "ünïcode àé ω");
    EXPECT_EQ(Foundation::foldedCase("Torrent-2024 [HD]"), "torrent-2024 [hd]");
    EXPECT_EQ(Foundation::foldedCase("\xC3"), "\xC3") << "a sequence cut short is kept";
}

Value decimal(std::string_view text)
{
    return Value::decimal(*Decimal::fromText(text));
}

TEST(SortDescriptor, ComparesNumbersByValueWhateverTheirKindAndMissingOnesAsZero)
{
    const SortDescriptor ascending("totalSize", true);
    const SortDescriptor descending("totalSize", false);
    const struct {
        Value a;
        Value b;
        int order;
    } cases[] = {
        { Value::integer(900), Value::integer(1000), -1 },
        { decimal("2.5"), Value::integer(2), 1 },
        { decimal("2.0"), Value::integer(2), 0 },
        { Value::real(0.25), decimal("0.5"), -1 },
        { Value(), Value::integer(0), 0 },
        { Value::null(), Value::integer(-1), 1 },
        { Value(), decimal("0.001"), -1 },
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(ascending.compareValues(entry.a, entry.b), entry.order)
            << entry.a.text() << " / " << entry.b.text();
        EXPECT_EQ(descending.compareValues(entry.a, entry.b), -entry.order)
            << entry.a.text() << " / " << entry.b.text();
    }
}

struct Item {
    Value name;
    int index;
    Value valueForKey(std::string_view key) const
    {
        return key == "name" ? name : Value::integer(index);
    }
};

// A shuffled list with many names that differ only in case: a stable sort keeps the original
// order among them, and the order agrees with the one-pair comparison.
TEST(SortDescriptor, SortsALongListStablyAndAsThePairComparisonDoes)
{
    const char* stems[] = { "alpha", "Alpha", "ALPHA", "émile", "Émile", "Zeta", "zeta", "Яблоко",
        "яблоко", "beta", "" };
    std::mt19937 random(7);
    std::vector<std::shared_ptr<Item>> items;
    for (int i = 0; i < 3000; ++i) {
        const char* stem = stems[random() % std::size(stems)];
        items.push_back(std::make_shared<Item>(
            Item { Value(std::string(stem) + char('a' + random() % 3)), i }));
    }
    items.push_back(std::make_shared<Item>(Item { Value(), 3000 }));
    for (const bool ascending : { true, false }) {
        auto sorted = items;
        const std::vector<SortDescriptor> descriptors { SortDescriptor(
            "name", ascending, SortDescriptor::Comparison::CaseInsensitiveCompare) };
        Foundation::sortUsingDescriptors(sorted, descriptors);
        ASSERT_EQ(sorted.size(), items.size());
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const int order = descriptors[0].compareValues(sorted[i - 1]->name, sorted[i]->name);
            ASSERT_LE(order, 0) << sorted[i - 1]->name.text() << " before "
                                << sorted[i]->name.text();
            if (order == 0) {
                ASSERT_LT(sorted[i - 1]->index, sorted[i]->index) << "equal names keep their order";
            }
        }
    }
}

TEST(SortDescriptor, ALaterDescriptorOrdersWhatTheFirstFindsEqual)
{
    std::vector<std::shared_ptr<Item>> items;
    for (const char* name : { "b", "A", "a", "B" })
        items.push_back(std::make_shared<Item>(Item { Value(name), int(items.size()) }));
    const std::vector<SortDescriptor> descriptors {
        SortDescriptor("name", true, SortDescriptor::Comparison::CaseInsensitiveCompare),
        SortDescriptor("index", false)
    };
    Foundation::sortUsingDescriptors(items, descriptors);
    std::vector<int> order;
    for (const auto& item : items)
        order.push_back(item->index);
    EXPECT_EQ(order, (std::vector<int> { 2, 1, 3, 0 }));
}

} // namespace
