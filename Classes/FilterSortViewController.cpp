/*
 * Lets the user choose a filter and a sort with two pickers that share one place, while a two-row
 * table shows the current choice. The segmented control decides which picker is visible. A filter
 * picked in its own data source comes back as a row number, whereas this class serves the sort
 * picker itself; both paths store the choice, move the picker to match and reload the table.
 * Nothing leaves the sheet until Apply hands both values to the delegate.
 */
#include "FilterSortViewController.h"

#include "FilterPickerDataSource.h"
#include "FilterSortViewControllerDelegate.h"
#include "FormLook.h"
#include "InterfaceClasses.h"
#include "ServerFilter.h"
#include "ServerSort.h"

#include "Foundation/Format.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceOwnerOutlets.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/PickerView.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/TableView.h"
#include "Views/GroupedCellBackgroundView.h"

#include <algorithm>

using namespace UIKit;

namespace {

constexpr const char* kCellIdentifier = "TorrentCellID1";
constexpr int kValueLabelTag = 100;
constexpr double kRowHeight = 50;
constexpr double kSectionViewHeight = 45;
// Used for both columns of the sort picker, which makes them 280 wide together.
constexpr double kSortColumnWidth = 140;
constexpr double kSortRowHeight = 40;
const Point kPickerOrigin { 0, 244 };

Color backgroundPattern()
{
    return Color::colorWithPatternImage(Image::named("alubackgrounddark.png"));
}

// The value's own fields, so that changes to the copy never reach the torrent list's value.
std::shared_ptr<ServerFilter> copyOf(const ServerFilter& filter)
{
    auto copy = std::make_shared<ServerFilter>();
    copy->setFilterType(filter.filterType());
    copy->setFilterLabel(filter.filterLabel());
    copy->setFilterImageName(filter.filterImageName());
    return copy;
}

// Copies field by field, so a field added to the class must be added here as well or the sheet
// loses it.
std::shared_ptr<ServerSort> copyOf(const ServerSort& sort)
{
    auto copy = std::make_shared<ServerSort>();
    copy->setSort(sort.sort());
    copy->setSortDirection(sort.sortDirection());
    copy->setSortLabel(sort.sortLabel());
    copy->setSortDirectionLabel(sort.sortDirectionLabel());
    copy->setSortDescriptorKey(sort.sortDescriptorKey());
    copy->setSortDescriptorAscending(sort.sortDescriptorAscending());
    return copy;
}

// The row of the first element equal to `value`, or -1.
template <class T> int firstEqualRow(const std::vector<std::shared_ptr<T>>& list, const T& value)
{
    // Equality is what isEqual says, not the same pointer, so a copy is found in the list as well
    // as the original. The list must hold no null elements.
    const auto found = std::find_if(list.begin(), list.end(),
        [&value](const std::shared_ptr<T>& element) { return element->isEqual(value); });
    return found == list.end() ? -1 : int(found - list.begin());
}

// Answers null for a row outside the list, so callers can pass a picker's row unchecked: in a list
// of 3, rows -1 and 3 both give null. The sign is tested before the cast to an unsigned type.
template <class T>
std::shared_ptr<T> elementAt(const std::vector<std::shared_ptr<T>>& list, int row)
{
    return row >= 0 && std::size_t(row) < list.size() ? list[std::size_t(row)] : nullptr;
}

} // namespace

// Binds the names used in the interface file to this class. The names are plain strings, so
// renaming one here without the interface file breaks its connection.
void FilterSortViewController::registerInterfaceClass(InterfaceRegistry& registry)
{
    using Sheet = FilterSortViewController;
    const std::string name = "FilterSortViewController";
    registerOwnBarScreenClass<Sheet>(registry, name);
    registry.addOutlet(name, "pickerSegmentedControl", &Sheet::setPickerSegmentedControl);
    registry.addOutlet(name, "currentSettingsTableView", &Sheet::setCurrentSettingsTableView);
    addControlActionOutlet<Sheet, SegmentedControl>(
        registry, name, "togglePickers:", ControlEvent::ValueChanged, &Sheet::togglePickers);
    addActionOutlet(registry, name, "applyFilters:", &Sheet::applyFilters);
    addActionOutlet(registry, name, "cancelFilters:", &Sheet::cancelFilters);
}

FilterSortViewController::FilterSortViewController(Token, std::string nibName)
    : ViewController(std::move(nibName))
{
    // The sheet's own file loads with its view, which may be asked for at once.
    registerInterfaceClasses();
}

