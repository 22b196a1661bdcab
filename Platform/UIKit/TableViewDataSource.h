#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace UIKit {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath)
        = 0;
    // Shown in the table's own header or footer look when the delegate gives no view.
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int)
    {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int)
    {
        return std::nullopt;
    }
    // The user confirmed a deletion (or an insertion) in editing mode.
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) { }
};

} // namespace UIKit
