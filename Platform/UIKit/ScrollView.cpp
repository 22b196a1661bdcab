/*
 * Scrolls content by moving the origin of the view's own bounds, which is the content offset. A
 * touch is only tracked at first; past a small threshold it becomes a drag, may pull the content
 * beyond its limits at half speed, and on release settles at the nearest resting offset. The
 * limits come from content size, insets and bounds, and are worked out afresh whenever they are
 * needed. The dragging and decelerating flags keep size and inset changes from fighting a movement
 * under way, and run loop tracking spans both phases.
 */
#include "UIKit/ScrollView.h"

#include "Foundation/RunLoop.h"
#include "ScrollIndicator_p.h"
#include "TouchSession_p.h"
#include "UIKit/Control.h"
#include "UIKit/ScrollViewDelegate.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace UIKit {

namespace {
// Pointer motion before a press becomes a drag.
constexpr double kDragThreshold = 4;
constexpr double kSpringDuration = 0.3;

// Halves the distance past a limit: with limits 0 and 100, -20 becomes -10 and 130 becomes 115.
double pulled(double value, double low, double high)
{
    if (value < low)
        return low - (low - value) / 2;
    if (value > high)
        return high + (value - high) / 2;
    return value;
}
}

ScrollView::ScrollView()
    : ScrollView(Rect())
{
}

// Both bars are Qt children of this view's widget, which deletes them along with itself.
ScrollView::ScrollView(const Rect& frame)
    : View(frame)
    , m_verticalIndicator(new ScrollIndicator(widget()))
    , m_horizontalIndicator(new ScrollIndicator(widget()))
{
    setClipsToBounds(true);
}

// A view destroyed in mid-drag must still end the tracking it began.
ScrollView::~ScrollView()
{
    setRunLoopTracking(false);
}

// The flag lets callers repeat a state freely while begin and end calls stay paired.
void ScrollView::setRunLoopTracking(bool tracking)
{
    // From the start of a drag to the end of its settling, as the platform's tracking mode lasts.
    if (tracking == m_runLoopTracking)
        return;
    m_runLoopTracking = tracking;
    if (tracking)
        Foundation::RunLoop::beginTracking();
    else
        Foundation::RunLoop::endTracking();
}

// Insets extend the range below zero: a top inset of 20 lets the content rest at -20.
Point ScrollView::minimumContentOffset() const
{
    return { -m_contentInset.left, -m_contentInset.top };
}

Point ScrollView::maximumContentOffset() const
{
    const Point low = minimumContentOffset();
    // Content smaller than the view would put the maximum below the minimum, so it is raised to
    // it; the clamps elsewhere need low <= high.
    return { std::max(low.x, m_contentSize.width + m_contentInset.right - bounds().width()),
        std::max(low.y, m_contentSize.height + m_contentInset.bottom - bounds().height()) };
}

Point ScrollView::restingOffset(Point offset) const
{
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    Point resting { std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y) };
    // Paging is horizontal only. With pages 320 wide, 500 / 320 rounds to 2 and gives 640; the
    // second clamp matters when that page starts beyond the maximum.
    if (m_pagingEnabled && bounds().width() > 0)
        resting.x = std::clamp(
            std::round(resting.x / bounds().width()) * bounds().width(), low.x, high.x);
    return resting;
}

Point ScrollView::pulledOffset(Point offset) const
{
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    // An axis that cannot scroll keeps its present offset, so a slanted drag moves the content
    // only along the axes that can.
    const bool horizontal = m_contentSize.width > bounds().width();
    const bool vertical = m_alwaysBounceVertical || m_contentSize.height > bounds().height();
    return { horizontal ? pulled(offset.x, low.x, high.x) : contentOffset().x,
        vertical ? pulled(offset.y, low.y, high.y) : contentOffset().y };
}

// Does not clamp, which is what lets a drag pass a pulled offset beyond the limits.
void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (animated)
        View::animate(kSpringDuration, [this, offset] { setBounds(Rect(offset, bounds().size)); });
    else
        setBounds(Rect(offset, bounds().size));
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    const Rect visible = bounds();
    // Finds the smallest move along one axis. With 100 in sight from 0, a rectangle at 150 of size
    // 20 gives 70, just bringing its far edge in; one as long as the view or longer aligns at its
    // start.
    const auto along = [](double offset, double length, double start, double size) {
        if (size >= length || start < offset)
            return start;
        if (start + size > offset + length)
            return start + size - length;
        return offset;
    };
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    const Point target { std::clamp(along(visible.x(), visible.width(), rect.x(), rect.width()),
                             low.x, high.x),
        std::clamp(along(visible.y(), visible.height(), rect.y(), rect.height()), low.y, high.y) };
    if (target != contentOffset())
        setContentOffset(target, animated);
}