std::shared_ptr<FilterSortViewController> FilterSortViewController::createWithFilters(
    std::string nibName, FilterList filters, SortList sortTypes)
{
    auto sheet = std::make_shared<FilterSortViewController>(Token(), std::move(nibName));
    // Reaching the view loads it, so viewDidLoad and the making of the sort picker happen here,
    // before the lists are stored.
    sheet->view()->setBackgroundColor(backgroundPattern());
    sheet->m_filterPickerViewArray = std::move(filters);
    sheet->m_sortPickerViewArray = std::move(sortTypes);
    // Has to wait until the filter list is stored, because the data source builds its rows from
    // that list at once.
    sheet->createFilterPicker();
    return sheet;
}

// The table and the pickers hold plain pointers to this object, or to the data source it owns, and
// may be kept alive by others, so the links are cut before the members go.
FilterSortViewController::~FilterSortViewController()
{
    if (m_currentSettingsTableView) {
        m_currentSettingsTableView->setDataSource(nullptr);
        m_currentSettingsTableView->setDelegate(nullptr);
    }
    detachPickers();
}

// Must run while m_filterPickerDataSource still exists, since the filter picker points to it. A
// picker that was never made is skipped.
void FilterSortViewController::detachPickers()
{
    for (const auto& picker : { m_filterPickerView, m_sortPickerView }) {
        if (picker) {
            picker->setDataSource(nullptr);
            picker->setDelegate(nullptr);
        }
    }
}

void FilterSortViewController::setPickerSegmentedControl(std::shared_ptr<SegmentedControl> control)
{
    m_pickerSegmentedControl = std::move(control);
}

// Connects the table as soon as the outlet is set, so no later step needs to. The table must not
// be null.
void FilterSortViewController::setCurrentSettingsTableView(std::shared_ptr<TableView> tableView)
{
    m_currentSettingsTableView = std::move(tableView);
    m_currentSettingsTableView->setDataSource(this);
    m_currentSettingsTableView->setDelegate(this);
}

void FilterSortViewController::viewDidLoad()
{
    if (m_currentSettingsTableView)
        m_currentSettingsTableView->setBackgroundColor(backgroundPattern());
    // The sort picker starts hidden, which agrees with segment 0, the filter picker, being
    // selected below.
    createSortPicker();
    if (m_pickerSegmentedControl) {
        m_pickerSegmentedControl->setTintColor(Color::darkGrayColor());
        m_pickerSegmentedControl->setSelectedSegmentIndex(0);
    }
    ViewController::viewDidLoad();
}

void FilterSortViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Shows the picker of the selected segment again, because viewWillDisappear hid it; on the
    // first appearance this is also what makes m_currentPicker point to a picker.
    if (m_pickerSegmentedControl)
        togglePickers(*m_pickerSegmentedControl);
}

void FilterSortViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_currentPicker)
        m_currentPicker->setHidden(true);
}

// Order matters here: the pickers are detached while their data source is still there, and
// m_currentPicker is cleared because it is a plain pointer to one of the pickers just released.
void FilterSortViewController::viewDidUnload()
{
    ViewController::viewDidUnload();
    detachPickers();
    m_pickerSegmentedControl.reset();
    m_filterPickerView.reset();
    m_sortPickerView.reset();
    m_currentPicker = nullptr;
    m_filterPickerViewArray.clear();
    m_sortPickerViewArray.clear();
    m_filterPickerDataSource.reset();
}

Rect FilterSortViewController::pickerFrameWithSize(Size size) const
{
    return Rect(kPickerOrigin, size);
}

// Made with an empty frame first, so that the picker can be asked for the size it wants; that size
// is then placed at the fixed origin. Both pickers get the same origin, so only one should be
// visible at a time.
std::shared_ptr<PickerView> FilterSortViewController::createPicker()
{
    auto picker = std::make_shared<PickerView>(Rect());
    picker->setFrame(pickerFrameWithSize(picker->sizeThatFits(Size())));
    picker->setAutoresizingMask(View::FlexibleWidth);
    picker->setShowsSelectionIndicator(true);
    view()->addSubview(picker);
    return picker;
}

void FilterSortViewController::createFilterPicker()
{
    m_filterPickerView = createPicker();
    m_filterPickerDataSource = std::make_unique<FilterPickerDataSource>(m_filterPickerViewArray);
    m_filterPickerDataSource->setDelegate(this);
    // The picker is given plain pointers, so m_filterPickerDataSource has to stay alive until
    // detachPickers has run.
    m_filterPickerView->setDataSource(m_filterPickerDataSource.get());
    m_filterPickerView->setDelegate(m_filterPickerDataSource.get());
}

