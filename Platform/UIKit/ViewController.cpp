/*
 * Loads a screen's view on first use, presents and dismisses modal screens, and tracks whether a
 * screen has appeared. A presentation links two controllers, the presenter owning the modal one,
 * begins the appearance change on both and ends it in finishModalTransition, at once or when the
 * slide is over. Appearance changes come as a begin and an end, both passed on to the shown
 * children. A map from views to controllers lets targetForAction climb the view tree and collect
 * the screens that may handle an action.
 */
#include "UIKit/ViewController.h"

#include "UIKit/NavigationBar.h"

#include "Foundation/SystemLog.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"
#include "UIKit/View.h"

#include <algorithm>
#include <unordered_map>

namespace UIKit {

namespace {

// In seconds, for the slide up and the slide down alike.
constexpr double modalDuration = 0.3;

// Owns neither side. setView and the destructor keep it in step with m_view, and controllerOfView
// reads it.
std::unordered_map<const View*, ViewController*>& controllersByView()
{
    static std::unordered_map<const View*, ViewController*> controllers;
    return controllers;
}

// Weak, so a screen that is destroyed stops being the first responder without further steps.
std::weak_ptr<ViewController>& currentFirstResponder()
{
    static std::weak_ptr<ViewController> responder;
    return responder;
}

ViewController* rootMost(ViewController* controller)
{
    while (controller->parentViewController())
        controller = controller->parentViewController();
    return controller;
}

} // namespace

ViewController::ViewController() = default;

ViewController::ViewController(std::string nibName)
    : m_nibName(std::move(nibName))
{
}

ViewController::~ViewController()
{
    // The bar outlives this screen's navigation item inside the view.
    if (m_ownNavigationBar)
        m_ownNavigationBar->setItems(nullptr, nullptr);
    // Others may still hold the view; a leftover entry would lead from it to a destroyed
    // controller.
    if (m_view)
        controllersByView().erase(m_view.get());
    if (m_modal)
        m_modal->m_presenting = nullptr;
}

void ViewController::setOwnNavigationBar(std::shared_ptr<NavigationBar> bar)
{
    // The old bar is emptied first, because it was given a pointer to this screen's
    // m_navigationItem. The new bar must not be null.
    if (m_ownNavigationBar)
        m_ownNavigationBar->setItems(nullptr, nullptr);
    m_ownNavigationBar = std::move(bar);
    m_ownNavigationBar->setItems(&m_navigationItem, nullptr);
}

std::shared_ptr<View> ViewController::view()
{
    // An interface file may have set the view already; it still counts as loaded only now.
    if (!m_viewLoaded) {
        // Set before loading, so that a call to view() from loadView or viewDidLoad does not start
        // the loading again. Inside loadView such a call can still return null.
        m_viewLoaded = true;
        if (!m_view)
            loadView();
        if (!m_view) {
            Foundation::SystemLog::write("loadView made no view; a plain one stands in");
            setView(std::make_shared<View>(Rect(0, 0, 320, 480)));
        }
        viewWasLoaded();
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (m_view)
        controllersByView().erase(m_view.get());
    m_view = std::move(view);
    if (m_view)
        controllersByView()[m_view.get()] = this;
}

void ViewController::loadView()
{
    if (!m_nibName.empty()) {
        // This controller is passed in as the object the file connects to, which is how m_view can
        // be set once the load returns. If the file fails or connects no view, the plain view
        // below is used.
        InterfaceFile file = InterfaceFile::load(
            m_nibName, InterfaceObject(std::shared_ptr<Object>(shared_from_this())));
        if (file.ok()) {
            m_interfaceObjects = file.objects();
            if (m_view)
                return;
            Foundation::SystemLog::write("Interface file " + m_nibName + " connects no view");
        } else {
            Foundation::SystemLog::write(
                "Cannot load interface file " + m_nibName + ": " + file.error());
        }
    }
    auto view = std::make_shared<View>(Rect(0, 0, 320, 480));
    view->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    setView(std::move(view));
}

void ViewController::didReceiveMemoryWarning()
{
    if (!m_view || m_view->superview() || isVisible())
        return;
    // With the flag reset as well, the next call to view() loads everything anew. That includes a
    // call made from viewDidUnload.
    setView(nullptr);
    m_viewLoaded = false;
    m_interfaceObjects.clear();
    viewDidUnload();
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    m_navigationItem.setTitle(m_title);
    m_tabBarItem.setTitle(m_title);
}

std::shared_ptr<BarButtonItem> ViewController::editButtonItem()
{
    if (!m_editButtonItem) {
        m_editButtonItem = BarButtonItem::createWithTitle("Edit", BarButtonItem::Style::Bordered);
        // The controller holds the button and the button holds its action; a strong reference here
        // would keep both alive forever.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        m_editButtonItem->setAction([weakSelf] {
            if (const auto self = weakSelf.lock())
                self->setEditing(!self->isEditing(), true);
        });
    }
    return m_editButtonItem;
}

