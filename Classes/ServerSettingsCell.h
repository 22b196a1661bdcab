#pragma once

#include "UIKit/TableViewCell.h"

#include <memory>
#include <string>

namespace UIKit {
class Label;
class Switch;
class TextField;
}

namespace Views {
class GroupedCellBackgroundView;
}

// One row of the server form: a label beside a text field or, for the identifier
// any identifier other than kTextCellIdentifier, beside a switch. The identifier fixes which.
class ServerSettingsCell final : public UIKit::TableViewCell {
public:
    static constexpr const char* kTextCellIdentifier = "AddServerViewControllerCellID";

    ServerSettingsCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<UIKit::Label>& inputLabel() const { return m_inputLabel; }
    void setInputLabel(std::shared_ptr<UIKit::Label> label) { m_inputLabel = std::move(label); }
    // None in a switch row.
    const std::shared_ptr<UIKit::TextField>& inputField() const { return m_inputField; }
    void setInputField(std::shared_ptr<UIKit::TextField> field) { m_inputField = std::move(field); }
    // None in a text row.
    const std::shared_ptr<UIKit::Switch>& switchControl() const { return m_switchControl; }
    void setSwitchControl(std::shared_ptr<UIKit::Switch> control)
    {
        m_switchControl = std::move(control);
    }

    // 0 single row, 1 first, 2 last, 3 middle of its section.
    void setPosition(int position);

private:
    std::shared_ptr<UIKit::Label> m_inputLabel;
    std::shared_ptr<UIKit::TextField> m_inputField;
    std::shared_ptr<UIKit::Switch> m_switchControl;
    std::shared_ptr<Views::GroupedCellBackgroundView> m_background;
};
