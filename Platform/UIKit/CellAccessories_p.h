#pragma once

// Platform use only: the standard pieces that a table cell shows.

#include "UIKit/TableViewCell.h"

#include <functional>
#include <memory>

namespace UIKit::CellAccessories {

// The view of a standard accessory type; none for TableViewCellAccessoryType::None. The detail
// disclosure button calls `tapped`.
std::shared_ptr<View> makeAccessory(TableViewCellAccessoryType type, std::function<void()> tapped);
// The round control at the left of a deletable row in editing mode.
std::shared_ptr<View> makeDeleteControl(std::function<void()> tapped);
// The red "Delete" button that confirms a deletion.
std::shared_ptr<View> makeDeleteConfirmation(std::function<void()> tapped);
std::shared_ptr<View> makeSelectedBackground(TableViewCellSelectionStyle style);

} // namespace UIKit::CellAccessories
