/*
 * Pins down how a filter's type number drives its label and image name, and how filters compare.
 * Setting a known type replaces both texts, an unknown one changes just the number, and equality
 * looks at the type alone.
 */
#include "ServerFilter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<ServerFilter> filterOfType(int type)
{
    auto filter = std::make_shared<ServerFilter>();
    filter->setFilterType(type);
    return filter;
}

TEST(ServerFilter, EachTypeHasItsLabelAndImage)
{
    const struct {
        int type;
        const char* label;
        const char* imageName;
    } cases[] = {
        { kFilterAll, "All", "AllToolbar.png" },
        { kFilterAllGrouped, "All - Grouped", "AllToolbar.png" },
        { kFilterDownloading, "Downloading", "DLtoolbar.png" },
        { kFilterSeeding, "Seeding", "ULtoolbar.png" },
        { kFilterPaused, "Paused", "PauseToolbar.png" },
        { kFilterActive, "Active", "ActiveToolbar.png" },
    };
    for (const auto& entry : cases) {
        const auto filter = filterOfType(entry.type);
        EXPECT_EQ(filter->filterType(), entry.type);
        EXPECT_EQ(filter->filterLabel(), entry.label) << entry.type;
        EXPECT_EQ(filter->filterImageName(), entry.imageName) << entry.type;
    }
}

TEST(ServerFilter, APlainValueIsNotYetAll)
{
    // The number is 0 before any type is set, yet the texts are empty: they are filled by
    // setFilterType(), not by construction.
    const ServerFilter filter;
    EXPECT_EQ(filter.filterType(), 0);
    EXPECT_EQ(filter.filterLabel(), "");
    EXPECT_EQ(filter.filterImageName(), "");
}

TEST(ServerFilter, AnUnknownTypeKeepsTheTextsItHad)
{
    // Starting from Seeding gives the filter texts to keep, so the type and the texts disagree
    // afterwards.
    for (const int unknown : { 7, -1, 6 }) {
        const auto filter = filterOfType(kFilterSeeding);
        filter->setFilterType(unknown);
        EXPECT_EQ(filter->filterType(), unknown);
        EXPECT_EQ(filter->filterLabel(), "Seeding") << unknown;
        EXPECT_EQ(filter->filterImageName(), "ULtoolbar.png") << unknown;
    }
}

TEST(ServerFilter, ValuesAreEqualByTypeAlone)
{
    const auto first = filterOfType(kFilterAllGrouped);
    const auto second = filterOfType(kFilterAllGrouped);
    // Both texts now differ from the first filter's, which leaves the type as the only common
    // ground.
    second->setFilterLabel("Something else");
    second->setFilterImageName("Other.png");
    EXPECT_TRUE(first->isEqual(*second));
    EXPECT_TRUE(second->isEqual(*first));
    EXPECT_FALSE(first->isEqual(*filterOfType(kFilterAll))) << "same image, other type";
    // An unset filter with empty texts equals the All filter because its type already has that
    // number.
    EXPECT_TRUE(ServerFilter().isEqual(*filterOfType(kFilterAll)));
}

} // namespace
