/*
 * Keeps a tree of views in step with a parallel tree of Qt widgets. A geometry change recomputes
 * m_overflow, the area the widget has to cover, then places the widgets and climbs to the
 * ancestors as long as their areas change too. The setters for frame, alpha and bounds origin
 * offer the change to recordAnimation first and apply it themselves when it is not taken.
 * Subviews, layers and recognizers are held by shared pointers and point back with plain ones,
 * which are cleared when the link ends or the view dies.
 */
#include "UIKit/View.h"

#include "Foundation/SystemLog.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/Layer.h"
#include "ViewWidget_p.h"

#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace UIKit {

View::View()
    : View(Rect())
{
}

// m_widget is declared first, so the widget is created before the frame and the other fields
// exist; its constructor may keep the pointer but must not read geometry through it.
View::View(const Rect& frame)
    : m_widget(new ViewWidget(this))
    , m_frame(frame)
    , m_overflow(0, 0, frame.width(), frame.height())
{
    placeWidget();
    // m_needsLayout starts out true, so setNeedsLayout would return early here; the first layout
    // is requested directly.
    m_widget->requestLayout();
}

namespace {
View* firstResponder = nullptr;
}

View* View::currentFirstResponder()
{
    return firstResponder;
}
void View::setCurrentFirstResponder(View* view)
{
    firstResponder = view;
}

bool View::takeFirstResponder()
{
    // The holder is asked before it is replaced, and a refusal leaves the focus where it was. A
    // view that already has the focus is not asked.
    if (firstResponder && firstResponder != this && !firstResponder->resignFirstResponder())
        return false;
    firstResponder = this;
    return true;
}

bool View::giveUpFirstResponder()
{
    if (firstResponder != this)
        return false;
    firstResponder = nullptr;
    return true;
}

View::~View()
{
    if (firstResponder == this)
        firstResponder = nullptr;
    m_widget->detachView();
    for (const auto& recognizer : m_gestureRecognizers)
        recognizer->m_view = nullptr;
    for (const auto& layer : m_sublayers)
        layer->m_view = nullptr;
    for (const auto& subview : m_subviews) {
        subview->m_superview = nullptr;
        // A subview that someone else still holds outlives us: its widget must not die with ours.
        if (subview.use_count() > 1) {
            subview->m_widget->hide();
            subview->m_widget->setParent(nullptr);
        }
    }
    // Subviews held by nobody else die here and delete their widgets while the parent widget still
    // exists. If `delete m_widget` ran first, Qt would destroy those child widgets with it, and
    // the subviews would then delete them a second time.
    m_subviews.clear();
    // A view released by its own touch handler (an action removing its button) keeps its widget
    // until the handler has returned.
    if (m_widget->isDelivering()) {
        m_widget->hide();
        // Without a parent, the widget cannot be destroyed along with the parent's widget while
        // the handler still runs.
        m_widget->setParent(nullptr);
        m_widget->deleteLater();
    } else {
        delete m_widget;
    }
}

QWidget* View::widget() const
{
    return m_widget;
}

void View::addSubview(std::shared_ptr<View> view)
{
    const std::size_t end = m_subviews.size();
    attachSubview(std::move(view), end);
}

void View::insertSubviewAtIndex(std::shared_ptr<View> view, std::size_t index)
{
    attachSubview(std::move(view), index);
}

void View::insertSubviewBelowSubview(std::shared_ptr<View> view, const View* sibling)
{
    // A sibling that is not found gives an index equal to the size, which puts the view on top.
    const auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
        [sibling](const auto& subview) { return subview.get() == sibling; });
    attachSubview(std::move(view), std::size_t(it - m_subviews.begin()));
}

void View::bringSubviewToFront(const View* view)
{
    const auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
        [view](const auto& subview) { return subview.get() == view; });
    if (it != m_subviews.end())
        attachSubview(*it, m_subviews.size());
}