void ViewController::setEditing(bool editing, bool)
{
    m_editing = editing;
    if (!m_editButtonItem)
        return;
    m_editButtonItem->setTitle(editing ? "Done" : "Edit");
    m_editButtonItem->setStyle(
        editing ? BarButtonItem::Style::Done : BarButtonItem::Style::Bordered);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller gets the one around it, not
    // itself.
    for (ViewController* parent = m_parent; parent; parent = parent->m_parent) {
        if (auto* navigation = dynamic_cast<NavigationController*>(parent))
            return navigation;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* parent = m_parent; parent; parent = parent->m_parent) {
        if (auto* tabs = dynamic_cast<TabBarController*>(parent))
            return tabs;
    }
    return nullptr;
}

void ViewController::presentModalViewController(
    std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller)
        return;
    ViewController* presenter = rootMost(this);
    // The new screen goes on top of those already presented. If the root-most R shows A, and a
    // screen inside R presents B, the loop moves from R to A, and A becomes the presenter.
    while (presenter->m_modal)
        presenter = presenter->m_modal.get();
    presenter->m_modal = controller;
    controller->m_presenting = presenter;

    const std::shared_ptr<View> presenterView = presenter->view();
    const std::shared_ptr<View> modalView = controller->view();
    View* host = presenterView->superview();
    const Rect frame = host ? host->bounds() : presenterView->frame();
    if (host)
        host->addSubview(modalView);
    // A presenter that is not on screen gets the links and the view in place, but no appearance
    // calls and no slide.
    if (!presenter->isVisible()) {
        modalView->setFrame(frame);
        return;
    }
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    if (!animated) {
        modalView->setFrame(frame);
        presenter->finishModalTransition(controller, true);
        return;
    }
    // Placed one full height lower before the animation starts: a frame of (0, 0, 320, 480) begins
    // at y = 480 and slides up to 0.
    modalView->setFrame(frame.offsetBy(0, frame.height()));
    std::weak_ptr<ViewController> weakPresenter = presenter->weak_from_this();
    // The completion keeps the modal screen alive but not the presenter; if the presenter is gone
    // by then, nothing is left to finish.
    View::animate(
        modalDuration, [modalView, frame] { modalView->setFrame(frame); },
        [weakPresenter, controller](bool) {
            if (const auto presenter = weakPresenter.lock())
                presenter->finishModalTransition(controller, true);
        });
}

void ViewController::dismissModalViewController(bool animated)
{
    if (!m_modal) {
        // Asked of the presented screen or of a screen inside it, its presenter dismisses it;
        // asked of a screen inside the container that presented (the root-most one presents),
        // that container dismisses what it shows.
        for (ViewController* controller = this; controller; controller = controller->m_parent) {
            // For a screen S inside a container N that P presented, the climb finds m_presenting
            // on N and P dismisses N. The second test skips this controller, whose m_modal is
            // known to be null.
            if (controller->m_presenting) {
                controller->m_presenting->dismissModalViewController(animated);
                return;
            }
            if (controller != this && controller->m_modal) {
                controller->dismissModalViewController(animated);
                return;
            }
        }
        return;
    }
    const std::shared_ptr<ViewController> modal = m_modal;
    // Screens stacked above the modal one go first and without animation, so that only one slide
    // is seen.
    if (modal->m_modal)
        modal->dismissModalViewController(false);
    const std::shared_ptr<View> modalView = modal->view();
    if (!isVisible() && !modal->isVisible()) {
        modalView->removeFromSuperview();
        m_modal.reset();
        modal->m_presenting = nullptr;
        return;
    }
    modal->beginAppearanceTransition(false, animated);
    // finishModalTransition hid this view when the modal screen had covered it; it has to show
    // again before the slide uncovers it.
    view()->setHidden(false);
    beginAppearanceTransition(true, animated);
    if (!animated) {
        finishModalTransition(modal, false);
        return;
    }
    const Rect frame = modalView->frame();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    View::animate(
        modalDuration,
        [modalView, frame] { modalView->setFrame(frame.offsetBy(0, frame.height())); },
        [weakSelf, modal](bool) {
            if (const auto self = weakSelf.lock())
                self->finishModalTransition(modal, false);
        });
}

