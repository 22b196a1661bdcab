/*
 * Decides whether a touch is a long press by a race between a one-shot timer and the finger. If
 * the timer fires first, the state goes from Possible to Began; moving too far or letting go first
 * makes it Failed.
 */
#include "UIKit/LongPressGestureRecognizer.h"

#include "Foundation/Timer.h"

#include <cmath>

namespace UIKit {

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

LongPressGestureRecognizer::~LongPressGestureRecognizer() = default;

void LongPressGestureRecognizer::touchBegan(const Touch& touch)
{
    m_start = touch.locationInView(nullptr);
    // Touch handling goes on while a scroll view tracks: the common mode.
    m_timer = Foundation::Timer::scheduledTimer(m_minimumPressDuration, false, [this] {
        // The touch may have failed while the timer ran, and must not begin then.
        if (state() == GestureRecognizerState::Possible)
            setState(GestureRecognizerState::Began);
    });
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch)
{
    // Once the press has begun, distance no longer matters.
    if (state() != GestureRecognizerState::Possible) {
        setState(GestureRecognizerState::Changed);
        return;
    }
    const Point now = touch.locationInView(nullptr);
    // Measures the straight line from the start, not the path: with a limit of 10, a move of 6
    // across and 8 down is exactly 10 and still passes.
    if (std::hypot(now.x - m_start.x, now.y - m_start.y) > m_allowableMovement)
        setState(GestureRecognizerState::Failed);
}

void LongPressGestureRecognizer::touchEnded(const Touch&)
{
    setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                         : GestureRecognizerState::Ended);
}

void LongPressGestureRecognizer::touchCancelled()
{
    setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                         : GestureRecognizerState::Cancelled);
}

void LongPressGestureRecognizer::reset()
{
    // Drops the timer so that the next touch starts with a fresh one.
    m_timer.reset();
}

} // namespace UIKit
