/*
 * Builds the standard pieces that a table cell shows and hands each one back as a shared View, so
 * callers depend on no concrete class from here. The passive marks (chevron, tick, selection
 * gradient) turn user interaction off and only paint in drawRect. The tappable ones are a
 * RoundControl, whose look is a drawing callback, or a Button. Both register the caller's `tapped`
 * for TouchUpInside, so it runs once Control has tracked a touch to its end.
 */
#include "CellAccessories_p.h"

#include "UIKit/Button.h"
#include "UIKit/GraphicsContext.h"

namespace UIKit::CellAccessories {

namespace {
// `tip` is the rightmost point and both arms run back from it by `size`. The indicator's tip (8,
// 7) with size 4.5 gives (3.5, 2.5), (8, 7), (3.5, 11.5), which leaves room for the thick line in
// its 10 x 14 box.
void drawChevron(GraphicsContext& context, Point tip, double size, const Color& color, double width)
{
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.beginPath();
    context.moveToPoint({ tip.x - size, tip.y - size });
    context.addLineToPoint(tip);
    context.addLineToPoint({ tip.x - size, tip.y + size });
    context.strokePath();
}

class DisclosureIndicator final : public View {
public:
    DisclosureIndicator()
        : View(Rect(0, 0, 10, 14))
    {
        setUserInteractionEnabled(false);
    }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        drawChevron(context, { 8, 7 }, 4.5, Color::colorWithWhite(0.5), 3);
    }
};

class Checkmark final : public View {
public:
    Checkmark()
        : View(Rect(0, 0, 16, 14))
    {
        setUserInteractionEnabled(false);
    }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        context.setStrokeColor(Color::colorWithRed(0.2, 0.31, 0.52));
        context.setLineWidth(2.5);
        context.beginPath();
        context.moveToPoint({ 2, 7 });
        context.addLineToPoint({ 6, 12 });
        context.addLineToPoint({ 14, 2 });
        context.strokePath();
    }
};

// A round control drawn by `draw` (in a 29 x 29 box).
class RoundControl final : public Control {
public:
    RoundControl(double diameter, std::function<void(GraphicsContext&, const Rect&, bool)> draw,
        std::function<void()> tapped)
        : Control(Rect(0, 0, diameter, diameter))
        , m_draw(std::move(draw))
    {
        // The control is its own registration key, so removeTarget(this) would drop the tap
        // action.
        addTarget(this, std::move(tapped), ControlEvent::TouchUpInside);
    }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        // The highlight is read at drawing time; Control::setHighlighted asks for the redraw that
        // makes a change visible.
        m_draw(context, bounds(), isHighlighted());
    }

private:
    std::function<void(GraphicsContext&, const Rect&, bool)> m_draw;
};

void drawDisc(GraphicsContext& context, const Rect& area, const Color& top, const Color& bottom)
{
    // The ring is 2 wide and centred on the disc's edge, so it reaches 1 point beyond it. In a
    // 29-point box the disc spans 1.5 to 27.5 and the ring ends at 28.5, just inside.
    const Rect disc = area.insetBy(1.5, 1.5);
    // The clip keeps the gradient round. It has to be undone before the ring is stroked, or the
    // ring's outer half would be cut away.
    context.saveState();
    context.beginPath();
    context.addEllipseInRect(disc);
    context.clipToPath();
    context.drawLinearGradient({ top, bottom }, { 0, 1 }, { 0, disc.y() }, { 0, disc.maxY() });
    context.restoreState();
    context.setStrokeColor(Color::whiteColor());
    context.setLineWidth(2);
    context.beginPath();
    context.addEllipseInRect(disc);
    context.strokePath();
}

class SelectedBackground final : public View {
public:
    explicit SelectedBackground(TableViewCellSelectionStyle style)
        : m_style(style)
    {
        setUserInteractionEnabled(false);
    }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        // Every style but Blue is painted grey; makeSelectedBackground returns before None can get
        // here.
        const bool blue = m_style == TableViewCellSelectionStyle::Blue;
        context.drawLinearGradient(
            { blue ? Color::colorWithRed(0.02, 0.55, 0.96) : Color::colorWithWhite(0.75),
                blue ? Color::colorWithRed(0.0, 0.37, 0.9) : Color::colorWithWhite(0.55) },
            { 0, 1 }, { 0, 0 }, { 0, bounds().height() });
    }

private:
    TableViewCellSelectionStyle m_style;
};
}

// Only the detail disclosure button keeps `tapped`; for the other types it is dropped unused.
std::shared_ptr<View> makeAccessory(TableViewCellAccessoryType type, std::function<void()> tapped)
{
    switch (type) {
    case TableViewCellAccessoryType::None:
        return nullptr;
    case TableViewCellAccessoryType::DisclosureIndicator:
        return std::make_shared<DisclosureIndicator>();
    case TableViewCellAccessoryType::Checkmark:
        return std::make_shared<Checkmark>();
    case TableViewCellAccessoryType::DetailDisclosureButton:
        // Leaves the switch for the button built below it.
        break;
    }
    return std::make_shared<RoundControl>(
        29,
        [](GraphicsContext& context, const Rect& area, bool highlighted) {
            // Only the top colour darkens under a touch; the bottom one stays the same.
            drawDisc(context, area,
                highlighted ? Color::colorWithRed(0.1, 0.3, 0.7)
                            : Color::colorWithRed(0.3, 0.6, 1.0),
                Color::colorWithRed(0.05, 0.35, 0.85));
            // The tip sits right of the middle to balance the arms: in a 29-point box it is at x =
            // 17 and the arms start at 13.
            drawChevron(context, { area.midX() + 2.5, area.midY() }, 4, Color::whiteColor(), 3);
        },
        std::move(tapped));
}

std::shared_ptr<View> makeDeleteControl(std::function<void()> tapped)
{
    return std::make_shared<RoundControl>(
        29,
        [](GraphicsContext& context, const Rect& area, bool) {
            // The disc is 20 points across (29 less 3 and then 1.5 on each side), while the
            // control keeps its full 29 points for touches.
            drawDisc(context, area.insetBy(3, 3), Color::colorWithRed(1, 0.45, 0.45),
                Color::colorWithRed(0.8, 0.05, 0.05));
            // A minus sign: half of 11 and half of 3 are taken off the middle to centre the bar.
            context.fillRectWithColor(
                Rect(area.midX() - 5.5, area.midY() - 1.5, 11, 3), Color::whiteColor());
        },
        std::move(tapped));
}

std::shared_ptr<View> makeDeleteConfirmation(std::function<void()> tapped)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(0, 0, 64, 30));
    button->setTitle("Delete", ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
    button->setBackgroundColor(Color::colorWithRed(0.82, 0.1, 0.1));
    // The raw pointer is just a key, so the button holds no reference to itself.
    button->addTarget(button.get(), std::move(tapped), ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<View> makeSelectedBackground(TableViewCellSelectionStyle style)
{
    if (style == TableViewCellSelectionStyle::None)
        return nullptr;
    return std::make_shared<SelectedBackground>(style);
}

} // namespace UIKit::CellAccessories
