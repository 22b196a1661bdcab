#include "UIKit/ScrollView.h"

#include "UIKit/ScrollViewDelegate.h"
#include "UIKit/TouchSession.h"

#include "Foundation/RunLoop.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
// Pointer motion before a press becomes a drag.
constexpr double kDragThreshold = 4;
constexpr double kSpringDuration = 0.3;

// Drawn above the content, outside the view tree, so that it never shows among the subviews.
class IndicatorWidget final : public QWidget {
public:
    explicit IndicatorWidget(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fade.setSingleShot(true);
        m_fade.setInterval(500);
        QObject::connect(&m_fade, &QTimer::timeout, this, &QWidget::hide);
        hide();
    }
    void flash(const QRect& bar, bool stay)
    {
        setGeometry(bar);
        show();
        raise();
        if (stay)
            m_fade.stop();
        else
            m_fade.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    QTimer m_fade;
};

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

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
    , m_indicator(new IndicatorWidget(widget()))
{
    setClipsToBounds(true);
}

ScrollView::~ScrollView() { setRunLoopTracking(false); }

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

Point ScrollView::minimumContentOffset() const { return { -m_contentInset.left, -m_contentInset.top }; }

Point ScrollView::maximumContentOffset() const
{
    const Point low = minimumContentOffset();
    return { std::max(low.x, m_contentSize.width + m_contentInset.right - bounds().width()),
        std::max(low.y, m_contentSize.height + m_contentInset.bottom - bounds().height()) };
}

Point ScrollView::restingOffset(Point offset) const
{
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    Point resting { std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y) };
    if (m_pagingEnabled && bounds().width() > 0)
        resting.x = std::clamp(std::round(resting.x / bounds().width()) * bounds().width(), low.x, high.x);
    return resting;
}

Point ScrollView::pulledOffset(Point offset) const
{
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    const bool horizontal = m_contentSize.width > bounds().width();
    const bool vertical = m_alwaysBounceVertical || m_contentSize.height > bounds().height();
    return { horizontal ? pulled(offset.x, low.x, high.x) : contentOffset().x,
        vertical ? pulled(offset.y, low.y, high.y) : contentOffset().y };
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (animated)
        View::animate(kSpringDuration, [this, offset] { setBounds(Rect(offset, bounds().size)); });
    else
        setBounds(Rect(offset, bounds().size));
}

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    if (!m_dragging && !m_decelerating && contentOffset().y > maximumContentOffset().y)
        setContentOffset({ contentOffset().x, maximumContentOffset().y });
    updateIndicators();
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    m_contentInset = inset;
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
    const double dx = m_touchStart.x - now.x;
    const double dy = m_touchStart.y - now.y;
    if (!m_dragging) {
        if (std::hypot(dx, dy) <= kDragThreshold)
            return;
        m_dragging = true;
        setRunLoopTracking(true);
        TouchSession::scrollViewBeganDragging();
        draggingDidBegin();
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(*this);
    }
    setContentOffset(pulledOffset({ m_offsetAtTouch.x + dx, m_offsetAtTouch.y + dy }));
}

void ScrollView::touchesEnded(const Event& event)
{
    if (!m_tracking)
        return;
    m_tracking = false;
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
    if (m_dragging)
        endDrag();
}

void ScrollView::endDrag()
{
    m_dragging = false;
    const bool willDecelerate = restingOffset(contentOffset()) != contentOffset();
    const auto self = weak_from_this();
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, willDecelerate);
    if (self.expired())
        return;
    // The delegate may have changed the inset: rest where the new one allows.
    const Point target = restingOffset(contentOffset());
    if (target == contentOffset()) {
        updateIndicators();
        setRunLoopTracking(false);
        return;
    }
    m_decelerating = true;
    View::animate(kSpringDuration, [this, target] { setBounds(Rect(target, bounds().size)); },
        [self](bool) {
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

void ScrollView::didAddSubview(View*) { m_indicator->raise(); }

void ScrollView::frameDidChange(const Rect&) { updateIndicators(); }

void ScrollView::updateIndicators()
{
    auto* indicator = static_cast<IndicatorWidget*>(m_indicator);
    const double visible = bounds().height();
    const double total = m_contentSize.height + m_contentInset.top + m_contentInset.bottom;
    if (!m_showsVertical || total <= visible || visible <= 0) {
        indicator->hide();
        return;
    }
    const double length = std::max(14.0, visible * visible / total);
    const double travel = visible - length - 4;
    const double range = total - visible;
    const double position = std::clamp((contentOffset().y + m_contentInset.top) / range, 0.0, 1.0);
    const QRect bar(int(bounds().width() - 7), int(2 + travel * position), 5, int(length));
    indicator->flash(bar, m_dragging);
}

void ScrollView::tappedAt(Point) { }
void ScrollView::touchDownAt(Point) { }
void ScrollView::draggingDidBegin() { }

} // namespace UIKit
