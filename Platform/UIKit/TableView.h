#pragma once

#include "UIKit/ScrollView.h"
#include "UIKit/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class TableViewDataSource;
class TableViewDelegate;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewRowAnimation { None, Fade };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// Rows in sections, each with an optional header and footer, laid out from the data source and
// the delegate. Only the rows in sight have cells; a cell that leaves the sight waits in the reuse
// queue of its identifier. Grouped tables inset their rows 10 points on each side. In a plain
// table a section's header stays at the top while its section scrolls under it, until the next
// section pushes it away; grouped tables' headers, and every footer, scroll with the rows.
class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;

    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    void setSectionFooterHeight(double height);
    // Above the first section, scrolling with the rows: as wide as the table, as high as its own
    // frame when it is set (set it again after changing its height).
    View* tableHeaderView() const { return m_tableHeaderView.get(); }
    void setTableHeaderView(std::shared_ptr<View> view);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);

    // Asks the data source and the delegate again for everything; clears the selection.
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The cell of a row in sight; none otherwise.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // `point` in the table's bounds (content) coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    void scrollToRowAtIndexPath(
        const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // The data source must already answer the new row counts.
    void deleteRowsAtIndexPaths(
        const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated);

    void layoutSubviews() override;

    // Platform use, by the cells.
    void accessoryButtonTapped(TableViewCell& cell);
    void deleteConfirmed(TableViewCell& cell);

protected:
    void boundsOriginDidChange() override;
    void frameDidChange(const Rect& oldFrame) override;
    void tappedAt(Point point) override;
    void touchDownAt(Point point) override;
    void draggingDidBegin() override;
    void touchesCancelled(const Event& event) override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops; // one more than rows: the last is the rows' bottom
        double footerHeight = 0;
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        double bottom() const { return rowTops.back() + footerHeight; }
    };

    // Everything is asked again before the table is next drawn.
    void setNeedsReload();
    void ensureLoaded();
    void rebuildSections();
    std::shared_ptr<View> titleView(const std::optional<std::string>& title, bool header) const;
    void layoutSectionViews();
    void placeSectionHeaders();
    void insertAboveRows(const std::shared_ptr<View>& view);
    double tableHeaderHeight() const;
    void layoutVisibleCells();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void unhighlightPressedCell();
    bool isValid(const IndexPath& indexPath) const;

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = kDefaultRowHeight;
    double m_sectionHeaderHeight;
    double m_sectionFooterHeight;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    bool m_loaded = false;
    bool m_editing = false;
    bool m_laying = false;
    std::vector<Section> m_sections;
    std::shared_ptr<View> m_tableHeaderView;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reuseQueues;
    std::optional<IndexPath> m_selected;
    std::weak_ptr<TableViewCell> m_pressedCell;
};

} // namespace UIKit
