#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/ViewController.h"

#include <memory>
#include <vector>

namespace UIKit {

class NavigationBar;
class Toolbar;

// A stack of screens under a navigation bar, with a toolbar at the bottom that the screens share
// (hidden at first). Pushing and popping slide the screens sideways when animated.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(
        std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Nothing happens at the root; answers the screen taken off.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // A screen above the root asks for the tab bar to be hidden (hidesBottomBarWhenPushed).
    bool hidesBottomBar() const;

    NavigationBar& navigationBar();
    Toolbar& toolbar();
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated);

    void loadView() override;

protected:
    std::vector<ViewController*> shownChildViewControllers() const override;

private:
    void adopt(const std::shared_ptr<ViewController>& controller);
    void release(const std::shared_ptr<ViewController>& controller);
    Rect contentFrame();
    void layout();
    void updateBars();
    // Replaces `from` by the new top screen on screen; `direction` 1 slides in from the right.
    void transition(const std::shared_ptr<ViewController>& from,
        std::vector<std::shared_ptr<ViewController>> leaving, bool animated, int direction);

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_navigationBar;
    std::shared_ptr<Toolbar> m_toolbar;
    bool m_toolbarHidden = true;
};

} // namespace UIKit
