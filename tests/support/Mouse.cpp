/*
 * Turns points in a view into synthetic Qt mouse events and sends them straight to a widget. The
 * press picks the receiver and keeps it in a variable shared by all views, so a gesture starts
 * with a press and ends with a release.
 */
#include "support/Mouse.h"

#include "UIKit/View.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The widget that took the press gets the moves and the release, as with a grabbed mouse.
QPointer<QWidget> grabber;

void send(UIKit::View& view, UIKit::Point point, QEvent::Type type)
{
    QWidget* top = view.widget()->window();
    const UIKit::Point inWindow = view.convertPointToView(point, nullptr);
    const QPoint windowPoint(int(inWindow.x), int(inWindow.y));
    if (type == QEvent::MouseButtonPress) {
        grabber = top->childAt(windowPoint);
        // childAt() gives null where no child lies, and the window itself then takes the press.
        if (!grabber)
            grabber = top;
    }
    // The QPointer clears itself if the widget is deleted during the gesture; the window gets the
    // remaining events.
    QWidget* target = grabber ? grabber.data() : top;
    const QPointF local = target->mapFrom(top, QPointF(windowPoint));
    // Qt reports the buttons held after the event, hence none at the release.
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(
        type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    if (type == QEvent::MouseButtonRelease)
        grabber = nullptr;
}

} // namespace

void pressMouse(UIKit::View& view, UIKit::Point point)
{
    send(view, point, QEvent::MouseButtonPress);
}

void moveMouse(UIKit::View& view, UIKit::Point point)
{
    send(view, point, QEvent::MouseMove);
}

void releaseMouse(UIKit::View& view, UIKit::Point point)
{
    send(view, point, QEvent::MouseButtonRelease);
}

void clickMouse(UIKit::View& view, UIKit::Point point)
{
    pressMouse(view, point);
    releaseMouse(view, point);
}
