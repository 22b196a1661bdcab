/*
 * Lays out a table cell that serves two kinds of row: four lines of centred text, or two buttons
 * over the same area. The constructor creates and places everything once. The buttons start
 * hidden, so whoever fills the cell decides which of the two is seen.
 */
#include "InfoCell.h"

#include "UIKit/Button.h"
#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Image.h"
#include "UIKit/Label.h"

namespace {

// The colour repeats the numbers of formValueColor(), so a change there must be made here too.
std::shared_ptr<UIKit::Label> makeLabel(const UIKit::Rect& frame, const char* fontName)
{
    auto label = std::make_shared<UIKit::Label>(frame);
    label->setFont(UIKit::Font::fontWithName(fontName, 14));
    label->setTextAlignment(UIKit::TextAlignment::Center);
    label->setBackgroundColor(UIKit::Color::clearColor());
    label->setTextColor(UIKit::Color::colorWithRed(0.65, 0.92, 0.62));
    return label;
}

std::shared_ptr<UIKit::Button> makeButton(const UIKit::Rect& frame, const char* imageName)
{
    auto button = UIKit::Button::buttonWithType(UIKit::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(UIKit::Image::named(imageName), UIKit::ControlState::Normal);
    button->setHidden(true);
    return button;
}

} // namespace

InfoCell::InfoCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier)
    : UIKit::TableViewCell(style, std::move(reuseIdentifier))
    , m_label1(makeLabel(UIKit::Rect(0, 0, 320, 21), "Helvetica-Bold"))
    , m_label2(makeLabel(UIKit::Rect(0, 21, 320, 21), "Helvetica"))
    , m_label3(makeLabel(UIKit::Rect(0, 42, 320, 21), "Helvetica"))
    , m_label4(makeLabel(UIKit::Rect(0, 63, 320, 21), "Helvetica"))
    , m_contactButton(makeButton(UIKit::Rect(135, 5, 49, 30), "Contact.png"))
    , m_twitterButton(makeButton(UIKit::Rect(129, 40, 61, 23), "twitter-c.png"))
{
    setSelectionStyle(UIKit::TableViewCellSelectionStyle::None);
    for (const auto& label : { m_label1, m_label2, m_label3, m_label4 })
        contentView()->addSubview(label);
    // Added after the labels, so the buttons lie on top: the first covers y 5 to 35, across the
    // first two labels.
    contentView()->addSubview(m_contactButton);
    contentView()->addSubview(m_twitterButton);
}
