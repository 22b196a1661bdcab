/*
 * Checks a TableView's geometry, cell reuse, deletion, editing, selection, scrolling and headers.
 * Model is both data source and delegate: the table asks it for counts, heights, cells and header
 * views, and it records the calls that the tests inspect. Tests on the TableTest fixture run in
 * the plain and the grouped style, while the others build their own tables. A test that deletes
 * rows first changes the model and then tells the table, since the two counts have to agree. Most
 * expected positions are sums of 44-point rows, 45-point headers and 90-point footers.
 */
#include "MouseDriver.h"
#include "Rendering.h"

#include "UIKit/Button.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/TableView.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace UIKit;

namespace {

// A table model with rows per section, made-cell and header bookkeeping.
struct Model final : TableViewDataSource, TableViewDelegate {
    // Ten rows in three sections. With the heights below, section 0 starts at 0, section 1 at 399
    // and section 2 at 666, and the content ends at 845.
    std::vector<int> rows { 6, 3, 1 };
    std::string identifier = "AddServerViewControllerCellID";
    int cellsMade = 0;
    std::vector<int> headerViewsAsked;
    std::vector<int> headerHeightsAsked;
    // An empty value means that the delegate gives no answer, so the table falls back on a height
    // of its own.
    std::optional<double> headerHeight = 45;
    std::optional<double> footerHeight = 90;
    bool withHeaderViews = true;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> committed;
    std::vector<IndexPath> accessoryTaps;
    bool refuseSelection = false;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int section) override
    {
        // There is no range check: a section must be below rows.size(), the count reported above.
        return rows[std::size_t(section)];
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        TableView& table, const IndexPath& path) override
    {
        // A waiting cell is taken first and a new one is made only when there is none, so
        // cellsMade counts real creations and shows whether cells are being reused.
        auto cell = table.dequeueReusableCellWithIdentifier(identifier);
        if (!cell) {
            ++cellsMade;
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
            // Attached on creation only; a reused cell keeps the accessory it already has.
            auto edit = Button::buttonWithType(ButtonType::Custom);
            edit->setFrame(Rect(0, 0, 49, 30));
            cell->setEditingAccessoryView(edit);
        }
        // Set on every call because a reused cell still carries the tag of its former row. Section
        // 1, row 0 gives 100; tags stay distinct while a section has at most 100 rows.
        cell->setTag(path.section() * 100 + path.row());
        return cell;
    }
    std::optional<double> heightForHeaderInSection(TableView&, int section) override
    {
        headerHeightsAsked.push_back(section);
        return headerHeight;
    }
    std::optional<double> heightForFooterInSection(TableView&, int) override
    {
        return footerHeight;
    }
    std::shared_ptr<View> viewForHeaderInSection(TableView& table, int section) override
    {
        headerViewsAsked.push_back(section);
        if (!withHeaderViews)
            return nullptr;
        // This frame is not the one a section header ends up with, so a header found at full width
        // and in place was laid out by the table.
        auto header = std::make_shared<View>(Rect(30, 10, table.bounds().width() - 30, 10));
        // Starting at 1000 keeps header tags clear of the cell tags, which reach 200 with the
        // model's default rows, so viewWithTag can tell them apart.
        header->setTag(1000 + section);
        return header;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        // Returning the path lets the selection go ahead; an empty result refuses it.
        return refuseSelection ? std::nullopt : std::optional(path);
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        selected.push_back(path);
    }
    void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath& path) override
    {
        committed.push_back(path);
    }
    void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& path) override
    {
        accessoryTaps.push_back(path);
    }
};

class TableTest : public ::testing::TestWithParam<TableViewStyle> {
protected:
    void make(TableViewStyle style)
    {
        root = std::make_shared<View>(Rect(0, 0, 320, 480));
        table = std::make_shared<TableView>(Rect(0, 44, 320, 416), style);
        table->setDataSource(&model);
        table->setDelegate(&model);
        root->addSubview(table);
        root->widget()->show();
        // Lays the table out at once, after its data source and delegate are set, so that cells
        // and header views exist when a test looks them up.
        table->layoutIfNeeded();
    }
    void SetUp() override { make(GetParam()); }
    void TearDown() override
    {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
        root->widget()->hide();
    }
    // Declared before the table, hence destroyed after it; the table is handed only the model's
    // address.
    Model model;
    std::shared_ptr<View> root;
    std::shared_ptr<TableView> table;
};

