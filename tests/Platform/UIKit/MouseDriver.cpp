/*
 * Turns points in a root view into Qt mouse and wheel events and sends them straight to the widget
 * concerned. A press looks up the deepest child under the pointer and remembers it; moves and the
 * release go to that same widget wherever the pointer is, as long as it is still in the root. So
 * press() has to come before moveTo() and release(), and click() and drag() are built from these
 * three. Events are delivered directly, so their handlers have run by the time a call returns, but
 * timers and animations need waitSeconds() or another turn of the event loop.
 */
#include "MouseDriver.h"

#include "UIKit/View.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {
QPointF toQ(UIKit::Point point)
{
    return QPointF(point.x, point.y);
}

void send(
    QWidget* root, QWidget* target, QEvent::Type type, UIKit::Point point, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFrom(root, toQ(point));
    // Qt wants the button that caused the event, which is none for a move, and apart from it the
    // buttons held after the event: left for a press or move, none for a release.
    QMouseEvent event(type, local, target->mapToGlobal(local),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
}

MouseDriver::MouseDriver(UIKit::View& root)
    : m_root(root)
{
}

void MouseDriver::press(UIKit::Point point)
{
    QWidget* root = m_root.widget();
    QWidget* child = root->childAt(toQ(point).toPoint());
    // childAt() gives null where no child lies, and the root then takes the press itself.
    m_target = child ? child : root;
    send(root, m_target, QEvent::MouseButtonPress, point, Qt::LeftButton);
}

bool MouseDriver::targetIsThere() const
{
    const QWidget* root = m_root.widget();
    // The QPointer turns null when its widget is deleted, so this never looks at a dead one. A
    // widget taken out of the root still exists but is no longer below it.
    return m_target && (m_target == root || root->isAncestorOf(m_target));
}

void MouseDriver::moveTo(UIKit::Point point)
{
    if (targetIsThere())
        send(m_root.widget(), m_target, QEvent::MouseMove, point, Qt::LeftButton);
}

void MouseDriver::release(UIKit::Point point)
{
    if (targetIsThere())
        send(m_root.widget(), m_target, QEvent::MouseButtonRelease, point, Qt::NoButton);
}

void MouseDriver::click(UIKit::Point point)
{
    press(point);
    release(point);
}

void MouseDriver::drag(UIKit::Point from, UIKit::Point to, int steps)
{
    press(from);
    // The last step lands exactly on the end point: from 60 to 260 in 20 steps moves 10 at a time.
    // With no steps this is a press and a release without motion.
    for (int step = 1; step <= steps; ++step)
        moveTo(
            { from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps });
    release(to);
}

void MouseDriver::wheel(UIKit::Point point, int angleDeltaY)
{
    QWidget* root = m_root.widget();
    QWidget* child = root->childAt(toQ(point).toPoint());
    QWidget* target = child ? child : root;
    // Qt propagates only the window system's own wheel events: walk up as it would.
    for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
        // Each widget on the way up gets a new event with the position in its own coordinates,
        // until one accepts it or the root has had its turn.
        const QPointF local = widget->mapFrom(root, toQ(point));
        QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, angleDeltaY),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
        if (event.isAccepted() || widget == root)
            break;
    }
}

void waitSeconds(double seconds)
{
    // Fractions of a millisecond are cut off.
    QTest::qWait(int(seconds * 1000));
}