void ViewController::finishModalTransition(
    const std::shared_ptr<ViewController>& modal, bool presenting)
{
    if (presenting) {
        // The covered screen's view leaves the screen, as on the platform.
        view()->setHidden(true);
        endAppearanceTransition();
        modal->endAppearanceTransition();
        return;
    }
    modal->view()->removeFromSuperview();
    // If a second dismissal starts during the slide, it finishes after the first has cleared
    // m_modal, and must then leave the link alone. The appearance calls below do nothing for a
    // screen that has already settled.
    if (m_modal == modal) {
        m_modal.reset();
        modal->m_presenting = nullptr;
    }
    modal->endAppearanceTransition();
    endAppearanceTransition();
}

bool ViewController::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    if (const auto current = currentFirstResponder().lock(); current && current.get() != this)
        current->resignFirstResponder();
    // Takes the keyboard focus from a view inside this screen.
    if (m_view)
        m_view->endEditing(true);
    currentFirstResponder() = weak_from_this();
    return true;
}

bool ViewController::resignFirstResponder()
{
    if (isFirstResponder())
        currentFirstResponder().reset();
    return true;
}

bool ViewController::isFirstResponder() const
{
    return currentFirstResponder().lock().get() == this;
}

ViewController* ViewController::firstResponder()
{
    return currentFirstResponder().lock().get();
}

// targetForAction relies on this answer, so a subclass that performs an action overrides this
// together with performAction.
bool ViewController::canPerformAction(std::string_view, const Object*) const
{
    return false;
}

void ViewController::performAction(std::string_view action, Object*)
{
    Foundation::SystemLog::write(
        "A screen was sent the action " + std::string(action) + " that it does not perform");
}

ViewController* ViewController::targetForAction(std::string_view action, const Object* sender)
{
    std::vector<ViewController*> chain;
    const auto add = [&chain](ViewController* screen) {
        // The climb through the views and the climb through the containers can meet the same
        // screen; it is kept once, at its nearest place.
        if (screen && std::find(chain.begin(), chain.end(), screen) == chain.end())
            chain.push_back(screen);
    };
    const View* view = View::currentFirstResponder();
    // A screen that is first responder goes ahead of the focused view, and the climb continues
    // above its own view.
    if (ViewController* screen = firstResponder()) {
        add(screen);
        view = screen->m_view ? screen->m_view->superview() : nullptr;
    }
    for (; view; view = view->superview())
        add(controllerOfView(view));
    // A screen whose view is off the window still answers through its containers.
    for (ViewController* parent = chain.empty() ? nullptr : chain.back()->parentViewController();
         parent; parent = parent->parentViewController())
        add(parent);
    // The chain runs from the nearest screen outwards and the first to accept wins: if S refuses
    // and its container N accepts, N is the target. An empty chain gives null.
    const auto target
        = std::find_if(chain.begin(), chain.end(), [action, sender](const ViewController* screen) {
              return screen->canPerformAction(action, sender);
          });
    return target == chain.end() ? nullptr : *target;
}

ViewController* ViewController::controllerOfView(const View* view)
{
    const auto entry = controllersByView().find(view);
    return entry == controllersByView().end() ? nullptr : entry->second;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    const Appearance target = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Repeated requests in the same direction are dropped, so the hooks are not called twice. A
    // change of direction halfway is let through: a screen still appearing gets viewWillDisappear
    // without a viewDidAppear.
    if (appearing
        && (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing))
        return;
    if (!appearing
        && (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing))
        return;
    // Both are stored before the hooks run: a nested call in the same direction then returns
    // early, and endAppearanceTransition reports the same `animated` value.
    m_appearance = target;
    m_transitionAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (ViewController* child : shownChildViewControllers())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        // Without a begun transition there is nothing to end, and the children are not visited
        // either.
        return;
    }
    for (ViewController* child : shownChildViewControllers())
        child->endAppearanceTransition();
}

} // namespace UIKit
