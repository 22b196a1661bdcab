/*
 * Derives the app's paths from one process-wide root, creates the folders, and takes in file URLs
 * handed to the app. Launch and openURL both prepare the folders before storing the URL. Only
 * openURL also writes the path text and posts "addNewFile"; a launch URL just waits in the
 * delegate.
 */
#include "SwarmlyteAppDelegate.h"

#include "Foundation/Format.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/Application.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/TabBarController.h"
#include "UIKit/Window.h"

#include <sys/stat.h>

namespace {

std::string& root()
{
    // Constructed on first use, so a caller running during static initialisation still finds a
    // valid, empty string.
    static std::string path;
    return path;
}

} // namespace

void SwarmlyteAppDelegate::registerInterfaceClass(UIKit::InterfaceRegistry& registry)
{
    registry.registerClass<SwarmlyteAppDelegate>("SwarmlyteAppDelegate", "");
    registry.addOutlet("SwarmlyteAppDelegate", "window", &SwarmlyteAppDelegate::setWindow);
    registry.addOutlet(
        "SwarmlyteAppDelegate", "tabBarController", &SwarmlyteAppDelegate::setTabBarController);
}

void SwarmlyteAppDelegate::setFileSystemRoot(std::string path)
{
    // A plain prefix: the paths bring their own leading slash, so "/tmp/t" gives
    // "/tmp/t/var/mobile/Library/Swarmlyte".
    root() = std::move(path);
}

const std::string& SwarmlyteAppDelegate::fileSystemRoot()
{
    return root();
}

std::string SwarmlyteAppDelegate::executablePath()
{
    return root() + "/Applications/Swarmlyte.app/Swarmlyte";
}

std::string SwarmlyteAppDelegate::libraryPath()
{
    return root() + "/var/mobile/Library/Swarmlyte";
}

std::string SwarmlyteAppDelegate::documentsPath()
{
    return libraryPath() + "/Documents";
}

std::string SwarmlyteAppDelegate::inboxPath()
{
    return documentsPath() + "/Inbox";
}

void SwarmlyteAppDelegate::prepareFolders()
{
    // Every result is ignored: existing folders, missing parents and refusals change nothing.
    chmod(executablePath().c_str(), 0755);
    // Parents come first because mkdir creates one level only: Documents needs the library folder,
    // and Inbox needs Documents.
    mkdir(libraryPath().c_str(), 0755);
    mkdir(documentsPath().c_str(), 0755);
    mkdir(inboxPath().c_str(), 0755);
}

bool SwarmlyteAppDelegate::didFinishLaunchingWithOptions(
    UIKit::Application&, const Foundation::Value& launchOptions)
{
    prepareFolders();
    if (const Foundation::Value& url = launchOptions[UIKit::UIApplicationLaunchOptionsURLKey])
        m_nFileURL = url;
    m_window->addSubview(m_tabBarController->view());
    m_window->makeKeyAndVisible();
    return true;
}

bool SwarmlyteAppDelegate::openURL(UIKit::Application&, const Foundation::Value& url,
    const Foundation::Value&, const Foundation::Value&)
{
    prepareFolders();
    m_nFilePath = Foundation::format("%@", url);
    m_nFileURL = url;
    // Posted last, so that an observer reads the new path and URL.
    Foundation::NotificationCenter::defaultCenter().post("addNewFile");
    return true;
}
