/*
 * Shows sectioned rows in a scroll view while keeping cells only for the rows in sight.
 * rebuildSections asks the data source and delegate for counts and heights and caches every
 * position in m_sections; layoutVisibleCells then compares the visible range with m_visibleCells,
 * recycles cells that left and requests those that are missing. Setters merely mark the data
 * stale, and ensureLoaded reloads at the next layout or geometry query. Scrolling reuses the
 * cached geometry, and deletion rebuilds it after renumbering the surviving cells. Selection is
 * kept as an index path, so it outlasts the cell that displays it.
 */
#include "UIKit/TableView.h"

#include "Foundation/SystemLog.h"
#include "UIKit/Label.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"

#include <algorithm>
#include <set>

namespace UIKit {

namespace {
constexpr double kGroupedInset = 10;
constexpr double kDeleteDuration = 0.3;
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == TableViewStyle::Grouped ? 10 : 22)
    , m_sectionFooterHeight(style == TableViewStyle::Grouped ? 10 : 22)
{
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::colorWithRed(0.77, 0.8, 0.85)
                                                        : Color::whiteColor());
}

TableView::~TableView()
{
    // Cells are shared and may outlive the table they were attached to.
    for (const auto& [indexPath, cell] : m_visibleCells)
        cell->detachFromTable();
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    setNeedsReload();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    setNeedsReload();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    setNeedsReload();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    setNeedsReload();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    setNeedsReload();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    // The old view is removed only if it still belongs to this table; setting the same view again
    // leaves it in place.
    if (m_tableHeaderView && m_tableHeaderView != view && m_tableHeaderView->superview() == this)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView) {
        // The view keeps its own height and takes the table's width. That height is where the
        // first section starts.
        m_tableHeaderView->setFrame(
            Rect(0, 0, bounds().width(), m_tableHeaderView->frame().height()));
        insertAboveRows(m_tableHeaderView);
    }
    setNeedsReload();
}

double TableView::tableHeaderHeight() const
{
    return m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    setNeedsReload();
}

void TableView::setNeedsReload()
{
    // Nothing is asked of the data source yet, so several setters in a row cost one reload.
    m_loaded = false;
    setNeedsLayout();
}

void TableView::ensureLoaded()
{
    if (!m_loaded)
        reloadData();
}

void TableView::reloadData()
{
    // Set first, because the rectFor methods used below call ensureLoaded and would otherwise
    // start the reload again without end.
    m_loaded = true;
    unhighlightPressedCell();
    m_selected.reset();
    // The cells are moved out of the map before being recycled, so the map is already empty while
    // their views are removed. The queues they enter can serve the layout at the end.
    const auto visible = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (const auto& [indexPath, cell] : visible)
        enqueue(cell);
    rebuildSections();
    layoutSectionViews();
    layoutVisibleCells();
}

std::shared_ptr<View> TableView::titleView(
    const std::optional<std::string>& title, bool header) const
{
    const bool grouped = m_style == TableViewStyle::Grouped;
    // A plain table shows no header or footer for an empty title, as the platform does.
    if (!title || (title->empty() && !grouped))
        return nullptr;
    // In a grouped table the 46-high view holds a 24-high label, from 16 to 40 in a header and
    // from 4 to 28 in a footer.
    auto view = std::make_shared<View>(Rect(0, 0, bounds().width(), grouped ? 46 : 22));
    auto label
        = std::make_shared<Label>(grouped ? Rect(20, header ? 16 : 4, bounds().width() - 40, 24)
                                          : Rect(12, 0, bounds().width() - 24, 22));
    label->setText(*title);
    label->setBackgroundColor(Color::clearColor());
    label->setNumberOfLines(grouped && !header ? 0 : 1);
    if (grouped) {
        label->setFont(header ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(15));
        label->setTextColor(Color::colorWithRed(0.3, 0.34, 0.42));
        label->setShadowColor(Color::whiteColor());
        label->setShadowOffset({ 0, 1 });
        label->setTextAlignment(header ? TextAlignment::Left : TextAlignment::Center);
    } else {
        view->setBackgroundColor(Color::colorWithRed(0.55, 0.6, 0.67, 0.92));
        label->setFont(Font::boldSystemFontOfSize(18));
        label->setTextColor(Color::whiteColor());
        label->setShadowColor(Color::colorWithWhite(0, 0.4));
        label->setShadowOffset({ 0, 1 });
    }
    view->addSubview(label);
    return view;
}

