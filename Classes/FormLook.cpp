#include "FormLook.h"

#include "UIKit/Font.h"
#include "UIKit/Label.h"

using namespace UIKit;

namespace FormLook {

Color valueColor()
{
    return Color::colorWithRed(0.65, 0.92, 0.62);
}

std::shared_ptr<View> sectionLabelView(
    double tableWidth, const std::string& text, const Rect& labelFrame, int lines)
{
    auto container = std::make_shared<View>(Rect(30, 10, tableWidth - 30, 10));
    auto label = std::make_shared<Label>(labelFrame);
    label->setText(text);
    label->setFont(Font::fontWithName("Helvetica-Bold", 14));
    label->setTextColor(Color::grayColor());
    label->setBackgroundColor(Color::clearColor());
    label->setNumberOfLines(lines);
    if (lines > 1)
        label->setTextAlignment(TextAlignment::Center);
    container->addSubview(std::move(label));
    return container;
}

} // namespace FormLook