void View::attachSubview(std::shared_ptr<View> view, std::size_t index)
{
    // The climb from this view catches `view` being one of its ancestors. Accepting that would
    // close a loop, and walks along m_superview would not end.
    if (!view || view.get() == this || isDescendantOfView(view.get())) {
        Foundation::SystemLog::write(
            "A view cannot become a subview of itself or of its own subview");
        return;
    }
    if (view->m_superview == this) {
        const auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        // The index was counted with the view still in the list. Moving A to index 2 in [A, B, C]
        // means just before C; without A, C sits at 1, so the index drops to 1 and the result is
        // [B, A, C].
        if (std::size_t(it - m_subviews.begin()) < index)
            --index;
        m_subviews.erase(it);
    } else if (view->m_superview) {
        view->removeFromSuperview();
    }
    index = std::min(index, m_subviews.size());
    View& subview = *view;
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), std::move(view));
    const bool moved = subview.m_superview != this;
    subview.m_superview = this;
    // Qt hides a widget when its parent changes; applyVisibility below shows it again if the view
    // is visible.
    if (subview.m_widget->parentWidget() != m_widget)
        subview.m_widget->setParent(m_widget);
    if (index + 1 < m_subviews.size())
        subview.m_widget->stackUnder(m_subviews[index + 1]->m_widget);
    else
        subview.m_widget->raise();
    // Parentless, the subview drew within its frame only.
    if (subview.refreshOverflow())
        subview.placeSubviewWidgets();
    subview.propagateOverflow();
    subview.applyVisibility();
    if (moved)
        subview.didMoveToSuperview();
    didAddSubview(&subview);
}

void View::removeFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    const auto it = std::find_if(parent->m_subviews.begin(), parent->m_subviews.end(),
        [this](const auto& subview) { return subview.get() == this; });
    // The parent may hold the last reference; this one keeps the object alive until the
    // didMoveToSuperview hook has returned.
    const std::shared_ptr<View> keepAlive = std::move(*it);
    parent->m_subviews.erase(it);
    m_superview = nullptr;
    m_widget->hide();
    m_widget->setParent(nullptr);
    if (refreshOverflow())
        placeSubviewWidgets();
    placeWidget();
    if (parent->refreshOverflow()) {
        parent->placeSubviewWidgets();
        parent->propagateOverflow();
    }
    didMoveToSuperview();
}

