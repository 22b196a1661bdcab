/*
 * Keeps a stack of screens, shows the top one's view beneath a navigation bar and a shared
 * toolbar, and slides from one screen to the next. A change goes to m_stack first, then to the
 * bars, and then to transition, which reads the new top screen from the stack. Screens that leave
 * keep this controller as their parent until their appearance callbacks are done. While the view
 * is not loaded, a change only touches the stack and the bars, and loadView later shows the screen
 * then on top.
 */
#include "UIKit/NavigationController.h"

#include "UIKit/ContainerView.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/TabBarController.h"
#include "UIKit/Toolbar.h"

#include <algorithm>

namespace UIKit {

namespace {

constexpr double slideDuration = 0.35;
constexpr double toolbarDuration = 0.3;

} // namespace

NavigationController::NavigationController()
    : m_navigationBar(std::make_shared<NavigationBar>())
    , m_toolbar(std::make_shared<Toolbar>())
{
    m_navigationBar->setBackAction([this] { popViewControllerAnimated(true); });
    m_toolbar->setHidden(true);
}

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : NavigationController()
{
    setViewControllers({ std::move(rootViewController) });
}

NavigationController::~NavigationController()
{
    // The bar is shared and may outlive m_stack, so it must drop its pointers to the screens'
    // items. The screens may live on as well, and their parent pointer would dangle.
    m_navigationBar->setItems(nullptr, nullptr);
    for (const auto& controller : m_stack)
        controller->setParentViewController(nullptr);
}

void NavigationController::loadView()
{
    setView(std::make_shared<ContainerView>([this] { layout(); }));
    view()->addSubview(m_toolbar);
    view()->addSubview(m_navigationBar);
    // Index 0 puts the screen beneath both bars, which were added before it.
    if (const auto top = topViewController())
        view()->insertSubviewAtIndex(top->view(), 0);
    layout();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::vector<ViewController*> NavigationController::shownChildViewControllers() const
{
    if (m_stack.empty() || !isViewLoaded())
        return {};
    return { m_stack.back().get() };
}

bool NavigationController::hidesBottomBar() const
{
    // Looks at each screen above the root, not just the top one, so the tab bar stays hidden while
    // further screens are pushed over one that hides it. The min keeps the start within an empty
    // stack.
    return std::any_of(m_stack.begin() + std::min<std::ptrdiff_t>(1, std::ssize(m_stack)),
        m_stack.end(),
        [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
}

NavigationBar& NavigationController::navigationBar()
{
    return *m_navigationBar;
}

Toolbar& NavigationController::toolbar()
{
    return *m_toolbar;
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller)
{
    controller->setParentViewController(this);
}

void NavigationController::release(const std::shared_ptr<ViewController>& controller)
{
    // A screen can be pushed again while the slide that takes it off is still running; it is then
    // back in the stack and must keep its parent.
    if (std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end())
        controller->setParentViewController(nullptr);
}

Rect NavigationController::contentFrame()
{
    // Without a loaded view a screen of 320 by 480 is assumed; with the toolbar hidden that gives
    // a content area of 436 points below the bar's 44.
    const Rect bounds = isViewLoaded() ? view()->bounds() : Rect(0, 0, 320, 480);
    const double top = NavigationBar::height;
    const double bottom = m_toolbarHidden ? 0 : Toolbar::height;
    return Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top - bottom));
}

void NavigationController::layout()
{
    const Rect bounds = view()->bounds();
    m_navigationBar->setFrame(Rect(0, 0, bounds.width(), NavigationBar::height));
    m_toolbar->setFrame(
        Rect(0, bounds.height() - Toolbar::height, bounds.width(), Toolbar::height));
    m_toolbar->setHidden(m_toolbarHidden);
    // A top screen whose view is not loaded yet is left alone; loadView and transition place it
    // when they bring it in.
    if (const auto top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

void NavigationController::updateBars()
{
    const std::size_t count = m_stack.size();
    // The bar keeps these addresses and still touches the previous top item in setItems, so
    // callers hold on to the old top screen until this returns.
    m_navigationBar->setItems(count ? &m_stack[count - 1]->navigationItem() : nullptr,
        count > 1 ? &m_stack[count - 2]->navigationItem() : nullptr);
    if (TabBarController* tabs = tabBarController())
        tabs->updateTabBarVisibility();
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    const auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Only screens absent from the new stack leave. Going from home, list, detail to home, detail
    // drops the list; the top stays the same, so nothing slides and the list is released at once.
    for (const auto& old : m_stack) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            leaving.push_back(old);
    }
    m_stack = std::move(controllers);
    for (const auto& controller : m_stack)
        adopt(controller);
    updateBars();
    if (isViewLoaded() && topViewController() != from) {
        transition(from, std::move(leaving), animated, 1);
        return;
    }
    for (const auto& controller : leaving)
        release(controller);
}

void NavigationController::pushViewController(
    std::shared_ptr<ViewController> controller, bool animated)
{
    // A screen already in the stack is ignored, as is null.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    const auto from = topViewController();
    adopt(controller);
    m_stack.push_back(std::move(controller));
    updateBars();
    if (isViewLoaded())
        transition(from, {}, animated, 1);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    if (m_stack.size() <= 1)
        return nullptr;
    auto from = m_stack.back();
    m_stack.pop_back();
    updateBars();
    // The popped screen is both the one that slides out and the one to release afterwards.
    if (isViewLoaded())
        transition(from, { from }, animated, -1);
    else
        release(from);
    return from;
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
    std::vector<std::shared_ptr<ViewController>> leaving, bool animated, int direction)
{
    const auto to = topViewController();
    const Rect frame = contentFrame();
    // Read once, so that the begin and end calls stay paired even if visibility changes during the
    // slide.
    const bool visible = isVisible();
    std::shared_ptr<View> toView;
    if (to) {
        toView = to->view();
        toView->setFrame(frame);
        view()->insertSubviewBelowSubview(toView, m_toolbar.get());
    }
    if (visible) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    // Callbacks first, then the leaving screens let go of this controller.
    auto finish = [from, to, leaving = std::move(leaving), visible, self = weak_from_this()](bool) {
        if (from && from != to)
            from->view()->removeFromSuperview();
        if (visible) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        if (const auto controller = std::static_pointer_cast<NavigationController>(self.lock())) {
            for (const auto& left : leaving)
                controller->release(left);
        }
    };
    // A slide needs two screens and a visible controller; otherwise the new view is already in
    // place and the finishing steps run at once.
    if (!animated || !visible || !from || !to) {
        finish(true);
        return;
    }
    const std::shared_ptr<View> fromView = from->view();
    // At a width of 320 a push starts the new view at x 320 and moves the old one to -320; a pop
    // mirrors this, from -320 and to 320.
    toView->setFrame(frame.offsetBy(direction * frame.width(), 0));
    View::animate(
        slideDuration,
        [toView, fromView, frame, direction] {
            toView->setFrame(frame);
            fromView->setFrame(frame.offsetBy(-direction * frame.width(), 0));
        },
        std::move(finish));
}

void NavigationController::setToolbarHidden(bool hidden, bool animated)
{
    if (hidden == m_toolbarHidden)
        return;
    // Set before contentFrame is called below, so that the content area is computed for the new
    // state.
    m_toolbarHidden = hidden;
    if (!isViewLoaded())
        return;
    if (!animated || !isVisible()) {
        layout();
        return;
    }
    const Rect bounds = view()->bounds();
    const Rect shown(0, bounds.height() - Toolbar::height, bounds.width(), Toolbar::height);
    const Rect away = shown.offsetBy(0, Toolbar::height);
    // The toolbar has to be visible while it slides in either direction; when it is going away,
    // layout hides it at the end.
    m_toolbar->setHidden(false);
    m_toolbar->setFrame(hidden ? shown : away);
    const auto top = topViewController();
    const std::shared_ptr<View> topView = top ? top->view() : nullptr;
    const Rect content = contentFrame();
    View::animate(
        toolbarDuration,
        [this, hidden, shown, away, topView, content] {
            m_toolbar->setFrame(hidden ? away : shown);
            if (topView)
                topView->setFrame(content);
        },
        [self = weak_from_this()](bool finished) {
            // layout applies m_toolbarHidden as it stands at that moment, not the value this
            // animation began with.
            if (const auto controller = std::static_pointer_cast<NavigationController>(self.lock());
                controller && finished)
                controller->layout();
        });
}

} // namespace UIKit