void TableView::rebuildSections()
{
    // A header or footer that has since been moved to another parent is left alone.
    for (const Section& section : m_sections) {
        for (const auto& view : { section.header, section.footer }) {
            if (view && view->superview() == this)
                view->removeFromSuperview();
        }
    }
    m_sections.clear();
    // Without a data source the count is 0, which is why the loop below can use m_dataSource
    // unchecked.
    const int count
        = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(*this)) : 0;
    // The delegate's answer; else, for the delegate's own view, the table's height (the view is
    // sized to it); for a title the table draws, its view's height (at least the table's); else
    // the table's height in grouped tables, nothing in plain ones.
    const auto heightOf = [this](const std::shared_ptr<View>& view, bool delegateView,
                              std::optional<double> asked, double standard) {
        if (asked)
            return *asked;
        // With a standard of 10, a grouped title gets max(10, 46) = 46 and a delegate's view gets
        // 10. A plain section with no view gets 0.
        if (view)
            return delegateView ? standard : std::max(standard, view->frame().height());
        return m_style == TableViewStyle::Grouped ? standard : 0.0;
    };
    double y = tableHeaderHeight();
    for (int index = 0; index < count; ++index) {
        Section section;
        section.top = y;
        section.header = m_delegate ? m_delegate->viewForHeaderInSection(*this, index) : nullptr;
        const bool delegateHeader = bool(section.header);
        if (!section.header)
            section.header = titleView(m_dataSource->titleForHeaderInSection(*this, index), true);
        section.headerHeight = heightOf(section.header, delegateHeader,
            m_delegate ? m_delegate->heightForHeaderInSection(*this, index) : std::nullopt,
            m_sectionHeaderHeight);
        y += section.headerHeight;
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(*this, index));
        // rowTops has one entry more than there are rows; the last is the bottom of the last row,
        // where the footer starts. Two 44-high rows from 22 give 22, 66, 110. An empty section
        // still has one entry, so front() and back() are valid.
        section.rowTops.reserve(std::size_t(rows) + 1);
        for (int row = 0; row < rows; ++row) {
            section.rowTops.push_back(y);
            const auto height = m_delegate
                ? m_delegate->heightForRowAtIndexPath(*this, IndexPath::indexPathForRow(row, index))
                : std::nullopt;
            // Negative heights count as 0, which keeps the tops in ascending order as the binary
            // searches require.
            y += std::max(0.0, height.value_or(m_rowHeight));
        }
        section.rowTops.push_back(y);
        section.footer = m_delegate ? m_delegate->viewForFooterInSection(*this, index) : nullptr;
        const bool delegateFooter = bool(section.footer);
        if (!section.footer)
            section.footer = titleView(m_dataSource->titleForFooterInSection(*this, index), false);
        section.footerHeight = heightOf(section.footer, delegateFooter,
            m_delegate ? m_delegate->heightForFooterInSection(*this, index) : std::nullopt,
            m_sectionFooterHeight);
        y += section.footerHeight;
        m_sections.push_back(std::move(section));
    }
    setContentSize({ bounds().width(), y });
}

// Cells lie at the bottom of the table's subviews; the headers, footers and the table's header
// view right above them, so that a header staying at the top covers the rows scrolling under it,
// and any view added to the table later lies above them all.
void TableView::insertAboveRows(const std::shared_ptr<View>& view)
{
    // The index is one past the last cell: for cell, cell, header it is 2. The view itself is not
    // counted, since a header may be a TableViewCell too. A view already at or above that index is
    // not moved.
    const auto& children = subviews();
    std::size_t index = 0;
    for (std::size_t position = 0; position < children.size(); ++position) {
        if (dynamic_cast<const TableViewCell*>(children[position].get())
            && children[position] != view)
            index = position + 1;
    }
    if (view->superview() == this) {
        const auto current = std::find(children.begin(), children.end(), view);
        if (std::size_t(current - children.begin()) >= index)
            return;
    }
    insertSubviewAtIndex(view, index);
}