bool View::isDescendantOfView(const View* view) const
{
    for (const View* ancestor = this; ancestor; ancestor = ancestor->m_superview) {
        if (ancestor == view)
            return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // shared_from_this needs a view owned by a shared_ptr. Tags start at 0, so a search for 0
    // finds this view itself unless its tag was changed.
    if (m_tag == tag)
        return shared_from_this();
    for (const auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

View* View::rootView()
{
    View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return root;
}

const View* View::rootView() const
{
    return const_cast<View*>(this)->rootView();
}

void View::setFrame(const Rect& frame)
{
    const Rect old = m_frame;
    // The change is handed over as plain numbers, with a lambda that turns such numbers back into
    // a frame. The lambda is given its view and captures nothing, so it keeps no view alive.
    if (recordAnimation(AnimatedProperty::Frame, { old.x(), old.y(), old.width(), old.height() },
            { frame.x(), frame.y(), frame.width(), frame.height() },
            [](View& view, const std::vector<double>& v) {
                view.applyFrame(Rect(v[0], v[1], v[2], v[3]));
            }))
        return;
    applyFrame(frame);
}

void View::applyFrame(const Rect& frame)
{
    const Rect old = m_frame;
    if (old == frame)
        return;
    m_frame = frame;
    if (refreshOverflow())
        placeSubviewWidgets();
    propagateOverflow();
    if (old.size != frame.size) {
        resizeSubviews(old.size);
        setNeedsLayout();
        m_widget->update();
    }
    frameDidChange(old);
}

// Adds the parent's growth to the subview's size and keeps its origin. When the parent goes from
// 320 to 480 wide, a flexible subview 300 wide becomes 460, so a gap of 20 stays 20. Shrinking
// stops at 0.
void View::resizeSubviews(Size oldSize)
{
    const double dw = m_frame.width() - oldSize.width;
    const double dh = m_frame.height() - oldSize.height;
    for (const auto& subview : m_subviews) {
        Rect frame = subview->m_frame;
        if (subview->m_autoresizingMask & FlexibleWidth)
            frame.size.width = std::max(0.0, frame.size.width + dw);
        if (subview->m_autoresizingMask & FlexibleHeight)
            frame.size.height = std::max(0.0, frame.size.height + dh);
        subview->setFrame(frame);
    }
}

void View::setBounds(const Rect& bounds)
{
    const Point old = m_boundsOrigin;
    const Point origin = bounds.origin;
    if (recordAnimation(AnimatedProperty::BoundsOrigin, { old.x, old.y }, { origin.x, origin.y },
            [](View& view, const std::vector<double>& v) {
                view.applyBoundsOrigin({ v[0], v[1] });
            }))
        return;
    applyBoundsOrigin(origin);
}

void View::applyBoundsOrigin(Point origin)
{
    if (origin == m_boundsOrigin)
        return;
    m_boundsOrigin = origin;
    const bool grew = refreshOverflow();
    // Needed even when the overflow stays the same, since a new origin shifts the subviews. `grew`
    // is true for a smaller area too.
    placeSubviewWidgets();
    if (grew)
        propagateOverflow();
    m_widget->update();
    boundsOriginDidChange();
}

void View::setCenter(Point center)
{
    setFrame(Rect(center.x - m_frame.width() / 2, center.y - m_frame.height() / 2, m_frame.width(),
        m_frame.height()));
}

void View::placeWidget()
{
    // The parent's widget begins where its overflow begins.
    const Point offset = m_superview
        ? Point { m_superview->m_boundsOrigin.x + m_superview->m_overflow.x(),
              m_superview->m_boundsOrigin.y + m_superview->m_overflow.y() }
        : Point();
    // If the parent's overflow begins at -10, its widget starts 10 points left of its frame, so a
    // subview at x = 5 lands at 15.
    const double x = m_frame.x() - offset.x;
    const double y = m_frame.y() - offset.y;
    // The edges are rounded, not the size, so that views sharing an edge still meet. With x = 10.4
    // and a width of 20.3, the edges 10.4 and 30.7 become 10 and 31; a neighbor starting at 30.7
    // begins at 31 too.
    const long left = std::lround(x + m_overflow.x());
    const long top = std::lround(y + m_overflow.y());
    const long right = std::lround(x + m_overflow.maxX());
    const long bottom = std::lround(y + m_overflow.maxY());
    m_widget->setGeometry(
        int(left), int(top), int(std::max(0L, right - left)), int(std::max(0L, bottom - top)));
}

void View::placeSubviewWidgets()
{
    for (const auto& subview : m_subviews)
        subview->placeWidget();
}

// Returns whether the area changed but moves no widget; that is left to the caller. It reads the
// stored overflow of the subviews, so theirs must be refreshed first and changes travel outwards.
bool View::refreshOverflow()
{
    Rect area(0, 0, m_frame.width(), m_frame.height());
    // A view without a parent shows only its frame, as a window or an image does.
    if (!m_clipsToBounds && m_superview) {
        const auto include = [&area](const Rect& covered) {
            if (covered.isEmpty())
                return;
            const double left = std::min(area.x(), covered.x());
            const double top = std::min(area.y(), covered.y());
            area = Rect(left, top, std::max(area.maxX(), covered.maxX()) - left,
                std::max(area.maxY(), covered.maxY()) - top);
        };
        for (const auto& layer : m_sublayers)
            include(layer->m_frame.offsetBy(-m_boundsOrigin.x, -m_boundsOrigin.y));
        // Shifts the subview's area to this view's frame origin. In a view of 100 by 100, a
        // subview framed (-10, 20, 50, 50) without overflow of its own stretches the area to (-10,
        // 0, 110, 100). Hidden subviews count as well.
        for (const auto& subview : m_subviews)
            include(subview->m_overflow.offsetBy(
                subview->m_frame.x() - m_boundsOrigin.x, subview->m_frame.y() - m_boundsOrigin.y));
    }
    if (area == m_overflow)
        return false;
    m_overflow = area;
    return true;
}

void View::propagateOverflow()
{
    placeWidget();
    // Stops at the first parent whose area stays the same, since nothing above it is affected. The
    // subviews of a changed parent are placed again because its widget may now start elsewhere.
    for (View* parent = m_superview; parent && parent->refreshOverflow();
         parent = parent->m_superview) {
        parent->placeWidget();
        parent->placeSubviewWidgets();
    }
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    if (refreshOverflow()) {
        placeSubviewWidgets();
        propagateOverflow();
    }
    m_widget->update();
}

bool View::holdsTouchAt(Point point) const
{
    for (const View* view = this; view; view = view->m_superview) {
        const Point inView = view == this ? point : convertPointToView(point, view);
        if (!view->bounds().contains(inView))
            return false;
    }
    return true;
}

Point View::convertPointToView(Point point, const View* view) const
{
    for (const View* current = this; current->m_superview; current = current->m_superview) {
        point.x += current->m_frame.x() - current->m_boundsOrigin.x;
        point.y += current->m_frame.y() - current->m_boundsOrigin.y;
    }
    if (!view)
        return point;
    // Finds the target's bounds origin in root coordinates and measures from there. A target
    // framed (10, 20) in the root with bounds origin (0, 50) has it at (10, 20), so the root point
    // (15, 30) becomes (5, 60). Both views must share a root.
    const Point origin = view->convertPointToView(view->m_boundsOrigin, nullptr);
    return { point.x - origin.x + view->m_boundsOrigin.x,
        point.y - origin.y + view->m_boundsOrigin.y };
}

Point View::convertPointFromView(Point point, const View* view) const
{
    const Point inRoot = view ? view->convertPointToView(point, nullptr) : point;
    const Point origin = convertPointToView(m_boundsOrigin, nullptr);
    return { inRoot.x - origin.x + m_boundsOrigin.x, inRoot.y - origin.y + m_boundsOrigin.y };
}

Rect View::convertRectToView(const Rect& rect, const View* view) const
{
    return Rect(convertPointToView(rect.origin, view), rect.size);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const
{
    return Rect(convertPointFromView(rect.origin, view), rect.size);
}

void View::setHidden(bool hidden)
{
    m_hidden = hidden;
    applyVisibility();
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (recordAnimation(AnimatedProperty::Alpha, { m_alpha }, { alpha },
            [](View& view, const std::vector<double>& v) { view.applyAlpha(v[0]); }))
        return;
    applyAlpha(alpha);
}

void View::applyAlpha(double alpha)
{
    m_alpha = alpha;
    // The effect serves values strictly between 0 and 1: at 1 none is needed, and at 0
    // applyVisibility hides the widget.
    if (alpha > 0 && alpha < 1) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_widget);
            m_widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    } else if (m_widget->graphicsEffect()) {
        m_widget->setGraphicsEffect(nullptr);
    }
    applyVisibility();
}

void View::applyVisibility()
{
    // A view without a parent shows nowhere: whoever puts it on screen shows its widget.
    if (m_widget->parentWidget())
        m_widget->setVisible(!m_hidden && m_alpha > 0);
}

void View::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    m_widget->update();
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    m_widget->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void View::setNeedsDisplay()
{
    m_widget->update();
}

void View::setNeedsDisplayInRect(const Rect& rect)
{
    // Every pixel the rectangle touches, even in part, is drawn again.
    const QRectF inWidget(rect.x() - m_boundsOrigin.x - m_overflow.x(),
        rect.y() - m_boundsOrigin.y - m_overflow.y(), rect.width(), rect.height());
    m_widget->update(inWidget.toAlignedRect());
}

void View::setNeedsLayout()
{
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    m_widget->requestLayout();
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so that a setNeedsLayout made inside layoutSubviews counts and
        // requests another pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    // A copy, because layout code may add or remove subviews while the loop runs.
    const auto subviews = m_subviews;
    for (const auto& subview : subviews)
        subview->layoutIfNeeded();
}

void View::layoutSubviews() { }

Size View::sizeThatFits(Size) const
{
    return m_frame.size;
}

void View::sizeToFit()
{
    setFrame(Rect(m_frame.origin, sizeThatFits(m_frame.size)));
}

void View::drawRect(GraphicsContext&, const Rect&) { }

void View::insertSublayerAtIndex(std::shared_ptr<Layer> layer, std::size_t index)
{
    if (!layer)
        return;
    // A layer already in this view is taken out too, and the index then applies to the shortened
    // list, unlike in attachSubview: moving A to 2 in [A, B, C] gives [B, C, A].
    if (layer->m_view)
        layer->m_view->removeSublayer(layer.get());
    layer->m_view = this;
    m_sublayers.insert(m_sublayers.begin() + std::ptrdiff_t(std::min(index, m_sublayers.size())),
        std::move(layer));
    sublayerFrameDidChange();
}

void View::removeSublayer(const Layer* layer)
{
    const auto it = std::find_if(m_sublayers.begin(), m_sublayers.end(),
        [layer](const auto& entry) { return entry.get() == layer; });
    if (it == m_sublayers.end())
        return;
    // The list may hold the last reference, and m_view is still to be cleared after the erase.
    const std::shared_ptr<Layer> keepAlive = std::move(*it);
    m_sublayers.erase(it);
    keepAlive->m_view = nullptr;
    sublayerFrameDidChange();
}

void View::sublayerFrameDidChange()
{
    if (refreshOverflow()) {
        placeSubviewWidgets();
        propagateOverflow();
    }
    m_widget->update();
}

bool View::renderToImage(const std::string& path)
{
    layoutIfNeeded();
    // The widget may begin before the frame: with an overflow starting at (-10, 0), the frame
    // starts at x = 10 in the widget. What hangs outside the frame is left out.
    const QRect frame(int(std::lround(-m_overflow.x())), int(std::lround(-m_overflow.y())),
        int(std::lround(m_frame.width())), int(std::lround(m_frame.height())));
    return m_widget->grab(frame).save(QString::fromStdString(path));
}

bool View::touchesBegan(const Event&)
{
    return false;
}
void View::touchesMoved(const Event&) { }
void View::touchesEnded(const Event&) { }
void View::touchesCancelled(const Event&) { }
bool View::scrollWheel(double, double)
{
    return false;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer || recognizer->m_view == this)
        return;
    if (recognizer->m_view)
        recognizer->m_view->removeGestureRecognizer(recognizer.get());
    recognizer->m_view = this;
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    const auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
        [recognizer](const auto& entry) { return entry.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->m_view = nullptr;
    m_gestureRecognizers.erase(it);
}

bool View::becomeFirstResponder()
{
    return false;
}
bool View::resignFirstResponder()
{
    return true;
}
bool View::isFirstResponder() const
{
    return firstResponder == this;
}

bool View::endEditing(bool force)
{
    if (isFirstResponder())
        return resignFirstResponder() || force;
    const auto subviews = m_subviews;
    bool ended = false;
    // The call stands before `|| ended`, so a first success does not keep later subviews from
    // being asked.
    for (const auto& subview : subviews)
        ended = subview->endEditing(force) || ended;
    return ended;
}

void View::frameDidChange(const Rect&) { }
void View::boundsOriginDidChange() { }
void View::didMoveToSuperview() { }
void View::didAddSubview(View*) { }

const Touch& Event::anyTouch() const
{
    // Returned by reference for an event without touches, so it has to outlive the call.
    static const Touch none(nullptr, Point());
    return m_touches.empty() ? none : m_touches.front();
}

Point Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromView(m_windowPoint, m_window) : m_windowPoint;
}

} // namespace UIKit