TEST_P(TableTest, RowsAndPointsAgreeAcrossSectionsWithHeadersAndFooters)
{
    // Grouped rows are inset by 10 on both sides, so they are 300 points wide against 320 in a
    // plain table. Vertical positions are the same in both styles here.
    const double inset = GetParam() == TableViewStyle::Grouped ? 10 : 0;
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)),
        Rect(inset, 45, 320 - 2 * inset, 44));
    // Section 1 starts after section 0's six rows and its 90-point footer, then its 45-point
    // header.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::indexPathForRow(2, 1)).y(),
        45 + 6 * 44 + 90 + 45 + 2 * 44);
    // 3 * 135 for headers and footers plus 10 * 44 for rows makes 845.
    EXPECT_EQ(table->contentSize().height, 3 * (45 + 90) + 10 * 44);
    for (int section = 0; section < 3; ++section) {
        for (int row = 0; row < model.rows[std::size_t(section)]; ++row) {
            const IndexPath path = IndexPath::indexPathForRow(row, section);
            const Rect rect = table->rectForRowAtIndexPath(path);
            EXPECT_EQ(table->indexPathForRowAtPoint({ rect.midX(), rect.y() }), path);
            // A row owns its top edge, while its bottom edge is where the next thing begins, so
            // the last probe stays half a point above it.
            EXPECT_EQ(table->indexPathForRowAtPoint({ rect.midX(), rect.maxY() - 0.5 }), path);
        }
        const Rect header = table->rectForHeaderInSection(section);
        EXPECT_EQ(header.height(), 45);
        EXPECT_EQ(table->indexPathForRowAtPoint({ 100, header.midY() }), std::nullopt)
            << "a header is no row";
    }
    EXPECT_EQ(
        table->indexPathForRowAtPoint({ 100, table->contentSize().height + 5 }), std::nullopt);
}

TEST_P(TableTest, HeaderViewsAreAskedOfTheDelegateAndLaidOutAcrossTheTable)
{
    // Compared as sets, because the order of the questions and any repeats do not matter. Section
    // 2 is included although it starts at 666, below the 416 points in sight.
    EXPECT_EQ(std::set<int>(model.headerViewsAsked.begin(), model.headerViewsAsked.end()),
        (std::set<int> { 0, 1, 2 }));
    EXPECT_EQ(std::set<int>(model.headerHeightsAsked.begin(), model.headerHeightsAsked.end()),
        (std::set<int> { 0, 1, 2 }));
    const auto header = table->viewWithTag(1001);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->superview(), table.get());
    // The delegate's view came with x = 30 and a width of 290; the table has replaced both with
    // the section's header rectangle.
    EXPECT_EQ(header->frame(), table->rectForHeaderInSection(1));
    EXPECT_EQ(header->frame().width(), 320);
}

TEST_P(TableTest, OnlyRowsInSightHaveCellsAndScrolledOutCellsAreReused)
{
    const auto visible = table->indexPathsForVisibleRows();
    // 416 points show section 0's header, its six rows and part of its footer.
    EXPECT_EQ(visible.size(), 6u);
    // The next row, the first of section 1, starts at 444 and is out of sight, so no cell may have
    // been made for it.
    EXPECT_EQ(model.cellsMade, 6);
    const auto firstCell = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    ASSERT_NE(firstCell, nullptr);
    EXPECT_EQ(firstCell->frame(), table->rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));

    // Scrolls to 399, the start of section 1. The visible span of 399 to 815 holds the three rows
    // of section 1 and the single row of section 2.
    table->setContentOffset({ 0, 45 + 6 * 44 + 90 });
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)), nullptr);
    EXPECT_EQ(model.cellsMade, 6) << "the four rows now in sight took cells that scrolled out";
    const auto reused = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 1));
    ASSERT_NE(reused, nullptr);
    // The tag belongs to section 1, row 0, so the cell was set up again for its new row.
    EXPECT_EQ(reused->tag(), 100);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("AnotherCellID"), nullptr);
    // Six cells were freed and four taken, so some are still waiting under this identifier, while
    // an unknown identifier finds none.
    EXPECT_NE(table->dequeueReusableCellWithIdentifier(model.identifier), nullptr);
}

