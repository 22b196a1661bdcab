#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"
#include "UIKit/TextFieldDelegate.h"
#include "UIKit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace Foundation {
struct Notification;
}

namespace UIKit {
class BarButtonItem;
class InterfaceRegistry;
class Switch;
class TableView;
class TextField;
}

class AddServerViewControllerDelegate;
class TransmissionServerSettings;

// The modal form that creates a server record or edits a copy of one. Its ten rows are numbered
// 0 to 9 as the record's form rows; the number is also the tag of the row's text field or switch.
class AddServerViewController final : public UIKit::ViewController,
                                      public UIKit::TextFieldDelegate,
                                      public UIKit::TableViewDataSource,
                                      public UIKit::TableViewDelegate {
public:
    // Makes the class, its outlets and actions known to interface files; called once, by
    // registerInterfaceClasses().
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    // A form for a new server.
    explicit AddServerViewController(std::string nibName);
    // A form editing `serverSettings`, which sits at `indexPath` in the list; the form works on a
    // record of its own and never changes this one.
    AddServerViewController(std::string nibName, const TransmissionServerSettings& serverSettings,
        UIKit::IndexPath indexPath);
    ~AddServerViewController() override;

    AddServerViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(AddServerViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<UIKit::TableView>& addServerView() const { return m_addServerView; }
    void setAddServerView(std::shared_ptr<UIKit::TableView> tableView);
    const std::shared_ptr<UIKit::BarButtonItem>& saveServerButton() const
    {
        return m_saveServerButton;
    }
    void setSaveServerButton(std::shared_ptr<UIKit::BarButtonItem> button);
    const std::shared_ptr<UIKit::BarButtonItem>& cancelServerButton() const
    {
        return m_cancelServerButton;
    }
    void setCancelServerButton(std::shared_ptr<UIKit::BarButtonItem> button);
    const std::vector<std::string>& settingsLabels() const { return m_settingsLabels; }
    bool keyboardShown() const { return m_keyboardShown; }
    UIKit::TextField* activeField() const { return m_activeField; }
    const std::shared_ptr<TransmissionServerSettings>& nSettings() const { return m_nSettings; }
    const UIKit::IndexPath& editingIndexPath() const { return m_editingIndexPath; }

    void saveServer();
    void cancelServer();
    int calculateRownum(const UIKit::IndexPath& indexPath) const;
    void switchAction(UIKit::Switch& sender);
    void registerForKeyboardNotifications();
    void keyboardWasShown(const Foundation::Notification& notification);
    void keyboardWillHide(const Foundation::Notification& notification);
    void textFieldTextDidChange(const Foundation::Notification& notification);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooterInSection(
        UIKit::TableView& tableView, int section) override;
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

    void textFieldDidBeginEditing(UIKit::TextField& textField) override;
    void textFieldDidEndEditing(UIKit::TextField& textField) override;
    // Moves on to the next text row's field; the last one ends editing.
    bool textFieldShouldReturn(UIKit::TextField& textField) override;

private:
    void updateSaveButton();
    UIKit::TextField* textFieldOfRow(int rownum);
    // The form's field that posted a text change, or none.
    UIKit::TextField* ownTextField(const void* sender);

    AddServerViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<UIKit::TableView> m_addServerView;
    std::shared_ptr<UIKit::BarButtonItem> m_saveServerButton;
    std::shared_ptr<UIKit::BarButtonItem> m_cancelServerButton;
    std::vector<std::string> m_settingsLabels;
    bool m_keyboardShown = false;
    UIKit::TextField* m_activeField = nullptr;
    std::shared_ptr<TransmissionServerSettings> m_nSettings;
    UIKit::IndexPath m_editingIndexPath;
};
