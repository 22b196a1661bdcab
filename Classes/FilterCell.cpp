/*
 * Passes a row's place in its group to the cell's background; with no background, or one of
 * another kind, nothing happens.
 */
#include "FilterCell.h"

#include "Views/GroupedCellBackgroundView.h"

FilterCell::FilterCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void FilterCell::setPosition(int position)
{
    if (auto* background = dynamic_cast<Views::GroupedCellBackgroundView*>(backgroundView()))
        background->setPosition(position);
}
