/*
 * Drives a recognizer through one touch: watch starts it, moveTo and end feed it, and cancel
 * breaks it off. These pass the touch to the touchBegan family of hooks, and setState announces a
 * new state by running the action. A finished recognizer ignores further input until it is back to
 * Possible.
 */
#include "UIKit/GestureRecognizer.h"

#include "Foundation/Timer.h"
#include "TouchSession_p.h"

namespace UIKit {

namespace {
bool isOver(GestureRecognizerState state)
{
    return state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled
        || state == GestureRecognizerState::Failed;
}
}

GestureRecognizer::GestureRecognizer(Action action)
    : m_action(std::move(action))
{
}

GestureRecognizer::~GestureRecognizer() = default;

Point GestureRecognizer::locationInView(const View* view) const
{
    return m_touch ? m_touch->locationInView(view) : Point();
}

void GestureRecognizer::setState(GestureRecognizerState state)
{
    // The action may release the view that owns us.
    const auto self = weak_from_this().lock();
    m_state = state;
    // The touch session hears of the start before the action runs.
    if (state == GestureRecognizerState::Began)
        TouchSession::recognized(*this);
    if (state != GestureRecognizerState::Failed && state != GestureRecognizerState::Possible
        && m_action) {
        // A copy, so the running function survives if the action replaces or destroys m_action.
        const auto action = m_action;
        action(*this);
    }
    if (isOver(state))
        resetLater();
}

void GestureRecognizer::watch(const Touch& touch)
{
    if (m_state != GestureRecognizerState::Possible) {
        // The last gesture ended within this turn of the event loop.
        m_state = GestureRecognizerState::Possible;
        reset();
    }
    m_touch = touch;
    touchBegan(touch);
}

void GestureRecognizer::moveTo(const Touch& touch)
{
    if (isOver(m_state))
        return;
    m_touch = touch;
    touchMoved(touch);
}

void GestureRecognizer::end(const Touch& touch)
{
    if (isOver(m_state))
        return;
    m_touch = touch;
    touchEnded(touch);
}

void GestureRecognizer::cancel()
{
    if (!isOver(m_state))
        touchCancelled();
}

void GestureRecognizer::failIfPossible()
{
    // A gesture that has already begun is left alone.
    if (m_state == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

void GestureRecognizer::resetLater()
{
    // Deferred so that the final state can still be read after the action returns. The weak
    // pointer keeps a waiting call from prolonging the recognizer's life.
    Foundation::performAfterDelay(nullptr, 0, [weak = weak_from_this()] {
        const auto recognizer = weak.lock();
        // watch may have started a new gesture in the meantime, which this must not reset.
        if (!recognizer || !isOver(recognizer->m_state))
            return;
        recognizer->m_state = GestureRecognizerState::Possible;
        recognizer->reset();
    });
}

} // namespace UIKit
