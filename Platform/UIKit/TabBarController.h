#pragma once

#include "UIKit/ViewController.h"

#include <memory>
#include <vector>

namespace UIKit {

class TabBar;

// Screens side by side, one shown at a time, chosen in the tab bar at the bottom. The tab bar
// hides while a navigation controller's pushed screen asks for it (hidesBottomBarWhenPushed).
// Switching tabs is never animated, as on the platform.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const
    {
        return m_controllers;
    }
    void setViewControllers(
        std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;

    TabBar& tabBar();
    bool isTabBarHidden() const { return m_tabBarHidden; }
    // Navigation controllers call this when their stack changes.
    void updateTabBarVisibility();

    void loadView() override;

protected:
    std::vector<ViewController*> shownChildViewControllers() const override;

private:
    void layout();
    void show(const std::shared_ptr<ViewController>& controller);

    std::vector<std::shared_ptr<ViewController>> m_controllers;
    std::shared_ptr<TabBar> m_tabBar;
    int m_selectedIndex = 0;
    bool m_tabBarHidden = false;
};

} // namespace UIKit
