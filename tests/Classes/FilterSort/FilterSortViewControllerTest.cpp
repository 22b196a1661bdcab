/*
 * Drives the filter and sort sheet as a user would, with mouse clicks on segments and picker rows,
 * and checks what it shows and reports. The fixture's open() builds the offered lists, hands over
 * the current selection and presents the sheet; the tap helpers then act on it. Apply and Cancel
 * end in RecordingFilterDelegate, which records the call and then dismisses the sheet through its
 * presenter. Several checks compare shared pointers by identity, to tell an object of the offered
 * lists from one that the sheet made for itself.
 */
#include "FilterSortViewController.h"
#include "CustomView.h"
#include "FilterPickerDataSource.h"
#include "FilterSortViewControllerDelegate.h"
#include "ServerFilter.h"
#include "ServerSort.h"

#include "MouseDriver.h"

#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Label.h"
#include "UIKit/PickerView.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"
#include "Views/GroupedCellBackgroundView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UIKit::IndexPath;
using UIKit::PickerView;

// One Apply call. The pointers show which objects came back, while the numbers are copied at the
// moment of the call and so do not change if the objects are altered later.
struct Applied {
    std::shared_ptr<ServerFilter> filter;
    std::shared_ptr<ServerSort> sort;
    int filterType;
    int sortNumber;
    int sortDirection;
};

// Stands for the torrent list: it dismisses the sheet in both calls, as the list does.
class RecordingFilterDelegate final : public FilterSortViewControllerDelegate {
public:
    void filterDidClickApply(
        std::shared_ptr<ServerFilter> filter, std::shared_ptr<ServerSort> sort) override
    {
        // A null filter or sort is recorded as -1 and not followed, so it shows up in a comparison
        // instead of a crash.
        applies.push_back({ filter, sort, filter ? filter->filterType() : -1,
            sort ? sort->sort() : -1, sort ? sort->sortDirection() : -1 });
        dismiss();
    }
    void filterDidClickCancel() override
    {
        ++cancels;
        dismiss();
    }

    UIKit::ViewController* presenter = nullptr;
    std::vector<Applied> applies;
    int cancels = 0;

private:
    void dismiss()
    {
        if (presenter)
            presenter->dismissModalViewController(false);
    }
};

// Which of the torrent list's status lists hold torrents.
struct ListState {
    bool downloading = false;
    bool seeding = false;
    bool stopped = false;
    bool active = false;
};

// The lists the torrent list offers: filters 1 and 0, then one per status list that holds
// torrents; the five sorts, ascending, in the list's order.
FilterSortViewController::FilterList offeredFilters(const ListState& state)
{
    // The order fixes the picker rows that the tests expect. With every list filled, All - Grouped
    // is row 0, All 1, Downloading 2, Seeding 3, Paused 4 and Active 5. An empty list moves the
    // later ones up, so with only active torrents Active would be row 2.
    std::vector<int> types { kFilterAllGrouped, kFilterAll };
    if (state.downloading)
        types.push_back(kFilterDownloading);
    if (state.seeding)
        types.push_back(kFilterSeeding);
    if (state.stopped)
        types.push_back(kFilterPaused);
    if (state.active)
        types.push_back(kFilterActive);
    FilterSortViewController::FilterList filters;
    for (const int type : types) {
        filters.push_back(std::make_shared<ServerFilter>());
        filters.back()->setFilterType(type);
    }
    return filters;
}

FilterSortViewController::SortList offeredSorts()
{
    FilterSortViewController::SortList sorts;
    // The position here is the sort picker's row: Size is row 2 and Ratio row 4. Each call makes
    // new objects, which matters because the sheet can change the direction of an offered sort.
    for (const int number : { kSortName, kSortProgress, kSortSize, kSortAddedDate, kSortRatio }) {
        sorts.push_back(std::make_shared<ServerSort>());
        sorts.back()->setSort(number);
        sorts.back()->setSortDirection(kSortAscending);
    }
    return sorts;
}

