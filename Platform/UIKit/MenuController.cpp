/*
 * Shows one edit menu at a time and sends the chosen item's action to whichever screen takes it.
 * setTargetRect must come before setMenuVisible, which builds a new callout from the items that
 * have a target at that moment. m_shown holds those items in the callout's order, so an index the
 * callout reports finds its item. The window's view tree keeps the callout alive; here it and the
 * target view are held weakly, and either may vanish.
 */
#include "UIKit/MenuController.h"

#include "Foundation/SystemLog.h"
#include "MenuCalloutView_p.h"
#include "UIKit/ViewController.h"

namespace UIKit {

namespace {
constexpr double kFadeDuration = 0.15;
}

MenuController& MenuController::sharedMenuController()
{
    static MenuController shared;
    return shared;
}

void MenuController::setTargetRect(const Rect& rect, View* inView)
{
    m_targetRect = rect;
    // The rectangle stays in this view's coordinates until show converts it, so a later change
    // does not move a menu already on screen.
    m_targetView = inView ? inView->weak_from_this() : std::weak_ptr<View>();
}

std::shared_ptr<MenuCalloutView> MenuController::visibleCallout() const
{
    return m_visible ? m_callout.lock() : nullptr;
}

bool MenuController::isMenuVisible() const
{
    return visibleCallout() != nullptr;
}

void MenuController::setMenuVisible(bool visible, bool animated)
{
    if (visible)
        show(animated);
    else if (isMenuVisible())
        hide(animated);
}

void MenuController::show(bool animated)
{
    // Must be read before hide clears it; a menu that replaces a visible one appears without
    // fading in.
    const bool wasVisible = isMenuVisible();
    // The old callout goes first, so a lost target view or a list without usable items leaves no
    // menu on screen.
    hide(false);
    const auto view = m_targetView.lock();
    if (!view) {
        Foundation::SystemLog::write("The edit menu has no view to point into");
        return;
    }
    m_shown.clear();
    std::vector<std::string> titles;
    for (const auto& item : m_items) {
        if (ViewController::targetForAction(item->action(), this)) {
            m_shown.push_back(item);
            titles.push_back(item->title());
        }
    }
    if (m_shown.empty())
        return;
    View* window = view->rootView();
    // Covers the whole window so that touches beside the callout reach it and can dismiss the
    // menu.
    const auto callout = std::make_shared<MenuCalloutView>(
        window->bounds(), std::move(titles), view->convertRectToView(m_targetRect, window));
    callout->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    callout->itemTapped = [this](std::size_t index) { itemTapped(index); };
    callout->tappedElsewhere = [this] { hide(true); };
    window->addSubview(callout);
    m_callout = callout;
    m_visible = true;
    if (animated && !wasVisible) {
        // Set outside the animation to give the fade its starting value.
        callout->setAlpha(0);
        View::animate(kFadeDuration, [&callout] { callout->setAlpha(1); });
    }
}

void MenuController::hide(bool animated)
{
    // Forgetting the callout before the fade makes the menu count as hidden at once, and a new
    // show cannot disturb the one fading out.
    m_visible = false;
    const auto callout = m_callout.lock();
    m_callout.reset();
    if (!callout)
        return;
    if (!animated) {
        callout->removeFromSuperview();
        return;
    }
    // Fading out, it lets touches through.
    callout->setUserInteractionEnabled(false);
    // The completion can run after this call has returned, and a weak pointer keeps it from
    // holding the view alive.
    std::weak_ptr<MenuCalloutView> fading = callout;
    View::animate(
        kFadeDuration, [&callout] { callout->setAlpha(0); },
        [fading](bool) {
            if (const auto gone = fading.lock())
                gone->removeFromSuperview();
        });
}

Rect MenuController::menuFrame() const
{
    const auto callout = visibleCallout();
    return callout ? callout->convertRectToView(callout->calloutFrame(), nullptr) : Rect();
}

Rect MenuController::frameOfShownItem(std::size_t index) const
{
    const auto callout = visibleCallout();
    // m_shown outlives a hidden menu, so the index alone does not prove that the item is on
    // screen.
    if (!callout || index >= m_shown.size())
        return {};
    return callout->convertRectToView(callout->itemFrame(index), nullptr);
}

void MenuController::itemTapped(std::size_t index)
{
    if (index >= m_shown.size())
        return;
    // Copied because the action may show the menu again, which refills m_shown.
    const std::string action = m_shown[index]->action();
    // Hiding comes before the action, so a menu that the action opens stays open.
    hide(true);
    // Looked up afresh, as the target found in show may be gone by now.
    if (ViewController* target = ViewController::targetForAction(action, this))
        target->performAction(action, this);
    else
        Foundation::SystemLog::write("No screen performs the edit menu's action " + action);
}

} // namespace UIKit
