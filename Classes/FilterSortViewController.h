#pragma once

#include "FilterPickerDataSourceDelegate.h"

#include "UIKit/Geometry.h"
#include "UIKit/PickerViewDataSource.h"
#include "UIKit/PickerViewDelegate.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"
#include "UIKit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {
class InterfaceRegistry;
}

namespace UIKit {
class PickerView;
class SegmentedControl;
class TableView;
}

class FilterPickerDataSource;
class FilterSortViewControllerDelegate;
class ServerFilter;
class ServerSort;

// The modal filter and sort sheet over the torrent list: a "Current settings" table, a segmented
// control switching between a filter picker and a sort picker (sort and direction), Apply and
// Cancel. The selection starts as copies of the values handed in, so only Apply changes what the
// torrent list shows; picks select the offered values themselves.
class FilterSortViewController final : public UIKit::ViewController,
                                       public UIKit::PickerViewDataSource,
                                       public UIKit::PickerViewDelegate,
                                       public FilterPickerDataSourceDelegate,
                                       public UIKit::TableViewDataSource,
                                       public UIKit::TableViewDelegate {
    struct Token {
        explicit Token() = default;
    };

public:
    using FilterList = std::vector<std::shared_ptr<ServerFilter>>;
    using SortList = std::vector<std::shared_ptr<ServerSort>>;

    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);
    // Loads the view of the interface file `nibName` at once. The sheet expects the filters to
    // offer type 1 and the sorts to offer the sort it will be handed.
    static std::shared_ptr<FilterSortViewController> createWithFilters(
        std::string nibName, FilterList filters, SortList sortTypes);

    FilterSortViewController(Token, std::string nibName);
    ~FilterSortViewController() override;

    FilterSortViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(FilterSortViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<UIKit::SegmentedControl>& pickerSegmentedControl() const
    {
        return m_pickerSegmentedControl;
    }
    void setPickerSegmentedControl(std::shared_ptr<UIKit::SegmentedControl> control);
    const std::shared_ptr<UIKit::TableView>& currentSettingsTableView() const
    {
        return m_currentSettingsTableView;
    }
    void setCurrentSettingsTableView(std::shared_ptr<UIKit::TableView> tableView);
    const std::shared_ptr<UIKit::PickerView>& filterPickerView() const
    {
        return m_filterPickerView;
    }
    FilterPickerDataSource* filterPickerDataSource() const
    {
        return m_filterPickerDataSource.get();
    }
    const std::shared_ptr<UIKit::PickerView>& sortPickerView() const { return m_sortPickerView; }
    // The picker shown; none before the sheet first appears.
    UIKit::PickerView* currentPicker() const { return m_currentPicker; }
    const FilterList& filterPickerViewArray() const { return m_filterPickerViewArray; }
    const SortList& sortPickerViewArray() const { return m_sortPickerViewArray; }

    const std::shared_ptr<ServerFilter>& selectedFilter() const { return m_selectedFilter; }
    // The selection becomes a copy of `filter`; one that is not offered falls back to type 1.
    void setSelectedFilter(const ServerFilter& filter);
    const std::shared_ptr<ServerSort>& selectedSort() const { return m_selectedSort; }
    // The selection becomes a copy of `sort`.
    void setSelectedSort(const ServerSort& sort);

    // Actions of the interface file.
    void togglePickers(UIKit::SegmentedControl& sender);
    void applyFilters();
    void cancelFilters();

    // Where both pickers stand: at (0, 244) with `size`.
    UIKit::Rect pickerFrameWithSize(UIKit::Size size) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // The sort picker.
    int numberOfComponentsInPickerView(UIKit::PickerView& pickerView) override;
    int numberOfRowsInComponent(UIKit::PickerView& pickerView, int component) override;
    std::optional<std::string> titleForRow(
        UIKit::PickerView& pickerView, int row, int component) override;
    std::optional<double> widthForComponent(UIKit::PickerView& pickerView, int component) override;
    std::optional<double> rowHeightForComponent(
        UIKit::PickerView& pickerView, int component) override;
    void didSelectRow(UIKit::PickerView& pickerView, int row, int component) override;

    void didPickFilterInRow(int row) override;

    // The "Current settings" table.
    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::View> viewForHeaderInSection(
        UIKit::TableView& tableView, int section) override;

private:
    std::shared_ptr<UIKit::PickerView> createPicker();
    void createFilterPicker();
    void createSortPicker();
    void showPicker(UIKit::PickerView* picker);
    std::shared_ptr<UIKit::TableViewCell> getCellContentView(const std::string& identifier) const;
    // The selection algorithms, on a value the sheet holds itself (a copy or an offered value).
    void chooseFilter(std::shared_ptr<ServerFilter> filter);
    void chooseSort(std::shared_ptr<ServerSort> sort);
    void detachPickers();

    FilterSortViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<UIKit::SegmentedControl> m_pickerSegmentedControl;
    std::shared_ptr<UIKit::TableView> m_currentSettingsTableView;
    std::shared_ptr<UIKit::PickerView> m_filterPickerView;
    std::unique_ptr<FilterPickerDataSource> m_filterPickerDataSource;
    std::shared_ptr<UIKit::PickerView> m_sortPickerView;
    UIKit::PickerView* m_currentPicker = nullptr;
    FilterList m_filterPickerViewArray;
    SortList m_sortPickerViewArray;
    std::shared_ptr<ServerFilter> m_selectedFilter;
    std::shared_ptr<ServerSort> m_selectedSort;
};
