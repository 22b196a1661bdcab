/*
 * Lets a table ask for row and section measures, header and footer views and editing styles, and
 * report selections and accessory taps. Each method has a default body, so an implementer
 * overrides just what it needs.
 */
#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/ScrollViewDelegate.h"
#include "UIKit/TableViewCell.h"

#include <memory>
#include <optional>

namespace UIKit {

class TableView;
class View;

// Everything is optional; a height left unanswered is the table's own.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&)
    {
        // No value is different from zero: returning 0 is an answer and asks for a row without
        // height.
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
    // The row to select instead, or none to select nothing.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(
        TableView&, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) { }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
    {
        // A cell attached with this style shows a delete control while editing, so rows that must
        // not offer deletion need None.
        return TableViewCellEditingStyle::Delete;
    }
};

} // namespace UIKit
