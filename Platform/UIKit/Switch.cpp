/*
 * Draws and runs a two-state control whose state is the single flag m_on. The thumb is a subview
 * placed by knobFrame(), while the track, both colours and both words are painted by drawRect from
 * the thumb's current frame rather than from m_on. Because of that the thumb invalidates its
 * superview whenever its frame changes, and the track slides with it. A touch that ends inside
 * goes through setOn and then notifies the control's targets.
 */
#include "UIKit/Switch.h"

#include "UIKit/GraphicsContext.h"

namespace UIKit {

namespace {
constexpr double kRadius = 5;
const Color kOnColor = Color::colorWithRed(0.0, 0.47, 0.93);

// The sliding thumb; the track behind it follows it as it moves.
class SwitchKnob final : public View {
public:
    using View::View;
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        const Rect area = bounds().insetBy(0.5, 0.5);
        context.saveState();
        context.beginPath();
        context.addRoundedRect(area, kRadius);
        context.clipToPath();
        context.drawLinearGradient({ Color::colorWithWhite(0.98), Color::colorWithWhite(0.78) },
            { 0, 1 }, Point { 0, area.y() }, Point { 0, area.maxY() });
        context.restoreState();
        context.setStrokeColor(Color::colorWithWhite(0.45));
        context.beginPath();
        context.addRoundedRect(area, kRadius);
        context.strokePath();
    }

protected:
    void frameDidChange(const Rect&) override
    {
        // There is no superview until addSubview has run, and without this call the track would
        // keep showing the thumb's former position.
        if (superview())
            superview()->setNeedsDisplay();
    }
};
}

Switch::Switch()
    : Switch(Rect(0, 0, 94, 27))
{
}

// Only the origin of the given frame is used; the size is fixed at 94 by 27.
Switch::Switch(const Rect& frame)
    : Control(Rect(frame.x(), frame.y(), 94, 27))
    , m_knob(std::make_shared<SwitchKnob>())
{
    m_knob->setUserInteractionEnabled(false);
    addSubview(m_knob);
    m_knob->setFrame(knobFrame());
}

Rect Switch::knobFrame() const
{
    // At the fixed width of 94 the thumb is 39.48 wide, so it starts at 0 when off and at 54.52
    // when on.
    const double width = frame().width() * 0.42;
    return Rect(m_on ? frame().width() - width : 0, 0, width, frame().height());
}

void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    if (animated)
        View::animate(0.2, [this] { m_knob->setFrame(knobFrame()); });
    else
        m_knob->setFrame(knobFrame());
    setNeedsDisplay();
}

void Switch::layoutSubviews()
{
    m_knob->setFrame(knobFrame());
}

void Switch::touchesEnded(const Event& event)
{
    // Read before the base class handles the event, so the answer cannot depend on what that call
    // changes.
    const bool inside = isInside(event);
    Control::touchesEnded(event);
    if (inside && isEnabled()) {
        // The state flips before the actions go out, so a target that asks isOn() gets the new
        // value.
        setOn(!m_on, true);
        sendActionsForControlEvents(ControlEvent::ValueChanged, event);
    }
}

void Switch::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect area = bounds().insetBy(0.5, 0.5);
    const Rect knob = m_knob->frame();
    const Font font = Font::boldSystemFontOfSize(16);
    context.saveState();
    context.beginPath();
    context.addRoundedRect(area, kRadius);
    context.clipToPath();
    // The two fills meet at the middle of the thumb, which covers the seam.
    context.fillRectWithColor(Rect(area.x(), area.y(), knob.midX(), area.height()), kOnColor);
    context.fillRectWithColor(
        Rect(knob.midX(), area.y(), area.width() - knob.midX() + 1, area.height()),
        Color::colorWithWhite(0.97));
    // Each word sits beside the thumb and moves with it. Off, ON starts at 0 - 53.52 and the clip
    // hides it; on, it starts at 1, and OFF begins at 94, past the right edge.
    context.drawText("ON",
        Rect(knob.x() - (area.width() - knob.width()), 0, area.width() - knob.width(),
            area.height()),
        font, Color::whiteColor(), TextAlignment::Center);
    context.drawText("OFF", Rect(knob.maxX(), 0, area.width() - knob.width(), area.height()), font,
        Color::colorWithWhite(0.5), TextAlignment::Center);
    context.restoreState();
    context.setStrokeColor(Color::colorWithWhite(0.55));
    context.beginPath();
    context.addRoundedRect(area, kRadius);
    context.strokePath();
}

} // namespace UIKit
