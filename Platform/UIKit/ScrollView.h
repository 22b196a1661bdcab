#pragma once

#include "UIKit/ScrollViewIndicatorStyle.h"
#include "UIKit/View.h"

namespace UIKit {

class ScrollIndicator;
class ScrollViewDelegate;

// A view whose bounds origin (the content offset) moves over a larger content; it clips its
// content. Dragging with the mouse or a finger moves the content; beyond its edges it follows at
// half the pointer's motion and springs back when let go. The mouse wheel scrolls within the
// edges. From the start of a drag until the content has come to rest the main run loop tracks
// (Foundation::RunLoop). A drag along a direction in which the view cannot scroll goes to the
// scroll view around it, as does a drag begun on content that took the touch, unless that
// content is a control or another scroll view or canCancelContentTouches is off.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    // Extra room around the content that scrolling reaches; changing it brings an offset that
    // lies outside back inside (animated within View::animate).
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);
    // Scrolls as little as brings `rect` (in content coordinates) into sight, within the
    // content's edges; a rectangle larger than the view shows its top left part.
    void scrollRectToVisible(const Rect& rect, bool animated);
    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    // Pages of the bounds' size: a drag comes to rest on the nearest page (half a page or more
    // turns it). A flick's speed counts for nothing here: the desktop's drag has none.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    // Whether a drag begun on content that took the touch moves the content (on by default).
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool cancels) { m_canCancelContentTouches = cancels; }
    // Dragging pulls the content vertically even when it is no taller than the view.
    void setAlwaysBounceVertical(bool bounces) { m_alwaysBounceVertical = bounces; }
    // Thin bars at the right and bottom edges show the visible part of the content while it moves.
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    ScrollViewIndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style);

    // The offsets that scrolling reaches without pulling.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // Platform use: whether a drag from `start` to `now` (window points) of a touch that
    // `content`, one of this view's descendants, took makes this view take the touch over.
    bool takesOverTouchOf(const View& content, Point start, Point now) const;

protected:
    bool touchesBegan(const Event& event) override;
    void touchesMoved(const Event& event) override;
    void touchesEnded(const Event& event) override;
    void touchesCancelled(const Event& event) override;
    bool scrollWheel(double deltaX, double deltaY) override;
    void boundsOriginDidChange() override;
    void didAddSubview(View* subview) override;
    void frameDidChange(const Rect& oldFrame) override;
    // A touch that ended without dragging, at `point` in bounds coordinates.
    virtual void tappedAt(Point point);
    // A touch began at `point`; dragging started (the press is no tap any more).
    virtual void touchDownAt(Point point);
    virtual void draggingDidBegin();

private:
    Point restingOffset(Point offset) const;
    Point pulledOffset(Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    bool canScrollAlong(double dx, double dy) const;
    ScrollView* enclosingScrollView() const;
    void endDrag();
    void updateIndicators();
    void setRunLoopTracking(bool tracking);

    Size m_contentSize;
    EdgeInsets m_contentInset;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_canCancelContentTouches = true;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_tracking = false;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_alwaysBounceVertical = false;
    bool m_runLoopTracking = false;
    ScrollViewIndicatorStyle m_indicatorStyle = ScrollViewIndicatorStyle::Default;
    Point m_touchStart;
    Point m_offsetAtTouch;
    ScrollIndicator* m_verticalIndicator;
    ScrollIndicator* m_horizontalIndicator;
};

} // namespace UIKit
