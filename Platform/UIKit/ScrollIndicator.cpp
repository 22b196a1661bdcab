/*
 * Shows a half-transparent rounded bar on demand and hides it again with a single-shot timer.
 */
#include "ScrollIndicator_p.h"

#include <QPainter>

namespace UIKit {

ScrollIndicator::ScrollIndicator(QWidget* parent)
    : QWidget(parent)
{
    // Clicks on the bar go through to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade.setSingleShot(true);
    m_fade.setInterval(500);
    QObject::connect(&m_fade, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void ScrollIndicator::setStyle(ScrollViewIndicatorStyle style)
{
    m_style = style;
    update();
}

void ScrollIndicator::flash(const QRect& bar, bool stay)
{
    setGeometry(bar);
    show();
    raise();
    // Starting a running timer restarts it, so repeated flashes keep the bar up until 500 ms after
    // the last one.
    if (stay)
        m_fade.stop();
    else
        m_fade.start();
}

void ScrollIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style == ScrollViewIndicatorStyle::White ? QColor(255, 255, 255, 128)
                                                                : QColor(0, 0, 0, 128));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

} // namespace UIKit
