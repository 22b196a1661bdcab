#pragma once

#include <memory>
#include <optional>
#include <string>

namespace UIKit {

class PickerView;
class View;

// Everything is optional. A row shows the delegate's view when it gives one, else its title;
// an unanswered width shares the picker's width out evenly, an unanswered height is 44.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView&, int /*row*/, int /*component*/)
    {
        return std::nullopt;
    }
    // `reusingView` is the view the row showed before the reload, if any.
    virtual std::shared_ptr<View> viewForRow(
        PickerView&, int /*row*/, int /*component*/, std::shared_ptr<View> /*reusingView*/)
    {
        return nullptr;
    }
    virtual std::optional<double> widthForComponent(PickerView&, int /*component*/)
    {
        return std::nullopt;
    }
    virtual std::optional<double> rowHeightForComponent(PickerView&, int /*component*/)
    {
        return std::nullopt;
    }
    // The user settled a wheel on a row (selectRow from code does not call it).
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) { }
};

} // namespace UIKit
