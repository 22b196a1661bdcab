#include "Foundation/CaseFolding.h"
#include "Foundation/SortDescriptor.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// The folding, which takes ASCII eight bytes at a time and tables the two-byte scripts, against
// Qt's own folding of every character below U+10000 and a few beyond, each placed at every offset
// of an ASCII text with capitals and the bytes just outside 'A' to 'Z' around it.
TEST(CaseFolding, FoldsLikeQtWhereverACharacterStandsInTheText)
{
    const auto reference = [](const std::string& text) {
        return QString::fromUtf8(text).toCaseFolded().toStdString();
    };
    const std::string ascii = "@AZ[`az{Hello, WORLD 0123456789 Mixed-Case_Name";
    for (std::size_t at = 0; at <= 24; ++at) {
        const std::string head = ascii.substr(0, at);
        EXPECT_EQ(Foundation::foldedCase(head), reference(head)) << head;
        std::vector<char32_t> points;
        for (char32_t point = 0x80; point < 0x10000; point += at == 0 ? 1 : 97) {
            if (point < 0xD800 || point > 0xDFFF)
                points.push_back(point);
        }
        points.insert(points.end(), { 0x10400, 0x1E900, 0x1F600 });
        for (const char32_t point : points) {
            const std::string text
                = head + QString::fromUcs4(&point, 1).toStdString() + ascii.substr(at);
            ASSERT_EQ(Foundation::foldedCase(text), reference(text)) << text;
        }
    }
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

// Values of every kind a column may meet, many of them equal or nearly so: numbers of each kind
// that differ only past a double's precision, zeros of both signs, not-a-number, missing values,
// and texts sharing long beginnings, differing in case, beyond ASCII or with a NUL byte.
Value randomValue(std::mt19937& random, bool texts)
{
    static const char* const words[] = { "Debian.Live", "debian.live", "DEBIAN.LIVE.", "Émile",
        "émile", "Яблоко", "яблоко", "ΣΟΦΙΑ", "σοφια", "straße", "STRASSE", "a\xFF", "", "zeta" };
    static const char* const decimals[] = { "0.1", "0.10000000000000000001",
        "0.09999999999999999999", "2.5", "-1.0005", "12345678901234567890.5", "1e-40", "-0" };
    switch (random() % (texts ? 3 : 8)) {
    case 0: {
        std::string text = words[random() % std::size(words)];
        text += std::string(random() % 3, char('a' + random() % 2));
        if (random() % 20 == 0)
            text += std::string(1, '\0') + "x";
        return Value(text);
    }
    case 1:
        return random() % 2 ? Value() : Value::null();
    case 2:
        return Value::integer(std::int64_t(random() % 7) - 3);
    case 3:
        return decimal(decimals[random() % std::size(decimals)]);
    case 4: {
        // No real near a decimal that differs from it past a double's precision: the values'
        // comparison finds both equal to the real and yet different from each other.
        const double reals[] = { -0.0, 0.0, 2.5, std::nan(""), -1e300, 0.25 };
        return Value::real(reals[random() % std::size(reals)]);
    }
    case 5:
        return Value::boolean(random() % 2);
    case 6:
        return Value::integer(std::int64_t(random()) * 4096);
    default:
        return Value::integer(
            std::numeric_limits<std::int64_t>::max() - std::int64_t(random() % 3));
    }
}

struct Row {
    std::vector<Value> columns;
    int index;
    Value valueForKey(std::string_view key) const { return columns.at(std::size_t(key[0] - 'a')); }
};

// The prepared keys, prefixes and the already-sorted shortcut must give exactly the order of a
// stable sort by the pair comparison, for numbers, mixed kinds and folded texts alike.
TEST(SortDescriptor, OrdersExactlyAsAStableSortByThePairComparison)
{
    using Comparison = SortDescriptor::Comparison;
    std::mt19937 random(11);
    for (int trial = 0; trial < 60; ++trial) {
        const bool numbersOnly = trial % 3 == 0;
        std::vector<std::shared_ptr<Row>> rows;
        for (int i = 0; i < 400; ++i) {
            auto row = std::make_shared<Row>(Row { {}, i });
            for (int c = 0; c < 2; ++c) {
                Value value = randomValue(random, false);
                while (numbersOnly && !value.isNumber() && !value.isAbsent())
                    value = randomValue(random, false);
                row->columns.push_back(
                    c == 0 && trial % 3 == 1 ? randomValue(random, true) : value);
            }
            rows.push_back(std::move(row));
        }
        if (trial % 5 == 4)
            rows.push_back(nullptr);
        std::vector<SortDescriptor> descriptors {
            SortDescriptor("a", trial % 2 == 0,
                trial % 3 == 1 ? Comparison::CaseInsensitiveCompare : Comparison::Compare),
            SortDescriptor("b", trial % 4 < 2),
        };
        if (trial % 7 == 0)
            descriptors.pop_back();
        auto expected = rows;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& x, const auto& y) {
            for (const SortDescriptor& descriptor : descriptors) {
                const std::size_t column = std::size_t(descriptor.key()[0] - 'a');
                const int order = descriptor.compareValues(
                    x ? x->columns[column] : Value(), y ? y->columns[column] : Value());
                if (order != 0)
                    return order < 0;
            }
            return false;
        });
        auto sorted = rows;
        Foundation::sortUsingDescriptors(sorted, descriptors);
        const auto indices = [](const std::vector<std::shared_ptr<Row>>& list) {
            std::vector<int> result;
            for (const auto& row : list)
                result.push_back(row ? row->index : -1);
            return result;
        };
        ASSERT_EQ(indices(sorted), indices(expected)) << "trial " << trial;
        Foundation::sortUsingDescriptors(sorted, descriptors);
        ASSERT_EQ(indices(sorted), indices(expected))
            << "sorting again changes nothing, trial " << trial;
    }
}

} // namespace
