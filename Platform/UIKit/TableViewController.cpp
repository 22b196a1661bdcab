/*
 * Runs a screen around one table. loadView takes the table from the interface file or builds an
 * empty one, viewWasLoaded then fills in this object as data source and delegate, and
 * viewWillAppear loads the rows and drops the selection. The table holds raw pointers back to the
 * screen, which the destructor clears.
 */
#include "UIKit/TableViewController.h"

#include "Foundation/SystemLog.h"

namespace UIKit {

TableViewController::TableViewController(TableViewStyle style)
    : m_style(style)
{
}

TableViewController::TableViewController(std::string nibName)
    : ViewController(std::move(nibName))
    , m_style(TableViewStyle::Plain)
{
}

TableViewController::~TableViewController()
{
    // The table may outlive its screen (someone else holds it): it must not call back.
    if (const auto table
        = std::dynamic_pointer_cast<TableView>(isViewLoaded() ? view() : nullptr)) {
        if (table->dataSource() == this)
            table->setDataSource(nullptr);
        if (table->delegate() == this)
            table->setDelegate(nullptr);
    }
}

std::shared_ptr<TableView> TableViewController::tableView()
{
    // Null when the view is not a table; the methods below use the result unchecked and rely on
    // loadView having put a table there.
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::setTableView(std::shared_ptr<TableView> tableView)
{
    setView(std::move(tableView));
}

void TableViewController::loadView()
{
    if (!nibName().empty()) {
        ViewController::loadView();
        if (std::dynamic_pointer_cast<TableView>(view()))
            return;
        Foundation::SystemLog::write("Interface file " + nibName()
            + " gives no table as the view; an empty table stands in");
    }
    // The size is just a starting frame; the flexible mask lets the table follow its superview.
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 480), m_style);
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    setTableView(std::move(table));
}

void TableViewController::viewWasLoaded()
{
    const auto table = tableView();
    // A data source or delegate that is already set, for instance by a derived loadView, is kept.
    if (!table->dataSource())
        table->setDataSource(this);
    if (!table->delegate())
        table->setDelegate(this);
}

void TableViewController::viewWillAppear(bool)
{
    const auto table = tableView();
    // As on the platform: the first appearance reloads, so the rows show what viewDidLoad loaded.
    if (!m_hasAppeared) {
        m_hasAppeared = true;
        // reloadData also clears the selection, so the deselection below matters from the second
        // appearance on.
        table->reloadData();
    }
    if (const auto selected = table->indexPathForSelectedRow())
        table->deselectRowAtIndexPath(*selected, false);
}

void TableViewController::setEditing(bool editing, bool animated)
{
    ViewController::setEditing(editing, animated);
    tableView()->setEditing(editing, animated);
}

int TableViewController::numberOfRowsInSection(TableView&, int)
{
    return 0;
}

std::shared_ptr<TableViewCell> TableViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath&)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    // The queue is empty until a cell has left the sight, so the first rows need new cells under
    // the same identifier.
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    return cell;
}

} // namespace UIKit
