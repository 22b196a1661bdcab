#include "ViewWidget_p.h"

#include "Foundation/SystemLog.h"
#include "TouchSession_p.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/Layer.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace UIKit {

namespace {
// A mouse wheel notch (120 units) scrolls this many points.
constexpr double kPointsPerNotch = 40;

}

// The widget's point in the view's bounds coordinates: the widget begins where the view's
// overflow begins.
Point ViewWidget::pointInView(QPointF point) const
{
    return { point.x() + m_view->m_overflow.x() + m_view->bounds().x(),
        point.y() + m_view->m_overflow.y() + m_view->bounds().y() };
}

Event ViewWidget::eventAt(QMouseEvent* mouse) const
{
    const View* root = m_view->rootView();
    return Event({ Touch(root, m_view->convertPointToView(pointInView(mouse->position()), root)) });
}

ViewWidget::ViewWidget(View* view)
    : m_view(view)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

ViewWidget::~ViewWidget()
{
    TouchSession::widgetDestroyed(this);
    if (m_view) {
        // Views own their widgets; a Qt parent deleting one would leave its view dangling.
        Foundation::SystemLog::write("The widget of a live view was deleted by its Qt parent");
        std::abort();
    }
}

void ViewWidget::requestLayout()
{
    if (m_layoutRequested)
        return;
    m_layoutRequested = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool ViewWidget::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);
    ++m_delivering;
    bool handled = true;
    if (event->type() == QEvent::LayoutRequest) {
        m_layoutRequested = false;
        if (m_view)
            m_view->layoutIfNeeded();
    } else {
        handled = QWidget::event(event);
    }
    --m_delivering;
    return handled;
}

void ViewWidget::paintEvent(QPaintEvent* event)
{
    if (!m_view)
        return;
    QPainter painter(this);
    GraphicsContext context(painter);
    const Rect bounds = m_view->bounds();
    const Rect& overflow = m_view->m_overflow;
    painter.translate(-overflow.x(), -overflow.y());
    // The view's own drawing stays within its bounds; its layers and subviews may reach beyond.
    const Rect own(0, 0, bounds.width(), bounds.height());
    context.saveState();
    if (overflow != own)
        context.clipToRect(own);
    // Filled before the bounds origin moves the drawing: a pattern stays put while content scrolls.
    const Color& background = m_view->backgroundColor();
    if (!background.isClear())
        context.fillRectWithColor(own, background);
    painter.translate(-bounds.x(), -bounds.y());
    const QRect dirty = event->rect();
    const Point dirtyOrigin = pointInView(dirty.topLeft());
    m_view->drawRect(context, Rect(dirtyOrigin.x, dirtyOrigin.y, dirty.width(), dirty.height()));
    context.restoreState();
    painter.translate(-bounds.x(), -bounds.y());
    for (const auto& layer : m_view->sublayers())
        layer->draw(context);
}

bool ViewWidget::deliverPress(QMouseEvent* event)
{
    if (!m_view || event->button() != Qt::LeftButton)
        return false;
    // Where the view's subviews hang outside it, the touch belongs to a view further up.
    if (!m_view->holdsTouchAt(pointInView(event->position())))
        return false;
    const Event touches = eventAt(event);
    TouchSession::pressed(this, touches.anyTouch());
    m_tracking = m_view && m_view->touchesBegan(touches);
    if (!m_tracking && m_view) {
        if (ViewController* controller = ViewController::controllerOfView(m_view))
            m_tracking = controller->touchesBegan(touches);
    }
    if (m_tracking)
        TouchSession::tookTouch(this);
    return m_tracking;
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(deliverPress(event));
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->setAccepted(deliverPress(event));
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_view && (event->buttons() & Qt::LeftButton))
        TouchSession::moved(this, eventAt(event).anyTouch());
    if (!m_tracking || !m_view) {
        event->ignore();
        return;
    }
    m_view->touchesMoved(eventAt(event));
    event->accept();
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_view && event->button() == Qt::LeftButton)
        TouchSession::released(this, eventAt(event).anyTouch());
    if (!m_tracking || !m_view || event->button() != Qt::LeftButton) {
        event->setAccepted(m_tracking);
        return;
    }
    m_tracking = false;
    m_view->touchesEnded(eventAt(event));
    event->accept();
}

void ViewWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A view that goes away under the pointer never sees the release.
    cancelTouch();
}

void ViewWidget::adoptTouch(const Touch& start, const Touch& now)
{
    if (!m_view)
        return;
    m_tracking = m_view->touchesBegan(Event({ start }));
    if (m_tracking && m_view)
        m_view->touchesMoved(Event({ now }));
}

void ViewWidget::cancelTouch()
{
    if (!m_tracking || !m_view)
        return;
    m_tracking = false;
    m_view->touchesCancelled(Event());
}

void ViewWidget::wheelEvent(QWheelEvent* event)
{
    if (!m_view) {
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const double dx = pixels.isNull() ? angle.x() / 120.0 * kPointsPerNotch : pixels.x();
    const double dy = pixels.isNull() ? angle.y() / 120.0 * kPointsPerNotch : pixels.y();
    // The wheel's delta points up for a forward turn; content then moves down.
    event->setAccepted(m_view->scrollWheel(-dx, -dy));
}

} // namespace UIKit