// Holds the window, presenter, delegate and sheet for one test. The sheet gets the delegate by
// plain pointer, so TearDown() dismisses and releases the sheet while the delegate still exists.
class FilterSortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window->addSubview(m_presenter->view());
        m_window->makeKeyAndVisible();
        m_delegate.presenter = m_presenter.get();
        m_currentFilter->setFilterType(kFilterAllGrouped);
        m_currentSort->setSort(kSortName);
        m_currentSort->setSortDirection(kSortAscending);
    }
    void TearDown() override
    {
        // A test may end with the sheet still presented, so it is dismissed before the fixture's
        // own reference is dropped.
        if (m_presenter->modalViewController())
            m_presenter->dismissModalViewController(false);
        m_sheet.reset();
        // The application object is shared by the whole process; resetting it keeps one test's
        // state out of the next.
        UIKit::Application::sharedApplication().reset();
    }

    // What the torrent list does to open the sheet.
    void open(const ListState& state = {})
    {
        m_offeredFilters = offeredFilters(state);
        m_offeredSorts = offeredSorts();
        m_sheet = FilterSortViewController::createWithFilters(
            "FilterSortView", m_offeredFilters, m_offeredSorts);
        m_sheet->setDelegate(&m_delegate);
        // The delegate and the selection are set before presenting, so they are in place when the
        // sheet first appears.
        m_sheet->setSelectedFilter(*m_currentFilter);
        m_sheet->setSelectedSort(*m_currentSort);
        m_presenter->presentModalViewController(m_sheet, false);
        // Layout is forced here so that cells and picker rows have their frames before a test
        // reads or taps them.
        m_sheet->view()->layoutIfNeeded();
        table().layoutIfNeeded();
    }

    UIKit::TableView& table() const { return *m_sheet->currentSettingsTableView(); }
    PickerView& filterPicker() const { return *m_sheet->filterPickerView(); }
    PickerView& sortPicker() const { return *m_sheet->sortPickerView(); }
    UIKit::SegmentedControl& segments() const { return *m_sheet->pickerSegmentedControl(); }

    std::shared_ptr<UIKit::TableViewCell> cell(int row) const
    {
        table().layoutIfNeeded();
        return table().cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0));
    }
    std::shared_ptr<UIKit::Label> valueLabel(int row) const
    {
        const auto shown = cell(row);
        // The value is found by its tag, 100, in the content view. The result is null if the cell
        // is missing or the tagged view is not a label.
        return shown
            ? std::dynamic_pointer_cast<UIKit::Label>(shown->contentView()->viewWithTag(100))
            : nullptr;
    }
    std::string value(int row) const
    {
        const auto label = valueLabel(row);
        return label ? label->text() : "<no row>";
    }

    UIKit::Point inWindow(const UIKit::View& view, UIKit::Rect rect) const
    {
        // A null target means window coordinates, which is what the mouse driver's clicks are
        // given in.
        return view.convertPointToView({ rect.midX(), rect.midY() }, nullptr);
    }
    void tapSegment(std::size_t segment)
    {
        m_mouse.click(inWindow(segments(), segments().segmentFrame(segment)));
    }
    // A tap on a row in sight, then the wait until the wheel has settled on it.
    void tapRow(PickerView& picker, int row, int component)
    {
        // A failed ASSERT here leaves only tapRow(); the calling test goes on, so its later checks
        // may fail as a consequence.
        ASSERT_FALSE(picker.isHidden()) << "the picker tapped is not shown";
        // Only a row inside the picker's frame can be hit. With row 0 centred, an evenly spaced
        // row 3 has its centre 3 * 44 = 132 points lower, beyond the 108 that a 216-point picker
        // has below its own centre, so one case reaches Seeding through row 2.
        m_mouse.click(inWindow(picker, picker.rectForRow(row, component)));
        ASSERT_EQ(picker.selectedRowInComponent(component), row) << "the tap missed the row";
        const UIKit::Point centre = inWindow(picker, picker.bounds());
        // The selection is already right while the wheel may still be moving. The next tap is
        // aimed from rectForRow(), so this waits until the row's centre is within one point of the
        // picker's.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return std::abs(inWindow(picker, picker.rectForRow(row, component)).y - centre.y) < 1;
        }));
    }
    void tapApply() { m_sheet->navigationItem().rightBarButtonItem()->performAction(); }
    void tapCancel() { m_sheet->navigationItem().leftBarButtonItem()->performAction(); }

    std::shared_ptr<UIKit::Window> m_window = std::make_shared<UIKit::Window>();
    std::shared_ptr<UIKit::ViewController> m_presenter = std::make_shared<UIKit::ViewController>();
    // Bound to the window, so m_window has to be declared before it: members are initialised in
    // declaration order.
    MouseDriver m_mouse { *m_window };
    RecordingFilterDelegate m_delegate;
    std::shared_ptr<ServerFilter> m_currentFilter = std::make_shared<ServerFilter>();
    std::shared_ptr<ServerSort> m_currentSort = std::make_shared<ServerSort>();
    FilterSortViewController::FilterList m_offeredFilters;
    FilterSortViewController::SortList m_offeredSorts;
    std::shared_ptr<FilterSortViewController> m_sheet;
};

