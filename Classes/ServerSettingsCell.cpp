/*
 * Builds a form row in the constructor: the label and background come first, then the reuse
 * identifier decides whether a text field or a switch joins them, so the other pointer stays null.
 */
#include "ServerSettingsCell.h"

#include "FormLook.h"

#include "UIKit/Label.h"
#include "UIKit/Switch.h"
#include "UIKit/TextField.h"
#include "Views/GroupedCellBackgroundView.h"

using namespace UIKit;

ServerSettingsCell::ServerSettingsCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    m_inputLabel = formInputLabel();
    contentView()->addSubview(m_inputLabel);

    m_background = std::make_shared<Views::GroupedCellBackgroundView>();
    setBackgroundView(m_background);

    // The parameter of this name has been moved from, so the base class is asked for its copy.
    if (this->reuseIdentifier() == kTextCellIdentifier) {
        m_inputField = formInputField();
        m_inputField->setReturnKeyType(ReturnKeyType::Next);
        contentView()->addSubview(m_inputField);
    } else {
        m_switchControl = std::make_shared<Switch>(Rect(198, 8, 94, 27));
        m_switchControl->setBackgroundColor(Color::clearColor());
        contentView()->addSubview(m_switchControl);
    }
}

void ServerSettingsCell::setPosition(int position)
{
    m_background->setPosition(position);
}
