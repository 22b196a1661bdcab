/*
 * Tells a picker view how many components it has and how many rows each holds.
 */
#pragma once

namespace UIKit {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& pickerView) = 0;
    virtual int numberOfRowsInComponent(PickerView& pickerView, int component) = 0;
};

} // namespace UIKit
