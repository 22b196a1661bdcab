#pragma once

#include "UIKit/TableView.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"
#include "UIKit/ViewController.h"

#include <memory>
#include <string>

namespace UIKit {

// A screen whose view is a table, and that table's data source and delegate. Without a derived
// screen's answers the table has no rows.
class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);
    // The interface file supplies the table as the "view" (or "tableView") outlet.
    explicit TableViewController(std::string nibName);
    ~TableViewController() override;

    std::shared_ptr<TableView> tableView();
    // The table also becomes the view.
    void setTableView(std::shared_ptr<TableView> tableView);

    void loadView() override;
    // Clears the selection the table kept from before, as the platform does.
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) override;

protected:
    void viewWasLoaded() override;

private:
    TableViewStyle m_style;
    bool m_hasAppeared = false;
};

} // namespace UIKit
