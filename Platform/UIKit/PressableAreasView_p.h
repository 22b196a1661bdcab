#pragma once

// Platform use only: what the views that draw buttons of their own share.

#include "UIKit/View.h"

namespace UIKit {

// A view whose buttons are areas of itself that it draws: a touch that begins on an area presses
// it while the touch stays on it, and ends as a tap when it ends there. The view takes every
// touch, on an area or not; it is kept alive while it reports a tap or a touch beside the areas.
class PressableAreasView : public View {
public:
    using View::View;

    bool touchesBegan(const Event& event) final;
    void touchesMoved(const Event& event) final;
    void touchesEnded(const Event& event) final;
    void touchesCancelled(const Event& event) final;

protected:
    virtual std::size_t areaCount() const = 0;
    // In this view's coordinates.
    virtual Rect areaFrame(std::size_t index) const = 0;
    virtual void areaTapped(std::size_t index) = 0;
    virtual void touchBeganBesideAreas(Point) { }
    // The area being pressed, or -1.
    int pressedArea() const { return m_pressed; }

private:
    int areaAt(Point point) const;
    void setPressed(int index);

    int m_began = -1;
    int m_pressed = -1;
};

} // namespace UIKit
