/*
 * Builds a toolbar item from a plain container view holding an image button and a fixed caption.
 * The button is added first and the caption second, so the caption is drawn on top where they
 * overlap.
 */
#include "UIBarButtonItem+CustomItem.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Image.h"
#include "UIKit/Label.h"

using namespace UIKit;

namespace UIBarButtonItemCustomItem {

std::shared_ptr<BarButtonItem> barItemWithImage(
    std::shared_ptr<const Image> image, const void* target, Control::EventAction action)
{
    auto container = std::make_shared<View>(Rect(0, 0, 60, 33));
    container->setBackgroundColor(Color::clearColor());
    // The caption reaches 4 points below the container.
    container->setClipsToBounds(false);

    // Read here because the image is moved into the button further down. An image 24 points high
    // gives a button of 34, reaching from 2 to 36 in the container.
    const double buttonHeight = (image ? image->size().height : 0) + 10;
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(0, 2, 60, buttonHeight));
    button->setContentVerticalAlignment(ControlContentVerticalAlignment::Top);
    button->setBackgroundColor(Color::clearColor());
    button->setShowsTouchWhenHighlighted(true);
    button->setImage(std::move(image), ControlState::Normal);
    button->addTarget(target, std::move(action), ControlEvent::TouchUpInside);
    container->addSubview(std::move(button));

    // Spans 22 to 37 vertically, against a container height of 33.
    auto caption = std::make_shared<Label>(Rect(0, 22, 60, 15));
    caption->setFont(Font::boldSystemFontOfSize(10));
    caption->setBackgroundColor(Color::clearColor());
    caption->setTextColor(Color::lightGrayColor());
    caption->setTextAlignment(TextAlignment::Center);
    caption->setText("Refresh");
    container->addSubview(std::move(caption));

    return BarButtonItem::createWithCustomView(std::move(container));
}

} // namespace UIBarButtonItemCustomItem
