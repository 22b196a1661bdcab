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
    m_inputLabel = std::make_shared<Label>(Rect(20, 9, 101, 21));
    m_inputLabel->setFont(Font::fontWithName("Helvetica", 14));
    m_inputLabel->setTextColor(Color::whiteColor());
    m_inputLabel->setBackgroundColor(Color::clearColor());
    contentView()->addSubview(m_inputLabel);

    m_background = std::make_shared<Views::GroupedCellBackgroundView>();
    setBackgroundView(m_background);

    if (this->reuseIdentifier() == kTextCellIdentifier) {
        m_inputField = std::make_shared<TextField>(Rect(125, 11, 156, 21));
        m_inputField->setFont(Font::fontWithName("Helvetica", 14));
        m_inputField->setTextColor(FormLook::valueColor());
        m_inputField->setBackgroundColor(Color::clearColor());
        m_inputField->setAutocorrectionType(TextAutocorrectionType::No);
        m_inputField->setKeyboardAppearance(KeyboardAppearance::Alert);
        m_inputField->setReturnKeyType(ReturnKeyType::Next);
        m_inputField->setText("");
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
