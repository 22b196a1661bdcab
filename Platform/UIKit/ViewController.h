#pragma once

#include "UIKit/InterfaceObject.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Object.h"
#include "UIKit/TabBarItem.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace UIKit {

class BarButtonItem;
class Event;
class NavigationBar;
class NavigationController;
class TabBarController;
class View;

// A screen: it owns its view, made on first use from the interface file named at creation (or
// as a plain view), and is told when the view appears and disappears, in the platform's order:
// the screen going away hears "will disappear", then the one coming "will appear"; after the
// transition, "did disappear", then "did appear". Screens are made with std::make_shared.
class ViewController : public Object, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    // initWithNibName:bundle: (the bundle is always the application's).
    explicit ViewController(std::string nibName);
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const std::string& nibName() const { return m_nibName; }

    std::shared_ptr<View> view();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return m_viewLoaded && m_view; }

    // Makes the view: the interface file's "view" outlet when the screen names a file, a plain
    // view otherwise.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewDidUnload() { }
    virtual void viewWillAppear(bool) { }
    virtual void viewDidAppear(bool) { }
    virtual void viewWillDisappear(bool) { }
    virtual void viewDidDisappear(bool) { }
    // Lets go of the view while it is off screen (then viewDidUnload); nothing sends memory
    // warnings on the desktop but a caller may.
    virtual void didReceiveMemoryWarning();

    const std::string& title() const { return m_title; }
    // Also the navigation item's and the tab's title.
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    TabBarItem& tabBarItem() { return m_tabBarItem; }
    // For a screen whose interface file brings a bar of its own (a modal screen): the bar shows
    // this screen's navigation item for as long as the screen lives.
    void setOwnNavigationBar(std::shared_ptr<NavigationBar> bar);
    // An "Edit" button that toggles editing and reads "Done" (bold) while editing.
    std::shared_ptr<BarButtonItem> editButtonItem();
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // The container showing this screen, and the nearest navigation and tab bar controllers.
    ViewController* parentViewController() const { return m_parent; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // The screen slides up over the whole window (the root-most screen presents it) and stays
    // until dismissed. Dismissing from the presented screen, or from one inside it, dismisses it.
    void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated);
    void dismissModalViewController(bool animated);
    const std::shared_ptr<ViewController>& modalViewController() const { return m_modal; }
    ViewController* presentingViewController() const { return m_presenting; }

    // The responder chain, as far as screens take part: the one screen that is first responder
    // is asked which edit-menu actions it offers.
    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static ViewController* firstResponder();
    // `action` is the selector text of an action ("instantActionResume:").
    virtual bool canPerformAction(std::string_view action, const Object* sender) const;
    // Carries out an action that canPerformAction offered; the base performs none and says so
    // in the system log.
    virtual void performAction(std::string_view action, Object* sender);
    // The first screen of the responder chain that can perform `action`: the first responder
    // (this screen, or the screen of the nearest view holding the focused view), then the
    // screens holding it; none when no screen can.
    static ViewController* targetForAction(std::string_view action, const Object* sender);
    // A touch that the screen's own view did not take comes to the screen next; answer true to
    // take it.
    virtual bool touchesBegan(const Event&) { return false; }

    // The screen whose view this is.
    static ViewController* controllerOfView(const View* view);
    bool isVisible() const { return m_appearance == Appearance::Appeared; }

    // Appearance as containers and windows drive it; a container passes it on to the children
    // it shows. Each begin is matched by one end.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Platform use: containers adopt their children.
    void setParentViewController(ViewController* parent) { m_parent = parent; }

protected:
    // The children whose views a container shows now.
    virtual std::vector<ViewController*> shownChildViewControllers() const { return {}; }
    // Called after the view is set, before viewDidLoad.
    virtual void viewWasLoaded() { }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    void finishModalTransition(const std::shared_ptr<ViewController>& modal, bool presenting);

    std::string m_nibName;
    std::shared_ptr<View> m_view;
    bool m_viewLoaded = false;
    std::vector<InterfaceObject> m_interfaceObjects;
    std::string m_title;
    NavigationItem m_navigationItem;
    TabBarItem m_tabBarItem;
    std::shared_ptr<NavigationBar> m_ownNavigationBar;
    std::shared_ptr<BarButtonItem> m_editButtonItem;
    bool m_editing = false;
    bool m_hidesBottomBarWhenPushed = false;
    ViewController* m_parent = nullptr;
    std::shared_ptr<ViewController> m_modal;
    ViewController* m_presenting = nullptr;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
};

} // namespace UIKit
