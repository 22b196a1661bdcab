/*
 * Presents the filter and sort sheet with sample choices and saves it twice, before and after
 * simulated picks. The picks call the sheet's picker and segment handling directly, so no mouse
 * events are needed. The sheet is dismissed at the end.
 */
#include "FilterSortScreenshots.h"

#include "FilterSortViewController.h"
#include "ServerFilter.h"
#include "ServerSort.h"

#include "UIKit/PickerView.h"
#include "UIKit/SegmentedControl.h"

#include <memory>

bool saveFilterSortScreens(UIKit::ViewController& presenter, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save)
{
    FilterSortViewController::FilterList filters;
    for (const int type : { kFilterAllGrouped, kFilterAll, kFilterDownloading, kFilterSeeding,
             kFilterPaused, kFilterActive }) {
        filters.push_back(std::make_shared<ServerFilter>());
        filters.back()->setFilterType(type);
    }
    FilterSortViewController::SortList sorts;
    // The order matters: the picks below choose row 2 of the first column, which is kSortSize here
    // (name 0, progress 1, size 2).
    for (const int number : { kSortName, kSortProgress, kSortSize, kSortAddedDate, kSortRatio }) {
        sorts.push_back(std::make_shared<ServerSort>());
        sorts.back()->setSort(number);
        sorts.back()->setSortDirection(kSortAscending);
    }
    ServerFilter current;
    current.setFilterType(kFilterSeeding);
    ServerSort currentSort;
    // Starting from name and ascending means that the later picks change both the column and the
    // direction.
    currentSort.setSort(kSortName);
    currentSort.setSortDirection(kSortAscending);

    const auto sheet
        = FilterSortViewController::createWithFilters("FilterSortView", filters, sorts);
    sheet->setSelectedFilter(current);
    sheet->setSelectedSort(currentSort);
    presenter.presentModalViewController(sheet, false);
    settle();
    bool saved = save("filter-sort-filters");

    // What a user's picks do: the sort column on "Size", the direction on "Descending".
    sheet->didSelectRow(*sheet->sortPickerView(), 2, 0);
    // Moving the wheel and reporting the pick are separate calls: this one turns column 1 to row
    // 1, and the next tells the sheet.
    sheet->sortPickerView()->selectRow(1, 1, false);
    sheet->didSelectRow(*sheet->sortPickerView(), 1, 1);
    sheet->pickerSegmentedControl()->setSelectedSegmentIndex(1);
    // Sends the event a tap would cause, so the sheet reacts to the segment index set just before.
    sheet->pickerSegmentedControl()->sendActionsForControlEvents(UIKit::ControlEvent::ValueChanged);
    settle();
    saved = save("filter-sort-sorts") && saved;
    presenter.dismissModalViewController(false);
    settle();
    return saved;
}
