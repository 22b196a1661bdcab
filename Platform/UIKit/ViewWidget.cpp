#include "ViewWidget_p.h"

#include "Foundation/SystemLog.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/View.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace UIKit {

namespace {
// A mouse wheel notch (120 units) scrolls this many points.
constexpr double kPointsPerNotch = 40;

Event eventAt(const View& view, QMouseEvent* mouse)
{
    const Point local { mouse->position().x() + view.bounds().x(), mouse->position().y() + view.bounds().y() };
    const View* root = view.rootView();
    return Event({ Touch(root, view.convertPointToView(local, root)) });
}
}

ViewWidget::ViewWidget(View* view)
    : m_view(view)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

ViewWidget::~ViewWidget()
{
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
    const Color& background = m_view->backgroundColor();
    if (!background.isClear())
        context.fillRectWithColor(Rect(0, 0, bounds.width(), bounds.height()), background);
    painter.translate(-bounds.x(), -bounds.y());
    const QRect dirty = event->rect();
    m_view->drawRect(context, Rect(dirty.x() + bounds.x(), dirty.y() + bounds.y(), dirty.width(), dirty.height()));
}

bool ViewWidget::deliverPress(QMouseEvent* event)
{
    if (!m_view || event->button() != Qt::LeftButton)
        return false;
    m_tracking = m_view->touchesBegan(eventAt(*m_view, event));
    return m_tracking;
}

void ViewWidget::mousePressEvent(QMouseEvent* event) { event->setAccepted(deliverPress(event)); }

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->setAccepted(deliverPress(event)); }

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking || !m_view) {
        event->ignore();
        return;
    }
    m_view->touchesMoved(eventAt(*m_view, event));
    event->accept();
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || !m_view || event->button() != Qt::LeftButton) {
        event->setAccepted(m_tracking);
        return;
    }
    m_tracking = false;
    m_view->touchesEnded(eventAt(*m_view, event));
    event->accept();
}

void ViewWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A view that goes away under the pointer never sees the release.
    if (m_tracking && m_view) {
        m_tracking = false;
        m_view->touchesCancelled(Event());
    }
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
