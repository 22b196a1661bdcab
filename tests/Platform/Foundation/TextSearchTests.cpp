/*
 * Runs pairs of texts through containsIgnoringCase. Case is ignored beyond ASCII too, as in
 * Cyrillic and Greek, yet an accent still counts: "é" is not in "Cafe". An empty searched text is
 * found nowhere, unlike with std::string::find.
 */
#include "Foundation/TextSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(TextSearch, FindsTextWithoutRegardToCaseInAnyScript)
{
    const struct {
        const char* text;
        const char* searched;
        bool found;
    } cases[] = {
        { "Ubuntu Desktop", "ubu", true },
        { "ubuntu", "UBUNTU", true },
        { "debian netinst", "NetInst", true },
        { "debian", "debians", false },
        { "debian", "", false },
        { "", "a", false },
        { "Образ диска", "ОБРАЗ", true },
        { "Ελληνικά", "ΕΛΛ", true },
        { "東京の夜", "の夜", true },
        { "Café", "CAFÉ", true },
        { "Cafe", "é", false },
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(
            Foundation::TextSearch::containsIgnoringCase(entry.text, entry.searched), entry.found)
            << '"' << entry.searched << "\" in \"" << entry.text << '"';
    }
}

} // namespace