// One step of a user on the open sheet.
struct Step {
    enum Kind { Segment, FilterRow, SortRow } kind;
    // For a Segment step this is the segment's index and the component is ignored. For a SortRow
    // step, component 0 is the sort and 1 the direction.
    int row = 0;
    int component = 0;
};

struct SheetCase {
    const char* name;
    ListState lists;
    int handedFilter;
    int handedSort;
    int handedDirection;
    std::vector<Step> steps;
    bool apply;
    // From here to the direction row: what the sheet must show just before Apply or Cancel, first
    // as table texts, then as selected picker rows.
    const char* filterShown;
    const char* sortShown;
    int filterPickerRow;
    int sortPickerRow;
    int directionPickerRow;
    // Apply: the reported filter is this row of the offered list; the reported sort has this
    // number and direction, and is the offered sort of `reportedSortRow` (-1: a value of the
    // sheet's own).
    int reportedFilterRow;
    int reportedSort;
    int reportedDirection;
    int reportedSortRow;
};

TEST_F(FilterSortTest, EdgeCasesFromOpeningToApplyOrCancel)
{
    const ListState none;
    ListState downloadingOnly;
    downloadingOnly.downloading = true;
    ListState every { true, true, true, true };
    const Step toSorts { Step::Segment, 1 };
    const Step toFilters { Step::Segment, 0 };
    const Step descending { Step::SortRow, 1, 1 };
    // Row numbers follow offeredFilters() and offeredSorts(). In the Size case the steps switch to
    // the sorts, pick Descending and then Size, row 2, which was offered ascending: the offered
    // object takes the direction already chosen and is itself reported. With Descending alone no
    // offered sort was picked, so the sheet reports an object of its own, marked -1. The last case
    // ends in Cancel, so its four reported values are not read.
    const std::vector<SheetCase> cases {
        { "defaults, and Apply right after opening", none, kFilterAllGrouped, kSortName,
            kSortAscending, {}, true, "All - Grouped", "Name - Ascending", 0, 0, 0, 0, kSortName,
            kSortAscending, -1 },
        { "a filter type that is not offered falls back to All - Grouped", downloadingOnly,
            kFilterSeeding, kSortName, kSortAscending, {}, true, "All - Grouped",
            "Name - Ascending", 0, 0, 0, 0, kSortName, kSortAscending, -1 },
        { "Descending, then Size: the offered Size takes the direction", none, kFilterAllGrouped,
            kSortName, kSortAscending, { toSorts, descending, { Step::SortRow, 2, 0 } }, true,
            "All - Grouped", "Size - Descending", 0, 2, 1, 0, kSortSize, kSortDescending, 2 },
        { "Descending without a sort row keeps the sort handed over", none, kFilterAllGrouped,
            kSortAddedDate, kSortAscending, { toSorts, descending }, true, "All - Grouped",
            "Added date - Descending", 0, 3, 1, 0, kSortAddedDate, kSortDescending, -1 },
        { "Apply right after opening hands back the offered filter and the sort handed over", every,
            kFilterActive, kSortRatio, kSortDescending, {}, true, "Active", "Ratio - Descending", 5,
            4, 1, 5, kSortRatio, kSortDescending, -1 },
        { "a picked filter is what Apply reports", every, kFilterAllGrouped, kSortName,
            kSortAscending, { { Step::FilterRow, 2 }, { Step::FilterRow, 3 } }, true, "Seeding",
            "Name - Ascending", 3, 0, 0, 3, kSortName, kSortAscending, -1 },
        { "Cancel after picks reports only the cancel", every, kFilterAllGrouped, kSortName,
            kSortAscending,
            { { Step::FilterRow, 2 }, toSorts, descending, { Step::SortRow, 1, 0 }, toFilters },
            false, "Downloading", "Progress - Descending", 2, 1, 1, 0, 0, 0, 0 },
    };
    for (const SheetCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // One delegate serves all the cases, so its records are emptied first and the counts below
        // belong to a single case.
        m_delegate.applies.clear();
        m_delegate.cancels = 0;
        m_currentFilter->setFilterType(entry.handedFilter);
        m_currentSort->setSort(entry.handedSort);
        m_currentSort->setSortDirection(entry.handedDirection);
        open(entry.lists);
        // Vectors of shared pointers are equal only if they hold the same objects, so this shows
        // that the sheet keeps the offered values and does not copy them.
        ASSERT_EQ(m_sheet->filterPickerViewArray(), m_offeredFilters);
        ASSERT_EQ(m_sheet->sortPickerViewArray(), m_offeredSorts);

        for (const Step& step : entry.steps) {
            if (step.kind == Step::Segment)
                tapSegment(std::size_t(step.row));
            else
                tapRow(step.kind == Step::FilterRow ? filterPicker() : sortPicker(), step.row,
                    step.component);
        }
        // Both pickers are read, whichever one is hidden: a hidden picker keeps its selected rows.
        EXPECT_EQ(value(0), entry.filterShown);
        EXPECT_EQ(value(1), entry.sortShown);
        EXPECT_EQ(filterPicker().selectedRowInComponent(0), entry.filterPickerRow);
        EXPECT_EQ(sortPicker().selectedRowInComponent(0), entry.sortPickerRow);
        EXPECT_EQ(sortPicker().selectedRowInComponent(1), entry.directionPickerRow);

        entry.apply ? tapApply() : tapCancel();
        EXPECT_EQ(m_presenter->modalViewController(), nullptr) << "the delegate dismissed it";
        if (entry.apply) {
            ASSERT_EQ(m_delegate.applies.size(), 1u);
            EXPECT_EQ(m_delegate.cancels, 0);
            const Applied& applied = m_delegate.applies.front();
            // Compared by identity: even when nothing was picked, or the type handed over was not
            // offered, the filter reported is an object of the offered list.
            EXPECT_EQ(applied.filter, m_offeredFilters[std::size_t(entry.reportedFilterRow)])
                << "not the offered value";
            EXPECT_EQ(applied.sortNumber, entry.reportedSort);
            EXPECT_EQ(applied.sortDirection, entry.reportedDirection);
            if (entry.reportedSortRow >= 0)
                EXPECT_EQ(applied.sort, m_offeredSorts[std::size_t(entry.reportedSortRow)]);
            else
                EXPECT_NE(applied.sort, m_currentSort) << "the list's own value came back";
        } else {
            EXPECT_TRUE(m_delegate.applies.empty());
            EXPECT_EQ(m_delegate.cancels, 1);
        }
        // The sheet works on copies: the list's values stay as they were handed over.
        EXPECT_EQ(m_currentFilter->filterType(), entry.handedFilter);
        EXPECT_EQ(m_currentSort->sort(), entry.handedSort);
        EXPECT_EQ(m_currentSort->sortDirection(), entry.handedDirection);
        m_sheet.reset();
    }
}

