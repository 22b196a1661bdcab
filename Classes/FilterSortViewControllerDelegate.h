#pragma once

#include <memory>

class ServerFilter;
class ServerSort;

// The presenter of the filter and sort sheet (the torrent list); it dismisses the sheet in both
// calls.
class FilterSortViewControllerDelegate {
public:
    virtual ~FilterSortViewControllerDelegate() = default;
    // The offered filter of the picker's row and the sort chosen: to become the current ones.
    virtual void filterDidClickApply(
        std::shared_ptr<ServerFilter> filter, std::shared_ptr<ServerSort> sort)
        = 0;
    virtual void filterDidClickCancel() = 0;
};
