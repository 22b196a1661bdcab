/*
 * Draws a bar with a rounded white search shape and lays a text field over the part of it beside
 * the magnifier. The bar keeps no text or focus of its own: those calls go straight to the field.
 * News comes back by two routes, the field's delegate calls for the start of editing and Return,
 * and a notification for text changes; both are passed on to the bar's delegate if one is set.
 * Layout and drawing both start from fieldFrame(), which keeps the editable text inside the drawn
 * shape.
 */
#include "UIKit/SearchBar.h"

#include "Foundation/NotificationCenter.h"
#include "UIKit/BarDrawing.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/SearchBarDelegate.h"
#include "UIKit/TextField.h"

#include <algorithm>
#include <numbers>

namespace UIKit {

namespace {
constexpr double kFieldMargin = 6;
constexpr double kFieldHeight = 31;
// Room for the magnifier at the start of the field, and a little at its end.
constexpr double kTextStart = 26;
constexpr double kTextEnd = 10;

void drawMagnifier(GraphicsContext& context, Point center)
{
    constexpr double radius = 4.5;
    constexpr double handle = 4.5;
    const double diagonal = std::numbers::sqrt2 / 2;
    context.setStrokeColor(Color::colorWithWhite(0.45));
    context.setLineWidth(1.6);
    context.beginPath();
    context.addEllipseInRect(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius));
    context.strokePath();
    context.setLineWidth(2.2);
    context.beginPath();
    // The handle leaves the ring at 45 degrees: on each axis it runs from 4.5 * 0.707 = 3.18 to 9
    // * 0.707 = 6.36 away from the centre.
    context.moveToPoint({ center.x + radius * diagonal, center.y + radius * diagonal });
    context.addLineToPoint(
        { center.x + (radius + handle) * diagonal, center.y + (radius + handle) * diagonal });
    context.strokePath();
}
}

SearchBar::SearchBar()
    : SearchBar(Rect())
{
}

SearchBar::SearchBar(const Rect& frame)
    : View(frame)
{
    auto field = std::make_shared<TextField>();
    field->setFont(Font::systemFontOfSize(14));
    field->setReturnKeyType(ReturnKeyType::Search);
    field->setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
    field->setDelegate(this);
    // Taken before the move below, which leaves `field` empty.
    m_field = field.get();
    addSubview(std::move(field));
    // The handler captures this bar, so the destructor has to remove it.
    Foundation::NotificationCenter::defaultCenter().addObserver(
        this, TextFieldTextDidChangeNotification,
        [this](const Foundation::Notification&) {
            if (m_delegate)
                m_delegate->textDidChange(*this, m_field->text());
        },
        static_cast<const TextField*>(m_field));
    layoutSubviews();
}

SearchBar::~SearchBar()
{
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
    // The base class still owns its subviews at this point, so the pointer is valid.
    m_field->setDelegate(nullptr);
}

std::string SearchBar::text() const
{
    return m_field->text();
}
void SearchBar::setText(const std::string& text)
{
    m_field->setText(text);
}

void SearchBar::setTintColor(const Color& color)
{
    m_tintColor = color;
    setNeedsDisplay();
}

TextAutocorrectionType SearchBar::autocorrectionType() const
{
    return m_field->inputTraits().autocorrectionType;
}
void SearchBar::setAutocorrectionType(TextAutocorrectionType type)
{
    m_field->setAutocorrectionType(type);
}

bool SearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}
bool SearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}
bool SearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

void SearchBar::textFieldDidBeginEditing(TextField&)
{
    if (m_delegate)
        m_delegate->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldReturn(TextField&)
{
    if (m_delegate)
        m_delegate->searchBarSearchButtonClicked(*this);
    return true;
}

// At most 31 high, with 6 kept free on each side. Bounds of 320 by 44 give 308 by 31 at (6, 6.5);
// a bar 12 high or less gives a height of zero, not a negative one.
Rect SearchBar::fieldFrame() const
{
    const Rect area = bounds();
    const double height = std::min(kFieldHeight, std::max(0.0, area.height() - 2 * kFieldMargin));
    return Rect(area.x() + kFieldMargin, area.y() + (area.height() - height) / 2,
        std::max(0.0, area.width() - 2 * kFieldMargin), height);
}

void SearchBar::layoutSubviews()
{
    const Rect shape = fieldFrame();
    // In a 320 wide bar the shape starts at 6 and is 308 wide, so the field starts at 32 and is
    // 272 wide.
    m_field->setFrame(Rect(shape.x() + kTextStart, shape.y(),
        std::max(0.0, shape.width() - kTextStart - kTextEnd), shape.height()));
}

void SearchBar::drawRect(GraphicsContext& context, const Rect&)
{
    if (m_tintColor.isClear())
        drawBarBackground(context, bounds(), BarStyle::Default, true);
    else
        drawBarBackground(context, bounds(), m_tintColor, true);
    const Rect shape = fieldFrame();
    if (shape.isEmpty())
        return;
    context.beginPath();
    context.addRoundedRect(shape, shape.height() / 2);
    context.setFillColor(Color::whiteColor());
    context.fillPath();
    context.beginPath();
    // Half a unit inwards, with the radius reduced to match, the one unit wide outline lies wholly
    // on the white shape.
    context.addRoundedRect(shape.insetBy(0.5, 0.5), shape.height() / 2 - 0.5);
    context.setStrokeColor(Color::colorWithWhite(0, 0.35));
    context.setLineWidth(1);
    context.strokePath();
    // The handle reaches further down than the ring reaches up, so the ring's centre sits one unit
    // above the middle to balance the whole.
    drawMagnifier(context, { shape.x() + 14, shape.midY() - 1 });
}

} // namespace UIKit
