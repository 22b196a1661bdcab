#pragma once

namespace UIKit {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset: dragging, springing back, the wheel, code.
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    // `willDecelerate`: the content goes on moving (springing back or settling on a page).
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
};

} // namespace UIKit
