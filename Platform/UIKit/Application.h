#pragma once

#include "Foundation/Value.h"
#include "UIKit/InterfaceObject.h"
#include "UIKit/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace UIKit {

class ApplicationDelegate;
class Window;

inline constexpr std::string_view UIApplicationLaunchOptionsURLKey
    = "UIApplicationLaunchOptionsURLKey";
inline constexpr std::string_view UIApplicationDidEnterBackgroundNotification
    = "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view UIApplicationWillEnterForegroundNotification
    = "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view UIApplicationWillTerminateNotification
    = "UIApplicationWillTerminateNotification";

// The process's one application object. Its notifications are posted on the default centre with
// the application object as sender.
class Application final : public Object {
public:
    // Opens a link; answers whether something took it. Replaceable so that tests can see the links.
    using OpenURLHandler = std::function<bool(const std::string& url)>;

    static Application& sharedApplication();

    ApplicationDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);

    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    // Called by Window::makeKeyAndVisible.
    void setKeyWindow(const std::shared_ptr<Window>& window);

    // Mail links and web pages go to the desktop's mail program and browser.
    bool openURL(const Foundation::Value& url);
    void setOpenURLHandler(OpenURLHandler handler);
    void resetOpenURLHandler();

    // The platform's events, as the main loop reports them to the delegate and the observers.
    bool finishLaunching(const Foundation::Value& launchOptions);
    bool handOver(const Foundation::Value& url);
    void enterBackground();
    void enterForeground();
    // Happens once, however the process ends (window closed, quit, SIGTERM or SIGINT).
    void terminate();
    bool isInBackground() const { return m_inBackground; }
    bool hasTerminated() const { return m_terminated; }

    // The application object as the owner of an interface file.
    InterfaceObject asInterfaceObject();
    // The objects of the main interface file, kept for the life of the process.
    void keepTopLevelObjects(std::vector<InterfaceObject> objects);
    // Forgets delegate, window, alerts, sheets, the edit menu and state: at the end, and so that a
    // test starts afresh.
    void reset();

private:
    Application();

    std::shared_ptr<ApplicationDelegate> m_delegate;
    std::weak_ptr<Window> m_keyWindow;
    std::vector<InterfaceObject> m_topLevelObjects;
    OpenURLHandler m_openURLHandler;
    bool m_inBackground = false;
    bool m_terminated = false;
};

// The process entry's main loop. Without class names, the application's delegate, its window and
// screens come from the main interface file "MainWindow"; with a delegate class name, the
// delegate is made from the interface registry and builds its window itself. A `.torrent` path or
// file URL among the arguments becomes the launch options' URL. When another Swarmlyte already
// runs for this user and documents folder, that file (or nothing) is handed over to it instead,
// its window comes forward, and this process ends at once with 0.
int applicationMain(
    int argc, char** argv, const char* principalClassName, const char* delegateClassName);

} // namespace UIKit