void TableView::layoutSectionViews()
{
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        const Section& section = m_sections[index];
        // Headers are only inserted here; placeSectionHeaders gives them their frames, because in
        // a plain table these depend on the scroll position.
        if (section.header && section.header->superview() != this)
            insertAboveRows(section.header);
        if (section.footer) {
            section.footer->setFrame(rectForFooterInSection(int(index)));
            if (section.footer->superview() != this)
                insertAboveRows(section.footer);
        }
    }
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(Rect(0, 0, bounds().width(), tableHeaderHeight()));
    placeSectionHeaders();
}

void TableView::placeSectionHeaders()
{
    // The top of the visible content, below the inset.
    const double top = contentOffset().y + contentInset().top;
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        const Section& section = m_sections[index];
        if (!section.header)
            continue;
        Rect frame = rectForHeaderInSection(int(index));
        // The header follows the visible top but stays within its section. For a section from 100
        // to 300 with a 22-high header, a visible top of 50 gives 100, 200 gives 200, and 290
        // gives 278, so the section's end pushes the header out.
        if (m_style == TableViewStyle::Plain)
            frame.origin.y
                = std::max(section.top, std::min(top, section.bottom() - section.headerHeight));
        // Inside an animation block the header would otherwise glide after the content instead of
        // staying with it.
        View::performWithoutAnimation([&] { section.header->setFrame(frame); });
    }
}

void TableView::layoutVisibleCells()
{
    // Data source calls and view insertion can lead back here, and a nested pass would alter
    // m_visibleCells under the loops below. Before loading there is no current geometry to lay
    // out.
    if (m_laying || !m_loaded)
        return;
    m_laying = true;
    // The inset is not added here, unlike in placeSectionHeaders, so rows beneath the inset area
    // keep their cells.
    const double top = contentOffset().y;
    const double bottom = top + bounds().height();
    std::set<IndexPath> needed;
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        const auto& tops = m_sections[index].rowTops;
        // Finds the row that contains the visible top: with tops 22, 66, 110 and a top of 70, the
        // first greater entry is 110, so the row is 1. For a section wholly above, the row becomes
        // the last entry and the loop does not run.
        auto first = std::upper_bound(tops.begin(), tops.end(), top);
        std::size_t row = first == tops.begin() ? 0 : std::size_t(first - tops.begin() - 1);
        for (; row + 1 < tops.size() && tops[row] < bottom; ++row) {
            // Rows of zero height get no cell.
            if (tops[row + 1] > tops[row])
                needed.insert(IndexPath::indexPathForRow(int(row), int(index)));
        }
    }
    // Recycling comes before new cells are requested, so the data source can dequeue one that has
    // just scrolled away.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (needed.contains(it->first)) {
            ++it;
            continue;
        }
        // This copy keeps the cell alive once its map entry is erased.
        const auto cell = it->second;
        it = m_visibleCells.erase(it);
        // The highlight must end here, or the cell would carry it into the row it is reused for.
        if (auto pressed = m_pressedCell.lock(); pressed == cell)
            unhighlightPressedCell();
        enqueue(cell);
    }
    for (const IndexPath& indexPath : needed) {
        // A cell already in place only gets its frame set again. In an animation block, this is
        // what makes rows slide after a deletion.
        if (const auto it = m_visibleCells.find(indexPath); it != m_visibleCells.end()) {
            it->second->setFrame(rectForRowAtIndexPath(indexPath));
            continue;
        }
        auto cell = m_dataSource->cellForRowAtIndexPath(*this, indexPath);
        // The row is not recorded, so it is asked for again at the next layout pass.
        if (!cell) {
            Foundation::SystemLog::write("The table's data source gave no cell for a row");
            continue;
        }
        const auto editingStyle = m_delegate
            ? m_delegate->editingStyleForRowAtIndexPath(*this, indexPath)
            : TableViewCellEditingStyle::Delete;
        cell->attachToTable(
            this, editingStyle, m_separatorStyle == TableViewCellSeparatorStyle::SingleLine);
        // Below every other subview: the rows scroll under the headers.
        View::performWithoutAnimation([&] { cell->setFrame(rectForRowAtIndexPath(indexPath)); });
        insertSubviewAtIndex(cell, 0);
        // Restores the look of a selected row that scrolled out and back, or that was selected
        // while out of sight.
        cell->setSelected(m_selected == indexPath, false);
        cell->layoutIfNeeded();
        m_visibleCells[indexPath] = std::move(cell);
    }
    m_laying = false;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell)
{
    // A cell without a reuse identifier is not queued, so the table lets go of it here.
    cell->detachFromTable();
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty())
        m_reuseQueues[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier)
{
    const auto it = m_reuseQueues.find(identifier);
    if (it == m_reuseQueues.end() || it->second.empty())
        return nullptr;
    // The most recently queued cell goes out first, and the queue gives up its ownership. The cell
    // is reset now rather than when it was queued.
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

int TableView::numberOfSections()
{
    ensureLoaded();
    return int(m_sections.size());
}

int TableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    if (section < 0 || std::size_t(section) >= m_sections.size())
        return 0;
    // The extra end entry of rowTops is not a row.
    return int(m_sections[std::size_t(section)].rowTops.size()) - 1;
}

