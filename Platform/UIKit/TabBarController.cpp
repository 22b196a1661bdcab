/*
 * Keeps a list of child controllers and puts the selected one's view beneath a tab bar.
 * m_selectedIndex is the authority and is copied to the bar, whose taps come back through
 * setSelectedIndex. Changes of screen share one order: begin the appearance transitions, swap the
 * views, then end the transitions. Selection also works before the view is loaded; loadView then
 * shows whatever is selected.
 */
#include "UIKit/TabBarController.h"

#include "UIKit/ContainerView.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBar.h"

namespace UIKit {

TabBarController::TabBarController()
    : m_tabBar(std::make_shared<TabBar>())
{
    m_tabBar->setSelectionHandler([this](int index) { setSelectedIndex(index); });
}

TabBarController::~TabBarController()
{
    // The bar holds raw pointers to items obtained from the controllers, so it is emptied while
    // those controllers are still held. They are shared and may live on, hence the cleared parent
    // pointers.
    m_tabBar->setItems({});
    for (const auto& controller : m_controllers)
        controller->setParentViewController(nullptr);
}

void TabBarController::loadView()
{
    setView(std::make_shared<ContainerView>([this] { layout(); }));
    // The bar goes in before any screen because show() inserts screens directly below it.
    view()->addSubview(m_tabBar);
    if (const auto selected = selectedViewController())
        show(selected);
    updateTabBarVisibility();
}

TabBar& TabBarController::tabBar()
{
    return *m_tabBar;
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    // This also covers an empty list, where index 0 is already out of range.
    if (m_selectedIndex < 0 || m_selectedIndex >= int(m_controllers.size()))
        return nullptr;
    return m_controllers[std::size_t(m_selectedIndex)];
}

std::vector<ViewController*> TabBarController::shownChildViewControllers() const
{
    const auto selected = selectedViewController();
    if (!selected || !isViewLoaded())
        return {};
    return { selected.get() };
}

void TabBarController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool)
{
    const auto previous = selectedViewController();
    const bool visible = isVisible();
    // The outgoing screen's transition encloses the removal of its view.
    if (visible && previous)
        previous->beginAppearanceTransition(false, false);
    for (const auto& controller : m_controllers) {
        if (controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller->setParentViewController(nullptr);
    }
    if (visible && previous)
        previous->endAppearanceTransition();
    m_controllers = std::move(controllers);
    std::vector<TabBarItem*> items;
    // Parents are set after the old list was released from this controller, so a controller found
    // in both lists keeps its parent.
    for (const auto& controller : m_controllers) {
        controller->setParentViewController(this);
        items.push_back(&controller->tabBarItem());
    }
    m_tabBar->setItems(std::move(items));
    // Set directly, because setSelectedIndex(0) would return early when the index is already 0.
    m_selectedIndex = 0;
    m_tabBar->setSelectedIndex(0);
    const auto selected = selectedViewController();
    if (!isViewLoaded() || !selected)
        return;
    if (visible)
        selected->beginAppearanceTransition(true, false);
    show(selected);
    updateTabBarVisibility();
    if (visible)
        selected->endAppearanceTransition();
}

void TabBarController::setSelectedIndex(int index)
{
    // A valid index also means that the list is not empty, so the current selection below is not
    // null.
    if (index < 0 || index >= int(m_controllers.size()) || index == m_selectedIndex)
        return;
    // Shared copies keep both controllers alive even if a callback replaces the list.
    const auto from = selectedViewController();
    const auto to = m_controllers[std::size_t(index)];
    m_selectedIndex = index;
    m_tabBar->setSelectedIndex(index);
    if (!isViewLoaded())
        return;
    // The new tab's view loads before anyone hears of the switch, as on the platform.
    to->view();
    // Read once, so that each transition begun is also ended even if visibility changes in
    // between.
    const bool visible = isVisible();
    if (visible) {
        from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    from->view()->removeFromSuperview();
    show(to);
    updateTabBarVisibility();
    if (visible) {
        from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
}

void TabBarController::show(const std::shared_ptr<ViewController>& controller)
{
    view()->insertSubviewBelowSubview(controller->view(), m_tabBar.get());
    layout();
}

void TabBarController::updateTabBarVisibility()
{
    const auto selected = selectedViewController();
    const auto* navigation = dynamic_cast<const NavigationController*>(selected.get());
    // A selected screen that is not a navigation controller leaves the bar shown.
    m_tabBarHidden = navigation && navigation->hidesBottomBar();
    if (isViewLoaded())
        layout();
}

void TabBarController::layout()
{
    const Rect bounds = view()->bounds();
    m_tabBar->setFrame(Rect(0, bounds.height() - TabBar::height, bounds.width(), TabBar::height));
    m_tabBar->setHidden(m_tabBarHidden);
    if (const auto selected = selectedViewController(); selected && selected->isViewLoaded()) {
        // The bar's strip goes to the screen when the bar is hidden: a 460-high view gives the
        // screen 411 with the bar and 460 without.
        const double height = bounds.height() - (m_tabBarHidden ? 0 : TabBar::height);
        selected->view()->setFrame(Rect(0, 0, bounds.width(), height));
    }
}

} // namespace UIKit