// Here the sheet itself is data source and delegate, so the picker callbacks further down describe
// the sort picker.
void FilterSortViewController::createSortPicker()
{
    m_sortPickerView = createPicker();
    m_sortPickerView->setDelegate(this);
    m_sortPickerView->setDataSource(this);
    m_sortPickerView->setHidden(true);
}

// Hiding comes before showing: when the picker asked for is already the current one, the reverse
// order would leave it hidden.
void FilterSortViewController::showPicker(PickerView* picker)
{
    if (m_currentPicker)
        m_currentPicker->setHidden(true);
    picker->setHidden(false);
    m_currentPicker = picker;
}

void FilterSortViewController::togglePickers(SegmentedControl& sender)
{
    PickerView* picker = nullptr;
    if (sender.selectedSegmentIndex() == 0)
        picker = m_filterPickerView.get();
    else if (sender.selectedSegmentIndex() == 1)
        picker = m_sortPickerView.get();
    // Any index other than 0 and 1, or a picker not yet made, leaves the visible picker as it is.
    if (picker)
        showPicker(picker);
}

// Works on a copy because chooseFilter may change the type of the filter it is given.
void FilterSortViewController::setSelectedFilter(const ServerFilter& filter)
{
    chooseFilter(copyOf(filter));
}

// Stores the filter and moves the picker to its row. A filter that is not among those offered
// becomes kFilterAllGrouped first, and since that changes what it equals, the row is looked up
// again.
void FilterSortViewController::chooseFilter(std::shared_ptr<ServerFilter> filter)
{
    m_selectedFilter = std::move(filter);
    if (firstEqualRow(m_filterPickerViewArray, *m_selectedFilter) < 0)
        m_selectedFilter->setFilterType(kFilterAllGrouped);
    const int row = firstEqualRow(m_filterPickerViewArray, *m_selectedFilter);
    if (m_filterPickerView)
        m_filterPickerView->selectRow(row, 0, false);
}

void FilterSortViewController::setSelectedSort(const ServerSort& sort)
{
    chooseSort(copyOf(sort));
}

void FilterSortViewController::chooseSort(std::shared_ptr<ServerSort> sort)
{
    m_selectedSort = std::move(sort);
    // Without a picker the sort is still stored, so the table and Apply can use it.
    if (!m_sortPickerView)
        return;
    m_sortPickerView->selectRow(firstEqualRow(m_sortPickerViewArray, *m_selectedSort), 0, false);
    // Column 1 holds the direction, row 0 ascending and row 1 descending; titleForRow and
    // didSelectRow depend on the same order.
    m_sortPickerView->selectRow(
        m_selectedSort->sortDirection() == kSortAscending ? 0 : 1, 1, false);
}

// A row outside the list keeps the former filter. The table is reloaded in either case, so its
// first row shows the stored label.
void FilterSortViewController::didPickFilterInRow(int row)
{
    if (auto filter = elementAt(m_filterPickerViewArray, row))
        chooseFilter(std::move(filter));
    if (m_currentSettingsTableView)
        m_currentSettingsTableView->reloadData();
}

// Reads the filter picker's row once more, so the filter applied is the one it stands on even if
// didPickFilterInRow has not run for it. The sort comes from m_selectedSort, which didSelectRow
// keeps up to date.
void FilterSortViewController::applyFilters()
{
    if (m_filterPickerView) {
        const int row = m_filterPickerView->selectedRowInComponent(0);
        if (auto filter = elementAt(m_filterPickerViewArray, row))
            chooseFilter(std::move(filter));
    }
    if (m_delegate)
        m_delegate->filterDidClickApply(m_selectedFilter, m_selectedSort);
}

void FilterSortViewController::cancelFilters()
{
    if (m_delegate)
        m_delegate->filterDidClickCancel();
}

int FilterSortViewController::numberOfComponentsInPickerView(PickerView&)
{
    return 2;
}

int FilterSortViewController::numberOfRowsInComponent(PickerView&, int component)
{
    // Column 0 has one row per sort offered and column 1 the two directions.
    return component == 0 ? int(m_sortPickerViewArray.size()) : 2;
}

std::optional<std::string> FilterSortViewController::titleForRow(
    PickerView& pickerView, int row, int component)
{
    if (&pickerView != m_sortPickerView.get())
        return std::string();
    if (component == 0) {
        const auto sort = elementAt(m_sortPickerViewArray, row);
        return sort ? sort->sortLabel() : std::string();
    }
    return std::string(row == 0 ? "Ascending" : "Descending");
}