bool TableView::isValid(const IndexPath& indexPath) const
{
    // The row needs an entry after it: with two rows there are three entries, so row 1 passes (2 <
    // 3) and row 2 does not.
    return indexPath.length() == 2 && indexPath.section() >= 0
        && std::size_t(indexPath.section()) < m_sections.size() && indexPath.row() >= 0
        && std::size_t(indexPath.row()) + 1
        < m_sections[std::size_t(indexPath.section())].rowTops.size();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    // Looks only among the cells laid out now; a row out of sight gives null, and no cell is
    // created for it.
    const auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [indexPath, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    std::vector<IndexPath> paths;
    for (const auto& [indexPath, cell] : m_visibleCells)
        paths.push_back(indexPath);
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (const auto& [indexPath, visible] : m_visibleCells) {
        if (visible.get() == cell)
            return indexPath;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    ensureLoaded();
    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        const auto& tops = m_sections[index].rowTops;
        // Points on headers, footers or outside the content match no row. The x coordinate plays
        // no part.
        if (point.y < tops.front() || point.y >= tops.back())
            continue;
        // With equal tops the search passes rows of zero height: for tops 22, 66, 66, 110 and y =
        // 66 it yields row 2, the one with a height. The check above ensures that an entry greater
        // than y exists.
        const auto after = std::upper_bound(tops.begin(), tops.end(), point.y);
        return IndexPath::indexPathForRow(int(after - tops.begin() - 1), int(index));
    }
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath)
{
    // Loading comes before the check because isValid reads m_sections without loading it.
    ensureLoaded();
    if (!isValid(indexPath))
        return Rect();
    const auto& tops = m_sections[std::size_t(indexPath.section())].rowTops;
    const double inset = m_style == TableViewStyle::Grouped ? kGroupedInset : 0;
    const auto row = std::size_t(indexPath.row());
    return Rect(inset, tops[row], bounds().width() - 2 * inset, tops[row + 1] - tops[row]);
}

Rect TableView::rectForHeaderInSection(int section)
{
    ensureLoaded();
    if (section < 0 || std::size_t(section) >= m_sections.size())
        return Rect();
    const Section& entry = m_sections[std::size_t(section)];
    // This is the header's resting place in the content, not where a plain table may currently
    // hold it.
    return Rect(0, entry.top, bounds().width(), entry.headerHeight);
}

Rect TableView::rectForFooterInSection(int section)
{
    ensureLoaded();
    if (section < 0 || std::size_t(section) >= m_sections.size())
        return Rect();
    const Section& entry = m_sections[std::size_t(section)];
    return Rect(0, entry.rowTops.back(), bounds().width(), entry.footerHeight);
}

void TableView::scrollToRowAtIndexPath(
    const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    // Called before isValid because it loads the table, so the path is judged against current
    // data.
    const Rect row = rectForRowAtIndexPath(indexPath);
    if (!isValid(indexPath))
        return;
    const double height = bounds().height();
    double y = contentOffset().y;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = row.y();
        break;
    case TableViewScrollPosition::Middle:
        y = row.midY() - height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = row.maxY() - height;
        break;
    case TableViewScrollPosition::None:
        // Moves as little as possible: with 100 to 560 visible, a row from 540 to 584 gives 584 -
        // 460 = 124, while a row already in full view leaves y unchanged.
        if (row.y() < y)
            y = row.y();
        else if (row.maxY() > y + height)
            y = row.maxY() - height;
        break;
    }
    // Rows near either end may not reach the requested position, since the offset stays within the
    // scroll limits.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y }, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    // One row is selected at a time, so the former one is cleared first. The delegate is not told;
    // only tappedAt does that.
    if (m_selected && *m_selected != indexPath) {
        if (const auto previous = cellForRowAtIndexPath(*m_selected))
            previous->setSelected(false, animated);
    }
    m_selected = indexPath;
    if (const auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    // Deselecting a different row keeps the stored selection, though that row's cell is still
    // shown as unselected.
    if (m_selected == indexPath)
        m_selected.reset();
    if (const auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

void TableView::deleteRowsAtIndexPaths(
    const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    ensureLoaded();
    // The set merges duplicates, so a path listed twice counts as one deleted row.
    const std::set<IndexPath> deleted(indexPaths.begin(), indexPaths.end());
    // The data source must have dropped the rows before this call. The section count must be
    // unchanged, and a section that had 5 rows and loses 2 must now report 3; anything else falls
    // back to a full reload.
    bool consistent = m_dataSource
        && m_dataSource->numberOfSectionsInTableView(*this) == int(m_sections.size());
    for (std::size_t index = 0; consistent && index < m_sections.size(); ++index) {
        const int before = int(m_sections[index].rowTops.size()) - 1;
        const auto gone = std::count_if(deleted.begin(), deleted.end(),
            [&](const IndexPath& path) { return isValid(path) && path.section() == int(index); });
        consistent = m_dataSource->numberOfRowsInSection(*this, int(index)) == before - int(gone);
    }
    if (!consistent) {
        Foundation::SystemLog::write(
            "Rows deleted from the table do not match its data source's new row counts; reloading");
        reloadData();
        return;
    }
    unhighlightPressedCell();
    m_selected.reset();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    for (const auto& [indexPath, cell] : m_visibleCells) {
        if (deleted.contains(indexPath)) {
            leaving.push_back(cell);
            continue;
        }
        const IndexPath& kept = indexPath; // clang before 16 cannot capture a structured binding
        // Counts the deleted rows above this one in its section. With rows 1 and 3 gone, row 4
        // becomes 2 and row 0 stays 0.
        const auto before
            = std::count_if(deleted.begin(), deleted.end(), [&](const IndexPath& path) {
                  return path.section() == kept.section() && path.row() < kept.row();
              });
        moved[IndexPath::indexPathForRow(indexPath.row() - int(before), indexPath.section())]
            = cell;
    }
    // Cells get their new paths before the geometry is rebuilt, so the final layout finds them and
    // moves them instead of requesting new ones.
    m_visibleCells = std::move(moved);
    rebuildSections();
    layoutSectionViews();
    // The fade can finish after the table is gone, so its completion holds a weak pointer. If the
    // table has no shared owner, the pointer is expired from the start and the cells are recycled
    // without a fade.
    const std::weak_ptr<View> self = weak_from_this();
    for (const auto& cell : leaving) {
        cell->detachFromTable();
        if (animation == TableViewRowAnimation::None || self.expired()) {
            enqueue(cell);
            continue;
        }
        View::animate(
            kDeleteDuration, [&cell] { cell->setAlpha(0); },
            [self, cell](bool) {
                // Without this the cell would come back transparent when reused.
                cell->setAlpha(1);
                // The cell is recycled only if it is still a subview of this table; the
                // completion's own copy keeps it alive until then.
                if (const auto table = std::static_pointer_cast<TableView>(self.lock());
                    table && cell->superview() == table.get())
                    table->enqueue(cell);
            });
    }
    // In the animated case surviving cells slide to their new frames, while cells entering the
    // view are placed without animation.
    if (animation == TableViewRowAnimation::None)
        layoutVisibleCells();
    else
        View::animate(kDeleteDuration, [this] { layoutVisibleCells(); });
}

void TableView::setEditing(bool editing, bool animated)
{
    m_editing = editing;
    for (const auto& [indexPath, cell] : m_visibleCells)
        cell->setEditing(editing, animated);
}

void TableView::layoutSubviews()
{
    ensureLoaded();
    layoutVisibleCells();
}

void TableView::accessoryButtonTapped(TableViewCell& cell)
{
    // The path is looked up at the moment of the tap, so it reflects earlier deletions; a cell no
    // longer displayed has none and is ignored.
    if (const auto indexPath = indexPathForCell(&cell); indexPath && m_delegate)
        m_delegate->accessoryButtonTappedForRowWithIndexPath(*this, *indexPath);
}

void TableView::deleteConfirmed(TableViewCell& cell)
{
    // No row is removed here. The data source receives the path and acts on it.
    if (const auto indexPath = indexPathForCell(&cell); indexPath && m_dataSource)
        m_dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *indexPath);
}

void TableView::boundsOriginDidChange()
{
    // Cells and headers match the new offset before the base class responds to it.
    layoutVisibleCells();
    placeSectionHeaders();
    ScrollView::boundsOriginDidChange();
}

void TableView::frameDidChange(const Rect& oldFrame)
{
    ScrollView::frameDidChange(oldFrame);
    if (!m_loaded)
        return;
    // Only the width is adapted. Row positions do not depend on it, so the delegate is not asked
    // for heights again.
    setContentSize({ bounds().width(), contentSize().height });
    layoutSectionViews();
    layoutVisibleCells();
}

void TableView::touchDownAt(Point point)
{
    // Rows neither highlight nor select while the table is being edited.
    if (m_editing)
        return;
    const auto indexPath = indexPathForRowAtPoint(point);
    const auto cell = indexPath ? cellForRowAtIndexPath(*indexPath) : nullptr;
    if (!cell || cell->selectionStyle() == TableViewCellSelectionStyle::None)
        return;
    cell->setHighlighted(true, false);
    // Held weakly, so a press does not prolong the cell's life; unhighlightPressedCell copes with
    // one that is gone.
    m_pressedCell = cell;
}

void TableView::draggingDidBegin()
{
    // Once a drag begins the touch is no longer a tap on the row.
    unhighlightPressedCell();
}

void TableView::touchesCancelled(const Event& event)
{
    unhighlightPressedCell();
    ScrollView::touchesCancelled(event);
}

void TableView::unhighlightPressedCell()
{
    if (const auto cell = m_pressedCell.lock())
        cell->setHighlighted(false, false);
    m_pressedCell.reset();
}

void TableView::tappedAt(Point point)
{
    // Comes before the early returns so that the highlight ends whatever the tap leads to.
    unhighlightPressedCell();
    if (m_editing)
        return;
    const auto indexPath = indexPathForRowAtPoint(point);
    if (!indexPath)
        return;
    // The delegate may redirect the selection to another path or refuse it by returning none;
    // without a delegate the tapped row is used.
    const auto target
        = m_delegate ? m_delegate->willSelectRowAtIndexPath(*this, *indexPath) : indexPath;
    if (!target)
        return;
    // Keeps a shared table alive through the calls below, as the delegate may release its last
    // other owner.
    const auto keepAlive = weak_from_this().lock();
    // The selection is in place before the delegate hears of it, so the delegate can deselect the
    // row straight away.
    selectRowAtIndexPath(*target, false);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(*this, *target);
}

} // namespace UIKit
