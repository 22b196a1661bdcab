/*
 * Builds the styled parts the form screens put together. The label and field builders share one
 * row layout: the label ends at x 121 and the field starts at 125, so widening one means moving
 * the other. Views and controls are made anew on each call, while the colour is one shared object.
 */
#include "FormLook.h"

#include "UIKit/Label.h"
#include "UIKit/TextField.h"

using namespace UIKit;

const Color& formValueColor()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const Color color = Color::colorWithRed(0.65, 0.92, 0.62);
    return color;
}

std::shared_ptr<View> formSectionView(
    double tableWidth, const std::string& text, const Rect& labelFrame, int lines)
{
    auto container = std::make_shared<View>(Rect(30, 10, tableWidth - 30, 10));
    container->setBackgroundColor(Color::clearColor());
    auto label = std::make_shared<Label>(labelFrame);
    label->setText(text);
    label->setFont(Font::fontWithName("Helvetica-Bold", 14));
    label->setTextColor(Color::grayColor());
    label->setBackgroundColor(Color::clearColor());
    label->setNumberOfLines(lines);
    // A count of 1 or 0 leaves the label's default alignment.
    if (lines > 1)
        label->setTextAlignment(TextAlignment::Center);
    container->addSubview(std::move(label));
    return container;
}

std::shared_ptr<Label> formInputLabel()
{
    auto label = std::make_shared<Label>(Rect(20, 9, 101, 21));
    label->setFont(Font::fontWithName("Helvetica", 14));
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    return label;
}

std::shared_ptr<TextField> formInputField()
{
    auto field = std::make_shared<TextField>(Rect(125, 11, 156, 21));
    field->setFont(Font::fontWithName("Helvetica", 14));
    field->setTextColor(formValueColor());
    field->setBackgroundColor(Color::clearColor());
    field->setAutocorrectionType(TextAutocorrectionType::No);
    field->setKeyboardAppearance(KeyboardAppearance::Alert);
    field->setText("");
    return field;
}