void ScrollView::setIndicatorStyle(ScrollViewIndicatorStyle style)
{
    m_indicatorStyle = style;
    m_verticalIndicator->setStyle(style);
    m_horizontalIndicator->setStyle(style);
}

bool ScrollView::canScrollHorizontally() const
{
    return m_contentSize.width > bounds().width();
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || m_contentSize.height > bounds().height();
}

bool ScrollView::canScrollAlong(double dx, double dy) const
{
    // The larger movement picks the axis; a tie counts as vertical.
    return std::abs(dx) > std::abs(dy) ? canScrollHorizontally() : canScrollVertically();
}

ScrollView* ScrollView::enclosingScrollView() const
{
    for (View* view = superview(); view; view = view->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(view); scroll && scroll->isScrollEnabled())
            return scroll;
    }
    return nullptr;
}

bool ScrollView::takesOverTouchOf(const View& content, Point start, Point now) const
{
    // The platform's default: controls keep their touch; scroll views settle it among themselves.
    if (!m_canCancelContentTouches || !m_scrollEnabled || dynamic_cast<const Control*>(&content)
        || dynamic_cast<const ScrollView*>(&content))
        return false;
    const double dx = start.x - now.x;
    const double dy = start.y - now.y;
    return std::hypot(dx, dy) > kDragThreshold && canScrollAlong(dx, dy);
}

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    // Shrinking content pulls the view back: at offset 600 in a 300-high view, a new height of 500
    // without insets gives 200. A drag or settling is left to finish.
    if (!m_dragging && !m_decelerating && contentOffset().y > maximumContentOffset().y)
        setContentOffset({ contentOffset().x, maximumContentOffset().y });
    updateIndicators();
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    m_contentInset = inset;
    // During a drag the new inset is only stored; endDrag reads it when it picks the resting
    // offset.
    if (m_dragging)
        return;
    const Point resting = restingOffset(contentOffset());
    if (resting != contentOffset())
        setContentOffset(resting);
}

bool ScrollView::touchesBegan(const Event& event)
{
    if (!m_scrollEnabled || !event.hasTouches())
        return false;
    m_tracking = true;
    // Taken outside this view's coordinates, since those shift with the bounds as the content
    // scrolls and would distort the distance moved.
    m_touchStart = event.anyTouch().locationInView(nullptr);
    m_offsetAtTouch = contentOffset();
    touchDownAt(event.anyTouch().locationInView(this));
    return true;
}

void ScrollView::touchesMoved(const Event& event)
{
    if (!m_tracking || !event.hasTouches())
        return;
    const Point now = event.anyTouch().locationInView(nullptr);
    // Start minus now, so moving the pointer up raises the offset.
    const double dx = m_touchStart.x - now.x;
    const double dy = m_touchStart.y - now.y;
    if (!m_dragging) {
        if (std::hypot(dx, dy) <= kDragThreshold)
            return;
        // A drag along an axis this view cannot scroll goes to the nearest enclosing scroll view
        // that is enabled; without one, this view goes on with it.
        if (!canScrollAlong(dx, dy)) {
            if (ScrollView* outer = enclosingScrollView()) {
                TouchSession::handOver(*outer, event.anyTouch());
                return;
            }
        }
        // Set before the delegate is told, and the block runs once per drag because of it.
        m_dragging = true;
        setRunLoopTracking(true);
        TouchSession::scrollViewBeganDragging();
        draggingDidBegin();
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(*this);
    }
    // Worked out from the offset at touch down rather than added step by step, so the halving past
    // a limit does not build up over successive moves.
    setContentOffset(pulledOffset({ m_offsetAtTouch.x + dx, m_offsetAtTouch.y + dy }));
}

void ScrollView::touchesEnded(const Event& event)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    // A touch that became a drag is never reported as a tap.
    if (m_dragging) {
        endDrag();
        return;
    }
    if (event.hasTouches())
        tappedAt(event.anyTouch().locationInView(this));
}