TEST_P(TableTest, DeletingARowFadesItsCellAndMovesTheRowsBelowUp)
{
    // Both cells are fetched before the deletion, because afterwards the same paths lead to other
    // cells.
    const auto third = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(2, 0));
    const auto doomed = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0));
    // The model shrinks first: the table compares its old count less the deleted rows, 6 - 1, with
    // what the data source now reports.
    model.rows[0] = 5;
    table->deleteRowsAtIndexPaths(
        { IndexPath::indexPathForRow(1, 0) }, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    // The lookup by path already follows the new numbering while the animation may still be
    // running; frames are compared only after the wait.
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0)), third);
    EXPECT_EQ(table->contentSize().height, 3 * (45 + 90) + 9 * 44);
    waitSeconds(0.45);
    EXPECT_EQ(third->frame(), table->rectForRowAtIndexPath(IndexPath::indexPathForRow(1, 0)));
    // The deleted cell has left the table, and its alpha is back at 1; otherwise a row that reused
    // it would be invisible.
    EXPECT_EQ(doomed->superview(), nullptr);
    EXPECT_DOUBLE_EQ(doomed->alpha(), 1) << "a faded cell is ready for reuse";
}

TEST_P(TableTest, ADeletionThatDisagreesWithTheDataSourceReloads)
{
    // The model still reports six rows where the deletion implies five. The data source's count
    // wins.
    table->deleteRowsAtIndexPaths(
        { IndexPath::indexPathForRow(1, 0) }, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 6);
}

TEST_P(TableTest, EditingShowsTheEditingAccessoryAndADeleteControlThatCommits)
{
    auto cell = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    ASSERT_NE(cell, nullptr);
    View* accessory = cell->editingAccessoryView();
    EXPECT_EQ(accessory->superview(), nullptr);
    table->setEditing(true, false);
    // Entering editing mode does not by itself promise new frames, so the cell is laid out before
    // its subviews are measured.
    cell->layoutIfNeeded();
    EXPECT_EQ(accessory->superview(), cell.get());
    // The accessory ends 10 points before the cell's right edge, and the content view must stop
    // where the accessory begins so that they do not overlap.
    EXPECT_EQ(accessory->frame().maxX(), cell->bounds().width() - 10);
    EXPECT_LE(cell->contentView()->frame().maxX(), accessory->frame().x());
    EXPECT_GT(cell->contentView()->frame().x(), 0) << "room for the delete control";

    MouseDriver mouse(*root);
    const Point cellOrigin = cell->convertPointToView({}, root.get());
    // Aims at the room left of the content, halfway down a 44-point row. This click only asks for
    // confirmation; the row is not committed yet.
    mouse.click({ cellOrigin.x + 18, cellOrigin.y + 22 });
    EXPECT_TRUE(cell->isShowingDeleteConfirmation());
    EXPECT_EQ(accessory->superview(), nullptr) << "the Delete button takes the accessory's place";
    // Lands on the Delete button, 40 points in from the right edge. The list must then hold this
    // one path, which also shows that the first click committed nothing.
    mouse.click({ cellOrigin.x + cell->bounds().width() - 40, cellOrigin.y + 22 });
    EXPECT_EQ(model.committed, (std::vector { IndexPath::indexPathForRow(0, 0) }));

    // The model records the commit but keeps its rows, so row 3 is still there to show that
    // leaving editing mode restores cells the clicks never touched.
    const auto later = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(3, 0));
    table->setEditing(false, false);
    later->layoutIfNeeded();
    EXPECT_EQ(later->editingAccessoryView()->superview(), nullptr);
    EXPECT_EQ(later->contentView()->frame().x(), 0);
}

