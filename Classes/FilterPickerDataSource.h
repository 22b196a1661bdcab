#pragma once

#include "UIKit/PickerViewDataSource.h"
#include "UIKit/PickerViewDelegate.h"

#include <memory>
#include <vector>

class CustomView;
class FilterPickerDataSourceDelegate;
class ServerFilter;

// Serves the filter picker: one column of prebuilt rows, each a black icon and the label of one
// offered filter, built once when the data source is made.
class FilterPickerDataSource final : public UIKit::PickerViewDataSource,
                                     public UIKit::PickerViewDelegate {
public:
    explicit FilterPickerDataSource(const std::vector<std::shared_ptr<ServerFilter>>& filters);

    FilterPickerDataSourceDelegate* delegate() const { return m_delegate; }
    void setDelegate(FilterPickerDataSourceDelegate* delegate) { m_delegate = delegate; }
    const std::vector<std::shared_ptr<CustomView>>& customPickerArray() const
    {
        return m_customPickerArray;
    }

    int numberOfComponentsInPickerView(UIKit::PickerView& pickerView) override;
    int numberOfRowsInComponent(UIKit::PickerView& pickerView, int component) override;
    std::optional<double> widthForComponent(UIKit::PickerView& pickerView, int component) override;
    std::optional<double> rowHeightForComponent(
        UIKit::PickerView& pickerView, int component) override;
    // The row's own view; the one offered for reuse is not used.
    std::shared_ptr<UIKit::View> viewForRow(UIKit::PickerView& pickerView, int row, int component,
        std::shared_ptr<UIKit::View> reusingView) override;
    void didSelectRow(UIKit::PickerView& pickerView, int row, int component) override;

private:
    FilterPickerDataSourceDelegate* m_delegate = nullptr;
    std::vector<std::shared_ptr<CustomView>> m_customPickerArray;
};