std::optional<double> FilterSortViewController::widthForComponent(PickerView&, int)
{
    return kSortColumnWidth;
}

std::optional<double> FilterSortViewController::rowHeightForComponent(PickerView&, int)
{
    return kSortRowHeight;
}

// A new sort takes over the direction in use. With descending chosen, picking row 2 of column 0
// sets descending on that sort, and chooseSort then puts column 0 on row 2 and column 1 on row 1.
// The direction must be set before chooseSort, which reads it to place column 1; with no earlier
// sort it is ascending.
void FilterSortViewController::didSelectRow(PickerView&, int row, int component)
{
    if (component == 0) {
        if (auto sort = elementAt(m_sortPickerViewArray, row)) {
            sort->setSortDirection(
                m_selectedSort ? m_selectedSort->sortDirection() : kSortAscending);
            chooseSort(std::move(sort));
        }
    } else if (m_selectedSort) {
        // The picker already stands on this row, so only the stored sort needs changing. Without a
        // chosen sort there is nothing to give a direction to.
        m_selectedSort->setSortDirection(row == 0 ? kSortAscending : kSortDescending);
    }
    if (m_currentSettingsTableView)
        m_currentSettingsTableView->reloadData();
}

int FilterSortViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int FilterSortViewController::numberOfRowsInSection(TableView&, int)
{
    return 2;
}

std::optional<double> FilterSortViewController::heightForRowAtIndexPath(
    TableView&, const IndexPath&)
{
    return kRowHeight;
}

std::optional<double> FilterSortViewController::heightForHeaderInSection(TableView&, int)
{
    return kSectionViewHeight;
}

std::shared_ptr<View> FilterSortViewController::viewForHeaderInSection(TableView& tableView, int)
{
    const double width = tableView.bounds().width();
    // The label is inset by its x of 19 and is 30 narrower than the table: at a width of 320 it is
    // 290 wide and ends at 309.
    return formSectionView(width, "Current settings", Rect(19, 18, width - 30, 20), 1);
}

// Builds what all rows have in common, the look and an empty value label, and leaves the texts and
// the background's position to cellForRowAtIndexPath.
std::shared_ptr<TableViewCell> FilterSortViewController::getCellContentView(
    const std::string& identifier) const
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    cell->setBackgroundView(std::make_shared<Views::GroupedCellBackgroundView>(Rect()));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    Label* label = cell->textLabel();
    label->setBackgroundColor(Color::clearColor());
    label->setFont(Font::fontWithName("Helvetica", 14));
    label->setTextColor(Color::whiteColor());

    auto value = std::make_shared<Label>(Rect(100, 11, 180, 25));
    // The tag is how cellForRowAtIndexPath finds this label again in a reused cell.
    value->setTag(kValueLabelTag);
    value->setTextAlignment(TextAlignment::Right);
    value->setFont(Font::fontWithName("Helvetica", 14));
    // The sort row joins two labels into one text, which is shrunk when it does not fit the width
    // of 180.
    value->setAdjustsFontSizeToFitWidth(true);
    value->setTextColor(formValueColor());
    value->setBackgroundColor(Color::clearColor());
    cell->contentView()->addSubview(std::move(value));
    return cell;
}

std::shared_ptr<TableViewCell> FilterSortViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = getCellContentView(kCellIdentifier);
    std::string label;
    std::string value;
    if (indexPath.section() == 0 && indexPath.row() == 0) {
        label = "Filter";
        value = m_selectedFilter ? m_selectedFilter->filterLabel() : std::string();
    } else if (indexPath.section() == 0 && indexPath.row() == 1) {
        label = "Sort";
        value = m_selectedSort ? Foundation::format(
                    "%@ - %@", m_selectedSort->sortLabel(), m_selectedSort->sortDirectionLabel())
                               : std::string();
    }
    // Both texts are set on every call, even when empty, because a reused cell still carries those
    // of its former row.
    cell->textLabel()->setText(label);
    if (const auto valueLabel
        = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(kValueLabelTag)))
        valueLabel->setText(value);
    // The group has exactly two rows, so row 0 gets the top shape and the other the bottom one.
    // This too is set each time, since a reused cell may have served the other row.
    if (auto* background = dynamic_cast<Views::GroupedCellBackgroundView*>(cell->backgroundView()))
        background->setPosition(indexPath.row() == 0 ? Views::GroupedCellBackgroundView::Top
                                                     : Views::GroupedCellBackgroundView::Bottom);
    return cell;
}