TEST_P(TableTest, AClickSelectsTheRowUnlessTheDelegateRefuses)
{
    MouseDriver mouse(*root);
    const Rect row = table->rectForRowAtIndexPath(IndexPath::indexPathForRow(2, 0));
    // Row 2 has its centre at (160, 155) in the table, and the table starts 44 points down, so the
    // mouse goes to (160, 199) in the root.
    const Point inRoot = table->convertPointToView({ row.midX(), row.midY() }, root.get());
    // Press and release are sent apart because the highlight is checked while the button is down;
    // selection follows on release.
    mouse.press(inRoot);
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::indexPathForRow(2, 0))->isHighlighted());
    mouse.release(inRoot);
    EXPECT_EQ(model.selected, (std::vector { IndexPath::indexPathForRow(2, 0) }));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::indexPathForRow(2, 0));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::indexPathForRow(2, 0))->isSelected());
    table->deselectRowAtIndexPath(IndexPath::indexPathForRow(2, 0), false);
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::indexPathForRow(2, 0))->isSelected());
    // The earlier selection stays recorded, so a size still at 1 means that the refused click
    // never reached didSelectRowAtIndexPath.
    model.refuseSelection = true;
    mouse.click(inRoot);
    EXPECT_EQ(model.selected.size(), 1u);
}

TEST_P(TableTest, ScrollingToARowBringsItToTheTopWithinTheContent)
{
    // Row 4 starts at 45 + 4 * 44 = 221, which is within reach: the largest offset is 845 - 416 =
    // 429.
    table->scrollToRowAtIndexPath(
        IndexPath::indexPathForRow(4, 0), TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y,
        table->rectForRowAtIndexPath(IndexPath::indexPathForRow(4, 0)).y());
    // The last row starts at 711, beyond the largest offset of 429, so the table stops at 429 with
    // the row in sight but not at the top.
    table->scrollToRowAtIndexPath(
        IndexPath::indexPathForRow(0, 2), TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 416)
        << "no further than the end";
    EXPECT_NE(table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 2)), nullptr);
}

TEST_P(TableTest, TheTableHeaderViewLiesAboveTheFirstSectionAsWideAsTheTableAndScrollsWithTheRows)
{
    // Of this frame only the height of 60 survives; the table sets the origin to zero and the
    // width to its own.
    auto strip = std::make_shared<View>(Rect(7, 9, 100, 60));
    table->setTableHeaderView(strip);
    table->layoutIfNeeded();
    EXPECT_EQ(table->tableHeaderView(), strip.get());
    EXPECT_EQ(strip->superview(), table.get());
    EXPECT_EQ(strip->frame(), Rect(0, 0, 320, 60));
    EXPECT_EQ(table->rectForHeaderInSection(0).y(), 60);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)).y(), 60 + 45);
    EXPECT_EQ(table->contentSize().height, 60 + 3 * (45 + 90) + 10 * 44);
    EXPECT_EQ(table->indexPathForRowAtPoint({ 100, 30 }), std::nullopt)
        << "the header view is no row";
    table->setContentOffset({ 0, 20 });
    // The table starts at 44 in the root and has scrolled by 20, so the strip's top is at 24.
    EXPECT_EQ(strip->convertPointToView({ 0, 0 }, root.get()).y, 44 - 20);
    // No layout is requested here: changing the table's frame alone must bring the header view to
    // the new width.
    table->setFrame(Rect(0, 44, 300, 416));
    EXPECT_EQ(strip->frame().width(), 300);

    auto taller = std::make_shared<View>(Rect(0, 0, 320, 80));
    // Replacing the header view must also detach the old one and move the sections to the new
    // height; passing null removes it and brings them back to 0.
    table->setTableHeaderView(taller);
    table->layoutIfNeeded();
    EXPECT_EQ(strip->superview(), nullptr);
    EXPECT_EQ(table->rectForHeaderInSection(0).y(), 80);
    table->setTableHeaderView(nullptr);
    table->layoutIfNeeded();
    EXPECT_EQ(taller->superview(), nullptr);
    EXPECT_EQ(table->rectForHeaderInSection(0).y(), 0);
}

