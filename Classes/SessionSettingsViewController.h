#pragma once

#include "SessionGetInfo.h"

#include "Foundation/Value.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"
#include "UIKit/TextFieldDelegate.h"
#include "UIKit/ViewController.h"
#include "Views/ProgressOverlayDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace Foundation {
struct Notification;
}

namespace UIKit {
class BarButtonItem;
class InterfaceRegistry;
class Control;
class Switch;
class TableView;
class TextField;
}

namespace Views {
class ProgressOverlay;
}

class BTServerRequest;
class SessionSettingsViewControllerDelegate;

// The modal screen of one daemon's speed limits, alternative speed limits and seed-ratio limit:
// nine rows filled from every session-get answer ("200", whoever asked), sent back in one
// session-set by Apply. It closes only when its delegate dismisses it.
class SessionSettingsViewController final : public UIKit::ViewController,
                                            public UIKit::TextFieldDelegate,
                                            public UIKit::TableViewDataSource,
                                            public UIKit::TableViewDelegate,
                                            public Views::ProgressOverlayDelegate {
public:
    // A row description; the edit handlers change its value.
    struct Row {
        std::string label;
        std::shared_ptr<UIKit::Control> view;
        // Text for a field row; for a switch row the answer's value until the switch is first
        // flipped, then "1" or "0". Absent when the answer lacked the row's key.
        Foundation::Value value;
        // The unit after the value; empty for none.
        std::string suffix;
    };
    struct Section {
        std::string title;
        // Empty: the section has no footer.
        std::string footer;
        std::vector<Row> controls;
    };

    // initWithNibName:bundle:btRequest: the screen uses `btRequest` without owning it; the lender
    // outlives the screen.
    SessionSettingsViewController(std::string nibName, BTServerRequest& btRequest);
    ~SessionSettingsViewController() override;

    // Makes the class, its outlets and actions known to interface files; called once, by
    // registerInterfaceClasses().
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    SessionSettingsViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(SessionSettingsViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<UIKit::BarButtonItem>& applyServerButton() const
    {
        return m_applyServerButton;
    }
    void setApplyServerButton(std::shared_ptr<UIKit::BarButtonItem> button);
    const std::shared_ptr<UIKit::BarButtonItem>& cancelServerButton() const
    {
        return m_cancelServerButton;
    }
    void setCancelServerButton(std::shared_ptr<UIKit::BarButtonItem> button);
    const std::shared_ptr<UIKit::TableView>& sessionSettingsView() const
    {
        return m_sessionSettingsView;
    }
    void setSessionSettingsView(std::shared_ptr<UIKit::TableView> tableView);
    BTServerRequest& btreq() const { return *m_btreq; }
    const SessionGetInfo& sessionGetInfo() const { return m_sessionGetInfo; }
    const std::vector<Section>& dataSourceArray() const { return m_dataSourceArray; }
    bool keyboardShown() const { return m_keyboardShown; }
    // The "Refreshing" overlay while it is up.
    const std::shared_ptr<Views::ProgressOverlay>& hud() const { return m_hud; }

    // The nine controls, each made on its first read.
    UIKit::Switch& switchCtl1();
    UIKit::Switch& switchCtl2();
    UIKit::TextField& fieldCtl1();
    UIKit::TextField& fieldCtl2();
    UIKit::Switch& switchCtl3();
    UIKit::TextField& fieldCtl3();
    UIKit::TextField& fieldCtl4();
    UIKit::Switch& switchCtl4();
    UIKit::TextField& fieldCtl5();

    void applyServer();
    void cancelServer();
    void getResponseSessionGet(const Foundation::Notification& notification);
    void switchAction(UIKit::Switch& sender);
    void textFieldTextDidChange(const Foundation::Notification& notification);
    // The desktop has no on-screen keyboard, so nothing posts the two keyboard notifications
    // observed here; the table keeps its height while the user types.
    void registerForKeyboardNotifications();
    void keyboardWasShown(const Foundation::Notification& notification);
    void keyboardWillHide(const Foundation::Notification& notification);

    void viewDidLoad() override;
    // The screen's view joins the window after it has loaded: the overlay is brought back above it.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(
        UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::View> viewForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::View> viewForFooterInSection(
        UIKit::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;

    // A change is accepted only when the field then holds at most 4 characters.
    bool shouldChangeCharactersInRange(
        UIKit::TextField& textField, UIKit::Range range, const std::string& replacement) override;
    // Refused: the Return key does nothing.
    bool textFieldShouldReturn(UIKit::TextField& textField) override;

    void hudWasHidden(Views::ProgressOverlay& overlay) override;

private:
    UIKit::Switch& makeSwitch(std::shared_ptr<UIKit::Switch>& control, int tag);
    UIKit::TextField& makeField(std::shared_ptr<UIKit::TextField>& control, int tag);
    std::shared_ptr<UIKit::Control> controlForTag(int tag);
    // The row whose control carries `tag`, when that control is a switch (or a field).
    Row* rowForTag(int tag, bool switchRow);
    void enableApply();

    SessionSettingsViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<UIKit::BarButtonItem> m_applyServerButton;
    std::shared_ptr<UIKit::BarButtonItem> m_cancelServerButton;
    std::shared_ptr<UIKit::TableView> m_sessionSettingsView;
    BTServerRequest* m_btreq;
    SessionGetInfo m_sessionGetInfo;
    std::vector<Section> m_dataSourceArray;
    bool m_keyboardShown = false;
    std::shared_ptr<UIKit::Switch> m_switchCtl1;
    std::shared_ptr<UIKit::Switch> m_switchCtl2;
    std::shared_ptr<UIKit::TextField> m_fieldCtl1;
    std::shared_ptr<UIKit::TextField> m_fieldCtl2;
    std::shared_ptr<UIKit::Switch> m_switchCtl3;
    std::shared_ptr<UIKit::TextField> m_fieldCtl3;
    std::shared_ptr<UIKit::TextField> m_fieldCtl4;
    std::shared_ptr<UIKit::Switch> m_switchCtl4;
    std::shared_ptr<UIKit::TextField> m_fieldCtl5;
    std::shared_ptr<Views::ProgressOverlay> m_hud;
};
