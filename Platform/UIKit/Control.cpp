/*
 * Turns the touches on a view into a highlight and into actions for the registered targets.
 * touchesBegan takes the touch, touchesMoved keeps the highlight in step with the finger, and
 * touchesEnded picks the inside or outside event. Changes of state ask for a redraw.
 */
#include "UIKit/Control.h"

#include <algorithm>

namespace UIKit {

namespace {
// A touch that ends this far outside still counts as inside, as on the platform.
constexpr double kTouchSlop = 20;
}

void Control::addTarget(const void* target, Action action, ControlEvent events)
{
    // The wrapper ignores sender and event, so both kinds of action share one list.
    addTarget(target,
        EventAction([action = std::move(action)](Control&, const Event&) { action(); }), events);
}

void Control::addTarget(const void* target, EventAction action, ControlEvent events)
{
    m_targets.push_back({ target, std::move(action), events });
}

void Control::removeTarget(const void* target)
{
    std::erase_if(m_targets, [target](const Target& entry) { return entry.target == target; });
}

void Control::sendActionsForControlEvents(ControlEvent events, const Event& event)
{
    // An action may remove targets or release this control: work on a copy, keep us alive.
    const auto targets = m_targets;
    const auto self = weak_from_this().lock();
    // Since this walks the copy, a target removed by an earlier action is still called in this
    // round.
    for (const Target& entry : targets) {
        if (entry.events & events)
            entry.action(*this, event);
    }
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment)
{
    m_contentVerticalAlignment = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

ControlState Control::state() const
{
    // The order ranks the states: disabled hides highlighted, which hides selected.
    if (!m_enabled)
        return ControlState::Disabled;
    if (m_highlighted)
        return ControlState::Highlighted;
    return m_selected ? ControlState::Selected : ControlState::Normal;
}

bool Control::isInside(const Event& event) const
{
    // An event without touches counts as outside. The negative inset grows the bounds: a control
    // 29 wide accepts x from -20 up to, but not including, 49.
    return event.hasTouches()
        && bounds()
               .insetBy(-kTouchSlop, -kTouchSlop)
               .contains(event.anyTouch().locationInView(this));
}

bool Control::touchesBegan(const Event& event)
{
    if (!m_enabled)
        return false;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown, event);
    return true;
}

void Control::touchesMoved(const Event& event)
{
    const bool inside = isInside(event);
    // Acts only when the edge is crossed, which spares a redraw for each move.
    if (inside != m_highlighted)
        setHighlighted(inside);
}

void Control::touchesEnded(const Event& event)
{
    // The highlight goes first, so actions find the control already released.
    setHighlighted(false);
    sendActionsForControlEvents(
        isInside(event) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside, event);
}

void Control::touchesCancelled(const Event&)
{
    setHighlighted(false);
}

} // namespace UIKit