TEST_F(FilterSortTest, WithEmptyListsTheFilterPickerOffersTwoRows)
{
    open();
    ASSERT_EQ(filterPicker().numberOfComponents(), 1);
    ASSERT_EQ(filterPicker().numberOfRowsInComponent(0), 2);
    const auto& rows = m_sheet->filterPickerDataSource()->customPickerArray();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->title(), "All - Grouped");
    EXPECT_EQ(rows[1]->title(), "All");
    EXPECT_EQ(filterPicker().rowSizeForComponent(0), (UIKit::Size { 200, 44 }));
}

TEST_F(FilterSortTest, TheSortPickerOffersTheSortsAndTheTwoDirections)
{
    open();
    PickerView& picker = sortPicker();
    ASSERT_EQ(picker.numberOfComponents(), 2);
    ASSERT_EQ(picker.numberOfRowsInComponent(0), 5);
    EXPECT_EQ(picker.numberOfRowsInComponent(1), 2);
    std::vector<std::string> sorts;
    for (int row = 0; row < 5; ++row)
        sorts.push_back(picker.titleForRow(row, 0).value_or("<none>"));
    EXPECT_EQ(
        sorts, (std::vector<std::string> { "Name", "Progress", "Size", "Added date", "Ratio" }));
    EXPECT_EQ(picker.titleForRow(0, 1), "Ascending");
    EXPECT_EQ(picker.titleForRow(1, 1), "Descending");
    EXPECT_EQ(picker.rowSizeForComponent(0), (UIKit::Size { 140, 40 }));
    EXPECT_EQ(picker.rowSizeForComponent(1), (UIKit::Size { 140, 40 }));
    // The sheet is asked directly about the filter picker. That picker's rows are views from the
    // data source, so the sheet answers with an empty title.
    EXPECT_EQ(m_sheet->titleForRow(filterPicker(), 0, 0), "") << "another picker's title";
}

