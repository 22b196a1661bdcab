#include "UIKit/TouchSession.h"

#include "UIKit/GestureRecognizer.h"
#include "UIKit/View.h"
#include "UIKit/ViewWidget.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace UIKit {

namespace {

struct Session {
    bool active = false;
    QPointer<ViewWidget> origin;
    QPointer<ViewWidget> tracker;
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
}

void TouchSession::released(ViewWidget* widget, const Touch& touch)
{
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
    for (const auto& recognizer : liveRecognizers())
        recognizer->failIfPossible();
}

} // namespace UIKit
