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

// A settings row: a label, a switch and a text field over a grouped-cell background. No screen
// makes one: the session settings screen builds plain cells around its own controls.
class SessionSettingsCell final : public UIKit::TableViewCell {
public:
    SessionSettingsCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<UIKit::Label>& inputLabel() const { return m_inputLabel; }
    void setInputLabel(std::shared_ptr<UIKit::Label> label) { m_inputLabel = std::move(label); }
    const std::shared_ptr<UIKit::Switch>& inputSwitch() const { return m_inputSwitch; }
    void setInputSwitch(std::shared_ptr<UIKit::Switch> control)
    {
        m_inputSwitch = std::move(control);
    }
    const std::shared_ptr<UIKit::TextField>& inputField() const { return m_inputField; }
    void setInputField(std::shared_ptr<UIKit::TextField> field) { m_inputField = std::move(field); }

    // 0 single row, 1 first, 2 last, 3 middle of its section.
    void setPosition(int position);

private:
    std::shared_ptr<UIKit::Label> m_inputLabel;
    std::shared_ptr<UIKit::Switch> m_inputSwitch;
    std::shared_ptr<UIKit::TextField> m_inputField;
    std::shared_ptr<Views::GroupedCellBackgroundView> m_background;
};
