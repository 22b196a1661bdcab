#pragma once

#include "UIKit/Event.h"
#include "UIKit/Geometry.h"

#include <functional>
#include <memory>
#include <optional>

namespace UIKit {

class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Watches the touches on its view and on the view's subviews and calls its action when its
// gesture begins, changes, ends or is cancelled. It sees each touch before the view under it;
// once it has recognized its gesture, that view's touch is cancelled (no tap reaches a button
// or row beneath), and the other recognizers of the touch fail. A gesture that has ended,
// failed or been cancelled is Possible again at the event loop's next turn.
// The view that it is added to owns it (View::addGestureRecognizer).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    explicit GestureRecognizer(Action action);
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;
    virtual ~GestureRecognizer();

    GestureRecognizerState state() const { return m_state; }
    // The view it is attached to, or none.
    View* view() const { return m_view; }
    // Where the touch is (or was last) in `view`'s coordinates, in the window's when `view` is
    // none; the origin before any touch.
    Point locationInView(const View* view) const;

protected:
    // The touch it watches, in the order the touch goes; `touch` is where it is now.
    virtual void touchBegan(const Touch& touch) = 0;
    virtual void touchMoved(const Touch& touch) = 0;
    virtual void touchEnded(const Touch& touch) = 0;
    virtual void touchCancelled() = 0;
    // Back to Possible: forget what the last touch left behind.
    virtual void reset() { }
    // Calls the action for Began, Changed, Ended and Cancelled.
    void setState(GestureRecognizerState state);

private:
    friend class TouchSession;
    friend class View;

    void watch(const Touch& touch);
    void moveTo(const Touch& touch);
    void end(const Touch& touch);
    void cancel();
    // Another recognizer, or a scroll view's drag, took the touch.
    void failIfPossible();
    void resetLater();

    Action m_action;
    View* m_view = nullptr;
    GestureRecognizerState m_state = GestureRecognizerState::Possible;
    std::optional<Touch> m_touch;
};

} // namespace UIKit