TEST_F(FilterSortTest, SegmentsSwitchPickersAndTheShownOneIsHiddenOnLeaving)
{
    // Built by hand and not with open(), because the state before the first presentation has to be
    // seen.
    const auto sheet = FilterSortViewController::createWithFilters(
        "FilterSortView", offeredFilters({}), offeredSorts());
    EXPECT_EQ(sheet->currentPicker(), nullptr) << "none before the first showing";
    EXPECT_FALSE(sheet->filterPickerView()->isHidden());
    EXPECT_TRUE(sheet->sortPickerView()->isHidden());
    EXPECT_EQ(sheet->pickerSegmentedControl()->selectedSegmentIndex(), 0);
    sheet->setDelegate(&m_delegate);
    sheet->setSelectedFilter(*m_currentFilter);
    sheet->setSelectedSort(*m_currentSort);
    m_sheet = sheet;
    m_presenter->presentModalViewController(m_sheet, false);
    EXPECT_EQ(m_sheet->currentPicker(), &filterPicker());

    tapSegment(1);
    EXPECT_EQ(m_sheet->currentPicker(), &sortPicker());
    EXPECT_TRUE(filterPicker().isHidden());
    EXPECT_FALSE(sortPicker().isHidden());
    // Two taps in a row, with no wait between them: the last one decides which picker is shown.
    tapSegment(0);
    tapSegment(1);
    EXPECT_EQ(m_sheet->currentPicker(), &sortPicker());
    EXPECT_TRUE(filterPicker().isHidden());

    tapCancel();
    ASSERT_EQ(m_presenter->modalViewController(), nullptr);
    EXPECT_TRUE(sortPicker().isHidden()) << "the picker shown when the sheet left";
    EXPECT_TRUE(filterPicker().isHidden());
    // The fixture still holds the sheet after its dismissal, so the same object can be shown
    // again. Its segment is still 1, so the sort picker comes back and not the filter picker that
    // a new sheet starts with.
    m_presenter->presentModalViewController(m_sheet, false);
    EXPECT_EQ(m_sheet->currentPicker(), &sortPicker()) << "the selected segment's picker";
    EXPECT_FALSE(sortPicker().isHidden());
}

