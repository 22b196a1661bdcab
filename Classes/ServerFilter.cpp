/*
 * Turns a filter type into its label and toolbar image by using the type as an index into one
 * table, so the table's rows must stay in the order of the kFilter constants.
 */
#include "ServerFilter.h"

#include <array>

namespace {

struct FilterText {
    const char* label;
    const char* imageName;
};

constexpr std::array<FilterText, 6> kFilterTexts { {
    { "All", "AllToolbar.png" },
    { "All - Grouped", "AllToolbar.png" },
    { "Downloading", "DLtoolbar.png" },
    { "Seeding", "ULtoolbar.png" },
    { "Paused", "PauseToolbar.png" },
    { "Active", "ActiveToolbar.png" },
} };

} // namespace

void ServerFilter::setFilterType(int filterType)
{
    const std::lock_guard guard(m_lock);
    m_filterType = filterType;
    // Negative types and those from 6 up have no row.
    if (filterType < 0 || filterType >= int(kFilterTexts.size()))
        return;
    setFilterLabel(kFilterTexts[filterType].label);
    setFilterImageName(kFilterTexts[filterType].imageName);
}