// Sections of the model: 0 from 0 to 399 (header 0-45), 1 from 399 to 666 (header 399-444).
TEST_P(TableTest, PlainTablesKeepASectionsHeaderAtTheTopUntilTheNextSectionPushesItOn)
{
    const bool plain = GetParam() == TableViewStyle::Plain;
    struct Case {
        double offset;
        double insetTop;
        // Expected positions in a plain table. Grouped headers ignore the offset and stay at 0 and
        // 399.
        double header0;
        double header1;
    };
    // A pinned header sits at offset + insetTop, but not above its own place nor so low that it
    // overlaps the next section. For section 0 that means from 0 to 399 - 45 = 354: an offset of
    // 40 with an inset of 60 gives 100, while 380 gives 354.
    const Case cases[] = {
        { 0, 0, 0, 399 },
        { -50, 0, 0, 399 }, // pulled down: nothing goes above its place
        { 100, 0, 100, 399 },
        { 354, 0, 354, 399 },
        { 380, 0, 354, 399 }, // pushed up by section 1
        { 420, 0, 354, 420 },
        { -60, 60, 0, 399 }, // the top of the content is below the inset
        { 40, 60, 100, 399 },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.offset);
        table->setContentInset({ entry.insetTop, 0, 0, 0 });
        table->setContentOffset({ 0, entry.offset });
        const auto header0 = table->viewWithTag(1000);
        const auto header1 = table->viewWithTag(1001);
        ASSERT_TRUE(header0 && header1);
        EXPECT_EQ(header0->frame().y(), plain ? entry.header0 : 0);
        EXPECT_EQ(header1->frame().y(), plain ? entry.header1 : 399);
        EXPECT_EQ(table->rectForHeaderInSection(0).y(), 0)
            << "the section's own place is unchanged";
    }
}

TEST_P(TableTest, HeadersLieOverTheRowsAndUnderViewsAddedToTheTable)
{
    auto overlay = std::make_shared<View>(Rect(0, 0, 320, 100));
    table->addSubview(overlay);
    // Rows 0 and 1 of section 1, at 444 and 488, come into sight now, so the table has to place
    // cells after the overlay was added and must still keep them below it.
    table->setContentOffset({ 0, 100 });
    model.rows[0] = 5;
    table->deleteRowsAtIndexPaths(
        { IndexPath::indexPathForRow(1, 0) }, TableViewRowAnimation::None);
    table->setContentOffset({ 0, 150 });
    const auto& children = table->subviews();
    // Gives a view's position among the subviews, where a later one is drawn over an earlier one.
    const auto at = [&](const View* view) {
        return std::find_if(children.begin(), children.end(), [view](const auto& child) {
            return child.get() == view;
        }) - children.begin();
    };
    const auto header = at(table->viewWithTag(1000).get());
    for (const auto& cell : table->visibleCells())
        EXPECT_LT(at(cell.get()), header);
    EXPECT_GT(at(overlay.get()), header);
}

TEST(TableHeaders, ADelegatesViewWithoutAHeightTakesTheTablesHeightAndCoversTheRowsScrollingUnder)
{
    Model model;
    // With no height from the delegate, the table's own sectionHeaderHeight of 30 applies, and it
    // also overrides the 10 points of the delegate's view.
    model.headerHeight.reset();
    model.footerHeight = 0;
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 300));
    table->setSectionHeaderHeight(30);
    table->setDataSource(&model);
    table->setDelegate(&model);
    table->layoutIfNeeded();
    EXPECT_EQ(table->sectionHeaderHeight(), 30);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 30);
    const auto header = table->viewWithTag(1000);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame().height(), 30) << "the view is sized to the section's header";
    header->setBackgroundColor(Color::colorWithRed(1, 0, 0));
    table->setContentOffset({ 0, 100 });
    const QImage image = renderedImage(*table);
    // With the table scrolled by 100 the header is pinned over the top 30 points, so y = 5 falls
    // on it and y = 40 on the rows below. Red at x = 5 also shows that the view's original x of 30
    // is gone.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red)) << "the header stays on top, over the rows";
    EXPECT_EQ(image.pixelColor(5, 40), QColor(Qt::white));
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
}

