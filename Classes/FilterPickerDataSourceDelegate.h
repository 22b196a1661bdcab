#pragma once

// Hears which row of the filter picker the user settled on.
class FilterPickerDataSourceDelegate {
public:
    virtual ~FilterPickerDataSourceDelegate() = default;
    virtual void didPickFilterInRow(int row) = 0;
};
