#pragma once

// Platform use only: the touch of the mouse from its press to its release, and the gesture
// recognizers that watch it. Classes/ never include this header.

#include "UIKit/Event.h"

namespace UIKit {

class GestureRecognizer;
class View;
class ViewWidget;

// A press reaches the deepest view widget under the pointer first and then, while no view takes
// it, that widget's ancestors; the moves and the release come to the same deepest widget first.
// The session starts at the first of these, where the recognizers of the pressed view and of
// its ancestors begin watching, and ends with the release.
class TouchSession final {
public:
    static void pressed(ViewWidget* widget, const Touch& touch);
    // The widget whose view took the touch (it gets the moves and the release).
    static void tookTouch(ViewWidget* widget);
    static void moved(ViewWidget* widget, const Touch& touch);
    static void released(ViewWidget* widget, const Touch& touch);
    static void widgetDestroyed(ViewWidget* widget);
    // `recognizer` began its gesture: the view's touch is cancelled, the other recognizers fail.
    static void recognized(GestureRecognizer& recognizer);
    // A scroll view began to drag the touch: the recognizers that wait for their gesture fail.
    static void scrollViewBeganDragging();
    // `view` takes the touch over from the view that had it, as if it had been pressed where the
    // touch began and then moved to `now`.
    static void handOver(View& view, const Touch& now);
};

} // namespace UIKit
