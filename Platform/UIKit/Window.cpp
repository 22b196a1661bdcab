/*
 * Presents a view's widget as a fixed-size desktop window, makes it the application's key window
 * and passes minimise, restore and close on to the application. The first makeKeyAndVisible also
 * does the one-time set-up, with the event filter's pointer as the mark that it is done. Screens
 * whose views are direct subviews are told that they appear only if the window was not visible
 * before the call.
 */
#include "UIKit/Window.h"

#include "UIKit/Application.h"
#include "UIKit/Image.h"
#include "UIKit/ViewController.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace UIKit {

namespace {

// Turns the desktop window's events into the application's.
class WindowEventFilter final : public QObject {
public:
    explicit WindowEventFilter(QWidget* window)
        : m_window(window)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        Application& application = Application::sharedApplication();
        if (event->type() == QEvent::WindowStateChange) {
            if (m_window->isMinimized())
                application.enterBackground();
            else
                application.enterForeground();
        } else if (event->type() == QEvent::Close) {
            // Closing the window is leaving the application for good.
            application.terminate();
        }
        // The event is not swallowed: Qt goes on to handle it.
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

Window::Window()
    : Window(Rect(0, 0, 320, 480))
{
}

Window::Window(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::blackColor());
}

Window::~Window() = default;

void Window::makeKeyAndVisible()
{
    QWidget* window = widget();
    if (!m_eventFilter) {
        m_eventFilter = std::make_unique<WindowEventFilter>(window);
        window->installEventFilter(m_eventFilter.get());
        window->setWindowTitle(QStringLiteral("Swarmlyte"));
        if (const auto icon = Image::named("swarmlyte.png"))
            window->setWindowIcon(QIcon(QPixmap::fromImage(icon->qImage())));
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centred by the frame, as the widget gets its size only below: 320 x 480 in an area
            // of 1920 x 1040 at the origin has its centre at (959, 519) and moves to (799, 279).
            const QRect available = screen->availableGeometry();
            window->move(
                available.center() - QPoint(int(frame().width()) / 2, int(frame().height()) / 2));
        }
    }
    window->setFixedSize(int(frame().width()), int(frame().height()));
    // Read before show(), which would make it true every time. Qt counts a minimised window as
    // visible, so restoring one does not repeat the appearance calls.
    const bool wasVisible = window->isVisible();
    // A minimised window is restored: showing it alone leaves it minimised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    // The window must already be owned by a shared_ptr here.
    Application::sharedApplication().setKeyWindow(
        std::static_pointer_cast<Window>(shared_from_this()));
    if (wasVisible)
        return;
    // A copy, so that a screen changing the subviews as it appears does not disturb the loop.
    const auto subviews = this->subviews();
    for (const auto& subview : subviews) {
        if (ViewController* controller = ViewController::controllerOfView(subview.get())) {
            controller->beginAppearanceTransition(true, false);
            controller->endAppearanceTransition();
        }
    }
}

bool Window::isKeyWindow() const
{
    return Application::sharedApplication().keyWindow().get() == this;
}

} // namespace UIKit
