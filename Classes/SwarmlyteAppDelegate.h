/*
 * Declares the object that receives the launch and open-URL events, holds the window and tab bar
 * controller connected as outlets, and keeps the file handed over for other code to pick up. The
 * path functions are static and share one root, which has to be set before launch if the folders
 * are to be created elsewhere.
 */
#pragma once

#include "Foundation/Value.h"
#include "UIKit/ApplicationDelegate.h"
#include "UIKit/Object.h"

#include <memory>
#include <string>

namespace UIKit {
class InterfaceRegistry;
class TabBarController;
class Window;
}

class SwarmlyteAppDelegate final : public UIKit::Object, public UIKit::ApplicationDelegate {
public:
    // Makes the class, its outlets and actions known to interface files; called once, by
    // registerInterfaceClasses().
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    // The four places prepared at launch and at each hand-over sit below this root: "" (the
    // default) keeps the absolute paths; tests put them under a folder of their own.
    static void setFileSystemRoot(std::string root);
    // Refers to the shared root itself, so a later setFileSystemRoot shows through it.
    static const std::string& fileSystemRoot();
    // Each path is built anew from the current root, so a changed root takes effect at the next
    // call.
    static std::string executablePath();
    static std::string libraryPath();
    static std::string documentsPath();
    static std::string inboxPath();

    const std::shared_ptr<UIKit::Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<UIKit::Window> window) { m_window = std::move(window); }
    const std::shared_ptr<UIKit::TabBarController>& tabBarController() const
    {
        return m_tabBarController;
    }
    void setTabBarController(std::shared_ptr<UIKit::TabBarController> controller)
    {
        m_tabBarController = std::move(controller);
    }
    // openURL writes both this and nFileURL, while a launch with a URL writes nFileURL alone.
    const std::string& nFilePath() const { return m_nFilePath; }
    void setNFilePath(std::string path) { m_nFilePath = std::move(path); }
    const Foundation::Value& nFileURL() const { return m_nFileURL; }
    void setNFileURL(Foundation::Value url) { m_nFileURL = std::move(url); }

    bool didFinishLaunchingWithOptions(
        UIKit::Application& application, const Foundation::Value& launchOptions) override;
    bool openURL(UIKit::Application& application, const Foundation::Value& url,
        const Foundation::Value& sourceApplication, const Foundation::Value& annotation) override;
    void applicationWillResignActive(UIKit::Application&) override { }
    void applicationDidEnterBackground(UIKit::Application&) override { }
    void applicationWillEnterForeground(UIKit::Application&) override { }
    void applicationDidBecomeActive(UIKit::Application&) override { }
    void applicationWillTerminate(UIKit::Application&) override { }
    void applicationDidReceiveMemoryWarning(UIKit::Application&) override { }

private:
    // Runs at launch and again at each openURL, before the URL is stored.
    static void prepareFolders();

    // Both arrive through the registered outlets and must be set before
    // didFinishLaunchingWithOptions, which dereferences them.
    std::shared_ptr<UIKit::Window> m_window;
    std::shared_ptr<UIKit::TabBarController> m_tabBarController;
    std::string m_nFilePath;
    Foundation::Value m_nFileURL;
};
