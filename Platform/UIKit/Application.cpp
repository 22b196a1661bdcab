/*
 * Keeps the state of the running application and passes platform events on to the delegate and to
 * notification observers. The background and terminated flags gate those events, so a report that
 * changes nothing is dropped before anyone hears of it. Links leave through a replaceable handler
 * that starts out as the desktop's own. The delegate and the top-level objects are owned here
 * until they are replaced or reset, whereas the key window is held weakly and may vanish by
 * itself.
 */
#include "UIKit/Application.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/SystemLog.h"
#include "UIKit/ActionSheet.h"
#include "UIKit/AlertView.h"
#include "UIKit/ApplicationDelegate.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/MenuController.h"
#include "UIKit/Window.h"

#include <QDesktopServices>
#include <QUrl>

namespace UIKit {

namespace {

// Strict parsing turns a malformed link into an invalid URL instead of repairing it, and the
// desktop service answers false for that.
bool openWithDesktop(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

} // namespace

Application& Application::sharedApplication()
{
    static Application application;
    return application;
}

Application::Application()
    : m_openURLHandler(openWithDesktop)
{
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window)
{
    m_keyWindow = window;
}

bool Application::openURL(const Foundation::Value& url)
{
    const std::string text = url.text();
    if (text.empty())
        return false;
    return m_openURLHandler(text);
}

void Application::setOpenURLHandler(OpenURLHandler handler)
{
    m_openURLHandler = std::move(handler);
}

void Application::resetOpenURLHandler()
{
    m_openURLHandler = openWithDesktop;
}

bool Application::finishLaunching(const Foundation::Value& launchOptions)
{
    if (!m_delegate) {
        Foundation::SystemLog::write("The application has no delegate");
        return false;
    }
    return m_delegate->didFinishLaunchingWithOptions(*this, launchOptions);
}

bool Application::handOver(const Foundation::Value& url)
{
    if (!m_delegate)
        return false;
    return m_delegate->openURL(*this, url, Foundation::Value(), Foundation::Value());
}

void Application::enterBackground()
{
    if (m_inBackground || m_terminated)
        return;
    // The flag changes before the delegate is called, so a delegate that asks sees the new state
    // and a nested call stops at the guard.
    m_inBackground = true;
    if (m_delegate) {
        m_delegate->applicationWillResignActive(*this);
        m_delegate->applicationDidEnterBackground(*this);
    }
    Foundation::NotificationCenter::defaultCenter().post(
        UIApplicationDidEnterBackgroundNotification, this);
}

void Application::enterForeground()
{
    if (!m_inBackground || m_terminated)
        return;
    m_inBackground = false;
    if (m_delegate)
        m_delegate->applicationWillEnterForeground(*this);
    Foundation::NotificationCenter::defaultCenter().post(
        UIApplicationWillEnterForegroundNotification, this);
    // Becoming active comes last, after the observers of the notification have run.
    if (m_delegate)
        m_delegate->applicationDidBecomeActive(*this);
}

void Application::terminate()
{
    if (m_terminated)
        return;
    // Once set, this also blocks later background and foreground events, until reset clears it.
    m_terminated = true;
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
    Foundation::NotificationCenter::defaultCenter().post(
        UIApplicationWillTerminateNotification, this);
}

InterfaceObject Application::asInterfaceObject()
{
    // The application object lives as long as the process: nobody owns it.
    return InterfaceObject(std::shared_ptr<Object>(this, [](Object*) {}));
}

void Application::keepTopLevelObjects(std::vector<InterfaceObject> objects)
{
    m_topLevelObjects = std::move(objects);
}

void Application::reset()
{
    // The application is a static object that outlives main, so what it holds must be let go here
    // and not in its destructor.
    AlertView::removeAll();
    ActionSheet::removeAll();
    MenuController::sharedMenuController().setMenuVisible(false, false);
    MenuController::sharedMenuController().setMenuItems({});
    m_delegate.reset();
    m_keyWindow.reset();
    m_topLevelObjects.clear();
    m_openURLHandler = openWithDesktop;
    m_inBackground = false;
    m_terminated = false;
}

} // namespace UIKit
