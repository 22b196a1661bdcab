/*
 * Follows a touch with two indices: the area it began on, kept until the touch ends or is
 * cancelled, and the area shown as pressed, which falls back to -1 while the touch is elsewhere.
 */
#include "PressableAreasView_p.h"

#include "UIKit/TouchLocation.h"

#include <utility>

namespace UIKit {

int PressableAreasView::areaAt(Point point) const
{
    // Where areas overlap, the lowest index wins.
    for (std::size_t index = 0; index < areaCount(); ++index) {
        if (areaFrame(index).contains(point))
            return int(index);
    }
    return -1;
}

void PressableAreasView::setPressed(int index)
{
    if (m_pressed == index)
        return;
    m_pressed = index;
    setNeedsDisplay();
}

bool PressableAreasView::touchesBegan(const Event& event)
{
    // What the touch sets off may take this view off the screen.
    const auto self = shared_from_this();
    const Point point = touchLocation(event, this);
    m_began = areaAt(point);
    setPressed(m_began);
    if (m_began < 0)
        touchBeganBesideAreas(point);
    return true;
}

void PressableAreasView::touchesMoved(const Event& event)
{
    // A touch that began beside the areas keeps -1, so sliding onto area 2 presses nothing.
    setPressed(areaAt(touchLocation(event, this)) == m_began ? m_began : -1);
}

void PressableAreasView::touchesEnded(const Event& event)
{
    const auto self = shared_from_this();
    // Reset before areaTapped runs, so the handler finds no touch in progress.
    const int began = std::exchange(m_began, -1);
    setPressed(-1);
    if (began >= 0 && areaAt(touchLocation(event, this)) == began)
        areaTapped(std::size_t(began));
}

void PressableAreasView::touchesCancelled(const Event&)
{
    m_began = -1;
    setPressed(-1);
}

} // namespace UIKit