TEST_F(FilterSortTest, LayoutOfThePickersAndTheCurrentSettingsTable)
{
    open();
    for (PickerView* picker : { &filterPicker(), &sortPicker() }) {
        // Both pickers share one place, since only the selected segment's picker is visible. They
        // end at 244 + 216 = 460.
        EXPECT_EQ(picker->frame(), UIKit::Rect(0, 244, 320, 216));
        EXPECT_EQ(picker->autoresizingMask(), unsigned(UIKit::View::FlexibleWidth));
        EXPECT_TRUE(picker->showsSelectionIndicator());
        EXPECT_EQ(picker->superview(), m_sheet->view().get());
    }
    // Only the size follows the argument. The top stays at 244 even for a height of 20, where
    // aligning to a bottom edge at 460 would give 440.
    EXPECT_EQ(m_sheet->pickerFrameWithSize({ 10, 20 }), UIKit::Rect(0, 244, 10, 20));
    EXPECT_TRUE(m_sheet->view()->backgroundColor().isPattern());
    EXPECT_TRUE(table().backgroundColor().isPattern());
    EXPECT_EQ(segments().tintColor(), UIKit::Color::darkGrayColor());

    EXPECT_EQ(table().numberOfSections(), 1);
    EXPECT_EQ(table().numberOfRowsInSection(0), 2);
    EXPECT_EQ(table().rectForRowAtIndexPath(IndexPath::indexPathForRow(1, 0)).height(), 50);
    EXPECT_EQ(table().rectForHeaderInSection(0).height(), 45);
    const auto header = m_sheet->viewForHeaderInSection(table(), 0);
    ASSERT_EQ(header->subviews().size(), 1u);
    const auto title = std::dynamic_pointer_cast<UIKit::Label>(header->subviews().front());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Current settings");
    EXPECT_EQ(title->font(), UIKit::Font::fontWithName("Helvetica-Bold", 14));

    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const auto shown = cell(row);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->reuseIdentifier(), "TorrentCellID1");
        EXPECT_EQ(shown->selectionStyle(), UIKit::TableViewCellSelectionStyle::None);
        EXPECT_EQ(shown->textLabel()->text(), row == 0 ? "Filter" : "Sort");
        EXPECT_EQ(shown->textLabel()->font(), UIKit::Font::fontWithName("Helvetica", 14));
        EXPECT_EQ(shown->textLabel()->textColor(), UIKit::Color::whiteColor());
        const auto* background
            = dynamic_cast<Views::GroupedCellBackgroundView*>(shown->backgroundView());
        ASSERT_TRUE(background);
        EXPECT_EQ(background->position(), row == 0 ? 1 : 2);
        const auto label = valueLabel(row);
        ASSERT_TRUE(label);
        // The label ends at 100 + 180 = 280 in both rows, and with right alignment the two values
        // line up there; a longer text shrinks to fit the fixed width.
        EXPECT_EQ(label->frame(), UIKit::Rect(100, 11, 180, 25));
        EXPECT_EQ(label->textAlignment(), UIKit::TextAlignment::Right);
        EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
        EXPECT_EQ(label->textColor(), UIKit::Color::colorWithRed(0.65, 0.92, 0.62));
        EXPECT_EQ(label->backgroundColor(), UIKit::Color::clearColor());
    }
}

TEST_F(FilterSortTest, TheFilterRowsAreBuiltOnceAndHandedOutAgain)
{
    ListState every { true, true, true, true };
    open(every);
    const auto& rows = m_sheet->filterPickerDataSource()->customPickerArray();
    ASSERT_EQ(rows.size(), 6u);
    std::vector<std::string> titles;
    for (const auto& row : rows)
        titles.push_back(row->title());
    EXPECT_EQ(titles,
        (std::vector<std::string> {
            "All - Grouped", "All", "Downloading", "Seeding", "Paused", "Active" }));
    // Read before the reload to show that the row already sat in a view; its superview is read
    // again afterwards, to show that the reload did not leave it detached.
    const UIKit::View* before = rows[3]->superview();
    filterPicker().reloadAllComponents();
    EXPECT_EQ(m_sheet->filterPickerDataSource()->viewForRow(filterPicker(), 3, 0, nullptr).get(),
        rows[3].get());
    EXPECT_NE(rows[3]->superview(), nullptr);
    EXPECT_NE(before, nullptr);
}

TEST_F(FilterSortTest, UnloadingTheHiddenSheetLetsGoOfItsPickersAndLists)
{
    open();
    tapCancel();
    // The sheet was cancelled first, so its view is off screen when the warning arrives and can be
    // let go.
    m_sheet->didReceiveMemoryWarning();
    EXPECT_FALSE(m_sheet->isViewLoaded());
    EXPECT_EQ(m_sheet->filterPickerView(), nullptr);
    EXPECT_EQ(m_sheet->sortPickerView(), nullptr);
    EXPECT_EQ(m_sheet->pickerSegmentedControl(), nullptr);
    EXPECT_EQ(m_sheet->filterPickerDataSource(), nullptr);
    EXPECT_EQ(m_sheet->currentPicker(), nullptr);
    EXPECT_TRUE(m_sheet->filterPickerViewArray().empty());
    EXPECT_TRUE(m_sheet->sortPickerViewArray().empty());
    // The selection is held apart from the lists and pickers, so Apply still has a filter and a
    // sort to report once those are gone. The earlier Cancel added nothing to the applies, which
    // leaves exactly one.
    m_sheet->applyFilters();
    ASSERT_EQ(m_delegate.applies.size(), 1u) << "Apply still reports the selection";
    EXPECT_EQ(m_delegate.applies[0].filterType, kFilterAllGrouped);
    EXPECT_EQ(m_delegate.applies[0].sortNumber, kSortName);
}

} // namespace
