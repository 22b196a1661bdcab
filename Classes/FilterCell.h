#pragma once

#include "UIKit/TableViewCell.h"

#include <string>

// A row cell of a grouped table that passes its place in the group to its grouped-cell
// background view. The filter sheet's table builds plain cells instead.
class FilterCell final : public UIKit::TableViewCell {
public:
    FilterCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier);

    // 0 single, 1 first, 2 last, 3 middle; nothing when the background is not a grouped-cell one.
    void setPosition(int position);
};
