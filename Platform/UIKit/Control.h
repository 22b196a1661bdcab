/*
 * Declares the base of views that report touches as actions. Subclasses draw from state() or the
 * single flags, and may override setHighlighted, which the touch handlers go through. Targets
 * register for a set of events, and sendActionsForControlEvents reaches those whose set overlaps
 * the events sent.
 */
#pragma once

#include "UIKit/View.h"

#include <functional>
#include <vector>

namespace UIKit {

// Each value is a bit of its own so that events can be combined; a new one needs an unused power
// of two.
enum class ControlEvent : unsigned {
    TouchDown = 1,
    TouchUpInside = 2,
    TouchUpOutside = 4,
    ValueChanged = 8,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b)
{
    return ControlEvent(unsigned(a) | unsigned(b));
}
// Tells whether two sets share an event and yields no set: (TouchDown | ValueChanged) &
// ValueChanged is 9 & 8, hence true.
constexpr bool operator&(ControlEvent a, ControlEvent b)
{
    return (unsigned(a) & unsigned(b)) != 0;
}

enum class ControlState { Normal, Highlighted, Disabled, Selected };
// Where a control's content (a button's image and title) sits in its height.
enum class ControlContentVerticalAlignment { Center, Top };

// A view that reports touches as actions to its targets. Highlighted while a touch that began on
// it is inside.
class Control : public View {
public:
    using Action = std::function<void()>;
    using EventAction = std::function<void(Control& sender, const Event& event)>;

    using View::View;

    // `target` only names the registration, for removeTarget.
    void addTarget(const void* target, Action action, ControlEvent events);
    // A lambda's parameters choose the overload: none for Action, sender and event for this one.
    void addTarget(const void* target, EventAction action, ControlEvent events);
    // Drops all registrations made under this pointer, whatever their events.
    void removeTarget(const void* target);
    // The default event has no touches, which suits actions sent by code.
    void sendActionsForControlEvents(ControlEvent events, const Event& event = Event());

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    ControlState state() const;
    ControlContentVerticalAlignment contentVerticalAlignment() const
    {
        return m_contentVerticalAlignment;
    }
    virtual void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

protected:
    // Returns false while disabled, so the touch is not taken.
    bool touchesBegan(const Event& event) override;
    void touchesMoved(const Event& event) override;
    void touchesEnded(const Event& event) override;
    void touchesCancelled(const Event& event) override;
    bool isInside(const Event& event) const;

private:
    struct Target {
        const void* target;
        EventAction action;
        ControlEvent events;
    };
    // Called in order of registration; adding the same target twice makes two entries, and both
    // are called.
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    ControlContentVerticalAlignment m_contentVerticalAlignment
        = ControlContentVerticalAlignment::Center;
};

} // namespace UIKit