TEST(TableHeaders, AnInterfaceFileSetsTheHeaderViewAndTheSectionHeaderHeight)
{
    // The outlet names the strip by its id although the strip comes later in the text, and
    // connecting it must also put the strip into the table.
    const auto file = InterfaceFile::loadText(R"({ "objects": [
        { "id": "table", "class": "TableView",
          "properties": { "frame": [0, 0, 320, 416], "sectionHeaderHeight": 25 },
          "outlets": { "tableHeaderView": "strip" } },
        { "id": "strip", "class": "ScrollView", "properties": { "frame": [0, 0, 320, 44] } } ] })");
    ASSERT_TRUE(file.ok()) << file.error();
    const auto table = file.object("table").as<TableView>();
    const auto strip = file.object("strip").as<ScrollView>();
    ASSERT_TRUE(table && strip);
    EXPECT_EQ(table->sectionHeaderHeight(), 25);
    EXPECT_EQ(table->tableHeaderView(), strip.get());
    EXPECT_EQ(strip->superview(), table.get());
    EXPECT_TRUE(InterfaceRegistry::shared().isKindOf(file.object("table"), "ScrollView"));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TableTest, ::testing::Values(TableViewStyle::Plain, TableViewStyle::Grouped));

TEST(TableDefaults, HeightsWithoutDelegateAnswersFollowTheStyle)
{
    Model model;
    // The delegate is attached but gives no heights and no header views, so the values come from
    // the table's style alone.
    model.headerHeight.reset();
    model.footerHeight.reset();
    model.withHeaderViews = false;
    for (const auto style : { TableViewStyle::Plain, TableViewStyle::Grouped }) {
        auto table = std::make_shared<TableView>(Rect(0, 0, 320, 416), style);
        table->setDataSource(&model);
        table->setDelegate(&model);
        const double gap = style == TableViewStyle::Grouped ? 10 : 0;
        // A plain table has no gaps, so section 1's first row starts at 6 * 44 = 264. A grouped
        // one adds 10 above section 0, 10 below it and 10 above section 1, making 294.
        EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 1)).y(),
            gap + 6 * 44 + gap + gap);
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
}

TEST(TableDefaults, APlainTableDrawsNoHeaderForAnEmptyTitleAndAGroupedOneKeepsItsGap)
{
    // A data source with one row per section and a title that may be missing; no delegate is set,
    // so the title alone decides the header.
    struct Titled final : TableViewDataSource {
        std::optional<std::string> title;
        int numberOfRowsInSection(TableView&, int) override { return 1; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override
        {
            return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        }
        std::optional<std::string> titleForHeaderInSection(TableView&, int) override
        {
            return title;
        }
    };
    // A missing title and an empty one are distinct values, yet both give a plain table no header.
    // A grouped table keeps 46 points even for an empty title.
    const struct {
        TableViewStyle style;
        std::optional<std::string> title;
        double headerHeight;
    } cases[] = {
        { TableViewStyle::Plain, "Stopped", 22 },
        { TableViewStyle::Plain, "", 0 },
        { TableViewStyle::Plain, std::nullopt, 0 },
        { TableViewStyle::Grouped, "", 46 },
    };
    for (const auto& entry : cases) {
        Titled source;
        source.title = entry.title;
        auto table = std::make_shared<TableView>(Rect(0, 0, 320, 416), entry.style);
        table->setDataSource(&source);
        EXPECT_EQ(table->rectForHeaderInSection(0).height(), entry.headerHeight)
            << "title " << entry.title.value_or("(none)");
        // The source lives for one pass of the loop, so the table lets go of its address before
        // the pass ends.
        table->setDataSource(nullptr);
    }
}

} // namespace
