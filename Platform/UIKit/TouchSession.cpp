/*
 * Follows one press from start to release and decides who gets it: the view that took it, a scroll
 * view around that view, or a gesture recognizer. A single shared session holds the pressed
 * widget, the widget tracking the touch and the recognizers found from the pressed view upwards.
 * Moves and the release are passed to those recognizers, and a winner cancels the tracking view's
 * touch. The session is emptied before recognizers hear of its end, so their actions can begin a
 * new one.
 */
#include "TouchSession_p.h"

#include "UIKit/GestureRecognizer.h"
#include "UIKit/ScrollView.h"
#include "UIKit/View.h"
#include "ViewWidget_p.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace UIKit {

namespace {

// Holds no ownership: the widget pointers turn null when their widget is destroyed, and
// recognizers that have gone are skipped.
struct Session {
    bool active = false;
    QPointer<ViewWidget> origin;
    QPointer<ViewWidget> tracker;
    std::optional<Touch> start;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
};

Session session;

// Taken out first: a recognizer's action may start or end sessions.
std::vector<std::shared_ptr<GestureRecognizer>> liveRecognizers()
{
    std::vector<std::shared_ptr<GestureRecognizer>> live;
    for (const auto& weak : session.recognizers) {
        if (auto recognizer = weak.lock())
            live.push_back(std::move(recognizer));
    }
    return live;
}

std::vector<std::shared_ptr<GestureRecognizer>> finish()
{
    // Strong references are gathered first, because the reset below discards the list.
    auto recognizers = liveRecognizers();
    session = Session();
    return recognizers;
}

} // namespace

void TouchSession::pressed(ViewWidget* widget, const Touch& touch)
{
    if (session.active && session.origin
        && (session.origin == widget || widget->isAncestorOf(session.origin)))
        return; // the same press on its way up
    if (session.active) {
        // The last release went astray (its widget went away): that touch is over.
        for (const auto& recognizer : finish())
            recognizer->cancel();
    }
    session.active = true;
    session.origin = widget;
    session.start = touch;
    // Collects from the pressed view outwards, so the innermost view's recognizers are told first.
    for (View* view = widget->view(); view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers())
            session.recognizers.push_back(recognizer);
    }
    for (const auto& recognizer : liveRecognizers())
        recognizer->watch(touch);
}

void TouchSession::tookTouch(ViewWidget* widget)
{
    if (session.active)
        session.tracker = widget;
}

void TouchSession::moved(ViewWidget* widget, const Touch& touch)
{
    if (!session.active || session.origin != widget)
        return;
    for (const auto& recognizer : liveRecognizers())
        recognizer->moveTo(touch);
    // Content inside a scroll view that took the touch may have to give it to the scroll view.
    const View* content = session.tracker ? session.tracker->view() : nullptr;
    // The search starts above the tracking view and stops at the nearest scroll view, whether or
    // not that one takes the touch; scroll views further out are not asked.
    for (View* view = content ? content->superview() : nullptr; view; view = view->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(view)) {
            if (scroll->takesOverTouchOf(*content, session.start->locationInView(nullptr),
                    touch.locationInView(nullptr)))
                handOver(*scroll, touch);
            return;
        }
    }
}

void TouchSession::handOver(View& view, const Touch& now)
{
    if (!session.active)
        return;
    if (const QPointer<ViewWidget> tracker = session.tracker)
        tracker->cancelTouch();
    auto* widget = static_cast<ViewWidget*>(view.widget());
    session.tracker = widget;
    // Passing the starting touch as well lets the new view count the distance already moved.
    widget->adoptTouch(*session.start, now);
}

void TouchSession::released(ViewWidget* widget, const Touch& touch)
{
    // A release from another widget counts only if the pressed one has been destroyed or hidden,
    // since it can then no longer deliver its own.
    if (!session.active
        || (session.origin != widget && session.origin && session.origin->isVisible()))
        return;
    for (const auto& recognizer : finish())
        recognizer->end(touch);
}

void TouchSession::widgetDestroyed(ViewWidget* widget)
{
    if (!session.active || session.origin != widget)
        return;
    for (const auto& recognizer : finish())
        recognizer->cancel();
}

void TouchSession::recognized(GestureRecognizer& recognizer)
{
    // These references keep the recognizers alive through the calls below. One that reports from
    // within end() finds the list already emptied, so nothing is cancelled.
    const auto live = liveRecognizers();
    if (std::none_of(live.begin(), live.end(),
            [&](const auto& watching) { return watching.get() == &recognizer; }))
        return;
    if (const QPointer<ViewWidget> tracker = session.tracker)
        tracker->cancelTouch();
    for (const auto& other : live) {
        if (other.get() != &recognizer)
            other->failIfPossible();
    }
}

void TouchSession::scrollViewBeganDragging()
{
    if (!session.active)
        return;
    // The session itself goes on, so the scroll view keeps receiving its touch.
    for (const auto& recognizer : liveRecognizers())
        recognizer->failIfPossible();
}

} // namespace UIKit
