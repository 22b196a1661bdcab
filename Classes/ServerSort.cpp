/*
 * Turns a sort number and a direction number into the stored label, key and flag, from which
 * sortDescriptors builds a descriptor on demand.
 */
#include "ServerSort.h"

#include <array>

namespace {

struct SortText {
    const char* label;
    const char* key;
};

// Indexed by the kSort constants, so the order must match them: sort 2 gives "Progress" and
// "percentDoneF".
constexpr std::array<SortText, 5> kSortTexts { {
    { "Name", "name" },
    { "Size", "totalSize" },
    { "Progress", "percentDoneF" },
    { "Added date", "addedDate" },
    { "Ratio", "uploadRatio" },
} };

// Guards the table lookups: -1 and 5 are both refused. The size is cast to int so that a negative
// sort is compared as a signed number.
bool isKnownSort(int sort)
{
    return sort >= 0 && sort < int(kSortTexts.size());
}

} // namespace

std::string ServerSort::sortLabelText(int sort)
{
    return isKnownSort(sort) ? kSortTexts[sort].label : "";
}

void ServerSort::setSort(int sort)
{
    m_sort = sort;
    setSortLabel(sortLabelText(sort));
    if (isKnownSort(sort))
        setSortDescriptorKey(kSortTexts[sort].key);
}

void ServerSort::setSortDirection(int sortDirection)
{
    m_sortDirection = sortDirection;
    if (sortDirection == kSortAscending) {
        setSortDirectionLabel("Ascending");
        setSortDescriptorAscending(true);
    } else if (sortDirection == kSortDescending) {
        setSortDirectionLabel("Descending");
        setSortDescriptorAscending(false);
    }
}

std::vector<Foundation::SortDescriptor> ServerSort::sortDescriptors() const
{
    using Comparison = Foundation::SortDescriptor::Comparison;
    const Comparison comparison
        = m_sortDescriptorKey == "name" ? Comparison::CaseInsensitiveCompare : Comparison::Compare;
    return { Foundation::SortDescriptor(
        m_sortDescriptorKey, m_sortDescriptorAscending, comparison) };
}