void ScrollView::touchesCancelled(const Event&)
{
    m_tracking = false;
    // A cancelled drag settles like a finished one, but a cancelled press makes no tap.
    if (m_dragging)
        endDrag();
}

void ScrollView::endDrag()
{
    m_dragging = false;
    const bool willDecelerate = restingOffset(contentOffset()) != contentOffset();
    // The delegate may release the last reference to this view, so no member is touched after the
    // call until this has been checked.
    const auto self = weak_from_this();
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, willDecelerate);
    if (self.expired())
        return;
    // The delegate may have changed the inset: rest where the new one allows.
    const Point target = restingOffset(contentOffset());
    // Nothing to settle: the indicators are refreshed with dragging now off, which starts their
    // hiding, and tracking ends here instead of in the completion.
    if (target == contentOffset()) {
        updateIndicators();
        setRunLoopTracking(false);
        return;
    }
    m_decelerating = true;
    View::animate(
        kSpringDuration, [this, target] { setBounds(Rect(target, bounds().size)); },
        [self](bool) {
            // The completion may run after the view is gone; the locked pointer also keeps it
            // alive through the delegate call.
            const auto view = std::static_pointer_cast<ScrollView>(self.lock());
            if (!view)
                return;
            view->m_decelerating = false;
            view->updateIndicators();
            if (view->m_delegate)
                view->m_delegate->scrollViewDidEndDecelerating(*view);
            // A drag that took over the settling content tracks on.
            if (!view->m_dragging)
                view->setRunLoopTracking(false);
        });
}

bool ScrollView::scrollWheel(double deltaX, double deltaY)
{
    if (!m_scrollEnabled || m_dragging)
        return false;
    // The wheel goes straight to a resting offset, so it never pulls past a limit; at the limit
    // the answer is false.
    const Point target = restingOffset({ contentOffset().x + deltaX, contentOffset().y + deltaY });
    if (target == contentOffset())
        return false;
    setContentOffset(target);
    return true;
}

void ScrollView::boundsOriginDidChange()
{
    updateIndicators();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
}

void ScrollView::didAddSubview(View*)
{
    // A new subview would otherwise lie over the bars.
    m_verticalIndicator->raise();
    m_horizontalIndicator->raise();
}

void ScrollView::frameDidChange(const Rect&)
{
    updateIndicators();
}

void ScrollView::updateIndicators()
{
    // A bar's length and place along its edge: how much of the content is in sight, and where.
    struct Bar {
        double start;
        double length;
    };
    const auto bar = [](double visible, double content, double offset) -> std::optional<Bar> {
        if (content <= visible || visible <= 0)
            return std::nullopt;
        // With 100 of 400 in sight at offset 150, the length is 25 and the position 0.5, so the
        // bar starts at 2 + 71 * 0.5 = 37.5. The length never drops below 14, two points stay free
        // at either end, and the clamp holds the bar at its end while content is pulled past a
        // limit.
        const double length = std::max(14.0, visible * visible / content);
        const double position = std::clamp(offset / (content - visible), 0.0, 1.0);
        return Bar { 2 + (visible - length - 4) * position, length };
    };
    const Size size = bounds().size;
    // Insets count as content, and adding the leading one makes the offset start from 0 at the
    // minimum.
    const auto vertical = m_showsVertical
        ? bar(size.height, m_contentSize.height + m_contentInset.top + m_contentInset.bottom,
            contentOffset().y + m_contentInset.top)
        : std::nullopt;
    const auto horizontal = m_showsHorizontal
        ? bar(size.width, m_contentSize.width + m_contentInset.left + m_contentInset.right,
            contentOffset().x + m_contentInset.left)
        : std::nullopt;
    // Passing the dragging flag keeps a bar up for the whole drag, even while the pointer rests.
    if (vertical)
        m_verticalIndicator->flash(
            QRect(int(size.width - 7), int(vertical->start), 5, int(vertical->length)), m_dragging);
    else
        m_verticalIndicator->hide();
    if (horizontal)
        m_horizontalIndicator->flash(
            QRect(int(horizontal->start), int(size.height - 7), int(horizontal->length), 5),
            m_dragging);
    else
        m_horizontalIndicator->hide();
}

void ScrollView::tappedAt(Point) { }
void ScrollView::touchDownAt(Point) { }
void ScrollView::draggingDidBegin() { }

} // namespace UIKit
