/*
 * Builds the row's label, switch and text field once, in the constructor, over a background whose
 * shape setPosition can change later.
 */
#include "SessionSettingsCell.h"

#include "FormLook.h"

#include "UIKit/Label.h"
#include "UIKit/Switch.h"
#include "UIKit/TextField.h"
#include "Views/GroupedCellBackgroundView.h"

using namespace UIKit;

SessionSettingsCell::SessionSettingsCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    m_inputLabel = formInputLabel();
    contentView()->addSubview(m_inputLabel);

    m_inputSwitch = std::make_shared<Switch>(Rect(125, 11, 156, 21));
    contentView()->addSubview(m_inputSwitch);

    m_inputField = formInputField();
    contentView()->addSubview(m_inputField);

    // Kept as a member too, because setPosition needs the background's own type.
    m_background = std::make_shared<Views::GroupedCellBackgroundView>();
    setBackgroundView(m_background);
}

void SessionSettingsCell::setPosition(int position)
{
    m_background->setPosition(position);
}
