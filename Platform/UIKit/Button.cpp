/*
 * Draws a button from images, titles and colours kept per control state, and places its title
 * label. Lookups share one fallback, from the wanted state to Normal to an empty value. Titles and
 * colours are pushed into the label whenever they are set or the highlight changes, while images
 * are looked up at drawing time, so their setters only ask for a redraw.
 */
#include "UIKit/Button.h"

#include "UIKit/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    return std::make_shared<Button>(type);
}

Button::Button(ButtonType type)
    : m_type(type)
    , m_titleLabel(std::make_shared<Label>())
{
    m_titleLabel->setBackgroundColor(Color::clearColor());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setFont(Font::boldSystemFontOfSize(15));
    m_titleColors[ControlState::Normal]
        = type == ButtonType::Custom ? Color::whiteColor() : Color::colorWithRed(0.2, 0.31, 0.52);
    // White stays readable on the blue that a pressed rounded button is filled with.
    m_titleColors[ControlState::Highlighted] = Color::whiteColor();
    addSubview(m_titleLabel);
    // Runs after the colours are stored, so the label starts out with the right one.
    updateTitle();
}

template <class T> T Button::forState(const std::map<ControlState, T>& values, ControlState state)
{
    // An entry that exists wins even when it is empty: a null image stored for Highlighted hides
    // the image instead of falling back to Normal. With no entry at all, the Normal one is used.
    if (const auto it = values.find(state); it != values.end())
        return it->second;
    if (const auto it = values.find(ControlState::Normal); it != values.end())
        return it->second;
    return T();
}

void Button::setImage(std::shared_ptr<const Image> image, ControlState state)
{
    m_images[state] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<const Image> Button::imageForState(ControlState state) const
{
    return forState(m_images, state);
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, ControlState state)
{
    m_backgroundImages[state] = std::move(image);
    setNeedsDisplay();
}

void Button::setTitle(std::string title, ControlState state)
{
    m_titles[state] = std::move(title);
    // The label shows the title for the current state, so one set for another state appears only
    // once that state is entered and the label updated.
    updateTitle();
}

std::string Button::titleForState(ControlState state) const
{
    return forState(m_titles, state);
}

void Button::setTitleColor(const Color& color, ControlState state)
{
    m_titleColors[state] = color;
    updateTitle();
}

void Button::setShowsTouchWhenHighlighted(bool shows)
{
    m_showsTouch = shows;
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsImage = adjusts;
}

void Button::setHighlighted(bool highlighted)
{
    // The base class goes first, so that updateTitle reads the new state.
    Control::setHighlighted(highlighted);
    updateTitle();
}

void Button::updateTitle()
{
    m_titleLabel->setText(forState(m_titles, state()));
    m_titleLabel->setTextColor(forState(m_titleColors, state()));
}

void Button::layoutSubviews()
{
    // Shifting by the origin makes the frame independent of where the bounds start: 100 by 40 at x
    // 10 gives a label at x 4, 92 wide.
    Rect title = bounds().insetBy(4, 0).offsetBy(-bounds().x(), -bounds().y());
    // For top alignment the label shrinks to one line, rounded up to whole units but no taller
    // than the button.
    if (contentVerticalAlignment() == ControlContentVerticalAlignment::Top)
        title.size.height = std::min(title.height(), std::ceil(m_titleLabel->font().lineHeight()));
    m_titleLabel->setFrame(title);
}

Rect Button::imageRect(const Image& image) const
{
    const Rect area = bounds();
    const Size size = image.size();
    const double y = contentVerticalAlignment() == ControlContentVerticalAlignment::Top
        ? area.y()
        : area.midY() - size.height / 2;
    // The image keeps its own size and is centred across. In an area of 100 by 44, a 20 by 20
    // image lands at (40, 12), or at (40, 0) when aligned to the top.
    return Rect(area.midX() - size.width / 2, y, size.width, size.height);
}

void Button::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect area = bounds();
    const ControlState current = state();
    if (m_type == ButtonType::RoundedRect) {
        context.beginPath();
        context.addRoundedRect(area.insetBy(0.5, 0.5), 8);
        context.setFillColor(
            isHighlighted() ? Color::colorWithRed(0.02, 0.45, 0.93) : Color::whiteColor());
        context.setStrokeColor(Color::colorWithWhite(0.55));
        context.saveState();
        context.fillPath();
        context.restoreState();
        // The shape is added a second time because the fill and the outline each need a path.
        context.addRoundedRect(area.insetBy(0.5, 0.5), 8);
        context.strokePath();
    }
    if (const auto background = forState(m_backgroundImages, current))
        context.drawImage(*background, area);
    const auto image = forState(m_images, current);
    if (image) {
        const Rect imageRect = this->imageRect(*image);
        context.drawImage(*image, imageRect);
        // A separate highlight image already shows the press, so only a button without one is
        // darkened.
        const bool ownHighlightImage = m_images.contains(ControlState::Highlighted);
        if (isHighlighted() && m_adjustsImage && !ownHighlightImage) {
            context.saveState();
            // Source-atop colours only where something is already painted, so see-through corners
            // of the image over an empty background stay clear.
            context.setBlendMode(GraphicsContext::BlendMode::SourceAtop);
            context.fillRectWithColor(imageRect, Color::colorWithWhite(0, 0.35));
            context.restoreState();
        }
    }
    if (isHighlighted() && m_showsTouch) {
        // The glow lies over the content, wherever it is aligned.
        const Rect content = image ? imageRect(*image) : m_titleLabel->frame();
        // Half the shorter side plus 6: a button of 100 by 44 gets a radius of 28, and the glow
        // fades to nothing at that distance.
        const double radius = std::min(area.width(), area.height()) / 2 + 6;
        context.drawRadialGradient({ Color::colorWithWhite(1, 0.85), Color::colorWithWhite(1, 0) },
            { 0, 1 }, Point { content.midX(), content.midY() }, radius);
    }
}

} // namespace UIKit
