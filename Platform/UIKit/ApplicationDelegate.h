#pragma once

#include "Foundation/Value.h"

namespace UIKit {

class Application;

// What the application object tells its delegate. Launch options are a dictionary (or absent);
// the file handed over at launch sits under UIApplicationLaunchOptionsURLKey.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(
        Application& application, const Foundation::Value& launchOptions)
        = 0;
    virtual bool openURL(Application& application, const Foundation::Value& url,
        const Foundation::Value& sourceApplication, const Foundation::Value& annotation)
        = 0;
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationWillTerminate(Application&) { }
    virtual void applicationDidReceiveMemoryWarning(Application&) { }
};

} // namespace UIKit
